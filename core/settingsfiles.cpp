/*
 * Keeps each window's last Open folder in the settings store, and handles two settings-file texts.
 * ReadTaggedValue picks one {{key|value}} record out of a text. LineSettingsText is written by
 * addValue and addList and then save, and is read by read or parse and then value and list by
 * index. m_isList marks the lines added as lists and is used only by validate, while parse marks
 * every line as a plain value.
 */
#include "settingsfiles.h"

#include "ansi.h"
#include "appstate.h"
#include "settingsstore.h"

#include <QDir>

QString LastFolder(const AppContext &ctx, const QString &tag)
{
    const QString folder = ctx.platform.settings->get(ctx.state.FoldersSection, tag, ctx.state.UserDataDir);
    // A folder removed since is no place to start in.
    return folder.isEmpty() || !QDir(folder).exists() ? ctx.state.UserDataDir : folder;
}

void RememberFolder(AppContext &ctx, const QString &tag, const QString &chosenPath)
{
    // Only '/' is searched: "C:/data/a.txt" stores "C:/data/", and a path without one stores an
    // empty folder, which LastFolder reads back as UserDataDir.
    const qsizetype slash = chosenPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash >= 0 ? chosenPath.left(slash + 1) : QString();
    ctx.platform.settings->save(ctx.state.FoldersSection, tag, folder);
}

// The first marker wins and the value runs to the next "}}": in "x{{Port|9100}}" with key Port the
// result is "9100"; an empty record gives an empty string, not nullopt.
std::optional<QString> ReadTaggedValue(const QString &text, const QString &key)
{
    const QString marker = QStringLiteral("{{") + key + QLatin1Char('|');
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + marker.size();
    const qsizetype end = text.indexOf(QLatin1String("}}"), from);
    if (end < 0)
        return std::nullopt;
    return text.mid(from, end - from);
}

void LineSettingsText::addValue(const QString &value)
{
    m_lines << value;
    m_isList << false;
}

void LineSettingsText::addList(const QStringList &values)
{
    // Values a and b give the line "a","b"; an empty list gives an empty line, which validate lets
    // through.
    QStringList quoted;
    for (const QString &v : values)
        quoted << QLatin1Char('"') + v + QLatin1Char('"');
    m_lines << quoted.join(QLatin1Char(','));
    m_isList << true;
}

QString LineSettingsText::validate() const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString &l = m_lines.at(i);
        if (l.contains(QLatin1Char('\r')) || l.contains(QLatin1Char('\n')))
            return QStringLiteral("A value holds a line break, which the settings file cannot keep.");
        if (m_isList.at(i) && !l.isEmpty()) {
            // Each field is "...": an inner quote or comma would split it on reading.
            const QStringList fields = l.split(QLatin1Char(','));
            // A listed value x,y is written as "x,y" and splits into "x and y", neither of which
            // both starts and ends with a quote.
            for (const QString &f : fields)
                if (f.size() < 2 || !f.startsWith(QLatin1Char('"')) || !f.endsWith(QLatin1Char('"')) ||
                    f.mid(1, f.size() - 2).contains(QLatin1Char('"')))
                    return QStringLiteral("A value holds a double quote or a comma, which the settings file cannot keep.");
        }
        bool lossless = true;
        toAnsi(l, &lossless);
        if (!lossless)
            return QStringLiteral("A value holds characters that the settings file cannot keep.");
    }
    return {};
}

QByteArray LineSettingsText::toBytes(const QString &tag) const
{
    QByteArray out = toAnsi(tag) + "\r\n";
    for (const QString &l : m_lines)
        out += toAnsi(l) + "\r\n";
    return out;
}

QString LineSettingsText::save(const QString &path, const QString &tag) const
{
    if (const QString e = validate(); !e.isEmpty())
        return e;
    return WriteFileSafely(path, toBytes(tag), false);
}

ReadStatus LineSettingsText::read(const QString &path, const QString &tag, QString *error)
{
    QByteArray bytes;
    const QString e = ReadWholeFile(path, &bytes);
    if (!e.isEmpty()) {
        if (error)
            *error = e;
        return ReadStatus::Unreadable;
    }
    return parse(bytes, tag);
}

ReadStatus LineSettingsText::parse(const QByteArray &bytes, const QString &tag)
{
    QStringList lines;
    QList<bool> isList;
    const QString text = fromAnsi(bytes);
    // Lines end in CR LF; a lone CR or LF ends a line too.
    qsizetype pos = 0;
    // CR LF counts as one line end and a trailing one adds no empty line: "T\r\nA\r\n" gives T and
    // A, while "A\n\nB" gives A, an empty line and B.
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        lines << text.mid(pos, end - pos);
        if (end < text.size() && text.at(end) == QLatin1Char('\r') && end + 1 < text.size() &&
            text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        pos = end + 1;
    }
    if (lines.isEmpty() || !lines.constFirst().contains(tag))
        return ReadStatus::WrongFile;
    m_tagLine = lines.takeFirst();
    // The file does not record which lines were lists, so all are marked plain.
    isList.fill(false, lines.size());
    m_lines = lines;
    m_isList = isList;
    return ReadStatus::Ok;
}

QString LineSettingsText::value(int n) const
{
    return (n >= 0 && n < m_lines.size()) ? m_lines.at(n) : QString();
}

QStringList LineSettingsText::list(int n) const
{
    QStringList out;
    if (n < 0 || n >= m_lines.size())
        return out;
    // One leading and one trailing quote are stripped per field: "a","b" gives a and b; an empty
    // line gives one empty value, an index out of range an empty list.
    const QStringList fields = m_lines.at(n).split(QLatin1Char(','));
    for (QString f : fields) {
        if (f.startsWith(QLatin1Char('"')))
            f.remove(0, 1);
        if (f.endsWith(QLatin1Char('"')))
            f.chop(1);
        out << f;
    }
    return out;
}
