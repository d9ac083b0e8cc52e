/*
 * Tests NetworkCardSession against a FakeNetworkCard listening on loopback, with a FakeClock whose
 * pauses are recorded in t.clock.waits and whose time stamps the card's received lines. Each
 * fixture test gets a fresh TestContext, starts the card, and points a new session at the card's
 * port. The card plays a CardScenario (greeting, login rejection, hang-up) and keeps, per
 * connection, the bytes, the timed lines, whether the client ended its side and any protocol
 * problems. Tests compare the results of Connect, LogIn, SendSettings, Save and Close, the pauses,
 * and the exact bytes the card got, often after card.settle() lets pending traffic arrive. Other
 * tests swap in a RecordingTcpFactory or a SteadyClock, or call ClassifyGreeting and
 * ClassifyLoginReply directly.
 */
#include "NetworkCardSession.h"
#include "doubles.h"
#include "fakecard.h"

#include <QDialog>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using W = FakeClock::Wait;

class CardSessionTest : public ::testing::Test {
protected:
    // ASSERT_TRUE here stops the test when the card cannot listen; the session is built only after
    // start() so that card.port() is known.
    void SetUp() override
    {
        ASSERT_TRUE(card.start());
        session = std::make_unique<NetworkCardSession>(t.ctx);
        session->setPort(card.port());
    }
    // Defaults are the loopback address and pauseFirst true, which gives two 2000 ms pauses per
    // Connect; with pauseFirst false there is one.
    ConnectResult connect(const QString &address = QStringLiteral("127.0.0.1"), bool pauseFirst = true)
    {
        return session->Connect(address, pauseFirst);
    }
    // Reduces the recorded waits to their lengths, so comparisons ignore each wait's mode and
    // close policy.
    QList<int> pauses() const
    {
        QList<int> out;
        for (const W &w : t.clock.waits)
            out << w.milliseconds;
        return out;
    }

    // Declaration order matters: card takes &t.clock in its initializer, so t must be constructed
    // first.
    TestContext t;
    FakeNetworkCard card{&t.clock};
    std::unique_ptr<NetworkCardSession> session;
};

// A scenario that differs from the default only in its greeting text.
CardScenario greeting(const QByteArray &text)
{
    CardScenario s;
    s.greeting = text;
    return s;
}

TEST_F(CardSessionTest, ConnectReadsTheGreetingAfterItsPauses)
{
    struct Case {
        const char *name;
        CardScenario scenario;
        ConnectResult expected;
    };
    // The cases show the classification rules: a login prompt outranks the busy text, a lower-case
    // prompt is no prompt, silence and bare negotiation count as connected, and bytes above 0x7F
    // before the prompt do not hide it.
    const QList<Case> cases = {
        {"plain banner", CardScenario::open(), ConnectResult::Connected},
        {"login prompt", CardScenario::withLogin("admin", "pw"), ConnectResult::LoginRequired},
        {"prompt without blank", greeting("Enter username:"), ConnectResult::LoginRequired},
        {"busy text", greeting(cardtext::Busy), ConnectResult::Busy},
        {"both: login first", greeting(cardtext::Busy + cardtext::LoginPrompt), ConnectResult::LoginRequired},
        {"lower case", greeting("\r\nenter username: "), ConnectResult::Connected},
        {"nothing", CardScenario::silent(), ConnectResult::Connected},
        {"negotiation, then login", greeting(cardtext::Negotiation + cardtext::LoginPrompt), ConnectResult::LoginRequired},
        {"negotiation only", greeting(cardtext::Negotiation), ConnectResult::Connected},
        {"high bytes", greeting(QByteArray("\x80\x9f\xfe\xff Enter username:", 20)), ConnectResult::LoginRequired},
        {"hangs up at once", CardScenario::hangsUp(), ConnectResult::PeerClosed},
        {"hangs up after greeting", [] { auto s = CardScenario::open(); s.close = CardScenario::Close::AfterGreeting; return s; }(),
         ConnectResult::PeerClosed},
    };
    // Every case reuses one session and one card, so each Connect must first close the previous
    // connection, which the loop after this one checks.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        card.play(c.scenario);
        // Cleared per case so pauses() holds only this Connect's waits.
        t.clock.waits.clear();
        EXPECT_EQ(connect(), c.expected);
        EXPECT_EQ(pauses(), (QList<int>{2000, 2000}));
        // Without an owner window the last pause waits in Events mode.
        EXPECT_EQ(t.clock.waits.last().mode, WaitMode::Events);
    }
    // Each Connect closed the connection before.
    for (int i = 0; i + 1 < int(card.connections().size()); ++i)
        EXPECT_TRUE(card.connection(i).clientEof || card.connection(i).bytes.isEmpty()) << i;
    // The two hang-up cases come last, yet the expected reply is the 20-byte high-byte greeting,
    // so a PeerClosed result leaves it in place; the explicit length keeps the bytes exact.
    EXPECT_EQ(session->reply(), QByteArray("\x80\x9f\xfe\xff Enter username:", 20));
}

TEST_F(CardSessionTest, ConnectTrimsTheAddressAndPausesOnlyWhenAsked)
{
    // Leading and trailing blanks are dropped from the address; one connection and one pause prove
    // pauseFirst false skips the first pause.
    EXPECT_EQ(connect(QStringLiteral("  127.0.0.1 "), false), ConnectResult::Connected);
    EXPECT_EQ(pauses(), QList<int>{2000});
    EXPECT_EQ(card.openCount(), 1);
}

TEST_F(CardSessionTest, NoListenerOrNoAddressIsNoConnection)
{
    // A second card is started and stopped only to obtain a port on which nothing now listens.
    FakeNetworkCard other;
    ASSERT_TRUE(other.start());
    const quint16 freePort = other.port();
    other.stop();
    session->setPort(freePort);
    EXPECT_EQ(connect(), ConnectResult::NoConnection);
    // An empty address also yields NoConnection.
    EXPECT_EQ(connect(QString()), ConnectResult::NoConnection);
}

TEST_F(CardSessionTest, ASecondConnectionWhileOneIsOpenHearsBusy)
{
    ASSERT_EQ(connect(), ConnectResult::Connected);
    NetworkCardSession second(t.ctx);
    second.setPort(card.port());
    // The fake card answers a second connection with the busy text while the first is open.
    EXPECT_EQ(second.Connect(QStringLiteral("127.0.0.1"), false), ConnectResult::Busy);
    // A Connect of the first session closes its own connection before it connects again.
    session->Close();
    second.Close();
    // After both sessions close, the card takes a new connection again.
    EXPECT_EQ(connect(), ConnectResult::Connected);
}

TEST_F(CardSessionTest, LogInSendsTheTwoLinesPausingAfterEach)
{
    card.play(CardScenario::withLogin("admin", "s3cret"));
    ASSERT_EQ(connect(), ConnectResult::LoginRequired);
    t.clock.waits.clear();
    const qint64 start = t.clock.elapsed;
    // User then password, each ended by CR LF, with a 2000 ms pause after each line.
    EXPECT_EQ(session->LogIn("admin", "s3cret"), LoginResult::Ok);
    EXPECT_EQ(pauses(), (QList<int>{2000, 2000}));
    const CardConnection &c = card.connection(0);
    EXPECT_EQ(c.bytes, "admin\r\ns3cret\r\n");
    ASSERT_EQ(c.lines.size(), 2);
    EXPECT_EQ(c.lines[0].at, start);
    EXPECT_EQ(c.lines[1].at, start + 2000);
    EXPECT_TRUE(c.problems.isEmpty()) << c.problems.join(", ").toStdString();
    // LogIn leaves the connection open.
    EXPECT_FALSE(c.clientEof);
}

TEST_F(CardSessionTest, LogInTellsRejectionsFromSilence)
{
    struct Case {
        const char *name;
        CardScenario::Rejection rejection;
        QString password;
        int delay;
        LoginResult expected;
    };
    // loginReplyDelay is in milliseconds: a rejection at 1900 falls inside the 2000 ms pause and
    // counts, one at 2100 arrives after it and LogIn reports Ok, and -1 sends no reply; the
    // password "pw" matches the scenario and is accepted.
    const QList<Case> cases = {
        {"incorrect", CardScenario::Rejection::Incorrect, "wrong", 0, LoginResult::Rejected},
        {"asks again", CardScenario::Rejection::AskAgain, "wrong", 0, LoginResult::Rejected},
        {"incorrect, then hangs up", CardScenario::Rejection::IncorrectThenClose, "wrong", 0, LoginResult::Rejected},
        {"rejection within the pause", CardScenario::Rejection::Incorrect, "wrong", 1900, LoginResult::Rejected},
        {"rejection too late", CardScenario::Rejection::Incorrect, "wrong", 2100, LoginResult::Ok},
        {"no reply at all", CardScenario::Rejection::Incorrect, "wrong", -1, LoginResult::Ok},
        {"accepted", CardScenario::Rejection::Incorrect, "pw", 0, LoginResult::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CardScenario s = CardScenario::withLogin("admin", "pw");
        s.rejection = c.rejection;
        s.loginReplyDelay = c.delay;
        card.play(s);
        ASSERT_EQ(connect(), ConnectResult::LoginRequired);
        EXPECT_EQ(session->LogIn("admin", c.password), c.expected);
    }
}

TEST_F(CardSessionTest, EmptyLoginTextsAreBareLines)
{
    card.play(CardScenario::withLogin("", ""));
    ASSERT_EQ(connect(), ConnectResult::LoginRequired);
    // Empty user and password still go as bare CR LF lines.
    EXPECT_EQ(session->LogIn("", ""), LoginResult::Ok);
    EXPECT_EQ(card.connection(0).bytes, "\r\n\r\n");
}

TEST_F(CardSessionTest, AHangUpBetweenTheLoginLinesIsAnError)
{
    CardScenario s = CardScenario::withLogin("admin", "pw");
    s.close = CardScenario::Close::AfterLines;
    s.closeAfterLines = 1;
    card.play(s);
    ASSERT_EQ(connect(), ConnectResult::LoginRequired);
    // The card hangs up after the first line, so only the user line arrives and LogIn reports
    // Error.
    EXPECT_EQ(session->LogIn("admin", "pw"), LoginResult::Error);
    EXPECT_EQ(card.connection(0).bytes, "admin\r\n");
    // textRefused stays false, telling a lost connection apart from a refused text.
    EXPECT_FALSE(session->textRefused());
}

TEST_F(CardSessionTest, TextsThatWouldChangeTheLinesAreRefusedUnsent)
{
    card.play(CardScenario::withLogin("admin", "pw"));
    ASSERT_EQ(connect(), ConnectResult::LoginRequired);
    // Carriage return, line feed, NUL, non-ASCII letters, U+00FF, tab and the euro sign are all
    // refused.
    const QStringList bad = {"ad\rmin", "ad\nmin", QString("ad") + QChar(0) + "min", "ad\xc3\xa9min", QString(QChar(0xFF)),
                             "tab\there", "\u20ac"};
    for (const QString &text : bad) {
        SCOPED_TRACE(text.toStdString());
        t.clock.waits.clear();
        EXPECT_EQ(session->LogIn(text, "pw"), LoginResult::Error);
        EXPECT_TRUE(session->textRefused());
        EXPECT_EQ(session->LogIn("admin", text), LoginResult::Error);
        EXPECT_EQ(session->SendSettings(text, ServiceChoice::Enable), SendResult::Error);
        EXPECT_TRUE(session->textRefused());
        // Refusal happens before any pause, and the settle below shows no byte was written.
        EXPECT_TRUE(t.clock.waits.isEmpty());
    }
    card.settle();
    EXPECT_TRUE(card.connection(0).bytes.isEmpty());
}

TEST_F(CardSessionTest, SendSettingsWritesThePasswordLineAndTheChosenList)
{
    // Each service is one "name: 1" line of the enable list.
    const QString enable = "9100-printing: 1,ftp-printing: 1,ipp-printing: 1,lpd-printing: 1,banner: 1,ipx-config: 1,"
                           "auth-trap: 1,snmp-config: 1,appletalk: 1,dlc/llc-config: 1,ews-config: 1,slp-config: 1,"
                           "mdns-config: 1,syslog-config: 1,ipv4-multicast: 1";
    // The disable list has a line "Y" after "snmp-config: 0" that the enable list lacks.
    const QString disable = "9100-printing: 0,ftp-printing: 0,ipp-printing: 0,lpd-printing: 0,banner: 0,ipx-config: 0,"
                            "auth-trap: 0,snmp-config: 0,Y,appletalk: 0,dlc/llc-config: 0,ews-config: 0,slp-config: 0,"
                            "mdns-config: 0,syslog-config: 0,ipv4-multicast: 0";
    struct Case {
        ServiceChoice choice;
        QString password;
        QStringList lines;
    };
    // The first line always repeats the password twice; an empty password gives "passwd:" followed
    // by two spaces, and ServiceChoice::None sends nothing more.
    const QList<Case> cases = {
        {ServiceChoice::Enable, "new1", QStringList{"passwd: new1 new1"} + enable.split(',')},
        {ServiceChoice::Disable, "new1", QStringList{"passwd: new1 new1"} + disable.split(',')},
        {ServiceChoice::None, "new1", {"passwd: new1 new1"}},
        {ServiceChoice::None, "", {"passwd:  "}},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case connects anew, so its lines are on connection n.
        ASSERT_EQ(connect(), ConnectResult::Connected);
        t.clock.waits.clear();
        EXPECT_EQ(session->SendSettings(c.password, c.choice), SendResult::Sent);
        // SendSettings makes no pause.
        EXPECT_TRUE(t.clock.waits.isEmpty());
        card.settle();
        const CardConnection &rec = card.connection(n++);
        EXPECT_EQ(rec.lineTexts(), c.lines);
        EXPECT_TRUE(rec.problems.isEmpty()) << rec.problems.join(", ").toStdString();
        EXPECT_FALSE(rec.bytes.contains('\xff'));
    }
}

TEST_F(CardSessionTest, SaveLeavesTheConnectionOpenAndCloseEndsIt)
{
    ASSERT_EQ(connect(), ConnectResult::Connected);
    ASSERT_EQ(session->SendSettings("pw", ServiceChoice::None), SendResult::Sent);
    session->Save();
    card.settle();
    // Save writes one "save" line and does not close the connection.
    EXPECT_EQ(card.connection(0).lineTexts(), (QStringList{"passwd: pw pw", "save"}));
    EXPECT_FALSE(card.connection(0).clientEof);
    EXPECT_EQ(card.openCount(), 1);
    session->Close();
    // A second Close, and a Save after closing, must do nothing.
    session->Close();  // nothing open: nothing happens
    card.settle();
    EXPECT_TRUE(card.connection(0).clientEof);
    session->Save();  // on a closed connection: ignored
}

TEST_F(CardSessionTest, SaveReachesTheCardWhenClosedRightAfter)
{
    ASSERT_EQ(connect(), ConnectResult::Connected);
    session->Save();
    // Destroying the session right after Save must still deliver the "save" line and end the
    // connection cleanly.
    session.reset();  // the owner ends
    card.settle();
    EXPECT_EQ(card.connection(0).lineTexts(), QStringList{"save"});
    EXPECT_TRUE(card.connection(0).clientEof);
    EXPECT_TRUE(card.connection(0).problems.isEmpty());
}

TEST_F(CardSessionTest, ACloseDuringAPauseEndsTheOperationWithError)
{
    card.play(CardScenario::withLogin("admin", "pw"));
    ASSERT_EQ(connect(), ConnectResult::LoginRequired);
    // The during hook runs inside every pause, so the session closes in the pause after the user
    // line.
    t.clock.during = [&](const W &) { session->Close(); };
    EXPECT_EQ(session->LogIn("admin", "pw"), LoginResult::Error);
    EXPECT_EQ(t.clock.waits.size(), 3);  // two for Connect, one for the user line
    card.settle();
    EXPECT_EQ(card.connection(0).bytes, "admin\r\n");
    EXPECT_TRUE(card.connection(0).clientEof);
    t.clock.waits.clear();
    // The hook is still set, so the next Connect closes in its first pause and fails with one wait
    // recorded.
    EXPECT_EQ(connect(), ConnectResult::Error);  // closed during the pause after closing
    EXPECT_EQ(t.clock.waits.size(), 1);
}

TEST_F(CardSessionTest, TheOwnerClosingDuringAPauseClosesTheConnection)
{
    QDialog owner;
    owner.show();
    NetworkCardSession guarded(t.ctx, &owner);
    guarded.setPort(card.port());
    card.play(CardScenario::withLogin("admin", "pw"));
    ASSERT_EQ(guarded.Connect("127.0.0.1", true), ConnectResult::LoginRequired);
    // With an owner window, pauses ignore input and end when the owner closes.
    EXPECT_EQ(t.clock.waits.last().mode, WaitMode::NoInput);
    EXPECT_EQ(t.clock.waits.last().close, ClosePolicy::End);
    EXPECT_FALSE(guarded.closeRequested());
    t.clock.during = [&](const W &) { owner.close(); };
    EXPECT_EQ(guarded.LogIn("admin", "pw"), LoginResult::Error);
    EXPECT_TRUE(guarded.closeRequested());
    // Closing the owner during a pause only sets closeRequested and fails LogIn; the owner itself
    // stays visible.
    EXPECT_TRUE(owner.isVisible());  // the owner closes by its own path afterwards
    card.settle();
    EXPECT_EQ(card.connection(0).bytes, "admin\r\n");
    EXPECT_TRUE(card.connection(0).clientEof);
}

TEST(CardReplies, PhrasesCountWhereverTheyStand)
{
    // Each reply is classified both as a greeting and as a login reply; the 70000-byte case shows
    // a phrase still counts far into a long reply.
    const struct {
        QByteArray reply;
        ConnectResult greeting;
        LoginResult login;
    } cases[] = {
        {cardtext::Banner + cardtext::Prompt, ConnectResult::Connected, LoginResult::Ok},
        {cardtext::Negotiation + cardtext::Banner + cardtext::LoginPrompt, ConnectResult::LoginRequired,
         LoginResult::Rejected},
        {QByteArray("\0\xff", 2) + "Enter username:", ConnectResult::LoginRequired, LoginResult::Ok},  // no space after
        {cardtext::Busy, ConnectResult::Busy, LoginResult::Ok},
        {cardtext::Busy + cardtext::LoginPrompt, ConnectResult::LoginRequired, LoginResult::Rejected},
        {"Password incorrect.", ConnectResult::Connected, LoginResult::Rejected},
        {"Enter user name: Password incorrect", ConnectResult::Connected, LoginResult::Ok},
        {QByteArray(70000, 'x') + cardtext::Welcome, ConnectResult::Connected, LoginResult::Ok},
        {"", ConnectResult::Connected, LoginResult::Ok},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ClassifyGreeting(c.reply), c.greeting) << c.reply.left(60).toStdString();
        EXPECT_EQ(ClassifyLoginReply(c.reply), c.login) << c.reply.left(60).toStdString();
    }
}

TEST(CardSessionDouble, ConnectionStillBeingSetUpIsNoConnection)
{
    TestContext t;
    RecordingTcpFactory tcp;
    t.ctx.platform.tcp = &tcp;
    NetworkCardSession session(t.ctx);
    // The recording connection never reaches the connected state, so Connect reports NoConnection
    // after closing first and connecting to the trimmed address on port 23.
    EXPECT_EQ(session.Connect(" 10.0.0.9 ", false), ConnectResult::NoConnection);
    EXPECT_EQ(tcp.last->calls, (QStringList{"close", "connect 10.0.0.9:23"}));
    tcp.last->connectFails = true;
    // A connect call that itself fails reports Error instead.
    EXPECT_EQ(session.Connect("10.0.0.9", false), ConnectResult::Error);
}

TEST(CardSessionDouble, AFailingWriteStopsTheList)
{
    TestContext t;
    RecordingTcpFactory tcp;
    t.ctx.platform.tcp = &tcp;
    NetworkCardSession session(t.ctx);
    tcp.last->stateOnConnect = TcpState::Connected;
    ASSERT_EQ(session.Connect("10.0.0.9", false), ConnectResult::Connected);
    // Three writes succeed and the fourth fails, which ends the list: three lines written, four
    // write calls.
    tcp.last->writesBeforeFailure = 3;
    EXPECT_EQ(session.SendSettings("pw", ServiceChoice::Disable), SendResult::Error);
    EXPECT_EQ(tcp.last->written, (QList<QByteArray>{"passwd: pw pw\r\n", "9100-printing: 0\r\n", "ftp-printing: 0\r\n"}));
    EXPECT_EQ(tcp.last->calls.count("write"), 4);
    tcp.last->writesBeforeFailure = 0;
    EXPECT_EQ(session.LogIn("a", "b"), LoginResult::Error);
    // The user line's write fails, so LogIn makes one more write call and never tries the
    // password.
    EXPECT_EQ(tcp.last->calls.count("write"), 5);  // the password line never went
}

TEST(CardSessionRealTime, PausesLastTwoSecondsOnTheSteadyClock)
{
    TestContext t;
    SteadyClock clock;
    t.ctx.platform.clock = &clock;
    FakeNetworkCard card;
    ASSERT_TRUE(card.start());
    card.play(CardScenario::withLogin("admin", "pw"));
    NetworkCardSession session(t.ctx);
    session.setPort(card.port());
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(session.Connect("127.0.0.1", true), ConnectResult::LoginRequired);
    const qint64 connectTime = timer.restart();
    EXPECT_EQ(session.LogIn("admin", "pw"), LoginResult::Ok);
    const qint64 loginTime = timer.elapsed();
    // Two real 2000 ms pauses per operation give 4000 ms at least, with 600 ms allowed for
    // scheduling.
    EXPECT_GE(connectTime, 4000);
    EXPECT_LT(connectTime, 4600);
    EXPECT_GE(loginTime, 4000);
    EXPECT_LT(loginTime, 4600);
    ASSERT_EQ(card.connection(0).lines.size(), 2);
    const qint64 gap = card.connection(0).lines[1].at - card.connection(0).lines[0].at;
    EXPECT_GE(gap, 1950);
    EXPECT_LT(gap, 2500);
}

TEST(FakeNetworkCard, ListensOnLoopbackOnly)
{
    FakeNetworkCard card;
    // The fake card refuses any address but loopback.
    EXPECT_FALSE(card.start(QHostAddress::Any));
    EXPECT_FALSE(card.start(QHostAddress("192.168.1.5")));
    EXPECT_TRUE(card.start(QHostAddress::LocalHost));
    EXPECT_NE(card.port(), 0);
}

}  // namespace
