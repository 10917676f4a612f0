// The control connection to the switcher and the retry of the link's connections.
#include "ControlConnection.h"

#include "SocketLiveness.h"

#include <QDebug>

ControlConnection::ControlConnection(const LinkTimings& timings, QObject* parent)
    : QObject(parent), linkTimings(timings)
{
    // A turn of the event loop takes at most this much of a burst; the rest waits in the kernel
    // for the next turn. Sixteen switchers bursting at once otherwise copied megabytes in one turn.
    socket.setReadBufferSize(64 * 1024);
    connect(&socket, &QTcpSocket::readyRead, this, [this] { emit received(socket.readAll()); });
    retryTimer = new QTimer(this);
    retryTimer->setInterval(linkTimings.retryIntervalMs);
    retryTimer->setSingleShot(false);
    connect(retryTimer, &QTimer::timeout, this, &ControlConnection::retryDue);
    connect(&socket, &QTcpSocket::errorOccurred, this, &ControlConnection::lost);
    connect(&socket, &QTcpSocket::disconnected, this, &ControlConnection::lost);
    connect(&socket, &QTcpSocket::connected, this, [this] {
        SocketLiveness::apply(socket, linkTimings.liveness);
        emit connected();
    });
}

void ControlConnection::setTarget(const QString& host, int port)
{
    hostAddress = host;
    controlPort = port;
}

void ControlConnection::connectToTarget()
{
    socket.connectToHost(hostAddress, quint16(controlPort), QIODevice::ReadWrite,
                         QAbstractSocket::AnyIPProtocol);
}

void ControlConnection::abort()
{
    socket.abort();
}

void ControlConnection::close()
{
    socket.close();
}

void ControlConnection::shutdown()
{
    // A socket still open would report its end to a half-destroyed link.
    disconnect(&socket, nullptr, this, nullptr);
    socket.abort();
}

bool ControlConnection::isConnected() const
{
    return socket.state() == QAbstractSocket::ConnectedState;
}

void ControlConnection::send(const QString& text)
{
    socket.write(text.toUtf8());
    qDebug() << "send:" << text;
    socket.flush();
}

void ControlConnection::sendUnlogged(const QString& text)
{
    socket.write(text.toUtf8());
    socket.flush();
}

void ControlConnection::repeat(const QString& text)
{
    if (isConnected()) {
        socket.write(text.toUtf8());
        qDebug() << "send" << text;
        socket.flush();
    } else {
        socket.connectToHost(hostAddress, quint16(controlPort));
    }
}

void ControlConnection::startRetrying()
{
    retryTimer->start();
}

void ControlConnection::stopRetrying()
{
    retryTimer->stop();
}

void ControlConnection::retry()
{
    if (!isConnected()) {
        socket.abort();
        socket.connectToHost(hostAddress, quint16(controlPort));
    }
}
