// The routing diagnostics: the slots' commands and the window's check-box and value-box rules.
#include "doubles.h"
#include "frmDiagnostics.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

// RoutingBody writes only slots with a nonzero count, in index order, each as one command built
// from input, output and count.
TEST(RoutingModel, BodyHoldsTheSlotsInUseInOrder)
{
    RoutingSlots s{};
    EXPECT_EQ(RoutingBody(s), "");
    s[3] = {0, 4, 0};  // values without a count: not in use
    EXPECT_EQ(RoutingBody(s), "");
    s[0] = {5, 2, 3};
    s[3] = {0, 4, 1};
    s[8] = {999, 0, 99};
    EXPECT_EQ(RoutingBody(s), E("~%r5i2o3J~%r0i4o1J~%r999i0o99J"));
    // TabCaption gives the ordinal and adds " *" only when the slot's count is nonzero.
    EXPECT_EQ(TabCaption(2, {0, 0, 7}), "2nd *");
    EXPECT_EQ(TabCaption(10, {}), "10th");
    // LeadingDigitsValue reads digits up to the first non-digit. With no leading digit the value
    // is 0, and leading zeros are dropped, so "007" gives 7.
    for (auto [text, want] :
         std::initializer_list<std::pair<const char *, int>>{{"", 0}, {"12", 12}, {"7a9", 7}, {"x5", 0}, {"007", 7}})
        EXPECT_EQ(LeadingDigitsValue(text), want) << text;
}

namespace {

class DiagnosticsWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<frmDiagnostics> w;
    void SetUp() override
    {
        t.setPrinters({"MICR"});
        // The buffer is given content before the window loads, so OpensEmpty can show that loading
        // clears it.
        t.state().CommandBuffer = "old";
        w = std::make_unique<Loaded<frmDiagnostics>>(t.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    // Typing into a box and leaving it with Tab.
    void enter(QLineEdit *box, const QString &text)
    {
        box->setFocus(Qt::TabFocusReason);
        type(box, text);
        // Moving the focus to Update is what makes the box give up its value.
        w->cmdDownload->setFocus(Qt::TabFocusReason);
    }
    // This collects the checked state of the input bit boxes in index order.
    QList<bool> inputs() const
    {
        QList<bool> out;
        for (QCheckBox *c : w->chkBitInput)
            out << c->isChecked();
        return out;
    }
    void tab(int index) { w->tsDiagnostics->setCurrentIndex(index); }
};

}  // namespace

TEST_F(DiagnosticsWindow, OpensEmpty)
{
    EXPECT_EQ(w->windowTitle(), "Diagnostics");
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
    EXPECT_EQ(t.state().HelpTopic, "0");
    // Each tooltip shows two to the power of the box's index: input box 3 is 8 and output box 2 is
    // 4.
    EXPECT_EQ(w->chkBitInput[3]->toolTip(), "Value: 8");
    EXPECT_EQ(w->chkBitOutput[2]->toolTip(), "Value: 4");
    EXPECT_EQ(w->txtBitCount->toolTip(), "Valid range is 1 to 99");
    EXPECT_EQ(w->tsDiagnostics->count(), 10);
    EXPECT_EQ(w->tsDiagnostics->tabText(9), "10th");
    EXPECT_EQ(w->txtBitInput->text(), "0");
}

TEST_F(DiagnosticsWindow, CheckBoxesAndValueBoxesFollowEachOther)
{
    w->chkBitInput[1]->click();
    w->chkBitInput[3]->click();
    // Bits 1 and 3 give 2 + 8 = 10. Slot 1 belongs to the first tab, so slots are numbered from 1.
    EXPECT_EQ(w->txtBitInput->text(), "10");
    EXPECT_EQ(w->slot(1).input, 10);

    enter(w->txtBitInput, "5");
    // 5 is 1 + 4, so input boxes 0 and 2 are checked.
    EXPECT_EQ(inputs(), QList<bool>({true, false, true, false}));
    EXPECT_EQ(w->slot(1).input, 5);

    // The first key press clears the group, before the value is complete; the text stays.
    w->txtBitInput->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->txtBitInput, Qt::Key_2);
    EXPECT_EQ(inputs(), QList<bool>({false, false, false, false}));
    EXPECT_EQ(w->txtBitInput->text(), "2");
    // A dropped key clears it too.
    w->chkBitInput[0]->setChecked(true);
    QTest::keyClick(w->txtBitInput, Qt::Key_A);
    EXPECT_FALSE(w->chkBitInput[0]->isChecked());
    // Leaving the box with 20 does not check any box, because 20 needs a bit the four boxes lack,
    // yet slot 1 still takes 20.
    QTest::keyClick(w->txtBitInput, Qt::Key_0);
    w->cmdDownload->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(inputs(), QList<bool>({false, false, false, false}));
    EXPECT_EQ(w->txtBitInput->text(), "20");
    EXPECT_EQ(w->slot(1).input, 20);

    // Output: 8 or more shows no box.
    enter(w->txtBitOutput, "6");
    // 6 is 2 + 4, so output boxes 1 and 2 are checked and box 0 is not.
    EXPECT_FALSE(w->chkBitOutput[0]->isChecked());
    EXPECT_TRUE(w->chkBitOutput[1]->isChecked());
    EXPECT_TRUE(w->chkBitOutput[2]->isChecked());
    enter(w->txtBitOutput, "9");
    EXPECT_EQ(w->slot(1).output, 9);
    EXPECT_FALSE(w->chkBitOutput[1]->isChecked());
}

TEST_F(DiagnosticsWindow, CountMarksTheTabAndAnEmptyBoxBecomesZero)
{
    tab(1);
    enter(w->txtBitCount, "7");
    EXPECT_EQ(w->tsDiagnostics->tabText(1), "2nd *");
    w->txtBitCount->setFocus(Qt::TabFocusReason);
    // A box left empty is written back as "0", and a count of 0 removes the tab's mark.
    w->txtBitCount->clear();
    w->cmdDownload->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->txtBitCount->text(), "0");
    EXPECT_EQ(w->tsDiagnostics->tabText(1), "2nd");
    // Letters and over-long values cannot be typed or pasted.
    w->txtBitCount->setFocus(Qt::TabFocusReason);
    // "1x234" keeps only "12": letters are dropped and the count box holds two digits, matching
    // the range 1 to 99.
    type(w->txtBitCount, "1x234");
    EXPECT_EQ(w->txtBitCount->text(), "12");
}

TEST_F(DiagnosticsWindow, EachTabKeepsItsSlotAndATabClickTakesInTheFocusedBox)
{
    tab(2);
    enter(w->txtBitInput, "3");
    w->txtBitCount->setFocus(Qt::TabFocusReason);
    type(w->txtBitCount, "4");
    tab(0);  // the focus stays in the box; the tab click takes it in first
    // Tab index 2 holds slot 3. Its count was typed but the box was never left, yet the tab change
    // still stored 4.
    EXPECT_EQ(w->slot(3), (RoutingSlot{3, 0, 4}));
    EXPECT_EQ(w->tsDiagnostics->tabText(2), "3rd *");
    // The first tab's slot has nothing set, so its boxes show zero.
    EXPECT_EQ(w->txtBitCount->text(), "0");
    EXPECT_EQ(inputs(), QList<bool>({false, false, false, false}));
    // A slot whose value no box can show clears the boxes and keeps the value.
    enter(w->txtBitInput, "20");
    tab(2);
    // Going back to a tab shows that tab's stored slot values again.
    EXPECT_EQ(w->txtBitInput->text(), "3");
    EXPECT_EQ(inputs(), QList<bool>({true, true, false, false}));
    tab(0);
    EXPECT_EQ(inputs(), QList<bool>({false, false, false, false}));
    // Switching tabs does not change slot 1's stored 20, even though no box can show it.
    EXPECT_EQ(w->slot(1).input, 20);
    EXPECT_EQ(w->txtBitInput->text(), "20");
}

TEST_F(DiagnosticsWindow, ClearCurrentAndClearAll)
{
    // Tab 5 is slot 6 and tab 3 is slot 4. Clear Current must reset only slot 4 and leave slot 6
    // marked.
    tab(5);
    w->chkBitInput[0]->click();
    enter(w->txtBitCount, "2");
    tab(3);
    enter(w->txtBitCount, "1");
    w->mnuFileClearCurrent->trigger();
    EXPECT_EQ(w->slot(4), RoutingSlot{});
    EXPECT_EQ(w->tsDiagnostics->tabText(3), "4th");
    EXPECT_EQ(w->tsDiagnostics->tabText(5), "6th *");
    tab(5);
    w->mnuFileClearAll->trigger();
    // Clear All also returns to the first tab, and CurrentSlot becomes 1.
    EXPECT_EQ(w->tsDiagnostics->currentIndex(), 0);
    EXPECT_EQ(w->CurrentSlot, 1);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(w->tsDiagnostics->tabText(i).endsWith('*'));
    for (QLineEdit *b : {w->txtBitInput, w->txtBitOutput, w->txtBitCount})
        EXPECT_EQ(b->text(), "0");
    EXPECT_EQ(inputs(), QList<bool>({false, false, false, false}));
}

TEST_F(DiagnosticsWindow, UpdateSendsOneSettingsJobOrTellsThatNothingIsSelected)
{
    w->chkBitInput[0]->click();
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    // An input bit with no count leaves every slot out of use, so nothing is sent.
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({"No diagnostic commands have been selected."}));
    EXPECT_TRUE(t.spooler.jobs.isEmpty());

    tab(8);
    enter(w->txtBitCount, "9");
    tab(1);
    enter(w->txtBitOutput, "4");
    w->txtBitCount->setFocus(Qt::TabFocusReason);
    type(w->txtBitCount, "1");  // taken in by the click
    // Slot 9 has count 9, and slot 2 has output 4 with count 1 taken in by the click. Slot 2's
    // command comes first because slots are written in index order.
    const QByteArray job =
        sendAndTakeJob(t, w->cmdDownload, "The diagnostic commands have been sent to the selected printer.");
    EXPECT_EQ(job, SettingsJobBytes(E("~%r0i4o1J~%r0i0o9J")));
    EXPECT_EQ(t.dialogs.messages().last().icon, MsgIcon::Information);
    EXPECT_EQ(t.dialogs.messages().last().title, "Notification");
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());

    // With the login; a failed send shows no confirmation.
    t.state().UseLogin = true;
    t.state().AdminUser = "ADMIN";
    t.state().AdminPassword = "PW";
    EXPECT_EQ(sendAndTakeJob(t, w->cmdDownload, "The diagnostic commands have been sent to the selected printer."),
              SettingsJobBytes(E("~%r0i4o1J~%r0i0o9J"), "ADMIN", "PW"));
    // With the printer unknown to the spooler, the send fails.
    t.spooler.unknownPrinters << "MICR";
    t.dialogs.acceptUnscriptedMessages = true;
    // The message count is taken before the press so the test can prove that exactly one message
    // follows.
    const qsizetype shown = t.dialogs.messages().size();
    w->cmdDownload->click();
    EXPECT_NE(t.dialogs.messageTexts().last(), "The diagnostic commands have been sent to the selected printer.");
    EXPECT_EQ(t.dialogs.messages().size(), shown + 1);  // the output routine's own message only
}

// The screenshot shows the third tab with one input bit, one output bit and a count set, so its
// caption is marked.
TEST_F(DiagnosticsWindow, Screenshot)
{
    tab(2);
    w->chkBitInput[1]->click();
    w->chkBitOutput[0]->click();
    enter(w->txtBitCount, "7");
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(dir + QStringLiteral("/frmDiagnostics.png"));
}
