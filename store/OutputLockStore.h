// Output locks of one switcher, kept in project.db: a locked output takes no route until its owner,
// or an administrator, unlocks it.
#pragma once

#include "DeviceStore.h"
#include "RoutingLevel.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

class OutputLockStore : public QObject
{
    Q_OBJECT

public:
    struct Lock
    {
        QString owner;
        QDateTime lockedAt; // UTC
    };

    enum class Result
    {
        Done,
        AlreadyLocked, // someone holds the lock already (the caller may hold it itself)
        NotLocked,
        NotOwner,       // another owner's lock, and the one unlocking is no administrator
        DatabaseFailure // project.db did not take the change; nothing changed
    };

    // The first switcher is device 1; the table is keyed by device so that every switcher keeps
    // its own locks.
    static constexpr int FirstDevice = DeviceStore::FirstDevice;

    // Creates the table when project.db has none and takes the device's locks.
    explicit OutputLockStore(int device = FirstDevice, QObject* parent = nullptr);

    // Takes the device's locks again (an account renamed carries its locks along in project.db)
    // and announces every output whose lock changed.
    void reload();

    int device() const { return deviceId; }
    std::optional<Lock> lockOf(const LevelOutput& output) const;
    bool isLocked(const LevelOutput& output) const { return locks.contains(output); }
    QMap<LevelOutput, Lock> allLocks() const { return locks; }

    Result lock(const LevelOutput& output, const QString& owner);
    // An owner unlocks its own locks; an administrator anyone's.
    Result unlock(const LevelOutput& output, const QString& by, bool byAdministrator);

signals:
    void lockChangedSig(const LevelOutput& output);

private:
    QMap<LevelOutput, Lock> readLocks() const;

    int deviceId;
    QMap<LevelOutput, Lock> locks;
};

Q_DECLARE_METATYPE(LevelOutput)
