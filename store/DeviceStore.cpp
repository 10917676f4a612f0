// The switchers the program holds, kept in project.db.
#include "DeviceStore.h"

#include "AccessControl.h"
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "Database.h"
#include "DatabasePath.h"
#include "DisplayName.h"
#include "RoutingPreset.h"

#include <QDebug>
#include <QDir>

#include <algorithm>

namespace {

// Keeps the device table of project.db in step with config.ini and with what operators change. No
// list is held between calls: devices reads the table anew, and every lookup goes through it. add,
// rename, setAddress and remove first ask permitted, directly or through changeable, then
// validate, then write project.db; the last three touch config.ini only once that write succeeded.
// mergeConfig carries config.ini's entries the other way, into the table, which is why those three
// must keep the listed entries current.
QString dbPath()
{
    return DatabasePath::instance()->path();
}

// Lets a caller pass null for problem when the refusal itself is all it needs.
void tell(QString* problem, const QString& why)
{
    if (problem)
        *problem = why;
}

// The tables of a device's own data that project.db has; a device whose data was never written
// may have none of them.
QStringList existingTables(const QStringList& tables)
{
    QStringList found;
    const auto rows =
        Database::queryRows(QStringLiteral("select name from sqlite_master where type='table'"), dbPath(), 1);
    for (const QVariantList& row : rows) {
        if (tables.contains(row.value(0).toString()))
            found.append(row.value(0).toString());
    }
    return found;
}

} // namespace

// SQLite gives a plain integer primary key the highest id present plus one, so after removing the
// last device, 5, the next would be 5 again; autoincrement remembers the 5 and gives 6.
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

// The values are taken by position, so the order of the select, the column count of 6 and the
// order of Device's fields must change together. Sorting by id puts the first device first and
// lets add find the newest at the end.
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

// Searches the whole list, so a read that failed looks the same as an id that is not there: both
// give nullopt.
std::optional<DeviceStore::Device> DeviceStore::device(int id) const
{
    for (const Device& device : devices()) {
        if (device.id == id)
            return device;
    }
    return std::nullopt;
}

// Leaves device id itself out, so that a device may take its own name again in other capitals. No
// row has id 0, so 0 compares the name with every device.
bool DeviceStore::nameTakenElsewhere(const QString& name, int id) const
{
    for (const Device& device : devices()) {
        if (device.id != id && device.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first device is settled before the entries, because these are matched against the list as it
// stands after that step. Entries then run in file order, so a name taken by an earlier one is
// refused to a later one.
void DeviceStore::mergeConfig(ConfigStore& config)
{
    const QString firstAddress = config.ip();
    const int firstPort = config.port();
    const std::optional<Device> first = device(FirstDevice);
    if (!first) {
        // The id is written out, since autoincrement would pick a higher one if the table had held
        // other devices before.
        Database::executeStatement(
            QStringLiteral("insert into device(id, name, address, port) values(?,?,?,?)"), dbPath(),
            {FirstDevice, firstAddress, firstAddress, firstPort});
    } else if (first->address != firstAddress || first->port != firstPort) {
        // A first device still named after its address follows it.
        const QString name = first->name == first->address ? firstAddress : first->name;
        Database::executeStatement(QStringLiteral("update device set name=?, address=?, port=? where id=?"),
                                   dbPath(), {name, firstAddress, firstPort, FirstDevice});
    }

    // Read once and kept in step: every statement opens the database, and a site's list is long.
    QList<Device> listed = devices();
    for (const ConfigStore::ListedDevice& entry : config.listedDevices()) {
        // The address alone decides which device an entry means. The port is not compared, so an
        // entry with a new port updates the device instead of adding one.
        std::optional<Device> known;
        for (const Device& device : listed) {
            if (device.address == entry.address) {
                known = device;
                break;
            }
        }
        // An entry without a name leaves a known device's name alone and names a new device after
        // its address.
        const QString name = entry.name.isEmpty() ? (known ? known->name : entry.address) : entry.name;
        // A known device is left out of the comparison, or its own unchanged name would count as
        // taken; for a new entry the 0 leaves nobody out.
        const bool taken = std::any_of(listed.begin(), listed.end(), [&](const Device& device) {
            return device.id != (known ? known->id : 0) &&
                   device.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (taken) {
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
            // Read again rather than extended by hand, because only the database knows the id it
            // gave the new row, and a failed insert must not show up in the list.
            listed = devices();
            continue;
        }
        // NetWork names the first device's port.
        const int port = known->id == FirstDevice ? known->port : entry.port;
        // An entry that agrees with the table already costs no write, so a start with an unchanged
        // config.ini leaves these rows alone.
        if (name != known->name || port != known->port) {
            Database::executeStatement(QStringLiteral("update device set name=?, port=? where id=?"),
                                       dbPath(), {name, port, known->id});
            // The copy in memory takes the same change, or the name check of the next entry would
            // still see the old name.
            for (Device& device : listed) {
                if (device.id == known->id) {
                    device.name = name;
                    device.port = port;
                }
            }
        }
    }
}

bool DeviceStore::noteSeen(int id, const QString& model, const QString& mac)
{
    // Every connection reports both again; project.db is written only when they change.
    const std::optional<Device> kept = device(id);
    // An empty value counts as unchanged here, matching the update below, which would keep the
    // stored one.
    if (kept && (model.isEmpty() || model == kept->model) && (mac.isEmpty() || mac == kept->mac))
        return true;
    // nullif turns an empty string into null and coalesce then falls back to the column, so a
    // report with a new model and an empty mac changes the model alone.
    return Database::executeStatement(
        QStringLiteral("update device set model=coalesce(nullif(?,''),model), mac=coalesce(nullif(?,''),mac) "
                       "where id=?"),
        dbPath(), {model, mac, id});
}

// Permission comes before the lookup, so a refused account is not told whether the id exists. The
// copy returned holds the values before the change; the callers need its old address to find the
// config.ini entry afterwards.
std::optional<DeviceStore::Device> DeviceStore::changeable(int id, QString* problem) const
{
    if (!permitted(problem))
        return std::nullopt;
    std::optional<Device> found = device(id);
    if (!found)
        tell(problem, tr("The device is no longer in the list."));
    return found;
}

bool DeviceStore::permitted(QString* problem) const
{
    switch (AccountsStore::permission(acting)) {
    case AccountsStore::Change::Done:
        return true;
    case AccountsStore::Change::DatabaseFailure:
        tell(problem, tr("The device list could not be read from project.db."));
        return false;
    // Takes every answer but the two above, so a new kind of refusal added to
    // AccountsStore::Change denies the change instead of letting it through.
    default:
        qDebug() << "refused, the acting account is no administrator: device list" << acting;
        tell(problem, AccessControl::refusalText(Privilege::ManageDevices));
        return false;
    }
}

// Works on the trimmed name, the form add and rename store, so spaces around it count neither
// towards the length nor as a difference from another device's name. The first problem found is
// returned; the check that reads the database comes last.
QString DeviceStore::nameProblem(const QString& name, int id) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return tr("A device needs a name.");
    if (trimmed.size() > RoutingPreset::MaxNameLength)
        return tr("A device name has at most %1 characters.").arg(RoutingPreset::MaxNameLength);
    if (const QString problem = DisplayName::problem(trimmed); !problem.isEmpty())
        return problem;
    if (nameTakenElsewhere(trimmed, id))
        return tr("Another device is called \"%1\" already.").arg(trimmed);
    return QString();
}

// Only the pair of address and port must be unique: where a device sits on port 5000, the same
// address is refused with 5000 and accepted with 5001. Device id is left out, so storing its own
// values again passes.
QString DeviceStore::addressProblem(const QString& address, int port, int id) const
{
    if (const QString problem = ConfigStore::switcherAddressProblem(address); !problem.isEmpty())
        return problem;
    if (!ConfigStore::isSwitcherPort(port))
        return tr("%1 is not a port. Type a number from 1 to 65535.").arg(port);
    for (const Device& device : devices()) {
        if (device.id != id && device.address == address && device.port == port)
            return tr("The device \"%1\" is at %2:%3 already.").arg(device.name, address).arg(port);
    }
    return QString();
}

std::optional<DeviceStore::Device> DeviceStore::add(const QString& name, const QString& address, int port,
                                                    QString* problem)
{
    if (!permitted(problem))
        return std::nullopt;
    QString why = nameProblem(name, 0);
    if (why.isEmpty())
        why = addressProblem(address, port, 0);
    if (!why.isEmpty()) {
        tell(problem, why);
        return std::nullopt;
    }
    const QString trimmed = name.trimmed();
    if (!Database::executeStatement(QStringLiteral("insert into device(name, address, port) values(?,?,?)"),
                                    dbPath(), {trimmed, address, port})) {
        tell(problem, tr("The device list could not be stored in project.db."));
        return std::nullopt;
    }
    // Ids only grow: the new device is the last one.
    const QList<Device> all = devices();
    // Confirms that the last row is the one just inserted: a failed read gives an empty list, and
    // another connection may have added a device in between.
    if (all.isEmpty() || all.last().name != trimmed) {
        tell(problem, tr("The device list could not be read from project.db."));
        return std::nullopt;
    }
    return all.last();
}

// The listed entry is passed by address because mergeConfig matches on that, not on the name.
bool DeviceStore::rename(int id, const QString& name, QString* problem)
{
    const std::optional<Device> before = changeable(id, problem);
    if (!before)
        return false;
    if (const QString why = nameProblem(name, id); !why.isEmpty()) {
        tell(problem, why);
        return false;
    }
    if (!Database::executeStatement(QStringLiteral("update device set name=? where id=?"), dbPath(),
                                    {name.trimmed(), id})) {
        tell(problem, tr("The device list could not be stored in project.db."));
        return false;
    }
    // Otherwise the next start's merge would give it the listed name again.
    ConfigStore::instance()->renameListedDevice(before->address, name.trimmed());
    return true;
}

bool DeviceStore::setAddress(int id, const QString& address, int port, QString* problem)
{
    // Must be read ahead of the update: config.ini still lists the device under its old address,
    // which the table no longer holds afterwards.
    const std::optional<Device> before = changeable(id, problem);
    if (!before)
        return false;
    if (const QString why = addressProblem(address, port, id); !why.isEmpty()) {
        tell(problem, why);
        return false;
    }
    if (!Database::executeStatement(QStringLiteral("update device set address=?, port=? where id=?"),
                                    dbPath(), {address, port, id})) {
        tell(problem, tr("The device list could not be stored in project.db."));
        return false;
    }
    // An older build, and the next start's merge, find the first device under NetWork; a listed
    // entry left at the old address would come back as a device of its own.
    if (id == FirstDevice)
        ConfigStore::instance()->setNetwork(address, port);
    ConfigStore::instance()->readdressListedDevice(before->address, address, port);
    return true;
}

bool DeviceStore::remove(int id, QString* problem)
{
    const std::optional<Device> gone = changeable(id, problem);
    if (!gone)
        return false;
    // config.ini goes on naming this device, so mergeConfig would insert it again at the next
    // start.
    if (id == FirstDevice) {
        tell(problem, tr("\"%1\" is the first device, the one the connection settings name; it cannot be "
                         "removed.")
                          .arg(gone->name));
        return false;
    }
    // The first device's data lives in tables of its own, which are not touched here.
    QList<Database::Statement> statements;
    // Only tables that exist get a statement: a delete from a missing one fails, and that would
    // undo the whole transaction, leaving the device in place. Placeholders stand for values only,
    // so the table's name goes into the text itself; it comes from the fixed list here.
    for (const QString& table :
         existingTables({QStringLiteral("device_preset"), QStringLiteral("device_port_name"),
                         QStringLiteral("output_lock")}))
        statements.append({QStringLiteral("delete from %1 where device=?").arg(table), {id}});
    statements.append({QStringLiteral("delete from device where id=?"), {id}});
    if (!Database::executeTransaction(statements, dbPath())) {
        tell(problem, tr("\"%1\" could not be removed from project.db; it stays as it was.").arg(gone->name));
        return false;
    }
    // Otherwise the next start's merge would add it again.
    ConfigStore::instance()->removeListedDevice(gone->address);
    return true;
}
