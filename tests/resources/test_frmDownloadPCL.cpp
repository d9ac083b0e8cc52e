// The single-file download: the eight framings, the file box, the Open dialog at opening, and
// the files that cannot be sent.
#include "doubles.h"
#include "frmDownloadPCL.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Checks the single-file download at two levels. DownloadFileJob is tested directly as a function
// of the state, the file bytes and a FileFraming. The frmDownloadPCL window is driven through a
// TestContext whose dialog, spooler and settings doubles record what it asked and sent. The
// constants below are the pieces every framing is built from, so each expected job is written as a
// concatenation of them. The window fixture queues the Open dialog's answer before building the
// window, because that dialog comes up as the window opens.
const QByteArray Head = JobHead;
const QByteArray Tail = JobTail;
// The digit before each W matches the length of the text after it: 5 for ADMIN and 3 for q1w, the
// password the tests put in AdminPassword. Changing that password therefore changes this constant.
const QByteArray Login = E("~%u5WADMIN~%p3Wq1w~%u1S");
const QByteArray Logout = E("~%u0S");
const QByteArray Open = E("~%v1D");
const QByteArray Close = E("~%v0D");

TEST(DownloadFileJob, EightFramingsWithAndWithoutLogin)
{
    // The explicit length keeps the bytes after the embedded zero byte. Without it the literal
    // would stop at that zero, and the job would be compared on a shorter file.
    const QByteArray file("\x1b*c5D\x00\xff file", 12);
    struct Case {
        bool uel, admin, download;
        QByteArray withLogin;
    };
    // The eight rows cover every combination of the three boxes. The pieces always nest in one
    // order: job head and tail outermost, then the login pair, then the open/close pair around the
    // file. For example, uel plus download alone gives Head + Open + file + Close + Tail.
    const QList<Case> cases = {
        {false, false, false, file},
        {false, false, true, Open + file + Close},
        {false, true, false, Login + file + Logout},
        {false, true, true, Login + Open + file + Close + Logout},
        {true, false, false, Head + file + Tail},
        {true, false, true, Head + Open + file + Close + Tail},
        {true, true, false, Head + Login + file + Logout + Tail},
        {true, true, true, Head + Login + Open + file + Close + Logout + Tail},
    };
    TestContext t;
    t.state().AdminPassword = QStringLiteral("q1w");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.uel << c.admin << c.download);
        const FileFraming f{c.uel, c.admin, c.download};
        t.state().UseLogin = true;
        EXPECT_EQ(DownloadFileJob(t.state(), file, f), c.withLogin);
        // Without login the login pieces are empty; the others stay.
        t.state().UseLogin = false;
        // The expected job without login comes from the login row by deleting the Login and Logout
        // pieces. For example, the last row becomes Head + Open + file + Close + Tail. This works
        // only because neither piece occurs inside the file bytes.
        QByteArray without = c.withLogin;
        without.replace(Login, "").replace(Logout, "");
        EXPECT_EQ(DownloadFileJob(t.state(), file, f), without);
    }
}

class DownloadPCLWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<frmDownloadPCL> w;
    QString file;

    void SetUp() override
    {
        t.setPrinters({QStringLiteral("MICR-1")});
        t.state().ProductCode = 2;
        t.state().UseLogin = true;
        t.state().AdminPassword = QStringLiteral("q1w");
        file = t.tempDir + QStringLiteral("/jobs/form.pcl");
        // The form holds a zero byte and a byte above 0x7f, so a send that treated it as text
        // rather than raw bytes would not match readFile.
        ASSERT_TRUE(writeFile(file, QByteArray("\x1b&f1y0X form \x00\x80", 16)));
    }
    // Opens the window as the main window does; the Open dialog shown at once gets `chosen`.
    void open(const QString &chosen = {})
    {
        // The answer must be queued before construction, since the Open dialog comes up while the
        // window opens. Called with no argument, the box is left empty.
        t.dialogs.answerOpen(chosen);
        w = std::make_unique<Loaded<frmDownloadPCL>>(t.ctx);
        w->show();
        // Activation and processEvents let focus settle, which the tests read through
        // QApplication::focusWidget.
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    // Presses cmdDownload through sendAndTakeJob, which is given the confirmation text and yields
    // the job bytes that the tests compare with the expected job.
    QByteArray send() { return sendAndTakeJob(t, w->cmdDownload, downloadPCL::Confirmation); }
};

TEST_F(DownloadPCLWindow, OpensTheDialogOnceAndSendsTheChosenFileAsItIs)
{
    open(file);
    ASSERT_EQ(t.dialogs.log.size(), 1);
    EXPECT_EQ(t.dialogs.log[0].kind, QStringLiteral("open"));
    EXPECT_EQ(t.dialogs.log[0].file.title, QStringLiteral("Open File"));
    // Only the first opening starts in UserDataDir. The chosen file's folder, with a trailing
    // slash, is then stored under FoldersSection, and the next opening starts there.
    EXPECT_EQ(t.dialogs.log[0].file.directory, t.state().UserDataDir);
    EXPECT_EQ(t.dialogs.log[0].file.filter, QStringLiteral("All Files (*)"));
    EXPECT_EQ(w->txtPCLFile->text(), file);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdDownload);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Download File"));
    EXPECT_EQ(t.state().HelpTopic, QStringLiteral("5"));
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("Download File"), {}),
              t.tempDir + QStringLiteral("/jobs/"));

    // With no box checked, the job is the file exactly as read, and the command buffer is empty
    // afterwards.
    EXPECT_EQ(send(), readFile(file));
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
    // Showing the window again opens no second dialog.
    w->hide();
    // Hiding and showing again replays the show event. The log count staying at two shows the Open
    // dialog is not raised on each show.
    w->show();
    QApplication::processEvents();
    EXPECT_EQ(t.dialogs.log.size(), 2);  // the dialog and the confirmation

    // The next opening starts in the folder of the file chosen.
    open();
    EXPECT_EQ(t.dialogs.log.last().file.directory, t.tempDir + QStringLiteral("/jobs/"));
}

TEST_F(DownloadPCLWindow, AllThreeBoxesWithLoginAndTheFileReadAgainAtEachPress)
{
    open(file);
    // Each click turns a box on, from the unchecked state every window starts in.
    w->chkUEL->click();
    w->chkAdmin->click();
    w->chkDownload->click();
    const QByteArray first = readFile(file);
    EXPECT_EQ(send(), Head + Login + Open + first + Close + Logout + Tail);
    // Rewriting the file between presses proves each press reads the file anew rather than reusing
    // the bytes read by the first press.
    ASSERT_TRUE(writeFile(file, "changed"));
    EXPECT_EQ(send(), Head + Login + Open + "changed" + Close + Logout + Tail);
}

TEST_F(DownloadPCLWindow, ProductTypesWithoutLoginOfferOnlyTheJobFraming)
{
    // Codes 0 and 4 are the ones without login. There the Admin and Download boxes and the Help
    // menu are disabled, while the job box stays enabled. No box starts checked for any code.
    for (const qint16 code : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(code);
        t.state().ProductCode = code;
        // Each window built here raises its own Open dialog, so an answer is queued on each pass.
        t.dialogs.answerOpen({});
        Loaded<frmDownloadPCL> win(t.ctx);
        const bool login = code != 0 && code != 4;
        EXPECT_EQ(win.chkAdmin->isEnabled(), login);
        EXPECT_EQ(win.chkDownload->isEnabled(), login);
        EXPECT_EQ(win.mnuHelp->isEnabled(), login);
        EXPECT_TRUE(win.chkUEL->isEnabled());
        EXPECT_FALSE(win.chkUEL->isChecked() || win.chkAdmin->isChecked() || win.chkDownload->isChecked());
    }
}

TEST_F(DownloadPCLWindow, CancelledOpenLeavesAnEmptyBoxAndDownloadAsksForAFile)
{
    open();
    EXPECT_TRUE(w->txtPCLFile->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->cmdDownload);
    // Each message box is given a queued answer unless acceptUnscriptedMessages is set.
    t.dialogs.answerMessage(MsgResult::Ok);
    w->cmdDownload->click();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const MessageSpec m = t.dialogs.messages().at(0);
    EXPECT_EQ(m.text, QStringLiteral("Please click Open from the File menu to select a file to download."));
    EXPECT_EQ(m.title, QStringLiteral("ZORV Printer Utility"));
    EXPECT_EQ(m.icon, MsgIcon::None);
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

TEST_F(DownloadPCLWindow, FileBoxRefusesWildcardsTakesSlashesAndEnterMovesOn)
{
    open();
    w->txtPCLFile->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // The box drops each of * ? < > | and the quote, but keeps / : and \. So a*?<b>|"/c:\d becomes
    // ab/c:\d.
    type(w->txtPCLFile, QStringLiteral("a*?<b>|\"/c:\\d"));
    EXPECT_EQ(w->txtPCLFile->text(), QStringLiteral("ab/c:\\d"));
    // The pasted text holds a refused character. The box text stays the same, so the whole paste
    // is dropped rather than filtered to xy.
    QApplication::clipboard()->setText(QStringLiteral("x?y"));
    w->txtPCLFile->end(false);
    QTest::keyClick(w->txtPCLFile, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtPCLFile->text(), QStringLiteral("ab/c:\\d"));

    // Enter moves to Download without sending; Enter on the button sends.
    type(w->txtPCLFile, QStringLiteral("  ") + file + QStringLiteral("  "));
    QTest::keyClick(w->txtPCLFile, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->cmdDownload);
    EXPECT_EQ(w->txtPCLFile->text(), file);  // trimmed when left
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
    // Enter on the button sends, and the queued Ok answers the confirmation.
    t.dialogs.answerMessage(MsgResult::Ok);
    QTest::keyClick(w->cmdDownload, Qt::Key_Return);
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs[0].data, readFile(file));

    // Entering the box selects its whole text.
    w->chkUEL->setFocus(Qt::TabFocusReason);
    // Moving focus to chkUEL first makes this setFocus a real focus-in on the box.
    w->txtPCLFile->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w->txtPCLFile->selectedText(), file);
}

TEST_F(DownloadPCLWindow, TabOrder)
{
    open();
    // The nextInFocusChain of each widget must be the widget that follows it in this list.
    const QList<QWidget *> order = {w->txtPCLFile,  w->cmdDownload, w->chkAdmin,
                                    w->chkDownload, w->chkUEL,      w->cmdBrowse};
    for (int i = 0; i + 1 < order.size(); ++i)
        EXPECT_EQ(order[i]->nextInFocusChain(), order[i + 1]) << order[i]->objectName().toStdString();
}

TEST_F(DownloadPCLWindow, PathsThatNameNoReadableFileSendNothing)
{
    open();
    // focusBack marks the failures that return focus to the box. reason is used only by read
    // errors, whose text quotes the underlying error.
    struct Case {
        QString path;
        QString title;
        bool focusBack;
        QString reason = {};
    };
    const QString unreadable = t.tempDir + QStringLiteral("/locked.pcl");
    ASSERT_TRUE(writeFile(unreadable, "x"));
    // While in scope, reads of this path fail with the given error text, which then appears in the
    // message.
    ScopedReadFault fault(unreadable, QStringLiteral("Permission denied"));
    // Sparse: larger than memory should ever hold for one job, without using the disk.
    const QString huge = t.tempDir + QStringLiteral("/huge.pcl");
    ASSERT_TRUE(writeFile(huge, {}));
    // One byte past MaxResourceFileSize is the smallest size refused. The expected reason quotes
    // the limit as 1024 MiB.
    ASSERT_TRUE(QFile::resize(huge, MaxResourceFileSize + 1));
    // A folder, a missing path and a device each count as File not found, quote the path plus a
    // newline, and put focus back in the box. Unreadable and oversized files give File Error with
    // the reason and leave focus elsewhere.
    const QList<Case> cases = {
        {t.tempDir + QStringLiteral("/jobs"), QStringLiteral("File not found"), true},
        {t.tempDir + QStringLiteral("/none.pcl"), QStringLiteral("File not found"), true},
        {QStringLiteral("/dev/null"), QStringLiteral("File not found"), true},
        {unreadable, QStringLiteral("File Error"), false, QStringLiteral("Permission denied")},
        {huge, QStringLiteral("File Error"), false, QStringLiteral("the file is larger than 1024 MiB")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Focus starts away from the box, so a return of focus to it can be seen.
        w->chkUEL->setFocus();
        w->txtPCLFile->setText(c.path);
        t.dialogs.answerMessage(MsgResult::Ok);
        w->cmdDownload->click();
        QApplication::processEvents();
        const MessageSpec m = t.dialogs.messages().last();
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        if (c.focusBack)
            EXPECT_EQ(m.text, c.path + QLatin1Char('\n'));
        else
            EXPECT_EQ(m.text, QStringLiteral("The file \"%1\" could not be read: %2.").arg(c.path, c.reason));
        EXPECT_EQ(QApplication::focusWidget() == w->txtPCLFile, c.focusBack);
        // The box keeps the rejected path in every case, and no case reaches the spooler.
        EXPECT_EQ(w->txtPCLFile->text(), c.path);
    }
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
}

TEST_F(DownloadPCLWindow, EmptyFileIsSentEmptyAndAFailedPrinterGetsNoConfirmation)
{
    const QString empty = t.tempDir + QStringLiteral("/empty.pcl");
    ASSERT_TRUE(writeFile(empty, {}));
    open(empty);
    // An empty file is sent as an empty job rather than refused.
    EXPECT_EQ(send(), QByteArray());

    // With the spooler refusing, the window adds no confirmation of its own. The confirmation text
    // is still counted once, from the first successful send.
    t.spooler.nextResult.status = SpoolResult::Refused;
    t.dialogs.acceptUnscriptedMessages = true;  // the output routine's own message
    w->cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts().count(downloadPCL::Confirmation), 1);
}

TEST_F(DownloadPCLWindow, ATerminationRequestWhileTheFileIsReadSendsNothingAndTellsNothing)
{
    open(file);
    // The log is cleared so the checks below see only what this press produced.
    t.dialogs.log.clear();
    {
        // The termination request is raised while the file is read, and the scope ends before the
        // checks.
        ScopedRequestDuringRead request(file);
        w->cmdDownload->click();
    }
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.dialogs.log.isEmpty());  // neither the confirmation nor a failure
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
}

TEST_F(DownloadPCLWindow, ExitEmptiesTheCommandBuffer)
{
    open();
    // Exit clears whatever command is pending and hides the window.
    t.state().CommandBuffer = "pending";
    w->mnuFileExit->trigger();
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(DownloadPCLWindow, Screenshot)
{
    open(file);
    w->chkUEL->setChecked(true);
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    // Screenshots are written only when ZORV_SCREENSHOT_DIR is set. Otherwise the test only checks
    // that grabbing works.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(dir + QStringLiteral("/frmDownloadPCL.png"));
}

}  // namespace
