// The names and passwords window, driven headlessly, sends a verified administrator change and
// two users, then the printer-resident list request, through the private cupsd to the capture
// printer.
#include "doubles.h"
#include "e2e.h"
#include "frmUsers.h"
#include "frmVerify.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(UsersE2e, VerifiedChangeAndTwoUsersThenThePrinterResidentList)
{
    ZORV_REQUIRE_SPOOLER(spooler);
    spooler.reset();

    TestContext t;
    CupsSpooler cups;
    t.ctx.platform.spooler = &cups;
    t.setPrinters({spooler.queue});
    // UseLogin with the stored "OLD PW" makes the first job log in with the old password, which is
    // the "\x1b%p6WOLD PW" part of the expected bytes.
    t.state().ProductCode = 1;
    t.state().UseLogin = true;
    t.state().AdminPassword = QStringLiteral("OLD PW");

    Loaded<frmUsers> w(t.ctx);
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    // Return in the name box moves on to the password box, and Return there commits the pair. The
    // name box is focused again before each entry so every pair starts in the same place.
    const auto add = [&](const char *name, const char *password) {
        w.txtUser->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(w.txtUser, QString::fromLatin1(name));
        QTest::keyClick(w.txtUser, Qt::Key_Return);
        QTest::keyClicks(w.txtPassword, QString::fromLatin1(password));
        QTest::keyClick(w.txtPassword, Qt::Key_Return);
        QApplication::processEvents();
    };
    // Adding the name "admin" raises a notice, and this queued Ok answers it.
    t.dialogs.answerMessage(MsgResult::Ok);  // the ADMIN notice
    add("admin", "n3w");
    add("teller1", "t1");
    add("ops", "");
    // Names are stored in upper case whatever case was typed.
    ASSERT_EQ(w.Entries().names, QStringList({"ADMIN", "TELLER1", "OPS"}));

    // The verify dialog must be given the new password, "n3w", before the download goes ahead.
    t.dialogs.answerModal([](QDialog *d) {
        auto *v = static_cast<frmVerify *>(d);
        QTest::keyClicks(v->txtPassword, QStringLiteral("n3w"));
        QTest::keyClick(v->txtPassword, Qt::Key_Return);
        return v->result();
    });
    t.dialogs.answerMessage(MsgResult::Ok);  // verification passed
    t.dialogs.answerMessage(MsgResult::Ok);  // the confirmation
    w.cmdDownload->click();
    EXPECT_EQ(t.dialogs.messageTexts().last(), users::Confirmation);
    // The stored password is upper-cased as well.
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("N3W"));
    // The Printer menu item sends the second job, the resident-list request, which logs in with
    // the newly stored password.
    w.mnuFilePrinter->trigger();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());

    // Each count before W is the byte length of the text that follows it: ADMIN is 5, OLD PW is 6,
    // N3W is 3, TELLER1 is 7, T1 is 2, OPS is 3.
    const QByteArray users = QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b" "E"
                                        "\x1b%u5WADMIN\x1b%p6WOLD PW\x1b%u1S\x1b%v1D"
                                        "\x1b%u5S"
                                        "\x1b%u5WADMIN\x1b%p3WN3W\x1b%u4S"
                                        "\x1b%u7WTELLER1\x1b%p2WT1\x1b%u2S"
                                        "\x1b%u3WOPS\x1b%p0W\x1b%u2S"
                                        "\x1b%v0D\x1b%u0S\x1b" "E\x1b%-12345X");
    const QByteArray residentList = QByteArray("\x1b%-12345X@PJL ENTER LANGUAGE=PCL\r\n\x1b" "E"
                                               "\x1b%u5WADMIN\x1b%p3WN3W\x1b%u1S"
                                               "\x1b%u-1S"
                                               "\x1b%u0S\x1b" "E\x1b%-12345X");
    // Waits up to 15 seconds for both jobs, then compares them in arrival order.
    const QList<QByteArray> got = waitForCaptures(spooler.captureDir, 2, 15000);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0], users);
    EXPECT_EQ(got[1], residentList);
    EXPECT_TRUE(noFurtherCaptures(spooler.captureDir, 2, 300));
    w.FileSaved = true;
}
