/*
 * Drives the card's line dialogue. Connect opens the socket, pauses and classifies the greeting;
 * LogIn sends the user name and then the password, pausing after each; SendSettings sends the
 * password line and the service commands; Save sends "save". Every wait goes through pause, which
 * watches a generation counter that Close increments, so an operation notices a close made during
 * its wait. A shared alive flag lets pause notice that the session was destroyed. begin clears the
 * per-operation flags at the start of each call.
 */
#include "NetworkCardSession.h"

#include "appstate.h"
#include "clock.h"
#include "tcp.h"

#include <QWidget>

quint16 NetworkCardPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue(netcard::PortVariable, &ok);
    // A variable that is missing, not a number or out of range, such as "0" or "70000", falls back
    // to port 23.
    return ok && port > 0 && port <= 65535 ? quint16(port) : netcard::Port;
}

ConnectResult ClassifyGreeting(const QByteArray &reply)
{
    // Login is tested before busy, so a reply that holds both phrases counts as LoginRequired.
    if (reply.contains(netcard::LoginPhrase))
        return ConnectResult::LoginRequired;
    if (reply.contains(netcard::BusyPhrase))
        return ConnectResult::Busy;
    return ConnectResult::Connected;
}

LoginResult ClassifyLoginReply(const QByteArray &reply)
{
    // The ask-again phrase is the login prompt with a trailing blank, so a repeated prompt marks
    // the login as rejected.
    if (reply.contains(netcard::AskAgainPhrase) || reply.contains(netcard::IncorrectPhrase))
        return LoginResult::Rejected;
    return LoginResult::Ok;
}

QString CardLineProblem(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return QStringLiteral("it holds a character the device cannot take");
    return {};
}

NetworkCardSession::NetworkCardSession(AppContext &ctx, QWidget *owner)
    : ctx(ctx), m_owner(owner), m_client(ctx.platform.tcp->create()), m_port(NetworkCardPort())
{
}

NetworkCardSession::~NetworkCardSession()
{
    *m_alive = false;
    Close();
}

void NetworkCardSession::begin()
{
    m_closeRequested = false;
    m_textRefused = false;
}

bool NetworkCardSession::pause()
{
    // The flag and the generation are copied first. After the wait, *alive is read through the
    // copy because this object may be gone, and a changed generation means Close ran meanwhile.
    const std::shared_ptr<bool> alive = m_alive;
    const quint64 generation = m_generation;
    ++m_running;
    bool closing = false;
    if (m_owner)
        closing = ctx.platform.clock->waitWithoutInput(netcard::PauseMilliseconds, m_owner, ClosePolicy::End);
    else
        ctx.platform.clock->wait(netcard::PauseMilliseconds, true);
    if (!*alive)
        return false;
    --m_running;
    // Closing the owner during the wait closes the connection, and the operation ends with Error.
    if (closing) {
        m_closeRequested = true;
        Close();
        return false;
    }
    return generation == m_generation;
}

bool NetworkCardSession::sendLine(const QByteArray &line)
{
    return m_client->write(line + QByteArrayLiteral("\r\n"));
}

ConnectResult NetworkCardSession::Connect(const QString &address, bool pauseAfterClosing)
{
    begin();
    Close();
    if (pauseAfterClosing && !pause())
        return ConnectResult::Error;
    m_client->connectTo(address.trimmed(), m_port);
    // The generation is taken after connectTo, so only a close made during the following pause
    // ends the attempt.
    const quint64 generation = m_generation;
    if (m_client->failed() || !pause() || generation != m_generation)
        return ConnectResult::Error;
    switch (m_client->state()) {
    case TcpState::Connected:
        m_reply = m_client->readAll();
        return ClassifyGreeting(m_reply);
    case TcpState::PeerClosed:
        return ConnectResult::PeerClosed;
    case TcpState::Other:
        break;
    }
    return ConnectResult::NoConnection;
}

LoginResult NetworkCardSession::LogIn(const QString &userName, const QString &devicePassword)
{
    begin();
    if (!CardLineProblem(userName).isEmpty() || !CardLineProblem(devicePassword).isEmpty()) {
        m_textRefused = true;
        return LoginResult::Error;
    }
    // Discarding this text keeps leftovers from the greeting out of the reply that is classified
    // later.
    m_client->readAll();  // what came after the greeting
    if (!sendLine(userName.toLatin1()) || !pause())
        return LoginResult::Error;
    m_client->readAll();  // the password prompt
    if (!sendLine(devicePassword.toLatin1()) || !pause())
        return LoginResult::Error;
    m_reply = m_client->readAll();
    return ClassifyLoginReply(m_reply);
}

SendResult NetworkCardSession::SendSettings(const QString &newPassword, ServiceChoice choice)
{
    begin();
    if (!CardLineProblem(newPassword).isEmpty()) {
        m_textRefused = true;
        return SendResult::Error;
    }
    const QByteArray password = newPassword.toLatin1();
    // The new password appears twice on one line after "passwd: ". The service lines follow only
    // for Enable or Disable, and no pause comes between them.
    if (!sendLine("passwd: " + password + ' ' + password))
        return SendResult::Error;
    if (choice == ServiceChoice::None)
        return SendResult::Sent;
    const QStringList &lines = choice == ServiceChoice::Enable ? ctx.state.NetworkServicesEnableCommands
                                                               : ctx.state.NetworkServicesDisableCommands;
    for (const QString &line : lines)
        if (!sendLine(line.toLatin1()))
            return SendResult::Error;
    return SendResult::Sent;
}

void NetworkCardSession::Save()
{
    // The write's result is ignored, because Save reports nothing.
    begin();
    (void)sendLine(QByteArrayLiteral("save"));
}

void NetworkCardSession::Close()
{
    // Incrementing first lets any operation paused at this moment see the close when its wait
    // ends.
    ++m_generation;
    m_client->close();
}
