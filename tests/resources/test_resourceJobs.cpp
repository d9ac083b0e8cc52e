// The download windows' plain pieces: the commands around each file, the data descriptor's
// name, the first identifier, the typed identifier's rule, the option gating and the split of
// what the Open dialog chose.
#include "ResourceDownloadWindow.h"
#include "doubles.h"
#include "random.h"
#include "resourceJobs.h"
#include "windowtest.h"

#include <gtest/gtest.h>

TEST(ResourceBlocks, CommandsAroundEachKindAndArea)
{
    struct Case {
        ResourceKind kind;
        bool publicArea;
        const char *id;
        QByteArray block;
    };
    // The sample holds a zero byte and non-text bytes, so the block must copy the data as raw
    // bytes and must not stop at the zero; the explicit size of 4 is needed because the literal
    // itself contains a zero.
    const QByteArray data = QByteArray("a\0\x1b\xff", 4);
    // These are the 8 bytes expected between the last command and the file name in a Data block;
    // the explicit length keeps the embedded zeros.
    const QByteArray header("\0\0\0\x03\0\x01\0\0", 8);
    // The cases differ only in the closing command, whose number changes with the area: 5 or 4 for
    // fonts, 10 or 9 for macros, 32 or 33 for data. The identifier text goes into the commands as
    // written, leading zeros included, as "00012" shows.
    const Case cases[] = {
        {ResourceKind::SoftFont, false, "120", E("~*c120D") + data + E("~*c120D~*c5F")},
        {ResourceKind::SoftFont, true, "120", E("~*c120D") + data + E("~*c120D~*c4F")},
        {ResourceKind::Macro, false, "7", E("~&f7Y~&f0X") + data + E("~&f1X~&f7Y~&f10X")},
        {ResourceKind::Macro, true, "7", E("~&f7Y~&f0X") + data + E("~&f1X~&f7Y~&f9X")},
        // Blanks in the identifier text are removed.
        {ResourceKind::Macro, true, " 7 ", E("~&f7Y~&f0X") + data + E("~&f1X~&f7Y~&f9X")},
        {ResourceKind::Data, false, "7", E("~%v7I~%v4W") + data + E("~%v32D~%v7I~%h13W") + header + "A.est"},
        {ResourceKind::Data, true, "00012", E("~%v00012I~%v4W") + data + E("~%v33D~%v00012I~%h13W") + header + "A.est"},
    };
    for (const Case &c : cases) {
        // Starting from "before" proves the block is added at the end and the existing bytes stay
        // untouched.
        QByteArray body("before");
        AppendResourceBlock(body, c.kind, c.publicArea, QLatin1String(c.id), data, "A.est");
        // Hex dumps are compared so that a mismatch prints readable bytes rather than raw binary.
        EXPECT_EQ(body.toHex(' '), (QByteArray("before") + c.block).toHex(' ')) << int(c.kind) << c.publicArea << c.id;
    }
}

// Blanks are removed and the rest is encoded in Windows-1252, where é is 0xE9 and € is 0x80; a
// name with any character outside that code page gives nullopt instead of a lossy name.
TEST(ResourceBlocks, DataFileNameLosesItsBlanksAndStaysWindows1252)
{
    EXPECT_EQ(DataFileName(QStringLiteral("SEAL1.est")), QByteArray("SEAL1.est"));
    EXPECT_EQ(DataFileName(QStringLiteral(" my seal 2.est")), QByteArray("myseal2.est"));
    EXPECT_EQ(DataFileName(QStringLiteral("Café €.est")), QByteArray("Caf\xe9\x80.est"));
    EXPECT_EQ(DataFileName(QStringLiteral("печать.est")), std::nullopt);
    // n counts the header and the name bytes sent: 20 characters give 28.
    QByteArray body;
    // "ABCDEFGHIJ KLMNOP.est" has 21 characters; losing its blank leaves 20 name bytes, and adding
    // the 8 header bytes gives 28.
    AppendResourceBlock(body, ResourceKind::Data, false, QStringLiteral("1"), "x", *DataFileName(QStringLiteral("ABCDEFGHIJ KLMNOP.est")));
    EXPECT_TRUE(body.contains(E("~%h28W")));
    EXPECT_TRUE(body.endsWith("ABCDEFGHIJKLMNOP.est"));
}

namespace {

// Records the ranges asked for; answers the top of each.
class RangeRandom : public IRandom {
public:
    void reseed() override { ++reseeds; }
    // Answering the top of each range makes the first identifier the largest the code allows, so
    // the expected values show the upper bound directly.
    int bounded(int low, int high) override
    {
        asked << qMakePair(low, high);
        return high;
    }
    QList<QPair<int, int>> asked;
    int reseeds = 0;
};

}  // namespace

// For n files the top start is 32766 minus n, so 1 file gives 32765 and 3 give 32763. With 32766
// files a draw over 0 to 0 still happens, while 32767 or more return 0 with no draw. Every call
// reseeds exactly once.
TEST(ResourceIds, FirstIdentifierLeavesRoomForEveryFile)
{
    struct Case {
        qint64 n;
        int expected;
        bool draws;
    };
    for (const Case &c : {Case{1, 32765, true}, Case{3, 32763, true}, Case{32766, 0, true}, Case{32767, 0, false},
                          Case{40000, 0, false}}) {
        RangeRandom r;
        EXPECT_EQ(GenerateFirstId(r, c.n), c.expected) << c.n;
        EXPECT_EQ(r.reseeds, 1);
        if (c.draws)
            EXPECT_EQ(r.asked, (QList<QPair<int, int>>{{0, c.expected}})) << c.n;
        else
            EXPECT_TRUE(r.asked.isEmpty()) << c.n;
    }
}

// Leading zeros are accepted ("09999"), and values run from 0 to 32767. Signs, fractions, letters,
// an empty string, 32768, six digits and non-ASCII input are all rejected.
TEST(ResourceIds, TypedIdentifierIsAWholeNumberUpTo32767)
{
    for (const char *ok : {"0", "7", "00012", "32767", "09999"})
        EXPECT_TRUE(IsValidResourceId(QLatin1String(ok))) << ok;
    for (const char *bad : {"", "32768", "99999", "-1", "12abc", "1.5", "+5", "123456", "\xd9\xa3"})
        EXPECT_FALSE(IsValidResourceId(QString::fromUtf8(bad))) << bad;
    // The value drops leading zeros: "00012" gives 12.
    EXPECT_EQ(ResourceIdValue(QStringLiteral("00012")), 12);
}

// Each result gives three enabled flags and the selected index, or nullopt for codes outside the
// rule. The Data rule never enables the third option, and for codes 0 and 4 it selects -1.
// PlainMacro gives the same answer for codes 0 and 7.
TEST(ResourceOptions, GatingByProductType)
{
    struct Case {
        OptionRule rule;
        int code;
        std::optional<OptionGating> g;
    };
    using G = OptionGating;
    const Case cases[] = {
        {OptionRule::Stored, 0, G{{false, false, true}, 2}}, {OptionRule::Stored, 1, G{{true, true, true}, 1}},
        {OptionRule::Stored, 2, G{{true, true, true}, 1}},   {OptionRule::Stored, 3, G{{false, true, true}, 1}},
        {OptionRule::Stored, 4, G{{false, false, true}, 2}}, {OptionRule::Stored, 5, G{{true, true, true}, 1}},
        {OptionRule::Stored, 6, std::nullopt},               {OptionRule::Stored, -1, std::nullopt},
        {OptionRule::Data, 0, G{{false, false, false}, -1}}, {OptionRule::Data, 1, G{{true, true, false}, 1}},
        {OptionRule::Data, 2, G{{true, true, false}, 1}},    {OptionRule::Data, 3, G{{false, true, false}, 1}},
        {OptionRule::Data, 4, G{{false, false, false}, -1}}, {OptionRule::Data, 5, G{{true, true, false}, 1}},
        {OptionRule::Data, 6, std::nullopt},
        {OptionRule::PlainMacro, 0, G{{true, true, false}, 0}}, {OptionRule::PlainMacro, 7, G{{true, true, false}, 0}},
        {OptionRule::PlainFont, 2, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<OptionGating> g = OptionsFor(c.rule, c.code);
        // The assert ends the loop on a presence mismatch, so the lines below never dereference an
        // empty optional.
        ASSERT_EQ(g.has_value(), c.g.has_value()) << int(c.rule) << " " << c.code;
        if (g) {
            EXPECT_EQ(g->enabled, c.g->enabled) << int(c.rule) << " " << c.code;
            EXPECT_EQ(g->selected, c.g->selected) << int(c.rule) << " " << c.code;
        }
    }
}

// The folder keeps its trailing slash, and the names stay in the given order with their blanks and
// case; a file at the top gives "/", and no files give an empty folder.
TEST(ResourceFiles, ChosenFilesSplitIntoOneFolderAndNamesInOrder)
{
    const ChosenFiles several = SplitChosenFiles({"/data/fonts/b.sfp", "/data/fonts/A.SFP", "/data/fonts/c d.sfl"});
    EXPECT_EQ(several.folder, QStringLiteral("/data/fonts/"));
    EXPECT_EQ(several.names, QStringList({"b.sfp", "A.SFP", "c d.sfl"}));
    const ChosenFiles root = SplitChosenFiles({"/a.sfp"});
    EXPECT_EQ(root.folder, QStringLiteral("/"));
    EXPECT_EQ(root.names, QStringList({"a.sfp"}));
    EXPECT_TRUE(SplitChosenFiles({}).folder.isEmpty());
}
