// The wizard's "Save & Update Printer" page against the fake card on a loopback port, the
// spooler double and the virtual clock, with the real settings pages beside it.
#include "clientProfiles.h"
#include "doubles.h"
#include "ending.h"
#include "fakecard.h"
#include "frmEmailSerSetting.h"
#include "frmKVBWizard.h"
#include "frmNetworkServiceWizard.h"
#include "frmSaveUpdate.h"
#include "frmSequentialMICR.h"
#include "modUtilCrypt.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "networkServices.h"
#include "tmpfs.h"
#include "windowtest.h"
#include "wizardPages.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cerrno>
#include <cstring>

namespace {

using namespace saveupdate;
namespace ns = netservices;

// Drives the save-and-update wizard page end to end. Each test ticks the save and update boxes,
// presses OK, and checks what the doubles recorded: the message boxes in the dialog log, the
// pauses on the fake clock, the lines the fake card received on each loopback connection, the jobs
// the spooler took, and the profile and client-list files under UserData. The fixture starts the
// card and points the page at it through the port variable and the network page's IP box. It also
// loads the sequential, e-mail and network pages whose values the update sends. The helpers settle
// the card and drain the dialog log, so each check sees only what the latest press produced.
const QStringList EnableLines = {"9100-printing: 1", "ftp-printing: 1",   "ipp-printing: 1",  "lpd-printing: 1",
                                 "banner: 1",        "ipx-config: 1",     "auth-trap: 1",     "snmp-config: 1",
                                 "appletalk: 1",     "dlc/llc-config: 1", "ews-config: 1",    "slp-config: 1",
                                 "mdns-config: 1",   "syslog-config: 1",  "ipv4-multicast: 1"};
// These are the lines expected after the password line when Disable is chosen. Unlike EnableLines
// (fifteen entries), this list has sixteen, with an extra "Y" line after snmp-config. Both lists
// are followed by "save" in TheCardGetsTheServiceListAndSaveOnlyWithAChoice.
const QStringList DisableLines = {"9100-printing: 0", "ftp-printing: 0",   "ipp-printing: 0",
                                  "lpd-printing: 0",  "banner: 0",         "ipx-config: 0",
                                  "auth-trap: 0",     "snmp-config: 0",    "Y",
                                  "appletalk: 0",     "dlc/llc-config: 0", "ews-config: 0",
                                  "slp-config: 0",    "mdns-config: 0",    "syslog-config: 0",
                                  "ipv4-multicast: 0"};

// Holds a logged message box reduced to the three fields the tests compare. The icon defaults to
// Information, which is what the three confirmations below rely on.
struct Msg {
    QString text, title;
    MsgIcon icon = MsgIcon::Information;
    bool operator==(const Msg &o) const { return text == o.text && title == o.title && icon == o.icon; }
};
// gtest finds this printer by argument-dependent lookup, since it sits in Msg's namespace, so a
// failed comparison of Msg values prints readable text. Carriage returns are shown as \r so a
// two-part message stays on one output line.
void PrintTo(const Msg &m, std::ostream *os)
{
    *os << '{' << QString(m.text).replace('\r', "\\r").toStdString() << " | " << m.title.toStdString() << " | "
        << int(m.icon) << '}';
}

// These are the confirmations for each box combination. With both boxes ticked, the bank-profile
// note and the update note are joined by a carriage return, as SavedUpdatedMsg spells out.
const Msg UpdatedMsg{Updated, "Notification"};
const Msg SavedMsg{SavedOnly, "Notification"};
const Msg SavedUpdatedMsg{SavedToBankProfile + '\r' + Updated, "Notification"};

// Each test gets a fresh TestContext, so the clock, spooler and dialog doubles start empty. The
// card is built on that same fake clock.
class SaveUpdatePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp aborts the test if the card cannot start listening. The port is then
        // published in the environment so the page's connection reaches this card.
        ASSERT_TRUE(card.start());
        qputenv(netcard::PortVariable, QByteArray::number(card.port()));
        RegisterNetlineWindows();
        t.setPrinters({QStringLiteral("Check Printer")});
        // Message boxes with no scripted answer are accepted automatically, so a press runs
        // through to its end without a test having to answer every box.
        t.dialogs.acceptUnscriptedMessages = true;
        // The run is marked as coming from the wizard before the pages are fetched, matching how
        // freshWizard restarts a run.
        run().isFromWizard = true;
        page = pages().get<frmSaveUpdate>(t.ctx);
        net = pages().get<frmNetworkServiceWizard>(t.ctx);
        seq = pages().get<frmSequentialMICR>(t.ctx);
        mail = pages().get<frmEmailSerSetting>(t.ctx);
        // The update connects to the address in this box; loopback reaches the fake card.
        type(net->edtIPAddress, QStringLiteral("127.0.0.1"));
    }
    void TearDown() override
    {
        // Pages are unloaded first, then pending deferred deletions are flushed so widgets
        // scheduled with deleteLater are destroyed while the fixture's doubles still exist.
        EndWizard(t.ctx);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Removes the port variable so it does not carry over to later tests in the same process.
        qunsetenv(netcard::PortVariable);
    }
    // Both lookups go through the context's run store on every call rather than caching a pointer.
    WizardPages &pages() { return t.ctx.run.get<WizardPages>(); }
    NetlineRunState &run() { return t.ctx.run.get<NetlineRunState>(); }

    // Every return to the network page is counted; the user then leaves it alone.
    void expectNetworkPages(int n)
    {
        // Queues n nested-dialog answers. Each answer checks that the dialog shown is the network
        // page, then returns without input. t.dialogs.allAnswersUsed() later confirms that every
        // queued answer was consumed.
        for (int i = 0; i < n; ++i)
            t.dialogs.answerNested([this](QDialog *d) {
                EXPECT_EQ(d, static_cast<QDialog *>(net));
                ++networkShows;
            });
    }
    // Sets the boxes from code. The name is only written when save is ticked, so tick(false, true)
    // after an earlier save leaves "First Bank" in the name box.
    void tick(bool save, bool update, const QString &name = QStringLiteral("First Bank"))
    {
        page->cboxSave->setChecked(save);
        page->cboxUpdate->setChecked(update);
        if (save)
            page->edtBankName->setText(name);
    }
    // Fills the network page's user and device-password boxes. A card that asks for a login
    // receives these two as its first lines, e.g. "admin" then "pw1".
    void login(const QString &user, const QString &password)
    {
        type(net->edtUserName, user);
        type(net->edtDevicePassword, password);
    }
    // The sequential page's values that give a job of five commands.
    void fillSequential()
    {
        type(seq->edtField, "2");
        type(seq->edtPosition, "1");
        type(seq->edtLength, "8");
        type(seq->edtPrevCheckNum, "100");
        type(seq->edtSavePer, "1");
    }
    // Makes the e-mail page count as set, so an update sends a second job after the sequential
    // one. Without it only the sequential job goes out (see AnUnsetEmailPageSendsNoJob).
    void fillEmail()
    {
        type(mail->edtEmailServer, "pop.bank1");
        type(mail->edtAccountUser, "chk1");
        type(mail->edtAccountPassword, "secret");
    }
    QList<Msg> messages()
    {
        QList<Msg> out;
        for (const MessageSpec &m : t.dialogs.messages())
            out.append({m.text, m.title, m.icon});
        // Clearing the log makes each call return only the messages since the previous call; a
        // second call in a row returns an empty list.
        t.dialogs.log.clear();
        return out;
    }
    QStringList cardLines(int n = 0)
    {
        // Settling first lets lines still in flight arrive before they are read. An index past the
        // last connection yields the single entry "<no connection>", so an isEmpty() check also
        // proves the connection was opened.
        card.settle();
        return n < card.connections().size() ? card.connection(n).lineTexts() : QStringList{"<no connection>"};
    }
    // The wizard ended and begun again: new pages.
    void freshWizard()
    {
        // Repeats SetUp's page steps and also clears the spooler jobs, clock waits and
        // network-page count. The card and its connection list are kept across restarts, which is
        // why tests count connections from a "before" value.
        EndWizard(t.ctx);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        run().isFromWizard = true;
        t.spooler.jobs.clear();
        t.clock.waits.clear();
        networkShows = 0;
        page = pages().get<frmSaveUpdate>(t.ctx);
        net = pages().get<frmNetworkServiceWizard>(t.ctx);
        seq = pages().get<frmSequentialMICR>(t.ctx);
        mail = pages().get<frmEmailSerSetting>(t.ctx);
        type(net->edtIPAddress, QStringLiteral("127.0.0.1"));
    }
    // Returns true when, after settling, the card holds no connection still open from the client
    // side.
    bool allClosed()
    {
        card.settle();
        return card.openCount() == 0;
    }
    QString profilePath(const QString &name = QStringLiteral("First Bank"))
    {
        // Each profile is a file named by the client name directly under UserData. A name of two
        // blanks gives a file named by those two spaces.
        return t.state().UserDataDir + '/' + name;
    }
    QByteArray profilePlain(const QString &name = QStringLiteral("First Bank"))
    {
        // A stored profile is expected to end with CRLF. That ending is chopped before decrypting,
        // and a missing file or a file without the ending yields "<no profile>" instead.
        QByteArray bytes = readFile(profilePath(name));
        if (!bytes.endsWith("\r\n"))
            return "<no profile>";
        bytes.chop(2);
        return DecryptString(bytes);
    }
    QList<QByteArray> jobs() const
    {
        QList<QByteArray> out;
        // Returns only the payload bytes, in the order the spooler received them.
        for (const SentJob &j : t.spooler.jobs)
            out << j.data;
        return out;
    }
    // The jobs the two pages build from what they hold now.
    QByteArray sequentialJob()
    {
        // UpdatePrinter leaves its commands in the shared CommandBuffer. std::exchange returns
        // them and empties the buffer, so the next build starts from nothing.
        seq->UpdatePrinter();
        return std::exchange(t.state().CommandBuffer, {});
    }
    QByteArray emailJob()
    {
        mail->UpdatePrinter();
        return std::exchange(t.state().CommandBuffer, {});
    }
    QList<int> pauses() const
    {
        QList<int> out;
        // Every recorded wait must be a no-input wait that ends the wizard if the window closes
        // and belongs to this page. Only the durations are returned, e.g. {2000} for one press
        // with nothing ticked.
        for (const FakeClock::Wait &w : t.clock.waits) {
            EXPECT_EQ(w.mode, WaitMode::NoInput);
            EXPECT_EQ(w.close, ClosePolicy::End);
            EXPECT_EQ(w.window, static_cast<QWidget *>(page));
            out << w.milliseconds;
        }
        return out;
    }

    // t is declared before card, so it is constructed first and &t.clock is valid when the card is
    // built.
    TestContext t;
    FakeNetworkCard card{&t.clock};
    frmSaveUpdate *page = nullptr;
    frmNetworkServiceWizard *net = nullptr;
    frmSequentialMICR *seq = nullptr;
    frmEmailSerSetting *mail = nullptr;
    // Counts the network page's appearances through expectNetworkPages; only freshWizard resets
    // it.
    int networkShows = 0;
};

// Checks the captions, that nothing is ticked at load, and that the name label and box follow the
// save box's checked state.
TEST_F(SaveUpdatePage, LoadsWithNothingTickedAndTheNameBoxFollowingTheSaveBox)
{
    EXPECT_EQ(page->windowTitle(), Caption);
    EXPECT_EQ(page->lblQuestion->text(), Question);
    EXPECT_EQ(page->cboxSave->text(), "Save the settings for the following client");
    EXPECT_EQ(page->cboxUpdate->text(), "Update the selected printer");
    EXPECT_EQ(page->lblBankName->text(), "Client Name");
    EXPECT_EQ(page->btnBack->text(), "<< Back");
    EXPECT_EQ(page->btnOK->text(), "OK");
    EXPECT_EQ(page->btnPrint->text(), "Print");
    EXPECT_EQ(page->btnCancel->text(), "Close");
    EXPECT_FALSE(page->cboxSave->isChecked());
    EXPECT_FALSE(page->cboxUpdate->isChecked());
    EXPECT_FALSE(page->lblBankName->isEnabled());
    EXPECT_FALSE(page->edtBankName->isEnabled());
    EXPECT_TRUE(page->edtBankName->text().isEmpty());
    EXPECT_TRUE(page->clientName().isEmpty());
    EXPECT_EQ(page->parentWidget(), nullptr);

    page->cboxSave->click();
    EXPECT_TRUE(page->lblBankName->isEnabled());
    EXPECT_TRUE(page->edtBankName->isEnabled());
    // Unchecking from code also disables the name box, so the enabling follows the checked state
    // and not only user clicks.
    page->cboxSave->setChecked(false);  // set from code, as a profile's load does
    EXPECT_FALSE(page->lblBankName->isEnabled());
    EXPECT_FALSE(page->edtBankName->isEnabled());
    // Ticking update alone never enables the name box. Loading the page opened no connection.
    page->cboxUpdate->click();
    EXPECT_FALSE(page->edtBankName->isEnabled());
    EXPECT_TRUE(card.connections().isEmpty());
}

TEST_F(SaveUpdatePage, EveryPressPausesFirstAlsoWithNothingTicked)
{
    // The press records one 2000 ms pause before doing anything, even with both boxes clear. That
    // press shows no message and writes no client list.
    page->btnOK->click();
    EXPECT_EQ(pauses(), QList<int>{2000});
    EXPECT_TRUE(messages().isEmpty());
    page->btnOK->click();
    EXPECT_EQ(pauses(), QList<int>({2000, 2000}));
    EXPECT_TRUE(card.connections().isEmpty());
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_FALSE(QFile::exists(ClientListPath(t.state().UserDataDir)));
}

TEST_F(SaveUpdatePage, ARefusedClientNameMakesNoPauseAndNoConnection)
{
    // A name containing a slash is refused by the client-profile name rule, as the expected
    // InvalidNameMessage shows.
    const QString badName = QStringLiteral("a/b");
    struct Case {
        const char *name;
        bool update;
        QString client;
        Msg msg;
    };
    const QList<Case> cases = {
        {"empty, save only", false, "", {EnterClientName, ProfileTitle, MsgIcon::Exclamation}},
        {"empty, save and update", true, "", {EnterClientName, ProfileTitle, MsgIcon::Exclamation}},
        {"refused by the rule",
         true,
         badName,
         {clientprofiles::InvalidNameMessage, ProfileTitle, MsgIcon::Exclamation}},
    };
    // Each refused case ends before the press's pause: no wait is recorded, no connection is
    // opened, no job is sent, and no file is created in UserData.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Passing "" as the name clears the box, since tick writes the name whenever save is
        // ticked.
        tick(true, c.update, c.client);
        page->btnOK->click();
        EXPECT_EQ(messages(), QList<Msg>{c.msg});
        EXPECT_TRUE(t.clock.waits.isEmpty());
        EXPECT_TRUE(card.connections().isEmpty());
        EXPECT_TRUE(t.spooler.jobs.isEmpty());
        EXPECT_TRUE(QDir(t.state().UserDataDir).entryList(QDir::Files).isEmpty());
    }
    // A name of blanks is a name.
    tick(true, false, "  ");
    // Two blanks pass the check, and the profile file is created under that name.
    page->btnOK->click();
    EXPECT_EQ(messages(), QList<Msg>{SavedMsg});
    EXPECT_TRUE(QFile::exists(profilePath("  ")));
}

TEST_F(SaveUpdatePage, ANewPasswordTheCardCannotTakeStopsBeforeTheConnection)
{
    // Puts a carriage return and line feed inside the new password, bypassing whatever the box
    // would filter from typing.
    net->setBoxTextAsTyped(net->edtPassword, QStringLiteral("pw\r\nsave"));  // as a profile could bring it
    tick(true, true);
    page->btnOK->click();
    const Msg refused{ns::PasswordRefusedMessage, ns::Caption, MsgIcon::Exclamation};
    EXPECT_EQ(messages(), QList<Msg>{refused});
    // The refusal comes after the press's pause but before any connection, so only one 2000 ms
    // wait is recorded and no profile is written.
    EXPECT_EQ(pauses(), QList<int>{2000});
    EXPECT_TRUE(card.connections().isEmpty());
    EXPECT_TRUE(t.spooler.jobs.isEmpty());
    EXPECT_FALSE(QFile::exists(profilePath()));
}

// Each answer of the card to the connection and the login, with both boxes ticked: the message,
// and whether the page went back to the network page with nothing saved or sent.
TEST_F(SaveUpdatePage, EveryConnectionResultGetsItsMessageOrTheUpdate)
{
    struct Case {
        const char *name;
        // A list of two hang-ups makes both the first attempt and its single retry fail. An empty
        // list stops the card so nothing answers the connect.
        QList<CardScenario> plays;  // one per connection; none: the card has stopped listening
        QString user, password;
        Msg msg;
        bool back;
    };
    const CardScenario asks = CardScenario::withLogin("admin", "pw1");
    // This scenario closes after receiving one line, i.e. right after the user name and before the
    // password.
    CardScenario hangsUpInLogin = asks;
    hangsUpInLogin.close = CardScenario::Close::AfterLines;
    hangsUpInLogin.closeAfterLines = 1;
    CardScenario busy = CardScenario::open();
    busy.greeting = cardtext::Busy;
    CardScenario both = asks;
    // The greeting carries both the busy text and the login prompt. The login path must win, so
    // this case succeeds.
    both.greeting = cardtext::Busy + cardtext::LoginPrompt;
    const Msg lost{ns::LoginLostMessage, ns::LoginTitle, MsgIcon::Exclamation};
    const QList<Case> cases = {
        {"connected", {CardScenario::open()}, "", "", SavedUpdatedMsg, false},
        {"silent card counts as connected", {CardScenario::silent()}, "", "", SavedUpdatedMsg, false},
        {"login given", {asks}, "admin", "pw1", SavedUpdatedMsg, false},
        {"login phrase wins over busy", {both}, "admin", "pw1", SavedUpdatedMsg, false},
        {"login without password",
         {asks},
         "admin",
         "",
         {ns::LoginRequiredMessage, ns::LoginTitle, MsgIcon::Exclamation},
         true},
        {"wrong password", {asks}, "admin", "pw2", {PasswordIncorrect, ns::LoginTitle, MsgIcon::Exclamation}, true},
        {"busy", {busy}, "", "", {ns::BusyMessage, ns::LoginTitle, MsgIcon::Exclamation}, true},
        {"peer closed twice",
         {CardScenario::hangsUp(), CardScenario::hangsUp()},
         "",
         "",
         {ns::PeerClosedMessage, ns::Caption, MsgIcon::Exclamation},
         true},
        {"hang-up during the login", {hangsUpInLogin}, "admin", "pw1", lost, true},
        {"no connection", {}, "", "", {ns::NoConnectionMessage, ns::Caption, MsgIcon::Exclamation}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh wizard, but the card keeps its earlier connections. The counts
        // below are therefore taken relative to before.
        freshWizard();
        fillSequential();
        login(c.user, c.password);
        tick(true, true);
        // Removes the profile so that its existence afterwards shows whether this press saved.
        QFile::remove(profilePath());
        const qsizetype before = card.connections().size();
        for (const CardScenario &s : c.plays)
            card.play(s);
        if (c.plays.isEmpty())
            card.stop();
        // Every failing case returns to the network page exactly once. t.dialogs.allAnswersUsed()
        // then proves it did.
        if (c.back)
            expectNetworkPages(1);
        page->btnOK->click();

        EXPECT_EQ(messages(), QList<Msg>{c.msg});
        EXPECT_EQ(networkShows, c.back ? 1 : 0);
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
        card.settle();
        ASSERT_EQ(card.connections().size(), before + c.plays.size());
        // The profile exists exactly when the connection and login succeeded, so the save waits
        // for a good connection.
        EXPECT_EQ(QFile::exists(profilePath()), !c.back);
        if (c.back) {
            EXPECT_TRUE(t.spooler.jobs.isEmpty());
            EXPECT_TRUE(allClosed());
            // After a failure, no connection of this case may have received a password-change
            // line.
            for (qsizetype i = before; i < card.connections().size(); ++i)
                for (const QString &l : cardLines(int(i)))
                    EXPECT_FALSE(l.startsWith("passwd")) << l.toStdString();
        } else {
            EXPECT_EQ(t.spooler.jobs.size(), 1);  // the sequential job; the e-mail page is unset
            // The password-change line carries the new password twice. An empty password gives
            // "passwd:" followed by two spaces.
            EXPECT_EQ(cardLines(int(before)).last(), "passwd: " + c.password + ' ' + c.password);
        }
    }
}

TEST_F(SaveUpdatePage, APeerClosedAtOnceGetsOneMoreAttemptWithoutAPause)
{
    // The first connection hangs up at once and the second is open. The page retries once on its
    // own, without the network page or a message.
    card.play(CardScenario::hangsUp());
    card.play(CardScenario::open());
    tick(false, true);
    page->btnOK->click();
    EXPECT_EQ(messages(), QList<Msg>{UpdatedMsg});
    EXPECT_EQ(pauses(), QList<int>({2000, 2000, 2000}));  // the press, the two connects
    ASSERT_EQ(card.connections().size(), 2);
    // The hung-up connection received nothing; the retry received only the password line, with an
    // empty password.
    EXPECT_TRUE(cardLines(0).isEmpty());
    EXPECT_EQ(cardLines(1), QStringList{"passwd:  "});
}

TEST_F(SaveUpdatePage, TheActionFollowsTheTwoBoxes)
{
    struct Case {
        const char *name;
        bool save, update;
        QList<Msg> msgs;
    };
    const QList<Case> cases = {
        {"nothing", false, false, {}},
        {"save only", true, false, {SavedMsg}},
        {"update only", false, true, {UpdatedMsg}},
        {"save and update", true, true, {SavedUpdatedMsg}},
    };
    // Both jobs are built from the pages' values before any press. What the spooler receives is
    // compared against these.
    fillSequential();
    fillEmail();
    login("admin", "pw1");
    const QByteArray seqJob = sequentialJob(), mailJob = emailJob();
    ASSERT_FALSE(mailJob.isEmpty());
    int connections = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(profilePath());
        t.spooler.jobs.clear();
        tick(c.save, c.update);
        page->btnOK->click();
        EXPECT_EQ(messages(), c.msgs);
        EXPECT_EQ(QFile::exists(profilePath()), c.save);
        // Update sends the sequential job, then the e-mail job; save alone sends nothing.
        EXPECT_EQ(jobs(), c.update ? QList<QByteArray>({seqJob, mailJob}) : QList<QByteArray>{});
        if (c.update) {
            ASSERT_EQ(card.connections().size(), ++connections);
            // No scenario is played, so the card does not ask for a login. Only the password line
            // arrives although a user and password are filled in.
            EXPECT_EQ(cardLines(connections - 1), QStringList{"passwd: pw1 pw1"});
        }
        EXPECT_EQ(card.connections().size(), connections);
        if (c.save) {
            EXPECT_EQ(page->clientName(), "First Bank");
        }
    }
}

TEST_F(SaveUpdatePage, TheCardGetsTheServiceListAndSaveOnlyWithAChoice)
{
    struct Case {
        const char *name;
        // A pointer to the network page's radio-button member, applied to net below. Null means no
        // choice is made.
        QRadioButton *frmNetworkServiceWizard::*option;
        QStringList tail;
    };
    const QList<Case> cases = {
        {"neither", nullptr, {}},  // first: a choice cannot be taken back
        {"enable", &frmNetworkServiceWizard::optEnable, EnableLines + QStringList{"save"}},
        {"disable", &frmNetworkServiceWizard::optDisable, DisableLines + QStringList{"save"}},
    };
    // The card asks for admin/Old1, and the new password New2 is typed into the network page.
    card.play(CardScenario::withLogin("admin", "Old1"));
    login("admin", "Old1");
    type(net->edtPassword, "New2");
    tick(false, true);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.option)
            (net->*c.option)->click();
        page->btnOK->click();
        EXPECT_EQ(messages(), QList<Msg>{UpdatedMsg});
        // Each press opens connection n. The card receives the login, the password change, then,
        // only with a choice made, that choice's list followed by "save".
        EXPECT_EQ(cardLines(n), QStringList({"admin", "Old1", "passwd: New2 New2"}) + c.tail);
        // problems stays empty when the fake card found nothing wrong in the exchange.
        EXPECT_TRUE(card.connection(n).problems.isEmpty());
        EXPECT_FALSE(card.connection(n).clientEof);  // left open after the update
        ++n;
    }
}

TEST_F(SaveUpdatePage, TheConnectionLeftOpenIsClosedByTheNextPressAndByBackNot)
{
    // After an update the connection stays open. Back keeps it open; the next OK press closes it
    // even when that press only saves.
    tick(false, true);
    page->btnOK->click();
    ASSERT_EQ(messages(), QList<Msg>{UpdatedMsg});
    card.settle();
    EXPECT_FALSE(card.connection(0).clientEof);

    expectNetworkPages(1);
    page->btnBack->click();
    EXPECT_EQ(networkShows, 1);
    card.settle();
    EXPECT_FALSE(card.connection(0).clientEof);

    // A save-only press closes it too.
    tick(true, false);
    page->btnOK->click();
    EXPECT_EQ(messages(), QList<Msg>{SavedMsg});
    EXPECT_TRUE(allClosed());
    // The save-only press closed the old connection without opening a new one, so the count stays
    // at one.
    EXPECT_EQ(card.connections().size(), 1);
}

TEST_F(SaveUpdatePage, AProfileThatCannotBeWrittenIsToldWithItsPathAndTheReason)
{
    // The message must name the profile with native separators and the system's text for the given
    // error. No partial file may be left behind.
    const auto expectRefused = [this](int error) {
        tick(true, false);
        page->btnOK->click();
        const QList<Msg> got = messages();
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].text, QStringLiteral("The client's settings could not be saved to the profile \"%1\": %2.")
                                   .arg(QDir::toNativeSeparators(profilePath()), QString::fromLocal8Bit(std::strerror(error))));
        EXPECT_EQ(got[0].title, ProfileTitle);
        EXPECT_EQ(got[0].icon, MsgIcon::Exclamation);
        EXPECT_FALSE(QFileInfo::exists(profilePath()));
    };
    {
        SCOPED_TRACE("read-only UserData");
        ReadOnlyFolder locked;
        ASSERT_TRUE(locked.ok());
        t.state().UserDataDir = locked.path();
        // The expected error depends on whether a small tmpfs can be mounted here: EROFS if it
        // can, EACCES otherwise.
        expectRefused(SmallTmpfs::canMount() ? EROFS : EACCES);
    }
    SCOPED_TRACE("full disk");
    ZORV_REQUIRE_TMPFS(fs, 256);
    t.state().UserDataDir = fs.path();
    // Fills the filesystem completely, so writing the profile fails with ENOSPC.
    ASSERT_TRUE(fs.fillLeaving(0));
    expectRefused(ENOSPC);
}

// Runs three failing stages in order on one page. Each stage restores what it broke, so the next
// stage fails at a later step.
TEST_F(SaveUpdatePage, AFailedStepEndsTheActionWithItsMessage)
{
    fillSequential();
    fillEmail();
    const QByteArray seqJob = sequentialJob();

    // The profile cannot be written: nothing goes out.
    {
        SCOPED_TRACE("profile");
        const QString userData = t.state().UserDataDir;
        // Replaces the UserData folder with a plain file of the same name, so the profile cannot
        // be created inside it.
        QDir(userData).removeRecursively();
        ASSERT_TRUE(writeFile(userData, "a file where the folder should be"));
        tick(true, true);
        page->btnOK->click();
        const QList<Msg> got = messages();
        ASSERT_EQ(got.size(), 1);
        EXPECT_TRUE(got[0].text.startsWith("The client's settings could not be saved to the profile \"" +
                                           QDir::toNativeSeparators(profilePath()) + "\": "))
            << got[0].text.toStdString();
        EXPECT_TRUE(got[0].text.endsWith('.'));
        EXPECT_EQ(got[0].title, ProfileTitle);
        EXPECT_EQ(got[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(t.spooler.jobs.isEmpty());
        // An empty list here, rather than "<no connection>", shows that connection 0 was opened
        // but received no line before it closed.
        EXPECT_TRUE(cardLines(0).isEmpty());
        EXPECT_TRUE(allClosed());
        QFile::remove(userData);
        QDir().mkpath(userData);
    }
    // The sequential job does not go out: the card is not touched, the save is confirmed.
    {
        SCOPED_TRACE("job");
        // The boxes are still both ticked from the stage above. The spooler refuses the next job,
        // so the save is confirmed and the card is left alone.
        t.spooler.nextResult.status = SpoolResult::SpoolerUnreachable;
        page->btnOK->click();
        const QList<Msg> got = messages();
        // The output routine reports the failure itself, then the page confirms the save.
        ASSERT_EQ(got.size(), 2);  // the output routine's own, then the save
        EXPECT_EQ(got[1], SavedMsg);
        EXPECT_EQ(t.spooler.jobs.size(), 1);
        EXPECT_TRUE(cardLines(1).isEmpty());
        EXPECT_TRUE(allClosed());
        EXPECT_TRUE(QFile::exists(profilePath()));
        t.spooler.nextResult = {};
        t.spooler.jobs.clear();
    }
    // The card hangs up after the login: both jobs went, no "save".
    {
        SCOPED_TRACE("card");
        CardScenario s = CardScenario::withLogin("admin", "pw1");
        s.close = CardScenario::Close::AfterLines;
        // The card closes after two lines, the user name and the password, so the password change
        // never arrives. Both jobs had already been sent by then.
        s.closeAfterLines = 2;
        card.play(s);
        login("admin", "pw1");
        net->optEnable->click();
        page->btnOK->click();
        // With save ticked, the failure is joined after the bank-profile note, under the network
        // caption with an exclamation icon.
        const Msg failed{SavedToBankProfile + '\r' + CardUpdateFailed, ns::Caption, MsgIcon::Exclamation};
        EXPECT_EQ(messages(), QList<Msg>{failed});
        EXPECT_EQ(jobs(), QList<QByteArray>({seqJob, emailJob()}));
        EXPECT_EQ(cardLines(2), QStringList({"admin", "pw1"}));
        EXPECT_TRUE(allClosed());
        // Update only: the failure alone.
        t.spooler.jobs.clear();
        tick(false, true);
        page->btnOK->click();
        const Msg failedAlone{CardUpdateFailed, ns::Caption, MsgIcon::Exclamation};
        EXPECT_EQ(messages(), QList<Msg>{failedAlone});
    }
}

TEST_F(SaveUpdatePage, AnUnsetEmailPageSendsNoJob)
{
    fillSequential();
    tick(false, true);
    page->btnOK->click();
    EXPECT_EQ(messages(), QList<Msg>{UpdatedMsg});
    // Rebuilding the sequential job after the press gives the same bytes the spooler received, and
    // it is the only job.
    EXPECT_EQ(jobs(), QList<QByteArray>{sequentialJob()});
}

TEST_F(SaveUpdatePage, ATerminationRequestDuringAJobBeginsNothingAfterItAndTellsNothing)
{
    fillSequential();
    fillEmail();
    login("admin", "pw1");
    const QByteArray seqJob = sequentialJob(), mailJob = emailJob();
    const struct {
        const char *name;
        bool save;
        // The hook runs while a job is sent. By then the spooler has already recorded that job, so
        // jobs.size() equals its position.
        int duringJob;  // the request comes while this job (1 or 2) is sent
        QList<QByteArray> jobs;
    } cases[] = {
        {"update, during the sequential job", false, 1, {seqJob}},
        {"update, during the e-mail job", false, 2, {seqJob, mailJob}},
        {"save and update, during the sequential job", true, 1, {seqJob}},
        {"save and update, during the e-mail job", true, 2, {seqJob, mailJob}},
    };
    int connections = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(profilePath());
        t.spooler.jobs.clear();
        t.spooler.duringSend = [&] {
            if (t.spooler.jobs.size() == c.duringJob)
                NoteTerminationRequest();
        };
        tick(c.save, true);
        page->btnOK->click();
        ForgetTerminationRequest();
        // The interrupted press shows no message, not even the confirmation of a save that was
        // done.
        EXPECT_EQ(messages(), QList<Msg>{});
        EXPECT_EQ(jobs(), c.jobs);
        EXPECT_EQ(QFile::exists(profilePath()), c.save);  // written before the jobs
        ASSERT_EQ(card.connections().size(), ++connections);
        // A connection was opened for each case, but the request stopped the page before it sent
        // any line.
        EXPECT_TRUE(cardLines(connections - 1).isEmpty()) << "no line to the card";
        EXPECT_TRUE(allClosed());
    }
}

TEST_F(SaveUpdatePage, TheGuardHoldsASecondPressAndEndsTheWizardOnAClose)
{
    // A second press during the pause does nothing.
    tick(false, true);
    // The hook clears itself before pressing again. The second call's own wait, if any, would
    // therefore not re-enter the hook.
    t.clock.during = [this](const FakeClock::Wait &) {
        t.clock.during = nullptr;
        page->btnOK_Click();
    };
    page->btnOK->click();
    EXPECT_EQ(messages(), QList<Msg>{UpdatedMsg});
    // Only the outer press and its connect paused. The nested press returned before pausing, and
    // no second connection was made.
    EXPECT_EQ(pauses(), QList<int>({2000, 2000}));
    EXPECT_EQ(card.connections().size(), 1);

    // The close box or Esc during the press's pause, the connect's or the login's.
    t.spooler.jobs.clear();
    const std::function<void(frmSaveUpdate *)> closings[] = {
        [](frmSaveUpdate *p) { p->close(); },
        [](frmSaveUpdate *p) { QTest::keyClick(p, Qt::Key_Escape); },
    };
    for (const auto &closeIt : closings)
    for (int at : {0, 1, 2, 3}) {
        SCOPED_TRACE(at);
        card.play(CardScenario::withLogin("admin", "pw1"));
        login("admin", "pw1");
        t.clock.waits.clear();
        t.clock.during = [this, at, &closeIt](const FakeClock::Wait &) {
            // The wait being made is already recorded, so waits.size() == at + 1 selects it.
            if (t.clock.waits.size() == at + 1)
                closeIt(page);
        };
        page->btnOK->click();
        t.clock.during = nullptr;
        EXPECT_TRUE(messages().isEmpty());
        // No wait follows the close. The press stopped where it was, the wizard ended and both
        // pages were unloaded.
        EXPECT_EQ(t.clock.waits.size(), at + 1);
        EXPECT_EQ(pages().loaded(WizardPage::SaveUpdate), nullptr);
        EXPECT_EQ(pages().loaded(WizardPage::Network), nullptr);
        EXPECT_FALSE(run().isFromWizard);
        EXPECT_TRUE(t.spooler.jobs.isEmpty());
        EXPECT_TRUE(allClosed());
        // The wizard ended in this iteration, so the next one needs new pages and the update box
        // ticked again.
        freshWizard();
        tick(false, true);
    }
}

TEST_F(SaveUpdatePage, TheGuardIsReleasedBeforeTheNetworkPageShows)
{
    // Two hang-ups make the first press fail and return to the network page. The third scenario
    // serves the press made from inside that page.
    card.play(CardScenario::hangsUp());
    card.play(CardScenario::hangsUp());
    card.play(CardScenario::open());
    tick(false, true);
    bool secondRan = false;
    t.dialogs.answerNested([&](QDialog *d) {
        ASSERT_EQ(d, static_cast<QDialog *>(net));
        // Inside the network page the save page must no longer be busy; otherwise the nested OK
        // press below would be held.
        EXPECT_FALSE(page->busy());
        // The user's Next on the network page, then "OK" again.
        t.dialogs.answerNested([&](QDialog *again) {
            ASSERT_EQ(again, static_cast<QDialog *>(page));
            page->btnOK->click();
            secondRan = true;
        });
        // Steps from the network page back to the save page. Its own nested answer then presses OK
        // while the first press is still on the stack.
        WizardStep(t.ctx, net, WizardPage::SaveUpdate);
    });
    page->btnOK->click();
    EXPECT_TRUE(secondRan);
    // The first press's failure comes first, then the nested press's confirmation.
    EXPECT_EQ(messages(), QList<Msg>({{ns::PeerClosedMessage, ns::Caption, MsgIcon::Exclamation}, UpdatedMsg}));
    EXPECT_EQ(card.connections().size(), 3);
    EXPECT_EQ(cardLines(2), QStringList{"passwd:  "});
}

TEST_F(SaveUpdatePage, CloseEndsTheWizardAndClosesTheConnection)
{
    tick(false, true);
    page->btnOK->click();
    ASSERT_EQ(messages(), QList<Msg>{UpdatedMsg});
    card.settle();
    ASSERT_FALSE(card.connection(0).clientEof);
    // A change to the sequential page that was never saved. Close still asks nothing.
    type(seq->edtField, "3");  // unsaved, but the wizard asks nothing
    page->btnCancel->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(allClosed());
    EXPECT_FALSE(run().isFromWizard);
    // All four pages are unloaded after Close.
    for (WizardPage p : {WizardPage::Sequential, WizardPage::Email, WizardPage::Network, WizardPage::SaveUpdate})
        EXPECT_EQ(pages().loaded(p), nullptr) << int(p);
}

// The close box and Esc end the wizard as Close does; an unload by another page's handler (a
// client chosen, Default) only lets the card go, and the wizard goes on.
TEST_F(SaveUpdatePage, TheCloseBoxAndEscEndTheWizardAnUnloadOnlyLetsTheCardGo)
{
    struct Case {
        const char *name;
        // How the page is left after an update. ends says whether that also ends the wizard.
        std::function<void()> leave;
        bool ends;
    };
    const QList<Case> cases = {
        {"close box", [this] { page->close(); }, true},
        {"Esc", [this] { QTest::keyClick(page, Qt::Key_Escape); }, true},
        {"unloaded by another page", [this] { pages().unload(WizardPage::SaveUpdate); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshWizard();
        tick(false, true);
        page->btnOK->click();
        ASSERT_EQ(messages(), QList<Msg>{UpdatedMsg});
        card.settle();
        ASSERT_FALSE(card.connection(int(card.connections().size()) - 1).clientEof);
        c.leave();
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_TRUE(allClosed());
        EXPECT_EQ(pages().loaded(WizardPage::SaveUpdate), nullptr);
        // Only the unload by another page keeps the run marked as coming from the wizard.
        EXPECT_EQ(run().isFromWizard, !c.ends);
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
    }
}

// With the start page: the new client joins its list, Print runs its report, Close leaves it.
TEST_F(SaveUpdatePage, TheStartPageKeepsTheListPrintsAndStaysAfterClose)
{
    // The list file holds one client per CRLF-ended line; the start page shows the same entries.
    ASSERT_TRUE(writeFile(ClientListPath(t.state().UserDataDir), "New Client\r\nFirst Bank\r\n"));
    Loaded<frmKVBWizard> start(t.ctx);
    ASSERT_EQ(pages().loaded(WizardPage::Start), &start);
    tick(true, false, "Second Bank");
    page->btnOK->click();
    EXPECT_EQ(messages(), QList<Msg>{SavedMsg});
    ASSERT_EQ(start.cboBank->count(), 3);
    // The new client is added at the end of both the start page's combo box and the file.
    EXPECT_EQ(start.cboBank->itemText(2), "Second Bank");
    EXPECT_EQ(readFile(ClientListPath(t.state().UserDataDir)), "New Client\r\nFirst Bank\r\nSecond Bank\r\n");
    // Saved again: replaced, listed once.
    page->btnOK->click();
    EXPECT_EQ(messages(), QList<Msg>{SavedMsg});
    EXPECT_EQ(start.cboBank->count(), 3);
    EXPECT_EQ(readFile(ClientListPath(t.state().UserDataDir)), "New Client\r\nFirst Bank\r\nSecond Bank\r\n");

    // The printer dialog is answered with no choice, so Print shows its Page Setup dialog and goes
    // no further.
    t.dialogs.answerPrinter(std::nullopt);
    page->btnPrint->click();
    ASSERT_FALSE(t.dialogs.log.isEmpty());
    EXPECT_EQ(t.dialogs.log.last().kind, "printer");
    EXPECT_EQ(t.dialogs.log.last().title, "Page Setup");

    page->btnCancel->click();
    EXPECT_EQ(pages().loaded(WizardPage::SaveUpdate), nullptr);
    // Close ends the wizard but leaves the start page loaded.
    EXPECT_EQ(pages().loaded(WizardPage::Start), &start);  // kept, for the menu item to unload
    EXPECT_FALSE(run().isFromWizard);
}

// The list cannot take a new client (room on the disk for the profile only): neither file is
// kept, one message says why, nothing goes out; once there is room the save lists the client.
TEST_F(SaveUpdatePage, ASaveIsConfirmedOnlyWithTheClientInTheList)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    t.state().UserDataDir = fs.path() + QStringLiteral("/UserData");
    const QString list = ClientListPath(t.state().UserDataDir);
    // The 2000 long names plus the new-client entry give 2001 combo entries and make the list file
    // large.
    QStringList entries{clientprofiles::NewClient};
    for (int i = 0; i < 2000; ++i)
        entries << QStringLiteral("Client with a long name %1").arg(i);
    ASSERT_TRUE(QDir().mkpath(t.state().UserDataDir));
    ASSERT_EQ(WriteClientList(t.state().UserDataDir, entries), QString());
    const QByteArray before = readFile(list);
    Loaded<frmKVBWizard> start(t.ctx);
    ASSERT_EQ(start.cboBank->count(), 2001);
    // Leaves room for the profile but not for the rewritten list. The profile must be removed
    // again, and the message names both paths and the list's error.
    ASSERT_TRUE(fs.fillLeaving(2));
    const Msg refused{SaveFailed.arg(profilePath(), QStringLiteral("the client list \"%1\" could not be written (No "
                                                                   "space left on device), so the profile was not kept")
                                                        .arg(list)),
                      ProfileTitle, MsgIcon::Exclamation};
    // The refusal is the same with update ticked: nothing is sent and the card is not touched.
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "save and update" : "save");
        tick(true, update);
        page->btnOK->click();
        EXPECT_EQ(messages(), QList<Msg>{refused});
        EXPECT_FALSE(QFile::exists(profilePath()));
        EXPECT_EQ(readFile(list), before);
        EXPECT_EQ(start.cboBank->count(), 2001);
        EXPECT_TRUE(t.spooler.jobs.isEmpty());
        EXPECT_TRUE(allClosed());
    }
    // Once space is freed, the same save succeeds. The client is appended as entry 2001, after the
    // existing 2001 entries.
    fs.release();
    tick(true, false);
    page->btnOK->click();
    EXPECT_EQ(messages(), QList<Msg>{SavedMsg});
    EXPECT_TRUE(QFile::exists(profilePath()));
    EXPECT_EQ(readFile(list), before + "First Bank\r\n");
    ASSERT_EQ(start.cboBank->count(), 2002);
    EXPECT_EQ(start.cboBank->itemText(2001), "First Bank");
}

// A listed client whose list cannot be rewritten: saved, and the one message says so.
TEST_F(SaveUpdatePage, AListThatCouldNotBeRewrittenIsToldWithTheConfirmation)
{
    const QString list = ClientListPath(t.state().UserDataDir);
    ASSERT_TRUE(writeFile(list, "New Client\r\nFirst Bank\r\n"));
    Loaded<frmKVBWizard> start(t.ctx);
    ASSERT_TRUE(QFile::remove(list));
    // A directory now stands where the list file was after the start page loaded, so rewriting the
    // list fails with "Is a directory".
    ASSERT_TRUE(QDir().mkpath(list));  // a folder where the list should be
    tick(true, false);
    page->btnOK->click();
    const QString note = QStringLiteral("The client list \"%1\" could not be rewritten: Is a directory.").arg(list);
    // The profile is kept and confirmed, with the list failure appended after a carriage return.
    // The message takes the profile title and an exclamation icon.
    const Msg saved{SavedOnly + '\r' + note, ProfileTitle, MsgIcon::Exclamation};
    EXPECT_EQ(messages(), QList<Msg>{saved});
    EXPECT_TRUE(QFile::exists(profilePath()));
    // First Bank was already listed, so the start page still shows two entries.
    EXPECT_EQ(start.cboBank->count(), 2);
}

TEST_F(SaveUpdatePage, Screenshot)
{
    page->show();
    // PNG files are written only when this environment variable names a folder; otherwise the test
    // only checks that grabbing works.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    const auto shoot = [&](const char *name) {
        const QPixmap shot = page->grab();
        EXPECT_FALSE(shot.isNull());
        if (!dir.isEmpty())
            shot.save(dir + "/frmSaveUpdate_" + name + ".png");
    };
    shoot("loaded");
    page->cboxSave->click();
    page->cboxUpdate->click();
    page->edtBankName->setText("First Bank");
    shoot("ticked");
    page->hide();
}

}  // namespace
