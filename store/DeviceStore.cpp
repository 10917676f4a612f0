// The switchers the program holds, kept in project.db.
#include "DeviceStore.h"

#include "ConfigStore.h"
#include "Database.h"
#include "DatabasePath.h"

#include <QDebug>
#include <QDir>

namespace {

QString dbPath()
{
    return DatabasePath::instance()->path();
}

} // namespace

DeviceStore::DeviceStore()
{
    // Ids are never used again: a removed device's locks, names and presets must not pass to a new one.
    Database::executeStatement(
        QStringLiteral("create table if not exists device(id integer primary key autoincrement, "
                       "name text not null, address text not null, port integer not "
                       "null, model text not null default '', mac text not null "
                       "default '')"),
        dbPath());
}

QList<DeviceStore::Device> DeviceStore::devices() const
{
    QList<Device> found;
    const auto rows = Database::queryRows(
        QStringLiteral("select id, name, address, port, model, mac from device order by id"), dbPath(), 6);
    for (const QVariantList& row : rows)
        found.append({row.value(0).toInt(), row.value(1).toString(), row.value(2).toString(),
                      row.value(3).toInt(), row.value(4).toString(), row.value(5).toString()});
    return found;
}

std::optional<DeviceStore::Device> DeviceStore::device(int id) const
{
    for (const Device& device : devices()) {
        if (device.id == id)
            return device;
    }
    return std::nullopt;
}

bool DeviceStore::nameTakenElsewhere(const QString& name, int id) const
{
    for (const Device& device : devices()) {
        if (device.id != id && device.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void DeviceStore::mergeConfig(ConfigStore& config)
{
    const QString firstAddress = config.ip();
    const int firstPort = config.port();
    const std::optional<Device> first = device(FirstDevice);
    if (!first) {
        Database::executeStatement(
            QStringLiteral("insert into device(id, name, address, port) values(?,?,?,?)"), dbPath(),
            {FirstDevice, firstAddress, firstAddress, firstPort});
    } else if (first->address != firstAddress || first->port != firstPort) {
        // A first device still named after its address follows it.
        const QString name = first->name == first->address ? firstAddress : first->name;
        Database::executeStatement(QStringLiteral("update device set name=?, address=?, port=? where id=?"),
                                   dbPath(), {name, firstAddress, firstPort, FirstDevice});
    }

    for (const ConfigStore::ListedDevice& entry : config.listedDevices()) {
        std::optional<Device> known;
        for (const Device& device : devices()) {
            if (device.address == entry.address) {
                known = device;
                break;
            }
        }
        const QString name = entry.name.isEmpty() ? (known ? known->name : entry.address) : entry.name;
        if (nameTakenElsewhere(name, known ? known->id : 0)) {
            qDebug().noquote() << QStringLiteral("%1: Devices entry %2 skipped: the name \"%3\" is another "
                                                 "device's")
                                      .arg(QDir::toNativeSeparators(config.fileName()))
                                      .arg(entry.index)
                                      .arg(name);
            continue;
        }
        if (!known) {
            Database::executeStatement(
                QStringLiteral("insert into device(name, address, port) values(?,?,?)"), dbPath(),
                {name, entry.address, entry.port});
            continue;
        }
        // NetWork names the first device's port.
        const int port = known->id == FirstDevice ? known->port : entry.port;
        if (name != known->name || port != known->port)
            Database::executeStatement(QStringLiteral("update device set name=?, port=? where id=?"),
                                       dbPath(), {name, port, known->id});
    }
}

bool DeviceStore::noteSeen(int id, const QString& model, const QString& mac)
{
    // Every connection reports both again; project.db is written only when they change.
    const std::optional<Device> kept = device(id);
    if (kept && (model.isEmpty() || model == kept->model) && (mac.isEmpty() || mac == kept->mac))
        return true;
    return Database::executeStatement(
        QStringLiteral("update device set model=coalesce(nullif(?,''),model), mac=coalesce(nullif(?,''),mac) "
                       "where id=?"),
        dbPath(), {model, mac, id});
}
