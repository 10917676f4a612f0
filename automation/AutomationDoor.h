// The automation door: a plain-text line protocol over TCP (and the local socket) through which
// other software drives and watches the switchers of the program's device sessions.
#pragma once

#include "RecallOutcome.h"
#include "RoutingLevel.h"
#include "RoutingModel.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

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

    // parts: the first device's, which a line without a device prefix acts on.
    AutomationDoor(const Parts& parts, QObject* parent = nullptr);
    ~AutomationDoor() override;

    // Another device, which lines prefixed @"<name>" act on and whose events carry that prefix;
    // DEVICES lists the devices in the order added, the first one first.
    void addDevice(const QString& name, const Parts& parts);
    // The first device's name in DEVICES and in a prefix; its address until set.
    void setFirstDeviceName(const QString& name);
    // The device of session (the first one too) goes by name from now on: in DEVICES, in the
    // prefixes it takes and in those its events carry. False when the door has no such device.
    bool renameDevice(DeviceSession* session, const QString& name);
    // The door lets go of the device of session (never the first) before its session and parts go:
    // its routes and paced work under way end with a refusal, no event of it reaches a watcher,
    // and its name is no longer known. False when the door has no such device.
    bool removeDevice(DeviceSession* session);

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

    // One device the door acts on, with what is under way on it.
    struct Device
    {
        QString name;
        Parts parts;
        QList<PendingRoute> pendingRoutes;
        QPointer<AutomationClient> pacedClient;
        Paced paced = Paced::None;
        QString pacedName;
        // The routes of each map as last announced, to tell watchers what changed.
        QMap<int, QMap<int, int>> announced;
        // The context of every connection to the device's parts: they end with it.
        std::unique_ptr<QObject> guard = std::make_unique<QObject>();
    };

    Device* add(const QString& name, const Parts& parts);
    Device* deviceOf(const DeviceSession* session) const;
    AutomationClient* addClient(QIODevice* device, const QString& peer, bool trusted);
    void handle(AutomationClient* client, const QByteArray& line);
    void execute(AutomationClient* client, Device& device, const AutomationCommand& command);
    QString hello(const Device& device) const;
    QString devicesText() const;
    static QString linkRefusal(const Device& device);
    static int outputCount(const Device& device);
    static QString routesOf(const Device& device, RoutingLevel level);
    static QString namesOf(const Device& device, RoutingLevel level, bool inputs);
    void route(AutomationClient* client, Device& device, const AutomationCommand& command);
    void startPaced(AutomationClient* client, Device& device, Paced kind,
                    const QVector<RoutingModel::RoutingStep>& steps, const QString& name);
    void pacedFinished(Device& device, const RecallOutcome& outcome);
    void lock(AutomationClient* client, Device& device, const AutomationCommand& command, bool locking);
    static void routeVerdict(Device& device, const RoutingModel::ReportedRoute& route, bool taken);
    static void failPendingRoutes(Device& device, const QString& reply);
    // To every watcher; an event of a device but the first carries its prefix.
    void broadcast(const Device& device, const QString& line);
    void announceRoutes(Device& device, RoutingModel::ReportedRoute::Map map);

    static QString levelName(RoutingLevel level);
    static QString linkName(int state);
    static QString outputsText(const QVector<RoutingModel::ReportedRoute>& routes, bool withLevel);

    QTcpServer* server;
    QString secret;
    QList<AutomationClient*> clients;
    // The first device first.
    std::vector<std::unique_ptr<Device>> devices;
};
