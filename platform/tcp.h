#pragma once
// A TCP client for a text dialogue that is read at fixed moments, not on arrival.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QTcpSocket;

// How the owner reads the connection.
enum class TcpState {
    Connected,   // open both ways
    PeerClosed,  // the other end closed a connection that was open
    Other        // not open: never started, resolving, connecting, refused, failed, closed here
};

class ITcpClient {
public:
    virtual ~ITcpClient() = default;
    // Starts connecting (closing first what was open); the outcome shows later in state().
    virtual void connectTo(const QString &host, quint16 port) = 0;
    // Sends one block in one write; false when the connection cannot take it.
    virtual bool write(const QByteArray &block) = 0;
    // Every byte received since the last read (at most ReceiveLimit), also after the peer closed.
    virtual QByteArray readAll() = 0;
    // Closes: bytes already written still go out; a connection being set up is abandoned.
    virtual void close() = 0;
    virtual TcpState state() const = 0;
    // Whether the last call failed.
    virtual bool failed() const = 0;
};

// Each owner gets its own client.
class ITcpFactory {
public:
    virtual ~ITcpFactory() = default;
    virtual std::unique_ptr<ITcpClient> create() = 0;
};

// Bytes beyond this since the last read are dropped.
inline constexpr qsizetype TcpReceiveLimit = 64 * 1024;

// Over QTcpSocket, never blocking: one socket per connection, so a closing one can finish
// sending what it holds while the next connection starts.
class QtTcpClient : public QObject, public ITcpClient {
    Q_OBJECT
public:
    QtTcpClient();
    ~QtTcpClient() override;
    void connectTo(const QString &host, quint16 port) override;
    bool write(const QByteArray &block) override;
    QByteArray readAll() override;
    void close() override;
    TcpState state() const override;
    bool failed() const override { return m_failed; }

private:
    void drain();
    void release();  // lets go of the socket, which closes by itself

    QPointer<QTcpSocket> m_socket;
    QByteArray m_received;
    bool m_wasConnected = false;
    bool m_peerClosed = false;
    bool m_failed = false;
};

class QtTcpFactory : public ITcpFactory {
public:
    std::unique_ptr<ITcpClient> create() override { return std::make_unique<QtTcpClient>(); }
};
