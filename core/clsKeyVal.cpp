#include "clsKeyVal.h"

#include "ansi.h"
#include "dialogs.h"
#include "files.h"
#include "modUtilCrypt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// FNV-1a over the case-folded code points, so keys that compare equal regardless of letter
// case (QStringView::compare with Qt::CaseInsensitive) hash alike.
quint32 caseBlindHash(QStringView s)
{
    quint32 h = 2166136261u;
    for (const char16_t *p = s.utf16(), *end = p + s.size(); p < end; ++p) {
        char32_t c = *p;
        if (c < 0x80) {
            c |= char32_t(c - u'A' < 26u) << 5;  // A-Z to a-z
        } else {
            if (QChar::isHighSurrogate(c) && end - p > 1 && QChar::isLowSurrogate(p[1]))
                c = QChar::surrogateToUcs4(char16_t(c), *++p);
            c = QChar::toCaseFolded(c);
        }
        h = (h ^ quint32(c)) * 16777619u;
    }
    return h;
}

bool sameKey(QStringView a, QStringView b) { return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

qsizetype clsKeyVal::find(QStringView key) const
{
    if (m_slots.isEmpty())
        return -1;
    const quint64 h = caseBlindHash(key);
    const qsizetype mask = m_slots.size() - 1;
    for (qsizetype s = qsizetype(h) & mask;; s = (s + 1) & mask) {
        const quint64 slot = m_slots.at(s);
        if (slot == 0)
            return -1;
        const qsizetype i = qsizetype(slot & 0xffffffffu) - 1;
        if ((slot >> 32) == h && sameKey(keyOf(m_recs.at(i)), key))
            return i;
    }
}

void clsKeyVal::rebuildSlots(qsizetype count)
{
    // At most three quarters full. Records in order: of two with the same key the later one
    // stays, the earlier dies.
    qsizetype size = 16;
    while (size * 3 < count * 4)
        size *= 2;
    QList<quint64> slots;
    slots.reserve(HugePageCapacity(size * qsizetype(sizeof(quint64))) / qsizetype(sizeof(quint64)));
    AdviseHugePages(slots.data(), slots.capacity() * qsizetype(sizeof(quint64)));
    slots.resize(size);
    m_slots = std::move(slots);
    m_live = 0;
    const qsizetype mask = size - 1;
    // The hashes are taken a few records ahead and their slots fetched early: a large index
    // is far bigger than the cache, and waiting for each slot would cost more than all else.
    constexpr qsizetype Ahead = 16;
    std::array<quint64, Ahead> ahead{};
    const auto hashOf = [&](qsizetype i) {
        const quint64 h = caseBlindHash(keyOf(m_recs.at(i)));
        __builtin_prefetch(m_slots.constData() + (qsizetype(h) & mask));
        return h;
    };
    for (qsizetype i = 0; i < std::min(Ahead, m_recs.size()); ++i)
        ahead[size_t(i)] = hashOf(i);
    for (qsizetype i = 0; i < m_recs.size(); ++i) {
        const quint64 h = ahead[size_t(i % Ahead)];
        if (i + Ahead < m_recs.size())
            ahead[size_t(i % Ahead)] = hashOf(i + Ahead);
        const Rec &r = m_recs.at(i);
        if (r.key < 0)
            continue;
        place(keyOf(r), h, i);
    }
}

void clsKeyVal::place(QStringView key, quint64 h, qsizetype index)
{
    const qsizetype mask = m_slots.size() - 1;
    qsizetype s = qsizetype(h) & mask;
    for (;; s = (s + 1) & mask) {
        const quint64 slot = m_slots.at(s);
        if (slot == 0) {
            ++m_live;
            break;
        }
        Rec &old = m_recs[qsizetype(slot & 0xffffffffu) - 1];
        if ((slot >> 32) == h && sameKey(keyOf(old), key)) {
            old.key = -1;  // set again: the old item leaves its place, the new one goes last
            break;
        }
    }
    m_slots[s] = h << 32 | quint64(index + 1);
}

void clsKeyVal::add(const Rec &rec)
{
    m_cacheValid = false;
    if (m_recs.size() >= std::numeric_limits<qint32>::max() - 1)
        throw std::bad_alloc();
    if ((m_live + 1) * 4 > m_slots.size() * 3)
        rebuildSlots(std::max<qsizetype>(m_live + 1, m_slots.size()));
    const QStringView key = keyOf(rec);
    place(key, caseBlindHash(key), m_recs.size());
    // Reserved in doubling steps, so the list never grows by single places.
    if (m_recs.size() == m_recs.capacity())
        m_recs.reserve(std::max<qsizetype>(16, m_recs.capacity() * 2));
    m_recs.append(rec);
    // Dead records are swept once they outnumber the live ones, so re-sets stay linear.
    if (m_recs.size() > 32 && m_recs.size() > 2 * m_live)
        compact();
}

void clsKeyVal::compact()
{
    QString text;
    QList<Rec> recs;
    recs.reserve(m_live);
    for (const Rec &r : std::as_const(m_recs)) {
        if (r.key < 0)
            continue;
        Rec n = r;
        n.key = qint32(text.size());
        text += keyOf(r);
        n.value = qint32(text.size());
        text += valueOf(r);
        recs.append(n);
    }
    m_text = std::move(text);
    m_recs = std::move(recs);
    rebuildSlots(m_live);
}

template <typename F> void clsKeyVal::forEachItem(F f) const
{
    for (const Rec &r : m_recs)
        if (r.key >= 0)
            f(keyOf(r), valueOf(r));
}

const QList<clsKeyVal::Item> &clsKeyVal::items() const
{
    if (!m_cacheValid) {
        m_itemsCache.clear();
        m_itemsCache.reserve(m_live);
        forEachItem([this](QStringView k, QStringView v) { m_itemsCache.append({k.toString(), v.toString()}); });
        m_cacheValid = true;
    }
    return m_itemsCache;
}

void clsKeyVal::SetVal(const QString &key, const QString &value)
{
    if (m_text.size() + key.size() + value.size() > std::numeric_limits<qint32>::max())
        throw std::bad_alloc();
    Rec r;
    r.key = qint32(m_text.size());
    r.keyLen = qint32(key.size());
    m_text += key;
    r.value = qint32(m_text.size());
    r.valueLen = qint32(value.size());
    m_text += value;
    add(r);
}

bool clsKeyVal::ItemExists(const QString &key) const { return find(key) >= 0; }

QString clsKeyVal::GetValStr(const QString &key) const
{
    const qsizetype i = find(key);
    return i >= 0 ? valueOf(m_recs.at(i)).toString() : QString();
}

std::optional<QStringView> clsKeyVal::ValueView(QStringView key) const
{
    const qsizetype i = find(key);
    if (i < 0)
        return std::nullopt;
    return valueOf(m_recs.at(i));
}

std::optional<qint16> clsKeyVal::GetValInt(const QString &key) const
{
    const qsizetype i = find(key);
    if (i < 0)
        return qint16(0);
    bool ok = false;
    const double d = valueOf(m_recs.at(i)).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    const double r = std::nearbyint(d);  // halves to the even neighbour
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return qint16(r);
}

QByteArray clsKeyVal::KeyValText(const QString &tag, const QString &sep) const
{
    qsizetype size = tag.size() + 2;
    forEachItem([&](QStringView k, QStringView v) { size += k.size() + sep.size() + v.size() + 4; });
    QString text;
    text.reserve(size);
    text += tag;
    text += u"\r\n";
    forEachItem([&](QStringView k, QStringView v) {
        text += u"{{";
        text += k;
        text += sep;
        text += v;
        text += u"}}";
    });
    return toAnsi(text);
}

namespace {

// The record must read back alone, as the reader sees it: its separator right after the key
// and its first "}}" at its end. The next record's search starts on that "}}", so records that
// read back alone read back side by side too.
QString shapeProblem(QStringView key, QStringView value, QStringView sep)
{
    QString record;
    record.reserve(key.size() + sep.size() + value.size() + 4);
    record.append(u"{{").append(key).append(sep).append(value).append(u"}}");
    if (sep.isEmpty() || record.indexOf(sep) != 2 + key.size() || key.contains(u"}}"))
        return QStringLiteral("The setting name \"%1\" holds characters that the settings file cannot keep.").arg(key);
    if (record.indexOf(u"}}") != record.size() - 2)
        return QStringLiteral("The value of \"%1\" holds \"}}\" or ends with \"}\", which the settings file cannot keep.")
            .arg(key);
    return {};
}

QString charactersProblem(QStringView key, QStringView value)
{
    bool lossless = true;
    toAnsi(key.toString().append(value), &lossless);
    if (!lossless || value.contains(QChar(0)))
        return QStringLiteral("The value of \"%1\" holds characters that the settings file cannot keep.").arg(key);
    return {};
}

} // namespace

QString clsKeyVal::RecordProblem(QStringView key, QStringView value, QStringView sep)
{
    if (QString e = shapeProblem(key, value, sep); !e.isEmpty())
        return e;
    return charactersProblem(key, value);
}

QString clsKeyVal::CheckWritable(const QString &sep) const
{
    QString problem;
    forEachItem([&](QStringView k, QStringView v) {
        if (problem.isEmpty())
            problem = shapeProblem(k, v, sep);
    });
    if (!problem.isEmpty())
        return problem;
    // The characters in one conversion; the item at fault is looked for only when one is.
    QString all;
    all.reserve(m_text.size());
    forEachItem([&](QStringView k, QStringView v) {
        all += k;
        all += v;
    });
    bool lossless = true;
    toAnsi(all, &lossless);
    if (lossless && !all.contains(QChar(0)))
        return {};
    forEachItem([&](QStringView k, QStringView v) {
        if (problem.isEmpty())
            problem = charactersProblem(k, v);
    });
    return problem;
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

namespace {

// The first of a and b from p on, or end.
inline const char16_t *findEither(const char16_t *p, const char16_t *end, char16_t a, char16_t b)
{
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(b));
    for (; end - p >= 8; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const unsigned m = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb))));
        if (m)
            return p + __builtin_ctz(m) / 2;
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b)
            return p;
    return end;
}

}  // namespace

// A record is "{{", the key, the first separator after the "{{", the value, and the first "}}"
// after the "{{", which must come after the whole separator; the next record is looked for
// from that "}}" on. Anything between records is passed over.
bool clsKeyVal::parseRecords(const QString &text, const QString &sep, QList<Rec> &recs)
{
    // The list is lengthened a block of records at a time and written in place; what the last
    // block did not fill is cut off at the end.
    qsizetype count = recs.size();
    Rec *out = nullptr, *outEnd = nullptr;
    const auto rec = [&](qsizetype start, qsizetype at, qsizetype close) {
        if (out == outEnd) {
            recs.resize(count + std::clamp<qsizetype>(recs.capacity() - count, 1, 4096));
            out = recs.data() + count;
            outEnd = recs.data() + recs.size();
        }
        Rec &r = *out++;
        r.key = qint32(start + 2);
        r.keyLen = qint32(at - r.key);
        r.value = qint32(at + sep.size());
        r.valueLen = qint32(close - r.value);
        ++count;
    };
    const auto done = [&](bool whole) {
        recs.resize(count);
        return whole;
    };
    if (sep.contains(u'{') || sep.contains(u'}')) {
        // A separator that could overlap the marks: one search for each.
        for (qsizetype p = 0;;) {
            const qsizetype start = text.indexOf(u"{{", p);
            if (start < 0)
                return done(true);
            const qsizetype at = text.indexOf(sep, start), close = text.indexOf(u"}}", start);
            if (at < 0 || close < 0 || at + sep.size() > close)
                return done(false);
            rec(start, at, close);
            p = close;
        }
    }
    // One scan over each record: to the separator's first character or a "}", then to a "}".
    const char16_t *const base = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = base + text.size();
    const char16_t *const sepBegin = reinterpret_cast<const char16_t *>(sep.constData());
    const qsizetype sepLen = sep.size();
    for (const char16_t *p = base;;) {
        const char16_t *open = findEither(p, end, u'{', u'{');
        while (end - open > 1 && open[1] != u'{')
            open = findEither(open + 2, end, u'{', u'{');
        if (end - open < 2)
            return done(true);
        const char16_t *q = open + 2;
        for (;; ++q) {
            q = findEither(q, end, sepBegin[0], u'}');
            if (q == end)
                return done(false);
            if (*q == u'}') {
                if (q + 1 < end && q[1] == u'}')
                    return done(false);  // closed before the separator
            } else if (end - q >= sepLen && std::equal(sepBegin + 1, sepBegin + sepLen, q + 1)) {
                break;
            }
        }
        const char16_t *const at = q;
        for (q = at + sepLen;; q += 2) {
            q = findEither(q, end, u'}', u'}');
            if (end - q < 2)
                return done(false);
            if (q[1] == u'}')
                break;
        }
        rec(open - base, at - base, q - base);
        p = q;
    }
}

ReadStatus clsKeyVal::DepersistBytes(QByteArray fileBytes, const QString &strFileVersion, bool Decrypt,
                                     const QString &varSepPat)
{
    m_lastError.clear();
    if (Decrypt) {
        if (fileBytes.endsWith("\r\n"))
            fileBytes.chop(2);  // the plain line end after the scrambled text
        fileBytes = DecryptString(std::move(fileBytes));
    }
    const QString text = fromAnsi(fileBytes);
    fileBytes = QByteArray();
    if (!text.contains(strFileVersion)) {
        m_lastStatus = ReadStatus::WrongFile;
        return m_lastStatus;
    }
    // The records point into the text itself: a large file costs no string per key or value.
    clsKeyVal parsed;
    if (text.size() > std::numeric_limits<qint32>::max()) {
        m_lastStatus = ReadStatus::Corrupt;
        m_lastError = QStringLiteral("the file is too large");
        return m_lastStatus;
    }
    parsed.m_text = text;
    // Room for as many records as the text could hold, so the list never moves; the part no
    // record reaches is never touched.
    const qsizetype most = text.size() / (4 + varSepPat.size()) + 1;
    parsed.m_recs.reserve(HugePageCapacity(most * qsizetype(sizeof(Rec))) / qsizetype(sizeof(Rec)));
    AdviseHugePages(parsed.m_recs.data(), parsed.m_recs.capacity() * qsizetype(sizeof(Rec)));
    if (!varSepPat.isEmpty() && !parseRecords(text, varSepPat, parsed.m_recs)) {
        m_lastStatus = ReadStatus::Corrupt;
        m_lastError = QStringLiteral("a record of the file is damaged");
        return m_lastStatus;
    }
    // One index over all records, sized once; repeated keys keep their last record.
    parsed.rebuildSlots(parsed.m_recs.size());
    if (parsed.m_live == 0) {
        // The tag followed by something that holds no record at all is not one of our files.
        const QStringView rest = QStringView(text).mid(text.indexOf(strFileVersion) + strFileVersion.size());
        for (const QChar c : rest)
            if (c.unicode() >= 0x20 && !c.isSpace()) {
                m_lastStatus = ReadStatus::Corrupt;
                m_lastError = QStringLiteral("the file holds no settings");
                return m_lastStatus;
            }
    }
    m_text = std::move(parsed.m_text);
    m_recs = std::move(parsed.m_recs);
    m_slots = std::move(parsed.m_slots);
    m_live = parsed.m_live;
    m_cacheValid = false;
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
    if (DepersistBytes(std::move(bytes), strFileVersion, Decrypt, varSepPat) == ReadStatus::WrongFile && dialogs)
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
