#include "usersList.h"

#include "ansi.h"
#include "modConstants.h"
#include "modUtilCrypt.h"

#include <QSet>
#include <array>
#include <bit>
#include <vector>

namespace {

// The password characters as a byte lookup (they are all Latin-1).
class CharSet {
public:
    explicit CharSet(const QString &chars)
    {
        for (const QChar c : chars)
            if (c.unicode() < 256)
                m_in[c.unicode()] = true;
    }
    bool allIn(const QString &text) const
    {
        for (const QChar c : text)
            if (c.unicode() >= 256 || !m_in[c.unicode()])
                return false;
        return true;
    }

private:
    std::array<bool, 256> m_in{};
};

QString textProblem(const QString &text, const CharSet &chars, const char *what)
{
    if (text.size() > users::MaxTextLength)
        return QStringLiteral("A %1 is longer than %2 characters.").arg(QLatin1String(what)).arg(users::MaxTextLength);
    if (!chars.allIn(text))
        return QStringLiteral("A %1 holds a character other than capital letters, digits and blanks.")
            .arg(QLatin1String(what));
    return {};
}

bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

QString nameProblem(const QString &name, const CharSet &chars)
{
    if (isBlank(name))
        return QStringLiteral("A name is empty.");
    return textProblem(name, chars, "name");
}

// The names seen so far in one file's text, to find one given twice (equal bytes, equal
// names): open addressing whose slots hold each name's hash and index, so that a probe reads a
// name's bytes only on equal hashes; hash() fetches the slot ahead, while the record is checked.
// 32-bit indexes: a record takes at least four bytes of a text under 16 GiB.
class SeenNames {
public:
    explicit SeenNames(qsizetype expected)
    {
        const size_t n = size_t(std::max<qsizetype>(expected, 8));
        m_names.reserve(n);
        rehash(std::bit_ceil(n) * 2);
    }
    // The name's hash, for insert(); its slot is fetched meanwhile.
    quint32 hash(QByteArrayView name) const
    {
        const auto h = quint32(qHash(name, m_seed));
        __builtin_prefetch(&m_slots[h & (m_slots.size() - 1)]);
        return h;
    }
    // False when the name was seen already.
    bool insert(QByteArrayView name, quint32 hash)
    {
        if ((m_names.size() + 1) * 2 > m_slots.size())
            rehash(m_slots.size() * 2);
        for (size_t i = hash & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot &slot = m_slots[i];
            if (slot.index == 0) {
                m_names.push_back(name);
                slot = {hash, quint32(m_names.size())};
                return true;
            }
            if (slot.hash == hash && m_names[slot.index - 1] == name)
                return false;
        }
    }

private:
    struct Slot {
        quint32 hash = 0;
        quint32 index = 0;  // 0: free; else the name's index + 1
    };
    void rehash(size_t slots)
    {
        std::vector<Slot> old(slots);
        old.swap(m_slots);
        for (const Slot &s : old) {
            if (s.index == 0)
                continue;
            size_t i = s.hash & (slots - 1);
            while (m_slots[i].index != 0)
                i = (i + 1) & (slots - 1);
            m_slots[i] = s;
        }
    }

    const size_t m_seed = QHashSeed::globalSeed();
    std::vector<Slot> m_slots;
    std::vector<QByteArrayView> m_names;
};

}  // namespace

int MaxUserEntries(qint16 productCode)
{
    return UsersPrintAllowed(productCode) ? users::MaxEntriesSecure : 1;
}

bool UsersPrintAllowed(qint16 productCode) { return productCode == 1 || productCode == 2 || productCode == 5; }

QString UserNameProblem(const QString &name, const QString &passwordChars)
{
    return nameProblem(name, CharSet(passwordChars));
}

QString UserPasswordProblem(const QString &password, const QString &passwordChars)
{
    return textProblem(password, CharSet(passwordChars), "password");
}

QByteArray UsersJobBody(const UserList &list, int first)
{
    QByteArray body("\x1b%u5S");
    for (qsizetype k = std::max(first, 0); k < list.size(); ++k) {
        body += CountedCommand("%u", toAnsi(list.names.at(k)));
        body += CountedCommand("%p", toAnsi(list.passwords.value(k)));
        body += k == 0 ? QByteArray("\x1b%u4S") : QByteArray("\x1b%u2S");
    }
    return body;
}

QByteArray PrinterResidentListCommand() { return QByteArray("\x1b%u-1S"); }

QByteArray UplPlainText(const UserList &list)
{
    QString text = users::FileTag + QStringLiteral("\r\n");
    text.reserve(text.size() + list.size() * (2 * users::MaxTextLength + 3));
    for (qsizetype k = 0; k < list.size(); ++k)
        text += QLatin1Char('(') + list.names.at(k) + QLatin1Char('|') + list.passwords.value(k) + QLatin1Char(')');
    return toAnsi(text);
}

QByteArray UplFileBytes(const UserList &list, IRandom &random)
{
    return EncryptString(UplPlainText(list), random) + "\r\n";
}

QString UplWriteProblem(const UserList &list, const QString &adminUser, const QString &passwordChars)
{
    const CharSet chars(passwordChars);
    if (list.size() == 0 || list.names.at(0) != adminUser)
        return QStringLiteral("The list has no administrator entry.");
    if (list.passwords.size() != list.names.size())
        return QStringLiteral("The list is damaged.");
    QSet<QString> seen;
    seen.reserve(list.size());
    for (qsizetype k = 0; k < list.size(); ++k) {
        if (const QString e = nameProblem(list.names.at(k), chars); !e.isEmpty())
            return e;
        if (const QString e = textProblem(list.passwords.at(k), chars, "password"); !e.isEmpty())
            return e;
        if (seen.contains(list.names.at(k)))
            return QStringLiteral("The list holds the name \"%1\" twice.").arg(list.names.at(k));
        seen.insert(list.names.at(k));
    }
    return {};
}

ReadStatus ReadUpl(QByteArray bytes, int maxEntries, const QString &adminUser, const QString &passwordChars,
                   UserList *out, QString *twice)
{
    // The scrambled text comes in pairs of bytes and ends with an unscrambled CR LF; the whole
    // content is unscrambled, so the CR LF becomes one character after the last record.
    if (bytes.size() % 2 != 0 || !bytes.endsWith("\r\n"))
        return ReadStatus::WrongFile;
    const QByteArray text = DecryptString(std::move(bytes));
    if (!text.contains(toAnsi(users::FileTag)))
        return ReadStatus::WrongFile;

    const CharSet chars(passwordChars);
    const QByteArrayView all(text);
    UserList list;
    // Room for the records at once (a file of nothing but "(" gets no more than a bounded guess).
    const qsizetype records = maxEntries == 1 ? 1 : std::min<qsizetype>(text.count('('), 1 << 18);
    list.names.reserve(records);
    list.passwords.reserve(records);
    SeenNames seen(records);  // names compare exactly, as the window compares them
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = all.indexOf('(', pos);
        if (open < 0)
            break;
        const qsizetype close = all.indexOf(')', open);
        if (close < 0)
            return ReadStatus::WrongFile;
        const QByteArrayView record = all.sliced(open + 1, close - open - 1);
        const qsizetype bar = record.indexOf('|');
        if (bar < 0)
            return ReadStatus::WrongFile;
        // Latin-1 is enough: every password character is ASCII, anything else is refused.
        const QByteArrayView nameBytes = record.first(bar);
        const quint32 nameHash = seen.hash(nameBytes);
        QString name = QString::fromLatin1(nameBytes);
        QString password = QString::fromLatin1(record.sliced(bar + 1));
        if (!nameProblem(name, chars).isEmpty() || !textProblem(password, chars, "password").isEmpty())
            return ReadStatus::WrongFile;
        if (!seen.insert(nameBytes, nameHash)) {
            if (twice)
                *twice = name;
            return ReadStatus::WrongFile;
        }
        if ((list.size() == 0) != (name == adminUser))
            return ReadStatus::WrongFile;
        list.names << std::move(name);
        list.passwords << std::move(password);
        pos = close + 1;
        if (maxEntries == 1)
            break;
    }
    if (list.size() == 0)
        return ReadStatus::WrongFile;
    *out = std::move(list);
    return ReadStatus::Ok;
}
