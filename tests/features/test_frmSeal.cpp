// The Seal Options window driven headlessly: load, job, validation, file, report.
#include "ReportForm.h"
#include "clsKeyVal.h"
#include "doubles.h"
#include "featuresWindows.h"
#include "frmMain.h"
#include "frmSeal.h"
#include "frmSealPrint.h"
#include "modUtilCrypt.h"
#include "twips.h"
#include "windowtest.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace seal;

namespace {

// Turns a string of hex digit pairs into raw bytes, so each 16-digit literal below gives 8 bytes.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
const QByteArray Head = SettingsHead;
const QByteArray Tail = SettingsTail;
// The options record the window sends when no check box is ticked. The number before "W" counts
// the bytes after it: 8 here, all taken by the hex part.
const QByteArray Options0 = "\x1b%h8W" + hex("0000000400020000");

// Builds one box's record. The length counts the 8 header bytes plus the wrapped payload. For
// "P:Ann Lee" that is "##SEAL#" (7) + 9 + "##" (2) = 18, plus 8, which gives "\x1b%h26W".
QByteArray field(const QByteArray &letterAndValue)
{
    const QByteArray payload = "##SEAL#" + letterAndValue + "##";
    return "\x1b%h" + QByteArray::number(payload.size() + 8) + "W" + hex("0000000400010000") + payload;
}

// The plain text of a scrambled file.
QByteArray plainFile(const QString &path)
{
    // A scrambled file ends in a CRLF that is not part of the scrambled text. A file without that
    // ending gives an empty result, so a comparison against expected text fails.
    QByteArray bytes = readFile(path);
    if (!bytes.endsWith("\r\n"))
        return {};
    bytes.chop(2);
    return DecryptString(bytes);
}

// Fixture holding the test context and at most one loaded window. Calling open again replaces the
// window held in w.
class SealWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<Loaded<frmSeal>> w;

    // The product code is set before the window is built because the window reads it while
    // loading. With code 0 the Help menu comes up disabled.
    void open(int productCode = 2)
    {
        t.state().ProductCode = qint16(productCode);
        // A single printer, so every job sent from the window is expected on "MICR-1".
        t.setPrinters({QStringLiteral("MICR-1")});
        w = std::make_unique<Loaded<frmSeal>>(t.ctx);
    }
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;  // no save question when the fixture ends
    }
    // Delegates to the shared helper, passing the Update Printer button and the Confirmation text
    // the send is expected to raise.
    QByteArray sendAndTakeJob() { return ::sendAndTakeJob(t, w->cmdDownload, Confirmation); }
    // Writes a file with the window's own title and tag. Persist must return an empty string,
    // which is taken as success. The file is scrambled unless the caller asks for plain text.
    QString writeSealFile(const QString &name, const clsKeyVal &kv, bool scrambled = true)
    {
        const QString path = t.tempDir + QLatin1Char('/') + name;
        EXPECT_EQ(kv.Persist(FileTitle, path, FileTag, scrambled, t.random), QString());
        return path;
    }
};

}  // namespace

namespace seal {
// gtest finds this printer through argument-dependent lookup in namespace seal, so failing
// SealValues comparisons show the boxes, resolution and the four option flags.
void PrintTo(const SealValues &v, std::ostream *os)
{
    *os << '{';
    for (const QString &b : v.boxes)
        *os << '"' << b.toStdString() << "\" ";
    *os << "res \"" << v.resolution.toStdString() << "\" options " << v.options[0] << v.options[1] << v.options[2]
        << v.options[3] << '}';
}
}  // namespace seal

TEST_F(SealWindow, LoadsWithEveryBoxAtNoChangeForItsProductTypes)
{
    // Each product code gets a fresh window. The window is reset at the end of each pass so the
    // next open starts clean.
    for (int code : {1, 2, 5}) {
        SCOPED_TRACE(code);
        open(code);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Seal Options"));
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("12"));
        EXPECT_TRUE(w->mnuHelp->isEnabled());
        for (int b = 0; b < BoxCount; ++b) {
            EXPECT_EQ(w->box(b)->text(), QStringLiteral("(no change)")) << b;
            EXPECT_EQ(w->box(b)->toolTip(), QLatin1String(Boxes()[b].tooltip));
        }
        EXPECT_EQ(w->cboResolution->currentText(), QStringLiteral("(no change)"));
        // The list holds "(no change)" and six resolutions, 75 to 600 in order. So 75 sits at
        // index 1, 150 at 3 and 600 at 6, as later tests expect.
        EXPECT_EQ(w->cboResolution->count(), 7);
        for (int o = 0; o < OptionCount; ++o)
            EXPECT_FALSE(w->option(o)->isChecked());
        // "(no change)" counts as set.
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);
        // Boxes left at "(no change)" send no record, so a fresh window sends only the cleared
        // options record.
        EXPECT_EQ(sendAndTakeJob(), Head + Options0 + Tail);
        w.reset();
    }
    open(0);
    EXPECT_FALSE(w->mnuHelp->isEnabled());
}

TEST_F(SealWindow, SendsWhatTheBoxesHoldWithAndWithoutTheLogin)
{
    open(2);
    type(w->edtPayee, QStringLiteral("Ann Lee"));
    EXPECT_EQ(sendAndTakeJob(), Head + field("P:Ann Lee") + Options0 + Tail);

    // The payee is emptied so that only the account record goes out next.
    w->edtPayee->clear();
    type(w->edtAccountNum, QString(20, QLatin1Char('9')));
    w->cboxDisplayError->click();
    // All 20 digits go out in one record. The options record differs from Options0 because Display
    // Error is now ticked.
    EXPECT_EQ(sendAndTakeJob(), Head + field("A:" + QByteArray(20, '9')) + "\x1b%h8W" + hex("0000000400020008") + Tail);

    // A full set, with the login.
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("ADM1");
    // The texts follow box order: template, payee, value, account, routing, date, transaction,
    // check number, X and Y offset, company ID. This matches the record letters T P V A B D N C X
    // Y below.
    const char *texts[BoxCount] = {"chk.est", "Bo Li", "12.50", "1:2", "987", "2005/04/27", "55", "158", "-720", "150",
                                   "77-1_2 3"};
    for (int b = 0; b < BoxCount; ++b)
        type(w->box(b), QString::fromLatin1(texts[b]));
    choose(w->cboResolution, QStringLiteral("300"));
    // Display Error is still ticked from the earlier step, so all four check boxes are on in the
    // options record below.
    for (QCheckBox *c : {w->cboxMetaData, w->cboxAutoApply, w->cboxLocation})
        c->click();
    // The company ID goes out bare, without the "##SEAL#" wrapper, under its own header: 8 bytes
    // plus its 8 characters gives 16. The resolution record follows it, and the options record
    // comes last.
    const QByteArray body = field("T:chk.est") + field("P:Bo Li") + field("V:12.50") + field("A:1:2") +
                            field("B:987") + field("D:2005/04/27") + field("N:55") + field("C:158") +
                            field("X:-720") + field("Y:150") + "\x1b%h16W" + hex("0000000400030000") + "77-1_2 3" +
                            field("R:300") + "\x1b%h8W" + hex("000000040002000F");
    const QByteArray job = sendAndTakeJob();
    // With the login on, the job is framed by JobHead and JobTail instead of Head and Tail. The
    // records sit between the ADMIN login sequence and the closing sequences.
    EXPECT_EQ(job, JobHead + "\x1b%u5WADMIN\x1b%p4WADM1\x1b%u1S\x1b%v1D" + body + "\x1b%v0D\x1b%u0S" + JobTail);
    EXPECT_EQ(t.spooler.jobs.last().printer, QStringLiteral("MICR-1"));
    // The main state keeps the last job's bytes as they were sent.
    EXPECT_EQ(t.state().CommandBuffer, job);
}

// One row: the box, its text and selection, then typed keys or a pasted text, and the text after.
struct KeyCase {
    // A box index in the same order Boxes() and box() use, given by the named constants such as
    // Template.
    int box;
    const char *text;
    int selStart, selLength;  // selLength 0: the cursor at selStart
    // A "\b" in this text stands for one Backspace key press.
    const char *typed;        // typed key by key (each through the filter), or
    const char *pasted;       // pasted in one piece
    const char *result;
};

TEST_F(SealWindow, EveryBoxFiltersTypedAndPastedText)
{
    open(2);
    const KeyCase cases[] = {
        // letters A-Z and a-z, digits and the colon, blank . - _ in the name boxes
        {Template, "", 0, 0, "My tmpl_1.est:-9", nullptr, "My tmpl_1.est:-9"},
        {Template, "", 0, 0, "a/b\\c*\u00e9\u00c4;,=+", nullptr, "abc"},
        {Payee, "", 0, 0, "Ann-Lee O.K_2", nullptr, "Ann-Lee O.K_2"},
        {Payee, "", 0, 0, "x@y#z", nullptr, "xyz"},
        // digits only (with the colon) and the box's own extras
        {Value, "", 0, 0, "25a8.6-2:", nullptr, "258.62:"},
        {Account, "", 0, 0, "12 3.4-5:6", nullptr, "12345:6"},
        {Routing, "", 0, 0, "9x8/7", nullptr, "987"},
        {Date, "", 0, 0, "27/04.2005-x:", nullptr, "27/04.2005:"},
        {Transaction, "", 0, 0, "1-2.3", nullptr, "123"},
        {CheckNum, "", 0, 0, "15e8", nullptr, "158"},
        {XOffset, "", 0, 0, "-72.0x-", nullptr, "-720-"},
        {YOffset, "", 0, 0, "+150", nullptr, "150"},
        {ComID, "", 0, 0, "A1 2.3-4_5:b", nullptr, "1 2.3-4_5:"},
        // the maximum: refused at the limit unless a selection is replaced
        {Account, "11111111111111111111", 20, 0, "2", nullptr, "11111111111111111111"},
        {Account, "11111111111111111111", 3, 2, "2", nullptr, "1112111111111111111"},
        {Transaction, "12345678901", 11, 0, "2", nullptr, "12345678901"},
        {Template, "", 0, 0, nullptr, nullptr, ""},
        // Backspace on a file's text longer than the maximum, or holding other characters
        {Transaction, "(no change)", 11, 0, "\b\b", nullptr, "(no chang"},
        {CheckNum, "123456789012345", 15, 0, "\b\b", nullptr, "1234567890123"},
        // pasting: taken whole when every character fits and the result is within the maximum
        {Account, "", 0, 0, nullptr, "1234:5", "1234:5"},
        {Account, "12", 2, 0, nullptr, "34a", "12"},
        {Account, "111111111111111111", 18, 0, nullptr, "123", "111111111111111111"},
        {Account, "111111111111111111", 0, 18, nullptr, "123", "123"},
        {Payee, "Ann", 3, 0, nullptr, " Lee", "Ann Lee"},
        {Payee, "Ann", 3, 0, nullptr, "\tLee", "Ann"},
        {Value, "(no change)", 0, 11, nullptr, "1.25", "1.25"},
        {XOffset, "", 0, 0, nullptr, "-720", "-720"},
    };
    // The row index is traced so that a failure names the KeyCase row that broke.
    int row = 0;
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(row++);
        QLineEdit *b = w->box(c.box);
        // setText bypasses the key filter, so a row can start from text the filter would refuse,
        // such as "(no change)" or text over the maximum.
        b->setText(QString::fromUtf8(c.text));
        if (c.selLength > 0)
            b->setSelection(c.selStart, c.selLength);
        else
            b->setCursorPosition(c.selStart);
        if (c.typed) {
            for (const QChar ch : QString::fromUtf8(c.typed)) {
                if (ch == QLatin1Char('\b')) {
                    QTest::keyClick(b, Qt::Key_Backspace);
                } else if (ch.unicode() > 127) {  // a key of a national layout
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(b, &press);
                } else {
                    QTest::keyClicks(b, QString(ch));
                }
            }
        }
        if (c.pasted) {
            // The paste goes through the system clipboard and Ctrl+V, so the whole text reaches
            // the box in one piece.
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        }
        // The box's object name is added to the failure message, because the traced row number
        // alone does not say which box failed.
        EXPECT_EQ(b->text(), QString::fromUtf8(c.result)) << b->objectName().toStdString();
    }
    // A file's text longer than the maximum is shown whole, and Delete works on it.
    SetBoxText(w->edtCheckNum, QStringLiteral("123456789012345"));
    EXPECT_EQ(w->edtCheckNum->text(), QStringLiteral("123456789012345"));
    // The cursor is placed at 0 so Delete removes the first of the 15 characters, leaving 14.
    w->edtCheckNum->setCursorPosition(0);
    QTest::keyClick(w->edtCheckNum, Qt::Key_Delete);
    EXPECT_EQ(w->edtCheckNum->text(), QStringLiteral("23456789012345"));
}

TEST_F(SealWindow, EnteringABoxSelectsItsTextAndEnterPressesNothing)
{
    open(2);
    // The window must be shown and active before focus and Tab can move between the boxes.
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // By Tab and by a mouse click alike.
    w->edtTemplate->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->edtTemplate, Qt::Key_Tab);
    EXPECT_TRUE(w->edtPayee->hasFocus());
    EXPECT_EQ(w->edtPayee->selectedText(), QStringLiteral("(no change)"));
    // The click point lies inside the date box, so the click gives it focus as a user's would.
    QTest::mouseClick(w->edtDate, Qt::LeftButton, {}, QPoint(20, 5));
    // The pending focus events are handled first, so the selection made on entering the box is in
    // place before it is checked.
    QApplication::processEvents();
    EXPECT_TRUE(w->edtDate->hasFocus());
    EXPECT_EQ(w->edtDate->selectedText(), QStringLiteral("(no change)"));
    // The typed key replaces the whole selected "(no change)" text.
    QTest::keyClicks(w->edtDate, QStringLiteral("1"));
    EXPECT_EQ(w->edtDate->text(), QStringLiteral("1"));

    // Return and Enter are tried on a line edit, the editable list and a check box. None of them
    // may press a button, raise a message or close the window.
    for (QWidget *target : {static_cast<QWidget *>(w->edtDate), static_cast<QWidget *>(w->cboResolution),
                            static_cast<QWidget *>(w->cboxMetaData)}) {
        target->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    }
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_TRUE(w->isVisible());
    // By default an editable QComboBox adds its edit text on Return, so a count still at 7 shows
    // this list does not.
    EXPECT_EQ(w->cboResolution->count(), 7);  // nothing added to the list

    // Esc goes through the unload path and its question.
    t.dialogs.answerMessage(MsgResult::No);
    QTest::keyClick(w->edtDate, Qt::Key_Escape);
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList({SaveQuestion}));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(SealWindow, NoConfirmationWhenTheJobDidNotGoOut)
{
    open(2);
    // The spooler reports it cannot be reached, so the job never goes out.
    t.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
    // Lets any message the failed send raises pass without a queued answer.
    t.dialogs.acceptUnscriptedMessages = true;
    w->cmdDownload->click();
    EXPECT_FALSE(t.dialogs.messageTexts().contains(Confirmation));
}

TEST_F(SealWindow, UpdatePrinterAndFileSavedFollowTheBoxesAndTheResolution)
{
    open(2);
    // A single character in every box is enough to mark the window unsaved.
    for (int b = 0; b < BoxCount; ++b)
        type(w->box(b), QStringLiteral("1"));
    EXPECT_FALSE(w->FileSaved);
    for (int b = 0; b < BoxCount; ++b) {
        // Each box's text is selected and erased with Backspace, leaving every box empty through
        // the key filter.
        w->box(b)->selectAll();
        QTest::keyClick(w->box(b), Qt::Key_Backspace);
    }
    // The resolution still says "(no change)".
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->FileSaved);
    w->cboResolution->lineEdit()->selectAll();
    QTest::keyClick(w->cboResolution->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(w->cboResolution->currentText(), QString());
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    // When nothing at all is set, Update Printer turns off and the window counts as saved.
    EXPECT_TRUE(w->FileSaved);

    // One character in any box enables it again; so does a company ID alone.
    type(w->edtComID, QStringLiteral("7"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->FileSaved);
    w->edtComID->clear();
    // clear() does not emit textEdited, so the signal is sent by hand to run the window's check.
    Q_EMIT w->edtComID->textEdited(QString());
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    // Typing a resolution runs the check as well.
    QTest::keyClicks(w->cboResolution->lineEdit(), QStringLiteral("6"));
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->FileSaved);
}

TEST_F(SealWindow, ResolutionTypedOrChosenAndTheRefusalOfOtherTexts)
{
    open(2);
    // A typed caption selects its entry.
    w->cboResolution->lineEdit()->selectAll();
    QTest::keyClicks(w->cboResolution->lineEdit(), QStringLiteral("150"));
    EXPECT_EQ(w->cboResolution->currentIndex(), 3);
    EXPECT_EQ(w->cboResolution->currentText(), QStringLiteral("150"));
    // A chosen resolution sends one "R:" record ahead of the options record.
    EXPECT_EQ(sendAndTakeJob(), Head + field("R:150") + Options0 + Tail);

    // Anything else refuses, naming the list's resolutions, and sends nothing.
    QTest::keyClicks(w->cboResolution->lineEdit(), QStringLiteral("0"));
    EXPECT_EQ(w->cboResolution->currentText(), QStringLiteral("1500"));
    // The refusal message is answered before the click that raises it.
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    // The count stays at the one job sent earlier, so the refused click sent nothing.
    EXPECT_EQ(t.spooler.jobs.size(), 1);
    const MessageSpec m = t.dialogs.messages().last();
    EXPECT_TRUE(m.text.contains(QStringLiteral("\"1500\""))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QStringLiteral("75, 100, 150, 200, 300 or 600")));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);

    // Choosing "(no change)" again removes the resolution record from the job.
    choose(w->cboResolution, QStringLiteral("(no change)"));
    EXPECT_EQ(sendAndTakeJob(), Head + Options0 + Tail);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(SealWindow, OptionBoxesMarkTheWindowUnsavedUntilSaveNewOrOpen)
{
    open(2);
    // A check box click alone marks the window unsaved.
    w->cboxLocation->click();
    EXPECT_FALSE(w->FileSaved);
    // A box change with nothing else set does not clear the mark.
    for (int b = 0; b < BoxCount; ++b) {
        w->box(b)->clear();
        Q_EMIT w->box(b)->textEdited(QString());
    }
    choose(w->cboResolution, QStringLiteral("(no change)"));
    // The list's edit text is emptied too, so no box or resolution is set.
    w->cboResolution->setEditText(QString());
    Q_EMIT w->cboResolution->lineEdit()->textEdited(QString());
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->FileSaved);

    // Closing asks.
    t.dialogs.answerMessage(MsgResult::No);
    // The window is shown before closing so the close goes through the unload path and its save
    // question.
    w->show();
    w->close();
    ASSERT_EQ(t.dialogs.messageTexts(), QStringList({SaveQuestion}));
    EXPECT_EQ(t.dialogs.messages().last().buttons, MsgButtons::YesNo);

    // Save clears it; so do New and Open.
    open(2);
    w->cboxMetaData->click();
    const QString file = t.tempDir + QStringLiteral("/opts.ssf");
    // No file is open yet, so Save asks for a path, and the queued answer supplies it.
    t.dialogs.answerSave(file);
    w->mnuFileSave_Click();
    EXPECT_TRUE(w->FileSaved);
    type(w->edtDate, QStringLiteral("1"));
    w->edtDate->clear();
    EXPECT_FALSE(w->FileSaved);  // "(no change)" elsewhere still counts as set

    w->cboxAutoApply->click();
    // New asks the save question because AutoApply made the window unsaved. The answer No discards
    // the change.
    t.dialogs.answerMessage(MsgResult::No);
    w->mnuFileNew_Click();
    EXPECT_TRUE(w->FileSaved);
    EXPECT_FALSE(w->cboxAutoApply->isChecked());

    w->cboxAutoApply->click();
    t.dialogs.answerMessage(MsgResult::No);
    // Open first asks the save question, answered No. It then loads the file saved above, which
    // has MetaData ticked and AutoApply not.
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    EXPECT_TRUE(w->FileSaved);
    EXPECT_TRUE(w->cboxMetaData->isChecked());
    EXPECT_FALSE(w->cboxAutoApply->isChecked());
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(SealWindow, SaveWritesTheSixteenRecordsAndOpenGivesThemBack)
{
    open(2);
    // Freshly opened: eleven "(no change)", the resolution's, and " 0" four times.
    const QString fresh = t.tempDir + QStringLiteral("/fresh.ssf");
    t.dialogs.answerSave(fresh);
    w->mnuFileSave_Click();
    EXPECT_EQ(plainFile(fresh), QByteArray("[ZORVPSF,v1.0]\r\n{{SSTN|(no change)}}{{SSPN|(no change)}}"
                                           "{{SSCV|(no change)}}{{SSAN|(no change)}}{{SSRN|(no change)}}"
                                           "{{SSCD|(no change)}}{{SSTR|(no change)}}{{SSCN|(no change)}}"
                                           "{{SSXO|(no change)}}{{SSYO|(no change)}}{{SSRE|(no change)}}"
                                           "{{SSCI|(no change)}}{{SSUM| 0}}{{SSUL| 0}}{{SSAA| 0}}{{SSDE| 0}}"));
    const QByteArray raw = readFile(fresh);
    // The tag does not appear in the raw bytes, so the file on disk is scrambled.
    EXPECT_FALSE(raw.contains("ZORVPSF"));
    EXPECT_TRUE(raw.endsWith("\r\n"));
    // The saved file may not be readable by group or others.
    EXPECT_FALSE(QFileInfo(fresh).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Seal Options - fresh.ssf"));

    const char *texts[BoxCount] = {"a.est", "Ann", "1.5", "12", "34", "27/04/2005", "5", "6", "-7", "8", "9-1"};
    for (int b = 0; b < BoxCount; ++b)
        type(w->box(b), QString::fromLatin1(texts[b]));
    choose(w->cboResolution, QStringLiteral("75"));
    w->cboxMetaData->click();
    w->cboxDisplayError->click();
    // The values are captured before Save As so that reopening can be compared against them.
    const SealValues saved = w->Values();
    const QString file = t.tempDir + QStringLiteral("/full.ssf");
    t.dialogs.answerSave(file);
    // Save As asks for a path even though a current file is already set.
    w->mnuFileSaveAs_Click();
    EXPECT_TRUE(w->FileSaved);
    EXPECT_TRUE(plainFile(file).contains("{{SSCD|27/04/2005}}{{SSTR|5}}"));
    // Only MetaData and Display Error were ticked, so only SSUM and SSDE hold " 1".
    EXPECT_TRUE(plainFile(file).contains("{{SSRE|75}}{{SSCI|9-1}}{{SSUM| 1}}{{SSUL| 0}}{{SSAA| 0}}{{SSDE| 1}}"));

    w->mnuFileNew_Click();
    // New restores the defaults and drops the file name from the title.
    EXPECT_EQ(w->Values(), NewValues());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Seal Options"));
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    EXPECT_EQ(w->Values(), saved);
    EXPECT_EQ(w->cboResolution->currentIndex(), 1);
    EXPECT_EQ(w->CurrentFile, file);
    EXPECT_TRUE(w->FileSaved);
    // Opening remembers the file's folder, with a trailing slash, under the "Secure Seal" entry of
    // the folders section.
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("Secure Seal"), QString()),
              t.tempDir + QLatin1Char('/'));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(SealWindow, OpenTakesFileValuesAsTheyStand)
{
    open(2);
    clsKeyVal kv;
    // The file value breaks the payee box's character and length rules. Open still shows it
    // unchanged.
    kv.SetVal("SSPN", "A<esc>B with {odd} chars longer than the box's thirty-two");
    kv.SetVal("SSCN", "(no change)");
    kv.SetVal("SSRE", "600");
    // "7" does not tick Display Error, while SSUM's " 1" does tick MetaData.
    kv.SetVal("SSDE", "7");
    kv.SetVal("SSUM", " 1");
    const QString file = writeSealFile(QStringLiteral("odd.ssf"), kv);
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    const QString payee = QStringLiteral("A<esc>B with {odd} chars longer than the box's thirty-two");
    EXPECT_EQ(w->edtPayee->text(), payee);
    EXPECT_EQ(w->edtTemplate->text(), QString());  // missing keys give ""
    EXPECT_EQ(w->cboResolution->currentIndex(), 6);
    EXPECT_FALSE(w->cboxDisplayError->isChecked());
    EXPECT_TRUE(w->cboxMetaData->isChecked());
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    // Focus is checked only if the window is visible, since a hidden window holds no focus.
    EXPECT_TRUE(w->cmdDownload->hasFocus() || !w->isVisible());
    // "<esc>" becomes one escape character, counted as one: 19 + 53.
    QByteArray sent = payee.toLatin1();
    // The five-character marker becomes one byte, matching what the window sends.
    sent.replace("<esc>", "\x1b");
    EXPECT_EQ(sendAndTakeJob(), Head + "\x1b%h72W" + hex("0000000400010000") + "##SEAL#P:" + sent + "##" +
                                    field("R:600") + "\x1b%h8W" + hex("0000000400020001") + Tail);
}

TEST_F(SealWindow, OpenWithEveryValueEmptyLeavesUpdatePrinterOff)
{
    open(2);
    clsKeyVal kv;
    // Every key that is present holds an empty value, and the rest are missing, which also gives
    // empty values.
    kv.SetVal("SSTN", "");
    kv.SetVal("SSRE", "");
    const QString file = writeSealFile(QStringLiteral("blank.ssf"), kv);
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    // Nothing is set after this open, so Update Printer is off and the window counts as saved.
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Seal Options - blank.ssf"));
}

TEST_F(SealWindow, RefusedFilesChangeNothing)
{
    open(2);
    // A good file is saved with a payee and Location ticked. Then the value is changed, so the
    // window is unsaved when each bad file is tried.
    type(w->edtPayee, QStringLiteral("Kept"));
    w->cboxLocation->click();
    const QString good = t.tempDir + QStringLiteral("/good.ssf");
    t.dialogs.answerSave(good);
    w->mnuFileSaveAs_Click();
    type(w->edtValue, QStringLiteral("9.99"));
    const SealValues before = w->Values();

    // The security file carries the seal tag, but the window must still refuse it because none of
    // the seal's keys are present.
    clsKeyVal security;  // same tag, none of the seal's keys
    security.SetVal("SCMM", "MICR On");
    security.SetVal("STDP", "pw");
    clsKeyVal audit;
    audit.SetVal("SSPN", "x");
    struct Bad {
        const char *what;
        QByteArray bytes;
    };
    const QString securityFile = writeSealFile(QStringLiteral("security.psf"), security);
    const QString auditFile = t.tempDir + QStringLiteral("/audit.ads");
    ASSERT_EQ(audit.Persist(FileTitle, auditFile, QStringLiteral("[ZORVADS,v1.0]"), true, t.random), QString());
    // This file has the right tag but is written unscrambled.
    const QString plain = writeSealFile(QStringLiteral("plain.ssf"), audit, false);
    // The good file's bytes are read so that half of them can make the truncated case.
    const QByteArray whole = readFile(good);
    const Bad cases[] = {
        {"security options file", readFile(securityFile)},
        {"another tag", readFile(auditFile)},
        {"unscrambled", readFile(plain)},
        {"empty", QByteArray()},
        {"binary", QByteArray("\x00\x01\xff\xfe\x80garbage\x00", 12)},
        {"truncated", whole.left(whole.size() / 2)},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = t.tempDir + QStringLiteral("/bad.ssf");
        ASSERT_TRUE(writeFile(path, c.bytes));
        // Three answers are queued in order: the save question raised by the unsaved edit, the
        // open dialog's path, and the Ok for the refusal message.
        t.dialogs.answerMessage(MsgResult::No);  // the save question
        t.dialogs.answerOpen(path);
        t.dialogs.answerMessage(MsgResult::Ok);
        w->mnuFileOpen_Click();
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
        const MessageSpec m = t.dialogs.messages().last();
        EXPECT_EQ(m.text, WrongFileMessage);
        EXPECT_EQ(m.title, FileTitle);
        // After any refusal the values, the current file, the title and the unsaved mark all stay
        // as they were.
        EXPECT_EQ(w->Values(), before);
        EXPECT_EQ(w->CurrentFile, good);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Seal Options - good.ssf"));
        EXPECT_FALSE(w->FileSaved);
    }
    // An oversized file is refused before it is read.
    const QString big = t.tempDir + QStringLiteral("/big.ssf");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize makes the file one byte over the size limit without writing any content to it.
        ASSERT_TRUE(f.resize(MaxSettingsFileSize + 1));
    }
    t.dialogs.answerMessage(MsgResult::No);
    t.dialogs.answerOpen(big);
    t.dialogs.answerMessage(MsgResult::Ok);
    w->mnuFileOpen_Click();
    EXPECT_EQ(w->Values(), before);
    EXPECT_EQ(w->CurrentFile, good);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    // The refused security file was not overwritten by a later Save.
    const QByteArray securityBytes = readFile(securityFile);
    // Save writes to the current good file, not to the refused security file.
    w->mnuFileSave_Click();
    EXPECT_EQ(readFile(securityFile), securityBytes);
}

TEST_F(SealWindow, ReportShowsEveryRowTheInformationAndTheFile)
{
    open(2);
    // The printer dialog's answer picks the printer the report goes to.
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    QString text = pdfText(t.pagePrinter->path());
    EXPECT_EQ(t.pagePrinter->lastPrinter(), QStringLiteral("Office Laser"));
    // The eleven boxes plus the resolution account for twelve "(no change)" texts.
    EXPECT_EQ(text.count(QStringLiteral("(no change)")), 12);
    // The report's date and time come from the test clock's fixed time.
    EXPECT_TRUE(text.contains(ReportDateTimeText(t.clock.fixedNow)));

    const char *texts[BoxCount] = {"tpl.est", "Payee P", "258.62", "1111", "2222", "2005/04/27", "3333", "4444",
                                   "-720", "150", "00-55"};
    for (int b = 0; b < BoxCount; ++b)
        type(w->box(b), QString::fromLatin1(texts[b]));
    choose(w->cboResolution, QStringLiteral("200"));
    w->cboxMetaData->click();
    w->cboxDisplayError->click();
    const QString file = t.tempDir + QStringLiteral("/report.ssf");
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs_Click();
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    text = pdfText(t.pagePrinter->path());
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Returns the first report line that holds the heading, with its blanks collapsed. It returns
    // an empty string if no line holds it.
    const auto lineOf = [&lines](const QString &heading) {
        for (const QString &l : lines)
            if (l.contains(heading))
                return l.simplified();
        return QString();
    };
    // Check boxes appear in the report as "1" or "0".
    const QPair<const char *, const char *> rows[] = {
        {"Template Name:", "tpl.est"}, {"Payee Name:", "Payee P"}, {"Value:", "258.62"},
        {"Account No:", "1111"},       {"Routing No:", "2222"},    {"Date:", "2005/04/27"},
        {"Transaction No:", "3333"},   {"Check No:", "4444"},      {"X Offset:", "-720"},
        {"Y Offset:", "150"},          {"Resolution:", "200"},     {"Use MetaData Tag:", "1"},
        {"Use Location:", "0"},        {"Company ID:", "00-55"},   {"Auto Apply:", "0"},
        {"Display Error:", "1"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(lineOf(QLatin1String(r.first)), QLatin1String(r.first) + QLatin1Char(' ') + QLatin1String(r.second))
            << r.first;
    EXPECT_TRUE(text.contains(QStringLiteral("Printer Utility Secure Seal Options")));
    EXPECT_TRUE(text.contains(QStringLiteral("Important Information")));
    EXPECT_TRUE(text.contains(file));
    EXPECT_TRUE(text.contains(QStringLiteral("ZORV Printer Utility Seal Options window.")));

    // Cancelling "Page Setup" prints nothing.
    const int pages = t.pagePrinter->pages();
    // No printer answer stands for cancelling the printer dialog.
    t.dialogs.answerPrinter(std::nullopt);
    w->mnuFilePrint_Click();
    EXPECT_EQ(t.pagePrinter->pages(), pages);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST(SealReport, InformationTextAndPlaces)
{
    // The text must match exactly, including the two blanks and the CRLF pair after each
    // paragraph.
    EXPECT_EQ(seal::ReportInfoText(),
              QStringLiteral("The Secure Seal Options printed were generated from the current settings loaded into the "
                             "ZORV Printer Utility, not from within a ZORV Printer.  \r\n\r\n"
                             "To update the Secure Seal Options within a ZORV Printer, click the Update Printer button "
                             "located on the ZORV Printer Utility Seal Options window.  \r\n\r\n"
                             "Important:  The ADMIN password entered on the main window of the ZORV Printer Utility "
                             "MUST match the current ADMIN password set within the ZORV Printer.  If the password does "
                             "not match, the options will not be updated."));
    TestContext t;
    ReportForm form;
    // The report form is filled from the default values with no window involved.
    frmSealPrint::Form_Load(form, t.state(), NewValues());
    EXPECT_EQ(form.text(QStringLiteral("lblTemplate")), QStringLiteral("(no change)"));
    EXPECT_EQ(form.text(QStringLiteral("lblDisplayError")), QStringLiteral("0"));
    // These expected places are the report layout's positions, given in the form's own units.
    EXPECT_EQ(form.item(QStringLiteral("lblPayee"))->place.topLeft(), QPoint(4320, 2640));
    EXPECT_EQ(form.item(QStringLiteral("lblHeadingUser_1"))->place.topLeft(), QPoint(960, 2700));
    EXPECT_EQ(form.item(QStringLiteral("lblInfo"))->place, QRect(1200, 11640, 9495, 2295));
    EXPECT_EQ(form.item(QStringLiteral("Shape1"))->place, QRect(720, 11160, 10455, 3015));
}

TEST(SealFromMainWindow, MenuItemOpensTheWindowForItsProductTypes)
{
    TestContext t;
    // The main window is built for a product name that sets product code 2, as the assertion below
    // checks.
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    // The features windows are registered before the menu item is triggered, so that it can open
    // the seal window.
    RegisterFeaturesWindows();
    ASSERT_EQ(t.state().ProductCode, 2);
    ASSERT_TRUE(form->mnuSettingsSeal->isEnabled());

    bool ran = false;
    // This callback runs when the modal dialog opens. It checks that the dialog is the seal window
    // and owned by the main window, then sends one job from it.
    t.dialogs.answerModal([&](QDialog *d) {
        ran = true;
        auto *w = qobject_cast<frmSeal *>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        EXPECT_EQ(w->parentWidget(), form.get());
        w->cboxAutoApply->click();
        w->cmdDownload->click();
        // The window is marked saved so that closing it raises no save question.
        w->FileSaved = true;
        return 0;
    });
    // Ok answers the confirmation raised by the send inside the callback.
    t.dialogs.answerMessage(MsgResult::Ok);  // the confirmation
    form->mnuSettingsSeal->trigger();
    EXPECT_TRUE(ran);
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs.at(0).printer, QStringLiteral("Check Printer"));
    // With only AutoApply ticked, the options record sits alone between the opening and closing
    // sequences of the login frame.
    EXPECT_TRUE(t.spooler.jobs.at(0).data.contains("\x1b%v1D\x1b%h8W" + hex("0000000400020002") + "\x1b%v0D"));
    // The first modal dialog the test dialogs logged is the seal window.
    EXPECT_EQ(t.dialogs.log.value(0).objectName, QStringLiteral("frmSeal"));
}

// Pictures of the window and its report; written where ZORV_SCREENSHOT_DIR points, if set.
TEST_F(SealWindow, Screenshot)
{
    open(2);
    type(w->edtPayee, QStringLiteral("Ann Lee"));
    // A ticked box and a payee give the picture something besides the defaults.
    w->cboxDisplayError->click();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QPixmap shot = w->grab();
    ReportForm form;
    frmSealPrint::Form_Load(form, t.state(), w->Values());
    // The info, file name and date labels are filled by hand, because Form_Load alone leaves them
    // as shown.
    form.setText(QStringLiteral("lblInfo"), seal::ReportInfoText());
    form.setText(QStringLiteral("lblFileName"), QStringLiteral("/home/admin/UserData/seal.ssf"));
    form.setText(QStringLiteral("lblDateTime"), ReportDateTimeText(t.clock.fixedNow));
    // Without the variable the pictures are still taken but not saved.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmSeal.png"));
        form.toImage(72).save(dir + QStringLiteral("/frmSealPrint.png"));
    }
}

// The resolution list keeps the layout's size and shows "(no change)" whole beside its arrow.
TEST_F(SealWindow, TheResolutionListShowsItsWidestCaptionWhole)
{
    open(2);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QComboBox *list = w->cboResolution;
    // The list keeps the layout's place and size, converted from twips.
    EXPECT_EQ(list->geometry(), TwipsRect(1725, 2520, 1230, 315));
    EXPECT_EQ(list->currentText(), QStringLiteral("(no change)"));
    QLineEdit *field = list->lineEdit();
    // The line edit keeps 2 pixels on each side of its text.
    EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(QStringLiteral("(no change)")) + 4);
    // The arrow keeps room of its own and still opens the list.
    QStyleOptionComboBox opt;
    opt.initFrom(list);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QRect arrow = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, list);
    EXPECT_GE(arrow.width(), 8);
    // The arrow starts at or past the line edit's right edge, so it never covers the text.
    EXPECT_GE(arrow.left(), field->geometry().right());
    QTest::mouseClick(list, Qt::LeftButton, {}, arrow.center());
    EXPECT_TRUE(list->view()->isVisible());
    // The popup is closed again so it does not stay open when the test ends.
    list->hidePopup();
}
