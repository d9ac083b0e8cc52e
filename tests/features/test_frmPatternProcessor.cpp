// The Pattern Processor window driven headlessly: list model, editing, the two jobs, the
// printer's own list, the ".ppx" file, the save questions and the report.
#include "clsKeyVal.h"
#include "doubles.h"
#include "faces.h"
#include "featuresWindows.h"
#include "frmMain.h"
#include "frmPatternProcessor.h"
#include "frmPatternProcessorPrint.h"
#include "pageprinter.h"
#include "ReportForm.h"
#include "UpDown.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace pattern;

namespace {

// Turns a hex literal into raw bytes, so the expected printer data below can be written as
// readable hex instead of escaped strings.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
// The bytes job 1 carries for each status button. Both constants are two ESC blocks; the second
// block is the same in each, and they differ only in the final byte of the first block's payload.
const QByteArray StatusOn = "\x1b%h8W" + hex("0000000500040001") + "\x1b%h8W" + hex("0000000500020000");
const QByteArray StatusOff = "\x1b%h8W" + hex("0000000500040000") + "\x1b%h8W" + hex("0000000500020000");

// Builds the expected bytes of one list item in job 2. The number after "%h" counts the bytes
// after "W": 8 header bytes, two one-byte lengths, then r and s. For example, itemBlock("abc",
// "d") gives "\x1b%h14W", the header, bytes 3 and 1, then "abcd".
QByteArray itemBlock(const QByteArray &r, const QByteArray &s)
{
    // Each length is a single char, so this describes texts of up to 255 bytes correctly. That is
    // the boxes' maxLength.
    return "\x1b%h" + QByteArray::number(r.size() + s.size() + 10) + "W" + hex("0000000500010000") + char(r.size()) +
           char(s.size()) + r + s;
}

// Fixture for the window tests. open() builds the window, and the helpers drive its controls and
// read back its three-line-per-item list.
class PatternWindow : public ::testing::Test {
protected:
    // Headless context the window runs against. It holds the shared state, the recording spooler,
    // the scripted dialogs, the settings store, the clock and a temp directory.
    TestContext t;
    // Null until open() runs. TearDown and the product-type loop both depend on that.
    std::unique_ptr<Loaded<frmPatternProcessor>> w;

    // The product code and the one-printer list are set before the window is built, so its load
    // sees them. A second call replaces the previous window.
    void open(int productCode = 2)
    {
        t.state().ProductCode = qint16(productCode);
        t.setPrinters({QStringLiteral("MICR-1")});
        w = std::make_unique<Loaded<frmPatternProcessor>>(t.ctx);
    }
    void TearDown() override
    {
        // A test may leave the window unsaved. Destroying it would then raise the close question
        // with no scripted answer, so it is marked saved first.
        if (w)
            w->FileSaved = true;  // no save question when the fixture ends
    }
    // Goes through the real Add button, so Add's trimming, limit check and current-item rules all
    // apply.
    void add(const QString &regex, const QString &sub)
    {
        w->txtRegex->setText(regex);
        w->txtSub->setText(sub);
        w->cmdAdd->click();
    }
    // Each item fills three rows: expression, substitution and an empty spacer. Item k sits at
    // rows 3k, 3k+1 and 3k+2.
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < w->lstPattern->count(); ++i)
            out << w->lstPattern->item(i)->text();
        return out;
    }
    QList<int> selectedLines() const
    {
        // Lists selected row indexes in ascending order, so they can be compared directly with
        // {3k, 3k+1}.
        QList<int> out;
        for (int i = 0; i < w->lstPattern->count(); ++i)
            if (w->lstPattern->item(i)->isSelected())
                out << i;
        return out;
    }
    // The invariant: the current item's two lines highlighted, Modify, Delete and the arrows with it.
    void expectCurrent(int item)
    {
        EXPECT_EQ(w->CurrentItem, item);
        // Only the expression and substitution rows are highlighted. The spacer row 3k+2 never is,
        // even when it was the row clicked.
        EXPECT_EQ(selectedLines(), item < 0 ? QList<int>() : QList<int>({3 * item, 3 * item + 1}));
        EXPECT_EQ(w->cmdModify->isEnabled(), item >= 0);
        EXPECT_EQ(w->cmdDelete->isEnabled(), item >= 0);
        // isVisibleTo checks the arrows relative to the window, so the check holds before the
        // window is shown as well as after.
        EXPECT_EQ(w->updAdjust->isVisibleTo(w.get()), item >= 0);
        if (item >= 0) {
            // The boxes must mirror the current item's rows exactly. Anything typed into them is
            // expected to have been replaced.
            EXPECT_EQ(w->txtRegex->text(), w->lstPattern->item(3 * item)->text());
            EXPECT_EQ(w->txtSub->text(), w->lstPattern->item(3 * item + 1)->text());
        }
    }
    void clickLine(int line)
    {
        // Scrolls first because visualItemRect of a row outside the viewport lies off-screen, and
        // the click would land nowhere.
        QListWidgetItem *item = w->lstPattern->item(line);
        w->lstPattern->scrollToItem(item);
        QTest::mouseClick(w->lstPattern->viewport(), Qt::LeftButton, {}, w->lstPattern->visualItemRect(item).center());
    }
    // Every file these tests write goes under the context's temp directory.
    QString path(const QString &name) const { return t.tempDir + QLatin1Char('/') + name; }
    // Clicks "Update Printer" and returns the jobs it sent.
    QList<QByteArray> sendBoth()
    {
        // Records the job count first, so only the jobs from this click are returned, even after
        // earlier sends in the same test.
        const qsizetype before = t.spooler.jobs.size();
        // Queues the Ok for the confirmation message shown after both jobs succeed. If a job
        // fails, the answer stays unused and allAnswersUsed reports it.
        t.dialogs.answerMessage(MsgResult::Ok);
        w->cmdDownload->click();
        QList<QByteArray> jobs;
        for (qsizetype i = before; i < t.spooler.jobs.size(); ++i)
            jobs << t.spooler.jobs.at(i).data;
        // value() on index -1 yields an empty string when no message appeared, so the check fails
        // instead of crashing.
        EXPECT_EQ(t.dialogs.messageTexts().value(t.dialogs.messageTexts().size() - 1), Confirmation);
        // Update Printer leaves CommandBuffer empty. The printer-resident list command, by
        // contrast, keeps its job there.
        EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
        return jobs;
    }
};

}  // namespace

TEST_F(PatternWindow, LoadsEmptyWithTheStatusOffForItsProductTypes)
{
    // Each listed product code must load the same empty window with status off. w.reset() destroys
    // each window before the next open().
    for (int code : {1, 2, 3, 5, 0}) {
        SCOPED_TRACE(code);
        open(code);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Pattern Processor"));
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("14"));
        EXPECT_TRUE(w->mnuHelp->isEnabled());  // no gating by product type
        EXPECT_TRUE(w->optStatusDisable->isChecked());
        EXPECT_FALSE(w->optStatusEnable->isChecked());
        EXPECT_EQ(w->lstPattern->count(), 0);
        expectCurrent(-1);
        EXPECT_TRUE(w->cmdAdd->isEnabled());
        EXPECT_TRUE(w->cmdClear->isEnabled());
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);
        EXPECT_EQ(w->ClickDepth, 0);
        w.reset();
    }
}

TEST_F(PatternWindow, LayoutMenusAndMonospacedFaces)
{
    open();
    // Separators are rendered as "-", so the whole File menu, ordering included, is checked in one
    // comparison.
    const QStringList captions = [this] {
        QStringList c;
        for (QAction *a : w->mnuFile->actions())
            c << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return c;
    }();
    EXPECT_EQ(captions, QStringList({"New...", "Open...", "-", "Save", "Save As...", "-", PrintInternalCaption,
                                     PrintExternalCaption, "-", "&Exit"}));
    EXPECT_EQ(w->mnuFileNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(w->mnuFileOpen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(w->mnuFileSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(w->mnuFilePrintInternal->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(w->mnuFilePrintInternal->objectName(), QStringLiteral("mnuFilePrintInternal"));
    EXPECT_EQ(w->mnuFilePrintExternal->objectName(), QStringLiteral("mnuFilePrintExternal"));
    EXPECT_TRUE(w->mnuFilePrintExternal->shortcut().isEmpty());
    EXPECT_EQ(w->mnuHelp->text(), QStringLiteral("&Help"));

    EXPECT_EQ(w->optStatusEnable->text(), StatusEnableCaption);
    EXPECT_EQ(w->fraStatus->title(), QStringLiteral("Specify Status"));
    // Positions are compared through TwipsRect, so each expected rectangle reads in the same units
    // as the numbers given to it.
    EXPECT_EQ(w->fraItem->geometry(), TwipsRect(240, 480, 8055, 2295));
    EXPECT_EQ(w->txtRegex->geometry(), TwipsRect(1800, 360, 6015, 375));
    EXPECT_EQ(w->lstPattern->geometry(), TwipsRect(240, 2880, 8055, 2940));
    EXPECT_EQ(w->cmdDownload->geometry(), TwipsRect(3360, 8640, 1215, 375));
    EXPECT_EQ(w->txtRegex->maxLength(), 255);
    EXPECT_EQ(w->txtSub->maxLength(), 255);
    EXPECT_EQ(w->cmdClear->toolTip(), QStringLiteral("Clear item values. "));

    for (QWidget *mono : {static_cast<QWidget *>(w->txtRegex), static_cast<QWidget *>(w->txtSub),
                          static_cast<QWidget *>(w->lstPattern)}) {
        const QFontInfo info(mono->font());
        EXPECT_EQ(info.family(), MonoFace) << mono->objectName().toStdString();
        EXPECT_TRUE(info.fixedPitch()) << mono->objectName().toStdString();
        // A tolerance is used because font matching may not hit 9.75 points exactly.
        EXPECT_NEAR(info.pointSizeF(), 9.75, 0.3);
    }

    // A sizable frame: the window grows around the controls, which keep their places.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QPoint before = w->cmdDownload->mapTo(w.get(), QPoint());
    // processEvents lets any pending layout run. An unchanged position shows that growing the
    // window does not move the controls.
    w->resize(w->width() + 200, w->height() + 150);
    QApplication::processEvents();
    EXPECT_EQ(w->cmdDownload->mapTo(w.get(), QPoint()), before);
    // The status buttons lie inside their frame, below its title and top border.
    for (QRadioButton *b : {w->optStatusEnable, w->optStatusDisable})
        EXPECT_TRUE(w->fraStatus->contentsRect().contains(b->geometry())) << b->objectName().toStdString();
}

TEST_F(PatternWindow, AddModifyDeleteAndTheCurrentItem)
{
    open();
    w->show();
    // Right after load Add takes two empty boxes.
    w->cmdAdd->click();
    EXPECT_EQ(lines(), QStringList({"", "", ""}));
    expectCurrent(0);
    EXPECT_FALSE(w->FileSaved);
    w->cmdDelete->click();
    expectCurrent(-1);
    EXPECT_EQ(w->lstPattern->count(), 0);

    // Add drops trailing blanks of both, leading ones stay.
    add(QStringLiteral("  ab  "), QStringLiteral(" s  "));
    add(QStringLiteral("cd"), QStringLiteral("<0x41>"));
    add(QStringLiteral("ef"), QString());
    EXPECT_EQ(lines(), QStringList({"  ab", " s", "", "cd", "<0x41>", "", "ef", "", ""}));
    expectCurrent(2);

    // Modify keeps the expression's trailing blanks, not the substitution's.
    clickLine(0);
    expectCurrent(0);
    // FileSaved is set to true before each action, so the following check shows that this action
    // alone marks the window unsaved.
    w->FileSaved = true;
    w->txtRegex->setText(QStringLiteral("  xy  "));
    w->txtSub->setText(QStringLiteral("z  "));
    w->cmdModify->click();
    EXPECT_EQ(lines().mid(0, 2), QStringList({"  xy  ", "z"}));
    expectCurrent(0);
    EXPECT_FALSE(w->FileSaved);

    // Deleting the middle item makes the next one current; deleting the last leaves none.
    clickLine(4);
    w->FileSaved = true;
    w->cmdDelete->click();
    EXPECT_FALSE(w->FileSaved);
    EXPECT_EQ(lines(), QStringList({"  xy  ", "z", "", "ef", "", ""}));
    expectCurrent(1);
    w->cmdDelete->click();
    expectCurrent(-1);
    EXPECT_EQ(lines(), QStringList({"  xy  ", "z", ""}));
    // Row 2 is a spacer. A click on it still selects item 0 (2 / 3 = 0).
    clickLine(2);
    expectCurrent(0);
    w->cmdDelete->click();
    expectCurrent(-1);
    EXPECT_EQ(w->txtRegex->text(), QString());
    EXPECT_EQ(w->txtSub->text(), QString());
}

TEST_F(PatternWindow, AClickOnAnyLineSelectsItsItemAndWindowSelectionsDoNotReenter)
{
    open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (int k = 0; k < 3; ++k)
        add(QStringLiteral("r%1").arg(k), QStringLiteral("s%1").arg(k));
    expectCurrent(2);
    // Every line, the spacer included, selects its item and replaces the boxes' typing.
    for (int line : {7, 8, 0, 1, 2, 5, 3}) {
        SCOPED_TRACE(line);
        w->txtRegex->setText(QStringLiteral("typed"));
        clickLine(line);
        expectCurrent(line / 3);
        // ClickDepth back at 0 after each click shows the reentry guard fully unwinds.
        EXPECT_EQ(w->ClickDepth, 0);
    }
    // The arrow keys go on from the line clicked last and select the item of the line they reach.
    w->lstPattern->setFocus();
    // The key path starts from row 3, the last row clicked. Down reaches rows 4, 5 and 6 (items 1,
    // 1, 2), and Up returns through 5, 4, 3 and 2 (items 1, 1, 1, 0). currentRow follows the raw
    // row, while the highlight follows the item.
    for (const auto &[key, line] : {std::pair{Qt::Key_Down, 4},
                                    {Qt::Key_Down, 5},
                                    {Qt::Key_Down, 6},
                                    {Qt::Key_Up, 5},
                                    {Qt::Key_Up, 4},
                                    {Qt::Key_Up, 3},
                                    {Qt::Key_Up, 2}}) {
        QTest::keyClick(w->lstPattern, key);
        EXPECT_EQ(w->lstPattern->currentRow(), line);
        expectCurrent(line / 3);
    }

    // Ctrl+click on a highlighted line still leaves exactly that item's two lines.
    clickLine(4);
    // A Ctrl-click would normally toggle row 3 off. The window still ends with exactly rows 3 and
    // 4 highlighted.
    QTest::mouseClick(w->lstPattern->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      w->lstPattern->visualItemRect(w->lstPattern->item(3)).center());
    expectCurrent(1);
    // A click below the last line keeps the current item and its highlight.
    w->txtSub->setText(QStringLiteral("kept"));
    // The point is 3 pixels above the viewport's bottom edge, below the ninth row. Nothing changes
    // there: the current item, its highlight and the typed "kept" all stay.
    QTest::mouseClick(w->lstPattern->viewport(), Qt::LeftButton, {},
                      QPoint(20, w->lstPattern->viewport()->height() - 3));
    EXPECT_EQ(w->CurrentItem, 1);
    EXPECT_EQ(selectedLines(), QList<int>({3, 4}));
    EXPECT_EQ(w->txtSub->text(), QStringLiteral("kept"));

    // The window's own selections (Add, a move, Delete) keep the item they chose.
    add(QStringLiteral("r3"), QString());
    expectCurrent(3);
    w->updAdjust->upButton()->click();
    expectCurrent(2);
    EXPECT_EQ(lines().at(6), QStringLiteral("r3"));
    EXPECT_EQ(w->ClickDepth, 0);
}

TEST_F(PatternWindow, TheArrowsMoveTheCurrentItemAndMarkTheWindowUnsaved)
{
    open();
    // The substitutions are the upper-case forms of the expressions, so every row shows which item
    // it belongs to after a move.
    for (const char *r : {"a", "b", "c"})
        add(QLatin1String(r), QLatin1String(r).toString().toUpper());
    w->show();
    // Row 1 is item 0 ("a"). Two down clicks carry it from slot 0 to slot 2, giving b, c, a.
    clickLine(1);
    w->FileSaved = true;
    w->updAdjust->downButton()->click();
    EXPECT_FALSE(w->FileSaved);
    w->updAdjust->downButton()->click();
    EXPECT_EQ(lines(), QStringList({"b", "B", "", "c", "C", "", "a", "A", ""}));
    expectCurrent(2);
    // At the ends nothing happens.
    w->FileSaved = true;
    // At the last slot, Down does nothing and leaves FileSaved untouched. The same holds for Up at
    // slot 0 below.
    w->updAdjust->downButton()->click();
    EXPECT_TRUE(w->FileSaved);
    expectCurrent(2);
    // The click handler is called directly here, and it behaves like the button.
    w->updAdjust_UpClick();
    w->updAdjust_UpClick();
    expectCurrent(0);
    EXPECT_EQ(lines().mid(0, 2), QStringList({"a", "A"}));
    w->FileSaved = true;
    w->updAdjust_UpClick();
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(lines(), QStringList({"a", "A", "", "b", "B", "", "c", "C", ""}));

    // The other status marks it unsaved too; the same one again does not.
    w->optStatusDisable->click();
    EXPECT_TRUE(w->FileSaved);
    w->optStatusEnable->click();
    EXPECT_FALSE(w->FileSaved);
}

TEST_F(PatternWindow, ChangeRuleClearAndTheLimitOfTen)
{
    open();
    // Blanks alone count as empty. With "   " in the expression and an empty substitution, neither
    // Add nor Clear is enabled.
    w->txtRegex->setText(QStringLiteral("   "));
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    EXPECT_FALSE(w->cmdClear->isEnabled());
    // type() enters keystrokes. A single non-blank character in either box enables both buttons,
    // and typing never touches FileSaved.
    type(w->txtSub, QStringLiteral(" x"));
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(w->cmdClear->isEnabled());
    // Typing marks nothing.
    EXPECT_TRUE(w->FileSaved);

    // Clear keeps the current item and Modify; Modify then writes two empty texts into it.
    add(QStringLiteral("one"), QStringLiteral("1"));
    w->show();
    // Clear empties the boxes and moves focus to the expression box. It keeps the current item and
    // its highlight, and Modify stays enabled while Delete turns off.
    w->cmdClear->click();
    EXPECT_EQ(w->txtRegex->text(), QString());
    EXPECT_EQ(w->txtSub->text(), QString());
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdClear->isEnabled());
    EXPECT_TRUE(w->cmdModify->isEnabled());
    EXPECT_EQ(w->CurrentItem, 0);
    EXPECT_EQ(selectedLines(), QList<int>({0, 1}));
    EXPECT_EQ(w->focusWidget(), w->txtRegex);
    // Modify with both boxes empty writes two empty rows into item 0 rather than refusing.
    w->cmdModify->click();
    EXPECT_EQ(lines(), QStringList({"", "", ""}));
    expectCurrent(0);

    // Item 0 already exists, so this loop brings the list to MaxItems. The count check confirms
    // that equals 10.
    for (int k = 1; k < MaxItems; ++k)
        add(QStringLiteral("r%1").arg(k), QString());
    EXPECT_EQ(w->ItemCount(), 10);
    w->txtRegex->setText(QStringLiteral("eleventh"));
    // The refusal raises an information message, answered here. The list stays at 10 and the typed
    // text stays in the box.
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdAdd->click();
    EXPECT_EQ(w->ItemCount(), 10);
    EXPECT_EQ(w->txtRegex->text(), QStringLiteral("eleventh"));
    const MessageSpec m = t.dialogs.messages().last();
    EXPECT_EQ(m.text, QStringLiteral("Additional patterns are not supported.\nMaximum entries are: 10"));
    EXPECT_EQ(m.title, QStringLiteral("Notification"));
    EXPECT_EQ(m.icon, MsgIcon::Information);
}

TEST_F(PatternWindow, UpdatePrinterSendsTheStatusThenTheListAsTwoJobs)
{
    open();
    // An empty list: job 1 and an empty job 2.
    QList<QByteArray> jobs = sendBoth();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0], SettingsJobBytes(StatusOff));
    EXPECT_EQ(jobs[1], SettingsJobBytes(QByteArray()));
    // Jobs go to "MICR-1", the only printer open() supplied.
    EXPECT_EQ(t.spooler.jobs.at(1).printer, QStringLiteral("MICR-1"));

    // With the login, the status on and items with and without escapes, sent as typed.
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("Pw1");
    w->optStatusEnable->click();
    // "<esc>" and the expression's text pass through unchanged. The substitution's "<0x0D><0x0A>"
    // becomes CR LF, yet "<0xA0>" is sent as the literal six characters.
    add(QStringLiteral("\\d{3}<esc>"), QStringLiteral("<0x0D><0x0A>"));
    add(QStringLiteral("abc"), QStringLiteral("d"));
    add(QString(), QStringLiteral("<0xA0>"));
    jobs = sendBoth();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0], SettingsJobBytes(StatusOn, QStringLiteral("ADMIN"), QStringLiteral("Pw1")));
    // Compared as spaced hex, so a mismatch shows up as readable byte differences.
    EXPECT_EQ(jobs[1].toHex(' '),
              SettingsJobBytes(itemBlock("\\d{3}<esc>", "\r\n") + itemBlock("abc", "d") + itemBlock("", "<0xA0>"),
                               QStringLiteral("ADMIN"), QStringLiteral("Pw1"))
                  .toHex(' '));
    EXPECT_EQ(t.dialogs.messages().last().title, QStringLiteral("Notification"));
    // Sending changes nothing of the window.
    EXPECT_EQ(w->ItemCount(), 3);
    EXPECT_FALSE(w->FileSaved);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(PatternWindow, AFailedStatusJobStopsTheListAndTheConfirmation)
{
    open();
    add(QStringLiteral("a"), QStringLiteral("b"));
    // The first job fails. acceptUnscriptedMessages lets the resulting error message be dismissed
    // without a scripted answer.
    t.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
    t.dialogs.acceptUnscriptedMessages = true;
    w->cmdDownload->click();
    // Only the status job reaches the spooler, and no confirmation follows, so job 2 is never
    // attempted after job 1 fails.
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs[0].data, SettingsJobBytes(StatusOff));
    EXPECT_FALSE(t.dialogs.messageTexts().contains(Confirmation));
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(PatternWindow, AnItemThatCannotBeSentStopsBothJobs)
{
    open();
    add(QStringLiteral("fine"), QString());
    // The same é is sent as the single byte 0xE9 in the paste test, so the refusal of item 2
    // follows from the other character.
    add(QStringLiteral("caf\u00e9 \u03a9"), QString());
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    // Not even the status job is spooled, so the whole list is checked before the first job goes
    // out.
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    const MessageSpec m = t.dialogs.messages().last();
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Pattern item 2 cannot be sent: "))) << m.text.toStdString();
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(m.title, Caption);
}

TEST_F(PatternWindow, PrinterResidentListIsOneCommandJobWithoutMessage)
{
    open();
    // Printing the printer-resident list sends one command job and shows no message, not even a
    // confirmation.
    w->mnuFilePrintExternal->trigger();
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs[0].data, CommandJobBytes("\x1b%-12440X"));
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("Pw1");
    w->mnuFilePrintExternal->trigger();
    const QByteArray job = CommandJobBytes("\x1b%-12440X", QStringLiteral("ADMIN"), QStringLiteral("Pw1"));
    EXPECT_EQ(t.spooler.jobs.value(1).data, job);
    // Unlike Update Printer, this command leaves its job in CommandBuffer.
    EXPECT_EQ(t.state().CommandBuffer, job);  // the job stays
}

TEST_F(PatternWindow, EnterInABoxPressesNothingAndEscAsksTheCloseQuestion)
{
    open();
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    add(QStringLiteral("a"), QStringLiteral("b"));
    // Return and Enter in either box must not trigger any button. Afterwards there is no job, no
    // new item and no dialog.
    for (QWidget *box : {static_cast<QWidget *>(w->txtRegex), static_cast<QWidget *>(w->txtSub)}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
    }
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_EQ(w->ItemCount(), 1);
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    EXPECT_TRUE(w->isVisible());
    // The close question is YesNo. The No answer still closes the window, which is hidden
    // afterwards.
    t.dialogs.answerMessage(MsgResult::No);
    QTest::keyClick(w->txtSub, Qt::Key_Escape);
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({UnloadQuestion}));
    EXPECT_EQ(t.dialogs.messages().last().buttons, MsgButtons::YesNo);
    EXPECT_FALSE(w->isVisible());
}

// Typing, pasting and dropping into the two boxes: only what typing can enter gets in.
TEST_F(PatternWindow, PastesAndDropsTakeOnlyWhatTypingCanEnter)
{
    open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    enum class Act { Type, Paste, Drop };
    // Feeds text into a box as typed keys, a clipboard paste or a drop. Each starts with the
    // cursor at the end of the text.
    const auto put = [](QLineEdit *box, Act act, const QString &text) {
        box->setFocus();
        box->end(false);
        switch (act) {
        case Act::Type:
            for (const QChar c : text) {
                // A raw key event with its text set exercises the box's character filter the way
                // typing does, independent of any key code.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &press);
            }
            break;
        case Act::Paste:
            QApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            break;
        case Act::Drop: {
            QMimeData data;
            data.setText(text);
            // The drop point is near the right edge, so dropped text lands after "ab".
            const QPoint at(box->width() - 4, box->height() / 2);  // after the text
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
            break;
        }
        }
    };
    // Line breaks, a tab, ESC, DEL and a C1 control, alone (typed) or with text (pasted, dropped).
    const QString controls[] = {QStringLiteral("\n"),      QStringLiteral("x\n"),   QStringLiteral("x\r\n"),
                                QStringLiteral("a\tb"),    QStringLiteral("\x1b(s"), QString(QChar(0x7f)),
                                QString(QChar(0x85)) + u'x'};
    for (QLineEdit *box : {w->txtRegex, w->txtSub}) {
        for (const Act act : {Act::Type, Act::Paste, Act::Drop}) {
            box->setText(QStringLiteral("ab"));
            for (const QString &text : controls) {
                // Typing enters one character at a time, so only the first character is tried.
                // Rows whose first character is printable, such as "x\n" and "a\tb", are skipped.
                const QString input = act == Act::Type ? text.left(1) : text;
                if (act == Act::Type && input.at(0).isPrint())
                    continue;
                put(box, act, input);
                // Every rejected input must leave "ab" exactly. A partial paste or a filtered
                // remainder would fail this check.
                EXPECT_EQ(box->text(), QStringLiteral("ab"))
                    << box->objectName().toStdString() << " act " << int(act) << " " << input.toUtf8().toHex().data();
            }
        }
        // Text that typing can enter comes in whole, "<0x..>" escapes and blanks included.
        box->clear();
        // The three ways combine into one text. Blanks, "<0x..>" escapes and é all survive,
        // because typing could enter each of them.
        put(box, Act::Type, QStringLiteral("^a "));
        put(box, Act::Paste, QStringLiteral("<0x0D>(\\d+)"));
        put(box, Act::Drop, QStringLiteral(" \u00e9$"));
        EXPECT_EQ(box->text(), QStringLiteral("^a <0x0D>(\\d+) \u00e9$"));
    }
    w->cmdAdd->click();
    const QList<QByteArray> jobs = sendBoth();
    ASSERT_EQ(jobs.size(), 2);
    // In the job, only the substitution's "<0x0D>" becomes CR; the expression keeps it literally.
    // é goes out as byte 0xE9 in both.
    EXPECT_EQ(jobs[1], SettingsJobBytes(itemBlock("^a <0x0D>(\\d+) \xe9$", "^a \r(\\d+) \xe9$")));
    const QString file = path(QStringLiteral("typed.ppx"));
    t.dialogs.answerSave(file);
    w->mnuFileSave_Click();
    // The file stores the texts unconverted, with é as one byte and a blank before the item index.
    EXPECT_EQ(readFile(file), QByteArray("[ZORVPPX,v1.0]\r\n{{Status|||0}}{{ 0|||^a <0x0D>(\\d+) \xe9$@@@"
                                         "^a <0x0D>(\\d+) \xe9$}}\r\n"));
}

// ---- the file ----

TEST_F(PatternWindow, SaveWritesTheExactTextAndOpenGivesTheListBack)
{
    open();
    w->optStatusEnable->click();
    add(QStringLiteral("^(\\d+)$"), QStringLiteral("<0x1B>(s<0x41>"));
    // Add would trim this to "  x{2}". Modify with the same text then restores the trailing
    // blanks.
    add(QStringLiteral("  x{2}  "), QString());
    w->txtRegex->setText(QStringLiteral("  x{2}  "));  // Modify keeps the blanks
    w->cmdModify->click();
    const QString file = path(QStringLiteral("list.ppx"));
    t.dialogs.answerSave(file);
    w->mnuFileSave_Click();
    EXPECT_EQ(readFile(file), QByteArray("[ZORVPPX,v1.0]\r\n{{Status|||1}}{{ 0|||^(\\d+)$@@@<0x1B>(s<0x41>}}"
                                         "{{ 1|||  x{2}  @@@}}\r\n"));
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pattern Processor - list.ppx"));
    // The folder of the saved file, with a trailing slash, is remembered under the window caption.
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, Caption, QString()), t.tempDir + QLatin1Char('/'));

    const PatternList saved = w->Items();
    w->optStatusDisable->click();
    // The status changed after saving, so New raises the save question, which is answered No.
    t.dialogs.answerMessage(MsgResult::No);  // the status changed: New asks
    w->mnuFileNew_Click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    EXPECT_EQ(w->ItemCount(), 0);
    // FileSaved is forced true and text typed into a box, so the check shows Open replaces the
    // list, clears the boxes and selects nothing, without asking first.
    w->FileSaved = true;
    w->txtRegex->setText(QStringLiteral("typed"));
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    EXPECT_EQ(w->Items(), saved);
    EXPECT_TRUE(w->optStatusEnable->isChecked());
    expectCurrent(-1);
    EXPECT_EQ(w->txtRegex->text(), QString());
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->CurrentFile, file);
    // The escapes stay unconverted through the round trip, and are converted only in the job.
    t.dialogs.answerSave(path(QStringLiteral("again.ppx")));
    w->mnuFileSaveAs_Click();
    // Save As to a new file writes byte-for-byte what the first save wrote, so a load followed by
    // a save alters nothing.
    EXPECT_EQ(readFile(path(QStringLiteral("again.ppx"))), readFile(file));
    const QList<QByteArray> jobs = sendBoth();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[1], SettingsJobBytes(itemBlock("^(\\d+)$", "\x1b(sA") + itemBlock("  x{2}  ", "")));

    // An empty list saves only the status.
    t.dialogs.answerMessage(MsgResult::No);
    // Forcing the unsaved mark makes New ask the scripted question before emptying.
    w->FileSaved = false;
    w->mnuFileNew_Click();
    t.dialogs.answerSave(path(QStringLiteral("empty.ppx")));
    w->mnuFileSaveAs_Click();
    EXPECT_EQ(readFile(path(QStringLiteral("empty.ppx"))), QByteArray("[ZORVPPX,v1.0]\r\n{{Status|||1}}\r\n"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(PatternWindow, OpenTakesGapsMoreThanTenAndAMissingStatus)
{
    open();
    // Twelve records and no status record. Opening must accept more than MaxItems and fall back to
    // status disabled, even though Enable is checked beforehand.
    QByteArray twelve = "[ZORVPPX,v1.0]\r\n";
    for (int k = 0; k < 12; ++k)
        twelve += "{{ " + QByteArray::number(k) + "|||r" + QByteArray::number(k) + "@@@s<0x41>}}";
    twelve += "\r\n";
    ASSERT_TRUE(writeFile(path(QStringLiteral("twelve.ppx")), twelve));
    w->optStatusEnable->click();
    w->FileSaved = true;
    t.dialogs.answerOpen(path(QStringLiteral("twelve.ppx")));
    w->mnuFileOpen_Click();
    EXPECT_EQ(w->ItemCount(), 12);
    EXPECT_TRUE(w->optStatusDisable->isChecked());
    EXPECT_TRUE(w->FileSaved);
    // Add refuses a thirteenth; Update Printer sends all twelve.
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdAdd->click();
    EXPECT_EQ(t.dialogs.messages().last().text, LimitMessage);
    EXPECT_EQ(w->ItemCount(), 12);
    const QList<QByteArray> jobs = sendBoth();
    ASSERT_EQ(jobs.size(), 2);
    // One "\x1b%h" block per item: all twelve are sent despite the limit of ten on Add.
    EXPECT_EQ(jobs[1].count("\x1b%h"), 12);
    EXPECT_TRUE(jobs[1].contains(itemBlock("r11", "sA")));

    ASSERT_TRUE(
        writeFile(path(QStringLiteral("gap.ppx")), "[ZORVPPX,v1.0]\r\n{{Status|||1}}{{ 0|||a@@@b}}{{ 2|||c@@@d}}\r\n"));
    t.dialogs.answerOpen(path(QStringLiteral("gap.ppx")));
    w->mnuFileOpen_Click();
    EXPECT_EQ(w->Items(), PatternList({{"a", "b"}}));
    EXPECT_TRUE(w->optStatusEnable->isChecked());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pattern Processor - gap.ppx"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(PatternWindow, RefusedFilesChangeNothing)
{
    open();
    // Sets up a known good file, then an unsaved second item and typing in a box. Each refused
    // open must leave all of this untouched.
    add(QStringLiteral("kept"), QStringLiteral("list"));
    w->optStatusEnable->click();
    const QString good = path(QStringLiteral("good.ppx"));
    t.dialogs.answerSave(good);
    w->mnuFileSaveAs_Click();
    add(QStringLiteral("unsaved"), QString());
    w->txtSub->setText(QStringLiteral("typing"));
    const PatternList before = w->Items();
    const QByteArray goodBytes = readFile(good);

    const struct {
        const char *what;
        QByteArray bytes;
        bool wrongFile;  // the wrong-file message, else the file cannot be read
    } cases[] = {
        {"empty", QByteArray(), true},
        {"binary", QByteArray("\x00\x01\xff\xfe\x80garbage\x00", 12), true},
        {"another tag", "[ZORVADS,v1.0]\r\n{{Status|||1}}\r\n", true},
        {"no @@@", "[ZORVPPX,v1.0]\r\n{{Status|||1}}{{ 0|||a@@@b}}{{ 1|||no pair}}\r\n", true},
        {"expression of 256", "[ZORVPPX,v1.0]\r\n{{ 0|||" + QByteArray(256, 'r') + "@@@}}\r\n", true},
        {"substitution of 256", "[ZORVPPX,v1.0]\r\n{{ 0|||@@@" + QByteArray(256, 's') + "}}\r\n", true},
        {"record left open", "[ZORVPPX,v1.0]\r\n{{Status|||1}}{{ 0|||a@@@b\r\n", true},
        {"truncated", goodBytes.left(goodBytes.size() - 6), true},
        {"not a settings file", "[ZORVPPX,v1.0] and some prose\r\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString bad = path(QStringLiteral("bad.ppx"));
        ASSERT_TRUE(writeFile(bad, c.bytes));
        // The window is unsaved, so each Open asks first. No skips saving, the Open dialog picks
        // the bad file, and Ok dismisses the refusal.
        t.dialogs.answerMessage(MsgResult::No);  // the save question
        t.dialogs.answerOpen(bad);
        t.dialogs.answerMessage(MsgResult::Ok);
        w->mnuFileOpen_Click();
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
        const MessageSpec m = t.dialogs.messages().last();
        EXPECT_EQ(m.text, WrongFileMessage);
        EXPECT_EQ(m.title, FileTitle);
        EXPECT_EQ(w->Items(), before);
        EXPECT_TRUE(w->optStatusEnable->isChecked());
        // Item 1 ("unsaved") is still current, with rows 3 and 4 highlighted, and the title still
        // names good.ppx.
        EXPECT_EQ(w->CurrentItem, 1);
        EXPECT_EQ(selectedLines(), QList<int>({3, 4}));
        EXPECT_EQ(w->txtSub->text(), QStringLiteral("typing"));
        EXPECT_FALSE(w->FileSaved);
        EXPECT_EQ(w->CurrentFile, good);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Pattern Processor - good.ppx"));
    }
    // An oversized file is refused before it is read.
    const QString big = path(QStringLiteral("big.ppx"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize extends the file past the size limit without writing content. The refusal happens
        // without loading it, and the Ok answer is still consumed.
        ASSERT_TRUE(f.resize(MaxSettingsFileSize + 1));
    }
    t.dialogs.answerMessage(MsgResult::No);
    t.dialogs.answerOpen(big);
    t.dialogs.answerMessage(MsgResult::Ok);
    w->mnuFileOpen_Click();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    EXPECT_EQ(w->Items(), before);
    EXPECT_EQ(w->CurrentFile, good);
    EXPECT_FALSE(w->FileSaved);

    // A later Save still writes the previous file.
    w->mnuFileSave_Click();
    EXPECT_TRUE(readFile(good).contains("{{ 1|||unsaved@@@}}"));
}

TEST_F(PatternWindow, SaveRefusesAnItemThatWouldNotReadBackAndKeepsTheFile)
{
    open();
    add(QStringLiteral("a"), QStringLiteral("b"));
    const QString file = path(QStringLiteral("kept.ppx"));
    t.dialogs.answerSave(file);
    w->mnuFileSave_Click();
    const QByteArray bytes = readFile(file);
    // Each text would corrupt its record once written between the separators. For example, "x}}"
    // would produce "{{ 1|||x}}@@@y}}", closing the record early. "x@" would produce "x@@@@",
    // which splits ambiguously.
    for (const PatternItem &bad : PatternList{{"x", "y}"}, {"x}}", "y"}, {"x@@@", "y"}, {"x@", "y"}}) {
        SCOPED_TRACE(bad.regex.toStdString() + " / " + bad.sub.toStdString());
        w->FileSaved = true;
        w->txtRegex->setText(bad.regex);
        w->txtSub->setText(bad.sub);
        w->cmdAdd->click();
        // Save shows an error naming item 2 (item 1 is "a"), and the file on disk keeps its
        // previous bytes.
        t.dialogs.answerMessage(MsgResult::Ok);
        w->mnuFileSave_Click();
        const MessageSpec m = t.dialogs.messages().last();
        EXPECT_TRUE(m.text.contains(QStringLiteral("Pattern item 2 cannot be saved: "))) << m.text.toStdString();
        EXPECT_EQ(readFile(file), bytes);
        EXPECT_FALSE(w->FileSaved);
        // Sending is not restricted.
        EXPECT_EQ(sendBoth().size(), 2);
        // The bad item is current after Add, so Delete removes it before the next case.
        w->cmdDelete->click();
    }
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(PatternWindow, EverySaveQuestionAndItsAnswers)
{
    open();
    add(QStringLiteral("a"), QStringLiteral("b"));
    w->optStatusEnable->click();
    w->txtRegex->setText(QStringLiteral("typed"));

    // New: Cancel stops.
    t.dialogs.answerMessage(MsgResult::Cancel);
    w->mnuFileNew_Click();
    EXPECT_EQ(w->ItemCount(), 1);
    MessageSpec m = t.dialogs.messages().last();
    EXPECT_EQ(m.text, SaveQuestion);
    EXPECT_EQ(m.title, QStringLiteral("Notification"));
    EXPECT_EQ(m.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(m.icon, MsgIcon::Information);

    // No empties the list and keeps the boxes, the status and the unsaved mark.
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileNew_Click();
    EXPECT_EQ(w->ItemCount(), 0);
    expectCurrent(-1);
    EXPECT_EQ(w->txtRegex->text(), QStringLiteral("typed"));
    EXPECT_TRUE(w->optStatusEnable->isChecked());
    EXPECT_FALSE(w->FileSaved);

    // Open asks the same; Yes with a cancelled Save dialog goes on to the Open dialog.
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerSave(QString());
    t.dialogs.answerOpen(QString());
    w->mnuFileOpen_Click();
    EXPECT_EQ(t.dialogs.messages().last().text, SaveQuestion);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    // Yes before New saves first, then empties the list; the window is then saved.
    add(QStringLiteral("c"), QStringLiteral("d"));
    const QString file = path(QStringLiteral("asked.ppx"));
    // Yes runs Save As to the chosen file, then New empties the list. The window ends saved, and
    // the title returns to the bare caption.
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerSave(file);
    w->mnuFileNew_Click();
    EXPECT_TRUE(readFile(file).contains("{{ 0|||c@@@d}}"));
    EXPECT_EQ(w->ItemCount(), 0);
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), Caption);

    // Closing: Yes runs Save As, and the window closes either way.
    add(QStringLiteral("e"), QString());
    w->show();
    // With no current file after New, Yes on the close question opens Save As. The window closes
    // after saving.
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerSave(path(QStringLiteral("closing.ppx")));
    w->mnuFileExit_Click();
    m = t.dialogs.messages().last();
    EXPECT_EQ(m.text, UnloadQuestion);
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(readFile(path(QStringLiteral("closing.ppx"))).contains("{{ 0|||e@@@}}"));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// ---- the report ----

TEST_F(PatternWindow, ReportPrintsTheStatusTheListAndTheFile)
{
    open();
    // An expression of 81 characters: one report line holds the ID plus 80 of them, and the 81st
    // "x" wraps onto a line of its own.
    add(QString(81, QLatin1Char('x')), QStringLiteral("<0x41>"));
    add(QString(), QStringLiteral("sub"));
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrintInternal->trigger();
    ASSERT_EQ(t.pagePrinter->pages(), 1);
    QString text = pdfText(t.pagePrinter->path());
    const auto simplifiedLines = [&text] {
        QStringList out;
        for (const QString &l : text.split(QLatin1Char('\n')))
            out << l.simplified();
        return out;
    };
    EXPECT_EQ(t.pagePrinter->lastPrinter(), QStringLiteral("Office Laser"));
    EXPECT_TRUE(text.contains(ReportTitle));
    // Lines are compared after simplified(), so spacing from PDF text extraction does not matter.
    EXPECT_TRUE(simplifiedLines().contains(QStringLiteral("Status: Disabled"))) << text.toStdString();
    EXPECT_TRUE(simplifiedLines().contains(QStringLiteral("ID Regular Expression and Substitution Pattern")));
    EXPECT_TRUE(simplifiedLines().contains(QStringLiteral("1 ") + QString(80, QLatin1Char('x'))));
    EXPECT_TRUE(simplifiedLines().contains(QStringLiteral("x")));
    EXPECT_TRUE(simplifiedLines().contains(QStringLiteral("<0x41>")));
    EXPECT_TRUE(simplifiedLines().contains(QStringLiteral("2")));
    EXPECT_TRUE(simplifiedLines().contains(QStringLiteral("sub")));
    EXPECT_TRUE(text.contains(QStringLiteral("Important Information")));
    // The date text comes from the context's fixed clock, so it can be matched exactly.
    EXPECT_TRUE(text.contains(ReportDateTimeText(t.clock.fixedNow)));
    EXPECT_TRUE(text.contains(QStringLiteral("ZORV Pattern Processor window.")));

    w->optStatusEnable->click();
    const QString file = path(QStringLiteral("report.ppx"));
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs_Click();
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrintInternal_Click();
    text = pdfText(t.pagePrinter->path());
    EXPECT_TRUE(simplifiedLines().contains(QStringLiteral("Status: Enabled")));
    // After Save As, the report shows the current file's full path and the status Enabled.
    EXPECT_TRUE(text.contains(file));

    // Cancelling "Page Setup" prints nothing.
    t.dialogs.answerPrinter(std::nullopt);
    w->mnuFilePrintInternal_Click();
    EXPECT_EQ(t.pagePrinter->pages(), 2);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST(PatternReportForm, LabelsPlacesAndAListCutAtTheArea)
{
    TestContext t;
    ReportForm form;
    // Fills the report form directly from a status and a list, without opening the window.
    frmPatternProcessorPrint::Form_Load(form, t.state(), false, {{"a", "b"}});
    EXPECT_EQ(form.text(QStringLiteral("lblStatus")), QStringLiteral("Disabled"));
    // Each item takes four lines: the ID and expression, a blank indented line, the indented
    // substitution, and another blank indented line.
    EXPECT_EQ(form.text(QStringLiteral("txtList")), QStringLiteral(" 1   a\r\n     \r\n     b\r\n     \r\n"));
    EXPECT_EQ(form.item(QStringLiteral("txtList"))->place, QRect(600, 3120, 10455, 8415));
    EXPECT_EQ(form.item(QStringLiteral("txtList"))->font.family, QStringLiteral("Courier New"));
    EXPECT_FALSE(form.item(QStringLiteral("txtList"))->wordWrap);
    EXPECT_EQ(form.item(QStringLiteral("lblInfo"))->place, QRect(1200, 12120, 9495, 1695));
    EXPECT_EQ(form.item(QStringLiteral("lblDateTime"))->align & Qt::AlignRight, Qt::AlignRight);

    // Ten items of the longest texts need more lines than the area holds.
    const int fit = frmPatternProcessorPrint::ListAreaLines();
    EXPECT_GT(fit, 35);
    EXPECT_LT(fit, 60);
    // Ten items of 255-character texts wrap into more lines than the list area holds, forcing the
    // cut.
    PatternList longest(10, {QString(255, QLatin1Char('r')), QString(255, QLatin1Char('s'))});
    ReportForm full;
    frmPatternProcessorPrint::Form_Load(full, t.state(), true, longest);
    const QStringList lines = full.text(QStringLiteral("txtList")).split(QStringLiteral("\r\n"));
    // The cut text ends with a line break, as in the one-item case. Splitting therefore yields fit
    // lines plus an empty tail, and the last kept line carries the continuation notice.
    EXPECT_EQ(lines.size(), fit + 1);
    EXPECT_TRUE(lines.at(fit - 1).contains(QStringLiteral("The list continues"))) << lines.at(fit - 1).toStdString();

    // What is printed stays inside the area.
    const QString pdf = t.tempDir + QStringLiteral("/cut.pdf");
    PdfPagePrinter printer(pdf);
    QString error;
    // Rendering to a PDF checks the printed result. The notice is extracted before the information
    // block, so the list does not run into it.
    ASSERT_TRUE(printer.printPage(
        QStringLiteral("pdf"), QStringLiteral("t"), [&full](QPainter &p) { full.render(p); }, &error));
    const QString text = pdfText(pdf);
    const qsizetype cont = text.indexOf(QStringLiteral("The list continues"));
    ASSERT_GE(cont, 0);
    EXPECT_LT(cont, text.indexOf(QStringLiteral("Important Information")));
}

TEST(PatternFromMainWindow, MenuItemOpensTheWindowForItsProductTypes)
{
    TestContext t;
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterFeaturesWindows();
    // The main window's menu item is enabled here, and RegisterFeaturesWindows connects it to this
    // window.
    ASSERT_TRUE(form->mnuSettingsPatternProcessor->isEnabled());
    bool ran = false;
    // The window runs modally. The scripted handler checks that it is this window with the main
    // form as parent, then triggers the printer-resident list from inside it.
    t.dialogs.answerModal([&](QDialog *d) {
        ran = true;
        auto *w = qobject_cast<frmPatternProcessor *>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        EXPECT_EQ(w->parentWidget(), form.get());
        w->mnuFilePrintExternal->trigger();
        return 0;
    });
    form->mnuSettingsPatternProcessor->trigger();
    EXPECT_TRUE(ran);
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    // The one job reached the spooler addressed to "Check Printer". The dialog log records the
    // window by its object name.
    EXPECT_EQ(t.spooler.jobs.at(0).printer, QStringLiteral("Check Printer"));
    EXPECT_EQ(t.dialogs.log.value(0).objectName, QStringLiteral("frmPatternProcessor"));
}

// Pictures of the window and its report; written where ZORV_SCREENSHOT_DIR points, if set.
TEST_F(PatternWindow, Screenshot)
{
    open();
    w->optStatusEnable->click();
    add(QStringLiteral("^(\\d{3})-(\\d{4})$"), QStringLiteral("$1<0x0D><0x0A>$2"));
    add(QStringLiteral("ACCT ([0-9]+)"), QStringLiteral("<0x1B>(s0p12h0s3b4099T\\1"));
    add(QStringLiteral("PAY TO"), QStringLiteral("PAYEE"));
    w->show();
    clickLine(3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QPixmap shot = w->grab();
    ReportForm form;
    // The report form is filled from the live window's status and items. The file name shown is
    // only a display string, with no file behind it.
    frmPatternProcessorPrint::Form_Load(form, t.state(), w->StatusEnabled(), w->Items());
    form.setText(QStringLiteral("lblInfo"), ReportInfoText());
    form.setText(QStringLiteral("lblFileName"), QStringLiteral("/home/admin/UserData/patterns.ppx"));
    form.setText(QStringLiteral("lblDateTime"), ReportDateTimeText(t.clock.fixedNow));
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    // Images are written only when ZORV_SCREENSHOT_DIR is set. Otherwise the test just grabs the
    // window and renders nothing to disk.
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmPatternProcessor.png"));
        form.toImage(72).save(dir + QStringLiteral("/frmPatternProcessorPrint.png"));
    }
}
