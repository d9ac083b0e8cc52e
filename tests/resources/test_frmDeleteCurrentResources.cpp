// The resource deletion: the bodies by area and by range, the range boxes and their checks,
// the question, and the gating by product type.
#include "doubles.h"
#include "frmDeleteCurrentResources.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Each resource type is checked the same way. A one-id range from DeleteRangeBody must give
// exactly the same bytes as DeleteIdCommand for that id, so both paths build their commands alike.
TEST(DeleteBodies, EveryTypeByAreaAndById)
{
    TestContext t;
    struct Case {
        ResourceType type;
        const char *both, *secure, *pub, *id7;
    };
    const QList<Case> cases = {
        {ResourceType::SoftFonts, "~%v12D", "~%v11D", "~%v10D", "~*c7d2F"},
        {ResourceType::DataFiles, "~%v18D", "~%v17D", "~%v16D", "~%v7I~%v31D"},
        {ResourceType::Macros, "~%v15D", "~%v14D", "~%v13D", "~&f7y8X"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(DeleteAreaBody(t.state(), c.type, DeleteArea::SecureAndPublic), E(c.both));
        EXPECT_EQ(DeleteAreaBody(t.state(), c.type, DeleteArea::Secure), E(c.secure));
        EXPECT_EQ(DeleteAreaBody(t.state(), c.type, DeleteArea::Public), E(c.pub));
        EXPECT_EQ(DeleteIdCommand(t.state(), c.type, 7), E(c.id7));
        EXPECT_EQ(DeleteRangeBody(t.state(), c.type, 7, 7), E(c.id7));
    }
    // Both ends of the range are inclusive, and the per-id commands are joined in ascending order
    // with no separator: ids 9, 10 and 11 give three Macros commands back to back.
    EXPECT_EQ(DeleteRangeBody(t.state(), ResourceType::Macros, 9, 11), E("~&f9y8X~&f10y8X~&f11y8X"));
}

TEST(DeleteBodies, FullRangeOfEachTypeWithTheBarEndingAt100)
{
    TestContext t;
    struct Case {
        ResourceType type;
        const char *first, *last;
        qsizetype size;
    };
    // Commands of 1 to 5 digits: 10, 90, 900, 9000 and 22768 identifiers.
    const auto bytes = [](qsizetype fixed) {
        // A command's length is its fixed characters plus the digits of its id. For SoftFonts,
        // bytes(6) is 10*7 + 90*8 + 900*9 + 9000*10 + 22768*11 = 349338. For DataFiles, bytes(10)
        // is 10*11 + 90*12 + 900*13 + 9000*14 + 22768*15 = 480410.
        return 10 * (fixed + 1) + 90 * (fixed + 2) + 900 * (fixed + 3) + 9000 * (fixed + 4) + 22768 * (fixed + 5);
    };
    const QList<Case> cases = {
        {ResourceType::SoftFonts, "~*c0d2F", "~*c32767d2F", bytes(6)},
        {ResourceType::DataFiles, "~%v0I~%v31D", "~%v32767I~%v31D", bytes(10)},
        {ResourceType::Macros, "~&f0y8X", "~&f32767y8X", bytes(6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        QList<int> percents;
        // The callback is collected once per id, so the test can check both the count and the
        // shape of the progress values.
        const QByteArray body = DeleteRangeBody(t.state(), c.type, 0, 32767, [&](int p) { percents << p; });
        EXPECT_EQ(body.size(), c.size);
        EXPECT_TRUE(body.startsWith(E(c.first)));
        EXPECT_TRUE(body.endsWith(E(c.last)));
        // 0 to 32767 inclusive is 32768 ids, and the progress callback must fire exactly once for
        // each.
        ASSERT_EQ(percents.size(), 32768);
        EXPECT_EQ(percents.first(), 0);
        // The next-to-last report must still be 99. Only the report for the final id may reach
        // 100, so the bar cannot show complete before the body is finished.
        EXPECT_EQ(percents[32767 - 1], 99);
        EXPECT_EQ(percents.last(), 100);
        EXPECT_TRUE(std::is_sorted(percents.cbegin(), percents.cend()));
    }
}

class DeleteWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<frmDeleteCurrentResources> w;

    // Product code 2 is one of the codes that enable the secure areas. With the login on and a
    // password set, every job these tests expect carries ADMIN and this password.
    void SetUp() override
    {
        t.setPrinters({QStringLiteral("MICR-1")});
        t.state().ProductCode = 2;
        t.state().UseLogin = true;
        t.state().AdminPassword = QStringLiteral("q1w");
        open();
    }
    void open()
    {
        // Each call builds a new window from the context, so a test can change the state first and
        // then call open() to load a window that reads it.
        w = std::make_unique<Loaded<frmDeleteCurrentResources>>(t.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    void focus(QWidget *widget)
    {
        widget->setFocus(Qt::TabFocusReason);
        // The events are processed twice so that work queued by the focus change also runs before
        // the test checks anything.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The job of one press answered Yes.
    QByteArray send()
    {
        // A Yes answer is scripted before the press, so the delete question is answered and one
        // job is produced.
        t.dialogs.answerMessage(MsgResult::Yes);
        return sendAndTakeJob(t, w->cmdDownload, deleteResources::Confirmation);
    }
    QByteArray job(const char *body) const
    {
        // The expected job is the body wrapped as a settings job with the fixture's login,
        // matching what send() takes from the spooler.
        return SettingsJobBytes(E(body), QStringLiteral("ADMIN"), QStringLiteral("q1w"));
    }
};

TEST_F(DeleteWindow, OpensWithNothingToDeleteAndGatesTheSecureAreas)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Delete Current Resources"));
    EXPECT_TRUE(w->optResrcType[0]->isChecked());
    EXPECT_TRUE(w->optMemArea[0]->isChecked());
    EXPECT_EQ(w->frameSecFileSys->title(), QStringLiteral("Soft Fonts"));
    EXPECT_FALSE(w->txtIDfrom->isEnabled() || w->txtIDto->isEnabled() || w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->fraProcessing->isVisible());
    EXPECT_EQ(t.state().HelpTopic, QStringLiteral("2"));
    EXPECT_EQ(w->mnuFileOpen, nullptr);
    // Areas 1 and 2 are enabled only for product codes 1, 2 and 5. Areas 0, 3 and 4 are enabled
    // for every code, and Help is disabled only for codes 0 and 4.
    for (const qint16 code : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(code);
        t.state().ProductCode = code;
        // A separate window is loaded after each code change, because the gating is read when the
        // window loads.
        Loaded<frmDeleteCurrentResources> win(t.ctx);
        const bool secure = code == 1 || code == 2 || code == 5;
        EXPECT_EQ(win.optMemArea[1]->isEnabled(), secure);
        EXPECT_EQ(win.optMemArea[2]->isEnabled(), secure);
        EXPECT_TRUE(win.optMemArea[0]->isEnabled() && win.optMemArea[3]->isEnabled() && win.optMemArea[4]->isEnabled());
        EXPECT_EQ(win.mnuHelp->isEnabled(), code != 0 && code != 4);
    }
}

TEST_F(DeleteWindow, AreasEnableUpdateAndTheBoxesAndTheFrameFollowTheType)
{
    for (int area = 0; area < 5; ++area) {
        w->optMemArea[area]->click();
        // Area 0 is the only choice that leaves Update disabled. Only area 4 enables the range
        // boxes.
        EXPECT_EQ(w->cmdDownload->isEnabled(), area != 0) << area;
        EXPECT_EQ(w->txtIDfrom->isEnabled(), area == 4) << area;
        EXPECT_EQ(w->txtIDto->isEnabled(), area == 4) << area;
    }
    w->txtIDfrom->setText(QStringLiteral("3"));
    w->optMemArea[3]->click();
    EXPECT_EQ(w->txtIDfrom->text(), QStringLiteral("3"));  // kept while disabled
    for (int type = 0; type < 3; ++type) {
        // Changing the type retitles the frame with the type's caption and leaves the chosen area
        // alone.
        w->optResrcType[type]->click();
        EXPECT_EQ(w->frameSecFileSys->title(), deleteResources::TypeCaptions.at(type));
        EXPECT_TRUE(w->optMemArea[3]->isChecked());
    }
    // The job holds the type selected when Update is pressed, and the window stays open.
    EXPECT_EQ(send(), job("~%v13D"));
    // The loop ended on type 2 with area 3, and the earlier "~%v13D" is the Macros Public body
    // from the first test, so area 3 maps to Public. Choosing type 1 must now give the DataFiles
    // Public body.
    w->optResrcType[1]->click();
    EXPECT_EQ(send(), job("~%v16D"));
    EXPECT_TRUE(w->isVisible());
    // Sending leaves the shared command buffer empty.
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(DeleteWindow, RangeBoxesTakeDigitsAndLeavingOneFillsAnEmptyPartner)
{
    w->optMemArea[4]->click();
    focus(w->txtIDfrom);
    // Non-digits are dropped and the box stops at five digits: "1a2-3 456" has the digits 123456
    // but keeps only 12345.
    type(w->txtIDfrom, QStringLiteral("1a2-3 456"));
    EXPECT_EQ(w->txtIDfrom->text(), QStringLiteral("12345"));
    // Pasted text is filtered too, so pasting "abc" into the cleared box leaves it empty.
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    w->txtIDfrom->clear();
    QTest::keyClick(w->txtIDfrom, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtIDfrom->text(), QString());
    type(w->txtIDfrom, QStringLiteral("42"));
    focus(w->txtIDto);
    // Leaving From with 42 copies 42 into the empty To box and selects it, so typing there
    // replaces it.
    EXPECT_EQ(w->txtIDto->text(), QStringLiteral("42"));
    EXPECT_EQ(w->txtIDto->selectedText(), QStringLiteral("42"));
    // The range 42 to 42 sends the same bytes as deleting SoftFonts id 42 alone.
    EXPECT_EQ(send(), job("~*c42d2F"));
}

TEST_F(DeleteWindow, AnIdAboveTheLimitIsClearedOnceWithoutBouncing)
{
    w->optMemArea[4]->click();
    // The test double makes a message box take the focus, so a second focus-out could reach the
    // box while the message is showing. Only one message may result.
    t.dialogs.messagesTakeFocus = true;
    focus(w->txtIDfrom);
    type(w->txtIDfrom, QStringLiteral("40000"));
    t.dialogs.answerMessage(MsgResult::Ok);
    focus(w->txtIDto);
    // 40000 is above 32767, so the value is reported once and cleared.
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const MessageSpec m = t.dialogs.messages().at(0);
    EXPECT_EQ(m.text, QStringLiteral("Resource ID is not within the valid range of 0 to 32767.\nClearing value, please "
                                     "enter a valid ID."));
    EXPECT_EQ(m.title, QStringLiteral("ZORV Printer Utility"));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(w->txtIDfrom->text().isEmpty());
    EXPECT_TRUE(w->txtIDto->text().isEmpty());  // the empty partner stays empty
    // The focus goes back to the cleared box so a valid id can be entered.
    EXPECT_EQ(QApplication::focusWidget(), w->txtIDfrom);

    // Both boxes too large: leaving one for the other gives one message, and the focus stays put.
    w->txtIDto->setText(QStringLiteral("50000"));
    // The To box holds 50000 but is not left before the From box is checked.
    type(w->txtIDfrom, QStringLiteral("40000"));
    t.dialogs.answerMessage(MsgResult::Ok);
    focus(w->txtIDto);
    QApplication::processEvents();
    EXPECT_EQ(t.dialogs.messages().size(), 2);
    // Moving from one invalid box to the other must not start a message from the other box. The
    // focus stays in From after the one new message.
    EXPECT_EQ(QApplication::focusWidget(), w->txtIDfrom);
    // No scripted answer is left over, which also shows that no unexpected second message consumed
    // one.
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    // The 50000 left in the other box is no range to send.
    type(w->txtIDfrom, QStringLiteral("5"));
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    // The range check happens on Update. From 5 and To 50000 is not a valid range, so the range
    // message is shown and no job is sent.
    EXPECT_EQ(t.dialogs.messageTexts().last(), deleteResources::RangeMessage);
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

TEST_F(DeleteWindow, IncompleteOrReversedRangesAndOtherAnswersSendNothing)
{
    w->optMemArea[4]->click();
    struct Case {
        const char *from, *to;
    };
    // An empty From, an empty To and From greater than To are all rejected.
    for (const Case &c : {Case{"", "5"}, Case{"5", ""}, Case{"9", "8"}}) {
        SCOPED_TRACE(c.from + std::string("-") + c.to);
        w->txtIDfrom->setText(QLatin1String(c.from));
        w->txtIDto->setText(QLatin1String(c.to));
        t.dialogs.answerMessage(MsgResult::Ok);
        w->cmdDownload->click();
        QApplication::processEvents();
        const MessageSpec m = t.dialogs.messages().last();
        EXPECT_EQ(m.text, QStringLiteral("Incorrect Resource ID Range specified.  Please correct."));
        EXPECT_EQ(m.title, QStringLiteral("ZORV Printer Utility"));
        EXPECT_EQ(m.icon, MsgIcon::None);
        // After the range message the focus is put in From.
        EXPECT_EQ(QApplication::focusWidget(), w->txtIDfrom);
    }
    // The range tests apply only to "Range": an empty, disabled To box does not block an area.
    w->txtIDto->clear();
    // Area 3 does not use the range, so the empty To box does not stop it.
    w->optMemArea[3]->click();
    for (const MsgResult answer : {MsgResult::No, MsgResult::Cancel}) {
        // No and Cancel are each scripted once, and both must leave the spooler empty.
        t.dialogs.answerMessage(answer);
        w->cmdDownload->click();
        const MessageSpec q = t.dialogs.messages().last();
        EXPECT_EQ(q.text, QStringLiteral("Are you sure you want to delete selected resources?"));
        EXPECT_EQ(q.title, QStringLiteral("Delete"));
        EXPECT_EQ(q.icon, MsgIcon::Exclamation);
        EXPECT_EQ(q.buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(q.defaultButton, MsgResult::Yes);
    }
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    // With type 0 still selected and area 3, Yes sends the SoftFonts Public body from the first
    // test.
    EXPECT_EQ(send(), job("~%v10D"));
}

TEST_F(DeleteWindow, FullRangeShowsTheBarUntilBuiltAndSendsOneJob)
{
    w->optResrcType[2]->click();
    w->optMemArea[4]->click();
    w->txtIDfrom->setText(QStringLiteral("0"));
    w->txtIDto->setText(QStringLiteral("32767"));
    const QByteArray got = send();
    // The window sends the whole range as one settings job around a single DeleteRangeBody result,
    // not one job per id.
    EXPECT_EQ(got, SettingsJobBytes(DeleteRangeBody(t.state(), ResourceType::Macros, 0, 32767), QStringLiteral("ADMIN"),
                                    QStringLiteral("q1w")));
    // DeleteRangeBody itself begins and ends with the id commands, as the previous test showed. So
    // the commands just before the first and after the last macro come from the settings-job
    // wrapping.
    EXPECT_TRUE(got.contains(E("~%v1D~&f0y8X~&f1y8X")));
    EXPECT_TRUE(got.contains(E("~&f32767y8X~%v0D")));
    // After building, the bar is left at 100 and the processing frame is hidden again.
    EXPECT_EQ(w->PB->value(), 100);
    EXPECT_FALSE(w->fraProcessing->isVisible());
}

TEST_F(DeleteWindow, ProductTypeWithoutSecureAreas)
{
    // Code 3 is not one of 1, 2 or 5, so the reloaded window disables the secure areas.
    t.state().ProductCode = 3;
    open();
    w->optMemArea[1]->click();  // disabled: nothing changes
    EXPECT_TRUE(w->optMemArea[0]->isChecked());
    EXPECT_FALSE(w->cmdDownload->isEnabled());
}

TEST_F(DeleteWindow, Screenshot)
{
    w->optResrcType[1]->click();
    w->optMemArea[4]->click();
    w->txtIDfrom->setText(QStringLiteral("100"));
    w->txtIDto->setText(QStringLiteral("250"));
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    w->fraProcessing->show();
    w->PB->setValue(60);
    const QPixmap busy = w->grab();
    w->fraProcessing->hide();
    // The images are written only when this variable names a directory. Otherwise the test checks
    // only that the grab worked.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmDeleteCurrentResources.png"));
        busy.save(dir + QStringLiteral("/frmDeleteCurrentResources-processing.png"));
    }
}

}  // namespace
