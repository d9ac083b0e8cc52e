// The e-mail account window driven headlessly: its job, key rules, files, report and unload.
#include "ReportForm.h"
#include "doubles.h"
#include "frmEmailSerSetting.h"
#include "frmEmailSerSettingPrint.h"
#include "modUtilCrypt.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "windowtest.h"
#include "wizardPages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace emailaccount;

// The job of the four values as the printer gets it, built by hand.
QByteArray expectedJob(const QByteArray &payload)
{
    // The payload sits unchanged between the download header and JobTail, and SIZE is its byte
    // count. For example, "mail.corp\nbank\ns3cr:t\n110\n" is 9+1+4+1+6+1+3+1 = 26 bytes, so the
    // header reads SIZE=26.
    return UniversalExit +
           "@PJL COMMENT\r\n@PJL FSDOWNLOAD FORMAT:BINARY NAME=\"0:\\webServer\\zorv\\kvb02pop.cfg\" SIZE=" +
           QByteArray::number(payload.size()) + "\r\n" + payload + JobTail;
}

class EmailWindow : public ::testing::Test {
protected:
    // Each test starts with the single printer KVB-1 in the context, so a send has exactly one
    // destination.
    void SetUp() override { t.setPrinters({QStringLiteral("KVB-1")}); }
    // Each call builds a fresh window. Assigning over an earlier one destroys it first, which is
    // how the tests reopen the window.
    void open() { w = std::make_unique<Loaded<frmEmailSerSetting>>(t.ctx); }
    // The window is marked saved before it goes away, so unloading it at teardown finds no changes
    // to ask about.
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;
    }
    // The values are typed through the boxes' key handling, so the key rules and the saved-state
    // tracking apply as they would for a user.
    void fill(const QString &server, const QString &user, const QString &password, const QString &port)
    {
        type(w->edtEmailServer, server);
        type(w->edtAccountUser, user);
        type(w->edtAccountPassword, password);
        type(w->edtPortNumber, port);
    }
    // The order is server, account, password, port, the same order as the payload lines and the
    // file records.
    QStringList boxes() const
    {
        return {w->edtEmailServer->text(), w->edtAccountUser->text(), w->edtAccountPassword->text(),
                w->edtPortNumber->text()};
    }
    // The save dialog's answer is scripted before Save As runs, so the menu handler gets this path
    // without a real dialog.
    QString saveTo(const QString &name)
    {
        const QString path = t.tempDir + QLatin1Char('/') + name;
        t.dialogs.answerSave(path);
        w->mnuFileSaveAs_Click();
        return path;
    }
    // A saved file is the scrambled text followed by one CRLF. The line ending is checked,
    // removed, and the rest is decrypted to the plain records.
    QByteArray plainOf(const QString &path)
    {
        QByteArray bytes = readFile(path);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        bytes.chop(2);
        return DecryptString(bytes);
    }
    // This builds bytes in the same layout as a saved file, so the files written by hand here pass
    // the same decoding as real ones.
    QByteArray scrambled(const QByteArray &plain) { return EncryptString(plain, t.random) + "\r\n"; }
    // The records go after the same tag line a saved file carries. Tests that need a different tag
    // or a damaged layout build their bytes directly instead.
    QString writeEac(const QString &name, const QByteArray &records)
    {
        const QString path = t.tempDir + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFile(path, scrambled("[ZORVPSF,v1.0]\r\n" + records)));
        return path;
    }
    // The open dialog's answer is scripted, then File Open runs as if chosen from the menu.
    void openFile(const QString &path)
    {
        t.dialogs.answerOpen(path);
        w->mnuFileOpen_Click();
    }

    TestContext t;
    std::unique_ptr<Loaded<frmEmailSerSetting>> w;
};

TEST_F(EmailWindow, OpensIdle)
{
    open();
    EXPECT_EQ(w->windowTitle(), Caption);
    // A new window has empty text boxes and the default port 110. Those four values are the
    // defaults that the saved state and the Update Printer button are measured against.
    EXPECT_EQ(boxes(), QStringList({"", "", "", "110"}));
    // Update Printer is disabled while every value is still at its default, but it stays visible
    // in the stand-alone layout.
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->cmdDownload->isHidden());
    EXPECT_TRUE(w->FileSaved);
    // The wizard buttons exist on every instance but appear only in the wizard layout.
    EXPECT_TRUE(w->btnBack->isHidden() && w->btnNext->isHidden() && w->btnCancel->isHidden());
    EXPECT_EQ(w->edtAccountPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->mnuHelpMenu->actions(), QList<QAction *>{w->mnuHelpAbout});
    EXPECT_EQ(w->mnuFileSaveAs->text(), "Save &As ...");
    EXPECT_EQ(w->mnuFileExit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(w->edtPortNumber->toolTip(), "Specify the port number to access that email server");
    w->close();
    // Closing with nothing changed must raise no dialog of any kind.
    EXPECT_TRUE(t.dialogs.log.isEmpty());
}

TEST_F(EmailWindow, JobFromTheValues)
{
    struct Case {
        const char *name;
        QString server, user, password, port;
        // An empty payload stands for a case where EmailAccountJob must return an empty array
        // rather than a job.
        QByteArray payload;  // empty: no job
    };
    const QString nc = QStringLiteral("(no change)");
    // Any empty value, a literal "(no change)", or a CR or LF in any value gives no job. Otherwise
    // the values are copied as typed, one per line, with surrounding blanks kept. The job does not
    // apply the key rules: a 25-character server and a four-digit port pass. The Latin-1 letter é
    // is sent as the single byte 0xE9.
    const QList<Case> cases = {
        {"nine, four, six and 110", "mail.corp", "bank", "s3cr:t", "110", "mail.corp\nbank\ns3cr:t\n110\n"},
        {"as typed, blanks kept", " pop 1.x ", "a-b_c", "P", "995", " pop 1.x \na-b_c\nP\n995\n"},
        {"a file's longer value and its byte", QString(25, 'x'), QString::fromLatin1("\xe9t\xe9"), "p", "1100",
         QByteArray(25, 'x') + "\n\xe9t\xe9\np\n1100\n"},
        {"server empty", "", "u", "p", "110", ""},
        {"account empty", "s", "", "p", "110", ""},
        {"password empty", "s", "u", "", "110", ""},
        {"port empty", "s", "u", "p", "", ""},
        {"(no change) as a value", "s", nc, "p", "110", ""},
        {"(no change) as the port", "s", "u", "p", nc, ""},
        {"a line feed", "s", "u\nx", "p", "110", ""},
        {"a carriage return", "s\r", "u", "p", "110", ""},
    };
    t.state().UseLogin = true;  // the account job never logs in
    t.state().AdminPassword = "ADMIN1";
    // Each case goes straight to EmailAccountJob without a window, so only the rule that builds
    // the job is tested here, not the key filters.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray job = EmailAccountJob(t.state(), {c.server, c.user, c.password, c.port});
        EXPECT_EQ(job, c.payload.isEmpty() ? QByteArray() : expectedJob(c.payload));
    }
    // SIZE=26 is the byte count of the payload traced above. The rest of the 137 bytes is the
    // fixed header text and the two framing constants around it.
    const QByteArray example = EmailAccountJob(t.state(), {"mail.corp", "bank", "s3cr:t", "110"});
    EXPECT_EQ(example.size(), 137);
    EXPECT_TRUE(example.contains(" SIZE=26\r\n"));
}

TEST_F(EmailWindow, UpdatePrinterSendsTheJobAndConfirms)
{
    // Login is switched on to show that even then the sent job is only the download block, with no
    // login part.
    t.state().UseLogin = true;
    open();
    fill("10.1.2.3", "printer7", "pw_1", "110");
    // Clicking Update Printer must spool exactly the hand-built job for these four values.
    const QByteArray job = sendAndTakeJob(t, w->cmdDownload, SentMessage);
    EXPECT_EQ(job, expectedJob("10.1.2.3\nprinter7\npw_1\n110\n"));
    // The confirmation is the last message shown. It uses the window caption and the exclamation
    // icon, and the command buffer keeps the job that went out.
    const MessageSpec m = t.dialogs.messages().last();
    EXPECT_EQ(m.title, Caption);
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(t.state().CommandBuffer, job);
}

TEST_F(EmailWindow, AnIncompleteAccountSendsNothing)
{
    open();
    // Changing only the port is enough to enable the button, even though the other three values
    // are still empty.
    type(w->edtPortNumber, "111");
    ASSERT_TRUE(w->cmdDownload->isEnabled());
    // The stale buffer content shows that an incomplete account empties the buffer instead of
    // leaving the previous job in it.
    t.state().CommandBuffer = "left over";
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    // No job reaches the spooler, and only the one incomplete-account warning is shown.
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const MessageSpec m = t.dialogs.messages().first();
    EXPECT_EQ(m.text, IncompleteMessage);
    EXPECT_EQ(m.title, Caption);
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
}

TEST_F(EmailWindow, NoConfirmationWhenTheJobDidNotGoOut)
{
    open();
    fill("s", "u", "p", "110");
    // The spooler is scripted to fail. The job is still handed over once, but the sent
    // confirmation must not appear.
    t.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
    t.dialogs.acceptUnscriptedMessages = true;
    w->cmdDownload->click();
    EXPECT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_FALSE(t.dialogs.messageTexts().contains(SentMessage));
}

TEST_F(EmailWindow, UpdatePrinterAndFileSavedFollowTheDefaults)
{
    open();
    // Each text box is tried alone, starting from the defaults: one character enables Update
    // Printer and marks the window unsaved. Deleting it returns to the defaults, which disables
    // the button and marks the window saved again, without any save.
    for (QLineEdit *box : {w->edtEmailServer, w->edtAccountUser, w->edtAccountPassword}) {
        SCOPED_TRACE(box->objectName().toStdString());
        type(box, "a");
        EXPECT_TRUE(w->cmdDownload->isEnabled());
        EXPECT_FALSE(w->FileSaved);
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_FALSE(w->cmdDownload->isEnabled());
        EXPECT_TRUE(w->FileSaved);
    }
    // The port is judged against its default in the same way. "11" differs from 110, but typing
    // "0" makes it 110 again, so the button turns off and the window counts as saved.
    type(w->edtPortNumber, "11");
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    QTest::keyClicks(w->edtPortNumber, "0");
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_TRUE(w->FileSaved);
}

TEST_F(EmailWindow, KeyRules)
{
    struct Case {
        QLineEdit *frmEmailSerSetting::*box;
        QString typed, expected;
    };
    // Server keeps letters, digits, '.', '-', '_', ':' and space, up to 20 characters. Account
    // keeps letters, digits, '-', '_' and ':'. Password drops '.', space and '!' but keeps '-' and
    // '_'. Port keeps digits and ':' only, up to three characters, so "1100" stops at "110".
    const QList<Case> cases = {
        {&frmEmailSerSetting::edtEmailServer, "pop.mail-1_x:110 b", "pop.mail-1_x:110 b"},
        {&frmEmailSerSetting::edtEmailServer, "a@b,c/d{e}f|g", "abcdefg"},
        {&frmEmailSerSetting::edtEmailServer, "abcdefghij0123456789X", "abcdefghij0123456789"},
        {&frmEmailSerSetting::edtAccountUser, "Ab-_:9", "Ab-_:9"},
        {&frmEmailSerSetting::edtAccountUser, "a.b c", "abc"},
        {&frmEmailSerSetting::edtAccountUser, "abcdefghij0123456789X", "abcdefghij0123456789"},
        {&frmEmailSerSetting::edtAccountPassword, "p.w d!-_", "pwd-_"},
        {&frmEmailSerSetting::edtPortNumber, "9:5", "9:5"},
        {&frmEmailSerSetting::edtPortNumber, "1a.- 2", "12"},
        {&frmEmailSerSetting::edtPortNumber, "1100", "110"},
    };
    open();
    for (const Case &c : cases) {
        // Each case names its box by a member pointer, so one loop can type into whichever box the
        // case picks on the same window.
        QLineEdit *box = w.get()->*c.box;
        SCOPED_TRACE(box->objectName().toStdString() + " " + c.typed.toStdString());
        // The boxes are not cleared between cases, so each result only holds if typing replaces a
        // box's whole content.
        type(box, c.typed);
        EXPECT_EQ(box->text(), c.expected);
    }
    // A full box takes a key only in place of a selection; backspace always works.
    type(w->edtPortNumber, "995");
    // Selecting one character from position 1 in "995" covers the middle 9. A typed 1 replaces it,
    // giving "915" even though the box is at its three-character limit.
    w->edtPortNumber->setSelection(1, 1);
    QTest::keyClicks(w->edtPortNumber, "1");
    EXPECT_EQ(w->edtPortNumber->text(), "915");
    // The cursor moves to the end with no selection, and backspace still removes the last
    // character of the full box.
    w->edtPortNumber->end(false);
    QTest::keyClick(w->edtPortNumber, Qt::Key_Backspace);
    EXPECT_EQ(w->edtPortNumber->text(), "91");

    // Pasted and dropped text passes the same rule, whole or not at all.
    struct Paste {
        QLineEdit *frmEmailSerSetting::*box;
        QString text, expected;
        bool drop;
    };
    const QList<Paste> pastes = {
        {&frmEmailSerSetting::edtEmailServer, "mail.example.com", "mail.example.com", false},
        {&frmEmailSerSetting::edtEmailServer, "a@b.com", "", false},
        {&frmEmailSerSetting::edtAccountUser, "user.name", "", false},
        {&frmEmailSerSetting::edtAccountPassword, "pw\r\n", "", true},
        {&frmEmailSerSetting::edtPortNumber, "25", "25", true},
        {&frmEmailSerSetting::edtPortNumber, "2525", "", false},
    };
    for (const Paste &p : pastes) {
        QLineEdit *box = w.get()->*p.box;
        SCOPED_TRACE(box->objectName().toStdString() + " " + p.text.toStdString());
        // Each box is emptied first, so a refused paste or drop shows as an empty box.
        box->clear();
        if (p.drop) {
            QMimeData data;
            data.setText(p.text);
            // The drop point lies inside the box near its right edge, so Qt delivers the
            // drag-enter and the drop to this line edit.
            const QPoint at(box->width() - 4, box->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(box, &drop);
        } else {
            // The text goes through the system clipboard and a real Ctrl+V, so the box's own paste
            // handling is what runs.
            QApplication::clipboard()->setText(p.text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(box->text(), p.expected);
    }
}

TEST_F(EmailWindow, EnteringABoxSelectsItsText)
{
    open();
    // Focus changes only take effect in an active, shown window, so the test waits for activation
    // before tabbing.
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The password box is the one before the port in tab order, so a single Tab lands on the port
    // box.
    w->edtAccountPassword->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->edtAccountPassword, Qt::Key_Tab);
    ASSERT_TRUE(w->edtPortNumber->hasFocus());
    // Entering a box by Tab selects all of its text, so the next key replaces the default 110
    // instead of being appended to it.
    EXPECT_EQ(w->edtPortNumber->selectedText(), "110");
    QTest::keyClicks(w->edtPortNumber, "2");
    EXPECT_EQ(w->edtPortNumber->text(), "2");
}

TEST_F(EmailWindow, SaveAndReopen)
{
    open();
    // The leading blank in the server value shows that saving keeps values exactly as typed.
    fill(" pop.bank.example", "acct-1", "Pw_9:z", "995");
    const QString path = saveTo("account.eac");
    // The plain file content is a tag line, then one {{TAG|value}} record per value with no
    // separators, in box order.
    EXPECT_EQ(plainOf(path), "[ZORVPSF,v1.0]\r\n{{ECES| pop.bank.example}}{{ECAU|acct-1}}{{ECAP|Pw_9:z}}{{ECPN|995}}");
    const QFileDevice::Permissions rwx = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Only the owner-access bits are compared. A saved file must be readable and writable by its
    // owner and by no one else, and not executable.
    EXPECT_EQ(QFileInfo(path).permissions() & rwx, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Save As puts the file name in the title, marks the window saved, and records the folder with
    // a trailing '/' under the caption key for later dialogs.
    EXPECT_EQ(w->windowTitle(), Caption + " - account.eac");
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, Caption, {}), t.tempDir + "/");

    // The first window is destroyed before a new one opens, so the values can only come from the
    // file.
    w.reset();
    open();
    openFile(path);
    // Opening a good file shows no message, fills all four boxes, leaves the window counted as
    // saved, and takes the file name into the title.
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_EQ(boxes(), QStringList({" pop.bank.example", "acct-1", "Pw_9:z", "995"}));
    EXPECT_TRUE(w->FileSaved);
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_EQ(w->windowTitle(), Caption + " - account.eac");
    // The open dialog starts in the folder recorded by the earlier save.
    const FileDialogSpec spec = t.dialogs.log.last().file;
    EXPECT_EQ(spec.title, "Open File");
    EXPECT_EQ(spec.directory, t.tempDir + "/");
    EXPECT_EQ(spec.filter, "Email Account Configuration File (*.eac);;All Files (*)");
}

TEST_F(EmailWindow, OpenPutsEveryValueFoundIntoItsBox)
{
    open();
    // Old values are typed and the window is then marked saved, so the test can tell which boxes
    // the file replaced.
    fill("old.server", "olduser", "oldpw", "25");
    w->FileSaved = true;
    // The account empty, a value a negative-number test would refuse, the port missing, the
    // password holding a control character.
    const QString path = writeEac("some.eac", "{{ECES|-1abc}}{{ECAU|}}{{ECAP|p\x01w}}{{ECXX|9}}");
    // A found tag replaces its box, even with an empty value or a leading minus. A value holding a
    // control character is not taken, so the password keeps "oldpw". Unknown tags are ignored, and
    // a missing port leaves "25". Loading does not mark the window unsaved.
    openFile(path);
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_EQ(boxes(), QStringList({"-1abc", "", "oldpw", "25"}));
    EXPECT_TRUE(w->FileSaved);
    // An unclosed value reads as missing; "(no change)" is taken, and counts as unset for the job.
    openFile(writeEac("more.eac", "{{ECPN|(no change)}}{{ECAU|x}}{{ECAP|open"));
    EXPECT_EQ(boxes(), QStringList({"-1abc", "x", "oldpw", "(no change)"}));
    // With "(no change)" as the port, the job rule yields nothing, so UpdatePrinter leaves the
    // command buffer empty.
    w->UpdatePrinter();
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(EmailWindow, FilesItCannotTakeChangeNothing)
{
    // The damaged cases are derived from this good file: cut short by ten bytes, or stripped of
    // its final CRLF.
    const QByteArray good = scrambled("[ZORVPSF,v1.0]\r\n{{ECES|new}}{{ECAU|new}}{{ECAP|new}}{{ECPN|1}}");
    // Each file is refused as a whole: wrong records for this window, another tag line, text that
    // does not parse, a cut file, no final CRLF, empty or binary bytes, or unscrambled text.
    const QList<QPair<const char *, QByteArray>> files = {
        {"another window's file", scrambled("[ZORVPSF,v1.0]\r\n{{HPIP|10.0.0.1}}{{HPUN|admin}}")},
        {"another tag", scrambled("[ZORVADS,v1.0]\r\n{{ECES|new}}")},
        {"tag and garbage", scrambled("[ZORVPSF,v1.0]\r\n\x7f garbage ECES|new")},
        {"truncated", good.left(good.size() - 10)},
        {"cut after a whole record", scrambled("[ZORVPSF,v1.0]\r\n{{ECES|new}}").chopped(2)},
        {"empty", ""},
        {"binary", QByteArray(300, '\0') + "\xff\xfe\r\n"},
        {"plain text", "[ZORVPSF,v1.0]\r\n{{ECES|new}}\r\n"},
    };
    open();
    fill("keep", "keep", "keep", "7");
    w->FileSaved = true;
    t.dialogs.acceptUnscriptedMessages = true;
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        // The dialog log is cleared for each file, so exactly one wrong-file warning is expected
        // per attempt.
        t.dialogs.log.clear();
        const QString path = t.tempDir + "/bad.eac";
        ASSERT_TRUE(writeFile(path, bytes));
        openFile(path);
        ASSERT_EQ(t.dialogs.messages().size(), 1);
        EXPECT_EQ(t.dialogs.messages()[0].text, WrongFileMessage);
        EXPECT_EQ(t.dialogs.messages()[0].title, WrongFileTitle);
        EXPECT_EQ(t.dialogs.messages()[0].icon, MsgIcon::Exclamation);
        // After a refusal the boxes, the title and the saved state are all exactly as before the
        // open.
        EXPECT_EQ(boxes(), QStringList({"keep", "keep", "keep", "7"}));
        EXPECT_EQ(w->windowTitle(), Caption);
        EXPECT_TRUE(w->FileSaved);
    }
    // A folder and a file too large to be one: told with the path and reason.
    const QString huge = t.tempDir + "/huge.eac";
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is grown to one byte over MaxSettingsFileSize without writing content, which is
        // enough to trigger the size check.
        ASSERT_TRUE(f.resize(MaxSettingsFileSize + 1));
    }
    for (const QString &path : {t.tempDir, huge}) {
        SCOPED_TRACE(path.toStdString());
        t.dialogs.log.clear();
        openFile(path);
        ASSERT_EQ(t.dialogs.messages().size(), 1);
        // A folder or an oversized file gets a message naming the path in native separators, and
        // the boxes stay as they were.
        EXPECT_TRUE(t.dialogs.messages()[0].text.contains(QDir::toNativeSeparators(path)));
        EXPECT_EQ(t.dialogs.messages()[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(boxes(), QStringList({"keep", "keep", "keep", "7"}));
    }
    // No open, good or bad, may spool anything.
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

TEST_F(EmailWindow, SaveQuestions)
{
    open();
    type(w->edtAccountUser, "u");
    // New: Yes, then a cancelled Save As, still resets.
    t.dialogs.answerMessage(MsgResult::Yes);
    // An empty save answer stands for a cancelled Save As dialog.
    t.dialogs.answerSave(QString());
    // New on an unsaved window asks whether to save, with Yes, No and Cancel. Even when the save
    // dialog is then cancelled, New still resets the boxes to the defaults and the window counts
    // as saved.
    w->mnuFileNew_Click();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{SaveQuestion});
    EXPECT_EQ(t.dialogs.messages()[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(boxes(), QStringList({"", "", "", "110"}));
    EXPECT_TRUE(w->FileSaved);

    // Closing asks once (Yes, No); Yes with a cancelled Save As still closes.
    w->show();
    type(w->edtAccountUser, "u");
    t.dialogs.log.clear();
    t.dialogs.answerMessage(MsgResult::Yes);
    t.dialogs.answerSave(QString());
    // Closing offers only Yes and No. After Yes, a cancelled save still lets the window close, and
    // both scripted answers must have been used.
    w->close();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{SaveQuestion});
    EXPECT_EQ(t.dialogs.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}


TEST_F(EmailWindow, SaveThatFailsKeepsTheWindowUnsaved)
{
    open();
    type(w->edtEmailServer, "s");
    t.dialogs.answerSave(t.tempDir + "/no/such/folder/x.eac");
    t.dialogs.acceptUnscriptedMessages = true;
    // A regular file named "no" takes the place the target folder needs, so the save cannot create
    // the file.
    QFile::remove(t.tempDir + "/no");
    ASSERT_TRUE(writeFile(t.tempDir + "/no", "a file where a folder should be"));
    // The failure is reported in one message naming the file, and the window stays unsaved so a
    // later close still asks.
    w->mnuFileSaveAs_Click();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_TRUE(t.dialogs.messages()[0].text.contains("x.eac"));
    EXPECT_FALSE(w->FileSaved);
}

TEST_F(EmailWindow, Report)
{
    ReportForm form;
    // The report is filled from the values alone. An empty value prints as "None", and the default
    // port prints as it stands.
    frmEmailSerSettingPrint::Form_Load(form, t.state(), {"", "", "", "110"});
    EXPECT_EQ(form.text("lblServerName"), "None");
    EXPECT_EQ(form.text("lblUserName"), "None");
    EXPECT_EQ(form.text("lblUserPassword"), "None");
    EXPECT_EQ(form.text("lblPortNumber"), "110");
    EXPECT_EQ(form.text("Label1"), "Printer Utility Email Account Setting");
    ReportForm set;
    frmEmailSerSettingPrint::Form_Load(set, t.state(), {"pop.x", "me", "abc-_1", ""});
    EXPECT_EQ(set.text("lblServerName"), "pop.x");
    // The password prints as one '*' per character, so "abc-_1" becomes six stars. An empty port
    // prints "None".
    EXPECT_EQ(set.text("lblUserPassword"), "******");
    EXPECT_EQ(set.text("lblPortNumber"), "None");
    const QString info = frmEmailSerSettingPrint::ReportInfoText();
    EXPECT_TRUE(info.startsWith("The Email Account Configuration Options printed were generated from the current "
                                "settings loaded into the ZORV Printer Utility, not from within a ZORV Printer.  \r\n\r\n"
                                "To update the Email Account Configuration Options within a ZORV Printer, click the "
                                "Update Printer button located on the ZORV Printer Utility Email Account Setting "
                                "window.  \r\n\r\nImportant:  The ADMIN"));
    // Only the start and end of the information text are fixed here. The middle may change without
    // failing this test.
    EXPECT_TRUE(info.endsWith("the password does not match, the options will not be updated."));

    // Through the page printer, once.
    open();
    fill("mail.example", "bank", "secret", "110");
    // Saving first gives the report a file path to show, which is then looked for in the printed
    // text.
    const QString path = saveTo("printed.eac");
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    // The PDF text is simplified to single spaces, so phrases that wrap across lines can still be
    // matched as flowing text.
    const QString flowing = pdfText(t.pagePrinter->path()).simplified();
    for (const QString &s : {QStringLiteral("Printer Utility Email Account Setting"),
                             QStringLiteral("Server Address: mail.example"), QStringLiteral("Account User: bank"),
                             QStringLiteral("Account Password: ******"), QStringLiteral("Port Number: 110"),
                             QStringLiteral("Important Information"),
                             QStringLiteral("located on the ZORV Printer Utility Email Account Setting window."),
                             QDir::toNativeSeparators(path), ReportDateTimeText(t.clock.now())})
        EXPECT_TRUE(flowing.contains(s)) << s.toStdString() << "\n" << flowing.toStdString();
    // The printed page shows only stars for the password, never "secret" itself.
    EXPECT_FALSE(flowing.contains("secret"));
}

TEST_F(EmailWindow, WizardLayout)
{
    open();
    w->SetWizardLayout(true);
    w->show();
    // The wizard layout hides the menu bar and Update Printer and shows Back, Next and Cancel.
    EXPECT_TRUE(w->menuBar->isHidden());
    EXPECT_FALSE(w->mnuFile->menuAction()->isVisible());
    EXPECT_FALSE(w->mnuHelp->isVisible());
    EXPECT_TRUE(w->cmdDownload->isHidden());
    EXPECT_FALSE(w->btnBack->isHidden() || w->btnNext->isHidden() || w->btnCancel->isHidden());
    EXPECT_EQ(w->btnBack->text(), "<< Back");
    EXPECT_EQ(w->btnNext->text(), "Next >>");
    // The hidden File menu takes no shortcut.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    type(w->edtEmailServer, "x");
    // With the File menu hidden, Ctrl+N must not run New. The typed text stays and no dialog is
    // logged.
    QTest::keyClick(w->edtEmailServer, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w->edtEmailServer->text(), "x");
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    // Switching back restores the menu bar and Update Printer and hides the wizard buttons.
    w->SetWizardLayout(false);
    EXPECT_FALSE(w->menuBar->isHidden());
    EXPECT_FALSE(w->cmdDownload->isHidden());
    EXPECT_TRUE(w->btnBack->isHidden());
}

// ---- the wizard page ----

// What the neighbouring pages did, in order.
QStringList journal;

// A neighbouring page of the wizard: Back and Next by the step rule, and a close handler that
// ends the wizard as the real pages' do.
class NeighbourPage : public QDialog, public IWizardPage {
public:
    // Both buttons step to the e-mail page. Which page comes before or after is left to
    // WizardStep.
    NeighbourPage(AppContext &ctx, WizardPage id, const QString &name) : ctx(ctx), id(id)
    {
        setObjectName(name);
        btnBack = new QPushButton(QStringLiteral("<< Back"), this);
        btnNext = new QPushButton(QStringLiteral("Next >>"), this);
        connect(btnBack, &QPushButton::clicked, this, [this, &ctx] { WizardStep(ctx, this, WizardPage::Email); });
        connect(btnNext, &QPushButton::clicked, this, [this, &ctx] { WizardStep(ctx, this, WizardPage::Email); });
    }
    void WizardUnload() override
    {
        journal << objectName() + QStringLiteral(" unload");
        // Ending the wizard from here mirrors the real pages, so any unload that reaches a
        // neighbour ends wizard mode.
        EndWizard(ctx);
    }
    AppContext &ctx;
    WizardPage id;
    QPushButton *btnBack, *btnNext;
};

class EmailWizardPage : public EmailWindow {
protected:
    void SetUp() override
    {
        EmailWindow::SetUp();
        journal.clear();
        RegisterNetlineWindows();
        // Factories for the sequential and network pages are replaced, so the wizard builds
        // NeighbourPage objects in their place. The lambda keeps its own copies of page and name
        // because it outlives the loop.
        for (auto [page, name] : {std::pair{WizardPage::Sequential, "sequential"}, std::pair{WizardPage::Network, "network"}})
            WizardPages::setFactory(page, [page = page, name = QString::fromLatin1(name)](AppContext &ctx) -> QDialog * {
                return new NeighbourPage(ctx, page, name);
            });
        // Wizard mode is switched on before any test, as if the wizard had been started.
        run().isFromWizard = true;
    }
    void TearDown() override
    {
        // Clearing the factories and registering the windows again restores the real page
        // factories for later tests.
        for (WizardPage p : {WizardPage::Sequential, WizardPage::Network})
            WizardPages::setFactory(p, {});
        RegisterNetlineWindows();
        EmailWindow::TearDown();
    }
    NetlineRunState &run() { return t.ctx.run.get<NetlineRunState>(); }
    WizardPages &pages() { return t.ctx.run.get<WizardPages>(); }
    // The e-mail page as the sequential page's Next shows it.
    frmEmailSerSetting *page()
    {
        // The page comes from the wizard's registry, not from the fixture's window, so stepping
        // and unloading apply to it.
        frmEmailSerSetting *p = pages().get<frmEmailSerSetting>(t.ctx);
        p->SetWizardLayout(true);
        p->show();
        return p;
    }
    QStringList nestedShows() const
    {
        QStringList shown;
        // Only nested shows are kept, which gives the order in which the wizard displayed its
        // pages.
        for (const auto &r : t.dialogs.log)
            if (r.kind == QLatin1String("nested"))
                shown << r.objectName;
        return shown;
    }
    void expectWizardEnded()
    {
        // An ended wizard has wizard mode off and no page of the three loaded.
        EXPECT_FALSE(run().isFromWizard);
        for (WizardPage p : {WizardPage::Sequential, WizardPage::Email, WizardPage::Network})
            EXPECT_EQ(pages().loaded(p), nullptr);
    }
    // Pages removed by the wizard only disappear once the posted deferred deletes run. After that,
    // a QPointer to them reads as null.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(EmailWizardPage, NextBackAndCancelByTheStepRule)
{
    QPointer<frmEmailSerSetting> email = page();
    type(email->edtAccountUser, "typed");
    ASSERT_FALSE(email->FileSaved);
    // The scripted answers run in order, one per nested show. Each answer clicks a button while
    // its page is showing.
    t.dialogs.answerNested([&](QDialog *network) {
        EXPECT_FALSE(email->isVisible());
        static_cast<NeighbourPage *>(network)->btnBack->click();
    });
    t.dialogs.answerNested([&](QDialog *again) {
        // Back from the network page shows the same e-mail instance again, still holding the typed
        // text.
        EXPECT_EQ(again, email.data());
        EXPECT_EQ(email->edtAccountUser->text(), "typed");
        EXPECT_FALSE(email->btnBack->isHidden());
        email->btnBack->click();
    });
    t.dialogs.answerNested([&](QDialog *sequential) {
        EXPECT_EQ(sequential->objectName(), "sequential");
        static_cast<NeighbourPage *>(sequential)->btnNext->click();
    });
    t.dialogs.answerNested([&](QDialog *) { email->btnCancel->click(); });
    // This click starts the whole chain. It returns only after the final Cancel has unwound all
    // the nested shows.
    email->btnNext->click();

    EXPECT_EQ(nestedShows(), QStringList({"network", "frmEmailSerSetting", "sequential", "frmEmailSerSetting"}));
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    // Cancel ends the wizard without a save question, even though the page was unsaved. The
    // neighbours are unloaded sequential first, then network.
    EXPECT_EQ(journal, QStringList({"sequential unload", "network unload"}));
    expectWizardEnded();
    runDeferredDeletes();
    EXPECT_FALSE(email);
}

TEST_F(EmailWizardPage, ClosingThePageAsksNothingAndEndsTheWizard)
{
    // Loading the network page first gives the close something to unload, so the journal proves
    // the wizard ended.
    pages().page(t.ctx, WizardPage::Network);
    QPointer<frmEmailSerSetting> email = page();
    type(email->edtEmailServer, "changed");
    // Closing the page while the wizard runs asks nothing, even after a change, and ends the
    // wizard.
    email->close();
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    EXPECT_FALSE(email->isVisible());
    EXPECT_EQ(journal, QStringList({"network unload"}));
    expectWizardEnded();
    runDeferredDeletes();
    EXPECT_FALSE(email);
}

TEST_F(EmailWizardPage, UnloadedByAnotherPageItAsksNothing)
{
    QPointer<frmEmailSerSetting> email = page();
    type(email->edtAccountPassword, "pw");
    // The page is hidden so it is unloaded as a page not on screen, the way a step away from it
    // would leave it.
    email->hide();
    // The list also names SaveUpdate, a page never loaded here. Unloading it along with the others
    // raises no dialog.
    UnloadWizardPages(t.ctx, {WizardPage::Email, WizardPage::Sequential, WizardPage::Network, WizardPage::SaveUpdate});
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    EXPECT_EQ(pages().loaded(WizardPage::Email), nullptr);
    runDeferredDeletes();
    EXPECT_FALSE(email);
    // Loaded afresh, the page has its defaults and the stand-alone layout again.
    frmEmailSerSetting *fresh = pages().get<frmEmailSerSetting>(t.ctx);
    EXPECT_EQ(fresh->edtAccountPassword->text(), "");
    EXPECT_TRUE(fresh->btnNext->isHidden());
    EXPECT_FALSE(fresh->cmdDownload->isHidden());
    fresh->UpdatePrinter();
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(EmailWizardPage, ClosingTheStandAloneWindowEndsWizardModeToo)
{
    pages().page(t.ctx, WizardPage::Sequential);
    // The registry's own e-mail page is loaded next to the main window's instance, so two
    // instances of the class exist at once.
    QPointer<frmEmailSerSetting> registryPage = pages().get<frmEmailSerSetting>(t.ctx);
    open();  // the main window's own instance
    w->show();
    type(w->edtEmailServer, "changed");
    // Closing the stand-alone instance while the wizard runs also skips the question and ends the
    // wizard, unloading the sequential page.
    w->close();  // while the wizard runs: no question
    EXPECT_TRUE(t.dialogs.log.isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(journal, QStringList({"sequential unload"}));
    expectWizardEnded();

    // Outside the wizard the question is asked once.
    w->show();
    type(w->edtEmailServer, "again");
    // Once the wizard has ended, a change followed by a close asks the save question once. No lets
    // the window close.
    t.dialogs.answerMessage(MsgResult::No);
    w->close();
    EXPECT_EQ(t.dialogs.messageTexts(), QStringList{SaveQuestion});
    EXPECT_FALSE(w->isVisible());
}

// Every warning Qt gives while the real loops run, but the offscreen platform's note that it
// cannot size a window from its hints.
QStringList qtMessages;
// Debug and info messages are dropped, so only warnings and worse from the real nested loops reach
// the list.
void collectMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg
        && text != QLatin1String("This plugin does not support propagateSizeHints()"))
        qtMessages << text;
}

TEST_F(EmailWizardPage, RealNestedLoopsUnwindOnCancel)
{
    // Nested shows run real modal loops here instead of scripted answers, so every step happens
    // inside the loop the previous step started.
    t.dialogs.realNestedShow = true;
    qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);
    QPointer<frmEmailSerSetting> email = pages().get<frmEmailSerSetting>(t.ctx);
    email->SetWizardLayout(true);
    // Each click runs inside the loop the one before it started.
    const QList<std::function<QPushButton *()>> clicks = {
        [&] { return email->btnNext; },
        [&] { return static_cast<NeighbourPage *>(pages().loaded(WizardPage::Network))->btnBack; },
        [&] { return email->btnNext; },
        [&] { return static_cast<NeighbourPage *>(pages().loaded(WizardPage::Network))->btnBack; },
        [&] { return email->btnCancel; },
    };
    int done = 0;
    // The timer for the next click is set before this click, because a click that shows a page
    // blocks in that page's loop. The zero timer then fires inside that inner loop.
    std::function<void()> clickNext = [&] {
        QPushButton *b = clicks.at(done++)();
        if (done < clicks.size())
            QTimer::singleShot(0, clickNext);
        // Each button's window must be the visible, active modal window when its click is made.
        ASSERT_TRUE(b->window()->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), b->window());
        b->click();
    };
    QTimer::singleShot(0, clickNext);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If a loop never ends, the watchdog records a failure and hides every top-level window, which
    // lets the blocked loops return so the test can finish.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "a nested loop did not end";
        for (QWidget *top : QApplication::topLevelWidgets())
            top->hide();
    });
    watchdog.start(10000);

    // This call returns only after the final Cancel has closed every page it opened.
    t.ctx.platform.dialogs->showNested(email);  // as the sequential page's Next shows it

    watchdog.stop();
    // The previous handler is restored before the checks, so Qt messages from later tests are not
    // collected.
    qInstallMessageHandler(previous);
    EXPECT_EQ(done, clicks.size());
    EXPECT_EQ(nestedShows(), QStringList({"frmEmailSerSetting", "network", "frmEmailSerSetting", "network",
                                          "frmEmailSerSetting"}));
    // Any Qt warning raised while the loops ran fails the test and is printed with the failure.
    EXPECT_TRUE(qtMessages.isEmpty()) << qtMessages.join(QLatin1Char('\n')).toStdString();
    expectWizardEnded();
    // After the wizard ends, no modal window remains active and the e-mail page is deleted.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    runDeferredDeletes();
    EXPECT_FALSE(email);
}

TEST_F(EmailWindow, Screenshot)
{
    open();
    w->show();
    // Images are written only when this variable names a folder. The grabs are checked in every
    // run.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    const auto shoot = [&](const char *name) {
        const QPixmap shot = w->grab();
        EXPECT_FALSE(shot.isNull());
        if (!dir.isEmpty())
            shot.save(dir + "/frmEmailSerSetting_" + name + ".png");
    };
    fill("pop.mail.example", "bank-01", "secret", "110");
    shoot("standalone");
    w->SetWizardLayout(true);
    // Pending events are processed so the layout change is drawn before the second grab.
    QApplication::processEvents();
    shoot("wizard");
    if (!dir.isEmpty()) {
        ReportForm form;
        frmEmailSerSettingPrint::Form_Load(form, t.state(), w->values());
        form.setText(QStringLiteral("lblInfo"), frmEmailSerSettingPrint::ReportInfoText());
        // The report image uses a fixed file name instead of the test's temporary path.
        form.setText(QStringLiteral("lblFileName"), QStringLiteral("/home/admin/UserData/bank.eac"));
        form.setText(QStringLiteral("lblDateTime"), ReportDateTimeText(t.clock.now()));
        form.toImage(48).save(dir + "/frmEmailSerSettingPrint.png");
    }
}

}  // namespace
