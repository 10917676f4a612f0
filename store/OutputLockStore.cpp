// Output locks of one switcher, kept in project.db.
#include "OutputLockStore.h"

#include "Database.h"
#include "DatabasePath.h"

namespace {

// Answers questions about locks from a map in memory and writes each change through to project.db.
// The constructor and reload fill the map from the table. lock and unlock write the database
// first, and change the map and emit lockChangedSig only when that succeeded. What another program
// changes shows up here only after reload.
QString dbPath()
{
    return DatabasePath::instance()->path();
}

} // namespace

OutputLockStore::OutputLockStore(int device, QObject* parent) : QObject(parent), deviceId(device)
{
    // Needed for lockChangedSig to carry a LevelOutput through a queued connection.
    qRegisterMetaType<LevelOutput>();
    Database::executeStatement(QStringLiteral("create table if not exists output_lock(device integer, "
                                              "level integer, output integer, owner text not null, "
                                              "locked_at text not null, primary key(device, level, output))"),
                               dbPath());
    // Comes after the create statement, since the select needs the table.
    locks = readLocks();
}

QMap<LevelOutput, OutputLockStore::Lock> OutputLockStore::readLocks() const
{
    QMap<LevelOutput, Lock> read;
    const auto rows = Database::queryRows(
        QStringLiteral("select level, output, owner, locked_at from output_lock where device=?"), dbPath(), 4,
        {deviceId});
    for (const QVariantList& row : rows) {
        const int level = row.value(0).toInt();
        // Checked before the cast, so that no RoutingLevel outside Video to Infrared gets into the
        // map; such a row is passed over.
        if (level < int(RoutingLevel::Video) || level > int(RoutingLevel::Infrared))
            continue;
        QDateTime at = QDateTime::fromString(row.value(3).toString(), Qt::ISODate);
        // Text without a zone mark is parsed as local time. setTimeSpec keeps the clock reading
        // and changes only its label, so 12:00 becomes 12:00 UTC and is not shifted.
        at.setTimeSpec(Qt::UTC);
        read.insert({RoutingLevel(level), row.value(1).toInt()}, {row.value(2).toString(), at});
    }
    return read;
}

void OutputLockStore::reload()
{
    const QMap<LevelOutput, Lock> before = locks;
    // Replaced before any signal goes out, so that a slot calling lockOf sees the new state.
    locks = readLocks();
    // Collects the outputs of both maps, each once: one found only in before has lost its lock,
    // one found only in locks has gained it.
    QList<LevelOutput> outputs = before.keys();
    for (const LevelOutput& output : locks.keys()) {
        if (!outputs.contains(output))
            outputs.append(output);
    }
    for (const LevelOutput& output : outputs) {
        const auto was = before.constFind(output);
        const auto now = locks.constFind(output);
        const bool same = was != before.constEnd() && now != locks.constEnd() && was->owner == now->owner &&
                          was->lockedAt == now->lockedAt;
        if (!same)
            emit lockChangedSig(output);
    }
}

std::optional<OutputLockStore::Lock> OutputLockStore::lockOf(const LevelOutput& output) const
{
    const auto found = locks.constFind(output);
    if (found == locks.constEnd())
        return std::nullopt;
    return *found;
}

// The table's primary key makes the insert fail when another program has locked the output since
// the last read. That comes back as DatabaseFailure, and the map learns of the other lock at the
// next reload.
OutputLockStore::Result OutputLockStore::lock(const LevelOutput& output, const QString& owner)
{
    if (locks.contains(output))
        return Result::AlreadyLocked;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Insert, not replace: a lock another program took meanwhile stays its lock.
    if (!Database::executeStatement(
            QStringLiteral(
                "insert into output_lock(device, level, output, owner, locked_at) values(?,?,?,?,?)"),
            dbPath(), {deviceId, int(output.level), output.output, owner, now.toString(Qt::ISODate)}))
        return Result::DatabaseFailure;
    locks.insert(output, {owner, now});
    emit lockChangedSig(output);
    return Result::Done;
}

OutputLockStore::Result OutputLockStore::unlock(const LevelOutput& output, const QString& by,
                                                bool byAdministrator)
{
    const auto found = locks.constFind(output);
    if (found == locks.constEnd())
        return Result::NotLocked;
    // Names are compared exactly, capitals included. Whether by is an administrator is for the
    // caller to establish.
    if (found->owner != by && !byAdministrator)
        return Result::NotOwner;
    if (!Database::executeStatement(
            QStringLiteral("delete from output_lock where device=? and level=? and output=?"), dbPath(),
            {deviceId, int(output.level), output.output}))
        return Result::DatabaseFailure;
    // found points into this map and must not be used after the removal.
    locks.remove(output);
    emit lockChangedSig(output);
    return Result::Done;
}
