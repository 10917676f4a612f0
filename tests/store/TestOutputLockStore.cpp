// Tests of the output locks kept in project.db.
#include "Database.h"
#include "DatabasePath.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Checks that output locks live in the database and not just in the object that made them: each
// result that must last is read again through a freshly built OutputLockStore. init() drops the
// lock table before each test, so building a store has to create it again. The unlock cases run
// once for each row of their data function, and the last test compares the table list before and
// after a store is built.
QString db()
{
    return DatabasePath::instance()->path();
}

QStringList tableNames()
{
    QStringList names;
    for (const QVariantList& row :
         Database::queryRows("select name from sqlite_master where type='table' order by name", db(), 1))
        names.append(row.value(0).toString());
    return names;
}

} // namespace

class TestOutputLockStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void locksSurviveARestartPerDeviceAndLevel();
    void unlockRules_data();
    void unlockRules();
    void anExistingDatabaseGainsOnlyTheTable();

private:
    TestEnvironment env;
};

void TestOutputLockStore::init()
{
    // The database's place is fixed at its first use: every test starts from a database without locks.
    QVERIFY(Database::executeStatement("drop table if exists output_lock", db()));
}

void TestOutputLockStore::locksSurviveARestartPerDeviceAndLevel()
{
    {
        OutputLockStore first;
        QSignalSpy changes(&first, &OutputLockStore::lockChangedSig);
        QCOMPARE(first.lock({RoutingLevel::Video, 3}, "alice"), OutputLockStore::Result::Done);
        QCOMPARE(first.lock({RoutingLevel::HdmiAudio, 3}, "bob"), OutputLockStore::Result::Done);
        // A refused lock must neither change the owner nor emit the signal: three calls, two of
        // them successful, give a count of 2.
        QCOMPARE(first.lock({RoutingLevel::Video, 3}, "bob"), OutputLockStore::Result::AlreadyLocked);
        QCOMPARE(changes.count(), 2);
        // Another device number has its own locks, so carol can take the video output 3 that alice
        // holds on the default device.
        OutputLockStore second(2);
        QCOMPARE(second.lock({RoutingLevel::Video, 3}, "carol"), OutputLockStore::Result::Done);
    }
    OutputLockStore restarted;
    QCOMPARE(restarted.lockOf({RoutingLevel::Video, 3})->owner, QStringLiteral("alice"));
    QCOMPARE(restarted.lockOf({RoutingLevel::HdmiAudio, 3})->owner, QStringLiteral("bob"));
    // The same output on another level, and another output on the same level, must stay free: both
    // parts of the key count.
    QVERIFY(!restarted.isLocked({RoutingLevel::AnalogAudio, 3}));
    QVERIFY(!restarted.isLocked({RoutingLevel::Video, 4}));
    const QDateTime at = restarted.lockOf({RoutingLevel::Video, 3})->lockedAt;
    QCOMPARE(at.timeSpec(), Qt::UTC);
    QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    QCOMPARE(OutputLockStore(2).lockOf({RoutingLevel::Video, 3})->owner, QStringLiteral("carol"));
}

void TestOutputLockStore::unlockRules_data()
{
    QTest::addColumn<QString>("by");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("stillLocked");
    QTest::newRow("owner") << "alice" << false << int(OutputLockStore::Result::Done) << false;
    QTest::newRow("another operator") << "bob" << false << int(OutputLockStore::Result::NotOwner) << true;
    QTest::newRow("an administrator") << "ADMIN" << true << int(OutputLockStore::Result::Done) << false;
}

void TestOutputLockStore::unlockRules()
{
    QFETCH(QString, by);
    QFETCH(bool, administrator);
    QFETCH(int, result);
    QFETCH(bool, stillLocked);
    const LevelOutput output{RoutingLevel::Infrared, 2};
    OutputLockStore locks;
    QCOMPARE(locks.lock(output, "alice"), OutputLockStore::Result::Done);
    QCOMPARE(int(locks.unlock(output, by, administrator)), result);
    QCOMPARE(locks.isLocked(output), stillLocked);
    // A new store reads the database, so this fails if unlock() changed memory alone.
    QCOMPARE(OutputLockStore().isLocked(output), stillLocked);
    // Output 5 was never locked, so the answer is NotLocked for bob and the administrator too,
    // whatever their rights.
    QCOMPARE(locks.unlock({RoutingLevel::Infrared, 5}, by, administrator),
             OutputLockStore::Result::NotLocked);
}

void TestOutputLockStore::anExistingDatabaseGainsOnlyTheTable()
{
    {
        PortNameStore names;
        names.setPortName(2, "Projector", OutputName);
    }
    const QStringList before = tableNames();
    QVERIFY(!before.contains("output_lock"));
    OutputLockStore locks;
    QStringList expected = before;
    expected.append("output_lock");
    // Both orders compare character codes, so capitals come before the lower-case output_lock in
    // the query and in this list.
    expected.sort();
    QCOMPARE(tableNames(), expected);
    QCOMPARE(PortNameStore().portNames(OutputName).value(2), QStringLiteral("Projector"));
}

QTEST_GUILESS_MAIN(TestOutputLockStore)
#include "TestOutputLockStore.moc"
