#include "fakecard.h"

#include "doubles.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

// Per-connection state. phase starts at Commands and accept moves it to User for a login scenario;
// a busy connection keeps the default scenario and phase. lastWasCr carries over from one read to
// the next.
struct FakeNetworkCard::Live {
    enum class Phase { User, Password, Commands, Done };
    QPointer<QTcpSocket> socket;
    std::shared_ptr<CardConnection> record;
    CardScenario scenario;
    Phase phase = Phase::Commands;
    QString user;
    // Position of this connection's record in m_records; passed to onLine.
    int index = 0;
    bool lastWasCr = false;
};

CardScenario CardScenario::open()
{
    return {};
}

CardScenario CardScenario::withLogin(const QString &user, const QString &password)
{
    CardScenario s;
    s.greeting = cardtext::Banner + cardtext::LoginPrompt;
    s.login = true;
    s.user = user;
    s.password = password;
    return s;
}

// Same as open but sends nothing on connect.
CardScenario CardScenario::silent()
{
    CardScenario s;
    s.greeting.clear();
    return s;
}

// Sends nothing and closes each connection as soon as it is accepted.
CardScenario CardScenario::hangsUp()
{
    CardScenario s;
    s.greeting.clear();
    s.close = Close::AtOnce;
    return s;
}

QStringList CardConnection::lineTexts() const
{
    QStringList out;
    for (const CardLine &l : lines)
        out << QString::fromLatin1(l.text);
    return out;
}

FakeNetworkCard::FakeNetworkCard(FakeClock *clock) : m_clock(clock)
{
    m_realTime.start();
    if (m_clock) {
        // Runs due callbacks in time order up to the target. Example: elapsed 0, callbacks due at
        // 100 and 300, advance(250): the clock jumps to 100 and that callback runs, then it stops
        // at 250 and 300 stays queued. Callbacks added on the way that fall within the target also
        // run, because the list is scanned again each round.
        m_clock->advance = [this](int milliseconds) {
            settle();
            const qint64 target = m_clock->elapsed + milliseconds;
            for (;;) {
                qint64 next = -1;
                for (const Due &d : m_due)
                    if (d.at <= target && (next < 0 || d.at < next))
                        next = d.at;
                if (next < 0)
                    break;
                m_clock->elapsed = next;
                runDue();
                settle();
            }
            m_clock->elapsed = target;
            settle();
        };
    }
}

FakeNetworkCard::~FakeNetworkCard()
{
    // Stops a clock that outlives the card from calling into it.
    if (m_clock)
        m_clock->advance = nullptr;
    for (auto &live : m_live)
        if (live->socket)
            live->socket->abort();
}

bool FakeNetworkCard::start(const QHostAddress &address, quint16 port)
{
    // Refuses anything but loopback addresses.
    if (!address.isLoopback())
        return false;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &FakeNetworkCard::accept);
    return m_server->listen(address, port);
}

void FakeNetworkCard::stop()
{
    if (m_server)
        m_server->close();
}

quint16 FakeNetworkCard::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

qint64 FakeNetworkCard::now() const
{
    return m_clock ? m_clock->elapsed : m_realTime.elapsed();
}

int FakeNetworkCard::openCount() const
{
    int n = 0;
    for (const auto &live : m_live)
        if (live->socket && live->socket->state() == QAbstractSocket::ConnectedState && !live->record->clientEof)
            ++n;
    return n;
}

void FakeNetworkCard::settle()
{
    // Loopback traffic is quick: a few rounds in which nothing moved mean it has settled.
    QElapsedTimer budget;
    budget.start();
    int quiet = 0;
    // Finishes after four quiet rounds in a row, each of two short event pumps around a 1.5 ms
    // pause, or after 2 s in all.
    while (quiet < 4 && budget.elapsed() < 2000) {
        const quint64 before = m_traffic;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(1500);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (auto &live : m_live)  // a socket closed by the program, not yet noticed
            if (live->socket && live->socket->bytesAvailable() == 0)
                live->socket->waitForReadyRead(0);
        quiet = m_traffic == before ? quiet + 1 : 0;
    }
}

void FakeNetworkCard::after(int milliseconds, std::function<void()> fn)
{
    // A zero or negative delay runs fn at once, inside the caller.
    if (milliseconds <= 0) {
        fn();
        return;
    }
    if (m_clock) {
        // With a fake clock the callback runs only when advance reaches its time.
        m_due.push_back({now() + milliseconds, std::move(fn)});
        return;
    }
    QTimer::singleShot(milliseconds, this, std::move(fn));
}

void FakeNetworkCard::runDue()
{
    const qint64 t = now();
    std::vector<Due> due;
    // Due entries are moved out before any runs, so a callback that calls after only appends to
    // m_due and does not disturb this loop.
    for (auto it = m_due.begin(); it != m_due.end();) {
        if (it->at <= t) {
            due.push_back(std::move(*it));
            it = m_due.erase(it);
        } else
            ++it;
    }
    for (Due &d : due)
        d.fn();
}

void FakeNetworkCard::send(Live &live, const QByteArray &bytes)
{
    // Writes to a closed socket and empty replies are dropped; each real write counts as traffic,
    // so settle keeps waiting for the answer.
    if (live.socket && live.socket->state() == QAbstractSocket::ConnectedState && !bytes.isEmpty()) {
        live.socket->write(bytes);
        ++m_traffic;
    }
}

void FakeNetworkCard::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        ++m_traffic;
        for (auto &other : m_live)  // a connection the program closed a moment ago is not open
            if (other->socket && other->socket->bytesAvailable() == 0)
                other->socket->waitForReadyRead(0);
        // With busyWhileOpen, a connection arriving while another is open gets the busy text and
        // takes no scenario from the queue.
        const bool busy = busyWhileOpen && openCount() > 0;
        auto live = std::make_unique<Live>();
        live->socket = socket;
        live->record = std::make_shared<CardConnection>();
        live->index = int(m_records.size());
        m_records.append(live->record);
        if (!busy) {
            // When the queue is empty the last scenario repeats. Example: queued [login, open]
            // gives login, open, open, and so on.
            if (!m_scenarios.empty()) {
                m_last = m_scenarios.front();
                m_scenarios.pop_front();
            }
            live->scenario = m_last;
            live->phase = m_last.login ? Live::Phase::User : Live::Phase::Commands;
        }
        // The Live sits behind a unique_ptr, so this reference, captured by the slots below, stays
        // valid as m_live grows.
        Live &l = *live;
        m_live.push_back(std::move(live));
        connect(socket, &QTcpSocket::readyRead, this, [this, &l] { receive(l); });
        connect(socket, &QTcpSocket::disconnected, this, [this, &l] {
            // Remaining bytes are read first; clientEof is not set when the card itself had ended
            // the session.
            receive(l);
            if (!l.record->clientEof && l.phase != Live::Phase::Done) {
                l.record->clientEof = true;
                l.record->eofAt = now();
            }
            if (l.lastWasCr)
                l.record->problems << QStringLiteral("bare CR at EOF");
            if (!l.record->pending.isEmpty())
                l.record->problems << QStringLiteral("fragment at EOF: ") + QString::fromLatin1(l.record->pending.toHex());
            ++m_traffic;
        });
        if (busy) {
            l.record->busy = true;
            send(l, cardtext::Busy);
            continue;
        }
        // Close::AtOnce hangs up before any greeting, AfterGreeting right after it.
        if (l.scenario.close == CardScenario::Close::AtOnce) {
            l.phase = Live::Phase::Done;
            socket->disconnectFromHost();
            continue;
        }
        send(l, l.scenario.greeting);
        if (l.scenario.close == CardScenario::Close::AfterGreeting) {
            l.phase = Live::Phase::Done;
            socket->disconnectFromHost();
        }
    }
}

void FakeNetworkCard::receive(Live &live)
{
    if (!live.socket || !live.socket->isOpen())
        return;
    const QByteArray bytes = live.socket->readAll();
    if (bytes.isEmpty())
        return;
    ++m_traffic;
    CardConnection &rec = *live.record;
    rec.bytes += bytes;
    // Example: "ab\r\ncd\n" gives the line "ab", then a bare LF problem, and "cd\n" stays pending
    // without becoming a line. A 0xFF byte is noted but kept in the line.
    for (const char c : bytes) {
        if (uchar(c) == 0xFF)
            rec.problems << QStringLiteral("0xFF byte");
        // A CR not followed by LF is kept in the pending text as data.
        if (live.lastWasCr && c != '\n') {
            rec.problems << QStringLiteral("bare CR");
            rec.pending += '\r';
        }
        if (c == '\r') {
            live.lastWasCr = true;
            continue;
        }
        if (c == '\n') {
            if (!live.lastWasCr) {
                rec.problems << QStringLiteral("bare LF");
                rec.pending += '\n';
                live.lastWasCr = false;
                continue;
            }
            live.lastWasCr = false;
            takeLine(live, std::exchange(rec.pending, QByteArray()));
            continue;
        }
        live.lastWasCr = false;
        rec.pending += c;
    }
    // A CR at the end of a block waits for its LF in the next one.
}

void FakeNetworkCard::takeLine(Live &live, const QByteArray &line)
{
    live.record->lines.append({line, now()});
    if (onLine)
        onLine(live.index, line);
    // Lines on busy or finished connections are still recorded and reported, but never answered.
    if (live.record->busy || live.phase == Live::Phase::Done)
        return;
    const CardScenario &s = live.scenario;
    switch (live.phase) {
    case Live::Phase::User:
        live.user = QString::fromLatin1(line);
        live.phase = Live::Phase::Password;
        send(live, cardtext::PasswordPrompt);
        break;
    case Live::Phase::Password: {
        // Both user and password must match; a failure sends the phase back to User.
        const bool accepted = live.user == s.user && QString::fromLatin1(line) == s.password;
        live.phase = accepted ? Live::Phase::Commands : Live::Phase::User;
        // A negative delay sends no reply at all, though the phase has already changed.
        if (s.loginReplyDelay < 0)
            break;
        Live *l = &live;
        // The QPointer lets the delayed reply notice a socket that is already gone; the Live
        // itself lives as long as the card.
        QPointer<QTcpSocket> socket = live.socket;
        after(s.loginReplyDelay, [this, l, socket, accepted] {
            if (!socket)
                return;
            if (accepted) {
                send(*l, cardtext::Welcome);
                return;
            }
            // The rejection is read when the reply runs, not when the password arrived.
            switch (l->scenario.rejection) {
            case CardScenario::Rejection::Incorrect:
                send(*l, "\r\nPassword incorrect.\r\n" + cardtext::LoginPrompt);
                break;
            case CardScenario::Rejection::AskAgain:
                send(*l, cardtext::LoginPrompt);
                break;
            case CardScenario::Rejection::IncorrectThenClose:
                send(*l, "\r\nPassword incorrect.\r\n");
                l->phase = Live::Phase::Done;
                socket->disconnectFromHost();
                break;
            }
        });
        break;
    }
    case Live::Phase::Commands:
        send(live, line == "save" ? cardtext::Saved : cardtext::Prompt);
        break;
    case Live::Phase::Done:
        break;
    }
    // Counts every line received, user and password included, and closes only after this line's
    // reply was sent.
    if (s.close == CardScenario::Close::AfterLines && live.record->lines.size() >= s.closeAfterLines
        && live.phase != Live::Phase::Done) {
        live.phase = Live::Phase::Done;
        live.socket->disconnectFromHost();
    }
}

void FakeNetworkCard::hangUpAll()
{
    for (auto &live : m_live)
        if (live->socket && live->socket->state() == QAbstractSocket::ConnectedState) {
            live->phase = Live::Phase::Done;
            live->socket->disconnectFromHost();
        }
    // Lets the disconnects reach the records before returning.
    settle();
}

void RecordingTcpClient::connectTo(const QString &host, quint16 port)
{
    calls << QStringLiteral("connect %1:%2").arg(host).arg(port);
    // A failed connect leaves the client in TcpState::Other and lastFailed set; otherwise it takes
    // stateOnConnect.
    lastFailed = connectFails;
    currentState = connectFails ? TcpState::Other : stateOnConnect;
}

bool RecordingTcpClient::write(const QByteArray &block)
{
    calls << QStringLiteral("write");
    // Example: writesBeforeFailure 2 lets two writes through and fails the third and every one
    // after; a negative value never reaches 0, so writes fail only when not connected.
    lastFailed = currentState != TcpState::Connected || writesBeforeFailure == 0;
    if (writesBeforeFailure > 0)
        --writesBeforeFailure;
    if (!lastFailed)
        written << block;
    return !lastFailed;
}

QByteArray RecordingTcpClient::readAll()
{
    calls << QStringLiteral("read");
    lastFailed = false;
    // Each block in incoming is handed out once; the next read returns empty unless a test refills
    // it.
    return std::exchange(incoming, QByteArray());
}

void RecordingTcpClient::close()
{
    calls << QStringLiteral("close");
    lastFailed = false;
    currentState = TcpState::Other;
}

std::unique_ptr<ITcpClient> RecordingTcpFactory::create()
{
    auto client = std::make_unique<RecordingTcpClient>();
    // last points at the newest client, which the returned unique_ptr owns; setUp configures it
    // before the caller sees it.
    last = client.get();
    if (setUp)
        setUp(*client);
    return client;
}
