// The image and MICR-line offsets window: the box rule, the preview model, the job with the
// quality document, and the ".qmo" file.
#include "doubles.h"
#include "frmPageOffset.h"
#include "settingsfiles.h"
#include "windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds the four box texts, in box order, from Latin-1 literals, so each case can write its boxes
// on one line.
OffsetTexts T(const char *a, const char *b, const char *c, const char *d)
{
    return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c), QString::fromLatin1(d)};
}

class PageOffsetWindow : public ::testing::Test {
protected:
    TestContext t;
    // Created only by open(), so a test can first change the context's state, such as ProductCode
    // or UseLogin, and the window reads it as it loads.
    std::unique_ptr<Loaded<frmPageOffset>> w;

    // Gives every test one printer and a password, so the job tests can compare the login bytes
    // with "ADMIN" and "q1w".
    void SetUp() override
    {
        t.setPrinters({QStringLiteral("MICR-1")});
        t.state().ProductCode = 2;
        t.state().AdminPassword = QStringLiteral("q1w");
    }
    void open() { w = std::make_unique<Loaded<frmPageOffset>>(t.ctx); }
    // Marks any open window saved before it is destroyed, so the save question seen in the
    // unsaved-window tests has no cause to appear at teardown.
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;
    }
    // Shows the window and puts the focus into a box, as a user's Tab would.
    void enter(QLineEdit *box)
    {
        // Focus only moves inside an active, visible window, so the window is shown and made
        // active once before the first box gets the focus.
        if (!w->isVisible()) {
            w->show();
            QApplication::setActiveWindow(w.get());
        }
        box->setFocus(Qt::TabFocusReason);
        // Processing events delivers the focus change now, so the box's focus-in handler has run
        // before the test types.
        QApplication::processEvents();
    }
    void leaveTo(QWidget *next)
    {
        next->setFocus(Qt::TabFocusReason);
        // Moving the focus away is what starts the leave-box check, and processEvents lets its
        // message and any refocus finish before the test checks them.
        QApplication::processEvents();
    }
    void setTexts(const OffsetTexts &texts)
    {
        // Fills boxes by index 0 to 3, which the tests treat as image Y, image X, MICR Y and MICR
        // X. setText goes straight into each box, so no box is entered or left and the range check
        // on leaving never runs.
        for (int b = 0; b < 4; ++b)
            w->box(OffsetBox(b))->setText(texts[std::size_t(b)]);
    }
};

}  // namespace

TEST(PageOffsetRules, BoxTextAndRange)
{
    struct Case {
        const char *text;
        bool boxAccepts, inRange;
    };
    // Each case gives two answers: whether the box may hold the text, and whether the range check
    // passes. The box takes an optional leading minus and at most four ASCII digits. The range is
    // -720 to 720, and an empty box counts as in range. A lone "-" fits the box but fails the
    // range, and "0007" is read as 7.
    const Case cases[] = {
        {"", true, true},       {"0", true, true},       {"720", true, true},     {"-720", true, true},
        {"0007", true, true},   {"721", true, false},    {"-721", true, false},   {"9999", true, false},
        {"-", true, false},     {"12-3", false, false},  {"--1", false, false},   {"12345", false, false},
        {"+5", false, false},   {" 5", false, false},    {"5a", false, false},    {"<esc>", false, false},
        {"\u0663", false, false},  // an Arabic-Indic digit is no digit here
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsOffsetText(QString::fromUtf8(c.text)), c.boxAccepts);
        EXPECT_EQ(IsOffsetInRange(QString::fromUtf8(c.text)), c.inRange);
    }
    // LeadingNumber reads the number at the front of the text, and "-" and an empty text both read
    // as zero.
    EXPECT_EQ(LeadingNumber(QStringLiteral("-0720")), -720);
    EXPECT_EQ(LeadingNumber(QStringLiteral("-")), 0);
    EXPECT_EQ(LeadingNumber(QString()), 0);
}

TEST(PageOffsetRules, PreviewRoundsTowardMinusInfinityAndAddsBothBoxesIntoTheMicrLine)
{
    // PreviewShift is a division by 4 rounded down, not toward zero. -5 / 4 = -1.25 gives -2, 3
    // gives 0, and the widest box values, -720 and 720, give -180 and 180.
    const std::pair<int, int> shifts[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {-1, -1}, {-4, -1}, {-5, -2}, {-720, -180},
                                          {720, 180}};
    for (auto [n, q] : shifts)
        EXPECT_EQ(PreviewShift(n), q) << n;

    OffsetPreview p;
    // ImageY 400 moves the page down by 400 / 4 = 100. The MICR line moves by the image box plus
    // its own MICR box: PreviewShift(400) + PreviewShift(40) = 100 + 10 = 110.
    OffsetTexts texts = T("400", "-1", "40", "");
    p.follow(OffsetBox::ImageY, texts);
    EXPECT_EQ(p.shiftPage(), PageOffset::StaticPage.translated(0, 100));
    EXPECT_EQ(p.shiftMICR(), PageOffset::StaticMICR.translated(0, 110));
    p.follow(OffsetBox::ImageX, texts);
    EXPECT_EQ(p.shiftPage(), PageOffset::StaticPage.translated(-1, 100));
    EXPECT_EQ(p.shiftMICR(), PageOffset::StaticMICR.translated(-1, 110));
    // A MICR box moves the MICR line only, by itself plus the image box of its direction.
    texts[3] = QStringLiteral("-9");
    texts[1] = QStringLiteral("8");  // not yet left: the page stays, the MICR line takes it in
    p.follow(OffsetBox::MicrX, texts);
    EXPECT_EQ(p.shiftPage(), PageOffset::StaticPage.translated(-1, 100));
    // The image box is "8", which was never followed, so the page keeps -1. The MICR line adds the
    // shifts box by box, PreviewShift(8) + PreviewShift(-9) = 2 + (-3) = -1, not the shift of one
    // sum.
    EXPECT_EQ(p.shiftMICR(), PageOffset::StaticMICR.translated(2 - 3, 110));
    p.reset();
    EXPECT_EQ(p.shiftPage(), PageOffset::StaticPage);
    EXPECT_EQ(p.shiftMICR(), PageOffset::StaticMICR);
}

TEST(PageOffsetRules, JobBodyInBoxOrderThenRotate)
{
    const OptionPairTable rotate = RotateTable();
    // The job takes the boxes in box order, skips each empty one and then adds the rotate item.
    // Rotate index 1 gives "1R" and index 2 gives "0R". Index 0, "(no change)", and -1 add
    // nothing, so all-empty boxes give an empty body.
    EXPECT_EQ(OffsetJobBody(T("12", "-5", "", ""), rotate, 1), E("~%o12J~%o-5I~%o1R"));
    EXPECT_EQ(OffsetJobBody(T("", "", "0", "-720"), rotate, 2), E("~%o0N~%o-720M~%o0R"));
    EXPECT_EQ(OffsetJobBody(OffsetTexts(), rotate, 0), QByteArray());
    EXPECT_EQ(OffsetJobBody(OffsetTexts(), rotate, -1), QByteArray());
}

TEST_F(PageOffsetWindow, LoadsCleanAndGatesHelp)
{
    // The window is opened once for each product code from 0 to 5, and each pass first puts text
    // in CommandBuffer. Every load must empty that buffer, leave the window saved and set help
    // topic "7". Only the Help menu depends on the code: it is off for codes 0 and 4.
    for (int code : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(code);
        t.state().ProductCode = qint16(code);
        t.state().CommandBuffer = "left over";
        open();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("QuMB Offsets"));
        EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
        EXPECT_TRUE(w->FileSaved);
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("7"));
        EXPECT_EQ(w->mnuHelp->isEnabled(), code != 0 && code != 4);
        EXPECT_EQ(w->mnuFilePrint, nullptr);
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_EQ(w->Texts(), OffsetTexts());
        EXPECT_EQ(w->cboImageRotate->currentText(), QStringLiteral("(no change)"));
        EXPECT_EQ(w->cboImageRotate->count(), 3);
        EXPECT_FALSE(w->cboImageRotate->isEditable());
    }
}

TEST_F(PageOffsetWindow, KeyFilterHoldsForTypingAndPaste)
{
    open();
    struct Case {
        const char *start;
        int cursor;       // -1: select all
        const char *typed;
        const char *pasted;
        const char *result;
    };
    // Typed keys are filtered one at a time. A minus is kept only at position 0 and only when no
    // minus is there yet. Letters are dropped, and the four-character limit cuts "-7201" to
    // "-720". A paste is refused whole when the result would break the rule, so "12a" and "12345"
    // leave the box empty. "-5" pasted after "1" would put a minus inside the number and is
    // refused. A selected "77" stays when "<esc>" is pasted over it.
    const Case cases[] = {
        {"", -1, "1a2-3", nullptr, "123"},     {"", -1, "-45", nullptr, "-45"},
        {"12", 2, "-", nullptr, "12"},          {"12", 0, "-", nullptr, "-12"},
        {"", -1, "-7201", nullptr, "-720"},     {"-5", 0, "-", nullptr, "-5"},
        {"", -1, nullptr, "12a", ""},           {"", -1, nullptr, "-5", "-5"},
        {"1", 1, nullptr, "-5", "1"},           {"77", -1, nullptr, "<esc>", "77"},
        {"", -1, nullptr, "12345", ""},         {"-9", 2, "\b\b", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " / " << (c.typed ? c.typed : c.pasted));
        w->txtMICRX->setText(QString::fromLatin1(c.start));
        // A cursor of -1 selects all, so what is typed or pasted replaces the start text instead
        // of being inserted into it.
        if (c.cursor < 0)
            w->txtMICRX->selectAll();
        else
            w->txtMICRX->setCursorPosition(c.cursor);
        if (c.typed) {
            for (const char *k = c.typed; *k; ++k) {
                if (*k == '\b')
                    QTest::keyClick(w->txtMICRX, Qt::Key_Backspace);
                else
                    QTest::keyClicks(w->txtMICRX, QString(QLatin1Char(*k)));
            }
        } else {
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(w->txtMICRX, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(w->txtMICRX->text(), QString::fromLatin1(c.result));
    }
    EXPECT_EQ(w->txtMICRX->maxLength(), 4);

    // A drop goes through the same rule: "9x" is refused whole, "-3" is taken in front.
    for (const auto &[dropped, result] : {std::pair{"9x", "12"}, std::pair{"-3", "-312"}}) {
        w->txtImageX->setText(QStringLiteral("12"));
        QMimeData data;
        data.setText(QString::fromLatin1(dropped));
        // x = 2 falls before the first character, so an accepted drop lands in front of "12". "-3"
        // becomes "-312" there, while "9x" is refused whole.
        const QPoint at(2, w->txtImageX->height() / 2);  // before the text
        QDragEnterEvent enterEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->txtImageX, &enterEvent);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->txtImageX, &drop);
        EXPECT_EQ(w->txtImageX->text(), QString::fromLatin1(result)) << dropped;
    }
}

TEST_F(PageOffsetWindow, LeavingABoxChecksTheRangeAndMovesThePreview)
{
    open();
    enter(w->txtImageY);
    // After 400 in image Y and 40 in MICR Y, each box is followed as it is left. The page moves by
    // 400 / 4 = 100 and the MICR line by 100 + 10 = 110, with no message.
    type(w->txtImageY, QStringLiteral("400"));
    leaveTo(w->txtMICRY);
    type(w->txtMICRY, QStringLiteral("40"));
    leaveTo(w->txtImageX);
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_EQ(w->preview().shiftPage(), PageOffset::StaticPage.translated(0, 100));
    EXPECT_EQ(w->preview().shiftMICR(), PageOffset::StaticMICR.translated(0, 110));

    // 721 is refused: the message once, the earlier text back, the focus back in the box.
    type(w->txtImageX, QStringLiteral("-4"));
    leaveTo(w->txtMICRX);
    EXPECT_EQ(w->preview().shiftPage(), PageOffset::StaticPage.translated(-1, 100));
    enter(w->txtImageX);
    type(w->txtImageX, QStringLiteral("721"));
    // Message answers are queued before the action that shows the message. The test then counts
    // the messages, so a second check when the focus comes back would show up as a second message.
    t.dialogs.answerMessage(MsgResult::Ok);
    leaveTo(w->txtMICRX);  // the other horizontal box: it takes the shared remembered text
    QApplication::processEvents();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const MessageSpec m = t.dialogs.messages()[0];
    EXPECT_EQ(m.text, QStringLiteral("Incorrect value entered.  Valid range is -720 to 720."));
    EXPECT_EQ(m.title, QStringLiteral("Notification"));
    EXPECT_EQ(m.icon, MsgIcon::Information);
    // The box gets back "-4", its text from before "721" was typed. The focus returns to it, and
    // the preview keeps the -1 it took from "-4".
    EXPECT_EQ(w->txtImageX->text(), QStringLiteral("-4"));
    EXPECT_TRUE(w->txtImageX->hasFocus());
    EXPECT_EQ(w->preview().shiftPage(), PageOffset::StaticPage.translated(-1, 100));

    // A lone minus sign is out of range; -720 (four characters) passes.
    type(w->txtImageX, QStringLiteral("-"));
    t.dialogs.answerMessage(MsgResult::Ok);
    leaveTo(w->cboImageRotate);
    EXPECT_EQ(t.dialogs.messages().size(), 2);
    EXPECT_EQ(w->txtImageX->text(), QStringLiteral("-4"));
    // "-720" is four characters, so it fits the box and is in range. -720 / 4 = -180 moves the
    // page's left edge by 180 with no new message.
    type(w->txtImageX, QStringLiteral("-720"));
    leaveTo(w->cboImageRotate);
    EXPECT_EQ(t.dialogs.messages().size(), 2);
    EXPECT_EQ(w->preview().shiftPage().left(), PageOffset::StaticPage.left() - 180);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(PageOffsetWindow, UpdatePrinterChecksTextsThatNeverLeftTheirBox)
{
    open();
    enter(w->txtImageY);
    // The boxes are set without being left, so nothing has been checked yet. The download checks
    // them in box order and stops at MICR Y, whose "-" fails: one message, the focus in that box,
    // and no job. MICR X's "999" is never reported.
    setTexts(T("5", "", "-", "999"));
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload_Click();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({QStringLiteral("Incorrect value entered.  Valid range is -720 to 720.")}));
    EXPECT_TRUE(w->txtMICRY->hasFocus());
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

TEST_F(PageOffsetWindow, SendsTheJobAndOnYesTheQualityDocument)
{
    // With UseLogin on, both jobs are wrapped with the "ADMIN" name and the password from SetUp. A
    // Yes to the question sends the quality-document command as a second job.
    t.state().UseLogin = true;
    open();
    type(w->txtImageY, QStringLiteral("12"));
    type(w->txtImageX, QStringLiteral("-5"));
    choose(w->cboImageRotate, QStringLiteral("Enable"));
    t.dialogs.answerMessage(MsgResult::Yes);
    w->cmdDownload->click();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const MessageSpec q = t.dialogs.messages()[0];
    EXPECT_EQ(q.text, QStringLiteral("The QuMB Offset Values have been sent to the selected printer.\n"
                                     "Print Quality Document to verify adjustments?"));
    EXPECT_EQ(q.title, QStringLiteral("Notification"));
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    ASSERT_EQ(t.spooler.jobs.size(), 2);
    EXPECT_EQ(t.spooler.jobs[0].data, SettingsJobBytes(E("~%o12J~%o-5I~%o1R"), QStringLiteral("ADMIN"), QStringLiteral("q1w")));
    EXPECT_EQ(t.spooler.jobs[1].data, CommandJobBytes(E("~%-12403X"), QStringLiteral("ADMIN"), QStringLiteral("q1w")));
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());

    // No: the offsets alone. Every box empty and "(no change)": the envelope around nothing.
    t.state().UseLogin = false;
    // This No answers the save question that mnuFileNew asks for the changed window. It is queued
    // before the trigger, and the spooler is cleared after it, so only the next download's job is
    // counted.
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileNew->trigger();
    t.spooler.jobs.clear();
    t.dialogs.answerMessage(MsgResult::No);
    w->cmdDownload->click();
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    // Every box is empty and the rotate item is "(no change)", so the body is empty but the
    // settings envelope is still sent.
    EXPECT_EQ(t.spooler.jobs[0].data, SettingsHead + SettingsTail);
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(PageOffsetWindow, NoQuestionWhenTheOffsetsDidNotGoOut)
{
    open();
    // The spooler refuses the job, so only the output routine's own message appears. The
    // quality-document question is not asked, and CommandBuffer is still emptied.
    t.spooler.nextResult.status = SpoolResult::Refused;
    t.dialogs.answerMessage(MsgResult::Ok);  // the output routine's own message
    w->cmdDownload->click();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages()[0].title, QStringLiteral("ZORV Printer Utility"));
    EXPECT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(PageOffsetWindow, ChangesMarkTheWindowUnsaved)
{
    open();
    // Choosing the item that is already shown is no change, so the window stays saved. Only a
    // different item, or typing in a box, marks it unsaved.
    choose(w->cboImageRotate, QStringLiteral("(no change)"));
    EXPECT_TRUE(w->FileSaved);
    choose(w->cboImageRotate, QStringLiteral("Disable"));
    EXPECT_FALSE(w->FileSaved);
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileNew->trigger();
    EXPECT_TRUE(w->FileSaved);
    type(w->txtMICRY, QStringLiteral("3"));
    EXPECT_FALSE(w->FileSaved);
    // The one message is the save question from mnuFileNew. Typing "3" afterwards marks the window
    // unsaved again but asks nothing.
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({QStringLiteral("Do you want to save changes to QuMB Offset Values?")}));
}

TEST_F(PageOffsetWindow, SaveNewReopenRestoresTheValuesAndLeavesTheWindowUnsaved)
{
    open();
    type(w->txtImageY, QStringLiteral("12"));
    type(w->txtImageX, QStringLiteral("-5"));
    choose(w->cboImageRotate, QStringLiteral("Enable"));
    const QString file = t.tempDir + QStringLiteral("/example.qmo");
    t.dialogs.answerSave(file);
    w->mnuFileSave->trigger();
    EXPECT_TRUE(w->FileSaved);
    // The file is a tag line followed by one line of five quoted fields: the four box texts in box
    // order, then the rotate item's text, each line ending in CR LF.
    EXPECT_EQ(readFile(file), QByteArray("[ZORVQMO,v1.0]\r\n\"12\",\"-5\",\"\",\"\",\"Enable\"\r\n"));

    w->mnuFileNew->trigger();
    EXPECT_EQ(w->Texts(), OffsetTexts());
    t.dialogs.answerOpen(file);
    w->mnuFileOpen->trigger();
    EXPECT_EQ(w->Texts(), T("12", "-5", "", ""));
    EXPECT_EQ(w->cboImageRotate->currentText(), QStringLiteral("Enable"));
    // Opening a file fills the boxes without following them, so the preview stays at the static
    // positions. The window is marked unsaved, and its title gains the file name.
    EXPECT_EQ(w->preview().shiftPage(), PageOffset::StaticPage);
    EXPECT_EQ(w->preview().shiftMICR(), PageOffset::StaticMICR);
    EXPECT_FALSE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("QuMB Offsets - example.qmo"));

    // A text out of range is not written, so every saved file opens again.
    type(w->txtMICRX, QStringLiteral("999"));
    t.dialogs.answerMessage(MsgResult::Ok);
    w->mnuFileSave->trigger();
    // The save is refused with the range message and the file keeps its old bytes, so every file
    // the window writes passes its own open check.
    EXPECT_TRUE(t.dialogs.messages().last().text.contains(QStringLiteral("Valid range is -720 to 720")));
    EXPECT_EQ(readFile(file), QByteArray("[ZORVQMO,v1.0]\r\n\"12\",\"-5\",\"\",\"\",\"Enable\"\r\n"));
    EXPECT_FALSE(w->FileSaved);
}

TEST_F(PageOffsetWindow, OpenTakesOnlyFieldsTheBoxesWouldAccept)
{
    open();
    const OffsetTexts before = T("1", "2", "3", "4");
    struct Case {
        const char *what;
        QByteArray bytes;
        bool taken;
        OffsetTexts texts;  // when taken
        const char *rotate;
    };
    QByteArray binary;
    // 2048 bytes from a formula, used only as content that is not a settings file.
    for (int i = 0; i < 2048; ++i)
        binary += char(i * 13 + 1);
    // A file is taken only when its first line contains the tag anywhere and its second line has
    // at least five fields. Each of the first four fields must be a text the boxes accept and in
    // range. Lines after the second are ignored, as is a sixth field. A bare LF line end and a
    // missing final line end are accepted. An unmatched rotate text such as the lowercase "enable"
    // gives "(no change)".
    const Case cases[] = {
        {"escape in a field", "[ZORVQMO,v1.0]\r\n\"<esc>&k2G\",\"\",\"\",\"\",\"Enable\"\r\n", false, {}, nullptr},
        {"out of range", "[ZORVQMO,v1.0]\r\n\"721\",\"\",\"\",\"\",\"\"\r\n", false, {}, nullptr},
        {"five digits", "[ZORVQMO,v1.0]\r\n\"\",\"\",\"\",\"10000\",\"\"\r\n", false, {}, nullptr},
        {"minus inside", "[ZORVQMO,v1.0]\r\n\"\",\"12-3\",\"\",\"\",\"\"\r\n", false, {}, nullptr},
        {"lone minus", "[ZORVQMO,v1.0]\r\n\"-\",\"\",\"\",\"\",\"\"\r\n", false, {}, nullptr},
        {"four fields", "[ZORVQMO,v1.0]\r\n\"1\",\"2\",\"3\",\"4\"\r\n", false, {}, nullptr},
        {"no second line", "[ZORVQMO,v1.0]\r\n", false, {}, nullptr},
        {"empty", "", false, {}, nullptr},
        {"binary", binary, false, {}, nullptr},
        {"tag on line 2", "\r\n[ZORVQMO,v1.0]\r\n\"\",\"\",\"\",\"\",\"\"\r\n", false, {}, nullptr},
        {"tag in line 1 with more, extra lines",
         "x[ZORVQMO,v1.0]x\r\n\"-720\",\"720\",\"0\",\"\",\"Disable\"\r\n\"9\",\"9\",\"9\",\"9\",\"Enable\"\r\n", true,
         T("-720", "720", "0", ""), "Disable"},
        {"unknown rotate, sixth field", "[ZORVQMO,v1.0]\n\"5\",\"\",\"\",\"-1\",\"enable\",\"x\"", true,
         T("5", "", "", "-1"), "(no change)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from known boxes, rotate index 1 ("Enable") and a saved window, so a
        // refused file can be seen to change none of them.
        setTexts(before);
        SetListIndex(w->cboImageRotate, 1);
        w->FileSaved = true;
        const QString file = t.tempDir + QStringLiteral("/case.qmo");
        ASSERT_TRUE(writeFile(file, c.bytes));
        if (!c.taken)
            t.dialogs.answerMessage(MsgResult::Ok);
        EXPECT_EQ(w->OpenSettingsFile(file), c.taken);
        if (c.taken) {
            EXPECT_EQ(w->Texts(), c.texts);
            EXPECT_EQ(w->cboImageRotate->currentText(), QString::fromLatin1(c.rotate));
            EXPECT_FALSE(w->FileSaved);
        } else {
            EXPECT_EQ(t.dialogs.messages().last().text, WrongFileMessage);
            EXPECT_EQ(t.dialogs.messages().last().title, QStringLiteral("QuMB Offsets"));
            EXPECT_EQ(w->Texts(), before);
            EXPECT_EQ(w->cboImageRotate->currentText(), QStringLiteral("Enable"));
            EXPECT_TRUE(w->FileSaved);
            EXPECT_TRUE(w->CurrentFile.isEmpty());
        }
        // An accepted file sets CurrentFile, so it is cleared here and the next refused case can
        // check that it stays empty.
        w->CurrentFile.clear();
    }
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(PageOffsetWindow, EnterPressesNothingEscAsksAndExitEmptiesTheCommandBuffer)
{
    open();
    enter(w->txtImageY);
    type(w->txtImageY, QStringLiteral("7"));
    // Neither Return nor Enter presses a button: no job and no message follow.
    QTest::keyClick(w->txtImageY, Qt::Key_Return);
    QTest::keyClick(w->txtImageY, Qt::Key_Enter);
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    t.dialogs.answerMessage(MsgResult::No);
    // Escape closes the window, first asking the Yes/No save question because "7" was typed.
    QTest::keyClick(w->txtImageY, Qt::Key_Escape);
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({QStringLiteral("Do you want to save changes to QuMB Offset Values?")}));
    EXPECT_EQ(t.dialogs.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_FALSE(w->isVisible());

    open();
    w->show();
    t.state().CommandBuffer = "pending";
    // Exit empties a CommandBuffer that was filled after the window opened, not only the one
    // present at load.
    w->mnuFileExit->trigger();
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PageOffsetWindow, Screenshot)
{
    open();
    enter(w->txtImageX);
    type(w->txtImageX, QStringLiteral("360"));
    leaveTo(w->txtMICRY);
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    // The picture is always taken, but it is written to a file only when ZORV_SCREENSHOT_DIR names
    // a directory.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(dir + QStringLiteral("/frmPageOffset.png"));
}
