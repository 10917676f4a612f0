// What the doors need of a device beyond its session: its paced sequencer, locks, port names and
// presets, owned here alone; the views of a device and its doors are handed these. The window holds
// the first device's own; every other device gets one of these.
#pragma once

#include "AutomationDoor.h"
#include "MqttBridge.h"
#include "RouterProtocolDoor.h"

#include <QObject>

#include <memory>

class DeviceSession;
class OutputLockStore;
class PortNameStore;
class PresetStore;
class RecallSequencer;

class DeviceParts : public QObject
{
    Q_OBJECT

public:
    // id: the device's number in the device list, which keys its locks, names and presets.
    DeviceParts(int id, DeviceSession* session, QObject* parent = nullptr);
    ~DeviceParts() override;

    AutomationDoor::Parts automationParts() const;
    RouterProtocolDoor::Parts routerParts() const;
    MqttBridge::Parts mqttParts() const;

private:
    DeviceSession* session;
    RecallSequencer* sequencer;
    OutputLockStore* locks;
    PortNameStore* portNames;
    std::unique_ptr<PresetStore> presets;
};
