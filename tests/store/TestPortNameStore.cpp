// Tests of the operator-given port names.
#include "Database.h"
#include "DatabasePath.h"
#include "LogCapture.h"
#include "PortNameStore.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>
#include <functional>

namespace {

// Checks the five tables of port names through PortNameStore's own methods, and through direct SQL
// where the schema or a damaged database matters. accessByTable() pairs each table with its writer
// and reader, so one test body can cover them all and also see whether a write reached a wrong
// table. init() deletes the database file before each test, so the first store built in a test has
// to create the tables. The failure tests read the log through LogCapture, which they start only
// after the setup.
const QString failurePrefix = QStringLiteral(" exe sqlstatement failure!\n detail:\ndbPath:");
const QString queryFailurePrefix = QStringLiteral("执行错误");

using Writer = std::function<bool(PortNameStore&, int, const QString&)>;
using Reader = std::function<QMap<int, QString>(PortNameStore&)>;

// The writer and reader of each table, by table name.
struct Access
{
    Writer write;
    Reader read;
};

// Three tables share setPortName() and portNames() and differ by the kind passed; audio and
// infrared outputs have methods of their own. The lambdas capture nothing and take the store as an
// argument, so they work on whichever store a test has built.
QMap<QString, Access> accessByTable()
{
    return {
        {"InPortName",
         {[](PortNameStore& s, int p, const QString& n) { return s.setPortName(p, n, VideoInputName); },
          [](PortNameStore& s) { return s.portNames(VideoInputName); }}},
        {"OutPortName",
         {[](PortNameStore& s, int p, const QString& n) { return s.setPortName(p, n, OutputName); },
          [](PortNameStore& s) { return s.portNames(OutputName); }}},
        {"InAudioName",
         {[](PortNameStore& s, int p, const QString& n) { return s.setPortName(p, n, AudioInputName); },
          [](PortNameStore& s) { return s.portNames(AudioInputName); }}},
        {"OutAudioPortName",
         {[](PortNameStore& s, int p, const QString& n) { return s.setAudioOutputName(p, n); },
          [](PortNameStore& s) { return s.audioOutputNames(); }}},
        {"OutInfarePortName",
         {[](PortNameStore& s, int p, const QString& n) { return s.setIrOutputName(p, n); },
          [](PortNameStore& s) { return s.irOutputNames(); }}},
    };
}

QString db()
{
    return DatabasePath::instance()->path();
}

// SQLite keeps a table's CREATE text in sqlite_master as it was written, spaces included, so the
// runs of 31 spaces are part of what is compared.
QString spacedTable(const QString& table)
{
    const QString run(31, QLatin1Char(' '));
    return "CREATE TABLE " + table + "(" + run + "Port integer primary key," + run + "PortName text" + run +
           ")";
}

} // namespace

class TestPortNameStore : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void freshDatabaseHoldsFiveEmptyTables();
    void namesAreStoredLiterally_data();
    void namesAreStoredLiterally();
    void secondRenameReplacesTheFirst();
    void otherKindsReadOutputNames_data();
    void otherKindsReadOutputNames();
    void mapsAreOrderedByPort();
    void missingTableIsLoggedAndKeepsOtherTables();
    void fileThatIsNoDatabaseGivesEmptyMaps();

private:
    TestEnvironment env;
};

void TestPortNameStore::init()
{
    // The result is ignored because the file does not exist before the first test. Stores are
    // local to the tests, so none is alive here.
    QFile::remove(env.databasePath());
}

void TestPortNameStore::freshDatabaseHoldsFiveEmptyTables()
{
    LogCapture log;
    PortNameStore store;
    // Listed in the order of creation, which the query's rowid order shows in a new file;
    // InAudioName comes second and has no runs of spaces.
    const QList<QVariantList> expected = {
        {"InPortName", spacedTable("InPortName")},
        {"InAudioName", "CREATE TABLE InAudioName(Port integer primary key,PortName text)"},
        {"OutPortName", spacedTable("OutPortName")},
        {"OutAudioPortName", spacedTable("OutAudioPortName")},
        {"OutInfarePortName", spacedTable("OutInfarePortName")},
    };
    QCOMPARE(
        Database::queryRows("select name, sql from sqlite_master where type='table' order by rowid", db(), 2),
        expected);
    for (const Access& access : accessByTable())
        QVERIFY(access.read(store).isEmpty());
    // The capture began before the store was built, so creating the tables must be silent too.
    QVERIFY(log.records().isEmpty());
}

void TestPortNameStore::namesAreStoredLiterally_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    for (const QString& table : accessByTable().keys()) {
        const QByteArray tag = table.toLatin1();
        QTest::newRow(tag + ", quote") << table << "O'Neil";
        // QString::arg() would treat %1 and %2 as places to fill, so this name survives only if it
        // is not run through such a template.
        QTest::newRow(tag + ", percent") << table << "50%1 %2";
        // Pasted into the SQL text, this name would close the literal and drop the table; bound as
        // a value it is just text.
        QTest::newRow(tag + ", semicolon") << table << "x'); drop table " + table + "; --";
        QTest::newRow(tag + ", non-ASCII") << table << QString::fromUtf8("Bühne 输入 ✓");
    }
}

void TestPortNameStore::namesAreStoredLiterally()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    PortNameStore store;
    LogCapture log;
    const auto tables = accessByTable();
    QVERIFY(tables[table].write(store, 4, name));

    // Reads all five tables after one write: the named table holds port 4 alone and the other four
    // stay empty.
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QMap<int, QString> expected =
            it.key() == table ? QMap<int, QString>{{4, name}} : QMap<int, QString>{};
        QCOMPARE(it->read(store), expected);
    }
    QVERIFY(log.records().isEmpty());
}

void TestPortNameStore::secondRenameReplacesTheFirst()
{
    PortNameStore store;
    QVERIFY(store.setPortName(3, "Camera", VideoInputName));
    QVERIFY(store.setPortName(3, "Lectern", VideoInputName));
    QCOMPARE(store.portNames(VideoInputName), (QMap<int, QString>{{3, "Lectern"}}));
    // Counts the rows themselves, since a map keyed by port would hide a second row for port 3.
    QCOMPARE(Database::queryRows("select count(*) from InPortName", db(), 1), (QList<QVariantList>{{1}}));
}

void TestPortNameStore::otherKindsReadOutputNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("output") << 1;
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
    // Numbers that stand for no known kind must fall back to the output names rather than give an
    // empty map.
    QTest::newRow("99") << 99;
}

void TestPortNameStore::otherKindsReadOutputNames()
{
    QFETCH(int, kind);
    PortNameStore store;
    // Port 2 gets a different name in each of three tables, so the name read back shows which
    // table was used.
    QVERIFY(store.setPortName(2, "Projector", OutputName));
    QVERIFY(store.setPortName(2, "Camera", VideoInputName));
    QVERIFY(store.setPortName(2, "Microphone", AudioInputName));
    QCOMPARE(store.portNames(kind), (QMap<int, QString>{{2, "Projector"}}));
}

void TestPortNameStore::mapsAreOrderedByPort()
{
    PortNameStore store;
    // Inserted as 9, 2, 5 and expected as 2, 5, 9. The store must be built first, as it creates
    // the table.
    QVERIFY(Database::executeStatement("insert into OutInfarePortName values(9,'nine'),(2,'two'),(5,'five')",
                                       db()));
    QCOMPARE(store.irOutputNames().keys(), (QList<int>{2, 5, 9}));
    QCOMPARE(store.irOutputNames().values(), (QStringList{"two", "five", "nine"}));
}

void TestPortNameStore::missingTableIsLoggedAndKeepsOtherTables()
{
    PortNameStore store;
    // Written before the table is dropped, so that the later reads can show that the loss of one
    // table leaves the others intact.
    QVERIFY(store.setAudioOutputName(1, "Hall"));
    QVERIFY(Database::executeStatement("drop table InPortName", db()));

    LogCapture log;
    // A failed read gives an empty map and one query record; the failed write below returns false
    // and logs one statement record.
    QVERIFY(store.portNames(VideoInputName).isEmpty());
    QVERIFY(!store.setPortName(1, "Secret Room", VideoInputName));
    QCOMPARE(log.recordsStartingWith(queryFailurePrefix).size(), 1);
    const QStringList failures = log.recordsStartingWith(failurePrefix);
    QCOMPARE(failures.size(), 1);
    // The logged statement ends with its placeholders, not the values, so a name given by an
    // operator does not get into the log.
    QVERIFY(failures[0].endsWith(
        "sql statement: \"insert or replace into InPortName(Port,PortName) values(?,?)\""));
    QVERIFY(!failures[0].contains("Secret Room"));
    QCOMPARE(store.audioOutputNames(), (QMap<int, QString>{{1, "Hall"}}));

    // Building another store creates the missing table again, and the name saved in the audio
    // table is still there.
    PortNameStore restarted;
    QVERIFY(restarted.setPortName(1, "Stage", VideoInputName));
    QCOMPARE(restarted.portNames(VideoInputName), (QMap<int, QString>{{1, "Stage"}}));
    QCOMPARE(restarted.audioOutputNames(), (QMap<int, QString>{{1, "Hall"}}));
}

void TestPortNameStore::fileThatIsNoDatabaseGivesEmptyMaps()
{
    // 15 bytes repeated 200 times give 3000 bytes that do not begin with SQLite's file header.
    const QByteArray garbage = QByteArray("no tables here\n").repeated(200);
    QFile file(env.databasePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    // Closed before the store is built, so that all the bytes are on disk when SQLite opens the
    // file.
    file.close();

    PortNameStore store;
    QVERIFY(!store.setPortName(1, "Stage", VideoInputName));
    for (const Access& access : accessByTable())
        QVERIFY(access.read(store).isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must stay byte for byte the same: a failed open or write may not replace what it
    // finds there.
    QCOMPARE(file.readAll(), garbage);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because a class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestPortNameStore)
#include "TestPortNameStore.moc"
