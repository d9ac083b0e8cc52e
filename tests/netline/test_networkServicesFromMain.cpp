// KV&B Settings > Network Configuration of the main window, through Connect, Set, Save and a reopen.
#include "doubles.h"
#include "fakecard.h"
#include "frmMain.h"
#include "frmNetworkServices.h"
#include "modUtilCrypt.h"
#include "netlineWindows.h"
#include "windowtest.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(NetworkServicesFromMainWindow, ConnectSetSaveAndReopen)
{
    // The fake card shares the context's clock, and its port is given to each window's session
    // below.
    TestContext t;
    FakeNetworkCard card(&t.clock);
    ASSERT_TRUE(card.start());
    // The card is scripted to take this login, so the first session's login lines below must be
    // these two.
    card.play(CardScenario::withLogin("admin", "Card1"));
    t.state().CommandLine = QStringLiteral("NETLINEADMINMODE");
    MainWindowUnderTest form(t, QStringLiteral("MICR Secure Printer"));
    RegisterNetlineWindows();
    ASSERT_TRUE(form->mnuKVBSetting->menuAction()->isVisible());
    // Messages that no answer was queued for are accepted, so only the file answers need
    // scripting.
    t.dialogs.acceptUnscriptedMessages = true;
    const QString path = t.tempDir + QStringLiteral("/card.nsf");

    // Runs while the menu command shows the network window modally; every step happens inside it,
    // and 0 is the dialog's result.
    t.dialogs.answerModal([&](QDialog *d) {
        auto *w = qobject_cast<frmNetworkServices *>(d);
        EXPECT_NE(w, nullptr);
        if (!w)
            return 0;
        EXPECT_EQ(w->parentWidget(), form.get());
        w->session().setPort(card.port());
        type(w->edtIPAddress, QStringLiteral("127.0.0.1"));
        w->btnConnect->click();
        type(w->edtUserName, QStringLiteral("admin"));
        type(w->edtDevicePassword, QStringLiteral("Card1"));
        w->btnOK->click();
        w->optDisable->click();
        type(w->edtPassword, QStringLiteral("Card2"));
        // With Disable chosen and Card2 typed, Set sends the new password twice, as the passwd
        // line checked below shows.
        w->btnNetworkSet->click();
        // Queued before the save handler so its file dialog gets this path.
        t.dialogs.answerSave(path);
        w->mnuFileSave_Click();
        w->close();
        return 0;
    });
    form->mnuKVBSettingNetwork->trigger();
    card.settle();
    const QStringList lines = card.connection(0).lineTexts();
    // Expected: the two login lines, the passwd line, and last the save command.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"admin", "Card1", "passwd: Card2 Card2"}));
    EXPECT_EQ(lines.last(), QStringLiteral("save"));
    EXPECT_TRUE(card.connection(0).clientEof);  // the window's end closed it
    QByteArray bytes = readFile(path);
    // Drops the line ending after the encrypted text before decrypting it.
    bytes.chop(2);
    // Neither card password is written; Disable is stored as True.
    EXPECT_EQ(DecryptString(bytes),
              "[ZORVPSF,v1.0]\r\n{{HPIP|127.0.0.1}}{{HPUN|admin}}{{HPUP|}}{{HPPW|}}{{HPCD|True}}{{HPCE|False}}");

    // Reopened from a new window: the card asks for the login, which the user gives.
    card.play(CardScenario::withLogin("admin", "Card2"));
    // Cleared so the message count below covers only the reopen.
    t.dialogs.log.clear();
    t.dialogs.answerModal([&](QDialog *d) {
        // The first answer already checked the type.
        auto *w = static_cast<frmNetworkServices *>(d);
        w->session().setPort(card.port());
        t.dialogs.answerOpen(path);
        w->mnuFileOpen_Click();
        EXPECT_EQ(w->edtUserName->text(), QStringLiteral("admin"));
        type(w->edtDevicePassword, QStringLiteral("Card2"));
        w->btnOK->click();
        // Disable comes back from the file, which also counts as saved.
        EXPECT_TRUE(w->optDisable->isChecked());
        EXPECT_TRUE(w->btnNetworkSet->isEnabled());
        EXPECT_TRUE(w->FileSaved);
        w->close();
        return 0;
    });
    form->mnuKVBSettingNetwork->trigger();
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    ASSERT_EQ(t.dialogs.messageTexts().size(), 1);
    // The card's login prompt gives exactly this one message.
    EXPECT_EQ(t.dialogs.messageTexts().at(0), netservices::LoginRequiredMessage);
    card.settle();
    // The reopened window's session sends only the login, nothing more.
    EXPECT_EQ(card.connection(1).lineTexts(), QStringList({"admin", "Card2"}));
}
