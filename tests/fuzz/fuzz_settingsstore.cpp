// The per-user settings store read from an untrusted file: the product types of the printers,
// the windows' last folders and the installation's values, as the program reads them.
#include "appstate.h"
#include "fontDemoPages.h"
#include "modMain.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString dir = [] {
        QString d = QDir::tempPath() + QStringLiteral("/zorv-fuzz-settings-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(d);
        return d;
    }();
    // A new name each time: the settings library keeps files it has read.
    static quint64 n = 0;
    const QString path = dir + QStringLiteral("/store-%1.ini").arg(n++);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    {
        AppState s;
        SetFixedStrings(s);
        QSettingsStore store(path);
        (void)store.problem();
        const QList<QPair<QString, QString>> types = store.getAll(QStringLiteral("Product Type"));
        for (const auto &kv : types)
            (void)store.get(QStringLiteral("Product Type"), kv.first);
        for (const auto &kv : store.getAll(s.FoldersSection))
            (void)QDir(store.get(s.FoldersSection, kv.first, QDir::homePath())).exists();
        for (const char *name : {"WebURL", "SystemInformationProgram", "SupportPhone", "SupportEmail"})
            (void)store.get(DeploymentSection, QLatin1String(name));
    }
    QFile::remove(path);
    return 0;
}
