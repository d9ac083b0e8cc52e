// Times opening a ".upl" of 100,000 records through the Names & Passwords window's Open path
// (read, unscramble, check every record, fill the list) against reading the same file with
// QFile and filling a bare QListWidget with the same names, in the same run.
//
// usage: bench_users [RECORDS [ROUNDS]]     (QT_QPA_PLATFORM=offscreen without a display)
#include "benchsupport.h"
#include "clock.h"
#include "dialogs.h"
#include "frmUsers.h"
#include "modConstants.h"
#include "modMain.h"
#include "platform.h"
#include "random.h"
#include "settingsfiles.h"
#include "settingsstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// The administrator and users named with up to 8 capital letters and digits.
UserList bigList(int records)
{
    UserList l;
    l.names << QStringLiteral("ADMIN");
    l.passwords << QStringLiteral("ADMIN PW");
    for (int i = 1; i < records; ++i) {
        l.names << QStringLiteral("U%1").arg(i, 7, 10, QLatin1Char('0'));
        l.passwords << QStringLiteral("P %1").arg(i % 100000, 5, 10, QLatin1Char('0'));
    }
    return l;
}

} // namespace

using namespace bench;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int records = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 7;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("staff.upl"));
    StdRandom random;
    const UserList list = bigList(records);
    if (const QString e = WriteFileSafely(path, UplFileBytes(list, random), true); !e.isEmpty()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(e));
        return 1;
    }

    FolderContext folder(dir.path());
    AppContext &ctx = folder.ctx;
    NoDialogs &dialogs = folder.dialogs;

    // The names as the file holds them, for the bare list to make its texts from.
    QList<QByteArray> nameBytes;
    for (const QString &n : list.names)
        nameBytes << n.toLatin1();

    const auto openInWindow = [&]() -> qint64 {
        Loaded<frmUsers> w(ctx);
        QElapsedTimer t;
        t.start();
        const bool ok = w.OpenSettingsFile(path);
        const qint64 ns = t.nsecsElapsed();
        if (!ok || w.lstUsers->count() != records || w.lstPasswords != list.passwords || dialogs.messages)
            return -1;
        return ns;
    };
    const auto fillBareList = [&]() -> qint64 {
        QListWidget plain;
        QElapsedTimer t;
        t.start();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = f.readAll();
        QStringList names;
        names.reserve(nameBytes.size());
        for (const QByteArray &n : nameBytes)
            names << QString::fromLatin1(n);
        plain.addItems(names);
        const qint64 ns = t.nsecsElapsed();
        if (bytes.isEmpty() || plain.count() != records)
            return -1;
        return ns;
    };

    // Each round runs both, taking turns at going first, so neither always meets the memory the
    // other has just given back.
    QList<qint64> window, bare;
    for (int r = 0; r < rounds; ++r) {
        const qint64 a = r % 2 ? fillBareList() : openInWindow();
        const qint64 b = r % 2 ? openInWindow() : fillBareList();
        const qint64 w = r % 2 ? b : a, l = r % 2 ? a : b;
        if (w < 0 || l < 0) {
            std::fprintf(stderr, "the window did not take the file\n");
            return 1;
        }
        window << w;
        bare << l;
        std::printf("round %d: window %.1f ms, bare list %.1f ms\n", r + 1, w / 1e6, l / 1e6);
        std::fflush(stdout);
    }
    const double w = median(window) / 1e6, b = median(bare) / 1e6;
    std::printf("file: %.2f MiB, %d records\n", double(QFile(path).size()) / (1024 * 1024), records);
    std::printf("window Open (median of %d): %.1f ms\n", rounds, w);
    std::printf("QFile + bare QListWidget (median of %d): %.1f ms\n", rounds, b);
    std::printf("ratio: %.2f (target <= 2)\n", w / b);
    return 0;
}
