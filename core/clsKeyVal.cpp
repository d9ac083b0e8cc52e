#include "clsKeyVal.h"

#include "ansi.h"
#include "dialogs.h"
#include "modUtilCrypt.h"

#include <cmath>

qsizetype clsKeyVal::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void clsKeyVal::SetVal(const QString &key, const QString &value)
{
    if (const qsizetype i = indexOf(key); i >= 0)
        m_items.removeAt(i);
    m_items.append({key, value});
}

bool clsKeyVal::ItemExists(const QString &key) const { return indexOf(key) >= 0; }

QString clsKeyVal::GetValStr(const QString &key) const
{
    const qsizetype i = indexOf(key);
    return i >= 0 ? m_items.at(i).second : QString();
}

std::optional<qint16> clsKeyVal::GetValInt(const QString &key) const
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return qint16(0);
    bool ok = false;
    const double d = m_items.at(i).second.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    const double r = std::nearbyint(d);  // halves to the even neighbour
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return qint16(r);
}

QByteArray clsKeyVal::KeyValText(const QString &tag, const QString &sep) const
{
    QString text = tag + QStringLiteral("\r\n");
    for (const Item &it : m_items)
        text += QStringLiteral("{{") + it.first + sep + it.second + QStringLiteral("}}");
    return toAnsi(text);
}

QString clsKeyVal::CheckWritable(const QString &sep) const
{
    const QString open = QStringLiteral("{{"), close = QStringLiteral("}}");
    for (const Item &it : m_items) {
        if (it.first.contains(sep) || it.first.contains(open) || it.first.contains(close))
            return QStringLiteral("The setting name \"%1\" holds characters that the settings file cannot keep.").arg(it.first);
        // A value ending in "}" would merge with the record's closing marks.
        if (it.second.contains(open) || it.second.contains(close) || it.second.endsWith(QLatin1Char('}')))
            return QStringLiteral("The value of \"%1\" holds \"{{\" or \"}}\", which the settings file cannot keep.").arg(it.first);
        bool lossless = true;
        toAnsi(it.first + it.second, &lossless);
        if (!lossless || it.second.contains(QChar(0)))
            return QStringLiteral("The value of \"%1\" holds characters that the settings file cannot keep.").arg(it.first);
    }
    return {};
}

QString clsKeyVal::Persist(const QString &, const QString &strFilename, const QString &strFileVersion, bool Encrypt,
                           IRandom &random, const QString &varSepPat) const
{
    if (const QString e = CheckWritable(varSepPat); !e.isEmpty())
        return e;
    QByteArray text = KeyValText(strFileVersion, varSepPat);
    if (Encrypt)
        text = EncryptString(text, random);
    text += "\r\n";
    return WriteFileSafely(strFilename, text, Encrypt);
}

ReadStatus clsKeyVal::DepersistBytes(const QByteArray &fileBytes, const QString &strFileVersion, bool Decrypt,
                                     const QString &varSepPat)
{
    m_lastError.clear();
    QByteArray plain = fileBytes;
    if (Decrypt) {
        if (plain.endsWith("\r\n"))
            plain.chop(2);  // the plain line end after the scrambled text
        plain = DecryptString(plain);
    }
    const QString text = fromAnsi(plain);
    if (!text.contains(strFileVersion)) {
        m_lastStatus = ReadStatus::WrongFile;
        return m_lastStatus;
    }
    clsKeyVal parsed;
    const QString open = QStringLiteral("{{"), close = QStringLiteral("}}");
    qsizetype p = 0;
    while (!varSepPat.isEmpty()) {
        const qsizetype start = text.indexOf(open, p);
        if (start < 0)
            break;
        const qsizetype sep = text.indexOf(varSepPat, start);
        const qsizetype end = text.indexOf(close, start);
        // The separator must come, whole, before the closing marks.
        if (sep < 0 || end < 0 || sep + varSepPat.size() > end) {
            m_lastStatus = ReadStatus::Corrupt;
            m_lastError = QStringLiteral("a record of the file is damaged");
            return m_lastStatus;
        }
        const qsizetype keyFrom = start + open.size();
        const qsizetype valFrom = sep + varSepPat.size();
        parsed.SetVal(text.mid(keyFrom, sep - keyFrom), text.mid(valFrom, end - valFrom));
        p = end;
    }
    if (parsed.m_items.isEmpty()) {
        // The tag followed by something that holds no record at all is not one of our files.
        const QString rest = text.mid(text.indexOf(strFileVersion) + strFileVersion.size());
        for (const QChar c : rest)
            if (c.unicode() >= 0x20 && !c.isSpace()) {
                m_lastStatus = ReadStatus::Corrupt;
                m_lastError = QStringLiteral("the file holds no settings");
                return m_lastStatus;
            }
    }
    m_items = parsed.m_items;
    m_lastStatus = ReadStatus::Ok;
    return m_lastStatus;
}

bool clsKeyVal::Depersist(const QString &strModule, const QString &strFilename, const QString &strFileVersion,
                          bool Decrypt, const QString &varSepPat, IDialogs *dialogs, QWidget *parent)
{
    QByteArray bytes;
    if (const QString e = ReadWholeFile(strFilename, &bytes); !e.isEmpty()) {
        m_lastStatus = ReadStatus::Unreadable;
        m_lastError = e;
        return false;
    }
    if (DepersistBytes(bytes, strFileVersion, Decrypt, varSepPat) == ReadStatus::WrongFile && dialogs)
        dialogs->message(parent, {WrongFileMessage, strModule, MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok});
    return m_lastStatus == ReadStatus::Ok;
}

bool clsPairStr::DeStringize(const QString &strStringized, const QString &strSep)
{
    const qsizetype i = strSep.isEmpty() ? -1 : strStringized.indexOf(strSep);
    if (i < 0)
        return false;
    str1_ = strStringized.left(i);
    str2_ = strStringized.mid(i + strSep.size());
    return true;
}
