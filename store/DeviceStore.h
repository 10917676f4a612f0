// The switchers the program holds, kept in project.db: a name, an address and port, and what each
// last reported as its model and hardware address. Device 1 is the switcher config.ini names under
// NetWork, so that an older build, which knows only those keys, still finds it.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

class ConfigStore;

class DeviceStore
{
    Q_DECLARE_TR_FUNCTIONS(DeviceStore)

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

    // The changes below are an administrator's: each is refused unless project.db, at the moment
    // of the call, has the acting account as one (AccountsStore::permission), whichever window
    // or door calls. Each says why it refused in *problem, in the operator's words.
    void setActingAccount(const QString& name) { acting = name; }
    QString actingAccount() const { return acting; }

    // A new device, last in the list, under a new id. The name is trimmed; it must be one an
    // operator may give (DisplayName) and no other device's, in any case; the address an IPv4
    // address config.ini would keep, the port 1 to 65535, and no device may have both already.
    std::optional<Device> add(const QString& name, const QString& address, int port, QString* problem);
    bool rename(int id, const QString& name, QString* problem);
    // The first device's address and port are also written to config.ini's NetWork keys, which
    // always name it. What the switcher reported stays until the one there reports.
    bool setAddress(int id, const QString& address, int port, QString* problem);
    // The device and, in one transaction, its presets, port names and output locks; nothing of
    // another device. The first device is not removed.
    bool remove(int id, QString* problem);

    // Why the name, or the address and port, cannot be those of device id (0: a new device);
    // empty when they can.
    QString nameProblem(const QString& name, int id) const;
    QString addressProblem(const QString& address, int port, int id) const;

private:
    bool nameTakenElsewhere(const QString& name, int id) const;
    // False, with the reason, unless the acting account may change the list.
    bool permitted(QString* problem) const;
    // Device id as it is before a change, or none, with the reason, when the acting account may
    // not change the list or the device is no longer in it.
    std::optional<Device> changeable(int id, QString* problem) const;

    QString acting;
};

// Carried by the signals of the windows that change the list.
Q_DECLARE_METATYPE(DeviceStore::Device)
