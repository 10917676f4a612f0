// The switcher side of a window benchmark, in a thread of its own.
#include "BenchSwitcherPeer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <pthread.h>

// Runs the switcher's sockets on a private thread by posting lambdas to a plain QObject that lives
// there. The constructor and listen() wait for their lambda, so the clock id and the listening
// result are set when they return, while send() only queues its bytes. The accept handler
// publishes the control socket in an atomic pointer, which send() reads on that same thread and
// connected() may read from another.
BenchSwitcherPeer::BenchSwitcherPeer() : peer(new QObject)
{
    thread.start();
    peer->moveToThread(&thread);
    QMetaObject::invokeMethod(
        peer, [this] { pthread_getcpuclockid(pthread_self(), &cpuClock); }, Qt::BlockingQueuedConnection);
}

BenchSwitcherPeer::~BenchSwitcherPeer()
{
    QMetaObject::invokeMethod(peer, &QObject::deleteLater);
    thread.quit();
    // A QThread must not be destroyed while it still runs, so the destructor blocks here.
    thread.wait();
}

bool BenchSwitcherPeer::listen(const QString& address, quint16 controlPort)
{
    bool listening = false;
    QMetaObject::invokeMethod(
        peer,
        [&] {
            auto* control = new QTcpServer(peer);
            auto* file = new QTcpServer(peer);
            listening = control->listen(QHostAddress(address), controlPort) &&
                        file->listen(QHostAddress(address), 6666);
            QObject::connect(control, &QTcpServer::newConnection, peer, [this, control] {
                QTcpSocket* socket = control->nextPendingConnection();
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { received += int(socket->readAll().size()); });
                switcher = socket;
            });
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

double BenchSwitcherPeer::cpuMs() const
{
    timespec now{};
    clock_gettime(cpuClock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void BenchSwitcherPeer::send(const QByteArray& bytes)
{
    // The lambda runs later, so it holds its own copy of the bytes; before a connection exists
    // they are dropped.
    QMetaObject::invokeMethod(peer, [this, bytes] {
        // Nothing to write: the same hand-over, so that a benchmark can measure its own share.
        if (bytes.isEmpty())
            return;
        if (QTcpSocket* socket = switcher.load()) {
            socket->write(bytes);
            socket->flush();
        }
    });
}
