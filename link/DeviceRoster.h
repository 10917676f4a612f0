// The switchers the program holds, one device session each. Every session has its own link,
// state, tally, timings and retries, so that a switcher that is dead or does not answer delays
// none of the others.
#pragma once

#include "LinkTimings.h"

#include <QList>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class DeviceSession;

class DeviceRoster : public QObject
{
    Q_OBJECT

public:
    // timings: what every session gets unless add() is given its own.
    explicit DeviceRoster(const LinkTimings& timings = LinkTimings(), QObject* parent = nullptr);
    ~DeviceRoster() override;

    // A session for device id (as the device list numbers it) at address:port, not yet connected;
    // an id added before keeps the session it has.
    DeviceSession* add(int id, const QString& address, int port);
    DeviceSession* add(int id, const QString& address, int port, const LinkTimings& timings);

    // None for an id not added.
    DeviceSession* session(int id) const;
    // The device with the lowest id: the one the window shows.
    DeviceSession* first() const;
    // In id order.
    QList<int> ids() const;

    // Connects every session but the first, whose connection the login gate makes.
    void connectOthers();

    // Closes the device's connections and destroys its session, after removingSig(id) has let
    // whoever holds it let go; false for an id not added.
    bool remove(int id);
    // The session connects to its switcher's new place, starting afresh there.
    void readdress(int id, const QString& address, int port);

signals:
    // The session of device id is about to be destroyed: drop every pointer to it.
    void removingSig(int id);
    // The switcher of a device reported its model or its hardware address (either may be empty).
    void seenSig(int id, const QString& model, const QString& mac);

private:
    const LinkTimings defaultTimings;
    std::map<int, std::unique_ptr<DeviceSession>> sessions;
};
