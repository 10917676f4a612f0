// Tests of the choices each account keeps for itself.
#include "AccountSettingsStore.h"
#include "Database.h"
#include "DatabasePath.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>

// Checks that yes/no choices written for an account name and key come back as stored, and that the
// caller's fallback is returned where no usable value exists. init() deletes the database file
// before each test, so rows from one test cannot reach the next. The tests go through
// AccountSettingsStore, and use raw SQL where they plant odd values or count the stored rows.
class TestAccountSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void flagsAreKeptPerAccountAndKey();
    void unusableValuesGiveTheFallback_data();
    void unusableValuesGiveTheFallback();
    void nobodyKeepsNothing();

private:
    TestEnvironment env;
};

void TestAccountSettingsStore::init()
{
    // The result is ignored, because there may be no file yet to remove.
    QFile::remove(env.databasePath());
}

void TestAccountSettingsStore::flagsAreKeptPerAccountAndKey()
{
    const AccountSettingsStore settings;
    // Nothing is stored yet, so each call has to return its own fallback, false and then true.
    QCOMPARE(settings.flag("alice", AccountSettingsStore::TakeModeKey, false), false);
    QCOMPARE(settings.flag("alice", AccountSettingsStore::AskBeforeBulkCutKey, true), true);

    QVERIFY(settings.setFlag("alice", AccountSettingsStore::TakeModeKey, true));
    QVERIFY(settings.setFlag("bob", AccountSettingsStore::AskBeforeBulkCutKey, false));
    QCOMPARE(settings.flag("alice", AccountSettingsStore::TakeModeKey, false), true);
    QCOMPARE(settings.flag("alice", AccountSettingsStore::AskBeforeBulkCutKey, true), true);
    QCOMPARE(settings.flag("bob", AccountSettingsStore::TakeModeKey, false), false);
    QCOMPARE(settings.flag("bob", AccountSettingsStore::AskBeforeBulkCutKey, true), false);
    // Names are compared exactly.
    QCOMPARE(settings.flag("Alice", AccountSettingsStore::TakeModeKey, false), false);

    // Overwrites alice's earlier true. The next read passes true as fallback, so a false answer
    // can only come from the stored row, and a new store object shows that the value lives in the
    // database.
    QVERIFY(settings.setFlag("alice", AccountSettingsStore::TakeModeKey, false));
    QCOMPARE(AccountSettingsStore().flag("alice", AccountSettingsStore::TakeModeKey, true), false);
    // Three writes went to two pairs of name and key, so two rows remain; the reads add none.
    QCOMPARE(Database::queryRows("select count(*) from account_setting", DatabasePath::instance()->path(), 1)
                 .value(0)
                 .value(0)
                 .toInt(),
             2);
}

void TestAccountSettingsStore::unusableValuesGiveTheFallback_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("null") << QVariant();
    QTest::newRow("text") << QVariant("yes");
    QTest::newRow("another number") << QVariant("2");
}

void TestAccountSettingsStore::unusableValuesGiveTheFallback()
{
    QFETCH(QVariant, stored);
    const AccountSettingsStore settings;
    // Planted by SQL to get past setFlag(). The store is constructed first, since init() removed
    // the file and the insert needs the table.
    QVERIFY(Database::executeStatement("insert into account_setting values('alice','TakeMode',?)",
                                       DatabasePath::instance()->path(), {stored}));
    // Both fallbacks are tried, because a single one could agree by chance with a misread value.
    QCOMPARE(settings.flag("alice", AccountSettingsStore::TakeModeKey, true), true);
    QCOMPARE(settings.flag("alice", AccountSettingsStore::TakeModeKey, false), false);
}

void TestAccountSettingsStore::nobodyKeepsNothing()
{
    const AccountSettingsStore settings;
    // A null name is refused on writing and gives the fallback on reading.
    QVERIFY(!settings.setFlag(QString(), AccountSettingsStore::TakeModeKey, true));
    QCOMPARE(settings.flag(QString(), AccountSettingsStore::TakeModeKey, false), false);
}

QTEST_GUILESS_MAIN(TestAccountSettingsStore)
#include "TestAccountSettingsStore.moc"
