// Every device but the first in the doors.
#include "DeviceDoors.h"

#include "AutomationDoor.h"
#include "ConfigStore.h"
#include "DeviceParts.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "MqttBridge.h"
#include "RouterProtocolDoor.h"

#include <QDebug>

#include <algorithm>

namespace {

// The [Devices] entry of a device, matched by address as the device list merges them.
std::optional<ConfigStore::ListedDevice> listedOf(const DeviceStore::Device& device)
{
    // The first entry with the device's address wins, and it is returned as a copy, so it outlives
    // the list it came from.
    for (const ConfigStore::ListedDevice& listed : ConfigStore::instance()->listedDevices()) {
        if (listed.address == device.address)
            return listed;
    }
    return std::nullopt;
}

// Whether a subscription under one prefix could take in a topic under the other.
bool overlaps(const QString& one, const QString& other)
{
    // The slash makes the comparison go by whole topic levels: "home/av" meets "home/av/2" and
    // "home", but not "home/av2".
    return one == other || one.startsWith(other + QLatin1Char('/')) ||
           other.startsWith(one + QLatin1Char('/'));
}

} // namespace

DeviceDoors::DeviceDoors(QObject* parent) : QObject(parent) {}

DeviceDoors::~DeviceDoors() = default;

void DeviceDoors::open(const QList<DeviceStore::Device>& devices, const DeviceRoster& roster,
                       AutomationDoor* door)
{
    // Keeps the devices without a session too, because a device's place in this list decides its
    // default port.
    known = devices;
    for (int k = 0; k < devices.size(); ++k) {
        const DeviceStore::Device& device = devices.at(k);
        // The first device has no entry in allParts, so only its name goes to the door here.
        if (k == 0) {
            if (door)
                door->setFirstDeviceName(device.name);
            continue;
        }
        // A device that already has parts is passed over, so a second call does not replace
        // objects that the doors still point to.
        DeviceSession* session = roster.session(device.id);
        if (!session || allParts.count(device.id))
            continue;
        // A reference to the map's slot, so filling it below stores the parts; inside this block
        // the name hides the parts() method.
        auto& parts = allParts[device.id];
        parts = std::make_unique<DeviceParts>(device.id, session);
        if (door)
            door->addDevice(device.name, parts->automationParts());
    }
}

int DeviceDoors::routerPortOf(const QList<DeviceStore::Device>& devices, int k)
{
    ConfigStore* config = ConfigStore::instance();
    if (k > 1 && k <= devices.size()) {
        const auto listed = listedOf(devices.at(k - 1));
        // A port of 0 or less in the entry counts as none set, and the device falls back to the
        // port counted from its place.
        if (listed && listed->routerProtocolPort > 0)
            return listed->routerProtocolPort;
    }
    // With a configured port of 9000 the third device gets 9000 + 3 - 1 = 9002; with 65535 the
    // second would need 65536, so the result is -1.
    const int port = config->routerProtocolPort() + k - 1;
    return port <= 65535 ? port : -1;
}

QStringList DeviceDoors::startRouterDoors(const QList<DeviceStore::Device>& devices)
{
    known = devices;
    // Set even when the endpoint is switched off, since startRouterDoor() reads that setting
    // afresh for each device.
    routerDoorsStarted = true;
    QStringList problems;
    for (int k = 2; k <= devices.size(); ++k)
        problems += startRouterDoor(k);
    return problems;
}

QStringList DeviceDoors::startRouterDoor(int k)
{
    ConfigStore* config = ConfigStore::instance();
    const DeviceStore::Device& device = known.at(k - 1);
    DeviceParts* deviceParts = parts(device.id);
    // None of these is a problem to report: the endpoint is off, the device has no parts, or its
    // endpoint already runs.
    if (!config->routerProtocolEnabled() || !deviceParts || routerDoors.count(device.id))
        return {};
    const int port = routerPortOf(known, k);
    if (port < 0) {
        const QString problem =
            QStringLiteral("the router protocol has no port for %1: RouterProtocol/Port + %2 "
                           "is past 65535; give it a RouterProtocolPort in [Devices]")
                .arg(device.name)
                .arg(k - 1);
        qDebug().noquote() << "router:" << problem;
        return {problem};
    }
    // Held locally until it listens, so a failed one is destroyed on return and leaves no entry
    // that would block another try.
    auto door = std::make_unique<RouterProtocolDoor>(deviceParts->routerParts());
    QString problem;
    if (!door->listen(config->routerProtocolListen(), quint16(port), &problem))
        return {QStringLiteral("%1: %2").arg(device.name, problem)};
    routerDoors[device.id] = std::move(door);
    return {};
}

QString DeviceDoors::mqttTopicOf(const QList<DeviceStore::Device>& devices, int k)
{
    const QString topic = ConfigStore::instance()->mqtt().topic;
    if (k <= 1 || k > devices.size())
        return topic;
    const auto listed = listedOf(devices.at(k - 1));
    if (listed && !listed->mqttTopic.isEmpty())
        return listed->mqttTopic;
    // Beside the first's prefix, not under it: a level below would fall under its subscriptions
    // and every '#' filter on it. By the device's id, which stays when others are removed.
    return topic.isEmpty() ? QString() : QStringLiteral("%1-%2").arg(topic).arg(devices.at(k - 1).id);
}

QStringList DeviceDoors::startMqttBridges(const QList<DeviceStore::Device>& devices,
                                          const MqttPassword::Asker& ask, const MqttTimings& timings)
{
    known = devices;
    // Must be stored before the loop, because startMqttBridge() does nothing without it; it also
    // serves devices added later.
    mqttAsk = ask;
    mqttTimings = timings;
    QStringList problems;
    for (int k = 2; k <= devices.size(); ++k)
        problems += startMqttBridge(k);
    return problems;
}

QStringList DeviceDoors::startMqttBridge(int k)
{
    // A copy, so the topic set below applies to this device's bridge alone.
    ConfigStore::Mqtt settings = ConfigStore::instance()->mqtt();
    const DeviceStore::Device& device = known.at(k - 1);
    DeviceParts* deviceParts = parts(device.id);
    if (!settings.enabled || !mqttAsk || !deviceParts || mqttBridges.count(device.id))
        return {};
    settings.topic = mqttTopicOf(known, k);
    QString problem;
    if (!MqttBridge::topicProblem(settings.topic).isEmpty()) {
        problem = QStringLiteral("%1: its MqttTopic \"%2\" in [Devices] is not a topic prefix (%3)")
                      .arg(device.name, settings.topic, MqttBridge::topicProblem(settings.topic));
    } else if (!settings.topic.isEmpty()) {
        // The first device and those before it keep theirs.
        for (int before = 1; before < k && problem.isEmpty(); ++before) {
            // Compared with the prefix each earlier device would have, whether or not its bridge
            // runs. With the topic "av" the default for id 2 is "av-2", which does not meet "av";
            // an own MqttTopic of "av/2" does and is refused.
            const QString other = mqttTopicOf(known, before);
            if (!other.isEmpty() && overlaps(settings.topic, other))
                problem = QStringLiteral("%1: the MQTT topic prefix \"%2\" meets \"%3\" of %4; give it an "
                                         "MqttTopic of its own in [Devices]")
                              .arg(device.name, settings.topic, other, known.at(before - 1).name);
        }
    }
    if (!problem.isEmpty()) {
        qDebug().noquote() << "mqtt:" << problem;
        return {problem};
    }
    auto bridge = std::make_unique<MqttBridge>(deviceParts->mqttParts(), mqttTimings);
    // Built from the device's id and not its place, so it stays the same when other devices are
    // removed.
    bridge->setDeviceKey(QStringLiteral("d%1").arg(device.id));
    // False with no problem text is not treated as a failure: the bridge is kept, and only a
    // stated problem drops it.
    if (!bridge->startAsking(settings, *mqttAsk, &problem) && !problem.isEmpty())
        return {QStringLiteral("%1: %2").arg(device.name, problem)};
    mqttBridges[device.id] = std::move(bridge);
    return {};
}

QStringList DeviceDoors::addDevice(const DeviceStore::Device& device, const DeviceRoster& roster,
                                   AutomationDoor* door)
{
    DeviceSession* session = roster.session(device.id);
    if (!session || allParts.count(device.id) || device.id == DeviceStore::FirstDevice)
        return {};
    // Appended before the start functions run, since they find the device by its place, here
    // known.size().
    known.append(device);
    auto& parts = allParts[device.id];
    // The parts have to exist first: both start functions look them up by id and skip a device
    // without them.
    parts = std::make_unique<DeviceParts>(device.id, session);
    if (door)
        door->addDevice(device.name, parts->automationParts());
    QStringList problems;
    // The endpoints need this flag, while startMqttBridge() checks for itself whether the bridges
    // were started.
    if (routerDoorsStarted)
        problems += startRouterDoor(known.size());
    problems += startMqttBridge(known.size());
    return problems;
}

void DeviceDoors::renameDevice(int id, const QString& name, AutomationDoor* door)
{
    // The stored name is used in the problem texts of devices started later.
    for (DeviceStore::Device& device : known) {
        if (device.id == id)
            device.name = name;
    }
    if (!door)
        return;
    // The automation door finds a device by its session, so the new name is sent with that as the
    // key; an id without parts that is not the first device's changes nothing in the door.
    if (DeviceParts* deviceParts = parts(id))
        door->renameDevice(deviceParts->automationParts().session, name);
    else if (id == DeviceStore::FirstDevice)
        door->setFirstDeviceName(name);
}

void DeviceDoors::removeDevice(int id, AutomationDoor* door)
{
    // The endpoint was built on pointers into the parts, so it goes before them; erasing an id
    // that has none does nothing.
    routerDoors.erase(id);
    if (const auto bridge = mqttBridges.find(id); bridge != mqttBridges.end()) {
        // Has to come before the erase, which destroys the bridge.
        bridge->second->withdraw();
        mqttBridges.erase(bridge);
    }
    const auto found = allParts.find(id);
    if (found == allParts.end())
        return;
    // While the parts still exist, as the door was handed pointers to them in addDevice() or
    // open().
    if (door)
        door->removeDevice(found->second->automationParts().session);
    allParts.erase(found);
    // Later devices move up one place, which changes the default port computed for them from now
    // on; endpoints already running are not restarted.
    known.erase(std::remove_if(known.begin(), known.end(),
                               [id](const DeviceStore::Device& device) { return device.id == id; }),
                known.end());
}

DeviceParts* DeviceDoors::parts(int id) const
{
    // Looked up with find(), as operator[] would insert an empty entry and the count() checks
    // would then take the device as present.
    const auto found = allParts.find(id);
    return found != allParts.end() ? found->second.get() : nullptr;
}

RouterProtocolDoor* DeviceDoors::routerDoor(int id) const
{
    const auto found = routerDoors.find(id);
    return found != routerDoors.end() ? found->second.get() : nullptr;
}

MqttBridge* DeviceDoors::mqttBridge(int id) const
{
    const auto found = mqttBridges.find(id);
    return found != mqttBridges.end() ? found->second.get() : nullptr;
}
