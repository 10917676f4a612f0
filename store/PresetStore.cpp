// The routing presets of one switcher in project.db, one row per preset holding its preset document.
#include "PresetStore.h"

#include "Database.h"
#include "DatabasePath.h"
#include "PresetFile.h"

namespace {

// Turns preset operations into SQL on one of two tables: RoutingPreset for the first device,
// device_preset for the others. table(), mine() and keyed() supply the table, the where clause and
// the bound values, and have to agree on whether a device number takes part. Names are normalised
// before they are looked up or stored. No presets are held in memory, so each call sees what the
// database holds at that moment. Changes return a Result, which describe() turns into text for the
// operator.
QString dbPath()
{
    return DatabasePath::instance()->path();
}

} // namespace

PresetStore::PresetStore(int device) : deviceId(device)
{
    // The primary keys enforce unique names, by name alone here and by device and name in the
    // other table. store() depends on them, both for replacing a row and for having a plain insert
    // refused.
    if (deviceId == DeviceStore::FirstDevice)
        Database::executeStatement(QStringLiteral("create table if not exists RoutingPreset("
                                                  "Name text primary key,SavedAt text,Preset text)"),
                                   dbPath());
    else
        Database::executeStatement(
            QStringLiteral("create table if not exists device_preset(device integer,"
                           "Name text,SavedAt text,Preset text,primary key(device,Name))"),
            dbPath());
}

// The statements below name the table and the condition through these, never through operator
// input; the values are bound.
QString PresetStore::table() const
{
    return deviceId == DeviceStore::FirstDevice ? QStringLiteral("RoutingPreset")
                                                : QStringLiteral("device_preset");
}

// A where clause of this device's rows that meet condition (none: all of them).
QString PresetStore::mine(const QString& condition) const
{
    // The device condition comes first because keyed() puts the device number first. With "Name=?"
    // the clause is " where Name=?" for the first device and " where device=? and Name=?" for
    // another; without a condition the first device gets no clause at all.
    QStringList parts;
    if (deviceId != DeviceStore::FirstDevice)
        parts.append(QStringLiteral("device=?"));
    if (!condition.isEmpty())
        parts.append(condition);
    return parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

// Values bind by position, so values must hold just what follows the device placeholder, in the
// order of the statement.
QVariantList PresetStore::keyed(QVariantList values) const
{
    if (deviceId != DeviceStore::FirstDevice)
        values.prepend(deviceId);
    return values;
}

QList<PresetStore::Entry> PresetStore::list()
{
    QList<Entry> entries;
    // Sorting by Name a second time gives a fixed order to names that differ only in case, such as
    // "show" and "Show".
    const auto rows =
        Database::queryRows(QStringLiteral("select Name,SavedAt from %1%2 order by Name collate nocase,Name")
                                .arg(table(), mine()),
                            dbPath(), 2, keyed({}));
    for (const QVariantList& row : rows) {
        // A saved time that does not parse gives an invalid date, and the preset is still listed.
        QDateTime saved = QDateTime::fromString(row.value(1).toString(), Qt::ISODateWithMs);
        entries.append({row.value(0).toString(), saved.toUTC()});
    }
    return entries;
}

// The comparison is exact after normalising, so "show" and "Show" are two different presets.
bool PresetStore::contains(const QString& name)
{
    return !Database::queryRows(
                QStringLiteral("select Name from %1%2").arg(table(), mine(QStringLiteral("Name=?"))),
                dbPath(), 1, keyed({RoutingPreset::normalisedName(name)}))
                .isEmpty();
}

PresetStore::Result PresetStore::create(const QString& name, const RoutingPreset& preset)
{
    return store(name, preset, false);
}

PresetStore::Result PresetStore::replace(const QString& name, const RoutingPreset& preset)
{
    return store(name, preset, true);
}

PresetStore::Result PresetStore::store(const QString& name, const RoutingPreset& preset, bool replaceExisting)
{
    if (!RoutingPreset::nameProblem(name).isEmpty())
        return Result::BadName;
    const QString kept = RoutingPreset::normalisedName(name);
    // This check gives the usual answer for a name in use. It cannot exclude a row added before
    // the write, which is why creating uses a plain insert that the primary key can refuse.
    if (!replaceExisting && contains(kept))
        return Result::NameTaken;
    // The name lives in its column only, so that a rename leaves the document as it is.
    const bool first = deviceId == DeviceStore::FirstDevice;
    // Creating for the first device gives "insert into RoutingPreset(Name,SavedAt,Preset)
    // values(?,?,?)". Replacing for another gives "insert or replace into
    // device_preset(device,Name,SavedAt,Preset) values(?,?,?,?)", with the device in front, where
    // keyed() puts it.
    const QString statement =
        QStringLiteral("%1 into %2(%3Name,SavedAt,Preset) values(%4?,?,?)")
            .arg(replaceExisting ? QStringLiteral("insert or replace") : QStringLiteral("insert"), table(),
                 first ? QString() : QStringLiteral("device,"), first ? QString() : QStringLiteral("?,"));
    // list() parses this same format, so the two must change together.
    const QString savedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    if (Database::executeStatement(statement, dbPath(),
                                   keyed({kept, savedAt, QString::fromUtf8(PresetFile::write(preset))})))
        return Result::Done;
    // Another program may have taken the name in the meantime.
    return !replaceExisting && contains(kept) ? Result::NameTaken : Result::Failed;
}

PresetStore::Result PresetStore::rename(const QString& from, const QString& to)
{
    const QString oldName = RoutingPreset::normalisedName(from);
    if (!contains(oldName))
        return Result::NoSuchPreset;
    if (!RoutingPreset::nameProblem(to).isEmpty())
        return Result::BadName;
    const QString newName = RoutingPreset::normalisedName(to);
    // This has to come before the check for a taken name, which would find the preset itself.
    // Renaming "Show" to " Show " ends here as Done, without a write.
    if (newName == oldName)
        return Result::Done;
    if (contains(newName))
        return Result::NameTaken;
    // The new name stands outside keyed() because its placeholder, in the set part, precedes the
    // where clause. For another device the values are new name, device, old name.
    const bool done = Database::executeStatement(
        QStringLiteral("update %1 set Name=?%2").arg(table(), mine(QStringLiteral("Name=?"))), dbPath(),
        QVariantList{newName} + keyed({oldName}));
    return done ? Result::Done : Result::Failed;
}

PresetStore::Result PresetStore::remove(const QString& name)
{
    const QString kept = RoutingPreset::normalisedName(name);
    // A delete that matches no row is no error in SQL, so a missing preset has to be found out
    // beforehand.
    if (!contains(kept))
        return Result::NoSuchPreset;
    const bool done = Database::executeStatement(
        QStringLiteral("delete from %1%2").arg(table(), mine(QStringLiteral("Name=?"))), dbPath(),
        keyed({kept}));
    return done ? Result::Done : Result::Failed;
}

// problem is written to without a null check, so callers must pass a valid pointer. It is left
// untouched on success.
std::optional<RoutingPreset> PresetStore::load(const QString& name, QString* problem)
{
    const QString kept = RoutingPreset::normalisedName(name);
    const auto rows = Database::queryRows(
        QStringLiteral("select Preset from %1%2").arg(table(), mine(QStringLiteral("Name=?"))), dbPath(), 1,
        keyed({kept}));
    if (rows.isEmpty()) {
        *problem = describe(Result::NoSuchPreset, kept);
        return std::nullopt;
    }
    const PresetFile::Parsed parsed = PresetFile::parse(rows.first().value(0).toString().toUtf8());
    if (!parsed.error.isEmpty()) {
        *problem = tr("The preset \"%1\" in project.db cannot be read: %2").arg(kept, parsed.error);
        return std::nullopt;
    }
    return parsed.preset;
}

std::optional<RoutingPreset> PresetStore::loadFor(const QString& name, int targetDevice,
                                                  bool targetNineOutputs, QString* problem)
{
    std::optional<RoutingPreset> preset = load(name, problem);
    // When load() found nothing, its reason stays in *problem. A preset is refused only if both
    // the device and the model differ; another device of the same model may use it.
    if (preset && targetDevice != deviceId && preset->nineOutputs != targetNineOutputs) {
        *problem =
            tr("The preset \"%1\" belongs to another switcher, a %2; this one is a %3.")
                .arg(RoutingPreset::normalisedName(name), RoutingPreset::modelName(preset->nineOutputs),
                     RoutingPreset::modelName(targetNineOutputs));
        return std::nullopt;
    }
    return preset;
}

QString PresetStore::describe(Result result, const QString& name)
{
    const QString kept = RoutingPreset::normalisedName(name);
    switch (result) {
    case Result::Done:
        break;
    case Result::BadName:
        // The name is passed as given, as store() does when it decides on BadName, so the text
        // fits the same check.
        return RoutingPreset::nameProblem(name);
    case Result::NameTaken:
        return tr("A preset named \"%1\" exists already.").arg(kept);
    case Result::NoSuchPreset:
        return tr("There is no preset named \"%1\".").arg(kept);
    case Result::Failed:
        return tr("project.db did not take the change; the log says why.");
    }
    // Done arrives here and gives an empty text. The switch has no default branch, which lets
    // compilers warn when a new Result lacks its case.
    return QString();
}
