// The network services window driven headlessly against a fake card on a loopback port.
#include "ReportForm.h"
#include "doubles.h"
#include "fakecard.h"
#include "frmNetworkServices.h"
#include "frmNetworkServicesPrint.h"
#include "modUtilCrypt.h"
#include "netlineRunState.h"
#include "windowtest.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace netservices;

// The fifteen settings sent after the password line when Enable is chosen, in the order the card
// receives them.
const QStringList EnableLines = {"9100-printing: 1", "ftp-printing: 1", "ipp-printing: 1", "lpd-printing: 1",
                                 "banner: 1", "ipx-config: 1", "auth-trap: 1", "snmp-config: 1", "appletalk: 1",
                                 "dlc/llc-config: 1", "ews-config: 1", "slp-config: 1", "mdns-config: 1",
                                 "syslog-config: 1", "ipv4-multicast: 1"};
// Matches the Enable list with every value set to 0, plus a "Y" line after snmp-config, so this
// list has sixteen lines.
const QStringList DisableLines = {"9100-printing: 0", "ftp-printing: 0", "ipp-printing: 0", "lpd-printing: 0",
                                  "banner: 0", "ipx-config: 0", "auth-trap: 0", "snmp-config: 0", "Y", "appletalk: 0",
                                  "dlc/llc-config: 0", "ews-config: 0", "slp-config: 0", "mdns-config: 0",
                                  "syslog-config: 0", "ipv4-multicast: 0"};

// The parts of a logged message box that the tests compare: text, title and icon.
struct Msg {
    QString text, title;
    MsgIcon icon;
};

class NetworkServicesWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts the card listening on a loopback port before any window exists. Unscripted
        // message boxes are accepted, so tests read them from the log.
        ASSERT_TRUE(card.start());
        t.dialogs.acceptUnscriptedMessages = true;
    }
    void open()
    {
        // Each open builds a new loaded window and points its session at the card's port, so
        // Connect reaches this card.
        w = std::make_unique<Loaded<frmNetworkServices>>(t.ctx);
        w->session().setPort(card.port());
    }
    void TearDown() override
    {
        // Marking the file saved lets the window be destroyed without stopping on the save
        // question.
        if (w)
            w->FileSaved = true;
    }
    void connectTo(const QString &address = QStringLiteral("127.0.0.1"))
    {
        type(w->edtIPAddress, address);
        w->btnConnect->click();
    }
    QList<Msg> messages() const
    {
        QList<Msg> out;
        for (const MessageSpec &m : t.dialogs.messages())
            out.append({m.text, m.title, m.icon});
        return out;
    }
    void expectMessages(const QList<Msg> &expected)
    {
        // Compares in order and then clears the log, so the next call sees only messages raised
        // after this one.
        const QList<Msg> got = messages();
        ASSERT_EQ(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, expected[i].text) << i;
            EXPECT_EQ(got[i].title, expected[i].title) << i;
            EXPECT_EQ(got[i].icon, expected[i].icon) << i;
        }
        t.dialogs.log.clear();
    }
    // The not-connected display.
    void expectNotConnected()
    {
        EXPECT_FALSE(w->btnConnect->isHidden());
        EXPECT_TRUE(w->btnConnect->isEnabled());
        EXPECT_TRUE(w->btnDisconnect->isHidden());
        EXPECT_FALSE(w->edtPassword->isEnabled());
        EXPECT_TRUE(w->edtPassword->text().isEmpty());
        EXPECT_FALSE(w->optEnable->isEnabled());
        EXPECT_FALSE(w->optEnable->isChecked() || w->optDisable->isChecked());
        EXPECT_FALSE(w->btnNetworkSet->isEnabled());
        EXPECT_FALSE(w->edtUserName->isEnabled());
        EXPECT_FALSE(w->btnOK->isEnabled());
    }
    void expectConnected()
    {
        EXPECT_TRUE(w->btnConnect->isHidden());
        EXPECT_FALSE(w->btnDisconnect->isHidden());
        EXPECT_TRUE(w->fraNetworkServices->isEnabled());
        EXPECT_TRUE(w->edtPassword->isEnabled());
        EXPECT_TRUE(w->optEnable->isEnabled());
        EXPECT_TRUE(w->optDisable->isEnabled());
    }
    QStringList cardLines(int n = 0)
    {
        // Settles the card before reading, then returns the lines that connection n received; n
        // counts connections in the order they were made.
        card.settle();
        return card.connection(n).lineTexts();
    }
    QString saveTo(const QString &name)
    {
        // Queues the path as the Save dialog's answer, then runs Save As, which shows that dialog.
        const QString path = t.tempDir + QLatin1Char('/') + name;
        t.dialogs.answerSave(path);
        w->mnuFileSaveAs_Click();
        return path;
    }
    QByteArray plainOf(const QString &path)
    {
        // A saved file is the encrypted text followed by CRLF; the CRLF is checked, dropped, and
        // the rest is decrypted.
        QByteArray bytes = readFile(path);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        bytes.chop(2);
        return DecryptString(bytes);
    }
    void writeNsf(const QString &path, const QByteArray &plain)
    {
        // Writes files in the same form as a saved one, so Open reads them as saved files.
        ASSERT_TRUE(writeFile(path, EncryptString(plain, t.random) + "\r\n"));
    }
    // Every record list follows the file's tag line; the "no tag" case below shows Open refusing a
    // file without it.
    QByteArray nsf(const QByteArray &records) { return "[ZORVPSF,v1.0]\r\n" + records; }

    TestContext t;
    FakeNetworkCard card{&t.clock};
    std::unique_ptr<Loaded<frmNetworkServices>> w;
};

// A freshly opened window is not connected, shows the file as saved, keeps the frame disabled and
// makes no connection.
TEST_F(NetworkServicesWindow, OpensNotConnected)
{
    open();
    EXPECT_EQ(w->windowTitle(), Caption);
    expectNotConnected();
    EXPECT_TRUE(w->FileSaved);
    EXPECT_FALSE(w->fraNetworkServices->isEnabled());
    EXPECT_EQ(w->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->edtDevicePassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->mnuHelpMenu->title(), QStringLiteral("&Help"));
    EXPECT_EQ(w->mnuHelpAbout->text(), QStringLiteral("&About"));
    EXPECT_EQ(w->mnuFileSaveAs->text(), QStringLiteral("Save &As.."));
    EXPECT_EQ(w->mnuFileExit->text(), QStringLiteral("&Exit"));
    EXPECT_EQ(w->edtIPAddress->toolTip(), QStringLiteral("Specify the IP address of the device it will connect"));
    EXPECT_TRUE(card.connections().isEmpty());
}

TEST_F(NetworkServicesWindow, CardWithoutLoginTakesTheSettingsAndSave)
{
    open();
    connectTo();
    expectMessages({});
    expectConnected();
    EXPECT_FALSE(w->btnNetworkSet->isEnabled());
    // Connecting to a card with no login takes two clock waits.
    EXPECT_EQ(t.clock.waits.size(), 2);
    w->optEnable->click();
    EXPECT_TRUE(w->btnNetworkSet->isEnabled());
    // Choosing an option enables Set and marks the file unsaved.
    EXPECT_FALSE(w->FileSaved);
    type(w->edtPassword, "NewPw1");
    w->btnNetworkSet->click();
    // Set shows the sent message with the wait text on a new line, under the caption.
    expectMessages({{EnabledSent + '\n' + WaitText, Caption, MsgIcon::Information}});
    // The card gets the new password twice in one passwd line, then the enable list, then save.
    EXPECT_EQ(cardLines(), QStringList{"passwd: NewPw1 NewPw1"} + EnableLines + QStringList{"save"});
    EXPECT_FALSE(card.connection(0).clientEof);  // open after "save" until the next Connect
    EXPECT_TRUE(card.connection(0).problems.isEmpty());
    // After Set the window returns to the not-connected display. The next Connect closes the old
    // connection, which is why clientEof turns true only then.
    expectNotConnected();
    EXPECT_EQ(t.ctx.run.get<NetlineRunState>().lastSetPassword, "NewPw1");
    EXPECT_FALSE(t.ctx.run.get<NetlineRunState>().settingsSent);
    w->btnConnect->click();
    card.settle();
    EXPECT_TRUE(card.connection(0).clientEof);
    expectConnected();
}

// Each case connects anew, so its lines arrive on the next connection. With no option chosen,
// clicking the password box is what enables Set, and only the passwd line with both passwords
// empty and save are sent. Only Enable uses the caption as title; the other two use
// "Notification".
TEST_F(NetworkServicesWindow, SetSendsTheChosenListUnderItsTitle)
{
    struct Case {
        const char *name;
        QRadioButton *frmNetworkServices::*option;
        QStringList lines;
        QString text, title;
    };
    const QList<Case> cases = {
        {"enable", &frmNetworkServices::optEnable, EnableLines, EnabledSent, Caption},
        {"disable", &frmNetworkServices::optDisable, DisableLines, DisabledSent, "Notification"},
        {"neither", nullptr, {}, PasswordChanged, "Notification"},
    };
    open();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        connectTo();
        if (c.option)
            (w.get()->*c.option)->click();
        else
            QTest::mouseClick(w->edtPassword, Qt::LeftButton);  // a click enables "Set"
        ASSERT_TRUE(w->btnNetworkSet->isEnabled());
        w->btnNetworkSet->click();
        expectMessages({{c.text + '\n' + WaitText, c.title, MsgIcon::Information}});
        EXPECT_EQ(cardLines(n++), QStringList{"passwd:  "} + c.lines + QStringList{"save"});
    }
}

// A login card makes Connect ask for the login, and OK stays disabled until a user name is typed.
// OK sends the user name and password as two CRLF lines. The login password then goes into the
// new-password box, the user name is cleared, and both login boxes are disabled, so a later Set
// repeats that password in the passwd line.
TEST_F(NetworkServicesWindow, LoginAcceptedLeadsToTheConnectedDisplay)
{
    card.play(CardScenario::withLogin("admin", "Old_pw-1"));
    open();
    connectTo();
    expectMessages({{LoginRequiredMessage, LoginTitle, MsgIcon::Exclamation}});
    EXPECT_TRUE(w->edtUserName->isEnabled());
    EXPECT_TRUE(w->edtDevicePassword->isEnabled());
    EXPECT_FALSE(w->btnOK->isEnabled());
    EXPECT_FALSE(w->btnDisconnect->isHidden());
    type(w->edtUserName, "admin");
    EXPECT_TRUE(w->btnOK->isEnabled());
    type(w->edtDevicePassword, "Old_pw-1");
    t.clock.waits.clear();
    w->btnOK->click();
    // Logging in takes two more clock waits, counted from the cleared list.
    EXPECT_EQ(t.clock.waits.size(), 2);
    expectMessages({});
    expectConnected();
    EXPECT_EQ(w->edtPassword->text(), "Old_pw-1");
    EXPECT_TRUE(w->edtUserName->text().isEmpty());
    EXPECT_FALSE(w->edtUserName->isEnabled());
    EXPECT_FALSE(w->edtDevicePassword->isEnabled());
    EXPECT_FALSE(w->btnNetworkSet->isEnabled());
    EXPECT_EQ(card.connection(0).bytes, "admin\r\nOld_pw-1\r\n");
    w->optDisable->click();
    w->btnNetworkSet->click();
    expectMessages({{DisabledSent + '\n' + WaitText, "Notification", MsgIcon::Information}});
    EXPECT_EQ(cardLines(), QStringList({"admin", "Old_pw-1", "passwd: Old_pw-1 Old_pw-1"}) + DisableLines + QStringList{"save"});
}

TEST_F(NetworkServicesWindow, FailedPathsEndNotConnectedWithTheirMessage)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        bool login;
        Msg message;
    };
    // play wraps a scenario in an arrange step, so each case sets up the card before its window
    // opens.
    const auto play = [this](CardScenario s) { return [this, s] { card.play(s); }; };
    CardScenario wrong = CardScenario::withLogin("admin", "right");
    CardScenario hangsUpAfterUser = CardScenario::withLogin("admin", "right");
    // This card closes after one received line, the user name, so the login is lost before the
    // password arrives.
    hangsUpAfterUser.close = CardScenario::Close::AfterLines;
    hangsUpAfterUser.closeAfterLines = 1;
    const QList<Case> cases = {
        {"rejected", play(wrong), true, {RejectedMessage, LoginTitle, MsgIcon::Exclamation}},
        {"hung up during login", play(hangsUpAfterUser), true, {LoginLostMessage, LoginTitle, MsgIcon::Exclamation}},
        {"peer closed", play(CardScenario::hangsUp()), false, {PeerClosedMessage, Caption, MsgIcon::Exclamation}},
        {"refused", [this] { card.stop(); }, false, {NoConnectionMessage, Caption, MsgIcon::Exclamation}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t.dialogs.log.clear();
        c.arrange();
        open();
        connectTo();
        if (c.login) {
            expectMessages({{LoginRequiredMessage, LoginTitle, MsgIcon::Exclamation}});
            type(w->edtUserName, "admin");
            type(w->edtDevicePassword, "wrong1");
            w->btnOK->click();
        }
        expectMessages({c.message});
        expectNotConnected();
        card.settle();
        // Every connection the card saw must have been closed by the window, have received
        // nothing, or hold parsed lines.
        for (const auto &conn : card.connections())
            EXPECT_TRUE(conn->clientEof || conn->bytes.isEmpty() || !conn->lines.isEmpty());
        if (!card.connections().isEmpty()) {
            // No failed path ever reaches the save line.
            EXPECT_FALSE(card.connections().last()->lineTexts().contains("save"));
        }
        // The window is dropped after each case, so the next open starts with a new one.
        w->FileSaved = true;
        w.reset();
    }
}

TEST_F(NetworkServicesWindow, BusyCardLeavesTheFrameDisabled)
{
    // A second session holds connection 0, so the window's attempt is connection 1, which the card
    // marks busy. The window closes it, keeps Connect available and leaves the frame disabled.
    NetworkCardSession other(t.ctx);
    other.setPort(card.port());
    ASSERT_EQ(other.Connect("127.0.0.1", false), ConnectResult::Connected);
    open();
    connectTo();
    expectMessages({{BusyMessage, LoginTitle, MsgIcon::Exclamation}});
    EXPECT_FALSE(w->fraNetworkServices->isEnabled());
    EXPECT_FALSE(w->btnConnect->isHidden());
    EXPECT_TRUE(w->btnConnect->isEnabled());
    card.settle();
    EXPECT_TRUE(card.connection(1).busy);
    EXPECT_TRUE(card.connection(1).clientEof);
}

TEST_F(NetworkServicesWindow, AnAddressThatNeverAnswersIsNoConnection)
{
    RecordingTcpFactory tcp;
    t.ctx.platform.tcp = &tcp;
    open();
    connectTo("10.1.2.3");
    expectMessages({{NoConnectionMessage, Caption, MsgIcon::Exclamation}});
    EXPECT_EQ(tcp.last->calls, QStringList({"close", "connect 10.1.2.3:" + QString::number(card.port()), "close"}));
    expectNotConnected();
}

// Disconnect after choosing an option sends no bytes at all, not even save, and closes the
// connection.
TEST_F(NetworkServicesWindow, DisconnectWithoutSetNeverSendsSave)
{
    open();
    connectTo();
    w->optEnable->click();
    w->btnDisconnect->click();
    expectMessages({});
    expectNotConnected();
    card.settle();
    EXPECT_TRUE(card.connection(0).bytes.isEmpty());
    EXPECT_TRUE(card.connection(0).clientEof);
}

TEST_F(NetworkServicesWindow, SetAfterTheCardHungUpSaysSo)
{
    open();
    connectTo();
    // hangUpAll drops the open connection, so Set fails to send: the card receives nothing and
    // settingsSent stays false.
    card.hangUpAll();
    w->optEnable->click();
    w->btnNetworkSet->click();
    expectMessages({{SendFailedMessage, Caption, MsgIcon::Exclamation}});
    EXPECT_FALSE(t.ctx.run.get<NetlineRunState>().settingsSent);
    expectNotConnected();
    EXPECT_TRUE(card.connection(0).bytes.isEmpty());
}

TEST_F(NetworkServicesWindow, ClosingDuringAPauseClosesTheConnectionAndAsksOnce)
{
    card.play(CardScenario::withLogin("admin", "pw"));
    open();
    w->show();
    connectTo();
    t.dialogs.log.clear();
    type(w->edtUserName, "admin");
    type(w->edtDevicePassword, "pw");
    ASSERT_FALSE(w->FileSaved);
    // clock.during runs inside the pause that follows the user name line. That wait must block
    // input, and closing there asks the save question once.
    t.clock.during = [&](const FakeClock::Wait &wait) {
        EXPECT_EQ(wait.mode, WaitMode::NoInput);
        QTest::mouseClick(w->btnDisconnect, Qt::LeftButton);  // swallowed
        w->close();
    };
    t.dialogs.answerMessage(MsgResult::No);
    w->btnOK->click();
    t.clock.during = nullptr;
    expectMessages({{SaveQuestion, "Notification", MsgIcon::Information}});
    EXPECT_FALSE(w->isVisible());
    card.settle();
    // Only the user name reached the card: closing during the pause ends the login before the
    // password is sent, and the connection is closed.
    EXPECT_EQ(card.connection(0).bytes, "admin\r\n");
    EXPECT_TRUE(card.connection(0).clientEof);
}

TEST_F(NetworkServicesWindow, ChangeRules)
{
    open();
    // Typing an address enables Connect and marks the file unsaved; emptying it disables Connect
    // and marks the file saved again.
    type(w->edtIPAddress, "1");
    EXPECT_TRUE(w->btnConnect->isEnabled());
    EXPECT_FALSE(w->FileSaved);
    w->edtIPAddress->clear();
    EXPECT_FALSE(w->btnConnect->isEnabled());
    EXPECT_TRUE(w->FileSaved);
    w->mnuFileNew_Click();
    EXPECT_TRUE(w->btnConnect->isEnabled());  // even with an empty address
}

TEST_F(NetworkServicesWindow, KeyFilters)
{
    struct Case {
        QLineEdit *frmNetworkServices::*box;
        QString typed, expected;
    };
    // Here the address box also drops the space, - and /, so " 1-2/3" leaves "123", and the
    // trailing a of "fe80::1a" is dropped like the f and e.
    const QList<Case> cases = {
        {&frmNetworkServices::edtIPAddress, "192.168.1.20", "192.168.1.20"},
        {&frmNetworkServices::edtIPAddress, "fe80::1a", "80::1"},
        {&frmNetworkServices::edtIPAddress, "1234567890123456", "123456789012345"},
        {&frmNetworkServices::edtIPAddress, " 1-2/3", "123"},
        {&frmNetworkServices::edtUserName, "Admin_user-9:x", "Admin_user-9:x"},
        {&frmNetworkServices::edtUserName, "a b.c@d;e", "abcde"},
        {&frmNetworkServices::edtUserName, "abcdefghijklmnopqrstu", "abcdefghijklmnopqrst"},
        {&frmNetworkServices::edtDevicePassword, "p@s s!", "pss"},
        {&frmNetworkServices::edtPassword, "123456789012345678901", "12345678901234567890"},
    };
    open();
    // The boxes start disabled when the window is not connected, so they are enabled by hand
    // before typing.
    w->edtUserName->setEnabled(true);
    w->edtDevicePassword->setEnabled(true);
    w->edtPassword->setEnabled(true);
    w->fraNetworkServices->setEnabled(true);
    for (const Case &c : cases) {
        QLineEdit *box = w.get()->*c.box;
        SCOPED_TRACE(box->objectName().toStdString() + " " + c.typed.toStdString());
        type(box, c.typed);
        EXPECT_EQ(box->text(), c.expected);
    }
    // A full box takes a key that replaces a selection.
    type(w->edtPassword, "12345678901234567890");
    // With all twenty characters in, the selected first character is replaced by x, so the length
    // stays 20.
    w->edtPassword->setSelection(0, 1);
    QTest::keyClicks(w->edtPassword, "x");
    EXPECT_EQ(w->edtPassword->text(), "x2345678901234567890");
}

TEST_F(NetworkServicesWindow, SaveWritesTheRecordsWithoutPasswords)
{
    card.play(CardScenario::withLogin("admin", "pw1"));
    open();
    // The address is typed with a leading space, yet the file stores 127.0.0.1. Both password
    // fields are written empty although a login password was used, and HPCE is True from the
    // Enable choice.
    connectTo(" 127.0.0.1");
    type(w->edtUserName, "admin");
    type(w->edtDevicePassword, "pw1");
    w->btnOK->click();
    w->optEnable->click();
    w->btnNetworkSet->click();
    const QString path = saveTo("card.nsf");
    EXPECT_EQ(plainOf(path), "[ZORVPSF,v1.0]\r\n{{HPIP|127.0.0.1}}{{HPUN|admin}}{{HPUP|}}{{HPPW|}}{{HPCD|False}}{{HPCE|True}}");
    // The file is readable and writable by its owner only.
    const QFileDevice::Permissions perms = QFileInfo(path).permissions();
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther | QFileDevice::ExeOwner));
    EXPECT_EQ(w->windowTitle(), Caption + " - card.nsf");
    EXPECT_TRUE(w->FileSaved);
    EXPECT_FALSE(readFile(path).contains("pw1"));
}

TEST_F(NetworkServicesWindow, ReopenAgainstACardWithoutLogin)
{
    const QString path = t.tempDir + "/open.nsf";
    // Opening a file with an address connects at once. This card needs no login, so the window
    // ends connected with the stored password in the new-password box. "true" in lower case still
    // checks Enable.
    writeNsf(path, nsf("{{HPIP|127.0.0.1}}{{HPUN|admin}}{{HPUP|Stored1}}{{HPPW|Stored1}}{{HPCD|False}}{{HPCE|true}}"));
    open();
    t.dialogs.answerOpen(path);
    w->mnuFileOpen_Click();
    expectMessages({});
    expectConnected();
    EXPECT_EQ(w->edtIPAddress->text(), "127.0.0.1");
    EXPECT_EQ(w->edtPassword->text(), "Stored1");
    EXPECT_TRUE(w->optEnable->isChecked());
    EXPECT_TRUE(w->btnNetworkSet->isEnabled());
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), Caption + " - open.nsf");
    // Open stores the file's folder, with a trailing slash, under the folders section keyed by the
    // caption.
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, Caption, {}), t.tempDir + "/");
}

TEST_F(NetworkServicesWindow, ReopenLogsInWithAStoredPassword)
{
    card.play(CardScenario::withLogin("admin", "Stored1"));
    const QString path = t.tempDir + "/old.nsf";
    // The stored password is sent as the login right after the user name, and HPCD 1 checks
    // Disable.
    writeNsf(path, nsf("{{HPIP|127.0.0.1}}{{HPUN|admin}}{{HPUP|Stored1}}{{HPPW|Stored1}}{{HPCD|1}}{{HPCE|0}}"));
    open();
    t.dialogs.answerOpen(path);
    w->mnuFileOpen_Click();
    expectMessages({});  // no login message for a connection started by Open
    expectConnected();
    EXPECT_EQ(card.connection(0).bytes, "admin\r\nStored1\r\n");
    EXPECT_TRUE(w->optDisable->isChecked());
    EXPECT_TRUE(w->FileSaved);
}

TEST_F(NetworkServicesWindow, ReopenWithoutStoredPasswordWaitsForTheLogin)
{
    card.play(CardScenario::withLogin("admin", "pw"));
    const QString path = t.tempDir + "/new.nsf";
    // With empty stored passwords, Open fills in the user name, asks for the login and sends
    // nothing until OK.
    writeNsf(path, nsf("{{HPIP|127.0.0.1}}{{HPUN|admin}}{{HPUP|}}{{HPPW|}}{{HPCD|False}}{{HPCE|True}}"));
    open();
    t.dialogs.answerOpen(path);
    w->mnuFileOpen_Click();
    expectMessages({{LoginRequiredMessage, LoginTitle, MsgIcon::Exclamation}});
    EXPECT_EQ(w->edtUserName->text(), "admin");
    EXPECT_TRUE(w->edtDevicePassword->isEnabled());
    card.settle();
    EXPECT_TRUE(card.connection(0).bytes.isEmpty());
    type(w->edtDevicePassword, "pw");
    w->btnOK->click();
    expectConnected();
    EXPECT_TRUE(w->optEnable->isChecked());
    EXPECT_TRUE(w->btnNetworkSet->isEnabled());
    EXPECT_TRUE(w->FileSaved);
}

TEST_F(NetworkServicesWindow, OptionValuesFromAFile)
{
    struct Case {
        QString value;
        std::optional<bool> expected;
    };
    // Values compare without case. A number above zero counts as true and zero or below as false,
    // so "0.5" is true and "-3" is false. Any other word, an empty value or nan gives no value.
    const QList<Case> cases = {{"True", true}, {"tRUE", true}, {"2", true}, {"0.5", true}, {"False", false},
                               {"false", false}, {"0", false}, {"-3", false}, {"yes", std::nullopt},
                               {"", std::nullopt}, {"nan", std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(NetServicesOptionValue(c.value), c.expected) << c.value.toStdString();

    const QString path = t.tempDir + "/both.nsf";
    writeNsf(path, nsf("{{HPIP|127.0.0.1}}{{HPUN|}}{{HPUP|}}{{HPPW|}}{{HPCD|True}}{{HPCE|True}}"));
    open();
    t.dialogs.answerOpen(path);
    w->mnuFileOpen_Click();
    // With both options true in the file, Disable ends up checked.
    EXPECT_TRUE(w->optDisable->isChecked());
    EXPECT_FALSE(w->optEnable->isChecked());
}

TEST_F(NetworkServicesWindow, FilesItCannotTakeChangeNothing)
{
    // Records for another window, a tag with no records, records with no tag, an empty file and
    // raw binary bytes are each refused with one message.
    const QList<QPair<const char *, QByteArray>> files = {
        {"another window's file", EncryptString(nsf("{{EMSV|mail.example}}{{EMPT|25}}"), t.random) + "\r\n"},
        {"tag only", EncryptString("[ZORVPSF,v1.0]\r\n", t.random) + "\r\n"},
        {"no tag", EncryptString("{{HPIP|127.0.0.1}}", t.random) + "\r\n"},
        {"empty", ""},
        {"binary", QByteArray(300, '\0') + "\xff\xfe"},
    };
    open();
    type(w->edtIPAddress, "10.0.0.1");
    w->FileSaved = true;
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        const QString path = t.tempDir + "/bad.nsf";
        ASSERT_TRUE(writeFile(path, bytes));
        t.dialogs.answerOpen(path);
        w->mnuFileOpen_Click();
        expectMessages({{WrongFileMessage, Caption, MsgIcon::Exclamation}});
        // A refused file leaves the typed address in place and the caption plain.
        EXPECT_EQ(w->edtIPAddress->text(), "10.0.0.1");
        EXPECT_EQ(w->windowTitle(), Caption);
    }
    // A folder as the chosen path still ends in one exclamation message, whose text is not fixed
    // here.
    t.dialogs.answerOpen(t.tempDir);  // a folder
    w->mnuFileOpen_Click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(card.connections().isEmpty());
}

TEST_F(NetworkServicesWindow, AControlCharacterInAValueCountsAsMissing)
{
    const QString path = t.tempDir + "/ctl.nsf";
    // The CRLF inside the HPIP value makes it count as missing, so the address stays empty,
    // nothing connects and no message is shown.
    writeNsf(path, nsf("{{HPIP|127.0.0.1\r\n}}{{HPUN|x}}"));
    open();
    t.dialogs.answerOpen(path);
    w->mnuFileOpen_Click();
    expectMessages({});
    EXPECT_TRUE(w->edtIPAddress->text().isEmpty());
    EXPECT_TRUE(card.connections().isEmpty());
}

TEST_F(NetworkServicesWindow, ReportShowsTheFiveRows)
{
    open();
    connectTo();
    type(w->edtPassword, "abc");
    t.dialogs.answerPrinter(QStringLiteral("Office Laser"));
    w->mnuFilePrint_Click();
    // The report is printed to a PDF and its text simplified, so wrapped lines can be matched as
    // one flow.
    const QString text = pdfText(t.pagePrinter->path());
    const QString flowing = text.simplified();
    for (const char *s : {"Printer Utility Network Service Settings", "Device Address: 127.0.0.1", "User Name: None",
                          "Device Password: None", "Password Set: ***", "Network Service Mode: Disabled",
                          "Important Information",
                          "located on the ZORV Printer Utility PCL Menu Configurations window."})
        EXPECT_TRUE(flowing.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
    EXPECT_TRUE(flowing.contains(ReportDateTimeText(t.clock.now())));

    ReportForm form;
    // The values are, in order, address, user name, device password, new password and the enabled
    // flag. "secret" becomes six asterisks and the empty new password becomes "None".
    NetServicesReportValues v{"10.0.0.7", "admin", "secret", "", true};
    frmNetworkServicesPrint::Form_Load(form, t.state(), v);
    EXPECT_EQ(form.text("lblIPAddress"), "10.0.0.7");
    EXPECT_EQ(form.text("lblUserName"), "admin");
    EXPECT_EQ(form.text("lblDevicePassword"), "******");
    EXPECT_EQ(form.text("lblPasswordSet"), "None");
    EXPECT_EQ(form.text("lblServiceMode"), "Enabled");
    EXPECT_EQ(form.text("lblHeading_4"), "Network Service Mode:");
}

TEST_F(NetworkServicesWindow, RunStateOutlivesTheWindow)
{
    card.play(CardScenario::withLogin("admin", "pw"));
    open();
    connectTo();
    type(w->edtUserName, "admin");
    type(w->edtDevicePassword, "pw");
    w->btnOK->click();
    w->optEnable->click();
    // After a login and Enable the window is destroyed. The new window's save still has the user
    // name and Enable from the run state, but no address.
    w->FileSaved = true;
    w.reset();
    open();
    const QString path = saveTo("again.nsf");
    EXPECT_EQ(plainOf(path), "[ZORVPSF,v1.0]\r\n{{HPIP|}}{{HPUN|admin}}{{HPUP|}}{{HPPW|}}{{HPCD|False}}{{HPCE|True}}");
}

TEST_F(NetworkServicesWindow, Screenshot)
{
    card.play(CardScenario::withLogin("admin", "pw"));
    open();
    w->show();
    // Three images, for not connected, mid login and connected, are written only when
    // ZORV_SCREENSHOT_DIR is set.
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    const auto shoot = [&](const char *name) {
        const QPixmap shot = w->grab();
        EXPECT_FALSE(shot.isNull());
        if (!dir.isEmpty())
            shot.save(dir + "/frmNetworkServices_" + name + ".png");
    };
    shoot("notconnected");
    connectTo();
    type(w->edtUserName, "admin");
    shoot("login");
    type(w->edtDevicePassword, "pw");
    w->btnOK->click();
    w->optEnable->click();
    shoot("connected");
}

}  // namespace
