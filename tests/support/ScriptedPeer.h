// A scripted loopback TCP peer for tests: listens on a 127.x address, records what it receives,
// sends what the test gives it and can drop or refuse connections.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

class ScriptedPeer : public QObject
{
    Q_OBJECT

public:
    explicit ScriptedPeer(QObject* parent = nullptr);
    ~ScriptedPeer() override;

    // Starts listening; port 0 picks a free one. The address must be a loopback address.
    bool listen(const QString& address, quint16 port);
    // Stops accepting and drops every connection, so that the port refuses from then on.
    void close();
    // Drops the current connection at once and keeps listening.
    void dropClient();

    quint16 port() const;
    bool isClientConnected() const;
    // How many connections were accepted since listen().
    int connectionCount() const;

    // Writes to the current connection.
    void send(const QByteArray& bytes);

    // Everything received on the current connection since it was accepted or cleared.
    QByteArray received() const;
    void clearReceived();

signals:
    void clientConnected();
    void bytesReceived(const QByteArray& bytes);

private:
    void acceptPending();

    QTcpServer server;
    QPointer<QTcpSocket> client;
    QByteArray receivedBytes;
    int accepted = 0;
};
