// The secure seal job body and ".ssf" records, without the window.
#include "clsKeyVal.h"
#include "doubles.h"
#include "modConstants.h"
#include "sealOptions.h"
#include "windowtest.h"

#include <gtest/gtest.h>

using namespace seal;

namespace {

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
const QByteArray FieldHeader = hex("0000000400010000");
const QByteArray OptionsBlock0 = "\x1b%h8W" + hex("0000000400020000");

// A field block as the printer expects it, built by hand.
QByteArray field(int count, const QByteArray &letterAndValue)
{
    // The count is passed in, not computed: 8 header bytes, 7 for "##SEAL#", the letter and value,
    // and 2 for "##". For example, "V:258.62" is 8 bytes, so 17 + 8 = 25.
    return "\x1b%h" + QByteArray::number(count) + "W" + FieldHeader + "##SEAL#" + letterAndValue + "##";
}

// Each case starts from default values with the resolution cleared, so only what the case sets can
// add a block.
SealValues empty()
{
    SealValues v;
    v.resolution.clear();
    return v;
}

}  // namespace

TEST(SealJob, BodyBlocksInOrder)
{
    struct Case {
        const char *what;
        std::function<void(SealValues &)> set;
        QByteArray body;
    };
    // A box holding exactly "(no change)" sends nothing, and any other text is sent as typed. The
    // company ID goes in its own block under a different header, with count 8 + its length, so
    // "12345" gives 13. Only lowercase "<esc>" becomes a byte: "T:a", ESC, "b<ESC>" is 10 bytes,
    // so the count is 27. The options block always comes last.
    const Case cases[] = {
        {"fresh window: only the options block", [](SealValues &v) { v = NewValues(); }, OptionsBlock0},
        {"all empty", [](SealValues &) {}, OptionsBlock0},
        {"check value of six and Display Error",
         [](SealValues &v) {
             v.boxes[Value] = "258.62";
             v.options[DisplayError] = true;
         },
         field(25, "V:258.62") + "\x1b%h8W" + hex("0000000400020008")},
        {"20-digit account: count 39", [](SealValues &v) { v.boxes[Account] = QString(20, '7'); },
         field(39, "A:" + QByteArray(20, '7')) + OptionsBlock0},
        {"company ID of five: its own block, count 13", [](SealValues &v) { v.boxes[ComID] = "12345"; },
         "\x1b%h13W" + hex("0000000400030000") + "12345" + OptionsBlock0},
        {"date with colons, offset with minus",
         [](SealValues &v) {
             v.boxes[Date] = "2005:04:27";
             v.boxes[XOffset] = "-720";
         },
         field(29, "D:2005:04:27") + field(23, "X:-720") + OptionsBlock0},
        {"(no change) in another case or with a blank is a value",
         [](SealValues &v) {
             v = NewValues();
             v.boxes[Payee] = "(No change)";
             v.boxes[CheckNum] = "(no change) ";
         },
         field(30, "P:(No change)") + field(31, "C:(no change) ") + OptionsBlock0},
        {"resolution by caption", [](SealValues &v) { v.resolution = "600"; }, field(22, "R:600") + OptionsBlock0},
        {"a text the list does not hold sends no resolution",
         [](SealValues &v) {
             v.resolution = "601";
         },
         OptionsBlock0},
        {"\"<esc>\" counted as the one byte it becomes", [](SealValues &v) { v.boxes[Template] = "a<esc>b<ESC>"; },
         field(27, "T:a\x1b" "b<ESC>") + OptionsBlock0},
        {"every option", [](SealValues &v) { v.options = {true, true, true, true}; },
         "\x1b%h8W" + hex("000000040002000F")},
        {"Use Metadata and Use Location", [](SealValues &v) { v.options = {true, false, true, false}; },
         "\x1b%h8W" + hex("0000000400020005")},
    };
    for (const Case &c : cases) {
        SealValues v = empty();
        c.set(v);
        EXPECT_EQ(JobBody(v).toHex(' '), c.body.toHex(' ')) << c.what;
    }
}

TEST(SealJob, FullSetInFieldOrderWithinTheSettingsJob)
{
    SealValues v;
    // All eleven boxes are set, in box order, to show the order of their blocks.
    const char *texts[BoxCount] = {"chk.est", "Ann Lee", "1.5", "12", "34", "1/2", "5", "6", "-7", "8", "ID 9"};
    for (int b = 0; b < BoxCount; ++b)
        v.boxes[b] = QString::fromLatin1(texts[b]);
    v.resolution = "300";
    v.options = {false, true, false, true};
    // The company ID block comes after the other boxes and before the resolution. The options
    // block ends the body.
    const QByteArray body = field(26, "T:chk.est") + field(26, "P:Ann Lee") + field(22, "V:1.5") +
                            field(21, "A:12") + field(21, "B:34") + field(22, "D:1/2") + field(20, "N:5") +
                            field(20, "C:6") + field(21, "X:-7") + field(20, "Y:8") + "\x1b%h12W" +
                            hex("0000000400030000") + "ID 9" + field(22, "R:300") + "\x1b%h8W" +
                            hex("000000040002000A");
    TestContext t;
    EXPECT_EQ(Job(t.state(), v), JobHead + "\x1b%v1D" + body + "\x1b%v0D" + JobTail);
    t.state().UseLogin = true;
    t.state().AdminPassword = "PW";
    // With a login, the digit before each "W" is the length of the text after it: 5 for "ADMIN", 2
    // for "PW". The "%u1S" and "%u0S" blocks surround the body's "%v" pair.
    EXPECT_EQ(Job(t.state(), v),
              JobHead + "\x1b%u5WADMIN\x1b%p2WPW\x1b%u1S\x1b%v1D" + body + "\x1b%v0D\x1b%u0S" + JobTail);
}

TEST(SealJob, ResolutionMustBeEmptyOrACaption)
{
    // Only an exact caption or exact "(no change)" is accepted. A blank at either end or a
    // different letter case is refused, and the message lists the captions and repeats the refused
    // text.
    for (const char *ok : {"", "(no change)", "75", "600"})
        EXPECT_EQ(ResolutionProblem(QString::fromLatin1(ok)), QString()) << ok;
    for (const char *bad : {"601", " 300", "300 ", "(No Change)", "high"}) {
        const QString m = ResolutionProblem(QString::fromLatin1(bad));
        EXPECT_TRUE(m.contains(QStringLiteral("75, 100, 150, 200, 300 or 600"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromLatin1(bad))) << bad;
    }
}

TEST(SealFile, SixteenRecordsInOrderAndBack)
{
    SealValues v;
    for (int b = 0; b < BoxCount; ++b)
        v.boxes[b] = QStringLiteral("v%1:").arg(b);
    v.resolution = "odd text";
    v.options = {true, false, true, false};
    clsKeyVal kv;
    WriteRecords(kv, v);
    // The sixteen records are the eleven boxes, the resolution and the four options. The
    // resolution is written between the Y offset and the company ID, and the options are written
    // as " 1" or " 0".
    EXPECT_EQ(kv.KeyValText(FileTag),
              QByteArray("[ZORVPSF,v1.0]\r\n{{SSTN|v0:}}{{SSPN|v1:}}{{SSCV|v2:}}{{SSAN|v3:}}{{SSRN|v4:}}{{SSCD|v5:}}"
                         "{{SSTR|v6:}}{{SSCN|v7:}}{{SSXO|v8:}}{{SSYO|v9:}}{{SSRE|odd text}}{{SSCI|v10:}}"
                         "{{SSUM| 1}}{{SSUL| 1}}{{SSAA| 0}}{{SSDE| 0}}"));
    EXPECT_EQ(ReadRecords(kv), v);

    clsKeyVal fresh;
    WriteRecords(fresh, NewValues());
    // New values give "(no change)" in twelve records, one for each box and one for the
    // resolution; the options are written as numbers.
    EXPECT_EQ(fresh.KeyValText(FileTag).count("(no change)"), 12);
    EXPECT_EQ(ReadRecords(fresh), NewValues());
}

TEST(SealFile, OptionValuesAndMissingKeys)
{
    const struct {
        const char *stored;
        bool ticked;
    } cases[] = {{" 1", true}, {"1", true}, {"1 ", true}, {" 0", false}, {"2", false}, {"-1", false},
                 {"yes", false}, {"", false}, {"99999999", false}, {"0x1", false}};
    for (const auto &c : cases) {
        clsKeyVal kv;
        kv.SetVal("SSDE", QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadRecords(kv).options[DisplayError], c.ticked) << c.stored;
    }
    // Keys read case-blind; missing keys give "" and clear boxes.
    clsKeyVal some;
    // The key is set in lowercase to show that reading matches keys in any letter case.
    some.SetVal("sspn", "Bo");
    const SealValues v = ReadRecords(some);
    EXPECT_EQ(v.boxes[Payee], QStringLiteral("Bo"));
    EXPECT_EQ(v.boxes[Template], QString());
    EXPECT_EQ(v.resolution, QString());
    EXPECT_EQ(v.options, (std::array<bool, OptionCount>{}));
}
