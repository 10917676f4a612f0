// A scripted loopback TCP peer for tests.
#include "ScriptedPeer.h"

#include <QHostAddress>

// Accepts connections on a loopback port and keeps just the newest as the client; send() writes to
// it and its incoming bytes are both recorded and signalled. The record outlives a dropped
// connection and is emptied when the next one is accepted.
ScriptedPeer::ScriptedPeer(QObject* parent) : QObject(parent)
{
    connect(&server, &QTcpServer::newConnection, this, &ScriptedPeer::acceptPending);
}

ScriptedPeer::~ScriptedPeer()
{
    close();
}

bool ScriptedPeer::listen(const QString& address, quint16 port)
{
    const QHostAddress host(address);
    // Text that does not parse as an address gives a null address, which is refused here too.
    if (!host.isLoopback())
        return false;
    accepted = 0;
    return server.listen(host, port);
}

void ScriptedPeer::close()
{
    server.close();
    dropClient();
}

void ScriptedPeer::dropClient()
{
    if (client) {
        client->abort();
        // Deletion is deferred because a slot on bytesReceived may call this while the socket's
        // own readyRead is still being handled.
        client->deleteLater();
        client = nullptr;
    }
}

quint16 ScriptedPeer::port() const
{
    return server.serverPort();
}

bool ScriptedPeer::isClientConnected() const
{
    return client && client->state() == QAbstractSocket::ConnectedState;
}

int ScriptedPeer::connectionCount() const
{
    return accepted;
}

void ScriptedPeer::send(const QByteArray& bytes)
{
    if (!client)
        return;
    client->write(bytes);
    client->flush();
}

QByteArray ScriptedPeer::received() const
{
    return receivedBytes;
}

void ScriptedPeer::clearReceived()
{
    receivedBytes.clear();
}

void ScriptedPeer::acceptPending()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        // The newest connection is the one the link uses; an older one is left behind by a
        // reconnect and only gets in the way.
        dropClient();
        client = socket;
        receivedBytes.clear();
        ++accepted;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const QByteArray bytes = socket->readAll();
            // A replaced socket may not mix its bytes into the record of the new connection.
            if (socket != client)
                return;
            receivedBytes.append(bytes);
            emit bytesReceived(bytes);
        });
        emit clientConnected();
    }
}
