// The key-value map, KeyValText files, the scrambler and LineSettingsText files.
#include "ansi.h"
#include "clsKeyVal.h"
#include "doubles.h"
#include "modUtilCrypt.h"
#include "settingsfiles.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// The header tag most of these tests write and expect at the start of a file.
const QString Tag = QStringLiteral("[ZORVPSF,v1.0]");

// Keys compare without letter case. Setting an existing key removes its old item and appends the
// new key spelling and value at the end.
TEST(KeyVal, OrderCaseAndReSet)
{
    clsKeyVal m;
    m.SetVal(QStringLiteral("SCMM"), QStringLiteral("a"));
    m.SetVal(QStringLiteral("SCTR"), QStringLiteral("b"));
    m.SetVal(QStringLiteral("scmm"), QStringLiteral("c"));  // same key: moves to the end, new spelling
    ASSERT_EQ(m.items().size(), 2);
    EXPECT_EQ(m.items().at(0).first, QStringLiteral("SCTR"));
    EXPECT_EQ(m.items().at(1), qMakePair(QStringLiteral("scmm"), QStringLiteral("c")));
    EXPECT_TRUE(m.ItemExists(QStringLiteral("ScMm")));
    EXPECT_EQ(m.GetValStr(QStringLiteral("SCMM")), QStringLiteral("c"));
    EXPECT_EQ(m.GetValStr(QStringLiteral("NONE")), QString());

    // Letter case beyond ASCII, as Qt compares it: the Kelvin sign is a "k".
    clsKeyVal u;
    u.SetVal(QStringLiteral("\u00c4rger"), QStringLiteral("1"));
    u.SetVal(QStringLiteral("\u212aey"), QStringLiteral("2"));
    u.SetVal(QStringLiteral("\u00e4RGER"), QStringLiteral("3"));
    EXPECT_EQ(u.GetValStr(QStringLiteral("KEY")), QStringLiteral("2"));
    EXPECT_EQ(u.items(), (QList<clsKeyVal::Item>{{QStringLiteral("\u212aey"), QStringLiteral("2")},
                                                 {QStringLiteral("\u00e4RGER"), QStringLiteral("3")}}));
    // Setting one key over and over keeps one item (the old ones are swept as they pile up).
    for (int i = 0; i < 10000; ++i)
        u.SetVal(QStringLiteral("KEY"), QString::number(i));
    // After 10000 sets of "KEY", the Kelvin-sign spelling is replaced by "KEY" at the end, and
    // only two items remain.
    EXPECT_EQ(u.items().size(), 2);
    EXPECT_EQ(u.items().last(), qMakePair(QStringLiteral("KEY"), QStringLiteral("9999")));
    // GetValInt gives a qint16.
    EXPECT_EQ(u.GetValInt(QStringLiteral("key")), qint16(9999));
}

// The Windows-1252 pairs include bytes 0x80 to 0x9F, which map to characters outside Latin-1, such
// as the euro sign to 0x80.
TEST(Ansi, Windows1252BothWays)
{
    const struct {
        QString text;
        QByteArray bytes;
    } pairs[] = {
        {QStringLiteral("plain ASCII"), "plain ASCII"},
        {QStringLiteral("\u20ac \u00e9\u00ff \u0178\u2122"), "\x80 \xe9\xff \x9f\x99"},
    };
    for (const auto &p : pairs) {
        bool lossless = false;
        EXPECT_EQ(toAnsi(p.text, &lossless), p.bytes);
        EXPECT_TRUE(lossless);
        EXPECT_EQ(fromAnsi(p.bytes), p.text);
    }
    // U+0080 has no byte of its own in this code page, because 0x80 stands for the euro sign, and
    // a CJK character has none either, so both report a loss.
    for (const QString &lossy : {QStringLiteral("\u0080"), QStringLiteral("\u4e2d")}) {
        bool lossless = true;
        toAnsi(lossy, &lossless);
        EXPECT_FALSE(lossless) << lossy.toStdString();
    }
}

// The code page's own tables against the system's converter, on every byte and every UTF-16
// code, alone and inside texts long enough for the blockwise paths.
TEST(Ansi, SameAsTheSystemConverter)
{
    const auto decoded = [](const QByteArray &b) -> QString {
        QStringDecoder dec("windows-1252");
        return dec.decode(b);
    };
    const auto encoded = [](const QString &s, bool *ok) {
        QStringEncoder enc("windows-1252");
        const QByteArray out = enc.encode(s);
        *ok = !enc.hasError();
        return out;
    };
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        const QByteArray one(1, char(b));
        EXPECT_EQ(fromAnsi(one), decoded(one)) << b;
        all += one;
    }
    // The leading 'x' bytes shift the data by 0, 1, 7 and 15 positions, and the tail copies the
    // last shift + 3 bytes again, so each byte value is met at many offsets inside a block and at
    // the ragged end.
    for (const int shift : {0, 1, 7, 15}) {
        const QByteArray bytes = QByteArray(shift, 'x') + all + all.right(shift + 3);
        EXPECT_EQ(fromAnsi(bytes), decoded(bytes)) << shift;
        bool ok = false;
        EXPECT_EQ(toAnsi(decoded(bytes), &ok), bytes) << shift;
        EXPECT_TRUE(ok);
    }
    // A null array decodes to a null string, while an empty but non-null array gives an empty,
    // non-null string.
    EXPECT_TRUE(fromAnsi(QByteArray()).isNull());
    EXPECT_FALSE(fromAnsi(QByteArray("")).isNull());

    const QString pad = QStringLiteral("padding to 17 ch");
    // Every UTF-16 code unit is checked alone and between padding, and both the bytes and the loss
    // flag must match the system's.
    for (int u = 0; u < 0x10000; ++u) {
        const QChar c{char16_t(u)};
        // A high surrogate alone at the very end: the converter keeps it for a next call
        // that never comes, writes nothing and reports no loss (below).
        for (const QString &s : {c.isHighSurrogate() ? QString(c) + u'a' : QString(c), pad + c + pad}) {
            bool ours = true, theirs = true;
            ASSERT_EQ(toAnsi(s, &ours), encoded(s, &theirs)) << std::hex << u;
            ASSERT_EQ(ours, theirs) << std::hex << u;
        }
    }
    // Every code point above the BMP is a surrogate pair, which this code page cannot hold, so
    // both sides must report a loss.
    for (char32_t u = 0x10000; u <= 0x10FFFF; ++u) {
        const QString s = QStringLiteral("x") + QString::fromUcs4(&u, 1) + pad;
        bool ours = true, theirs = true;
        ASSERT_EQ(toAnsi(s, &ours), encoded(s, &theirs)) << std::hex << quint32(u);
        ASSERT_FALSE(ours);
        ASSERT_FALSE(theirs);
    }
    // These mix lone high surrogates, a reversed pair and valid pairs, including one placed where
    // a block boundary splits it.
    const QString pairs[] = {
        QString::fromUcs4(U"a\U0001F600b"),
        pad + QString::fromUcs4(U"\U0001F600\U0010FFFF") + pad,
        QStringLiteral("\xe9") + QChar(0xD800) + QChar(0xD800) + QChar(0xDC00) + pad,
        pad.left(15) + QString::fromUcs4(U"\U0001F600") + pad,  // a pair across two blocks
        QString(QChar(0xDC00)) + QChar(0xD800),
    };
    for (const QString &s : pairs) {
        bool ours = true, theirs = true;
        // A '.' is appended so that no high surrogate sits at the very end, where the converter
        // would hold it back.
        const QByteArray want = encoded(s + u'.', &theirs);
        EXPECT_EQ(toAnsi(s + u'.', &ours), want);
        EXPECT_EQ(ours, theirs);
        EXPECT_FALSE(ours);
    }
    // Where the converter silently dropped a character, it is refused like any other.
    for (const QString &s : {QString(QChar(0xD800)), pad + QChar(0xDBFF)}) {
        bool lossless = true;
        EXPECT_EQ(toAnsi(s, &lossless), s.chopped(1).toLatin1() + '\x1a');
        EXPECT_FALSE(lossless);
    }
    // A null string encodes to a null array.
    EXPECT_TRUE(toAnsi(QString()).isNull());
}

// Each key of the second half differs from its first-half key only in letter case, so every record
// of the second half replaces an earlier item.
TEST(KeyVal, LargeFilesReadAndWriteInLinearTime)
{
    // 200,000 records, the second half setting the first half's keys again in another letter
    // case: the worst case for a search through the list.
    const int n = 100000;
    QByteArray first, second;
    for (int i = 0; i < n; ++i) {
        first += "{{Key" + QByteArray::number(i) + "|a}}";
        second += "{{KEY" + QByteArray::number(i) + "|b}}";
    }
    const QByteArray text = Tag.toLatin1() + "\r\n" + first + second + "\r\n";
    QElapsedTimer t;
    t.start();
    clsKeyVal m;
    // The map holds n items after reading, each with the second spelling and the value "b", in the
    // second half's order.
    ASSERT_EQ(m.DepersistBytes(text, Tag, false), ReadStatus::Ok);
    ASSERT_EQ(m.items().size(), n);
    EXPECT_EQ(m.items().first(), qMakePair(QStringLiteral("KEY0"), QStringLiteral("b")));
    EXPECT_EQ(m.items().last(), qMakePair(QStringLiteral("KEY99999"), QStringLiteral("b")));
    EXPECT_EQ(m.GetValStr(QStringLiteral("key50000")), QStringLiteral("b"));
    // CheckWritable finds nothing to refuse, so every record would read back unchanged.
    EXPECT_TRUE(m.CheckWritable().isEmpty());
    // KeyValText ends right after the last record, with no closing CR LF; Persist adds that
    // (compare the file bytes in the plain round-trip test).
    EXPECT_TRUE(m.KeyValText(Tag) == Tag.toLatin1() + "\r\n" + second);
    // The quadratic reader took minutes for this.
    EXPECT_LT(t.elapsed(), 15000);
}

TEST(KeyVal, GetValIntConversions)
{
    clsKeyVal m;
    const struct {
        const char *value;
        std::optional<qint16> expected;
    } cases[] = {
        {"27", 27}, {" 42 ", 42}, {"-32768", -32768}, {"32767", 32767}, {"2.5", 2}, {"3.5", 4}, {"-0.5", 0},
        {"32768", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"1e9", std::nullopt}, {"nan", std::nullopt},
    };
    for (const auto &c : cases) {
        m.SetVal(QStringLiteral("K"), QString::fromLatin1(c.value));
        EXPECT_EQ(m.GetValInt(QStringLiteral("K")), c.expected) << c.value;
    }
    // A missing key gives 0, not an empty optional.
    EXPECT_EQ(m.GetValInt(QStringLiteral("ABSENT")), qint16(0));
}

TEST(KeyVal, PlainFileBytesAndRoundTrip)
{
    TestContext t;
    const QString path = t.tempDir + QStringLiteral("/a.ads");
    clsKeyVal empty;
    // An empty map writes the tag line and then an empty line, each ended by CR LF.
    ASSERT_EQ(empty.Persist(QStringLiteral("M"), path, Tag, false, t.random), QString());
    EXPECT_EQ(readFile(path), QByteArray("[ZORVPSF,v1.0]\r\n\r\n"));
    clsKeyVal back;
    back.SetVal(QStringLiteral("OLD"), QStringLiteral("x"));
    // Reading replaces the whole map, so the item set before the read is gone.
    EXPECT_TRUE(back.Depersist(QStringLiteral("M"), path, Tag, false));
    EXPECT_TRUE(back.items().isEmpty());

    clsKeyVal m;
    m.SetVal(QStringLiteral("AOAM"), QStringLiteral("(no change)"));
    // A value may contain the separator, because the reader splits a record at the first
    // separator.
    m.SetVal(QStringLiteral("V"), QStringLiteral("a|b"));  // a value may hold the separator
    m.SetVal(QStringLiteral("E"), QString());
    ASSERT_EQ(m.Persist(QStringLiteral("M"), path, Tag, false, t.random), QString());
    EXPECT_EQ(readFile(path), QByteArray("[ZORVPSF,v1.0]\r\n{{AOAM|(no change)}}{{V|a|b}}{{E|}}\r\n"));
    clsKeyVal r;
    ASSERT_TRUE(r.Depersist(QStringLiteral("M"), path, Tag, false));
    EXPECT_EQ(r.items(), m.items());
}

// A scrambled file turns every byte of the plain text into two bytes and adds an unscrambled CR
// LF: a plain text of length L gives 2L + 2 bytes.
TEST(KeyVal, ScrambledFileIsOwnerOnlyAndReadsBack)
{
    TestContext t;
    const QString path = t.tempDir + QStringLiteral("/s.psf");
    clsKeyVal m;
    m.SetVal(QStringLiteral("STDP"), QStringLiteral("p\xe9ss{w}rd"));
    m.SetVal(QStringLiteral("SCEC"), QStringLiteral("27"));
    ASSERT_EQ(m.Persist(QStringLiteral("M"), path, Tag, true, t.random), QString());
    const QByteArray bytes = readFile(path);
    const QByteArray plain = m.KeyValText(Tag);
    ASSERT_EQ(bytes.size(), plain.size() * 2 + 2);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains("ZORVPSF"));
    EXPECT_EQ(DecryptString(bytes.chopped(2)), plain);
    // The scrambled file must not be readable by group or others, nor writable by others.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    clsKeyVal r;
    ASSERT_TRUE(r.Depersist(QStringLiteral("M"), path, Tag, true));
    EXPECT_EQ(r.items(), m.items());

    // Read with the wrong scrambling flag, the tag is not found: the wrong-file message.
    t.dialogs.answerMessage(MsgResult::Ok);
    clsKeyVal wrong;
    wrong.SetVal(QStringLiteral("KEEP"), QStringLiteral("1"));
    // Read unscrambled, the scrambled bytes contain no tag. Depersist then shows WrongFileMessage
    // with the given title and an information icon, returns false and leaves the map as it was.
    EXPECT_FALSE(wrong.Depersist(QStringLiteral("ZORV Security Options"), path, Tag, false, QStringLiteral("|"), &t.dialogs));
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages().at(0).text, WrongFileMessage);
    EXPECT_EQ(t.dialogs.messages().at(0).title, QStringLiteral("ZORV Security Options"));
    EXPECT_EQ(t.dialogs.messages().at(0).icon, MsgIcon::Information);
    EXPECT_EQ(wrong.GetValStr(QStringLiteral("KEEP")), QStringLiteral("1"));  // unchanged
}

// Each case starts from a map holding PREV; a failed read must leave that item in place.
TEST(KeyVal, ParseCases)
{
    struct Case {
        QByteArray text;
        ReadStatus status;
        QList<clsKeyVal::Item> items;
    };
    const Case cases[] = {
        {"[ZORVPSF,v1.0]\r\n{{A|1}}{{B|2}}{{a|3}}\r\n", ReadStatus::Ok, {{"B", "2"}, {"a", "3"}}},
        {"[ZORVPSF,v1.0]\r\n{{A|x|y}}\r\n", ReadStatus::Ok, {{"A", "x|y"}}},
        {"junk {{A|1}} [ZORVPSF,v1.0] tail", ReadStatus::Ok, {{"A", "1"}}},  // the tag anywhere
        {"[ZORVPSF,v1.0]\r\n{{A1}}{{B|2}}\r\n", ReadStatus::Corrupt, {}},      // no separator before }}
        {"[ZORVPSF,v1.0]\r\n{{A|1\r\n", ReadStatus::Corrupt, {}},               // truncated
        {"[ZORVADS,v1.0]\r\n{{A|1}}\r\n", ReadStatus::WrongFile, {}},
        {"[zorvpsf,v1.0]\r\n{{A|1}}\r\n", ReadStatus::WrongFile, {}},           // tags compare exactly
        {"", ReadStatus::WrongFile, {}},
        {"[ZORVPSF,v1.0]\r\n\r\n", ReadStatus::Ok, {}},                      // no records: empty
        {"[ZORVPSF,v1.0]\r\ngarbage\r\n", ReadStatus::Corrupt, {}},            // no records, but junk
    };
    for (const Case &c : cases) {
        clsKeyVal m;
        m.SetVal(QStringLiteral("PREV"), QStringLiteral("kept"));
        EXPECT_EQ(m.DepersistBytes(c.text, Tag, false), c.status) << c.text.constData();
        if (c.status == ReadStatus::Ok)
            EXPECT_EQ(m.items(), c.items) << c.text.constData();
        else
            EXPECT_EQ(m.GetValStr(QStringLiteral("PREV")), QStringLiteral("kept")) << c.text.constData();
    }
    // With the multi-character separator "|||", a record splits at its first "|||", so the value
    // of "1" keeps the rest, including the later "|||".
    clsKeyVal pp;
    ASSERT_EQ(pp.DepersistBytes("[ZORVPPX,v1.0]\r\n{{Status|||On}}{{1|||a|b|||c}}\r\n", QStringLiteral("[ZORVPPX,v1.0]"),
                                false, QStringLiteral("|||")), ReadStatus::Ok);
    EXPECT_EQ(pp.GetValStr(QStringLiteral("1")), QStringLiteral("a|b|||c"));
}

// What the reader takes from a text: each record found by three searches, as the format reads
// ("{{", then the first separator and the first "}}" after it), the last of a key winning.
ReadStatus referenceRead(const QString &text, const QString &sep, QList<clsKeyVal::Item> *items)
{
    clsKeyVal m;
    qsizetype records = 0;
    for (qsizetype p = 0;;) {
        const qsizetype start = text.indexOf(u"{{", p);
        if (start < 0)
            break;
        const qsizetype at = text.indexOf(sep, start), close = text.indexOf(u"}}", start);
        // The separator is searched from the record's start, not bounded by the close, so a
        // separator found only in a later record also counts as corrupt.
        if (at < 0 || close < 0 || at + sep.size() > close)
            return ReadStatus::Corrupt;
        m.SetVal(text.mid(start + 2, at - start - 2), text.mid(at + sep.size(), close - at - sep.size()));
        ++records;
        // Continuing at the close lets "}}{{" start the next record straight away, while text
        // between records, such as "y}}" after "{{A|x}}", is skipped.
        p = close;
    }
    // With no records, anything after the tag other than white space and control characters makes
    // the text corrupt; an empty body is a valid empty map.
    if (records == 0)
        for (const QChar c : QStringView(text).mid(Tag.size()))
            if (c.unicode() >= 0x20 && !c.isSpace())
                return ReadStatus::Corrupt;
    *items = m.items();
    return ReadStatus::Ok;
}

TEST(KeyVal, RecordsFoundAsTheFormatReads)
{
    const struct {
        const char *body, *sep;
        ReadStatus status;
        QList<clsKeyVal::Item> items;
    } cases[] = {
        {"{{|v}}{{|}}", "|", ReadStatus::Ok, {{"", ""}}},  // empty keys
        {"{{A|x}}y}}{{B|}}}{{C|a}b}}", "|", ReadStatus::Ok, {{"A", "x"}, {"B", ""}, {"C", "a}b"}}},
        {"{{A}|v}}{{{B|w}}{A|no}}", "|", ReadStatus::Ok, {{"A}", "v"}, {"{B", "w"}}},
        {"{{A|x}}|{{B|y}}", "|", ReadStatus::Ok, {{"A", "x"}, {"B", "y"}}},  // a stray separator
        {"{{k||x|||v}}{{a||||w}}", "|||", ReadStatus::Ok, {{"k||x", "v"}, {"a", "|w"}}},
        {"{{A||}}|{{B|||v}}", "|||", ReadStatus::Corrupt, {}},  // the separator only across records
        {"{{A}}|v}}", "|", ReadStatus::Corrupt, {}},            // closed before the separator
        {"{{A|v}", "|", ReadStatus::Corrupt, {}},               // no close
        {"{{A|v}}{{B|w", "|", ReadStatus::Corrupt, {}},
        {"{{A||", "|||", ReadStatus::Corrupt, {}},         // the separator cut off by the end
        {"{{A}|v}}", "}|", ReadStatus::Ok, {{"A", "v"}}},  // a separator holding a mark
        {"{{A|}}", "|}", ReadStatus::Corrupt, {}},
    };
    for (const auto &c : cases) {
        const QString text = Tag + QStringLiteral("\r\n") + QLatin1String(c.body);
        clsKeyVal m;
        QList<clsKeyVal::Item> reference;
        EXPECT_EQ(m.DepersistBytes(text.toLatin1(), Tag, false, QLatin1String(c.sep)), c.status) << c.body;
        EXPECT_EQ(referenceRead(text, QLatin1String(c.sep), &reference), c.status) << c.body;
        if (c.status == ReadStatus::Ok) {
            EXPECT_EQ(m.items(), c.items) << c.body;
            EXPECT_EQ(reference, c.items) << c.body;
        }
    }
    // Texts of the marks' and separators' characters, short and long (past a block of the
    // scan), against the three searches.
    QRandomGenerator gen(1252);
    const char alphabet[] = "{}|aB";
    for (int i = 0; i < 40000; ++i) {
        QString body;
        // Every fourth text is up to 80 characters long and the rest up to 24, and every third
        // uses "|||" as separator.
        for (int n = int(gen.bounded(i % 4 ? 24 : 80)); n > 0; --n)
            body += QLatin1Char(alphabet[gen.bounded(5)]);
        const QString sep = i % 3 ? QStringLiteral("|") : QStringLiteral("|||");
        const QString text = Tag + QStringLiteral("\r\n") + body;
        QList<clsKeyVal::Item> want;
        const ReadStatus wantStatus = referenceRead(text, sep, &want);
        clsKeyVal m;
        ASSERT_EQ(m.DepersistBytes(text.toLatin1(), Tag, false, sep), wantStatus) << body.toStdString();
        if (wantStatus == ReadStatus::Ok) {
            ASSERT_EQ(m.items(), want) << body.toStdString();
        }
    }
}

// The file already holds "previous file". Each bad map must return an error text and leave that
// file unchanged.
TEST(KeyVal, PersistRefusesWhatWouldNotReadBack)
{
    TestContext t;
    const QString path = t.tempDir + QStringLiteral("/keep.psf");
    ASSERT_TRUE(writeFile(path, "previous file"));
    const struct {
        QString key, value, sep;
    } bad[] = {
        {"A|B", "v", "|"}, {"K", "a}}b", "|"}, {"K", "ends}", "|"}, {"K}}", "v", "|"},
        {"K", QStringLiteral("\u4e2d"), "|"}, {"a|", "v", "|||"}, {"K", "v", ""},
    };
    for (const auto &b : bad) {
        clsKeyVal m;
        m.SetVal(b.key, b.value);
        EXPECT_FALSE(m.Persist(QStringLiteral("M"), path, Tag, false, t.random, b.sep).isEmpty())
            << b.key.toStdString() << " " << b.value.toStdString();
        EXPECT_EQ(readFile(path), QByteArray("previous file"));
    }
    // What reads back unchanged is written, marks of a record's start and a lone "}" included.
    clsKeyVal odd;
    // "{{" inside keys and values is written, because the reader only looks for the next "{{"
    // after a record's close.
    for (const auto &[k, v] : {qMakePair("K{{", "v"), qMakePair("A", "a{{b"), qMakePair("B", "{{"),
                               qMakePair("{C", "}x{"), qMakePair("D", "")})
        odd.SetVal(QLatin1String(k), QLatin1String(v));
    ASSERT_EQ(odd.Persist(QStringLiteral("M"), path, Tag, true, t.random), QString());
    clsKeyVal back;
    ASSERT_TRUE(back.Depersist(QStringLiteral("M"), path, Tag, true));
    EXPECT_EQ(back.items(), odd.items());
    // The earlier file is restored before the unwritable-folder case.
    ASSERT_TRUE(writeFile(path, "previous file"));
    // A folder that cannot be written: the error is reported and nothing is left behind.
    clsKeyVal ok;
    ok.SetVal(QStringLiteral("K"), QStringLiteral("v"));
    // The path's folders do not exist, so Persist returns a non-empty error.
    EXPECT_FALSE(ok.Persist(QStringLiteral("M"), t.tempDir + QStringLiteral("/missing/dir/x.psf"), Tag, false, t.random).isEmpty());
}

TEST(KeyVal, DepersistOfUnreadableFilesFailsQuietly)
{
    TestContext t;
    clsKeyVal m;
    // A missing file and a folder both make Depersist return false with Unreadable as the last
    // status, and no dialog is shown even though dialogs are passed.
    EXPECT_FALSE(m.Depersist(QStringLiteral("M"), t.tempDir + QStringLiteral("/none.psf"), Tag, true, QStringLiteral("|"), &t.dialogs));
    EXPECT_EQ(m.lastStatus(), ReadStatus::Unreadable);
    EXPECT_FALSE(m.Depersist(QStringLiteral("M"), t.tempDir, Tag, true, QStringLiteral("|"), &t.dialogs));  // a folder
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST(PairStr, StringizeAndSplit)
{
    clsPairStr p;
    // A pair of two empty texts stringizes to the separator alone.
    EXPECT_EQ(p.Stringize(QStringLiteral("|||")), QStringLiteral("|||"));
    // The text splits at the first separator, so the second part keeps any later separators.
    ASSERT_TRUE(p.DeStringize(QStringLiteral("a|||b|||c"), QStringLiteral("|||")));
    EXPECT_EQ(p.GetStr1(), QStringLiteral("a"));
    EXPECT_EQ(p.GetStr2(), QStringLiteral("b|||c"));
    // A text without the separator is refused, and the pair keeps its earlier values.
    EXPECT_FALSE(p.DeStringize(QStringLiteral("none"), QStringLiteral("|||")));
    EXPECT_EQ(p.GetStr1(), QStringLiteral("a"));  // unchanged
}

TEST(TaggedValue, ReadsTheFirstRecordOfAKey)
{
    // Unlike clsKeyVal, where the last record of a key wins, ReadTaggedValue takes the first
    // record of a key.
    const QString text = QStringLiteral("[ZORVPSF,v1.0]\r\n{{NSIP|10.0.0.1}}{{NSPW|}}{{NSIP|2}}{{BAD|x");
    EXPECT_EQ(ReadTaggedValue(text, QStringLiteral("NSIP")), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(ReadTaggedValue(text, QStringLiteral("NSPW")), QString());
    // The tag itself is not a key. A record cut off before its close gives no value, and keys here
    // compare with letter case, so "nsip" is not found.
    EXPECT_EQ(ReadTaggedValue(text, QStringLiteral("ZORVPSF")), std::nullopt);
    EXPECT_EQ(ReadTaggedValue(text, QStringLiteral("BAD")), std::nullopt);
    EXPECT_EQ(ReadTaggedValue(text, QStringLiteral("nsip")), std::nullopt);
}

TEST(Crypt, FormulasAndRoundTrip)
{
    // Each byte is written as an offset byte followed by the byte plus the offset: 'A' (0x41) with
    // offset 1 gives 0x01, 0x42.
    SequenceRandom one({1});
    EXPECT_EQ(EncryptString("A", one), QByteArray("\x01\x42"));
    SequenceRandom ten({10});
    // The sum wraps at 255 rather than 256: 0xFA + 10 = 260, and 260 - 255 = 5.
    EXPECT_EQ(EncryptString("\xfa", ten), QByteArray("\x0a\x05"));
    EXPECT_EQ(DecryptString("\x0a\x05"), QByteArray("\xfa"));
    // One call reseeds the generator once.
    EXPECT_EQ(one.reseeds, 1);

    QByteArray all;
    for (int c = 1; c < 256; ++c)
        all.append(char(c));
    for (const QList<int> &offsets : {QList<int>{1}, QList<int>{255}, QList<int>{3, 200, 77, 128}}) {
        SequenceRandom r(offsets);
        const QByteArray enc = EncryptString(all, r);
        EXPECT_EQ(enc.size(), all.size() * 2);
        // Offsets from 1 to 255 and bytes from 1 to 255, summed modulo 255 with 0 shown as 255,
        // never give a zero byte.
        EXPECT_FALSE(enc.contains('\0'));
        EXPECT_EQ(DecryptString(enc), all);
    }
    SequenceRandom r({5});
    // With this arithmetic a zero byte cannot come back as zero; it returns as 255.
    EXPECT_EQ(DecryptString(EncryptString(QByteArray(1, '\0'), r)), QByteArray("\xff"));  // code 0 comes back as 255
    EXPECT_EQ(EncryptString("", r), QByteArray());

    StdRandom real;
    // Offsets from a real generator make two encryptions of the same text differ.
    EXPECT_NE(EncryptString("same text", real), EncryptString("same text", real));
}

TEST(Crypt, DecryptTakesAnyBytes)
{
    EXPECT_EQ(DecryptString(""), QByteArray());
    // Only whole pairs are read, so a single byte gives an empty result and 100001 bytes give
    // 50000.
    EXPECT_EQ(DecryptString("\x05"), QByteArray());                    // odd last byte ignored
    // The result is the second byte minus the first, modulo 255: 0x0A - 0x0D = -3, which gives
    // 252, that is 0xFC.
    EXPECT_EQ(DecryptString("\r\n"), QByteArray("\xfc"));                // the file's closing CR LF
    // 0x00 - 0xFF = -255, which is 0 modulo 255 and comes back as 255.
    EXPECT_EQ(DecryptString(QByteArray("\xff\x00", 2)), QByteArray("\xff"));
    EXPECT_EQ(DecryptString(QByteArray(100001, 'x')).size(), 50000);

    // Every pair of bytes, in a text long enough for the blockwise path, as each pair alone
    // (which the bytewise path reads); in place as well as into a copy.
    QByteArray pairs, one;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const char bytes[] = {char(a), char(b)};
            const QByteArray pair(bytes, 2);
            pairs += pair;
            one += DecryptString(pair);
        }
    // Even shifts keep the bytes paired as they were, and the odd trailing "\r" is dropped. Each
    // decoded byte of the long text must equal its pair decoded alone.
    for (const int shift : {0, 2, 30}) {
        const QByteArray text = pairs.mid(shift) + "\r";
        EXPECT_EQ(DecryptString(text), one.mid(shift / 2)) << shift;
        // A temporary array is passed here, against a named one above, so that both the in-place
        // path and the copying path are checked.
        EXPECT_EQ(DecryptString(QByteArray(text)), one.mid(shift / 2)) << shift;
    }
}

// Each setting takes one line after the tag line. A list is written as quoted items joined by
// commas, and an empty value gives an empty line.
TEST(LineSettings, WriteReadAndRefuse)
{
    TestContext t;
    const QString path = t.tempDir + QStringLiteral("/t.tml");
    const QString tag = QStringLiteral("[ZORVTML,v1.0]");
    LineSettingsText w;
    w.addValue(QStringLiteral("150"));
    w.addList({QStringLiteral("Tray 1"), QStringLiteral(""), QStringLiteral("(no change)")});
    w.addValue(QString());
    ASSERT_EQ(w.save(path, tag), QString());
    EXPECT_EQ(readFile(path), QByteArray("[ZORVTML,v1.0]\r\n150\r\n\"Tray 1\",\"\",\"(no change)\"\r\n\r\n"));

    LineSettingsText r;
    ASSERT_EQ(r.read(path, tag), ReadStatus::Ok);
    EXPECT_EQ(r.value(0), QStringLiteral("150"));
    EXPECT_EQ(r.list(1), (QStringList{"Tray 1", "", "(no change)"}));
    EXPECT_EQ(r.value(2), QString());
    // Reading past the last line gives an empty value or an empty list rather than an error.
    EXPECT_EQ(r.value(7), QString());  // past the end
    EXPECT_TRUE(r.list(9).isEmpty());

    // An item holding a quote or a comma would not split back, so save refuses it.
    for (const auto &bad : {QStringList{"a\"b"}, QStringList{"a,b"}}) {
        LineSettingsText b;
        b.addList(bad);
        EXPECT_FALSE(b.save(path, tag).isEmpty());
    }
    LineSettingsText nl;
    nl.addValue(QStringLiteral("two\r\nlines"));
    // A value with a line break would take two lines, so it is refused, and the earlier file still
    // reads.
    EXPECT_FALSE(nl.save(path, tag).isEmpty());
    EXPECT_EQ(r.read(path, tag), ReadStatus::Ok);  // the file is still the good one

    // The tag must be in line 1.
    LineSettingsText p;
    EXPECT_EQ(p.parse("\r\n[ZORVTML,v1.0]\r\n", tag), ReadStatus::WrongFile);
    EXPECT_EQ(p.parse("", tag), ReadStatus::WrongFile);
    EXPECT_EQ(p.parse("xx[ZORVTML,v1.0]yy\n1\n2", tag), ReadStatus::Ok);
    EXPECT_EQ(p.value(1), QStringLiteral("2"));
    // A folder gives Unreadable.
    EXPECT_EQ(p.read(t.tempDir, tag), ReadStatus::Unreadable);
}

} // namespace
