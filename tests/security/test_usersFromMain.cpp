// Settings > Names & Passwords of the main window: a verified administrator password goes back
// into the main window's password box.
#include "doubles.h"
#include "frmMain.h"
#include "frmUsers.h"
#include "frmVerify.h"
#include "securityWindows.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The form's ProductCaptions list is searched for the product caption, and the resulting index
// picks the matching entry in mnuProductList. The password typed into the main window shows up
// upper-cased in the users window's list. After the dialog closes, a single job reaches the
// default printer, and the new password is back in the main window's box, in the state and in the
// password remembered for that printer.
TEST(UsersFromMainWindow, AVerifiedPasswordBecomesTheMainWindowsPasswordForThatPrinter)
{
    TestContext t;
    // The first printer is added as the default, and it is the one the job is expected to reach.
    t.printers.add(QStringLiteral("Check Printer"), QStringLiteral("socket://10.0.0.9"), QStringLiteral("PCL"), true);
    t.printers.add(QStringLiteral("Other"), QStringLiteral("socket://10.0.0.8"), QStringLiteral("PCL"));
    auto form = std::make_unique<frmMain>(t.ctx);
    t.state().MainForm = form.get();
    // A request to end the program does nothing here, so the test process keeps running.
    form->endProgram = [] {};
    ASSERT_TRUE(form->Form_Load());
    RegisterSecurityWindows();
    const int item = int(frmMain::ProductCaptions().indexOf(QStringLiteral("MICR Secure Printer")));
    // No menu is shown: the popup triggers the product's action directly and returns it, as if the
    // user had picked that entry.
    form->runPopup = [&](QMenu *, const QPoint &) {
        QAction *a = form->mnuProductList[size_t(item)];
        a->trigger();
        return a;
    };
    form->txtProduct_Click();
    ASSERT_EQ(t.state().ProductCode, 2);
    QTest::keyClicks(form->txtAdminPassword, "old1");
    // The keys are typed in lower case but the state holds the password upper-cased.
    ASSERT_EQ(t.state().AdminPassword, QStringLiteral("OLD1"));
    // The printer index is taken now so the remembered password can be checked for this same
    // printer afterwards.
    const int printer = t.state().PrinterIndex;
    // Clearing the log leaves only the dialogs raised from here on.
    t.dialogs.log.clear();

    // This handler runs when the users window is shown modally; it drives the window to the end
    // and returns result code 0.
    t.dialogs.answerModal([&](QDialog *d) {
        auto *w = qobject_cast<frmUsers *>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        EXPECT_EQ(w->parentWidget(), form.get());
        EXPECT_EQ(w->lstPasswords, QStringList({"OLD1"}));
        // The window is shown and made active so the key clicks below reach its boxes.
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        t.dialogs.answerMessage(MsgResult::Ok);  // the ADMIN notice
        QTest::keyClicks(w->txtUser, "admin");
        QTest::keyClick(w->txtUser, Qt::Key_Return);
        QTest::keyClicks(w->txtPassword, "new1");
        QTest::keyClick(w->txtPassword, Qt::Key_Return);
        // The verify window is queued before the Return key that raises it. Its handler types the
        // same password, clicks OK and returns 1.
        t.dialogs.answerModal([](QDialog *v) {
            QTest::keyClicks(static_cast<frmVerify *>(v)->txtPassword, "new1");
            static_cast<frmVerify *>(v)->OKButton->click();
            return 1;
        });
        t.dialogs.answerMessage(MsgResult::Ok);  // verification passed
        t.dialogs.answerMessage(MsgResult::Ok);  // the confirmation
        w->cmdDownload->click();
        w->FileSaved = true;
        w->close();
        return 0;
    });
    form->mnuSecurityUsers->trigger();
    // Every queued answer was consumed, so each expected dialog appeared.
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    ASSERT_EQ(t.spooler.jobs.size(), 1);
    EXPECT_EQ(t.spooler.jobs.at(0).printer, QStringLiteral("Check Printer"));
    EXPECT_EQ(t.spooler.jobs.at(0).data,
              SettingsJobBytes(E("~%u5S~%u5WADMIN~%p4WNEW1~%u4S"), QStringLiteral("ADMIN"), QStringLiteral("OLD1")));
    EXPECT_EQ(form->txtAdminPassword->text(), QStringLiteral("NEW1"));
    EXPECT_EQ(t.state().AdminPassword, QStringLiteral("NEW1"));
    EXPECT_EQ(form->rememberedPassword(printer), QStringLiteral("NEW1"));

    // The form is destroyed before the context, so the state must not keep pointing at it.
    t.state().MainForm = nullptr;
}
