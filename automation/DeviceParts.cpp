// A device's sequencer, locks, port names and presets for the doors.
#include "DeviceParts.h"

#include "DeviceSession.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "RecallSequencer.h"

DeviceParts::DeviceParts(int id, DeviceSession* session, QObject* parent)
    : QObject(parent), session(session), sequencer(new RecallSequencer(session, this)),
      locks(new OutputLockStore(id, this)), portNames(new PortNameStore(id, this)),
      presets(std::make_unique<PresetStore>(id))
{
    // As the window's own: a sequence passes over locked outputs, and no poll comes between a
    // recall's commands and their answers.
    sequencer->setHeldRoutes(
        [this](const RoutingModel::ReportedRoute& route) { return locks->isLocked(LevelOutput::of(route)); });
    connect(sequencer, &RecallSequencer::runningChangedSig, session, &DeviceSession::setPollingHeld);
}

DeviceParts::~DeviceParts() = default;

AutomationDoor::Parts DeviceParts::automationParts() const
{
    return {session, sequencer, locks, presets.get(), portNames};
}

RouterProtocolDoor::Parts DeviceParts::routerParts() const
{
    return {session, sequencer, locks, portNames};
}

MqttBridge::Parts DeviceParts::mqttParts() const
{
    return {session, sequencer, locks, presets.get(), portNames};
}
