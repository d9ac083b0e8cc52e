// The settings wizard from the main window's menu item to "Save & Update Printer", through the
// private spooler's capture queue and the fake network card on loopback.
#include "clientProfiles.h"
#include "doubles.h"
#include "e2e.h"
#include "fakecard.h"
#include "frmEmailSerSetting.h"
#include "frmKVBWizard.h"
#include "frmMain.h"
#include "frmNetworkServiceWizard.h"
#include "frmSaveUpdate.h"
#include "frmSequentialMICR.h"
#include "modUtilCrypt.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "networkServices.h"
#include "windowtest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// These are the 15 service lines the card expects after the password line when optEnable is chosen
// on the network page. Each line sets its service to 1.
const QStringList EnableLines = {"9100-printing: 1", "ftp-printing: 1",   "ipp-printing: 1",  "lpd-printing: 1",
                                 "banner: 1",        "ipx-config: 1",     "auth-trap: 1",     "snmp-config: 1",
                                 "appletalk: 1",     "dlc/llc-config: 1", "ews-config: 1",    "slp-config: 1",
                                 "mdns-config: 1",   "syslog-config: 1",  "ipv4-multicast: 1"};

// The stored client: its previous check number and service choice are changed in the run.
const QByteArray StoredProfile = "[ZORVPSF,v1.0]\r\n{{KWFN|2}}{{KWPN|1}}{{KWLN|8}}{{KWCN|99}}{{KWHO|1}}"
                                 "{{KWSN|pop.bank1}}{{KWUN|chk1}}{{KWUP|secret}}{{KWSP|110}}{{KWIP|127.0.0.1}}"
                                 "{{KWDN|admin}}{{KWDP|}}{{KWNP|}}{{KWDV|True}}{{KWEV|False}}";

// The login password "Se9" matches the AdminPassword set in SetUp. The body's numbers 2, 1, 100, 8
// and 1 match the profile's KWFN, KWPN, KWCN (as edited to 100), KWLN and KWHO values.
const QByteArray SequentialJob = SettingsJobBytes(E("~%m2F~%m1P~%m100M~%m8L~%m1O"), "ADMIN", "Se9");
// SIZE=26 is the payload length: "pop.bank1\n" is 10 bytes, "chk1\n" is 5, "secret\n" is 7 and
// "110\n" is 4, and 10 + 5 + 7 + 4 = 26. The lines are the profile's KWSN, KWUN, KWUP and KWSP
// values.
const QByteArray EmailJob = "\x1b%-12345X@PJL COMMENT\r\n"
                            "@PJL FSDOWNLOAD FORMAT:BINARY NAME=\"0:\\webServer\\zorv\\kvb02pop.cfg\" SIZE=26\r\n"
                            "pop.bank1\nchk1\nsecret\n110\n"
                            "\x1b"
                            "E\x1b%-12345X";

// A saved profile is scrambled text followed by a plain CR LF. A file without that ending yields a
// marker holding its first 40 bytes in hex, so the comparison fails with readable output instead
// of decrypting garbage.
QByteArray plainOf(const QString &path)
{
    QByteArray bytes = readFile(path);
    if (!bytes.endsWith("\r\n"))
        return "<not a profile: " + bytes.left(40).toHex() + '>';
    bytes.chop(2);
    return DecryptString(bytes);
}

// Each test gets a fresh spooler reset, context, fake card, main window and user data holding one
// stored client, "First Bank".
class WizardE2e : public ::testing::Test {
protected:
    // The run up to the save page: the stored client picked on the start page, Next, Next, the
    // card's passwords typed on the network page, Next; then `onSavePage` drives that page.
    // `onNetworkAgain` is given the network page when a failure brings it back.
    void runWizard(const std::function<void(frmSaveUpdate *)> &onSavePage,
                   const std::function<void(frmNetworkServiceWizard *)> &onNetworkAgain = {})
    {
        // Each page's answer is queued before the Next click that opens that page, so it is
        // waiting when the page runs modally. The nesting therefore follows the page order: start,
        // sequential, mail, network, save.
        t->dialogs.answerModal([&](QDialog *d) {
            auto *start = qobject_cast<frmKVBWizard *>(d);
            EXPECT_NE(start, nullptr);
            // On a wrong dialog the failure is recorded and the dialog is left undriven.
            if (!start)
                return 0;
            choose(start->cboBank, QStringLiteral("First Bank"));
            t->dialogs.answerNested([&](QDialog *w) {
                auto *seq = static_cast<frmSequentialMICR *>(w);
                // Shows 99 from the stored KWCN.
                EXPECT_EQ(seq->edtPrevCheckNum->text(), "99");
                type(seq->edtPrevCheckNum, "100");
                t->dialogs.answerNested([&](QDialog *w2) {
                    auto *mail = static_cast<frmEmailSerSetting *>(w2);
                    // The mail page is prefilled from the stored KWUP.
                    EXPECT_EQ(mail->edtAccountPassword->text(), "secret");
                    t->dialogs.answerNested([&](QDialog *w3) {
                        auto *net = static_cast<frmNetworkServiceWizard *>(w3);
                        EXPECT_EQ(net->edtUserName->text(), "admin");
                        // The stored KWDV|True and KWEV|False show as optDisable checked. Clicking
                        // optEnable produces the swapped values seen in SavedProfile.
                        EXPECT_TRUE(net->optDisable->isChecked());
                        // "Card1" is the device password that the login scenario expects. "Card2"
                        // is the new password, sent twice in the "passwd:" line.
                        type(net->edtDevicePassword, "Card1");
                        type(net->edtPassword, "Card2");
                        net->optEnable->click();
                        t->dialogs.answerNested([&](QDialog *w4) {
                            auto *page = static_cast<frmSaveUpdate *>(w4);
                            EXPECT_TRUE(page->cboxSave->isChecked());
                            EXPECT_EQ(page->edtBankName->text(), "First Bank");
                            // Queued before onSavePage runs, so that if the save page's action
                            // brings the network page back, that page finds its answer already
                            // waiting.
                            if (onNetworkAgain)
                                t->dialogs.answerNested([&](QDialog *again) {
                                    onNetworkAgain(static_cast<frmNetworkServiceWizard *>(again));
                                });
                            onSavePage(page);
                        });
                        net->btnNext->click();
                    });
                    mail->btnNext->click();
                });
                seq->btnNext->click();
            });
            start->btnNext->click();
            return 0;
        });
        (*form)->mnuKVBSettingsWizard->trigger();
        // Destroys dialogs left for deferred deletion before the checks below run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(t->dialogs.allAnswersUsed());
        // The run state must be cleared once the wizard is over.
        EXPECT_FALSE(t->ctx.run.get<NetlineRunState>().isFromWizard);
    }

    void SetUp() override
    {
        spooler = E2eSpooler::fromEnvironment();
        if (!spooler) {
            // Under strict mode a missing spooler is a failure; otherwise the test is skipped.
            if (e2eStrict())
                FAIL() << "private spooler required under CI=true: " << E2eSpooler::missingReason().toStdString();
            GTEST_SKIP() << "no private spooler: " << E2eSpooler::missingReason().toStdString();
        }
        spooler->reset();
        t = std::make_unique<E2eContext>(*spooler, 0, QString());
        // The card runs on the context's clock, so its waits advance virtual time.
        cardOwner = std::make_unique<FakeNetworkCard>(&t->clock);
        ASSERT_TRUE(card().start());
        // The card's port is exported through this variable so the application connects to the
        // loopback card.
        qputenv(netcard::PortVariable, QByteArray::number(card().port()));
        t->state().CommandLine = QStringLiteral("NETLINEADMINMODE");
        form = std::make_unique<MainWindowUnderTest>(*t, QStringLiteral("MICR Secure Printer"));
        RegisterNetlineWindows();
        // The selected printer is the capture queue; the jobs log in as the administrator.
        t->setPrinters({spooler->queue});
        t->state().UseLogin = true;
        // Matches the login inside SequentialJob.
        t->state().AdminPassword = QStringLiteral("Se9");
        // Messages with no queued answer are accepted, but messages() still records every one of
        // them.
        t->dialogs.acceptUnscriptedMessages = true;
        userData = t->state().UserDataDir;
        ASSERT_TRUE(QDir().mkpath(userData));
        ASSERT_TRUE(writeFile(ClientListPath(userData), "New Client\r\nFirst Bank\r\n"));
        // Written in the same form plainOf reads: scrambled text followed by CR LF.
        ASSERT_TRUE(writeFile(profile(), EncryptString(StoredProfile, t->random) + "\r\n"));
    }
    void TearDown() override
    {
        // The window is destroyed before the card it may still be connected to; then the port
        // variable is removed.
        form.reset();
        cardOwner.reset();
        qunsetenv(netcard::PortVariable);
    }
    QString profile(const QString &name = QStringLiteral("First Bank")) const { return userData + '/' + name; }
    QStringList messages() const { return t->dialogs.messageTexts(); }
    FakeNetworkCard &card() { return *cardOwner; }

    std::optional<E2eSpooler> spooler;
    std::unique_ptr<E2eContext> t;
    // On the test's clock: its pauses run the loopback traffic on virtual time.
    std::unique_ptr<FakeNetworkCard> cardOwner;
    std::unique_ptr<MainWindowUnderTest> form;
    QString userData;
};

// Differs from StoredProfile only in KWCN (100) and in KWDV and KWEV swapped.
const QByteArray SavedProfile = "[ZORVPSF,v1.0]\r\n{{KWFN|2}}{{KWPN|1}}{{KWLN|8}}{{KWCN|100}}{{KWHO|1}}"
                                "{{KWSN|pop.bank1}}{{KWUN|chk1}}{{KWUP|secret}}{{KWSP|110}}{{KWIP|127.0.0.1}}"
                                "{{KWDN|admin}}{{KWDP|}}{{KWNP|}}{{KWDV|False}}{{KWEV|True}}";

TEST_F(WizardE2e, SaveAndUpdateSendsBothJobsInOrderAndSetsTheCard)
{
    struct Case {
        const char *name;
        CardScenario card;
        QString client;
        QStringList login;  // the card's first lines
    };
    // The second case renames the client. That writes a new profile file and appends the name to
    // the client list.
    const QList<Case> cases = {
        {"open card", CardScenario::open(), "First Bank", {}},
        {"card asking for a login, a new client",
         CardScenario::withLogin("admin", "Card1"),
         "Second Bank",
         {"admin", "Card1"}},
    };
    // The card and capture directory carry over between cases, so these counts accumulate across
    // them.
    int connections = 0, captured = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        card().play(c.card);
        t->dialogs.log.clear();
        // Restored before each case so the first case's save does not change the values the second
        // case starts from.
        ASSERT_TRUE(writeFile(profile(), EncryptString(StoredProfile, t->random) + "\r\n"));  // as stored
        runWizard([&](frmSaveUpdate *page) {
            page->edtBankName->setText(c.client);
            page->cboxUpdate->click();
            page->btnOK->click();
            // Cancel closes the wizard, which the card sees as the client closing the connection.
            page->btnCancel->click();
        });
        // A single message: the saved text and the updated text joined by a CR.
        ASSERT_EQ(messages(), QStringList{saveupdate::SavedToBankProfile + '\r' + saveupdate::Updated});

        // The `captured` argument lets the two jobs from earlier cases be passed over.
        const QList<QByteArray> jobs = waitForCaptures(spooler->captureDir, 2, 60000, captured);
        ASSERT_EQ(jobs.size(), 2);
        // Compared as spaced hex so a mismatch shows readable bytes.
        EXPECT_EQ(jobs[0].toHex(' '), SequentialJob.toHex(' '));
        EXPECT_EQ(jobs[1], EmailJob);
        captured += 2;

        card().settle();
        ASSERT_EQ(card().connections().size(), ++connections);
        CardConnection &conn = card().connection(connections - 1);
        // The login lines come first (none for the open card), then the password change, the 15
        // service lines and "save".
        EXPECT_EQ(conn.lineTexts(), c.login + QStringList{"passwd: Card2 Card2"} + EnableLines + QStringList{"save"});
        EXPECT_TRUE(conn.problems.isEmpty());
        EXPECT_TRUE(conn.clientEof);  // Close ended the wizard and the connection

        EXPECT_EQ(plainOf(profile(c.client)), SavedProfile);
    }
    // "Second Bank" is appended once, and "First Bank" is not added again.
    EXPECT_EQ(readFile(ClientListPath(userData)), "New Client\r\nFirst Bank\r\nSecond Bank\r\n");
    EXPECT_TRUE(noFurtherCaptures(spooler->captureDir, captured, 1500));
}

TEST_F(WizardE2e, ACardHangingUpDuringTheLoginLeavesNothingDone)
{
    CardScenario s = CardScenario::withLogin("admin", "Card1");
    // The card hangs up after receiving one line, so it gets the user name but never the password.
    s.close = CardScenario::Close::AfterLines;
    s.closeAfterLines = 1;
    card().play(s);
    // Snapshots used below to show that neither file changed.
    const QByteArray listBefore = readFile(ClientListPath(userData));
    const QByteArray profileBefore = readFile(profile());
    bool back = false;
    runWizard(
        [&](frmSaveUpdate *page) {
            page->cboxUpdate->click();
            page->btnOK->click();
        },
        [&](frmNetworkServiceWizard *net) {
            back = true;
            EXPECT_EQ(net->edtDevicePassword->text(), "Card1");  // the values stay for a correction
            // Cancelling the reopened network page ends the run with nothing saved or sent.
            net->btnCancel->click();
        });
    EXPECT_TRUE(back);
    EXPECT_EQ(messages(), QStringList{netservices::LoginLostMessage});
    // No printer job at all may appear within 3 seconds.
    EXPECT_TRUE(noFurtherCaptures(spooler->captureDir, 0, 3000));
    EXPECT_EQ(readFile(ClientListPath(userData)), listBefore);
    EXPECT_EQ(readFile(profile()), profileBefore);
    card().settle();
    ASSERT_EQ(card().connections().size(), 1);
    // Only the user name reached the card before it hung up.
    EXPECT_EQ(card().connection(0).lineTexts(), QStringList{"admin"});
}

TEST_F(WizardE2e, WithFileOutputOnThePressGivesTwoOutputFiles)
{
    t->state().RedirectOutput[RedirectFile] = true;
    const QByteArray storedBytes = readFile(profile());
    // Cleared so that exactly the two new output files are counted.
    QDir(t->state().OutputDir).removeRecursively();
    runWizard([&](frmSaveUpdate *page) {
        // Save starts checked, so this click unchecks it.
        page->cboxSave->click();  // update only
        page->cboxUpdate->click();
        page->btnOK->click();
        page->btnCancel->click();
    });
    ASSERT_EQ(messages(), QStringList{saveupdate::Updated});
    const QList<QByteArray> jobs = waitForCaptures(spooler->captureDir, 2, 60000);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0], SequentialJob);
    EXPECT_EQ(jobs[1], EmailJob);
    // Sorted by name, and the checks below expect that order to match the order the jobs were
    // sent.
    const QStringList files = QDir(t->state().OutputDir).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    EXPECT_EQ(readFile(t->state().OutputDir + '/' + files[0]), SequentialJob);
    EXPECT_EQ(readFile(t->state().OutputDir + '/' + files[1]), EmailJob);
    // With Save unchecked the stored profile stays byte for byte.
    EXPECT_EQ(readFile(profile()), storedBytes);  // nothing was saved
}

}  // namespace
