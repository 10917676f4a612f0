// The doors' share of every device but the first: its own parts, its place in the automation door
// and a router-protocol endpoint of its own. Owned beside the device roster; the first device's
// parts and endpoint are the window's.
#pragma once

#include "DeviceStore.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class AutomationDoor;
class DeviceParts;
class DeviceRoster;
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

    // None for the first device and for one the roster does not hold.
    DeviceParts* parts(int id) const;
    RouterProtocolDoor* routerDoor(int id) const;

private:
    std::map<int, std::unique_ptr<DeviceParts>> allParts;
    // After the parts: the endpoints go first.
    std::map<int, std::unique_ptr<RouterProtocolDoor>> routerDoors;
};
