/*
 * Reads and writes networked-line settings files. read loads the whole file; parse drops a
 * trailing CRLF, unscrambles with DecryptString and converts from ANSI; parsePlain then accepts
 * the text only when the tag is present and a "{{" follows it. value() looks up one key in the
 * accepted text. Before writing, NetSettingsProblem builds the plain text in memory and parses it
 * back, so records that would not return unchanged are refused before clsKeyVal persists them.
 */
#include "netSettingsText.h"

#include "ansi.h"
#include "clsKeyVal.h"
#include "modUtilCrypt.h"

std::optional<QString> NetSettingsText::value(const QString &key) const
{
    std::optional<QString> v = ReadTaggedValue(m_plain, key);
    // A value holding a control character (below 0x20, or 0x7F) reads as absent, the same as a
    // missing key.
    if (v)
        for (const QChar c : *v)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return std::nullopt;
    return v;
}

ReadStatus NetSettingsText::parse(QByteArray bytes, const QString &tag)
{
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);  // the plain line end after the scrambled text
    return parsePlain(fromAnsi(DecryptString(std::move(bytes))), tag);
}

ReadStatus NetSettingsText::parsePlain(const QString &plain, const QString &tag)
{
    // The tag may appear anywhere in the text. At least one record opener must follow it, else the
    // file counts as corrupt rather than wrong.
    const qsizetype at = plain.indexOf(tag);
    if (at < 0)
        return ReadStatus::WrongFile;
    if (plain.indexOf(QLatin1String("{{"), at + tag.size()) < 0)
        return ReadStatus::Corrupt;
    m_plain = plain;
    return ReadStatus::Ok;
}

ReadStatus NetSettingsText::read(const QString &path, const QString &tag, QString *error)
{
    QByteArray bytes;
    if (const QString e = ReadWholeFile(path, &bytes); !e.isEmpty()) {
        if (error)
            *error = e;
        return ReadStatus::Unreadable;
    }
    return parse(std::move(bytes), tag);
}

QByteArray NetSettingsPlain(const QString &tag, const NetRecords &records)
{
    // Records {"A","1"} and {"B","2"} give the tag, a CRLF, then "{{A|1}}{{B|2}}", with no
    // separator between records.
    QString text = tag + QStringLiteral("\r\n");
    for (const auto &[key, value] : records)
        text += QStringLiteral("{{") + key + QLatin1Char('|') + value + QStringLiteral("}}");
    return toAnsi(text);
}

QString NetSettingsProblem(const QString &tag, const NetRecords &records)
{
    for (const auto &[key, value] : records) {
        bool lossless = true;
        // A key or value that ANSI cannot hold exactly is refused by name before any other check.
        toAnsi(key + value, &lossless);
        if (!lossless)
            return QStringLiteral("the value of %1 holds a character the file cannot hold").arg(key);
    }
    NetSettingsText check;
    if (check.parsePlain(fromAnsi(NetSettingsPlain(tag, records)), tag) != ReadStatus::Ok)
        return records.isEmpty() ? QStringLiteral("there is nothing to store") : QStringLiteral("the settings cannot be stored");
    for (const auto &[key, value] : records)
        if (ReadTaggedValue(check.plain(), key) != value)
            return QStringLiteral("the value of %1 cannot be stored as it is").arg(key);
    return {};
}

QString WriteNetSettings(const QString &path, const QString &tag, const NetRecords &records, IRandom &random)
{
    if (const QString e = NetSettingsProblem(tag, records); !e.isEmpty())
        return e;
    clsKeyVal kv;
    for (const auto &[key, value] : records)
        kv.SetVal(key, value);
    return kv.Persist(QString(), path, tag, true, random);
}
