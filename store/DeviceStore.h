// The switchers the program holds, kept in project.db: a name, an address and port, and what each
// last reported as its model and hardware address. Device 1 is the switcher config.ini names under
// NetWork, so that an older build, which knows only those keys, still finds it.
#pragma once

#include <QList>
#include <QString>

#include <optional>

class ConfigStore;

class DeviceStore
{
public:
    static constexpr int FirstDevice = 1;

    struct Device
    {
        int id = 0;
        QString name;
        QString address;
        int port = 0;
        QString model; // empty until the switcher reported one
        QString mac;
        bool operator==(const Device& other) const
        {
            return id == other.id && name == other.name && address == other.address && port == other.port &&
                   model == other.model && mac == other.mac;
        }
    };

    // Creates the table when project.db has none.
    DeviceStore();

    // Every device, the first one first.
    QList<Device> devices() const;
    std::optional<Device> device(int id) const;

    // Brings the list in line with config.ini at start. NetWork/Ip and NetWork/Port are the first
    // device's address and port, always; a new first device is named after its address. Each valid
    // [Devices] entry is merged by address, in order: an address that is a device already gives it
    // the entry's name (the first device keeps NetWork's port, any other takes the entry's), any
    // other address becomes a new device. An entry whose name another device has is logged and
    // skipped. Devices the file does not list stay.
    void mergeConfig(ConfigStore& config);

    // What the switcher of a device reported; an empty value leaves the one kept.
    bool noteSeen(int id, const QString& model, const QString& mac);

private:
    bool nameTakenElsewhere(const QString& name, int id) const;
};
