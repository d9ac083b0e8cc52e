#pragma once
// The network card's text dialogue over TCP: the card greets, asks for a user name and a
// password when it is protected, then takes one command per line. Every line goes out in one
// write; the session pauses a fixed time and only then reads what arrived, searching it for a few
// fixed phrases. It shows nothing and logs nothing: every operation returns a result and the
// owning window decides what to show.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <memory>

struct AppContext;
class ITcpClient;
class QWidget;

namespace netcard {
inline constexpr quint16 Port = 23;
// The demo points the program at a card on another port (README: the fake network card).
inline const char PortVariable[] = "ZORV_NETWORK_CARD_PORT";
inline constexpr int PauseMilliseconds = 2000;
inline const QByteArray LoginPhrase = QByteArrayLiteral("Enter username:");
inline const QByteArray BusyPhrase = QByteArrayLiteral("Another telnet session is in progress.");
inline const QByteArray AskAgainPhrase = QByteArrayLiteral("Enter username: ");
inline const QByteArray IncorrectPhrase = QByteArrayLiteral("Password incorrect.");
}  // namespace netcard

// Port 23, or the one the environment variable names (1 to 65535).
quint16 NetworkCardPort();

enum class ConnectResult { LoginRequired, Busy, Connected, PeerClosed, NoConnection, Error };
enum class LoginResult { Ok, Rejected, Error };
enum class SendResult { Sent, Error };
enum class ServiceChoice { Enable, Disable, None };

// What the card's first reply says: it asks for a login ("Enter username:"), serves another
// session, or takes commands. The phrases count anywhere in the reply.
ConnectResult ClassifyGreeting(const QByteArray &reply);
// Whether the reply to the password rejects the login: the user name asked again or "Password
// incorrect." anywhere in it; anything else is taken as logged in.
LoginResult ClassifyLoginReply(const QByteArray &reply);

// Why a text cannot go into a card line: empty when it can. Only printable ASCII can: a line
// break, NUL or a byte such as 0xFF (the telnet escape) would change what the card is told.
QString CardLineProblem(const QString &text);

class NetworkCardSession {
public:
    // Pauses keep `owner` painting but take no input from it; a close request for it during a
    // pause closes the connection and ends the operation with Error (closeRequested() tells).
    explicit NetworkCardSession(AppContext &ctx, QWidget *owner = nullptr);
    ~NetworkCardSession();
    NetworkCardSession(const NetworkCardSession &) = delete;
    NetworkCardSession &operator=(const NetworkCardSession &) = delete;

    [[nodiscard]] ConnectResult Connect(const QString &address, bool pauseAfterClosing);
    [[nodiscard]] LoginResult LogIn(const QString &userName, const QString &devicePassword);
    [[nodiscard]] SendResult SendSettings(const QString &newPassword, ServiceChoice choice);
    void Save();
    void Close();

    // The text read last.
    const QByteArray &reply() const { return m_reply; }
    // The owner's window was asked to close during the last operation's pause.
    bool closeRequested() const { return m_closeRequested; }
    // The last operation ended with Error because a text could not go into a card line.
    bool textRefused() const { return m_textRefused; }
    // An operation is running (inside one of its pauses).
    bool running() const { return m_running > 0; }
    void setPort(quint16 port) { m_port = port; }

private:
    // One pause; false when the operation must end (closed meanwhile, or the owner is closing).
    [[nodiscard]] bool pause();
    [[nodiscard]] bool sendLine(const QByteArray &line);
    void begin();

    AppContext &ctx;
    QPointer<QWidget> m_owner;
    std::unique_ptr<ITcpClient> m_client;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint16 m_port;
    QByteArray m_reply;
    quint64 m_generation = 0;  // counts closes, so an operation sees one made during its pause
    int m_running = 0;
    bool m_closeRequested = false;
    bool m_textRefused = false;
};
