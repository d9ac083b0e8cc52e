// The Tray Mapping window driven headlessly: the 25 positions, paging, the change rule, keys,
// the job, the ".tml" file and the report.
#include "doubles.h"
#include "featuresWindows.h"
#include "frmMain.h"
#include "frmTrayMap.h"
#include "frmTrayMapPrint.h"
#include "ReportForm.h"
#include "settingsfiles.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace traymap;

namespace {

// The job body for a map given as its 75 values.
QByteArray body(const QList<int> &values)
{
    // The job body is this command header, then a zero byte, then one byte per value in tray
    // order. The main-window test expects exactly this layout: tray 1 is set to 2, so the header
    // is followed by the zero byte and then 2, 2, 3.
    QByteArray b = E("~%i76W");
    b += '\0';
    for (int v : values)
        b += char(v);
    return b;
}

// Value n sits at index n-1, so tray n maps to itself. expectedShown and the tests' index edits
// (expected[29] for tray 30) rely on this offset.
QList<int> identity()
{
    QList<int> v;
    for (int id = 1; id <= TrayCount; ++id)
        v << id;
    return v;
}

// A ".tml" with this first line and these value lines.
QByteArray tml(const QList<QByteArray> &values, const QByteArray &first = "[ZORVTML,v1.0]")
{
    // Every line, including the last, ends in CRLF. For example, tml({"1"}) gives the tag line,
    // then "1", each followed by "\r\n". Saved files are compared against this byte for byte.
    QByteArray out = first + "\r\n";
    for (const QByteArray &v : values)
        out += v + "\r\n";
    return out;
}

// The text lines of an unchanged map: the file body that identity() stands for.
QList<QByteArray> identityLines()
{
    QList<QByteArray> lines;
    for (int id = 1; id <= TrayCount; ++id)
        lines << QByteArray::number(id);
    return lines;
}

// Each test can call open() more than once. The window is replaced each time, while the context,
// with its scripted dialogs and recorded jobs, lives for the whole test.
class TrayMapWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<Loaded<frmTrayMap>> w;

    // The product code and the printer list are set before the window is built, because loading
    // reads them. The help-menu checks depend on the code seen at load time.
    void open(int productCode = 2)
    {
        t.state().ProductCode = qint16(productCode);
        t.setPrinters({QStringLiteral("MICR-1")});
        w = std::make_unique<Loaded<frmTrayMap>>(t.ctx);
    }
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;  // no save question when the fixture ends
    }
    // The focus tests need a shown, active window, so QApplication::focusWidget reports the boxes.
    // A fatal ASSERT inside this helper returns only from the helper, not from the calling test.
    void show()
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    // Position 0 to 24 on the current page. Position i shows tray FirstTray + i, so after End
    // (first tray 51) box(24) is tray 75.
    QLineEdit *box(int position) const { return w->txtMap[size_t(position)]; }
    // Presses the window's Update Printer button through the shared helper, which expects the
    // Confirmation message, and returns the job bytes.
    QByteArray sendAndTakeJob() { return ::sendAndTakeJob(t, w->cmdDownload, Confirmation); }
    QString path(const char *name) const { return t.tempDir + QLatin1Char('/') + QLatin1String(name); }
    // Shown positions as "tray=value" from the labels and boxes.
    QStringList shown() const
    {
        QStringList out;
        for (int i = 0; i < Positions; ++i)
            out << w->lblTray[size_t(i)]->text() + QLatin1Char('=') + box(i)->text();
        return out;
    }
    // Builds the expected labels for the page that starts at first. For first = 51, position 0
    // gives "51=" plus values.at(50), because values are indexed from zero.
    QStringList expectedShown(int first, const QList<int> &values) const
    {
        QStringList out;
        for (int i = 0; i < Positions; ++i)
            out << QString::number(first + i) + QLatin1Char('=') + QString::number(values.at(first + i - 1));
        return out;
    }
};

}  // namespace

// MapBoxText turns what is typed into what the box shows. Empty text becomes "0", leading zeros
// are dropped ("07" becomes "7", "00" becomes "0"), and anything after the digits is cut ("9x"
// becomes "9").
TEST(TrayMapRules, BoxTextAndFileValues)
{
    const struct {
        const char *text, *box;
    } boxes[] = {{"", "0"}, {"0", "0"}, {"07", "7"}, {"00", "0"}, {"5", "5"}, {"42", "42"}, {"9x", "9"}};
    for (const auto &c : boxes)
        EXPECT_EQ(MapBoxText(QLatin1String(c.text)), QLatin1String(c.box)) << c.text;

    // ReadMapValue reads one file line. Leading blanks and a plus sign are accepted, trailing text
    // after the number is ignored, "5." and "6.00" count as whole numbers, and a line with no
    // number reads as 0. Refused are 100 and up, any negative except "-0", true fractions, and
    // digit strings too long to hold.
    const struct {
        const char *line;
        int value;  // -1: refused
    } lines[] = {
        {"12", 12},       {"  7", 7}, {"\t3", 3},  {"07", 7},  {"0", 0},    {"99", 99},   {"8 trays", 8},
        {"+5", 5},        {"5.", 5},  {"6.00", 6}, {"-0", 0},  {"", 0},     {"abc", 0},   {"-", 0},
        {"100", -1},      {"-1", -1}, {"7.5", -1}, {".5", -1}, {"255", -1}, {"  -3", -1}, {"99999999999999999999", -1},
        {"0.000001", -1},
    };
    for (const auto &c : lines) {
        // value_or(-1) lets one table hold both read values and refusals.
        const std::optional<int> v = ReadMapValue(QLatin1String(c.line));
        EXPECT_EQ(v.value_or(-1), c.value) << '"' << c.line << '"';
    }
}

// Codes 1, 2, 3 and 5 enable help; codes 0 and 4 are checked at the end. Each load starts clean,
// on the first page, with every tray mapped to itself.
TEST_F(TrayMapWindow, LoadsWithEveryTrayOnItsOwnIdAndSendsThem)
{
    for (int code : {1, 2, 3, 5}) {
        SCOPED_TRACE(code);
        open(code);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Tray Mapping"));
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("9"));
        EXPECT_TRUE(w->mnuHelp->isEnabled());
        EXPECT_EQ(w->mnuFileNew->text(), QStringLiteral("&New..."));
        EXPECT_EQ(w->mnuFileOpen->text(), QStringLiteral("&Open..."));
        EXPECT_EQ(w->lblNote->text(), Note);
        EXPECT_EQ(w->TrayCount, 75);
        EXPECT_EQ(w->FirstTray, 1);
        EXPECT_EQ(shown(), expectedShown(1, identity()));
        // lstMap holds the file tag at index 0 and tray n at index n, so it has 76 entries for 75
        // trays.
        EXPECT_EQ(w->lstMap.size(), 76);
        EXPECT_EQ(w->lstMap.value(0), FileTag);
        EXPECT_TRUE(w->FileSaved);
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_EQ(sendAndTakeJob(), SettingsJobBytes(body(identity())));
        // The state's command buffer holds the same bytes that went to the spooler.
        EXPECT_EQ(t.state().CommandBuffer, t.spooler.jobs.last().data);
        EXPECT_TRUE(w->FileSaved);  // sending changes nothing
        // Destroyed before the next open, so only one window exists per round.
        w.reset();
    }
    for (int code : {0, 4}) {
        open(code);
        EXPECT_FALSE(w->mnuHelp->isEnabled());
    }
}

// Forward and Reverse move by one column of five trays. End jumps to 51, which is 75 - 25 + 1, the
// last full page. Home jumps to 1. A move never runs past either end.
TEST_F(TrayMapWindow, PagingMovesByColumnsAndJumpsToTheEnds)
{
    open();
    QPushButton *home = w->cmd25Home, *rev = w->cmd25Reverse, *fwd = w->cmd25Forward, *end = w->cmd25End;
    EXPECT_EQ(home->text(), QStringLiteral("\u2191"));
    EXPECT_EQ(rev->text(), QStringLiteral("\u2190"));
    EXPECT_EQ(fwd->text(), QStringLiteral("\u2192"));
    EXPECT_EQ(end->text(), QStringLiteral("\u2193"));

    // Each row: the button clicked (none: the state after load), the tray shown first, and
    // which of Home, Reverse, Forward, End can be used afterwards.
    const struct {
        QPushButton *click;
        int first;
        const char *enabled;
    } steps[] = {
        {nullptr, 1, "--FE"}, {fwd, 6, "HRFE"},  {fwd, 11, "HRFE"}, {rev, 6, "HRFE"},  {rev, 1, "--FE"},
        {end, 51, "HR--"},    {rev, 46, "HRFE"}, {fwd, 51, "HR--"}, {home, 1, "--FE"}, {fwd, 6, "HRFE"},
        {fwd, 11, "HRFE"},    {fwd, 16, "HRFE"}, {fwd, 21, "HRFE"}, {fwd, 26, "HRFE"}, {fwd, 31, "HRFE"},
        {fwd, 36, "HRFE"},    {fwd, 41, "HRFE"}, {fwd, 46, "HRFE"}, {fwd, 51, "HR--"}, {fwd, 51, "HR--"},
        {end, 51, "HR--"},    {home, 1, "--FE"}, {rev, 1, "--FE"},  {home, 1, "--FE"},
    };
    int row = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(row++);
        if (s.click)
            s.click->click();  // a disabled button does nothing
        EXPECT_EQ(w->FirstTray, s.first);
        EXPECT_EQ(shown(), expectedShown(s.first, identity()));
        const QString enabled = QString(home->isEnabled() ? QStringLiteral("H") : QStringLiteral("-")) +
                                (rev->isEnabled() ? QStringLiteral("R") : QStringLiteral("-")) +
                                (fwd->isEnabled() ? QStringLiteral("F") : QStringLiteral("-")) +
                                (end->isEnabled() ? QStringLiteral("E") : QStringLiteral("-"));
        EXPECT_EQ(enabled, QLatin1String(s.enabled));
        // The pure PagingFor rule must agree with the buttons. Its first flag matches Home (and
        // Reverse), its second matches Forward (and End).
        EXPECT_EQ(PagingFor(s.first), (PagingState{enabled[0] == 'H', enabled[2] == 'F'}));
    }
}

TEST_F(TrayMapWindow, EditsOnSeveralPagesAreKeptAndSent)
{
    open();
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("ADM1");
    QList<int> expected = identity();

    type(box(2), QStringLiteral("5"));  // tray 3
    expected[2] = 5;
    // One keystroke is enough to mark the map unsaved.
    EXPECT_FALSE(w->FileSaved);
    w->cmd25Forward->click();
    // Two forward moves from first tray 1 give 11, so box 19 is tray 11 + 19 = 30.
    w->cmd25Forward->click();             // trays 11 to 35
    type(box(19), QStringLiteral("42"));  // tray 30
    expected[29] = 42;
    type(box(0), QStringLiteral("07"));  // tray 11: "0" then "07", shown as 7
    EXPECT_EQ(box(0)->text(), QStringLiteral("7"));
    expected[10] = 7;
    // After End, box 24 is tray 75 and box 9 is tray 60.
    w->cmd25End->click();                // trays 51 to 75
    type(box(24), QStringLiteral("0"));  // tray 75
    expected[74] = 0;
    box(9)->selectAll();
    // Deleting all the text shows "0" at once, never an empty box.
    QTest::keyClick(box(9), Qt::Key_Backspace);  // tray 60 cleared: "0" at once
    EXPECT_EQ(box(9)->text(), QStringLiteral("0"));
    expected[59] = 0;

    EXPECT_EQ(sendAndTakeJob(), SettingsJobBytes(body(expected), QStringLiteral("ADMIN"), QStringLiteral("ADM1")));
    // The map survives paging.
    w->cmd25Home->click();
    // Edits made on other pages are kept in the map, not in the boxes, so paging back shows them.
    EXPECT_EQ(shown(), expectedShown(1, expected));
    w->cmd25Forward->click();
    EXPECT_EQ(shown(), expectedShown(6, expected));
    t.state().UseLogin = false;
    EXPECT_EQ(sendAndTakeJob(), SettingsJobBytes(body(expected)));
}

TEST_F(TrayMapWindow, BoxesTakeTwoDigitsAndTheCaretStaysAtTheEnd)
{
    open();
    // Box 7 on the first page is tray 8, which is read back from lstMap index 8 at the end.
    QLineEdit *b = box(7);
    type(b, QStringLiteral("4"));
    QTest::keyClick(b, '2');  // extends the number
    EXPECT_EQ(b->text(), QStringLiteral("42"));
    QTest::keyClick(b, '3');  // a third digit is refused
    QTest::keyClicks(b, QStringLiteral("a-., +x"));
    EXPECT_EQ(b->text(), QStringLiteral("42"));
    QTest::keyClick(b, Qt::Key_Backspace);
    QTest::keyClick(b, Qt::Key_Backspace);
    // Two backspaces on "42" leave "0", and the caret sits after that digit.
    EXPECT_EQ(b->text(), QStringLiteral("0"));
    EXPECT_EQ(b->cursorPosition(), 1);
    QTest::keyClick(b, '9');  // "09" becomes 9, the caret after it
    EXPECT_EQ(b->text(), QStringLiteral("9"));
    EXPECT_EQ(b->cursorPosition(), 1);
    QTest::keyClick(b, '1');
    EXPECT_EQ(b->text(), QStringLiteral("91"));

    // Pastes: digits only, at most two.
    const struct {
        const char *pasted, *result;
    } pastes[] = {{"12", "12"}, {"1a", "91"}, {"123", "91"}, {"-5", "91"}, {"05", "5"}, {" 3", "91"}};
    for (const auto &p : pastes) {
        b->setText(QStringLiteral("91"));
        b->selectAll();
        QApplication::clipboard()->setText(QLatin1String(p.pasted));
        QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(b->text(), QLatin1String(p.result)) << p.pasted;
    }
    // Edits reach lstMap directly, with no send or save needed.
    EXPECT_EQ(w->lstMap.value(8), QStringLiteral("91"));
}

TEST_F(TrayMapWindow, EnterMovesDownTheColumnsAndStopsInTheLastPosition)
{
    open();
    show();
    // Focusing by tab reason selects the box text, as the loop checks for each box.
    box(0)->setFocus(Qt::TabFocusReason);
    // Enter moves from box i to box i+1. The boxes are numbered down each column of five, so this
    // walks the columns top to bottom.
    for (int i = 0; i < Positions - 1; ++i) {
        ASSERT_EQ(QApplication::focusWidget(), box(i)) << i;
        EXPECT_EQ(box(i)->selectedText(), box(i)->text()) << i;  // entering selects the text
        QTest::keyClick(box(i), Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), box(24));
    // Both Return and keypad Enter are tried on the last box; focus stays there.
    QTest::keyClick(box(24), Qt::Key_Return);
    QTest::keyClick(box(24), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), box(24));
    // Tab follows the same order, then goes to the paging buttons that can be used.
    box(4)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box(4), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), box(5));
    box(24)->setFocus(Qt::TabFocusReason);
    // On the first page Home and Reverse are disabled, so Tab from the last box goes straight to
    // Forward.
    QTest::keyClick(box(24), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->cmd25Forward);
    // Enter never pressed "Update Printer".
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    EXPECT_TRUE(w->isVisible());
    // An accepted Open puts the focus on "Update Printer".
    const QString file = path("f.tml");
    ASSERT_TRUE(writeFile(file, tml(identityLines())));
    t.dialogs.answerOpen(file);
    w->mnuFileOpen->trigger();
    EXPECT_EQ(QApplication::focusWidget(), w->cmdDownload);
}

TEST_F(TrayMapWindow, PagingAloneMarksTheMapUnsaved)
{
    open();
    w->cmd25Forward->click();
    EXPECT_FALSE(w->FileSaved);
    // Exit after a page move alone must ask the save question. No answers it, and exactly one
    // message is expected.
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileExit->trigger();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const MessageSpec q = t.dialogs.messages().at(0);
    EXPECT_EQ(q.text, SaveQuestion);
    EXPECT_EQ(q.title, QStringLiteral("Notification"));
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    // New asks with Cancel too, and puts every tray back.
    open();
    type(box(0), QStringLiteral("9"));
    w->cmd25End->click();
    // Cancel on New leaves both the page (51) and tray 1's edited value in place.
    t.dialogs.answerMessage(MsgResult::Cancel);
    w->mnuFileNew->trigger();
    EXPECT_EQ(w->FirstTray, 51);
    EXPECT_EQ(w->lstMap.value(1), QStringLiteral("9"));
    // No on New restores the identity map and the first page, and marks the map saved.
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileNew->trigger();
    EXPECT_EQ(w->FirstTray, 1);
    EXPECT_EQ(shown(), expectedShown(1, identity()));
    EXPECT_TRUE(w->FileSaved);
    EXPECT_TRUE(w->cmd25Forward->isEnabled());
    EXPECT_FALSE(w->cmd25Home->isEnabled());
    EXPECT_EQ(t.dialogs.messages().last().buttons, MsgButtons::YesNoCancel);
}

TEST_F(TrayMapWindow, SavesTheTagAndSeventyFiveValuesAndOpensThemAgain)
{
    open();
    w->cmd25End->click();
    type(box(24), QStringLiteral("3"));  // tray 75
    const QString file = path("map.tml");
    // There is no current file yet, so Save opens the Save dialog.
    t.dialogs.answerSave(file);
    w->mnuFileSave->trigger();
    QList<QByteArray> lines = identityLines();
    lines[74] = "3";
    // The saved file is the tag line followed by the 75 values, each line ending in CRLF.
    EXPECT_EQ(readFile(file), tml(lines));
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tray Mapping - map.tml"));

    // A longer file whose first line holds the tag inside: taken, and saved as 76 lines.
    QList<QByteArray> longer = identityLines();
    longer[0] = "  12 first";
    longer[1] = "no number";
    longer << "-5"
           << "1000"
           << "x";
    const QString other = path("other.tml");
    // The tag is found inside a longer first line, and that whole line is kept in lstMap[0].
    ASSERT_TRUE(writeFile(other, tml(longer, "Saved by hand [ZORVTML,v1.0] here")));
    t.dialogs.answerOpen(other);
    w->mnuFileOpen->trigger();
    EXPECT_EQ(w->FirstTray, 1);
    EXPECT_FALSE(w->cmd25Home->isEnabled());
    EXPECT_TRUE(w->cmd25End->isEnabled());
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->lstMap.value(0), QStringLiteral("Saved by hand [ZORVTML,v1.0] here"));
    // Still 76 entries, although the file had 78 lines after the tag.
    EXPECT_EQ(w->lstMap.size(), 76);
    EXPECT_EQ(box(0)->text(), QStringLiteral("12"));
    EXPECT_EQ(box(1)->text(), QStringLiteral("0"));
    QList<int> values = identity();
    values[0] = 12;
    values[1] = 0;
    EXPECT_EQ(sendAndTakeJob(), SettingsJobBytes(body(values)));
    // The current file is now the opened one, so Save writes without a dialog. The file gets the
    // default tag line, not the kept first line, and exactly 75 values.
    w->mnuFileSave->trigger();
    QList<QByteArray> written = identityLines();
    written[0] = "12";
    written[1] = "0";
    EXPECT_EQ(readFile(other), tml(written));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(TrayMapWindow, RefusedFilesLeaveTheMapAsItWas)
{
    open();
    // Tray 5 is edited, then the window is saved on first tray 6. It is moved once more, so the
    // window enters each case unsaved with a known file.
    type(box(4), QStringLiteral("8"));
    w->cmd25Forward->click();
    const QString saved = path("kept.tml");
    t.dialogs.answerSave(saved);
    w->mnuFileSaveAs->trigger();
    w->cmd25Forward->click();  // unsaved again, on trays 11 to 35
    const TrayMapList before = w->lstMap;

    const auto with = [](int line, const QByteArray &value) {
        QList<QByteArray> l = identityLines();
        l[line] = value;
        return tml(l);
    };
    QByteArray binary;
    // 600 bytes made by a fixed formula, so every run feeds the same non-text content.
    for (int i = 0; i < 600; ++i)
        binary += char((i * 37 + 11) % 256);
    // Missing value lines are refused (74 lines, or none), although extra lines are not. The tag
    // match is case-sensitive. Each out-of-range or fractional value refuses the whole file.
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"short", tml(identityLines().mid(0, 74))},
        {"empty", QByteArray()},
        {"tag only", tml({})},
        {"negative", with(10, "-4")},
        {"fraction", with(74, "2.5")},
        {"too large", with(0, "100")},
        {"byte-sized", with(3, "255")},
        {"wrong tag", tml(identityLines(), "[ZORVTMX,v1.0]")},
        {"lower-case tag", tml(identityLines(), "[zorvtml,v1.0]")},
        {"binary", binary},
        {"binary after the tag", "[ZORVTML,v1.0]\r\n" + binary},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QString file = path("bad.tml");
        ASSERT_TRUE(writeFile(file, f.bytes));
        // Clearing the log lets messages() count only this case's dialogs.
        t.dialogs.log.clear();
        // The save question first, then the wrong-file message.
        t.dialogs.answerMessage(MsgResult::No);
        t.dialogs.answerMessage(MsgResult::Ok);
        t.dialogs.answerOpen(file);
        w->mnuFileOpen->trigger();
        const QList<MessageSpec> m = t.dialogs.messages();
        // Exactly two messages: the save question, then the wrong-file notice.
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m.at(1).text, WrongFileMessage);
        EXPECT_EQ(m.at(1).title, QStringLiteral("Tray Map List"));
        EXPECT_EQ(m.at(1).icon, MsgIcon::Information);
        // A refused file changes nothing: not the map, the page, the unsaved flag, the current
        // file or the title.
        EXPECT_EQ(w->lstMap, before);
        EXPECT_EQ(w->FirstTray, 11);
        EXPECT_FALSE(w->FileSaved);
        EXPECT_EQ(w->CurrentFile, saved);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Tray Mapping - kept.tml"));
    }
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(TrayMapWindow, ConfirmsOnlyAJobThatWentOut)
{
    open();
    t.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
    // The failed send raises its own message. It is answered automatically, so only the missing
    // Confirmation is checked.
    t.dialogs.acceptUnscriptedMessages = true;
    w->cmdDownload->click();
    // The job is still handed to the spooler once; the Confirmation depends on the spool result.
    EXPECT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_FALSE(t.dialogs.messageTexts().contains(Confirmation));
}

TEST_F(TrayMapWindow, ReportListsTheTraysInThreeColumnsInAMonospacedFace)
{
    open();
    type(box(2), QStringLiteral("5"));
    w->cmd25End->click();
    type(box(24), QStringLiteral("60"));    // tray 75
    // The printer dialog is cancelled, so nothing is printed.
    t.dialogs.answerPrinter(std::nullopt);  // cancelled: nothing printed
    w->mnuFilePrint->trigger();
    EXPECT_EQ(t.pagePrinter->pages(), 0);

    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint->trigger();
    ASSERT_EQ(t.pagePrinter->pages(), 1);
    EXPECT_EQ(t.pagePrinter->lastPrinter(), QStringLiteral("Office Laser"));
    const QString text = pdfText(t.pagePrinter->path());
    for (const char *expected : {"Printer Utility Paper Tray Map", "Important Information",
                                 "This Paper Tray Map list was generated from the current list", "Tray Mapping window.",
                                 "the options will not be"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // The clock is fixed, so the date line printed on the report is known in advance.
    EXPECT_TRUE(text.contains(ReportDateTimeText(t.clock.fixedNow))) << text.toStdString();
    // Each line of the columns: a tray of each column beside its value.
    const QList<int> values = [] {
        QList<int> v = identity();
        v[2] = 5;
        v[74] = 60;
        return v;
    }();
    QStringList rows;
    // A line of six numbers is one row of the three tray and value column pairs. simplified()
    // collapses the PDF text spacing before matching.
    const QRegularExpression numbers(QStringLiteral("^\\d+( \\d+){5}$"));
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (numbers.match(line.simplified()).hasMatch())
            rows << line.simplified();
    ASSERT_EQ(rows.size(), 25) << text.toStdString();
    // Row r holds trays r+1, r+26 and r+51 with their values. For r = 2 the row is "3 5 28 28 53
    // 53", because tray 3 was set to 5.
    for (int r = 0; r < 25; ++r)
        EXPECT_EQ(rows.at(r), QStringLiteral("%1 %2 %3 %4 %5 %6")
                                  .arg(r + 1)
                                  .arg(values.at(r))
                                  .arg(r + 26)
                                  .arg(values.at(r + 25))
                                  .arg(r + 51)
                                  .arg(values.at(r + 50)));

    // The columns are set in the metric twin of Courier New.
    QProcess fonts;
    // Uses the pdffonts tool to list the fonts embedded in the printed PDF, waiting at most ten
    // seconds.
    fonts.start(QStringLiteral("pdffonts"), {t.pagePrinter->path()});
    ASSERT_TRUE(fonts.waitForFinished(10000));
    EXPECT_TRUE(fonts.readAllStandardOutput().contains("LiberationMono")) << "no monospaced face in the report";

    // The form's columns and places.
    ReportForm form;
    // Form_Load fills the report form straight from lstMap, so the columns can be checked without
    // printing.
    frmTrayMapPrint::Form_Load(form, t.state(), w->lstMap);
    // Tray numbers carry a leading space, and map values do not. Each entry ends in CRLF.
    EXPECT_TRUE(form.text(QStringLiteral("txtTray_0")).startsWith(QStringLiteral(" 1\r\n 2\r\n 3\r\n")));
    EXPECT_TRUE(form.text(QStringLiteral("txtTray_2")).endsWith(QStringLiteral(" 74\r\n 75\r\n")));
    // The first map column starts 1, 2, 5, 4, because tray 3 was set to 5.
    EXPECT_TRUE(form.text(QStringLiteral("txtMap_0")).startsWith(QStringLiteral("1\r\n2\r\n5\r\n4\r\n")));
    EXPECT_TRUE(form.text(QStringLiteral("txtMap_2")).endsWith(QStringLiteral("74\r\n60\r\n")));
    // Places are given in the report form's own coordinates.
    EXPECT_EQ(form.item(QStringLiteral("txtMap_1"))->place, QRect(5880, 3000, 855, 6855));
    EXPECT_EQ(form.item(QStringLiteral("txtMap_1"))->font.family, QStringLiteral("Courier New"));
    EXPECT_EQ(form.item(QStringLiteral("txtMap_1"))->align, Qt::AlignRight | Qt::AlignTop);
    EXPECT_EQ(form.item(QStringLiteral("lblInfo"))->place, QRect(1320, 11160, 9495, 2055));
}

TEST(TrayMapFromMainWindow, MenuItemOpensTheWindowForItsProductTypes)
{
    TestContext t;
    // This product name selects product code 2, as the assertion below checks.
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterFeaturesWindows();
    ASSERT_EQ(t.state().ProductCode, 2);
    ASSERT_TRUE(form->mnuSettingsTrayMapping->isEnabled());

    bool ran = false;
    // The window the menu opens modally is handed to this handler, which edits tray 1 and sends
    // before the menu call returns.
    t.dialogs.answerModal([&](QDialog *d) {
        ran = true;
        auto *w = qobject_cast<frmTrayMap *>(d);
        EXPECT_NE(w, nullptr);
        // Returning early avoids dereferencing a window of the wrong type.
        if (!w)
            return 0;
        EXPECT_EQ(w->parentWidget(), form.get());
        EXPECT_TRUE(w->isModal());
        type(w->txtMap[0], QStringLiteral("2"));
        w->cmdDownload->click();
        // Marked saved so closing the window asks no save question.
        w->FileSaved = true;
        return 0;
    });
    t.dialogs.answerMessage(MsgResult::Ok);  // the confirmation
    form->mnuSettingsTrayMapping->trigger();
    EXPECT_TRUE(ran);
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    // The job goes to the main window's selected printer, not to a printer named by this test.
    EXPECT_EQ(t.spooler.jobs.at(0).printer, QStringLiteral("Check Printer"));
    // Tray 1 was typed as 2 and trays 2 and 3 are unchanged, so the values that follow the zero
    // byte start 2, 2, 3.
    EXPECT_TRUE(t.spooler.jobs.at(0).data.contains(E("~%v1D~%i76W") + QByteArray("\0\x02\x02\x03", 4)));
    EXPECT_EQ(t.dialogs.log.value(0).objectName, QStringLiteral("frmTrayMap"));
}

// Pictures of the window and its report; written where ZORV_SCREENSHOT_DIR points, if set.
TEST_F(TrayMapWindow, Screenshot)
{
    open();
    // One forward move puts tray 6 in box 0, so box 6 is tray 12.
    w->cmd25Forward->click();
    type(box(6), QStringLiteral("42"));
    show();
    const QPixmap shot = w->grab();
    ReportForm form;
    frmTrayMapPrint::Form_Load(form, t.state(), w->lstMap);
    // The report's free text is set by hand, with a fixed file name and date, so the picture does
    // not depend on the machine.
    form.setText(QStringLiteral("lblInfo"), frmTrayMapPrint::ReportInfoText());
    form.setText(QStringLiteral("lblFileName"), QStringLiteral("/home/admin/UserData/trays.tml"));
    form.setText(QStringLiteral("lblDateTime"), ReportDateTimeText(t.clock.fixedNow));
    // Pictures are written only when the variable is set; otherwise the test only runs the drawing
    // code.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmTrayMap.png"));
        form.toImage(72).save(dir + QStringLiteral("/frmTrayMapPrint.png"));
    }
}
