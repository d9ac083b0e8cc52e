#include "tcp.h"

#include <QTcpSocket>
#include <QCoreApplication>
#include <QTimer>

namespace {
// A closing socket whose peer never reads is given up after this long.
constexpr int LingerMilliseconds = 30000;
// Qt's own buffer in front of ours.
constexpr qint64 SocketBufferSize = 16 * 1024;
}  // namespace

QtTcpClient::QtTcpClient() = default;

QtTcpClient::~QtTcpClient()
{
    release();
}

void QtTcpClient::drain()
{
    if (!m_socket || !m_socket->isOpen())
        return;
    // What does not fit is dropped unread, so a flood costs no memory.
    const qsizetype room = TcpReceiveLimit - m_received.size();
    if (room > 0)
        m_received.append(m_socket->read(room));
    if (m_socket->bytesAvailable() > 0)
        m_socket->skip(m_socket->bytesAvailable());
}

void QtTcpClient::connectTo(const QString &host, quint16 port)
{
    release();
    m_received.clear();
    m_wasConnected = m_peerClosed = false;
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (socket != m_socket)
            return;
        m_wasConnected = true;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == m_socket)
            drain();
    });
    // Qt turns a socket whose peer closed unconnected by itself: remember it happened.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket != m_socket)
            return;
        drain();
        if (m_wasConnected)
            m_peerClosed = true;
    });
    socket->setReadBufferSize(SocketBufferSize);
    socket->connectToHost(host, port);
    m_failed = false;
}

bool QtTcpClient::write(const QByteArray &block)
{
    m_failed = !m_socket || state() != TcpState::Connected || m_socket->write(block) != block.size();
    return !m_failed;
}

QByteArray QtTcpClient::readAll()
{
    drain();
    m_failed = false;
    return std::exchange(m_received, QByteArray());
}

void QtTcpClient::close()
{
    release();
    m_wasConnected = m_peerClosed = false;
    m_failed = false;
}

TcpState QtTcpClient::state() const
{
    if (m_peerClosed)
        return TcpState::PeerClosed;
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        return TcpState::Connected;
    return TcpState::Other;
}

void QtTcpClient::release()
{
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->abort();  // still being set up, or gone already
        socket->deleteLater();
        return;
    }
    // Lines already written go out first: the socket lives on by itself until it has closed,
    // or until the application ends.
    socket->setParent(QCoreApplication::instance());
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, &QObject::deleteLater);
    QTimer::singleShot(LingerMilliseconds, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->disconnectFromHost();
}
