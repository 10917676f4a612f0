// Every device but the first in the doors.
#include "DeviceDoors.h"

#include "AutomationDoor.h"
#include "ConfigStore.h"
#include "DeviceParts.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "RouterProtocolDoor.h"

#include <QDebug>

DeviceDoors::DeviceDoors(QObject* parent) : QObject(parent) {}

DeviceDoors::~DeviceDoors() = default;

void DeviceDoors::open(const QList<DeviceStore::Device>& devices, const DeviceRoster& roster,
                       AutomationDoor* door)
{
    for (int k = 0; k < devices.size(); ++k) {
        const DeviceStore::Device& device = devices.at(k);
        if (k == 0) {
            if (door)
                door->setFirstDeviceName(device.name);
            continue;
        }
        DeviceSession* session = roster.session(device.id);
        if (!session || allParts.count(device.id))
            continue;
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
        // [Devices] is matched by address, as the device list merges it.
        for (const ConfigStore::ListedDevice& listed : config->listedDevices()) {
            if (listed.address == devices.at(k - 1).address && listed.routerProtocolPort > 0)
                return listed.routerProtocolPort;
        }
    }
    const int port = config->routerProtocolPort() + k - 1;
    return port <= 65535 ? port : -1;
}

QStringList DeviceDoors::startRouterDoors(const QList<DeviceStore::Device>& devices)
{
    QStringList problems;
    ConfigStore* config = ConfigStore::instance();
    if (!config->routerProtocolEnabled())
        return problems;
    const QString listen = config->routerProtocolListen();
    for (int k = 2; k <= devices.size(); ++k) {
        const DeviceStore::Device& device = devices.at(k - 1);
        DeviceParts* deviceParts = parts(device.id);
        if (!deviceParts || routerDoors.count(device.id))
            continue;
        const int port = routerPortOf(devices, k);
        if (port < 0) {
            problems.append(QStringLiteral("the router protocol has no port for %1: RouterProtocol/Port + %2 "
                                           "is past 65535; give it a RouterProtocolPort in [Devices]")
                                .arg(device.name)
                                .arg(k - 1));
            qDebug().noquote() << "router:" << problems.last();
            continue;
        }
        auto door = std::make_unique<RouterProtocolDoor>(deviceParts->routerParts());
        QString problem;
        if (!door->listen(listen, quint16(port), &problem)) {
            problems.append(QStringLiteral("%1: %2").arg(device.name, problem));
            continue;
        }
        routerDoors[device.id] = std::move(door);
    }
    return problems;
}

DeviceParts* DeviceDoors::parts(int id) const
{
    const auto found = allParts.find(id);
    return found != allParts.end() ? found->second.get() : nullptr;
}

RouterProtocolDoor* DeviceDoors::routerDoor(int id) const
{
    const auto found = routerDoors.find(id);
    return found != routerDoors.end() ? found->second.get() : nullptr;
}
