// The security options window driven headlessly: gating, job, controls, files and report.
#include "UpDown.h"
#include "clsKeyVal.h"
#include "doubles.h"
#include "ReportForm.h"
#include "frmSecurity.h"
#include "frmSecurityPrint.h"
#include "modUtilCrypt.h"
#include "windowtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Copies of the shared settings-job prefix and suffix, which wrap every expected job body in the
// tests that send with UseLogin off.
const QByteArray Head = SettingsHead;
const QByteArray Tail = SettingsTail;

// Fixture that builds one frmSecurity per call to open(), so a test can reopen the window under
// another product code by calling open() again; the previous window is replaced through the
// unique_ptr.
class SecurityWindow : public ::testing::Test {
protected:
    // Shared test context: state, printers, spooler, dialog answers, settings, temp directory and
    // the page printer used by the report test.
    TestContext t;
    std::unique_ptr<frmSecurity> w;

    // Product code, UseLogin and the printer list are set before the window is built, because the
    // loaded window is checked for its gating straight after open() with no further call.
    void open(int productCode)
    {
        t.state().ProductCode = qint16(productCode);
        t.state().UseLogin = false;
        // One printer only, so every sent job can be checked for landing on "MICR-1".
        t.setPrinters({QStringLiteral("MICR-1")});
        w = std::make_unique<Loaded<frmSecurity>>(t.ctx);
    }
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;  // no save question when the fixture ends
    }
    // Clicks the window's Update Printer button through the shared helper with the security
    // confirmation and returns the bytes of the job that was spooled.
    QByteArray sendAndTakeJob() { return ::sendAndTakeJob(t, w->cmdDownload, security::Confirmation); }
};

}  // namespace

// gtest finds this overload by name and uses it to print SecurityOptions values when an EXPECT_EQ
// on them fails; the password and both PINs print as plain text.
void PrintTo(const SecurityOptions &o, std::ostream *os)
{
    *os << "{lists " << o.micrMode << ',' << o.trayRemap << ',' << o.decryptionMode << ',' << o.languages << ','
        << o.altCommandSet << ',' << o.tonerResponse << " esc " << o.escValue << " password \""
        << o.decryptionPassword.toStdString() << "\" pins \"" << o.printerPin.toStdString() << "\" \""
        << o.micrPin.toStdString() << "\"}";
}

// Checks the freshly loaded window under each product code: idle state, the number of MICR mode
// entries, and which controls and labels are enabled.
TEST_F(SecurityWindow, LoadsIdleWithControlsGatedByProductType)
{
    // One row per product code; each bool is the expected enabled state of one control and its
    // label, and help is the Help menu.
    struct Row {
        int code;
        int micrEntries;
        bool esc, tray, decrypt, languages, password, printerPin, micrPin, altCommand, toner, help;
    };
    // Codes 0 and 4 enable nothing but the MICR list with one entry. Code 3 enables only the
    // escape, alt command and toner groups, and code 1 differs from 2 and 5 only in toner
    // response.
    const Row rows[] = {
        {0, 1, false, false, false, false, false, false, false, false, false, false},
        {1, 6, true, true, true, true, true, true, true, true, false, true},
        {2, 6, true, true, true, true, true, true, true, true, true, true},
        {3, 4, true, false, false, false, false, false, false, true, true, true},
        {4, 1, false, false, false, false, false, false, false, false, false, false},
        {5, 6, true, true, true, true, true, true, true, true, true, true},
    };
    // Each pass opens a new window and resets it at the end, so the rows do not affect one
    // another.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.code);
        open(r.code);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Security Options"));
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("1"));
        EXPECT_FALSE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);
        EXPECT_TRUE(w->CurrentFile.isEmpty());
        // The MICR list is enabled under every code, but its number of entries depends on the
        // product type.
        EXPECT_EQ(w->cboMICRmode->count(), r.micrEntries);
        EXPECT_TRUE(w->cboMICRmode->isEnabled());
        // Control and label pairs are checked together, so a label that does not follow its
        // control's gating fails on its own line.
        const struct {
            QWidget *control;
            QLabel *label;
            bool on;
        } groups[] = {
            {w->udESC, w->lblAltEscape, r.esc},
            {w->cboTrayRemap, w->lblTrayRemap, r.tray},
            {w->cboDecryptionMode, w->lblDecryptionMode, r.decrypt},
            {w->cboLanguagesSupported, w->lblLanguagesSupported, r.languages},
            {w->edtDecryptionPassword, w->lblPassword, r.password},
            {w->edtPrinterPin, w->lblPrinterPin, r.printerPin},
            {w->edtMICRPin, w->lblMICRPin, r.micrPin},
            {w->cboAltCommandSet, w->lblAltCommandSet, r.altCommand},
            {w->cboTonerSensorResponse, w->lblTonerSensorResponse, r.toner},
        };
        for (const auto &g : groups) {
            EXPECT_EQ(g.control->isEnabled(), g.on) << g.control->objectName().toStdString();
            EXPECT_EQ(g.label->isEnabled(), g.on) << g.label->objectName().toStdString();
        }
        EXPECT_EQ(w->lblEscapeCHR->isEnabled(), r.esc);
        // The Help menu follows the same gating as most controls: off only for codes 0 and 4.
        EXPECT_EQ(w->mnuHelp->isEnabled(), r.help);
        // Every list idle, the boxes at their idle texts.
        for (QComboBox *c : w->findChildren<QComboBox *>())
            EXPECT_EQ(c->currentText(), QStringLiteral("(no change)")) << c->objectName().toStdString();
        // Both PIN boxes start with the idle text itself, unlike the password box, which starts
        // empty.
        EXPECT_EQ(w->edtPrinterPin->text(), QStringLiteral("(no change)"));
        EXPECT_EQ(w->edtMICRPin->text(), QStringLiteral("(no change)"));
        EXPECT_EQ(w->edtDecryptionPassword->text(), QString());
        EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("(no change)"));
        // A value of 0 in the escape up-down is the idle state and goes with the "(no change)"
        // label.
        EXPECT_EQ(w->udESC->value(), 0);
        // The window is dropped before the next row so that TearDown only sees the last one.
        w.reset();
    }
}

// Sets every option under code 2 with login on and checks the whole job byte for byte, the order
// of the commands included.
TEST_F(SecurityWindow, SendsEveryOptionSetThroughTheControls)
{
    open(2);
    // Login is switched on after the window is built; the expected job then starts with JobHead
    // instead of Head and carries extra commands around the option commands.
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("admin1");
    choose(w->cboMICRmode, QStringLiteral("MICR Always"));
    // The first step up from idle lands on 127; 62 steps down then give 127 - 62 = 65, which the
    // label later shows as "ASCII 65".
    w->udESC->stepUp();  // 127
    for (int i = 0; i < 62; ++i)
        w->udESC->stepDown();  // 65
    choose(w->cboTrayRemap, QStringLiteral("Enable"));
    choose(w->cboDecryptionMode, QStringLiteral("Always"));
    choose(w->cboLanguagesSupported, QStringLiteral("PCL5"));
    type(w->edtDecryptionPassword, QStringLiteral("ab<esc>"));
    type(w->edtPrinterPin, QStringLiteral("1234"));
    type(w->edtMICRPin, QStringLiteral("0"));
    choose(w->cboAltCommandSet, QStringLiteral("Disable"));
    choose(w->cboTonerSensorResponse, QStringLiteral("Flush"));
    EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("ASCII 65"));
    // Any set option marks the window unsaved.
    EXPECT_FALSE(w->FileSaved);

    const QByteArray job = sendAndTakeJob();
    EXPECT_EQ(job, JobHead +
                       E("~%u5WADMIN~%p6Wadmin1~%u1S~%v1D"
                         "~%t4X~%e1WA~%i1T~%c1M~%l1T~%c3Wab~~%l4W1234~%m1W0~%i0E~%t3E"
                         "~%v0D~%u0S") +
                       JobTail);
    EXPECT_EQ(t.spooler.jobs.last().printer, QStringLiteral("MICR-1"));
    // The sent job is also kept in the shared state's CommandBuffer.
    EXPECT_EQ(t.state().CommandBuffer, job);
}

// Sets one option at a time in a new window and checks that the job holds only that option's
// command between Head and Tail.
TEST_F(SecurityWindow, SendsEachOptionAlone)
{
    struct Case {
        const char *what;
        int code;
        std::function<void(frmSecurity &)> set;
        QByteArray body;
    };
    // The product code of each case is one that enables the control involved. In the text cases
    // the count before W equals the length of the value: 10 for "pass word!", 4 for "0042", 1 for
    // "7".
    const Case cases[] = {
        {"MICR Off", 1, [](frmSecurity &f) { choose(f.cboMICRmode, "MICR Off"); }, E("~%t1X")},
        {"MICR Off (timeout)", 5, [](frmSecurity &f) { choose(f.cboMICRmode, "MICR Off (timeout)"); }, E("~%t3X")},
        {"type 3 MICR On", 3, [](frmSecurity &f) { choose(f.cboMICRmode, 1); }, E("~%t2X")},
        {"Hardware Settings", 2, [](frmSecurity &f) { choose(f.cboMICRmode, "Hardware Settings"); }, E("~%t0X")},
        {"first Up", 3, [](frmSecurity &f) { f.udESC->upButton()->click(); }, E("~%e1W\x7f")},
        {"tray Disable", 2, [](frmSecurity &f) { choose(f.cboTrayRemap, "Disable"); }, E("~%i0T")},
        {"Job By Job", 2, [](frmSecurity &f) { choose(f.cboDecryptionMode, "Job By Job"); }, E("~%c0M")},
        {"languages All", 2, [](frmSecurity &f) { choose(f.cboLanguagesSupported, "All"); }, E("~%l0T")},
        {"password", 2, [](frmSecurity &f) { type(f.edtDecryptionPassword, "pass word!"); }, E("~%c10Wpass word!")},
        {"printer PIN", 2, [](frmSecurity &f) { type(f.edtPrinterPin, "0042"); }, E("~%l4W0042")},
        {"MICR PIN", 5, [](frmSecurity &f) { type(f.edtMICRPin, "7"); }, E("~%m1W7")},
        {"alt command set", 3, [](frmSecurity &f) { choose(f.cboAltCommandSet, "Enable"); }, E("~%i1E")},
        {"toner Warn", 3, [](frmSecurity &f) { choose(f.cboTonerSensorResponse, "Warn"); }, E("~%t1E")},
    };
    // A new window for each case, so the only option set in it is the case's own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.code);
        c.set(*w);
        // A single set option is enough to enable Update Printer.
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_EQ(sendAndTakeJob(), Head + c.body + Tail);
        w.reset();
    }
}

// Update Printer and the saved flag follow whether any option differs from idle, not whether an
// edit was made: going back to idle disables the button and marks the window saved again.
TEST_F(SecurityWindow, UpdatePrinterFollowsWhetherAnyOptionIsSet)
{
    open(2);
    choose(w->cboTrayRemap, QStringLiteral("Enable"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->FileSaved);
    // Choosing the idle entry again undoes the change, so the window counts as saved.
    choose(w->cboTrayRemap, QStringLiteral("(no change)"));
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_TRUE(w->FileSaved);

    type(w->edtPrinterPin, QStringLiteral("5"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    w->edtPrinterPin->selectAll();
    // An empty PIN box counts as idle, the same as the idle text.
    QTest::keyClick(w->edtPrinterPin, Qt::Key_Backspace);  // emptied: idle again
    EXPECT_EQ(w->edtPrinterPin->text(), QString());
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_TRUE(w->FileSaved);

    type(w->edtDecryptionPassword, QStringLiteral("x"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    // One Backspace empties the one-character password, and the empty box is idle.
    QTest::keyClick(w->edtDecryptionPassword, Qt::Key_Backspace);
    EXPECT_FALSE(w->cmdDownload->isEnabled());

    // New resets everything, the disabled controls too, and asks first when unsaved.
    choose(w->cboMICRmode, 1);
    // The answer is queued before New, because an unsaved window asks to save first; No discards
    // the changes.
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileNew_Click();
    EXPECT_EQ(t.dialogs.messages().last().text, QStringLiteral("Do you want to save changes to Security Options?"));
    // New offers Cancel as well, unlike the Esc and close box question later, which is YesNo.
    EXPECT_EQ(t.dialogs.messages().last().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(w->cboMICRmode->currentIndex(), 0);
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_TRUE(w->FileSaved);
    // Neither New nor the edits before it send anything to the printer.
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

// Walks the escape value across its range under code 5 and checks that the label, the button and
// the job follow it.
TEST_F(SecurityWindow, AlternateEscapeUpDownAndItsLabel)
{
    open(5);
    // The up button from idle jumps straight to 127 rather than to 1.
    w->udESC->upButton()->click();
    EXPECT_EQ(w->udESC->value(), 127);
    EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("ASCII 127"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    w->udESC->upButton()->click();
    EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("ASCII 128"));
    // From 128, 127 clicks down reach 1, which is still a real value and is sent as that byte.
    for (int i = 0; i < 127; ++i)
        w->udESC->downButton()->click();
    EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("ASCII 1"));
    EXPECT_EQ(sendAndTakeJob(), Head + E("~%e1W\x01") + Tail);
    // One more click down reaches 0, which is the idle state again: the label shows the idle text
    // and the window counts as saved.
    w->udESC->downButton()->click();
    EXPECT_EQ(w->udESC->value(), 0);
    EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("(no change)"));
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_TRUE(w->FileSaved);
    w->udESC->downButton()->click();  // stays at 0
    EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("(no change)"));
    // With nothing set, Update Printer still builds a job, and the job holds only Head and Tail.
    w->UpdatePrinterProperties();
    EXPECT_EQ(t.state().CommandBuffer, Head + Tail);
    // The top end: the value and the label stay in step.
    for (int i = 0; i < 200; ++i)
        w->udESC->stepUp();
    // Stepping up from 0 goes to 127 and then one by one, so 200 steps are more than enough to
    // reach the 255 cap, where the value stays.
    EXPECT_EQ(w->udESC->value(), 255);
    EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("ASCII 255"));
    EXPECT_EQ(sendAndTakeJob(), Head + E("~%e1W\xff") + Tail);
}

// Checks the key and paste filtering of the PIN boxes and the range check that runs when a PIN box
// is left or on Update Printer.
TEST_F(SecurityWindow, PinBoxesTakeDigitsOnlyAndCheckTheTextOnLeaving)
{
    open(2);
    QLineEdit *pin = w->edtPrinterPin;
    // Of the five digits in "12a-3.45", only the first four fit, so the box ends at "1234".
    type(pin, QStringLiteral("12a-3.45"));  // letters and punctuation dropped, the fifth digit too
    EXPECT_EQ(pin->text(), QStringLiteral("1234"));
    QTest::keyClick(pin, Qt::Key_Backspace);
    EXPECT_EQ(pin->text(), QStringLiteral("123"));
    QTest::keyClicks(pin, QStringLiteral("9"));
    // After "123" and "9" the box holds "1239"; replacing the selected first character with 8
    // gives "8239" while staying within four digits.
    pin->setSelection(0, 1);  // with a selection a digit may replace it
    QTest::keyClicks(pin, QStringLiteral("8"));
    EXPECT_EQ(pin->text(), QStringLiteral("8239"));
    EXPECT_TRUE(w->edtPrinterPin_Validate());
    // "0" is accepted, because 0 means no PIN.
    type(pin, QStringLiteral("0"));
    EXPECT_TRUE(w->edtPrinterPin_Validate());
    // Neither check showed a message, so no answer had to be queued.
    EXPECT_TRUE(t.dialogs.messages().isEmpty());

    // A paste is taken whole, when it is up to four digits, or not at all, whatever the modifiers.
    for (const char *pasted : {"abc", "0x", "(NO CHANGE)", "12345", "12a", "1\n"}) {
        SCOPED_TRACE(pasted);
        // Each pass starts again from "7", so a refused paste is seen as the text staying "7".
        type(pin, QStringLiteral("7"));
        QApplication::clipboard()->setText(QString::fromLatin1(pasted));
        pin->selectAll();
        // Every pasted text is selected over the whole box; any non-digit or a fifth digit makes
        // the paste change nothing.
        QTest::keyClick(pin, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(pin->text(), QStringLiteral("7"));
    }
    QApplication::clipboard()->setText(QStringLiteral("0042"));
    pin->selectAll();
    QTest::keyClick(pin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pin->text(), QStringLiteral("0042"));
    // An Alt-modified letter is not typed into the box.
    QTest::keyClick(pin, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(pin->text(), QStringLiteral("0042"));

    // Editing the idle text can leave a text that the check refuses when the box is left.
    const QList<std::function<void()>> edits = {
        [pin] { pin->end(false); QTest::keyClick(pin, Qt::Key_Backspace); },       // "(no change"
        [pin] { pin->setSelection(0, 1); QTest::keyClicks(pin, QStringLiteral("5")); },  // "5no change)"
    };
    // Each edit changes the idle text into a text that is neither idle, empty nor a valid PIN,
    // which enables Update Printer and fails the check.
    for (const auto &edit : edits) {
        // setText is used because code that sets the text does not run the check.
        pin->setText(QStringLiteral("(no change)"));
        edit();
        SCOPED_TRACE(pin->text().toStdString());
        EXPECT_NE(pin->text(), QStringLiteral("(no change)"));
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        // Two Ok answers are queued per pass, one for the direct check and one for Update Printer;
        // allAnswersUsed below proves that both messages were shown.
        t.dialogs.answerMessage(MsgResult::Ok);
        EXPECT_FALSE(w->edtPrinterPin_Validate());
        const MessageSpec m = t.dialogs.messages().last();
        EXPECT_EQ(m.text, QStringLiteral("PIN must be within range 1 to 9999, or 0 for no PIN"));
        EXPECT_EQ(m.title, QStringLiteral("PCL Job Password"));
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        // Update Printer runs the same check and sends nothing.
        t.dialogs.answerMessage(MsgResult::Ok);
        // Update Printer refuses to send while the PIN check fails.
        w->cmdDownload->click();
        EXPECT_TRUE(t.spooler.jobs.isEmpty());
    }
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    // The idle text and an empty box pass; the check does not run when code sets the text.
    t.dialogs.answerMessage(MsgResult::No);
    // New resets the PIN box to its idle text, and that text passes the check, as does an empty
    // box.
    w->mnuFileNew_Click();
    EXPECT_TRUE(w->edtPrinterPin_Validate());
    pin->clear();
    EXPECT_TRUE(w->edtPrinterPin_Validate());
    EXPECT_TRUE(w->edtMICRPin_Validate());
}

// Shows the window, so that moving the keyboard focus really runs the PIN check on leaving the
// box.
TEST_F(SecurityWindow, PinCheckRunsWhenTheFocusLeavesTheBox)
{
    open(2);
    w->show();
    QApplication::setActiveWindow(w.get());
    // Tab focus selects the whole idle text, so a typed digit replaces it rather than being added
    // to it.
    w->edtMICRPin->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w->edtMICRPin->selectedText(), QStringLiteral("(no change)"));  // typing replaces it
    // End and Backspace leave "(no change", which the check refuses.
    QTest::keyClick(w->edtMICRPin, Qt::Key_End);
    QTest::keyClick(w->edtMICRPin, Qt::Key_Backspace);  // "(no change"
    t.dialogs.answerMessage(MsgResult::Ok);
    // Moving focus to another control runs the check; exactly one message is expected.
    w->cboTonerSensorResponse->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({QStringLiteral("PIN must be within range 1 to 9999, or 0 for no PIN")}));
    // After the refused check the focus is back in the MICR PIN box.
    EXPECT_TRUE(w->edtMICRPin->hasFocus());
}

// Under code 1 the password box is enabled; it refuses characters above 126 both when typed and
// when pasted.
TEST_F(SecurityWindow, DecryptionPasswordRefusesCharactersAbove126AndShowsStars)
{
    open(1);
    QLineEdit *pw = w->edtDecryptionPassword;
    // The password is echoed as stars and is limited to 128 characters.
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pw->maxLength(), 128);
    type(pw, QStringLiteral("a"));
    // A key event carrying é is sent directly, since keyClicks may not produce that character; it
    // is dropped while the later "b~" is kept, 126 being the highest code accepted.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
    QApplication::sendEvent(pw, &press);
    QTest::keyClicks(pw, QStringLiteral("b~"));
    EXPECT_EQ(pw->text(), QStringLiteral("ab~"));
    // A paste with one character above 126 is refused whole, so the earlier text stays.
    QApplication::clipboard()->setText(QStringLiteral("caf\u00e9"));
    pw->selectAll();
    QTest::keyClick(pw, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pw->text(), QStringLiteral("ab~"));
    // The display shows one star per character: three for "ab~".
    EXPECT_EQ(pw->displayText(), QStringLiteral("***"));
}

// Return and Enter in text boxes and lists neither send nor ask anything; Esc and the close box go
// through the save question.
TEST_F(SecurityWindow, EnterPressesNothingAndEscGoesThroughTheSaveQuestion)
{
    open(2);
    w->show();
    // An option is set first, so the window is unsaved and Esc has something to ask about.
    choose(w->cboTrayRemap, QStringLiteral("Enable"));
    for (QWidget *box : {static_cast<QWidget *>(w->edtPrinterPin), static_cast<QWidget *>(w->edtDecryptionPassword),
                         static_cast<QWidget *>(w->cboTrayRemap)}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
    }
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.dialogs.messages().isEmpty());

    t.dialogs.answerMessage(MsgResult::No);
    // Esc in any control closes the window; the No answer closes it without saving.
    QTest::keyClick(w->edtMICRPin, Qt::Key_Escape);
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages().last().text, QStringLiteral("Do you want to save changes to Security Options?"));
    // This question offers only Yes and No, unlike New, which also offers Cancel.
    EXPECT_EQ(t.dialogs.messages().last().buttons, MsgButtons::YesNo);
    EXPECT_FALSE(w->isVisible());

    // The close box asks the same, and Yes saves before closing.
    open(2);
    w->show();
    choose(w->cboLanguagesSupported, QStringLiteral("All"));
    // With Yes, the save dialog is answered with this path and the file is written before the
    // window closes.
    const QString file = t.tempDir + QStringLiteral("/closing.psf");
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerSave(file);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

namespace {

// The plain text of a scrambled file.
QByteArray plainFile(const QString &path)
{
    // Returns an empty array when the file cannot be opened or lacks the final CRLF, so a
    // comparison fails rather than reading garbage.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (!bytes.endsWith("\r\n"))
        return {};
    // Only the CRLF is dropped before the rest is unscrambled.
    bytes.chop(2);
    return DecryptString(bytes);
}

// Sets every control to a value that is not idle. Lists are chosen by index even when disabled;
// text boxes are typed only when enabled.
void setEverything(frmSecurity &f)
{
    // The MICR list has a different length per product type, so the entry is counted from the end.
    choose(f.cboMICRmode, f.cboMICRmode->count() - 2);  // MICR Always
    // One step up from idle gives 127, the value the round trip test checks on the label.
    f.udESC->stepUp();
    choose(f.cboTrayRemap, 2);
    choose(f.cboDecryptionMode, 1);
    choose(f.cboLanguagesSupported, 2);
    if (f.edtDecryptionPassword->isEnabled())
        type(f.edtDecryptionPassword, QStringLiteral("s3cr<esc>t|{x}y"));
    if (f.edtPrinterPin->isEnabled())
        type(f.edtPrinterPin, QStringLiteral("0"));
    if (f.edtMICRPin->isEnabled())
        type(f.edtMICRPin, QStringLiteral("4321"));
    choose(f.cboAltCommandSet, 1);
    choose(f.cboTonerSensorResponse, 3);
}

}  // namespace

// For each product type that enables something, saves every option, reopens the file and checks
// what comes back, along with file permissions, scrambling and the folder setting.
TEST_F(SecurityWindow, SaveAndReopenRoundTripUnderEachProductType)
{
    for (int code : {1, 2, 3, 5}) {
        SCOPED_TRACE(code);
        // Each type gets its own window and its own file.
        open(code);
        // Disabled controls are set as well: they are written but neither read nor sent.
        setEverything(*w);
        // Options() is taken before saving, to compare with what the file holds and what reopening
        // gives.
        const SecurityOptions saved = w->Options();
        // Keeps the job sent before the save, to compare with the job after reopening.
        w->UpdatePrinterProperties();
        const QByteArray job = t.state().CommandBuffer;

        const QString file = t.tempDir + QStringLiteral("/type%1.psf").arg(code);
        // For code 5 an existing file with group and other read access is made first, so the save
        // is seen to replace it with owner-only rights.
        if (code == 5) {  // a file readable by others that the save replaces
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        t.dialogs.answerSave(file);
        w->mnuFileSave_Click();
        EXPECT_TRUE(w->FileSaved);
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Security Options - type%1.psf").arg(code));
        // The saved file must be readable and writable by its owner only, and not executable.
        const QFileDevice::Permissions perms = QFileInfo(file).permissions();
        EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                              QFileDevice::WriteOther | QFileDevice::ExeOwner))
            << std::hex << int(perms);
        QFile raw(file);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        // The plain header must not appear in the raw bytes, which shows that the tag line is
        // scrambled too.
        EXPECT_FALSE(raw.readAll().contains("[ZORVPSF,v1.0]"));  // scrambled, tag included
        // The expected plain text is built by the same record writer and key-value text that the
        // save uses, from the options taken before saving.
        clsKeyVal expected;
        WriteSecurityRecords(expected, w->tables(), saved);
        EXPECT_EQ(plainFile(file), expected.KeyValText(security::FileTag));

        // After a successful save New asks nothing, so no answer is queued.
        w->mnuFileNew_Click();  // saved: no question
        EXPECT_FALSE(w->cmdDownload->isEnabled());
        t.dialogs.answerOpen(file);
        w->mnuFileOpen_Click();
        EXPECT_TRUE(w->FileSaved);
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_EQ(w->CurrentFile, file);
        // The gating tells which controls are enabled under this product type; only those values
        // come back from the file.
        const SecurityGating g = w->gating();
        SecurityOptions want;  // only the enabled controls are read; the others keep their New values
        want.micrMode = saved.micrMode;
        // The MICR mode is always read back, because its list is enabled under every product code.
        if (g.altEscape)
            want.escValue = saved.escValue;
        if (g.trayRemap)
            want.trayRemap = saved.trayRemap;
        if (g.decryptionMode)
            want.decryptionMode = saved.decryptionMode;
        if (g.languages)
            want.languages = saved.languages;
        if (g.decryptionPassword)
            want.decryptionPassword = saved.decryptionPassword;
        if (g.printerPin)
            want.printerPin = saved.printerPin;
        if (g.micrPin)
            want.micrPin = saved.micrPin;
        if (g.altCommandSet)
            want.altCommandSet = saved.altCommandSet;
        if (g.tonerResponse)
            want.tonerResponse = saved.tonerResponse;
        EXPECT_EQ(w->Options(), want);
        // All four types tested enable the escape up-down, so the value set by one step up, 127,
        // comes back each time.
        EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("ASCII 127"));
        // Only when every value came back does the job after reopening have to match the one sent
        // before saving.
        if (want == saved) {  // types 2 and 5 enable everything
            EXPECT_EQ(sendAndTakeJob(), job);
        }
        // The folder of the last file used is stored under the window's name, with a trailing
        // slash.
        EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("Security Options"), QString()),
                  t.tempDir + QLatin1Char('/'));
        w.reset();
    }
}

// Opening a file with another window's header shows the wrong-file message and leaves the window's
// values, file, title and saved flag as they were.
TEST_F(SecurityWindow, WrongFileKeepsTheWindowAsItWas)
{
    open(2);
    // The window is saved as good.psf and then changed again, so it is unsaved when Open is
    // chosen.
    choose(w->cboTrayRemap, QStringLiteral("Enable"));
    const QString good = t.tempDir + QStringLiteral("/good.psf");
    t.dialogs.answerSave(good);
    w->mnuFileSaveAs_Click();
    choose(w->cboLanguagesSupported, QStringLiteral("PCL5"));

    // The other file is written by hand, with a header that differs from the one this window
    // writes.
    const QString bad = t.tempDir + QStringLiteral("/other.psf");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[ZORVADS,v1.0]\r\n{{SCTR|Disable}}\r\n");
    f.close();
    // The answers are used in order: No to the save question, the file to open, then Ok to the
    // error message.
    t.dialogs.answerMessage(MsgResult::No);  // the save question
    t.dialogs.answerOpen(bad);
    t.dialogs.answerMessage(MsgResult::Ok);
    w->mnuFileOpen_Click();
    const MessageSpec m = t.dialogs.messages().last();
    EXPECT_EQ(m.text, QStringLiteral("Incorrect file type or file contains corrupt information."));
    EXPECT_EQ(m.title, QStringLiteral("ZORV Security Options"));
    // The failed open keeps the earlier file as the window's own.
    EXPECT_EQ(w->CurrentFile, good);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Security Options - good.psf"));
    EXPECT_EQ(w->cboTrayRemap->currentText(), QStringLiteral("Enable"));
    EXPECT_EQ(w->cboLanguagesSupported->currentText(), QStringLiteral("PCL5"));
    // The unsaved change made before the failed open is still unsaved.
    EXPECT_FALSE(w->FileSaved);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// A file whose stored values could not have been typed into the window opens with those controls
// idle, while valid values are still read.
TEST_F(SecurityWindow, StoredValuesThatFailTheTypingRulesOpenIdle)
{
    open(2);
    const QString file = t.tempDir + QStringLiteral("/odd.psf");
    clsKeyVal kv;
    // A MICR mode that is not in the list leaves the list at its idle entry.
    kv.SetVal("SCMM", "MICR Sometimes");
    // 300 is above the 255 cap of the escape up-down, so it stays at 0.
    kv.SetVal("SCEC", "300");
    kv.SetVal("STDP", "ok pass");
    // PINs that are not digits, or that differ from the idle text only in case, leave the box at
    // its idle text.
    kv.SetVal("SCPP", "abc");
    kv.SetVal("SCMP", "(NO CHANGE)");
    kv.SetVal("SCSE", "Warn");
    // Persist returns an empty string on success; the file is written with the security window's
    // title and tag.
    ASSERT_EQ(kv.Persist(security::FileTitle, file, security::FileTag, true, t.random), QString());
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    EXPECT_EQ(w->cboMICRmode->currentIndex(), 0);
    EXPECT_EQ(w->udESC->value(), 0);
    EXPECT_EQ(w->lblEscapeCHR->text(), QStringLiteral("(no change)"));
    EXPECT_EQ(w->edtPrinterPin->text(), QStringLiteral("(no change)"));
    EXPECT_EQ(w->edtMICRPin->text(), QStringLiteral("(no change)"));
    EXPECT_EQ(w->edtDecryptionPassword->text(), QStringLiteral("ok pass"));
    EXPECT_EQ(w->cboTonerSensorResponse->currentText(), QStringLiteral("Warn"));
    // Only the password and the toner response were read; the 7 in the password command is the
    // length of "ok pass".
    EXPECT_EQ(sendAndTakeJob(), Head + E("~%c7Wok pass~%t1E") + Tail);

    // A file of another window with the same tag (a seal file): the wrong-file message, and the
    // window keeps its values and its file.
    const SecurityOptions before = w->Options();
    const QString seal = t.tempDir + QStringLiteral("/seal.psf");
    clsKeyVal other;
    other.SetVal("SLMO", "1");
    other.SetVal("SLRS", "300");
    // Same tag but a different title, so the tag alone does not let the file in.
    ASSERT_EQ(other.Persist(QStringLiteral("ZORV Seal Options"), seal, security::FileTag, true, t.random), QString());
    // The dialog log is cleared, so the one expected message is at index 0.
    t.dialogs.log.clear();
    t.dialogs.answerOpen(seal);
    t.dialogs.answerMessage(MsgResult::Ok);
    w->mnuFileOpen_Click();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages().at(0).text, WrongFileMessage);
    EXPECT_EQ(t.dialogs.messages().at(0).title, security::FileTitle);
    // Options, file and title are the same as before the refused open.
    EXPECT_EQ(w->Options(), before);
    EXPECT_EQ(w->CurrentFile, file);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Security Options - odd.psf"));
    // A later Save writes the window's own file, and the seal file stays whole.
    const QByteArray sealBytes = readFile(seal);
    w->mnuFileSave_Click();
    EXPECT_EQ(readFile(seal), sealBytes);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// Save refuses values that would not read back the same: a password holding "}}" and a PIN that
// fails the range check.
TEST_F(SecurityWindow, SaveRefusesValuesItWouldNotReadBack)
{
    open(2);
    // The password holds "}}", which would not read back as typed.
    type(w->edtDecryptionPassword, QStringLiteral("ab}}cd"));
    const QString file = t.tempDir + QStringLiteral("/refused.psf");
    t.dialogs.answerSave(file);
    t.dialogs.answerMessage(MsgResult::Ok);
    w->mnuFileSave_Click();
    // The refused save writes no file at all.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(w->FileSaved);
    EXPECT_TRUE(t.dialogs.messages().last().text.contains(QStringLiteral("decryption password")));

    // "{{" reads back unchanged, so it is kept. The refused file did not become the window's,
    // so Save asks for a name again.
    EXPECT_TRUE(w->CurrentFile.isEmpty());
    // "{{" is accepted and comes back unchanged after a save and an open.
    type(w->edtDecryptionPassword, QStringLiteral("{{fine"));
    t.dialogs.answerSave(file);
    w->mnuFileSave_Click();
    EXPECT_TRUE(w->FileSaved);
    ASSERT_TRUE(QFileInfo::exists(file));
    // The box is changed first, so the open is seen to restore the saved password.
    type(w->edtDecryptionPassword, QStringLiteral("other"));
    ASSERT_TRUE(w->OpenSettingsFile(file));
    EXPECT_EQ(w->edtDecryptionPassword->text(), QStringLiteral("{{fine"));
    // The file is removed, so the next refused save can be seen to write nothing.
    ASSERT_TRUE(QFile::remove(file));

    type(w->edtDecryptionPassword, QStringLiteral("fine"));
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    w->edtMICRPin->selectAll();
    // The paste is called directly instead of with Ctrl+V; the following Save runs the PIN check,
    // refuses and writes nothing.
    w->edtMICRPin->paste();
    t.dialogs.answerMessage(MsgResult::Ok);
    w->mnuFileSave_Click();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(t.dialogs.messages().last().text.contains(QStringLiteral("PIN must be within range 1 to 9999")));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

// Prints the report to a chosen printer and reads the PDF text back, to check the headings, the
// idle texts and that the password and PINs appear only as stars.
TEST_F(SecurityWindow, ReportPrintsTheValuesWithPasswordAndPinsMasked)
{
    open(2);
    // The printer dialog's answer chooses the printer that the page printer records.
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    QString text = pdfText(t.pagePrinter->path());
    EXPECT_EQ(t.pagePrinter->lastPrinter(), QStringLiteral("Office Laser"));
    for (const char *heading : {"Printer Utility Security Options", "Printer Type:", "Tray Mapping:",
                                "Alt Escape Character:", "Decryption Mode:", "Languages Supported:",
                                "Printer Unlock Pin:", "MICR Unlock Pin:", "Alt Command Set:",
                                "Toner Sensor Response:", "Decryption Password:", "Important Information",
                                "not from within a ZORV Printer.", "the options will not be"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
    // At idle the report shows the idle text nine times.
    EXPECT_EQ(text.count(QStringLiteral("(no change)")), 9);

    // Sets the MICR mode, the escape value 127, the password and both PINs, and saves, so the
    // report also shows the file name.
    choose(w->cboMICRmode, QStringLiteral("MICR On"));
    w->udESC->stepUp();
    type(w->edtDecryptionPassword, QStringLiteral("TopSecret"));
    type(w->edtPrinterPin, QStringLiteral("1234"));
    type(w->edtMICRPin, QStringLiteral("0"));
    const QString file = t.tempDir + QStringLiteral("/report.psf");
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs_Click();
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    text = pdfText(t.pagePrinter->path());
    EXPECT_TRUE(text.contains(QStringLiteral("MICR On")));
    EXPECT_TRUE(text.contains(QStringLiteral("ASCII 127")));
    EXPECT_FALSE(text.contains(QStringLiteral("TopSecret")));
    EXPECT_FALSE(text.contains(QStringLiteral("1234")));
    EXPECT_TRUE(text.contains(QStringLiteral("*********")));  // nine for the password
    // "1234" prints as four stars, and the MICR PIN "0" as one.
    EXPECT_TRUE(text.contains(QStringLiteral("****")));
    EXPECT_TRUE(text.contains(QStringLiteral("report.psf")));
    // Tray, decryption mode, languages, alt command set and toner response stay idle: five.
    EXPECT_EQ(text.count(QStringLiteral("(no change)")), 5);  // the five lists left idle

    // Cancelling the printer dialog prints nothing.
    const int pages = t.pagePrinter->pages();
    // A missing printer answer stands for Cancel in the printer dialog.
    t.dialogs.answerPrinter(std::nullopt);
    w->mnuFilePrint_Click();
    // No page was added after Cancel.
    EXPECT_EQ(t.pagePrinter->pages(), pages);
}

// Pictures of the window and its report; written where ZORV_SCREENSHOT_DIR points, if set.
TEST_F(SecurityWindow, Screenshot)
{
    // Code 2 enables every control, so the picture shows the window fully enabled with two values
    // set.
    open(2);
    choose(w->cboMICRmode, QStringLiteral("MICR Always"));
    type(w->edtDecryptionPassword, QStringLiteral("secret"));
    w->show();
    const QPixmap shot = w->grab();
    // The window's size is fixed apart from the menu bar: 408 by 262 plus the bar's height.
    EXPECT_EQ(shot.size(), QSize(408, 262 + w->menuBar->height()));
    ReportForm form;
    SecurityReportValues v;
    v.micrMode = QStringLiteral("MICR Always");
    // A password of 128 characters, the box's maximum length, is used for the report's password
    // field.
    v.decryptionPassword = QString(128, QLatin1Char('x'));
    v.trayRemap = v.escapeChr = v.decryptionMode = v.languages = v.printerPin = v.micrPin = v.altCommandSet =
        v.tonerResponse = QStringLiteral("(no change)");
    // The report form is filled directly with the given values rather than through the window's
    // Print menu.
    frmSecurityPrint::Form_Load(form, t.state(), v);
    form.setText(QStringLiteral("lblInfo"), frmSecurityPrint::ReportInfoText());
    // Pictures are written only when the variable is set; the size check above runs either way.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmSecurity.png"));
        form.toImage(72).save(dir + QStringLiteral("/frmSecurityPrint.png"));
    }
}
