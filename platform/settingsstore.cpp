#include "settingsstore.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <sys/stat.h>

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
    for (const QString &key : ini.allKeys())  // sorted: each goes at the end
        map.insert(map.cend(), key, ini.value(key));
    return true;
}

bool readIni(QIODevice &device, QSettings::SettingsMap &map)
{
    // A file that does not read back whole is FormatError, so it is never written; Qt then keeps
    // none of the values, so the store has Qt's own reader read such a file first.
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

// Qt's logical lines can run over line ends (an open quote, a backslash before a line end),
// and such a line fails the check; so every line that passes is one line of the text, and the
// lines can be checked one by one, in one pass.
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// A line, without its line end: blank, a ';' comment, a section, or "name=value" (an "="
// outside quotes), with no quote open and no backslash before the line end it has.
bool lineReadsBackWhole(const char *p, const char *end, bool hasLineEnd)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f'))
        ++p;
    if (p == end || *p == ';')
        return true;
    const bool section = *p == '[';
    bool inQuotes = false, equals = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '\\') {
            if (++p == end) {
                if (hasLineEnd)
                    return false;  // it carries the next line into this one
                break;
            }
        } else if (c == '=') {
            equals = equals || !inQuotes;
        } else if (c == ';' && !inQuotes) {
            break;  // the rest of the line is a comment
        }
    }
    return !(inQuotes && hasLineEnd) && (section || equals);
}

// Qt's INI reader skips a UTF-8 byte-order mark before the first line; one anywhere else is
// text of its line.
const QByteArrayView Utf8Bom("\xef\xbb\xbf");

// The lines of [p, end); the text after the last line end is the end of the file's text.
bool linesReadBackWhole(const char *p, const char *end)
{
    while (p < end) {
        const char *lineEnd = p;
        while (lineEnd < end && !isLineEnd(*lineEnd))
            ++lineEnd;
        if (!lineReadsBackWhole(p, lineEnd, lineEnd < end))
            return false;
        p = lineEnd < end ? lineEnd + 1 : end;
    }
    return true;
}

bool startsWithByteOrderMark(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.peek(Utf8Bom.size()) == Utf8Bom;
}

// The file read in pieces, each checked up to its last line end; a file that is missing is
// an empty store.
bool fileReadsBackWhole(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (f.peek(Utf8Bom.size()) == Utf8Bom && f.skip(Utf8Bom.size()) != Utf8Bom.size())
        return false;
    QByteArray piece(64 << 10, Qt::Uninitialized);
    QByteArray line;  // the start of a line whose end has not been read yet
    for (;;) {
        const qint64 n = f.read(piece.data(), piece.size());
        if (n < 0)
            return false;
        if (n == 0)
            return linesReadBackWhole(line.cbegin(), line.cend());
        const char *p = piece.constData(), *end = p + n;
        if (!line.isEmpty()) {
            const char *lineEnd = std::find_if(p, end, isLineEnd);
            line.append(p, lineEnd - p);
            if (lineEnd == end)
                continue;
            if (!lineReadsBackWhole(line.cbegin(), line.cend(), true))
                return false;
            line.clear();
            p = lineEnd + 1;
        }
        const char *last = end;
        while (last > p && !isLineEnd(last[-1]))
            --last;
        if (!linesReadBackWhole(p, last))
            return false;
        line.append(last, end - last);
    }
}

// Why Qt could not write the file when its steps before the format's writer failed (the file
// opened for writing, a lock file and a temporary beside it): the system's reason, found by the
// same steps, or empty. The file itself is only opened, never changed.
QString whyNotWritten(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite))
            return f.errorString();
    } else if (!QDir(info.absolutePath()).exists()) {
        return QStringLiteral("the folder %1 cannot be made").arg(info.absolutePath());
    }
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.XXXXXX.probe"));
    if (!probe.open())
        return probe.errorString();
    const QByteArray page(4096, '\n');
    if (probe.write(page) != page.size() || !probe.flush())
        return probe.errorString();
    return {};
}

// Why the store's path cannot be used, or empty: a regular file (or a link to one) is read,
// and so is nothing at all (the store starts empty). Anything else would block Qt's open (a
// FIFO) or never end its read (a device), and is looked at only, never opened.
QString unusableReason(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a named pipe (FIFO), not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is not a regular file");
}

const QString AppName = QStringLiteral("zorv-printer-utility");
const QString AppFile = QLatin1Char('/') + AppName + QLatin1Char('/') + AppName + QStringLiteral(".ini");
const QString OrgFile = QLatin1Char('/') + AppName + QStringLiteral(".ini");

// The files a user-scope QSettings of this program reads after the user's own, in its order:
// the organisation's per-user file, then the program's file in each system folder, then the
// organisation's file in each.
QStringList fallbackPaths()
{
    QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!dirs.isEmpty())
        dirs.removeFirst();  // the per-user folder
    QStringList paths{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + OrgFile};
    for (const QString &dir : std::as_const(dirs))
        paths << dir + AppFile;
    for (const QString &dir : std::as_const(dirs))
        paths << dir + OrgFile;
    return paths;
}

} // namespace

bool IniReadsBackWhole(const QByteArray &text)
{
    const qsizetype start = text.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    return linesReadBackWhole(text.cbegin() + start, text.cend());
}

QString UserSettingsStorePath()
{
    // Where QSettings keeps a user-scope INI file of this organisation and application.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + AppFile;
}

QSettingsStore::QSettingsStore(const QString &iniPath)
    : m_path(QFileInfo(iniPath.isEmpty() ? UserSettingsStorePath() : iniPath).absoluteFilePath())
{
    // The user's file is opened by its path, which reads no other file; the others Qt would
    // read with it are checked and opened on their own.
    if (iniPath.isEmpty())
        openFallbacks();
    m_unusable = unusableReason(m_path);
    if (!m_unusable.isEmpty()) {
        m_broken = true;  // the defaults, and nothing written
        return;
    }
    // Qt reads its own INI format section by section, as the sections are asked for. QSettings
    // objects on one path share what Qt has read, so the checked format's object finds the file
    // read already and leaves its reader (a whole second parse) for a file changed meanwhile.
    // Qt's section reader takes a byte-order mark for a line it cannot read, and the status of
    // every object on the path, the writer's too, then says FormatError: a whole file with a
    // mark goes to the checked format's reader, which reads it whole at once. A file that is not
    // whole is never written, so Qt reads it, mark or not, and its values are Qt's.
    const bool whole = fileReadsBackWhole(m_path);
    std::unique_ptr<QSettings> reader;
    if (!whole || !startsWithByteOrderMark(m_path))
        reader = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    m_settings = std::make_unique<QSettings>(m_path, checkedIniFormat());
    m_settings->installEventFilter(new NoAutoSync(m_settings.get()));
    m_broken = !whole || (reader && reader->status() != QSettings::NoError) ||
               m_settings->status() != QSettings::NoError;
}

void QSettingsStore::openFallbacks()
{
    // Qt's own INI reading: these files are never written, so what Qt reads of them is enough.
    QStringList seen{QDir::cleanPath(m_path)};
    for (const QString &p : fallbackPaths()) {
        const QString path = QDir::cleanPath(QFileInfo(p).absoluteFilePath());
        if (seen.contains(path))
            continue;  // a folder listed twice
        seen << path;
        const QString reason = unusableReason(path);
        if (!reason.isEmpty()) {
            m_fallbackProblems << QStringLiteral("The settings file %1 cannot be used: %2. The program goes on "
                                                 "without it and leaves that path alone.")
                                      .arg(path, reason);
        } else if (QFileInfo::exists(path)) {
            if (!fileReadsBackWhole(path))
                m_fallbackProblems << QStringLiteral("The settings file %1 could not be read whole; the values "
                                                     "read from it still count, and the program leaves it as it is.")
                                          .arg(path);
            m_fallbacks.push_back(std::make_unique<QSettings>(path, QSettings::IniFormat));
        }
    }
}

QSettingsStore::~QSettingsStore() { (void)flush(); }

const QSettings *QSettingsStore::holder(const QString &key) const
{
    // As Qt looks a key up over its files: a value the user's file holds, even an empty one,
    // hides the others; one removed there lets them show.
    if (m_settings && m_settings->contains(key))
        return m_settings.get();
    for (const auto &f : m_fallbacks)
        if (f->contains(key))
            return f.get();
    return nullptr;
}

QString QSettingsStore::get(const QString &section, const QString &name, const QString &defaultValue)
{
    const QString key = enc(section) + QLatin1Char('/') + enc(name);
    const QSettings *s = holder(key);
    return s ? s->value(key).toString() : defaultValue;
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
    // The names of every file, sorted and each once, as Qt's childKeys() gives them.
    const QString group = enc(section);
    QStringList keys;
    const auto collect = [&](QSettings &s) {
        s.beginGroup(group);
        keys += s.childKeys();
        s.endGroup();
    };
    if (m_settings)
        collect(*m_settings);
    for (const auto &f : m_fallbacks)
        collect(*f);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QList<QPair<QString, QString>> out;
    for (const QString &k : std::as_const(keys)) {
        const QString key = group + QLatin1Char('/') + k;
        if (const QSettings *s = holder(key))
            out.append({dec(k), s->value(key).toString()});
    }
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
    QString reason = g_writeError.isEmpty() ? whyNotWritten(m_settings->fileName()) : g_writeError;
    if (reason.isEmpty())
        reason = QStringLiteral("the file or its folder cannot be written");
    return QStringLiteral("The settings could not be saved to %1: %2. The file keeps the settings it had.")
        .arg(m_settings->fileName(), reason);
}

QString QSettingsStore::problem() const
{
    QStringList lines;
    if (!m_unusable.isEmpty())
        lines << QStringLiteral("The settings file %1 cannot be used: %2. The program runs with its default settings, "
                                "except for values the other settings files set, and leaves that path alone; "
                                "settings will not be saved this run.")
                     .arg(m_path, m_unusable);
    else if (m_broken)
        lines << QStringLiteral("The settings file %1 could not be read; settings will not be saved this run.")
                     .arg(m_settings->fileName());
    return (lines + m_fallbackProblems).join(QLatin1Char('\n'));
}

QString QSettingsStore::fileName() const { return m_settings ? m_settings->fileName() : m_path; }
