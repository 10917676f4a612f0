// The doors' share of every device but the first: its own parts, its place in the automation door,
// a router-protocol endpoint and an MQTT bridge of its own. Owned beside the device roster; the
// first device's parts, endpoint and bridge are the window's. Devices come and go while it runs.
#pragma once

#include "DeviceStore.h"
#include "MqttPassword.h"
#include "MqttTimings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class AutomationDoor;
class DeviceParts;
class DeviceRoster;
class MqttBridge;
class RouterProtocolDoor;

class DeviceDoors : public QObject
{
    Q_OBJECT

public:
    explicit DeviceDoors(QObject* parent = nullptr);
    ~DeviceDoors() override;

    // The automation door learns every device's name and acts on each one the roster holds, in
    // the list's order. None when door is none.
    void open(const QList<DeviceStore::Device>& devices, const DeviceRoster& roster, AutomationDoor* door);

    // The k-th device's endpoint listens on its own RouterProtocolPort from [Devices], else on
    // RouterProtocol/Port + k - 1, while the endpoint is on. What could not listen, in words.
    QStringList startRouterDoors(const QList<DeviceStore::Device>& devices);
    // The port of the k-th device (from 1) of the list, -1 past the last port there is.
    static int routerPortOf(const QList<DeviceStore::Device>& devices, int k);

    // Every device but the first gets a bridge of its own while Mqtt/Enabled is on, with its own
    // broker connection (and so its own last will), client id, prefix and discovery ids; the
    // broker password is asked through ask once for all of them and the window's bridge. What
    // keeps a bridge from starting, in words. timings: the broker connection's (tests shorten).
    QStringList startMqttBridges(const QList<DeviceStore::Device>& devices, const MqttPassword::Asker& ask,
                                 const MqttTimings& timings = MqttTimings());
    // The topic prefix of the k-th device (from 1) of the list: Mqtt/Topic for the first; for
    // another, its [Devices] entry's MqttTopic, else Mqtt/Topic-<device id>, else (no Mqtt/Topic)
    // empty, the bridge's own prefix from the switcher's hardware address.
    static QString mqttTopicOf(const QList<DeviceStore::Device>& devices, int k);

    // While the program runs: a device added to the list joins the doors as open() and the start
    // functions would have taken it (parts, automation door, endpoint and bridge where they are
    // on). What could not start, in words.
    QStringList addDevice(const DeviceStore::Device& device, const DeviceRoster& roster,
                          AutomationDoor* door);
    // The automation door knows the device by its new name, the first device included.
    void renameDevice(int id, const QString& name, AutomationDoor* door);
    // Before the roster lets the device's session go: its endpoint closes, its bridge takes its
    // retained topics off the broker, the automation door lets go of it, then its parts go.
    void removeDevice(int id, AutomationDoor* door);

    // None for the first device and for one the roster does not hold.
    DeviceParts* parts(int id) const;
    RouterProtocolDoor* routerDoor(int id) const;
    MqttBridge* mqttBridge(int id) const;

private:
    QStringList startRouterDoor(int k);
    QStringList startMqttBridge(int k);

    // The list as opened, with the devices added and removed since: the places of the ports.
    QList<DeviceStore::Device> known;
    // Set once the endpoints or the bridges were started, for the devices that come later.
    bool routerDoorsStarted = false;
    std::optional<MqttPassword::Asker> mqttAsk;
    MqttTimings mqttTimings;

    std::map<int, std::unique_ptr<DeviceParts>> allParts;
    // After the parts: the endpoints and bridges go first.
    std::map<int, std::unique_ptr<RouterProtocolDoor>> routerDoors;
    std::map<int, std::unique_ptr<MqttBridge>> mqttBridges;
};
