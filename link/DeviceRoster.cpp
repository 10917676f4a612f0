// The switchers the program holds, one device session each.
#include "DeviceRoster.h"

#include "DeviceSession.h"

DeviceRoster::DeviceRoster(const LinkTimings& timings, QObject* parent)
    : QObject(parent), defaultTimings(timings)
{
}

DeviceRoster::~DeviceRoster() = default;

DeviceSession* DeviceRoster::add(int id, const QString& address, int port)
{
    return add(id, address, port, defaultTimings);
}

// An id already in the map returns its session as it stands: the address, port and timings passed
// here are then ignored. readdress() is the way to move an existing session.
DeviceSession* DeviceRoster::add(int id, const QString& address, int port, const LinkTimings& timings)
{
    // operator[] puts an empty slot in the map for a new id, filled below; only a repeated id
    // finds a session in it.
    auto& slot = sessions[id];
    if (slot)
        return slot.get();
    // No QObject parent is given, so the map's unique_ptr is the sole owner.
    slot = std::make_unique<DeviceSession>(timings);
    DeviceSession* session = slot.get();
    session->state()->setDeviceIp(address);
    session->state()->setDevicePort(port);
    // The session emits this after applying the report, so the state read here is already the new
    // one. An unchanged model or MAC is announced again with each report of its kind.
    connect(session, &DeviceSession::reportAppliedSig, this, [this, id, session](DeviceSession::Report kind) {
        if (kind == DeviceSession::Report::Version && !session->state()->modelText().isEmpty())
            emit seenSig(id, session->state()->modelText(), QString());
        else if (kind == DeviceSession::Report::Network && !session->state()->macAddress().isEmpty())
            emit seenSig(id, QString(), session->state()->macAddress());
    });
    return session;
}

DeviceSession* DeviceRoster::session(int id) const
{
    // find() rather than operator[], which would leave a null session behind for an unknown id.
    const auto found = sessions.find(id);
    return found != sessions.end() ? found->second.get() : nullptr;
}

DeviceSession* DeviceRoster::first() const
{
    return sessions.empty() ? nullptr : sessions.begin()->second.get();
}

QList<int> DeviceRoster::ids() const
{
    QList<int> all;
    for (const auto& entry : sessions)
        all.append(entry.first);
    return all;
}

void DeviceRoster::connectOthers()
{
    for (const auto& entry : sessions) {
        // With ids 3, 5 and 8, first() is the session of 3, so 5 and 8 are connected.
        if (entry.second.get() != first())
            entry.second->connectToDevice();
    }
}

bool DeviceRoster::remove(int id)
{
    const auto found = sessions.find(id);
    if (found == sessions.end())
        return false;
    // Emitted while the session is still in the map, so a directly connected receiver can look it
    // up one last time.
    emit removingSig(id);
    // Out of the list before it goes, so that nothing it still emits finds it there.
    std::unique_ptr<DeviceSession> gone = std::move(found->second);
    sessions.erase(found);
    gone.reset();
    return true;
}

void DeviceRoster::readdress(int id, const QString& address, int port)
{
    DeviceSession* moved = session(id);
    if (!moved)
        return;
    // Both go in before connectToDevice(), which reads them from the state and clears what was
    // reported if the target differs from the last one.
    moved->state()->setDeviceIp(address);
    moved->state()->setDevicePort(port);
    moved->connectToDevice();
}
