#include "settingsstore.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// Keys may hold '/' (printer instances); QSettings would read that as a group,
// so names are stored percent-encoded and decoded on the way out.
namespace {
QString enc(const QString &s)
{
    return QString::fromLatin1(s.toUtf8().toPercentEncoding(" ()&,.-_~!#$'+;=@[]{}"));
}
// Qt has decoded the file's UTF-8 already: a hand-written "Süd" comes as it is, ours as "%C3%BC".
QString dec(const QString &s) { return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toUtf8())); }

// Qt's INI text is made and parsed by Qt itself, on scratch files; only the bytes that reach
// the store's own file pass through here, where they are checked.
QString g_writeError;  // the reason of the last write that failed

bool scratchRead(const QByteArray &text, QSettings::SettingsMap &map)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("read.ini"));
    {
        QFile f(path);
        if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.flush())
            return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;
    for (const QString &key : ini.allKeys())
        map.insert(key, ini.value(key));
    return true;
}

bool readIni(QIODevice &device, QSettings::SettingsMap &map)
{
    // A file that does not read back whole still gives what Qt reads of it; the false makes it
    // FormatError, so it is never written.
    const QByteArray text = device.readAll();
    const bool parsed = scratchRead(text, map);
    return parsed && IniReadsBackWhole(text);
}

bool writeIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    g_writeError.clear();
    QByteArray text;
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("write.ini"));
        {
            QSettings ini(path, QSettings::IniFormat);
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                ini.setValue(it.key(), it.value());
            ini.sync();
            if (!dir.isValid() || ini.status() != QSettings::NoError) {
                g_writeError = QStringLiteral("no scratch file could be written in %1").arg(QDir::tempPath());
                return false;
            }
        }
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            text = f.readAll();
    }
    // The scratch went through Qt's own unchecked write: it must hold every value.
    QSettings::SettingsMap back;
    if (!scratchRead(text, back) || back != map) {
        g_writeError = QStringLiteral("the scratch copy in %1 came out incomplete").arg(QDir::tempPath());
        return false;
    }
    // QSaveFile::commit() can miss a flush that fails in close(): flush and check it here.
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (device.write(text) != text.size() || (file && !file->flush())) {
        g_writeError = device.errorString();
        return false;
    }
    return true;
}

QSettings::Format checkedIniFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni);
    return format;
}

// Writes happen on flush() and when the store closes, not whenever Qt's timer runs, so every
// failure reaches someone who can tell the user.
class NoAutoSync : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::UpdateRequest; }
};

} // namespace

bool IniReadsBackWhole(const QByteArray &d)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    qsizetype i = 0;
    const qsizetype n = d.size();
    while (i < n) {
        while (i < n && isSpace(d.at(i)))
            ++i;
        if (i >= n)
            break;
        if (d.at(i) == ';') {  // a comment, to the end of the line
            while (i < n && d.at(i) != '\n' && d.at(i) != '\r')
                ++i;
            continue;
        }
        // One logical line as Qt reads it: quotes and backslashes can carry it over line ends.
        const qsizetype start = i;
        bool inQuotes = false, equals = false, overLineEnd = false;
        for (; i < n; ++i) {
            const char c = d.at(i);
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == '\\') {
                if (i + 1 < n && (d.at(i + 1) == '\n' || d.at(i + 1) == '\r'))
                    overLineEnd = true;
                ++i;
            } else if (c == '=') {
                equals = equals || !inQuotes;
            } else if (c == '\n' || c == '\r') {
                if (!inQuotes)
                    break;
                overLineEnd = true;
            } else if (c == ';' && !inQuotes) {
                break;  // the rest of the line is a comment
            }
        }
        if (overLineEnd || (d.at(start) != '[' && !equals))
            return false;
    }
    return true;
}

QSettingsStore::QSettingsStore(const QString &iniPath)
{
    if (iniPath.isEmpty())
        m_settings = std::make_unique<QSettings>(checkedIniFormat(), QSettings::UserScope,
                                                 QStringLiteral("zorv-printer-utility"), QStringLiteral("zorv-printer-utility"));
    else
        m_settings = std::make_unique<QSettings>(iniPath, checkedIniFormat());
    m_settings->installEventFilter(new NoAutoSync(m_settings.get()));
    m_broken = m_settings->status() != QSettings::NoError;
}

QSettingsStore::~QSettingsStore() { (void)flush(); }

QString QSettingsStore::get(const QString &section, const QString &name, const QString &defaultValue)
{
    return m_settings->value(enc(section) + QLatin1Char('/') + enc(name), defaultValue).toString();
}

bool QSettingsStore::save(const QString &section, const QString &name, const QString &value)
{
    if (m_broken)
        return false;  // never overwrite a file we could not read
    m_settings->setValue(enc(section) + QLatin1Char('/') + enc(name), value);
    return true;
}

QList<QPair<QString, QString>> QSettingsStore::getAll(const QString &section)
{
    QList<QPair<QString, QString>> out;
    m_settings->beginGroup(enc(section));
    const QStringList keys = m_settings->childKeys();
    for (const QString &k : keys)
        out.append({dec(k), m_settings->value(k).toString()});
    m_settings->endGroup();
    return out;
}

bool QSettingsStore::deleteSection(const QString &section)
{
    if (m_broken)
        return false;
    m_settings->remove(enc(section));
    return true;
}

QString QSettingsStore::flush()
{
    if (m_broken)
        return {};
    g_writeError.clear();
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return {};
    const QString reason = g_writeError.isEmpty() ? QStringLiteral("the file or its folder cannot be written") : g_writeError;
    return QStringLiteral("The settings could not be saved to %1: %2. The file keeps the settings it had.")
        .arg(m_settings->fileName(), reason);
}

QString QSettingsStore::problem() const
{
    if (!m_broken)
        return {};
    return QStringLiteral("The settings file %1 could not be read; settings will not be saved this run.")
        .arg(m_settings->fileName());
}

QString QSettingsStore::fileName() const { return m_settings->fileName(); }
