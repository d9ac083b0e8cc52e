// The watermark pattern editor: pattern bytes, thumbnail, job and sample page, presets and files.
#include "doubles.h"
#include "frmMarkPattern.h"
#include "modConstants.h"
#include "settingsfiles.h"
#include "windowtest.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Cells are numbered row * 16 + column on the 16 x 16 tile.
PatternGrid gridOf(std::initializer_list<int> black)
{
    PatternGrid g;
    for (int i : black)
        g.set(std::size_t(i));
    return g;
}

// A tile whose 32 pattern bytes are the given ones (zero after them).
PatternGrid gridFromBytes(const QByteArray &bytes)
{
    // Bit 7 (0x80) of byte b is cell 8b, and bit 0 is cell 8b + 7. For example, a first byte of
    // 0xF0 sets cells 0 to 3.
    PatternGrid g;
    for (int b = 0; b < bytes.size(); ++b)
        for (int bit = 0; bit < 8; ++bit)
            if (static_cast<unsigned char>(bytes[b]) & (0x80u >> bit))
                g.set(std::size_t(8 * b + bit));
    return g;
}

// The ".zwp" file of a tile, as rows of "0"/"1".
QByteArray zwp(const QList<QByteArray> &rows)
{
    // The tag line, then one CRLF-ended line per row given.
    QByteArray out = "[ZORVMRK,v1.0]\r\n";
    for (const QByteArray &r : rows)
        out += r + "\r\n";
    return out;
}

// Every cell of the thumbnail's picture is a 2 x 2 square of the cell's colour.
void expectThumbnailShows(const frmMarkPattern &w)
{
    // The thumbnail is 16 x 16 cells, each drawn as 2 x 2 pixels, so it is 32 x 32.
    const QImage &pic = w.clip->picture();
    ASSERT_EQ(pic.size(), QSize(32, 32));
    // Wrong pixels are counted into one assertion, instead of up to 1024 separate failures.
    int wrong = 0;
    for (int i = 0; i < 256; ++i) {
        const QRgb want = w.Pattern.test(std::size_t(i)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        // The mask drops alpha, so only the colour is compared.
        const int r = i / 16, c = i % 16;
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if ((pic.pixel(2 * c + dx, 2 * r + dy) & 0xffffff) != (want & 0xffffff))
                    ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

class MarkPatternWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<Loaded<frmMarkPattern>> w;

    // Product code 5 and a printer are set before each test; open() builds the window on them.
    void SetUp() override
    {
        t.setPrinters({QStringLiteral("MICR-1")});
        t.state().ProductCode = 5;
    }
    void open()
    {
        w = std::make_unique<Loaded<frmMarkPattern>>(t.ctx);
    }
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;
    }
    // AppDataDir ends in a slash (compare the fixed path set in the preset test), so the name is
    // appended directly.
    QString sampleFile() const { return t.ctx.state.AppDataDir + QStringLiteral("ZORVmark sample.zmf"); }
    QString presetFile(const QString &name) const { return t.ctx.state.AppDataDir + name; }
};

}  // namespace

// Cell (row, col) lands in byte row * 2 + col / 8 with value 128 >> (col % 8). For example, row 7,
// col 9 gives byte 15 and value 64, and row 15, col 7 gives byte 30 and value 1.
TEST(MarkPatternBytes, EachCellSetsOneBitRowByRowLeftmostHighest)
{
    struct Case {
        int row, col, byte;
        unsigned char value;
    };
    // Every bit position of a byte, both halves of a row, and the last row.
    const Case cases[] = {{0, 0, 0, 128}, {0, 1, 0, 64},  {0, 2, 0, 32},   {0, 3, 0, 16},  {0, 4, 0, 8},
                          {0, 5, 0, 4},   {0, 6, 0, 2},   {0, 7, 0, 1},    {0, 8, 1, 128}, {0, 12, 1, 8},
                          {0, 15, 1, 1},  {1, 0, 2, 128}, {7, 9, 15, 64},  {15, 7, 30, 1}, {15, 15, 31, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        QByteArray want(32, '\0');
        want[c.byte] = char(c.value);
        EXPECT_EQ(PatternBytes(gridOf({c.row * 16 + c.col})), want);
    }
    // Cells 0 to 3 fill the top four bits of byte 0: 128 + 64 + 32 + 16 = 240.
    EXPECT_EQ(PatternBytes(gridOf({0, 1, 2, 3})), QByteArray(1, char(240)) + QByteArray(31, '\0'));
    // The command carries the pattern id in its first header and is followed by the 32 pattern
    // bytes. PatternGrid().set() marks every cell, so each byte is 255.
    EXPECT_EQ(PatternCommands(4, PatternGrid().set()), E("~%w4P~%w32W") + QByteArray(32, char(255)));
    EXPECT_EQ(PatternCommands(6, PatternGrid()), E("~%w6P~%w32W") + QByteArray(32, '\0'));
}

TEST(MarkPatternBytes, StripImagesAndThumbnail)
{
    // Strip s covers cells 4s to 4s + 3, with cell 4s + j as bit j. Strip 9 covers cells 36 to 39,
    // so cells 37 and 39 give bits 1 and 3, which is 2 + 8 = 10.
    EXPECT_EQ(StripImageIndex(gridOf({0, 1, 2, 3}), 0), 15);
    EXPECT_EQ(StripImageIndex(gridOf({4 * 9 + 1, 4 * 9 + 3}), 9), 2 + 8);
    // Image v: square j is black for bit j, left to right.
    const QImage five = StripImage(5);
    ASSERT_EQ(five.size(), QSize(8, 2));
    const bool black[] = {true, false, true, false};
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(five.pixel(x, y) & 0xffffff, black[x / 2] ? 0u : 0xffffffu) << x << "," << y;
}

TEST(MarkPatternFile, ReadsRowsByTheLineRules)
{
    // Short, long, empty and odd lines; rows 5 to 15 are not in the file and keep their colours.
    LineSettingsText lines;
    // Row 0 "1111" sets cells 0 to 3 and clears the rest of the row. Row 1 clears cell 31, because
    // characters past 16 are ignored. The empty row 2 clears cell 32. In row 3 only '1' counts,
    // giving cells 49 and 51. Row 4 "1" gives cell 64. Cells 80 and 255 lie in rows missing from
    // the file and stay.
    ASSERT_EQ(lines.parse("[ZORVMRK,v1.0]\r\n1111\r\n0000000000000000111\r\n\r\nx1y1\r\n1", MarkPattern::FileTag),
              ReadStatus::Ok);
    PatternGrid g = gridOf({16 + 15, 2 * 16, 5 * 16, 15 * 16 + 15});
    ReadPatternRows(lines, g);
    EXPECT_EQ(g, gridOf({0, 1, 2, 3, 3 * 16 + 1, 3 * 16 + 3, 4 * 16, 5 * 16, 15 * 16 + 15}));

    // Lines after the sixteenth row are ignored.
    QByteArray many = "[ZORVMRK,v1.0]\r\n";
    for (int r = 0; r < 16; ++r)
        many += "0000000000000001\r\n";
    many += "1111111111111111\r\n1111\r\n";
    ASSERT_EQ(lines.parse(many, MarkPattern::FileTag), ReadStatus::Ok);
    // Every cell is set first, so the count of 16 proves that all 16 rows were replaced, each with
    // only column 15 black, and that the extra lines were skipped.
    g.set();
    ReadPatternRows(lines, g);
    EXPECT_EQ(g.count(), 16u);
    EXPECT_TRUE(g.test(15) && g.test(255));
}

TEST_F(MarkPatternWindow, LoadsCleanWithCustom1AndGatesHelp)
{
    for (int code : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(code);
        t.state().ProductCode = qint16(code);
        // Loading empties whatever command buffer was left.
        t.state().CommandBuffer = "left over";
        open();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("ZORVmark Pattern"));
        EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
        EXPECT_TRUE(w->FileSaved);
        // Pattern id 4 is the default, with its radio button checked.
        EXPECT_EQ(w->PatternID, 4);
        EXPECT_TRUE(w->userDefine(4)->isChecked());
        EXPECT_TRUE(w->Pattern.none());
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("6"));
        // Help is enabled for every code except 0 and 4.
        EXPECT_EQ(w->mnuHelp->isEnabled(), code != 0 && code != 4);
        EXPECT_EQ(w->mnuFilePrint, nullptr);
        EXPECT_TRUE(w->cmdDownload->isEnabled());
    }
    // The Options menu stands between File and Help, with the presets in menu order.
    const QList<QAction *> bar = w->menuBar->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[1]->text(), QStringLiteral("&Options"));
    EXPECT_EQ(bar[2], w->mnuHelp);
    QStringList items;
    for (QAction *a : w->mnuOptions->actions())
        items << a->text();
    EXPECT_EQ(items, QStringList({QStringLiteral("&Shading (dark)"), QStringLiteral("Shading (light)"),
                                  QStringLiteral("&Grid Lines")}));
    // 11 dark items and 10 light ones, 21 in all, as the preset test counts again.
    ASSERT_EQ(w->mnuOptionsShadingD.size(), 11);
    ASSERT_EQ(w->mnuOptionsShadingL.size(), 10);
    EXPECT_EQ(w->mnuOptionsShadingD[0]->text(), QStringLiteral("100%"));
    EXPECT_EQ(w->mnuOptionsShadingL[9]->text(), QStringLiteral("0%"));
}

TEST_F(MarkPatternWindow, ClicksToggleCellsAndTheirThumbnailStrip)
{
    open();
    // Real mouse clicks on the painted grid: cell centres, and the frame, which is no cell.
    for (int i : {0, 1, 2, 3, 17, 130, 255}) {
        // cellRect gives each cell's place on the painted grid. Its centre is clicked with the
        // real mouse.
        QTest::mouseClick(w->PatternCell, Qt::LeftButton, {}, PatternGridWidget::cellRect(i).center());
    }
    // A point on the frame hits no cell, so the grid compares equal without it.
    QTest::mouseClick(w->PatternCell, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(w->Pattern, gridOf({0, 1, 2, 3, 17, 130, 255}));
    EXPECT_FALSE(w->FileSaved);
    expectThumbnailShows(*w);

    // Twice restores the cell and leaves the window unsaved.
    w->FileSaved = true;
    // Cell 130 is already black. Two clicks bring it back, but the window stays unsaved, because
    // each click marks it so.
    w->PatternCell_Click(130);
    w->PatternCell_Click(130);
    EXPECT_TRUE(w->Pattern.test(130));
    EXPECT_FALSE(w->FileSaved);
    expectThumbnailShows(*w);
}

TEST_F(MarkPatternWindow, GridLinesOnlyChangeTheLookAndNewKeepsThemAndThePatternId)
{
    open();
    w->mnuOptionsGridLines->trigger();
    EXPECT_TRUE(w->mnuOptionsGridLines->isChecked());
    EXPECT_TRUE(w->PatternCell->gridLines());
    // Grid lines change only the look and leave the window saved.
    EXPECT_TRUE(w->FileSaved);

    // Pattern id 6 is chosen and a cell clicked, so New must ask. The id and the grid-line setting
    // survive New.
    w->userDefine(6)->click();
    w->PatternCell_Click(5);
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileNew->trigger();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({QStringLiteral("Do you want to save changes to ZORVmark Pattern?")}));
    EXPECT_TRUE(w->Pattern.none());
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->PatternID, 6);
    EXPECT_TRUE(w->mnuOptionsGridLines->isChecked());
    EXPECT_TRUE(w->PatternCell->gridLines());
    expectThumbnailShows(*w);

    w->mnuOptionsGridLines->trigger();
    EXPECT_FALSE(w->mnuOptionsGridLines->isChecked());
    EXPECT_FALSE(w->PatternCell->gridLines());
}

TEST_F(MarkPatternWindow, SendsThePatternFramedForEachCustomPatternWithAndWithoutLogin)
{
    // The pattern bytes spell "<esc>": they go out raw.
    const PatternGrid tile = gridFromBytes("<esc>\xff\x01");
    for (bool login : {false, true}) {
        for (int id : {4, 5, 6}) {
            SCOPED_TRACE(testing::Message() << "login " << login << " id " << id);
            t.state().UseLogin = login;
            t.state().AdminPassword = QStringLiteral("pw12");
            t.spooler.jobs.clear();
            open();
            w->userDefine(id)->click();
            for (int i = 0; i < 256; ++i)
                if (tile.test(std::size_t(i)))
                    w->PatternCell_Click(i);
            // No declines the sample-page question that follows a successful send.
            t.dialogs.answerMessage(MsgResult::No);
            w->cmdDownload->click();
            ASSERT_EQ(t.spooler.jobs.size(), 1);
            // 7 given bytes plus 25 zero bytes make up the 32 pattern bytes.
            const QByteArray bytes = QByteArray("<esc>\xff\x01") + QByteArray(32 - 7, '\0');
            const QByteArray body = E("~%w") + QByteArray::number(id) + E("P~%w32W") + bytes;
            EXPECT_EQ(t.spooler.jobs[0].data, login ? SettingsJobBytes(body, QStringLiteral("ADMIN"), QStringLiteral("pw12"))
                                                    : SettingsJobBytes(body));
            EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
        }
    }
}

TEST_F(MarkPatternWindow, QuestionAfterSendingPrintsTheSamplePageOnYes)
{
    // Only the upper-case placeholder is replaced; the lower-case one and the other bytes pass
    // through as they are.
    ASSERT_TRUE(writeFile(sampleFile(), "PAGE id=<PATTERNID> again <PATTERNID>, not <patternid>\x1b" "E"));
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("pw12");
    open();
    w->userDefine(6)->click();
    w->PatternCell_Click(0);
    t.dialogs.answerMessage(MsgResult::Yes);
    w->cmdDownload->click();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const MessageSpec q = t.dialogs.messages()[0];
    EXPECT_EQ(q.text, QStringLiteral("The custom ZORVmark Pattern has been sent to the selected printer.\n"
                                     "Print ZORVmark sample page for current User Pattern?"));
    EXPECT_EQ(q.title, QStringLiteral("Notification"));
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    ASSERT_EQ(t.spooler.jobs.size(), 2);
    // The sample page goes as a second, separate command job, with the current pattern id 6 in
    // place of each placeholder and the same login framing.
    EXPECT_EQ(t.spooler.jobs[1].data, CommandJobBytes("PAGE id=6 again 6, not <patternid>\x1b" "E",
                                                      QStringLiteral("ADMIN"), QStringLiteral("pw12")));
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());

    // No: the pattern alone.
    t.spooler.jobs.clear();
    // Without the sample page, only the pattern job goes out.
    t.dialogs.answerMessage(MsgResult::No);
    w->cmdDownload->click();
    EXPECT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(MarkPatternWindow, NoQuestionWhenThePatternDidNotGoOut)
{
    ASSERT_TRUE(writeFile(sampleFile(), "PAGE"));
    open();
    t.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
    // Only the output routine's failure message appears; the sample question is skipped when the
    // pattern job failed.
    t.dialogs.answerMessage(MsgResult::Ok);  // the output routine's own message
    w->cmdDownload->click();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages()[0].title, QStringLiteral("ZORV Printer Utility"));
    EXPECT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(MarkPatternWindow, MissingOrUnreadableSampleSendsNothingMore)
{
    open();
    // Missing: the path and a line feed, titled "File not found".
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    ASSERT_EQ(t.dialogs.messages().size(), 2);
    EXPECT_EQ(t.dialogs.messages()[1].text, sampleFile() + QStringLiteral("\n"));
    EXPECT_EQ(t.dialogs.messages()[1].title, QStringLiteral("File not found"));
    EXPECT_EQ(t.dialogs.messages()[1].icon, MsgIcon::Exclamation);
    EXPECT_EQ(t.spooler.jobs.size(), 1);

    // Present but too large to be a sample page: a message naming it, nothing sent.
    {
        ASSERT_TRUE(writeFile(sampleFile(), "PAGE"));
        QFile big(sampleFile());
        ASSERT_TRUE(big.open(QIODevice::ReadWrite));
        // One byte over the sample limit is enough to refuse it.
        ASSERT_TRUE(big.resize(MarkPattern::MaxSampleFileSize + 1));
    }
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    // The message count runs on from the first half: two more, for the question and the refusal.
    ASSERT_EQ(t.dialogs.messages().size(), 4);
    EXPECT_TRUE(t.dialogs.messages()[3].text.contains(sampleFile())) << t.dialogs.messages()[3].text.toStdString();
    // Each click still sends its pattern job; no sample job goes out in either case.
    EXPECT_EQ(t.spooler.jobs.size(), 2);
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(MarkPatternWindow, EveryPresetHasItsShareOfBlackCellsSpreadEvenly)
{
    // Points the presets at the program's own preset files.
    t.state().AppDataDir = QStringLiteral(ZORV_PROGRAM_DIR "/AppData/");
    open();
    const QString file = t.tempDir + QStringLiteral("/mine.zwp");
    ASSERT_TRUE(writeFile(file, zwp({"1"})));
    // A file is opened first, so the test can check that loading presets leaves the current file
    // and title alone.
    ASSERT_TRUE(w->OpenSettingsFile(file));
    const QString caption = w->windowTitle();

    QList<QAction *> items = w->mnuOptionsShadingD + w->mnuOptionsShadingL;
    ASSERT_EQ(items.size(), 21);
    for (QAction *item : items) {
        const QString text = item->text();
        SCOPED_TRACE(text.toStdString());
        // A click before each item makes the window unsaved, so every item asks the save question
        // first. No lets the preset load.
        w->PatternCell_Click(0);  // unsaved: the question comes first
        t.dialogs.answerMessage(MsgResult::No);
        item->trigger();
        EXPECT_TRUE(w->FileSaved);
        // The file name is the item text without its percent sign, so "50%" reads "50.zmf".
        EXPECT_EQ(w->PresetPath, t.state().AppDataDir + QString(text).remove(QLatin1Char('%')) + QStringLiteral(".zmf"));
        const int share = QString(text).remove(QLatin1Char('%')).toInt();
        // The black count is share * 256 / 100 rounded half up. For example, 25% gives 64 black
        // cells, which is 4 in each of the sixteen 4 x 4 blocks.
        const int black = int(std::floor(share * 256 / 100.0 + 0.5));
        EXPECT_EQ(int(w->Pattern.count()), black);
        // Each 4 x 4 block holds its share, within one cell.
        for (int by = 0; by < 16; by += 4)
            for (int bx = 0; bx < 16; bx += 4) {
                int n = 0;
                for (int y = by; y < by + 4; ++y)
                    for (int x = bx; x < bx + 4; ++x)
                        n += w->Pattern.test(std::size_t(y * 16 + x));
                // Each block may differ from its even share by at most one cell.
                EXPECT_NEAR(n, black / 16.0, 1.0) << "block " << bx << "," << by;
            }
        expectThumbnailShows(*w);
    }
    // 21 messages, one save question per item.
    EXPECT_EQ(t.dialogs.messages().size(), 21);
    // The window's file and caption stay; Save writes the preset into it.
    EXPECT_EQ(w->CurrentFile, file);
    EXPECT_EQ(w->windowTitle(), caption);
    // Save writes into the file opened earlier; the last preset loaded is 0%, so every row is
    // zeros.
    w->mnuFileSave->trigger();
    QByteArray zero = zwp(QList<QByteArray>(16, "0000000000000000"));
    EXPECT_EQ(readFile(file), zero);  // the last item is "0%"
}

TEST_F(MarkPatternWindow, PresetLoadRefusalsLeaveTheGridAsItWas)
{
    open();
    // Cell 9 is set and then marked saved, so no save question comes before any refusal.
    w->PatternCell_Click(9);
    w->FileSaved = true;
    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
        QString text, title;
    };
    // Every case relies on the second dark-shading item reading this file.
    const QString path = presetFile(QStringLiteral("50.zmf"));
    const Case cases[] = {
        {"missing", [](const QString &) {}, path + QStringLiteral("\n"), QStringLiteral("File not found")},
        {"tag on line 2", [](const QString &p) { writeFile(p, "x\r\n[ZORVMRK,v1.0]\r\n1111\r\n"); },
         QStringLiteral("Incorrect pattern or file contains corrupt information."), QStringLiteral("ZORVmark Pattern")},
        {"empty", [](const QString &p) { writeFile(p, ""); },
         QStringLiteral("Incorrect pattern or file contains corrupt information."), QStringLiteral("ZORVmark Pattern")},
        {"oversized",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("[ZORVMRK,v1.0]\r\n");
             ASSERT_TRUE(f.resize(MaxSettingsFileSize + 1));
         },
         {}, QStringLiteral("File not readable")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file; make() then writes its own content.
        QFile::remove(path);
        c.make(path);
        const qsizetype before = t.dialogs.messages().size();
        t.dialogs.answerMessage(MsgResult::Ok);
        w->mnuOptionsShadingD[1]->trigger();
        ASSERT_EQ(t.dialogs.messages().size(), before + 1);
        const MessageSpec m = t.dialogs.messages().last();
        // An empty expected text means only that the message must name the path.
        if (!c.text.isEmpty())
            EXPECT_EQ(m.text, c.text);
        else
            EXPECT_TRUE(m.text.contains(path)) << m.text.toStdString();
        EXPECT_EQ(m.title, c.title);
        // A refused preset leaves the grid and the saved flag unchanged.
        EXPECT_EQ(w->Pattern, gridOf({9}));
        EXPECT_TRUE(w->FileSaved);
    }
}

TEST_F(MarkPatternWindow, PresetSaveQuestionFollowsTheSkeletonRule)
{
    // The first dark item is 100%, and this file fills every cell.
    ASSERT_TRUE(writeFile(presetFile(QStringLiteral("100.zmf")), zwp(QList<QByteArray>(16, "1111111111111111"))));
    open();

    // Cancel: nothing changes.
    w->PatternCell_Click(1);
    // Cancel on the save question stops the preset load; the click keeps the window unsaved.
    t.dialogs.answerMessage(MsgResult::Cancel);
    w->mnuOptionsShadingD[0]->trigger();
    EXPECT_EQ(w->Pattern, gridOf({1}));
    EXPECT_FALSE(w->FileSaved);

    // Yes, and the write fails: the preset is not loaded.
    t.dialogs.answerMessage(MsgResult::Yes);
    // A folder that does not exist makes the save fail. Its error message is answered, and the
    // preset is then not loaded.
    t.dialogs.answerSave(t.tempDir + QStringLiteral("/no such folder/p.zwp"));
    t.dialogs.answerMessage(MsgResult::Ok);  // the failed save
    w->mnuOptionsShadingD[0]->trigger();
    EXPECT_EQ(w->Pattern, gridOf({1}));
    EXPECT_FALSE(w->FileSaved);

    // Yes, and the Save dialog cancelled: the preset loads.
    t.dialogs.answerMessage(MsgResult::Yes);
    // An empty answer cancels the Save dialog; the preset still loads and the window counts as
    // saved.
    t.dialogs.answerSave(QString());
    w->mnuOptionsShadingD[0]->trigger();
    EXPECT_EQ(w->Pattern.count(), 256u);
    EXPECT_TRUE(w->FileSaved);

    // Yes, saved: the file holds the tile from before, the preset loads, and the window closes
    // without a question.
    w->PatternCell_Click(0);
    const QString file = t.tempDir + QStringLiteral("/before.zwp");
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerSave(file);
    w->mnuOptionsShadingD[0]->trigger();
    EXPECT_EQ(readFile(file), zwp({"0111111111111111", "1111111111111111", "1111111111111111", "1111111111111111",
                                   "1111111111111111", "1111111111111111", "1111111111111111", "1111111111111111",
                                   "1111111111111111", "1111111111111111", "1111111111111111", "1111111111111111",
                                   "1111111111111111", "1111111111111111", "1111111111111111", "1111111111111111"}));
    EXPECT_EQ(w->Pattern.count(), 256u);
    // The title takes the name of the file just saved, even though a preset now fills the grid.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZORVmark Pattern - before.zwp"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    const qsizetype before = t.dialogs.messages().size();
    // Exit asks nothing, because loading the preset left the window saved.
    w->mnuFileExit->trigger();
    EXPECT_EQ(t.dialogs.messages().size(), before);
}

TEST_F(MarkPatternWindow, SaveWritesTheTagAndSixteenRows)
{
    open();
    for (int i : {0, 15, 16, 255})
        w->PatternCell_Click(i);
    const QString file = t.tempDir + QStringLiteral("/tile.zwp");
    t.dialogs.answerSave(file);
    w->mnuFileSave->trigger();
    EXPECT_TRUE(w->FileSaved);
    // Cells 0 and 15 end row 0, cell 16 starts row 1, and cell 255 ends the last row.
    EXPECT_EQ(readFile(file), QByteArray("[ZORVMRK,v1.0]\r\n"
                                         "1000000000000001\r\n"
                                         "1000000000000000\r\n") +
                                  QByteArray("0000000000000000\r\n").repeated(13) + "0000000000000001\r\n");

    // An empty tile is the tag and sixteen rows of "0".
    t.dialogs.answerMessage(MsgResult::No);
    w->PatternCell_Click(1);
    w->mnuFileNew->trigger();
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs->trigger();
    EXPECT_EQ(readFile(file), zwp(QList<QByteArray>(16, "0000000000000000")));
}

TEST_F(MarkPatternWindow, OpenReadsRowsAndKeepsFileSaved)
{
    open();
    const QString five = t.tempDir + QStringLiteral("/five.zwp");
    // Rows 1 to 3 are "0", and row 4 has its only '1' past the sixteenth character, so it reads as
    // all white. Rows 5 to 15 are absent and keep their cells.
    ASSERT_TRUE(writeFile(five, zwp({"1111", "0", "0", "0", "0000000000000000000001"})));
    w->PatternCell_Click(16 * 10 + 2);  // row 10 is not in the file and keeps its cell

    // Unsaved, answered No: still unsaved after Open, so closing asks.
    t.dialogs.answerMessage(MsgResult::No);
    t.dialogs.answerOpen(five);
    w->mnuFileOpen->trigger();
    EXPECT_EQ(w->Pattern, gridOf({0, 1, 2, 3, 16 * 10 + 2}));
    EXPECT_FALSE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZORVmark Pattern - five.zwp"));
    expectThumbnailShows(*w);

    // From a clean window Open stays clean.
    w->FileSaved = true;
    // A direct open from a saved window asks nothing and stays saved.
    ASSERT_TRUE(w->OpenSettingsFile(five));
    EXPECT_TRUE(w->FileSaved);
}

TEST_F(MarkPatternWindow, OpenRefusesFilesWithoutTheTagOnLineOne)
{
    open();
    w->PatternCell_Click(7);
    const QString good = t.tempDir + QStringLiteral("/good.zwp");
    ASSERT_TRUE(writeFile(good, zwp({"1"})));
    // The good file clears row 0 except cell 0, and clicking 7 then leaves the window unsaved with
    // a known file and title.
    ASSERT_TRUE(w->OpenSettingsFile(good));
    w->PatternCell_Click(7);

    struct Case {
        const char *what;
        QByteArray bytes;
        bool taken;
        PatternGrid after;  // when taken
    };
    QByteArray binary;
    // 4096 bytes from a fixed formula: non-text content that is the same on every run.
    for (int i = 0; i < 4096; ++i)
        binary += char(i * 7 + 3);
    const Case cases[] = {
        {"empty", "", false, {}},
        {"binary", binary, false, {}},
        {"tag on line 2", "\r\n[ZORVMRK,v1.0]\r\n1111\r\n", false, {}},
        {"other case", "[zorvmrk,v1.0]\r\n1111\r\n", false, {}},
        {"tag amid line 1, binary row", "junk[ZORVMRK,v1.0]junk\r\n\x01\x31\xff" + binary.left(64) + "\r\n", true,
         gridOf({1})},
        {"lone line feeds", "[ZORVMRK,v1.0]\n01\n001\n", true, gridOf({1, 18})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = t.tempDir + QStringLiteral("/case.zwp");
        ASSERT_TRUE(writeFile(file, c.bytes));
        const PatternGrid before = w->Pattern;
        // Only refused files raise a message to answer.
        if (!c.taken)
            t.dialogs.answerMessage(MsgResult::Ok);
        EXPECT_EQ(w->OpenSettingsFile(file), c.taken);
        if (!c.taken) {
            EXPECT_EQ(t.dialogs.messages().last().text, WrongFileMessage);
            EXPECT_EQ(t.dialogs.messages().last().title, QStringLiteral("ZORVmark Pattern"));
            EXPECT_EQ(w->Pattern, before);
            EXPECT_EQ(w->CurrentFile, good);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("ZORVmark Pattern - good.zwp"));
        } else {
            // Taken files replace only the rows they hold. Here those rows are 0 and 1, which held
            // all the black cells before.
            EXPECT_EQ(w->Pattern, c.after);
        }
    }

    // Too large to be a pattern file: a message naming it, nothing changed.
    const QString big = t.tempDir + QStringLiteral("/big.zwp");
    ASSERT_TRUE(writeFile(big, zwp({"1111111111111111"})));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // One byte over the settings-file limit.
        ASSERT_TRUE(f.resize(MaxSettingsFileSize + 1));
    }
    const PatternGrid before = w->Pattern;
    t.dialogs.answerMessage(MsgResult::Ok);
    EXPECT_FALSE(w->OpenSettingsFile(big));
    EXPECT_TRUE(t.dialogs.messages().last().text.contains(big));
    EXPECT_EQ(w->Pattern, before);
}

TEST_F(MarkPatternWindow, ExitEmptiesTheCommandBufferAndEscAsksTheSaveQuestion)
{
    open();
    w->show();
    t.state().CommandBuffer = "pending";
    // Exit empties the command buffer and hides the window, with no question while saved.
    w->mnuFileExit->trigger();
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
    EXPECT_FALSE(w->isVisible());

    open();
    w->show();
    w->PatternCell_Click(3);
    // Return on a pattern radio button sends nothing.
    QTest::keyClick(w->userDefine(5), Qt::Key_Return);
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    t.dialogs.answerMessage(MsgResult::No);
    // Escape closes the window, asking the Yes/No save question first, because the click left it
    // unsaved.
    QTest::keyClick(w->userDefine(5), Qt::Key_Escape);
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({QStringLiteral("Do you want to save changes to ZORVmark Pattern?")}));
    EXPECT_EQ(t.dialogs.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MarkPatternWindow, Screenshot)
{
    open();
    // Cells 0, 17, ... 119 are row r, column r for r = 0 to 7: a diagonal on the upper half of the
    // tile.
    for (int i : {0, 17, 34, 51, 68, 85, 102, 119})
        w->PatternCell_Click(i);
    w->show();
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(dir + QStringLiteral("/frmMarkPattern.png"));
}
