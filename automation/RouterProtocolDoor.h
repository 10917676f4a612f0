// The router-protocol endpoint: control surfaces that speak the common router protocol (text
// blocks on TCP 9990, version 2.3) see the switcher's video level as a router of 8 inputs and 8 or
// 9 outputs, with its labels and locks, and drive it through the program.
#pragma once

#include "RoutingModel.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class DeviceSession;
class OutputLockStore;
class PortNameStore;
class QTcpServer;
class QTcpSocket;
class RecallSequencer;
class RouterProtocolBlock;
struct LevelOutput;

// Protocol port n is input or output n + 1. The endpoint acts with an operator's rights: a
// client's locks belong to "router <its address>", it unlocks only those, and its routes go
// through the tally (several in one block through the paced sequencer) as the window's do.
class RouterProtocolDoor : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        DeviceSession* session;
        RecallSequencer* sequencer;
        OutputLockStore* locks;
        PortNameStore* portNames;
    };

    static constexpr int MaxClients = 32;
    // A client that does not read what it is sent is dropped once this much waits for it.
    static constexpr qint64 MaxPendingBytes = 1024 * 1024;
    static const QString Version; // "2.3"

    explicit RouterProtocolDoor(const Parts& parts, QObject* parent = nullptr);
    ~RouterProtocolDoor() override;

    // Listens as config.ini says. False with the reason when the endpoint is off (empty reason)
    // or cannot listen.
    bool start(QString* problem);
    // Listens on address:port whatever config.ini says (0: any free port).
    bool listen(const QString& address, quint16 port, QString* problem);
    // Stops listening and closes every connection.
    void stop();
    quint16 port() const;
    bool isListening() const;

    // The owner of the locks a client at that address takes.
    static QString lockOwner(const QString& address);

private:
    struct Client
    {
        QTcpSocket* socket = nullptr;
        QString address;
        QByteArray buffer;
    };
    struct PendingRoute
    {
        QTcpSocket* socket;
        RoutingModel::ReportedRoute route;
        int before; // the source reported before the request, -1 when none
    };

    void accept();
    void readBlocks(QTcpSocket* socket);
    void drop(QTcpSocket* socket);
    void handle(const Client& client, const RouterProtocolBlock& block);
    bool routes(const Client& client, const RouterProtocolBlock& block);
    bool labels(const Client& client, const RouterProtocolBlock& block, bool inputs);
    bool lockBlock(const Client& client, const RouterProtocolBlock& block);
    void routeVerdict(const RoutingModel::ReportedRoute& route);

    void send(QTcpSocket* socket, const QByteArray& bytes);
    void sendAll(const QByteArray& bytes);
    QByteArray dump(const Client& client, bool withPreamble) const;
    bool present() const;
    int outputCount() const;
    QByteArray deviceBlock() const;
    QByteArray labelsBlock(bool inputs) const;
    QByteArray routingBlock() const;
    QByteArray locksBlock(const Client& client, const QList<int>& outputs) const;
    QString lockLetter(const Client& client, const LevelOutput& output) const;
    void deviceChanged();
    void announceRoutes();

    Parts parts;
    QTcpServer* server;
    QMap<QTcpSocket*, Client> clients;
    QList<PendingRoute> pendingRoutes;
    // What the clients were last told of the device, and the video routes as last announced.
    QByteArray lastDevice;
    bool wasPresent = false;
    int lastOutputs = 0;
    QMap<int, int> announced;
};
