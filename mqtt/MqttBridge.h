// The MQTT bridge: the switcher of one device session as retained topics on a broker, commands
// taken from it, and the Home Assistant discovery of its outputs.
#pragma once

#include "ConfigStore.h"
#include "MqttPassword.h"
#include "MqttTimings.h"
#include "RecallOutcome.h"
#include "RoutingLevel.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class DeviceSession;
class MqttClient;
class OutputLockStore;
class PortNameStore;
class PresetStore;
class RecallSequencer;
struct MqttCommand;

// Topics under the prefix (config.ini Mqtt/Topic, else "qvkcontrol/<device id>"), all retained
// but the recall: link, <level>/<output>, <level>/<output>/locked, preset/last; subscribed:
// <level>/<output>/set and preset/recall. The device id is the switcher's hardware address as last
// reported, and nothing is published before one is known. The bridge acts with an operator's
// rights: its routes go through the tally and the locks, and nothing reaches the switcher unless
// it is a valid source for a valid output.
class MqttBridge : public QObject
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

    // Who the bridge's recalls are for, as the sequencer tells it.
    static const QString Origin; // "mqtt"

    MqttBridge(const Parts& parts, const MqttTimings& timings = MqttTimings(), QObject* parent = nullptr);
    ~MqttBridge() override;

    // For every switcher but the program's first, before the start: its broker client id and its
    // discovery ids carry key, so that two switchers never take each other's broker session or
    // entities, even where both report one hardware address. Empty (the first's) by default.
    void setDeviceKey(const QString& key) { deviceKey = key; }

    // Starts as config.ini says, asking for the password through ask where the secret store has
    // none. False when the bridge is off or not usable, with the reason in *problem (empty when
    // off).
    bool startFromConfig(const MqttPassword::Asker& ask, QString* problem);
    // The same with these settings in place of config.ini's.
    bool startAsking(const ConfigStore::Mqtt& settings, const MqttPassword::Asker& ask, QString* problem);
    // Starts with these settings and this password (ignored without a user).
    bool start(const ConfigStore::Mqtt& settings, const QString& password, QString* problem);
    // Publishes offline and leaves the broker.
    void stop();
    // Takes what it published off the broker (its state, its link and its discovery) and leaves:
    // for a switcher that is no longer the program's.
    void withdraw();

    bool isConnected() const;
    // The prefix in use; empty until the device id is known.
    QString prefix() const { return topicPrefix; }
    // The node of its discovery topics and the stem of its unique ids: the device id, then the
    // device key where there is one; empty until the device id is known.
    QString discoveryId() const;
    // Why topic cannot be a prefix (wildcards, empty levels, a system topic); empty when it can.
    static QString topicProblem(const QString& topic);
    // The switcher's hardware address in lowercase hex without separators; empty when not one.
    static QString deviceIdOf(const QString& mac);

signals:
    // The broker became unreachable (once per loss, whatever the retries) or reachable again.
    void brokerReachableChangedSig(bool reachable);

private:
    // Publishes offline, or clears every retained topic it published, and leaves the broker.
    void leave(bool clear);
    void deviceIdentified();
    void connectBroker();
    void brokerConnected();
    void brokerLost(const QString& reason);
    void received(const QString& topic, const QByteArray& payload, bool retained);
    void route(const MqttCommand& command);
    void recall(const QString& name);
    void recallFinished(const RecallOutcome& outcome);

    void publishAll();
    void publishLink();
    void publishRoutes(RoutingLevel level);
    void publishLocks();
    void publishLock(const LevelOutput& output);
    void publishDiscovery();
    // Retained, and only when it differs from what this connection published there last.
    void publishState(const QString& topic, const QByteArray& payload);

    int outputCount() const;
    QString outputTopic(RoutingLevel level, int output) const;

    Parts parts;
    MqttClient* client;
    MqttPassword* password = nullptr;
    ConfigStore::Mqtt settings;
    QString secret;
    bool running = false;
    bool reachable = true;
    QString deviceKey;
    QString deviceId;
    QString topicPrefix;
    // What this connection published on each topic, so that only changes go out.
    QHash<QString, QByteArray> published;
    // The outcome of the last recall of a preset, as last published.
    QByteArray lastRecall;
};
