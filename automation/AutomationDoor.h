// The automation door: a plain-text line protocol over TCP (and the local socket) through which
// other software drives and watches the switcher of one device session.
#pragma once

#include "RecallOutcome.h"
#include "RoutingLevel.h"
#include "RoutingModel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class AutomationClient;
class DeviceSession;
class OutputLockStore;
class PortNameStore;
class PresetStore;
class QIODevice;
class QTcpServer;
class RecallSequencer;
struct AutomationCommand;

// The door acts with an operator's rights: its locks belong to "automation", and what it routes
// goes through the session's tally and the paced sequencer as the window's own routes do.
class AutomationDoor : public QObject
{
    Q_OBJECT

public:
    struct Parts
    {
        DeviceSession* session;
        RecallSequencer* sequencer;
        OutputLockStore* locks;
        PresetStore* presets;
        PortNameStore* portNames;
    };

    static constexpr int MaxClients = 32;
    static const QString LockOwner; // "automation"

    AutomationDoor(const Parts& parts, QObject* parent = nullptr);
    ~AutomationDoor() override;

    // Listens as config.ini says, with the token file in tokenDir (created when missing). False
    // with the reason when the door is off (empty reason) or cannot listen.
    bool start(const QString& tokenDir, QString* problem);
    // Listens on address:port whatever config.ini says (0: any free port).
    bool listen(const QString& address, quint16 port, const QString& tokenDir, QString* problem);
    // Stops listening and closes every connection.
    void stop();
    quint16 port() const;
    bool isListening() const;
    QString token() const { return secret; }

    // A client of the local socket, trusted without a token, whose first line is given.
    void adopt(QIODevice* device, const QByteArray& firstLine);

private:
    struct PendingRoute
    {
        QPointer<AutomationClient> client;
        RoutingModel::ReportedRoute route;
    };
    enum class Paced
    {
        None,
        All,
        Salvo,
        Recall
    };

    AutomationClient* addClient(QIODevice* device, const QString& peer, bool trusted);
    void handle(AutomationClient* client, const QByteArray& line);
    void execute(AutomationClient* client, const AutomationCommand& command);
    QString hello() const;
    QString linkRefusal() const;
    int outputCount() const;
    QString routesOf(RoutingLevel level) const;
    QString namesOf(RoutingLevel level, bool inputs) const;
    void route(AutomationClient* client, const AutomationCommand& command);
    void startPaced(AutomationClient* client, Paced kind, const QVector<RoutingModel::RoutingStep>& steps,
                    const QString& name);
    void pacedFinished(const RecallOutcome& outcome);
    void lock(AutomationClient* client, const AutomationCommand& command, bool locking);
    void routeVerdict(const RoutingModel::ReportedRoute& route, bool taken);
    void failPendingRoutes(const QString& reply);
    void broadcast(const QString& line);
    void announceRoutes(RoutingModel::ReportedRoute::Map map);

    static QString levelName(RoutingLevel level);
    static QString linkName(int state);
    static QString outputsText(const QVector<RoutingModel::ReportedRoute>& routes, bool withLevel);

    Parts parts;
    QTcpServer* server;
    QString secret;
    QList<AutomationClient*> clients;
    QList<PendingRoute> pendingRoutes;
    QPointer<AutomationClient> pacedClient;
    Paced paced = Paced::None;
    QString pacedName;
    // The routes of each map as last announced, to tell watchers what changed.
    QMap<int, QMap<int, int>> announced;
};
