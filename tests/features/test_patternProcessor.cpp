// The pattern processor's plain functions: escape conversion, the jobs, the ".ppx" records and
// the report's list text.
#include "clsKeyVal.h"
#include "doubles.h"
#include "patternProcessor.h"
#include "windowtest.h"

#include <gtest/gtest.h>

using namespace pattern;

namespace {
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
const QByteArray ItemHeader = hex("0000000500010000");

QByteArray itemBlock(const QByteArray &r, const QByteArray &s)
{
    return "\x1b%h" + QByteArray::number(r.size() + s.size() + 10) + "W" + ItemHeader + char(r.size()) +
           char(s.size()) + r + s;
}
}  // namespace

// The conversion takes only "<0x", two hex digits in either letter case, and ">", with a value
// from 00 to 9F: "<0x9F>" and "<0x9f>" both convert, "<0xA0>" does not, nor does a capital "X".
// After an incomplete escape, scanning restarts just past its "<0x", so in "<0x<0x41>" the second
// escape still converts and the result is "<0xA".
TEST(PatternEscapes, RepControlInStrConvertsOnlyCompleteEscapesOfBytes0To9F)
{
    const struct {
        QByteArray in, out;
    } cases[] = {
        {"<0x0D><0x0A>", "\r\n"},
        {"A<0x41>", "AA"},
        {"<0x00>", QByteArray(1, '\0')},
        {"x<0x00>y", QByteArray("x\0y", 3)},
        {"<0x9F><0x9f><0x80>", "\x9f\x9f\x80"},
        {"a<0x41>b<0x42>c", "aAbBc"},
        {"<<0x41>>", "<A>"},
        // incomplete ones stay, and scanning resumes right after their "<0x"
        {"<0xA0>", "<0xA0>"},
        {"<0X41>", "<0X41>"},
        {"<0x4>", "<0x4>"},
        {"<0x4g>", "<0x4g>"},
        {"<0x41", "<0x41"},
        {"<0x", "<0x"},
        {"<0x<0x41>", "<0xA"},
        {"<0x4<0x42>", "<0x4B"},
        {"", ""},
        {"plain \xe9 text", "plain \xe9 text"},
    };
    // Both sides are compared as spaced hex dumps, so NULs and bytes from 0x80 up show plainly
    // when a case fails.
    for (const auto &c : cases)
        EXPECT_EQ(RepControlInStr(c.in).toHex(' '), c.out.toHex(' ')) << c.in.constData();
}

// The enabled flag changes only the last byte of the first block's header; the second block is the
// same either way.
TEST(PatternJobs, StatusJobForBothStatusesWithAndWithoutLogin)
{
    TestContext t;
    const QByteArray end = "\x1b%h8W" + hex("0000000500020000");
    EXPECT_EQ(StatusJob(t.state(), true), SettingsJobBytes("\x1b%h8W" + hex("0000000500040001") + end));
    EXPECT_EQ(StatusJob(t.state(), false), SettingsJobBytes("\x1b%h8W" + hex("0000000500040000") + end));
    // With a login, the same two blocks are expected wrapped with the user name "ADMIN" and the
    // window's admin password.
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("pw9");
    EXPECT_EQ(StatusJob(t.state(), true),
              SettingsJobBytes("\x1b%h8W" + hex("0000000500040001") + end, QStringLiteral("ADMIN"), "pw9"));
}

TEST(PatternJobs, ItemBlocksCountTheBytesAsSent)
{
    QByteArray body;
    // Two items of lengths (3, 1) and (0, 0).
    ASSERT_EQ(PatternsJobBody({{"a+b", "c"}, {"", ""}}, &body), QString());
    // The second item is empty, so its count is 10: the eight header bytes and the two zero length
    // bytes, and nothing after them.
    EXPECT_EQ(body.toHex(' '), (QByteArray("\x1b%h14W") + ItemHeader + "\x03\x01" + "a+bc" + "\x1b%h10W" + ItemHeader +
                                QByteArray(2, '\0'))
                                   .toHex(' '));
    // The same body, which held the two blocks above, comes back empty, so the output is replaced
    // rather than appended to.
    ASSERT_EQ(PatternsJobBody({}, &body), QString());
    EXPECT_TRUE(body.isEmpty());

    // Each item is compared with itemBlock built from the bytes that should be sent, so the count
    // is derived from the converted lengths and not the typed ones.
    const struct {
        PatternItem item;
        QByteArray regex, sub;
    } cases[] = {
        // the expression is never converted, nor is any "<esc>"
        {{"<0x41>\\d<esc>", "<0x0D><0x0A>"}, "<0x41>\\d<esc>", "\r\n"},
        {{"x", "<0xA0><0X41><0x4>"}, "x", "<0xA0><0X41><0x4>"},
        {{"x", "a<0x00>b"}, "x", QByteArray("a\0b", 3)},
        // Windows-1252 first, then the escapes: 0x80 to 0x9F from either way are single bytes
        {{QStringLiteral("\u20ac"), QStringLiteral("<0x80><0x9F>\u20ac\u00e9")}, "\x80", "\x80\x9f\x80\xe9"},
        // 300 characters of escapes are 50 bytes
        {{"y", QStringLiteral("<0x41>").repeated(50)}, "y", QByteArray(50, 'A')},
        // the largest item: 255 and 255, count 520
        {{QString(255, QLatin1Char('r')), QString(255, QLatin1Char('s'))}, QByteArray(255, 'r'), QByteArray(255, 's')},
    };
    for (const auto &c : cases) {
        QByteArray block;
        // The index passed is 0; it only numbers the item in a refusal message, which none of
        // these cases gives.
        ASSERT_EQ(ItemBlock(c.item, 0, &block), QString()) << c.item.sub.toStdString();
        EXPECT_EQ(block.toHex(' '), itemBlock(c.regex, c.sub).toHex(' ')) << c.item.sub.toStdString();
    }
    // Item 5 is the 255-and-255 case: 255 + 255 + 10 = 520, the largest count an item block can
    // carry, written in decimal after "%h".
    QByteArray largest;
    ASSERT_EQ(ItemBlock(cases[5].item, 0, &largest), QString());
    EXPECT_TRUE(largest.startsWith("\x1b%h520W"));
}

// The bad item is third in the list, so the message numbers items from 1. Its length is checked
// after conversion: 250 "s", the unconverted "<0x4>" (5 bytes) and "x" come to 256, one over the
// limit.
TEST(PatternJobs, AnItemThatCannotBeSentIsRefusedByNumber)
{
    const struct {
        PatternItem bad;
        const char *says;
    } cases[] = {
        {{QString(256, QLatin1Char('r')), ""}, "regular expression is 256 bytes long"},
        {{"", QString(256, QLatin1Char('s'))}, "substitution pattern is 256 bytes long"},
        {{"", QString(250, QLatin1Char('s')) + QStringLiteral("<0x4>x")}, "substitution pattern is 256 bytes long"},
        {{QStringLiteral("\u03a9"), ""}, "regular expression holds a character"},
        {{"", QStringLiteral("\u4e2d")}, "substitution pattern holds a character"},
    };
    for (const auto &c : cases) {
        // The body starts non-empty so the test can see that a refused list clears it instead of
        // leaving earlier bytes behind.
        QByteArray body = "left over";
        const QString e = PatternsJobBody({{"ok", "ok"}, {"ok", "ok"}, c.bad}, &body);
        EXPECT_TRUE(e.startsWith(QStringLiteral("Pattern item 3 cannot be sent: "))) << e.toStdString();
        EXPECT_TRUE(e.contains(QLatin1String(c.says))) << e.toStdString();
        EXPECT_TRUE(body.isEmpty());
    }
}

TEST(PatternJobs, ResidentListIsACommandJob)
{
    TestContext t;
    // With a login, the same command is expected wrapped with "ADMIN" and the password.
    EXPECT_EQ(ResidentListJob(t.state()), CommandJobBytes("\x1b%-12440X"));
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("Adm");
    EXPECT_EQ(ResidentListJob(t.state()), CommandJobBytes("\x1b%-12440X", QStringLiteral("ADMIN"), "Adm"));
}

TEST(PatternFile, RecordsInFileOrder)
{
    clsKeyVal kv;
    // Items get keys from " 0" up, with the number after a leading blank. Each value is the
    // expression, "@@@", then the substitution, all stored as typed, so "<0x41>" stays unconverted
    // in the file.
    WriteRecords(kv, true, {{"a.c", "<0x41>x"}, {"", "}{"}});
    EXPECT_EQ(kv.KeyValText(FileTag, Separator), QByteArray("[ZORVPPX,v1.0]\r\n{{Status|||1}}{{ 0|||a.c@@@<0x41>x}}"
                                                            "{{ 1|||@@@}{}}"));
    clsKeyVal empty;
    // A disabled empty list writes the status record alone, as "0".
    WriteRecords(empty, false, {});
    EXPECT_EQ(empty.KeyValText(FileTag, Separator), QByteArray("[ZORVPPX,v1.0]\r\n{{Status|||0}}"));
}

TEST(PatternFile, ReadRecordsStopsAtTheFirstGapAndRefusesWhatItCannotTake)
{
    // Each call wraps the records in the file tag line and a closing line end, so a case holds
    // only the records it tests.
    const auto read = [](const QByteArray &records, bool *enabled, PatternList *items) {
        clsKeyVal kv;
        EXPECT_EQ(kv.DepersistBytes("[ZORVPPX,v1.0]\r\n" + records + "\r\n", FileTag, false, Separator),
                  ReadStatus::Ok);
        return ReadRecords(kv, enabled, items);
    };
    bool on = false;
    PatternList items;
    // Key " 2" has no " 1" before it, so it is never read. The value splits at its first "@@@",
    // which leaves "b@@@c" as the substitution.
    ASSERT_TRUE(read("{{Status|||1}}{{ 0|||a@@@b@@@c}}{{ 2|||x@@@y}}", &on, &items));
    EXPECT_TRUE(on);
    EXPECT_EQ(items, PatternList({{"a", "b@@@c"}}));
    // Status only for exactly "1"; keys in any letter case and order.
    ASSERT_TRUE(read("{{ 1|||second@@@}}{{STATUS||| 1}}{{ 0|||@@@first}}", &on, &items));
    EXPECT_FALSE(on);
    EXPECT_EQ(items, PatternList({{"", "first"}, {"second", ""}}));
    // An empty file reads as disabled with no items, even though the list held two items from the
    // previous read.
    ASSERT_TRUE(read("", &on, &items));
    EXPECT_FALSE(on);
    EXPECT_TRUE(items.isEmpty());
    // The first whole "@@@" splits, after shorter runs of "@".
    ASSERT_TRUE(read("{{ 0|||x@@y@z@@@@w}}{{ 1|||@@@@@@}}", &on, &items));
    // In "x@@y@z@@@@w", the first whole "@@@" starts at the first of the four "@", so one "@" is
    // left to begin the substitution. The value "@@@@@@" splits into an empty expression and
    // "@@@".
    EXPECT_EQ(items, PatternList({{"x@@y@z", "@w"}, {"", "@@@"}}));
    // The window's lines: expression, substitution and an empty spacer per item.
    {
        clsKeyVal kv;
        ASSERT_EQ(kv.DepersistBytes("[ZORVPPX,v1.0]\r\n{{ 0|||a@@@b}}{{ 1|||@@@}}\r\n", FileTag, false, Separator),
                  ReadStatus::Ok);
        QStringList lines;
        // Each item gives three lines, and an empty expression or substitution still takes its
        // line.
        ASSERT_TRUE(ReadRecordLines(kv, &on, &lines));
        EXPECT_EQ(lines, QStringList({"a", "b", "", "", "", ""}));
    }

    on = true;
    items = {{"kept", "kept"}};
    // A value without "@@@", a second record whose "a@@b" lacks a whole separator, and a 256-byte
    // expression or substitution are all refused. The second case shows that a good first record
    // is not kept on its own.
    for (const QByteArray &bad :
         QList<QByteArray>{"{{Status|||1}}{{ 0|||no pair}}", "{{ 0|||a@@@b}}{{ 1|||a@@b}}",
                           "{{ 0|||" + QByteArray(256, 'r') + "@@@}}", "{{ 0|||@@@" + QByteArray(256, 's') + "}}"}) {
        EXPECT_FALSE(read(bad, &on, &items)) << bad.left(40).constData();
        EXPECT_TRUE(on);
        EXPECT_EQ(items, PatternList({{"kept", "kept"}}));
    }
    // Keys past " 9" and " 99" are found: what is written reads back whole.
    PatternList many;
    // Keys run from " 0" to "1000", so they are written at one, two, three and four digits.
    for (int k = 0; k < 1001; ++k)
        many.append({QString::number(k), QStringLiteral("s%1").arg(k)});
    clsKeyVal written;
    WriteRecords(written, true, many);
    clsKeyVal back;
    // What WriteRecords writes is parsed back and must give the same 1001 items in order.
    ASSERT_EQ(back.DepersistBytes(written.KeyValText(FileTag, Separator), FileTag, false, Separator), ReadStatus::Ok);
    ASSERT_TRUE(ReadRecords(back, &on, &items));
    EXPECT_EQ(items, many);
    // Texts of 255 are taken.
    ASSERT_TRUE(read("{{ 0|||" + QByteArray(255, 'r') + "@@@" + QByteArray(255, 's') + "}}", &on, &items));
    EXPECT_EQ(items.value(0).sub.size(), 255);
}

// The index given is 4 and messages say "item 5", so ItemSaveProblem takes a zero-based index.
// These rules follow from how reading works. A "}}" would close the record early, and a trailing
// "}" would join the closing "}}". An "@@@" in the expression would move the split. An expression
// ending in "@" fails too: "a@" and "c" are stored as "a@@@@c", which reads back as "a" and "@c".
// In the substitution, "@@@" or a leading "@" is harmless, because only the first whole "@@@"
// splits.
TEST(PatternFile, SaveRefusesItemsThatWouldNotReadBack)
{
    const struct {
        PatternItem item;
        const char *says;  // nullptr: it reads back
    } cases[] = {
        {{"a}}b", "x"}, "\"}}\""},
        {{"a", "b}}c"}, "\"}}\""},
        {{"a", "b}"}, "ends with \"}\""},
        {{"", "}"}, "ends with \"}\""},
        {{"a@@@b", "c"}, "\"@@@\""},
        {{"a@", "c"}, "ends with \"@\""},
        {{QStringLiteral("\u03a9"), ""}, "characters that the settings file cannot keep"},
        {{"", QString(QChar(0))}, "characters that the settings file cannot keep"},
        // these do
        {{"{{a", "{{b"}, nullptr},
        {{"a|||b", "|||"}, nullptr},
        {{"}a", "}b{"}, nullptr},
        {{"a", "@@@b@"}, nullptr},
        {{"@a", "@"}, nullptr},
        {{"", ""}, nullptr},
    };
    for (const auto &c : cases) {
        const QString e = ItemSaveProblem(c.item, 4);
        if (!c.says) {
            EXPECT_EQ(e, QString()) << c.item.regex.toStdString() << " / " << c.item.sub.toStdString();
            continue;
        }
        EXPECT_TRUE(e.startsWith(QStringLiteral("Pattern item 5 cannot be saved: "))) << e.toStdString();
        EXPECT_TRUE(e.contains(QLatin1String(c.says))) << e.toStdString();
    }
    // SaveProblem reports the first bad item, here the one at index 1, with the same message
    // ItemSaveProblem gives for it.
    EXPECT_EQ(SaveProblem({{"a", "b"}, {"c", "d}"}}), ItemSaveProblem({"c", "d}"}, 1));
    EXPECT_EQ(SaveProblem({{"a", "b"}}), QString());
}

TEST(PatternReport, ListTextNumbersAndCutsInto80CharacterPieces)
{
    const QString indent = QStringLiteral("     ");
    const QString r81 = QString(80, QLatin1Char('a')) + QLatin1Char('b');
    // The first expression is 81 characters long, so it splits into 80 and 1. The substitution
    // "<0x41>" must show as typed, not converted. Ten items bring in a two-digit number, which
    // still fits the five-column lead " 10  ".
    PatternList items = {{r81, "<0x41>"}, {"x", ""}, {"", "s"}};
    for (int k = 3; k < 10; ++k)
        items.append(PatternItem{"", ""});
    const QString text = ReportListText(items);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(lines.mid(0, 11), QStringList({
                                    QStringLiteral(" 1   ") + QString(80, QLatin1Char('a')),
                                    indent + QStringLiteral("b"),
                                    indent,
                                    indent + QStringLiteral("<0x41>"),
                                    indent,
                                    QStringLiteral(" 2   x"),
                                    indent,
                                    indent,
                                    QStringLiteral(" 3   "),
                                    indent + QStringLiteral("s"),
                                    indent,
                                }));
    EXPECT_EQ(lines.at(lines.size() - 3), QStringLiteral(" 10  "));
    // An empty list gives empty text, not a lone line end.
    EXPECT_EQ(ReportListText({}), QString());
    // A text of exactly 80 is one piece.
    EXPECT_EQ(ReportListText({{QString(80, QLatin1Char('c')), ""}}),
              QStringLiteral(" 1   ") + QString(80, QLatin1Char('c')) + QStringLiteral("\r\n     \r\n     \r\n"));
}

TEST(PatternReport, AListTallerThanThePageEndsInALineThatSaysItContinues)
{
    const PatternList items = {{"a", "b"}, {"c", "d"}, {"e", "f"}};  // four lines each
    // Twelve lines hold all three items, so the page equals the whole list.
    EXPECT_EQ(ReportListPage(items, 12), ReportListText(items));
    const QStringList cut = ReportListPage(items, 10).split(QStringLiteral("\r\n"));
    ASSERT_EQ(cut.size(), 11);  // ten lines and the end of the last
    // On a ten-line page the first nine lines match the full list. The tenth becomes the note,
    // which names item 3 because it is cut.
    EXPECT_EQ(cut.mid(0, 9), ReportListText(items).split(QStringLiteral("\r\n")).mid(0, 9));
    EXPECT_EQ(cut.at(9), QStringLiteral("     (The list continues: item 3 is not shown in full.)"));
    const QStringList early = ReportListPage(items, 3).split(QStringLiteral("\r\n"));
    ASSERT_EQ(early.size(), 4);
    EXPECT_EQ(early.at(0), QStringLiteral(" 1   a"));
    // When the cut falls within the first item, the note names every item not shown in full as a
    // range.
    EXPECT_EQ(early.at(2), QStringLiteral("     (The list continues: items 1 to 3 are not shown in full.)"));
}

TEST(PatternReport, StatusAndInformation)
{
    EXPECT_EQ(StatusText(true), QStringLiteral("Enabled"));
    EXPECT_EQ(StatusText(false), QStringLiteral("Disabled"));
    EXPECT_EQ(ReportInfoText(),
              QStringLiteral("The Pattern Processor Options printed were generated from the current settings loaded "
                             "into the ZORV Printer Utility, not from within a ZORV Printer.  To update the Pattern "
                             "Processor Options within a ZORV Printer, click the Update Printer button located on the "
                             "ZORV Pattern Processor window.  \r\n\r\n"
                             "Important:  The ADMIN password entered on the main window of the ZORV Printer Utility "
                             "MUST match the current ADMIN password set within the ZORV Printer.  If the password "
                             "does not match, the options will not be updated."));
}
