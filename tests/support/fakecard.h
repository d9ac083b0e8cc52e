#pragma once
// A scripted network card on a loopback port: a real QTcpServer that plays greetings, logins and
// prompts, records every byte and line each connection sends, and misbehaves on request. Tests
// start one each; the demo runs one from tests/tools (scripts/fake-card).
#include "tcp.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class FakeClock;
class QTcpServer;
class QTcpSocket;

namespace cardtext {
inline const QByteArray Negotiation = QByteArrayLiteral("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x18");
inline const QByteArray Banner = QByteArrayLiteral("\r\nZORV network card\r\n");
inline const QByteArray LoginPrompt = QByteArrayLiteral("\r\nEnter username: ");
inline const QByteArray PasswordPrompt = QByteArrayLiteral("Enter password: ");
inline const QByteArray Busy = QByteArrayLiteral("\r\nAnother telnet session is in progress.\r\n");
inline const QByteArray Welcome = QByteArrayLiteral("\r\nLogged in.\r\n> ");
inline const QByteArray Prompt = QByteArrayLiteral("> ");
inline const QByteArray Saved = QByteArrayLiteral("Settings saved.\r\n> ");
}  // namespace cardtext

struct CardScenario {
    enum class Close { Never, AtOnce, AfterGreeting, AfterLines };
    enum class Rejection {
        Incorrect,         // "Password incorrect." and a new prompt
        AskAgain,          // only the prompt "Enter username: " again
        IncorrectThenClose // "Password incorrect." and the card hangs up
    };

    QByteArray greeting = cardtext::Banner + cardtext::Prompt;  // sent on accept
    bool login = false;  // user and password lines come before the commands
    QString user, password;
    Rejection rejection = Rejection::Incorrect;
    int loginReplyDelay = 0;    // milliseconds after the password line; < 0: no reply at all
    Close close = Close::Never;
    int closeAfterLines = 0;    // Close::AfterLines

    // Named cards of the demo and the tests.
    static CardScenario open();  // greets, no login
    static CardScenario withLogin(const QString &user, const QString &password);
    static CardScenario silent();  // accepts and says nothing
    static CardScenario hangsUp();  // accepts and closes at once
};

struct CardLine {
    QByteArray text;  // without CR LF
    qint64 at = 0;    // arrival, milliseconds on the card's clock
};

// What one connection sent.
struct CardConnection {
    QByteArray bytes;         // everything, exactly
    QList<CardLine> lines;
    QStringList problems;     // a bare CR or LF, a 0xFF byte, a fragment left at EOF
    bool clientEof = false;   // the program closed its end
    qint64 eofAt = -1;
    bool busy = false;        // it got the busy greeting
    QByteArray pending;       // bytes after the last CR LF
    QStringList lineTexts() const;
};

class FakeNetworkCard : public QObject {
public:
    // clock: the test's clock; its waits then process the loopback traffic until it settles, its
    // virtual time is the card's time, and the card's delays run on it. Without one, real time.
    explicit FakeNetworkCard(FakeClock *clock = nullptr);
    ~FakeNetworkCard() override;

    // Listens on a loopback address only (any other is refused: false). Port 0: a free one.
    bool start(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const;
    // Stops listening: the port then refuses.
    void stop();
    // Connections play the scenarios queued, in order; the last one repeats.
    void play(const CardScenario &scenario) { m_scenarios.push_back(scenario); }
    // While one connection is open, another gets the busy greeting (on by default).
    bool busyWhileOpen = true;

    const QList<std::shared_ptr<CardConnection>> &connections() const { return m_records; }
    CardConnection &connection(int n) { return *m_records.at(n); }
    // Open connections at the moment.
    int openCount() const;
    // Closes every connection from the card's side.
    void hangUpAll();
    // Processes events until the loopback traffic has settled (a few quiet rounds).
    void settle();
    // Called with each line as it arrives (the demo prints it).
    std::function<void(int connection, const QByteArray &line)> onLine;

private:
    struct Live;
    void accept();
    void receive(Live &live);
    void takeLine(Live &live, const QByteArray &line);
    void send(Live &live, const QByteArray &bytes);
    void after(int milliseconds, std::function<void()> fn);
    void runDue();
    qint64 now() const;
    quint64 traffic() const { return m_traffic; }

    FakeClock *m_clock;
    QTcpServer *m_server = nullptr;
    std::deque<CardScenario> m_scenarios;
    CardScenario m_last = CardScenario::open();
    QList<std::shared_ptr<CardConnection>> m_records;
    std::vector<std::unique_ptr<Live>> m_live;
    struct Due {
        qint64 at;
        std::function<void()> fn;
    };
    std::vector<Due> m_due;
    QElapsedTimer m_realTime;
    quint64 m_traffic = 0;
};

// A client that talks to nobody: its state and what it receives are set by the test, and every
// call is recorded. For what a loopback card cannot show: a connection still being set up when a
// pause ends, a write that fails.
class RecordingTcpClient : public ITcpClient {
public:
    void connectTo(const QString &host, quint16 port) override;
    bool write(const QByteArray &block) override;
    QByteArray readAll() override;
    void close() override;
    TcpState state() const override { return currentState; }
    bool failed() const override { return lastFailed; }

    QStringList calls;           // "connect host:port", "write", "read", "close"
    QList<QByteArray> written;
    TcpState currentState = TcpState::Other;
    TcpState stateOnConnect = TcpState::Other;  // what connectTo leaves
    bool connectFails = false;
    int writesBeforeFailure = -1;  // >= 0: the writes after that many fail
    QByteArray incoming;           // what the next read returns
    bool lastFailed = false;
};

class RecordingTcpFactory : public ITcpFactory {
public:
    std::unique_ptr<ITcpClient> create() override;
    // Set before the owner creates its client; the factory hands these out, then fresh ones.
    RecordingTcpClient *last = nullptr;
    std::function<void(RecordingTcpClient &)> setUp;
};
