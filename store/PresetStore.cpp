// The routing presets of project.db, one row per preset holding its preset document.
#include "PresetStore.h"

#include "Database.h"
#include "DatabasePath.h"
#include "PresetFile.h"

namespace {

QString dbPath()
{
    return DatabasePath::instance()->path();
}

} // namespace

PresetStore::PresetStore()
{
    Database::executeStatement(QStringLiteral("create table if not exists RoutingPreset("
                                              "Name text primary key,SavedAt text,Preset text)"),
                               dbPath());
}

QList<PresetStore::Entry> PresetStore::list()
{
    QList<Entry> entries;
    const auto rows = Database::queryRows(
        QStringLiteral("select Name,SavedAt from RoutingPreset order by Name collate nocase,Name"), dbPath(),
        2);
    for (const QVariantList& row : rows) {
        QDateTime saved = QDateTime::fromString(row.value(1).toString(), Qt::ISODateWithMs);
        entries.append({row.value(0).toString(), saved.toUTC()});
    }
    return entries;
}

bool PresetStore::contains(const QString& name)
{
    return !Database::queryRows(QStringLiteral("select Name from RoutingPreset where Name=?"), dbPath(), 1,
                                {RoutingPreset::normalisedName(name)})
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
    if (!replaceExisting && contains(kept))
        return Result::NameTaken;
    // The name lives in its column only, so that a rename leaves the document as it is.
    const QString statement =
        replaceExisting ? QStringLiteral("insert or replace into RoutingPreset(Name,SavedAt,Preset) "
                                         "values(?,?,?)")
                        : QStringLiteral("insert into RoutingPreset(Name,SavedAt,Preset) values(?,?,?)");
    const QString savedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    if (Database::executeStatement(statement, dbPath(),
                                   {kept, savedAt, QString::fromUtf8(PresetFile::write(preset))}))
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
    if (newName == oldName)
        return Result::Done;
    if (contains(newName))
        return Result::NameTaken;
    const bool done = Database::executeStatement(
        QStringLiteral("update RoutingPreset set Name=? where Name=?"), dbPath(), {newName, oldName});
    return done ? Result::Done : Result::Failed;
}

PresetStore::Result PresetStore::remove(const QString& name)
{
    const QString kept = RoutingPreset::normalisedName(name);
    if (!contains(kept))
        return Result::NoSuchPreset;
    const bool done = Database::executeStatement(QStringLiteral("delete from RoutingPreset where Name=?"),
                                                 dbPath(), {kept});
    return done ? Result::Done : Result::Failed;
}

std::optional<RoutingPreset> PresetStore::load(const QString& name, QString* problem)
{
    const QString kept = RoutingPreset::normalisedName(name);
    const auto rows = Database::queryRows(QStringLiteral("select Preset from RoutingPreset where Name=?"),
                                          dbPath(), 1, {kept});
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

QString PresetStore::describe(Result result, const QString& name)
{
    const QString kept = RoutingPreset::normalisedName(name);
    switch (result) {
    case Result::Done:
        break;
    case Result::BadName:
        return RoutingPreset::nameProblem(name);
    case Result::NameTaken:
        return tr("A preset named \"%1\" exists already.").arg(kept);
    case Result::NoSuchPreset:
        return tr("There is no preset named \"%1\".").arg(kept);
    case Result::Failed:
        return tr("project.db did not take the change; the log says why.");
    }
    return QString();
}
