// The firmware update: the job, loading the image, the question, and the wait while the
// printer flashes it.
#include "doubles.h"
#include "frmFirmwareUpdate.h"
#include "windowtest.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

// Checks the firmware update at two levels. FirmwareJob is compared byte for byte with the job
// built from a loaded image. The frmFirmwareUpdate window is driven through the TestContext
// doubles, whose FakeClock records the wait after a send and can run a callback inside it. The
// window reads the image when a path is entered or picked, and that enables Update. Pressing
// Update asks a question, sends, waits and confirms. SetUp opens the window, and loadTyped must
// run before any send, since Update starts disabled.
const QByteArray FirstPanel = UniversalExit + "@PJL RDYMSG DISPLAY = \"ZORV FIRMWARE       DOWNLOADING...  \"\r\n";
const QByteArray LastPanel = UniversalExit + "@PJL RDYMSG DISPLAY = \"ZORV GROUP          PLEASE WAIT...  \"\r\n";
const QByteArray HeaderWithoutUEL = E("@PJL ENTER LANGUAGE=PCL\r\n~E");
const QByteArray Trailer = JobTail;
// Both lines appear when the printer accepted the job and the file output did not fail. The table
// in the wait test shows each line alone in the other cases.
const QString BothLines = QStringLiteral(
    "The Firmware Update has been sent to the selected printer.\nThe new firmware will be active after automatic "
    "printer reboot.");

TEST(FirmwareJob, PanelLinesHeaderBracketAndTrailerWithAndWithoutLogin)
{
    // The length 17 covers the 16 written characters plus the literal's terminating zero. It keeps
    // the embedded zero byte, so the job must carry the image byte for byte.
    const QByteArray image("\x1b%-12345X\x00\xffimage", 17);
    struct Case {
        bool useLogin;
        QByteArray login, logout;
    };
    // The login row expects the password Ab12 after 4W, its length. Without login both pieces are
    // empty and the rest of the job is unchanged.
    const QList<Case> cases = {
        {true, E("~%u5WADMIN~%p4WAb12~%u1S"), E("~%u0S")},
        {false, {}, {}},
    };
    TestContext t;
    t.state().AdminPassword = QStringLiteral("Ab12");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.useLogin);
        t.state().UseLogin = c.useLogin;
        // Order in the job: first panel, header, login, open bracket, image, close bracket,
        // logout, last panel, trailer.
        EXPECT_EQ(FirmwareJob(t.state(), image), FirstPanel + HeaderWithoutUEL + c.login + E("~%v1D") + image +
                                                     E("~%v0D") + c.logout + LastPanel + Trailer);
    }
    // Each panel constant must be exactly 36 bytes long.
    for (const QByteArray &panel : {firmware::PanelDownloading, firmware::PanelPleaseWait})
        EXPECT_EQ(panel.size(), 36);
}

class FirmwareWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<frmFirmwareUpdate> w;
    QString file;

    void SetUp() override
    {
        t.setPrinters({QStringLiteral("MICR-1")});
        t.state().ProductCode = 2;
        t.state().UseLogin = true;
        t.state().AdminPassword = QStringLiteral("Ab12");
        file = t.tempDir + QStringLiteral("/fw/printer.zfw");
        ASSERT_TRUE(writeFile(file, QByteArray("\x00\x01image\xfe\xff", 9)));
        // The window is built with no Open answer queued, since it raises no Open dialog by
        // itself.
        w = std::make_unique<Loaded<frmFirmwareUpdate>>(t.ctx);
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    // Types a path into the box and presses Enter there.
    void loadTyped(const QString &path)
    {
        w->txtFirmwareFile->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        type(w->txtFirmwareFile, path);
        QTest::keyClick(w->txtFirmwareFile, Qt::Key_Return);
        QApplication::processEvents();
    }
    // job() fixes the password length digit at 4, so it builds the expected job only for
    // four-character passwords such as Ab12 and Cd34.
    QByteArray job(const QByteArray &image, const QByteArray &password = "Ab12") const
    {
        return FirstPanel + HeaderWithoutUEL + E("~%u5WADMIN~%p4W" + password + "~%u1S~%v1D") + image +
               E("~%v0D~%u0S") + LastPanel + Trailer;
    }
    void update()
    {
        w->cmdDownload->click();
        QApplication::processEvents();
    }
};

TEST_F(FirmwareWindow, OpensWithTheFocusInTheBoxAndUpdateDisabled)
{
    EXPECT_EQ(QApplication::focusWidget(), w->txtFirmwareFile);
    // Update starts disabled and the wait panel hidden until an image is loaded.
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_FALSE(w->fraWait->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Firmware Update"));
    EXPECT_EQ(t.state().HelpTopic, QStringLiteral("10"));
    EXPECT_TRUE(t.dialogs.log.isEmpty());  // no Open dialog of its own
    // Help is disabled only for codes 0 and 4.
    for (const qint16 code : {0, 1, 2, 3, 4, 5}) {
        t.state().ProductCode = code;
        Loaded<frmFirmwareUpdate> win(t.ctx);
        EXPECT_EQ(win.mnuHelp->isEnabled(), code != 0 && code != 4) << code;
    }
}

TEST_F(FirmwareWindow, EnterAndOpenLoadTheImageAndEnteringTheBoxDisablesUpdate)
{
    // Enter trims the spaces, reads the file into image(), enables Update and moves focus to it.
    loadTyped(QStringLiteral("  ") + file + QStringLiteral(" "));
    EXPECT_EQ(w->txtFirmwareFile->text(), file);
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->cmdDownload);
    EXPECT_EQ(w->image(), readFile(file));

    // Going back into the box disables Update again and selects the whole path. A path being
    // edited then cannot be sent with the image loaded earlier.
    w->txtFirmwareFile->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(w->cmdDownload->isEnabled());
    EXPECT_EQ(w->txtFirmwareFile->selectedText(), file);

    const QString other = t.tempDir + QStringLiteral("/fw2/other.zfw");
    ASSERT_TRUE(writeFile(other, "other image"));
    // The Open menu offers the firmware filter, starts in UserDataDir, and stores the chosen
    // folder with its trailing slash under FoldersSection.
    t.dialogs.answerOpen(other);
    w->mnuFileOpen->trigger();
    QApplication::processEvents();
    const FileDialogSpec spec = t.dialogs.log.last().file;
    EXPECT_EQ(spec.title, QStringLiteral("Open File"));
    EXPECT_EQ(spec.filter, QStringLiteral("Firmware Files (*.zfw);;All Files (*)"));
    EXPECT_EQ(spec.directory, t.state().UserDataDir);
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("Firmware Update"), {}),
              t.tempDir + QStringLiteral("/fw2/"));
    EXPECT_EQ(w->txtFirmwareFile->text(), other);
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->cmdDownload);
    EXPECT_EQ(w->image(), QByteArray("other image"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Firmware Update"));
}

TEST_F(FirmwareWindow, FilesThatGiveNoImageKeepUpdateDisabled)
{
    loadTyped(file);  // an earlier image stays, but cannot be sent
    const QString empty = t.tempDir + QStringLiteral("/empty.zfw");
    const QString locked = t.tempDir + QStringLiteral("/locked.zfw");
    ASSERT_TRUE(writeFile(empty, {}));
    ASSERT_TRUE(writeFile(locked, "x"));
    ScopedReadFault fault(locked, QStringLiteral("Input/output error"));
    struct Case {
        QString path, title, text;
    };
    // A missing file or a folder gives File not found, quoting the path plus a newline. An empty
    // file or a read error gives File Error. In each case Update stays disabled and focus returns
    // to the box.
    const QList<Case> cases = {
        {t.tempDir + QStringLiteral("/none.zfw"), QStringLiteral("File not found"),
         t.tempDir + QStringLiteral("/none.zfw\n")},
        {t.tempDir + QStringLiteral("/fw"), QStringLiteral("File not found"), t.tempDir + QStringLiteral("/fw\n")},
        {empty, QStringLiteral("File Error"),
         QStringLiteral("The file \"%1\" is empty: it holds no firmware to send.").arg(empty)},
        {locked, QStringLiteral("File Error"),
         QStringLiteral("The file \"%1\" could not be read: Input/output error.").arg(locked)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        t.dialogs.answerMessage(MsgResult::Ok);
        loadTyped(c.path);
        EXPECT_EQ(t.dialogs.messages().last().title, c.title);
        EXPECT_EQ(t.dialogs.messages().last().text, c.text);
        EXPECT_EQ(t.dialogs.messages().last().icon, MsgIcon::Exclamation);
        EXPECT_FALSE(w->cmdDownload->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), w->txtFirmwareFile);
    }
    // An empty box on Enter does nothing.
    const qsizetype before = t.dialogs.log.size();
    // Blanks only: trimmed to empty, the Enter asks nothing.
    loadTyped(QStringLiteral("   "));
    EXPECT_EQ(t.dialogs.log.size(), before);
    EXPECT_TRUE(w->txtFirmwareFile->text().isEmpty());
}

TEST_F(FirmwareWindow, AnyAnswerButOkSendsNothing)
{
    loadTyped(file);
    // Cancel stands for any answer but Ok: nothing is spooled, no wait starts, and the button
    // stays shown.
    t.dialogs.answerMessage(MsgResult::Cancel);
    update();
    const MessageSpec q = t.dialogs.messages().last();
    EXPECT_EQ(q.text, QStringLiteral("Proceed with the Firmware Update to the selected printer?"));
    EXPECT_EQ(q.title, QStringLiteral("Confirm"));
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.buttons, MsgButtons::OkCancel);
    // Cancel is the default button, so a stray Enter at the question does not start the update.
    EXPECT_EQ(q.defaultButton, MsgResult::Cancel);
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_TRUE(t.clock.waits.isEmpty());
    EXPECT_TRUE(w->cmdDownload->isVisible());
}

TEST_F(FirmwareWindow, UpdateSendsTheLoadedImageThenWaitsWithoutInput)
{
    loadTyped(file);
    const QByteArray image = readFile(file);
    ASSERT_TRUE(QFile::remove(file));  // the image loaded is still sent

    bool panelShown = false, buttonHidden = false;
    // during runs inside the wait, so the checks here see the window mid-flash: panel shown,
    // button hidden, job already spooled.
    t.clock.during = [&](const FakeClock::Wait &) {
        panelShown = w->fraWait->isVisible();
        buttonHidden = !w->cmdDownload->isVisible();
        EXPECT_EQ(t.spooler.jobs.size(), 1);  // the job went out before the wait
        // A click on the button's place and Esc, as a user impatient would.
        const QPoint centre = w->cmdDownload->rect().center();
        // These events are posted, not sent, so they reach the window only if something processes
        // the queue. The checks after the update show none of them took effect.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(w->cmdDownload,
                                        new QMouseEvent(type, centre, w->cmdDownload->mapToGlobal(centre),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(w.get(), new QCloseEvent);
    };
    t.dialogs.answerMessage(MsgResult::Ok);  // the question
    t.dialogs.answerMessage(MsgResult::Ok);  // the confirmation
    update();
    QApplication::processEvents();

    ASSERT_EQ(t.clock.waits.size(), 1);
    // The one wait is recorded with its length, NoInput mode, the Drop close policy and this
    // window, compared as a whole.
    EXPECT_EQ(t.clock.waits[0], (FakeClock::Wait{30000, WaitMode::NoInput, ClosePolicy::Drop, w.get()}));
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(buttonHidden);
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs[0].data, job(image));
    EXPECT_EQ(t.dialogs.messageTexts().last(), BothLines);
    EXPECT_EQ(t.dialogs.messages().size(), 2);  // the click made during the wait asked nothing
    EXPECT_TRUE(w->isVisible());                // nor did Esc or the close box close the window
    EXPECT_FALSE(w->fraWait->isVisible());
    EXPECT_TRUE(w->cmdDownload->isVisible());
    EXPECT_TRUE(w->cmdDownload->isEnabled());
    EXPECT_TRUE(t.state().CommandBuffer.isEmpty());

    // Again: the same image.
    t.clock.during = {};
    t.dialogs.answerMessage(MsgResult::Ok);
    t.dialogs.answerMessage(MsgResult::Ok);
    update();
    ASSERT_EQ(t.spooler.jobs.size(), 2);
    EXPECT_EQ(t.spooler.jobs[1].data, job(image));

    // The image was read into its job at loading: a login changed since is the one sent.
    t.state().AdminPassword = QStringLiteral("Cd34");
    t.dialogs.answerMessage(MsgResult::Ok);
    t.dialogs.answerMessage(MsgResult::Ok);
    update();
    ASSERT_EQ(t.spooler.jobs.size(), 3);
    EXPECT_EQ(t.spooler.jobs[2].data, job(image, "Cd34"));
}

TEST_F(FirmwareWindow, WaitAndRebootFollowThePrinterStepConfirmationTheWholeOutput)
{
    loadTyped(file);
    struct Case {
        const char *name;
        SpoolResult::Status spool;
        bool printerOn, fileOn, fileFails;
        bool waits;
        QString confirmation;  // empty: none
    };
    const QString sent = QStringLiteral("The Firmware Update has been sent to the selected printer.");
    const QString reboot = QStringLiteral("The new firmware will be active after automatic printer reboot.");
    // Each row sets the spool result, which outputs are on, and whether the file output fails. The
    // sent line appears only when the file output succeeded and the reboot line only when the
    // printer accepted the job. The wait happens only when the printer accepted it.
    const QList<Case> cases = {
        {"printer refused", SpoolResult::Refused, true, false, false, false, {}},
        {"printer fine, file failed", SpoolResult::Ok, true, true, true, true, reboot},
        {"file only", SpoolResult::Ok, false, true, false, false, sent},
        {"printer and file", SpoolResult::Ok, true, true, false, true, BothLines},
    };
    // A folder under a plain file cannot be created, which makes the file output fail.
    const QString badDir = t.tempDir + QStringLiteral("/plain-file/out");
    ASSERT_TRUE(writeFile(t.tempDir + QStringLiteral("/plain-file"), "x"));
    const QString goodDir = t.state().OutputDir;
    t.dialogs.acceptUnscriptedMessages = true;  // the output routine's own messages
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t.clock.waits.clear();
        t.spooler.nextResult.status = c.spool;
        // The first and third flags switch the printer and file outputs; the middle one stays off
        // here.
        t.state().RedirectOutput = {c.printerOn, false, c.fileOn};
        t.state().OutputDir = c.fileFails ? badDir : goodDir;
        const qsizetype before = t.dialogs.log.size();
        t.dialogs.answerMessage(MsgResult::Ok);
        update();
        EXPECT_EQ(t.clock.waits.size(), c.waits ? 1 : 0);
        QStringList after;
        // Starting at before + 1 skips the question at index before. Only Notification titles are
        // kept, so the output routine's own messages are not counted.
        for (qsizetype i = before + 1; i < t.dialogs.log.size(); ++i)
            if (t.dialogs.log[i].message.title == QStringLiteral("Notification"))
                after << t.dialogs.log[i].message.text;
        EXPECT_EQ(after, c.confirmation.isEmpty() ? QStringList() : QStringList{c.confirmation});
        EXPECT_TRUE(w->cmdDownload->isVisible());
        EXPECT_TRUE(w->cmdDownload->isEnabled());
    }
}

TEST_F(FirmwareWindow, Screenshots)
{
    loadTyped(file);
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    const QPixmap shot = w->grab();
    EXPECT_FALSE(shot.isNull());
    QPixmap waiting;
    // The wait panel is grabbed from inside the wait, while it is shown.
    t.clock.during = [&](const FakeClock::Wait &) { waiting = w->grab(); };
    t.dialogs.answerMessage(MsgResult::Ok);
    t.dialogs.answerMessage(MsgResult::Ok);
    update();
    EXPECT_FALSE(waiting.isNull());
    if (!dir.isEmpty()) {
        shot.save(dir + QStringLiteral("/frmFirmwareUpdate.png"));
        waiting.save(dir + QStringLiteral("/frmFirmwareUpdate-wait.png"));
    }
}

}  // namespace
