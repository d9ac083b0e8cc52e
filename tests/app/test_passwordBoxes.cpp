// Every password box of the program, in every window and wizard page, shows "*" per character.
#include "doubles.h"
#include "frmMain.h"
#include "frmUsers.h"
#include "frmVerify.h"
#include "windowLibraries.h"
#include "windowRegistry.h"
#include "wizardPages.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalBlocker>
#include <gtest/gtest.h>
#include <memory>

TEST(PasswordBoxes, EveryPasswordBoxShowsAStarPerCharacter)
{
    TestContext t;
    t.printers.add(QStringLiteral("Check Printer"), QStringLiteral("socket://10.0.0.9"), QStringLiteral("PCL"), true);
    // The main window is loaded and set as MainForm with endProgram made a no-op, so the windows
    // created below are built with a loaded main window as their owner and nothing they do ends
    // the process.
    frmMain form(t.ctx);
    t.state().MainForm = &form;
    form.endProgram = [] {};
    ASSERT_TRUE(form.Form_Load());
    t.state().ProductCode = 2;
    RegisterWindowLibraries();
    t.dialogs.acceptUnscriptedMessages = true;  // what a window's load may say

    std::vector<std::unique_ptr<QDialog>> windows;
    QStringList names;
    // A window named by several menu items is created only once; names and windows grow in step,
    // so names.indexOf below gives the matching position in windows.
    for (const frmMain::WindowItem &item : frmMain::WindowItems()) {
        const QString name = QLatin1String(item.window);
        if (names.contains(name))
            continue;
        names << name;
        windows.emplace_back(CreateWindow(name, t.ctx, &form));
        ASSERT_NE(windows.back(), nullptr) << name.toStdString();
    }
    QList<QWidget *> all = {&form};
    for (const auto &w : windows)
        all << w.get();
    // The four wizard pages come from the run's WizardPages object and are scanned as windows of
    // their own.
    for (WizardPage page : {WizardPage::Sequential, WizardPage::Email, WizardPage::Network, WizardPage::SaveUpdate})
        all << t.ctx.run.get<WizardPages>().page(t.ctx, page);
    auto *users = qobject_cast<frmUsers *>(windows.at(size_t(names.indexOf(QStringLiteral("frmUsers")))).get());
    ASSERT_NE(users, nullptr);
    // frmVerify is not one of the menu items' windows, so it is built here over the frmUsers
    // window found by name.
    auto verify = std::make_unique<frmVerify>(users);
    all << verify.get();

    QStringList found;
    for (QWidget *window : all) {
        ASSERT_NE(window, nullptr);
        for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
            // Plain-echo boxes are skipped, and so is a box whose top-level window is another one,
            // so each box is checked and named once, under the window it belongs to.
            if (box->echoMode() == QLineEdit::Normal || box->window() != window)
                continue;
            const QString where = window->objectName() + QLatin1Char('.') + box->objectName();
            found << where;
            // Blocking signals keeps the test text and its restore from reaching any change
            // handler; each of the three characters A, 1 and blank must show as one star.
            const QSignalBlocker block(box);
            const QString before = box->text();
            box->setText(QStringLiteral("A1 "));
            EXPECT_EQ(box->displayText(), QStringLiteral("***")) << where.toStdString();
            box->setText(before);
        }
    }
    // The boxes known today are among them; a new one is checked without being named here.
    for (const char *known : {"frmMain.txtAdminPassword", "frmUsers.txtPassword", "frmVerify.txtPassword",
                              "frmSecurity.edtDecryptionPassword", "frmEmailSerSetting.edtAccountPassword",
                              "frmNetworkServices.edtDevicePassword", "frmNetworkServices.edtPassword",
                              "frmNetworkServiceWizard.edtDevicePassword", "frmNetworkServiceWizard.edtPassword"})
        EXPECT_TRUE(found.contains(QLatin1String(known))) << known << " in " << found.join(' ').toStdString();

    // The frmVerify object is destroyed before the frmUsers window it was built over; then the
    // registry is cleared and MainForm reset so no pointer to the local form outlives it.
    verify.reset();
    windows.clear();
    ClearWindowRegistry();
    t.state().MainForm = nullptr;
}
