// Tests of the database location and the two statement primitives.
#include "AppPaths.h"
#include "Database.h"
#include "DatabaseLock.h"
#include "DatabasePath.h"
#include "LogCapture.h"
#include "ProblemRecorder.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

const QString failurePrefix = QStringLiteral(" exe sqlstatement failure!\n detail:\ndbPath:");
const QString queryFailurePrefix = QStringLiteral("执行错误");

QString currentConnectionName()
{
    return QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pathIsBesideExecutableAndFixed();
    void firstStatementCreatesFile();
    void uniqueViolationLogsStatementWithoutValues();
    void missingTableLogsQueryFailure();
    void rowsHoldColumnCountValues();
    void valuesAreBoundLiterally_data();
    void valuesAreBoundLiterally();
    void unopenableFileIsSilent_data();
    void unopenableFileIsSilent();
    void fileThatIsNoDatabaseStaysUntouched();
    void consecutiveStatementsReleaseTheirConnection();
    void threadsUseTheirOwnConnections();
    void lockedFileCostsOneWaitAndIsToldOnce();
    void keptConnectionServesEveryStatementUntilItsScopeEnds();
    void unwritableFileIsToldOnceAndKeepsItsRows_data();
    void unwritableFileIsToldOnceAndKeepsItsRows();

private:
    TestEnvironment env;
    QString db;
};

void TestDatabase::initTestCase()
{
    // A held lock costs these tests a fraction of the program's wait.
    Database::setLockWaitBudget(300);
}

void TestDatabase::init()
{
    db = env.appDir() + "/test.db";
    QFile::remove(db);
    QDir().rmdir(db + "-journal");
}

void TestDatabase::pathIsBesideExecutableAndFixed()
{
    const QString expected = env.appDir() + "/project.db";
    QCOMPARE(DatabasePath::instance()->path(), expected);

    QTemporaryDir elsewhere;
    AppPaths::setApplicationDir(elsewhere.path());
    QCOMPARE(DatabasePath::instance()->path(), expected);
    AppPaths::setApplicationDir(env.appDir());
}

void TestDatabase::firstStatementCreatesFile()
{
    LogCapture log;
    QVERIFY(!QFile::exists(db));
    QVERIFY(
        Database::executeStatement("create table if not exists t(id integer primary key, name text)", db));
    QVERIFY(QFile::exists(db));
    QVERIFY(
        Database::executeStatement("create table if not exists t(id integer primary key, name text)", db));
    QVERIFY(Database::queryRows("select * from t", db, 2).isEmpty());
    QVERIFY(log.records().isEmpty());
}

void TestDatabase::uniqueViolationLogsStatementWithoutValues()
{
    const QString insert = "insert into t(name,secret) values(?,?)";
    QVERIFY(Database::executeStatement(
        "create table t(id integer primary key, name text unique, secret text)", db));
    QVERIFY(Database::executeStatement(insert, db, {"ADMIN", "first-secret"}));

    LogCapture log;
    QVERIFY(!Database::executeStatement(insert, db, {"ADMIN", "second-secret"}));

    const QStringList records = log.records();
    QCOMPARE(records.size(), 1);
    const QString record = records.first();
    QVERIFY2(record.startsWith(failurePrefix + " \"" + db + "\" \n error: \""), qPrintable(record));
    QVERIFY2(record.endsWith("\" \n sql statement: \"" + insert + "\""), qPrintable(record));
    QVERIFY(record.contains("UNIQUE"));
    QVERIFY(!record.contains("ADMIN"));
    QVERIFY(!record.contains("secret\""));
    QCOMPARE(Database::queryRows("select secret from t", db, 1), (QList<QVariantList>{{"first-secret"}}));
}

void TestDatabase::missingTableLogsQueryFailure()
{
    ProblemRecorder problems;
    LogCapture log;
    Database::Failure failure;
    QVERIFY(Database::queryRows("select * from nowhere where name=?", db, 2, {"hidden"}, &failure).isEmpty());
    QCOMPARE(failure.kind, Database::Failure::Statement);
    QVERIFY(problems.shown().isEmpty()); // the statement's fault, not the file's

    const QStringList records = log.records();
    QCOMPARE(records.size(), 1);
    const QString record = records.first();
    // Four blanks between the quoted path and the quoted error text.
    QVERIFY2(record.startsWith(queryFailurePrefix + " \"" + db + "\"    \""), qPrintable(record));
    QVERIFY(record.endsWith("\""));
    QVERIFY(record.contains("no such table"));
    QVERIFY(!record.contains("hidden"));
}

void TestDatabase::rowsHoldColumnCountValues()
{
    QVERIFY(Database::executeStatement("create table t(a integer, b text)", db));
    QVERIFY(Database::executeStatement("insert into t values(?,?)", db, {2, "two"}));
    QVERIFY(Database::executeStatement("insert into t values(?,?)", db, {1, "one"}));

    const QList<QVariantList> full = Database::queryRows("select * from t order by a", db, 2);
    QCOMPARE(full.size(), 2);
    QCOMPARE(full[0], (QVariantList{1, "one"}));
    QCOMPARE(full[1], (QVariantList{2, "two"}));

    const QList<QVariantList> first = Database::queryRows("select * from t where a=?", db, 1, {2});
    QCOMPARE(first, (QList<QVariantList>{{2}}));
}

void TestDatabase::valuesAreBoundLiterally_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << "O'Neil";
    QTest::newRow("percent") << "100%1 %2";
    QTest::newRow("semicolon") << "x'); drop table t; --";
    QTest::newRow("question mark") << "?";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Grüße 名字 €");
    QTest::newRow("backslash and quotes") << "C:\\path \"quoted\"";
}

void TestDatabase::valuesAreBoundLiterally()
{
    QFETCH(QString, value);
    LogCapture log;
    QVERIFY(Database::executeStatement("create table t(name text)", db));
    QVERIFY(Database::executeStatement("insert into t(name) values(?)", db, {value}));
    QCOMPARE(Database::queryRows("select name from t where name=?", db, 1, {value}),
             (QList<QVariantList>{{value}}));
    QCOMPARE(Database::queryRows("select count(*) from sqlite_master", db, 1), (QList<QVariantList>{{1}}));
    QVERIFY(log.records().isEmpty());
}

void TestDatabase::unopenableFileIsSilent_data()
{
    QTest::addColumn<QString>("layout");
    // Tests run as root, for whom permissions are no obstacle; these paths cannot be opened at all.
    QTest::newRow("parent is a regular file") << "file";
    QTest::newRow("directory in place of the file") << "directory";
}

void TestDatabase::unopenableFileIsSilent()
{
    QFETCH(QString, layout);
    QTemporaryDir dir;
    QString path;
    if (layout == "file") {
        QFile blocker(dir.path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
        blocker.close();
        path = dir.path() + "/blocker/project.db";
    } else {
        path = dir.path() + "/project.db";
        QVERIFY(QDir(dir.path()).mkdir("project.db"));
    }

    LogCapture log;
    QVERIFY(!Database::executeStatement("create table if not exists t(id integer)", path));
    QVERIFY(Database::queryRows("select * from t", path, 1).isEmpty());
    QVERIFY2(log.records().isEmpty(), qPrintable(log.records().join('|')));
    QVERIFY(!QSqlDatabase::contains(currentConnectionName()));
}

void TestDatabase::fileThatIsNoDatabaseStaysUntouched()
{
    QByteArray garbage(4096, 'x');
    garbage.prepend("plain text, not SQLite\n");
    QFile file(db);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();

    ProblemRecorder problems;
    LogCapture log;
    Database::Failure failure;
    QVERIFY(!Database::executeStatement("create table if not exists t(id integer)", db, {}, &failure));
    QCOMPARE(failure.kind, Database::Failure::Unreadable);
    QVERIFY(!Database::executeStatement("insert into t values(?)", db, {1}));
    QVERIFY(Database::queryRows("select * from t", db, 1).isEmpty());

    QCOMPARE(log.recordsStartingWith(failurePrefix).size(), 2);
    QCOMPARE(log.recordsStartingWith(queryFailurePrefix).size(), 1);
    const QStringList shown = problems.shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith("test.db|") && shown[0].contains(QDir::toNativeSeparators(db)) &&
                 shown[0].contains("cannot be read"),
             qPrintable(shown[0]));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), garbage);
}

void TestDatabase::consecutiveStatementsReleaseTheirConnection()
{
    LogCapture log;
    QVERIFY(Database::executeStatement("create table t(id integer)", db));
    QVERIFY(!QSqlDatabase::contains(currentConnectionName()));
    QVERIFY(Database::executeStatement("insert into t values(?)", db, {7}));
    QVERIFY(!QSqlDatabase::contains(currentConnectionName()));
    QCOMPARE(Database::queryRows("select id from t", db, 1), (QList<QVariantList>{{7}}));
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    // A shared or lingering registration would make Qt warn about duplicates or handles in use.
    QVERIFY2(log.records().isEmpty(), qPrintable(log.records().join('|')));
}

void TestDatabase::threadsUseTheirOwnConnections()
{
    constexpr int rowsPerThread = 100;
    LogCapture log;
    QList<QThread*> threads;
    QVector<int> failures(3, 0);
    for (int t = 0; t < failures.size(); ++t) {
        const QString path = env.appDir() + QString("/thread%1.db").arg(t);
        QFile::remove(path);
        threads.append(QThread::create([path, &failures, t] {
            if (!Database::executeStatement("create table t(id integer)", path))
                ++failures[t];
            for (int i = 0; i < rowsPerThread; ++i)
                if (!Database::executeStatement("insert into t values(?)", path, {i}))
                    ++failures[t];
        }));
    }
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        QVERIFY(thread->wait());
        delete thread;
    }

    QCOMPARE(failures, QVector<int>(3, 0));
    for (int t = 0; t < failures.size(); ++t)
        QCOMPARE(
            Database::queryRows("select count(*) from t", env.appDir() + QString("/thread%1.db").arg(t), 1),
            (QList<QVariantList>{{rowsPerThread}}));
    QVERIFY2(log.records().isEmpty(), qPrintable(log.records().join('|')));
}

void TestDatabase::lockedFileCostsOneWaitAndIsToldOnce()
{
    QVERIFY(Database::executeStatement("create table t(id integer)", db));
    ProblemRecorder problems;
    LogCapture log;
    {
        DatabaseLock lock(db);
        QVERIFY(lock.isHeld());
        // The first statement spends the wait budget, the later ones fail at once (the benchmark
        // measures that); each says why it failed.
        for (int statement = 0; statement < 3; ++statement) {
            Database::Failure failure;
            QVERIFY(!Database::executeStatement("insert into t values(?)", db, {statement}, &failure));
            QCOMPARE(failure.kind, Database::Failure::Locked);
            QVERIFY(Database::queryRows("select id from t", db, 1, {}, &failure).isEmpty());
            QCOMPARE(failure.kind, Database::Failure::Locked);
        }
    }
    // Once the other program lets go, statements get through again.
    QVERIFY(Database::executeStatement("insert into t values(?)", db, {7}));
    QCOMPARE(Database::queryRows("select id from t", db, 1), (QList<QVariantList>{{7}}));

    const QStringList shown = problems.shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(QDir::toNativeSeparators(db)) && shown[0].contains("locked"),
             qPrintable(shown[0]));
    QVERIFY(log.records().filter("database is locked").size() >= 1);
}

void TestDatabase::keptConnectionServesEveryStatementUntilItsScopeEnds()
{
    LogCapture log;
    const QString other = env.appDir() + QStringLiteral("/other.db");
    {
        Database::KeepOpen outer;
        QVERIFY(Database::executeStatement("create table t(id integer)", db));
        QVERIFY(QSqlDatabase::contains(currentConnectionName()));
        {
            Database::KeepOpen inner;
            QVERIFY(Database::executeStatement("insert into t values(?)", db, {1}));
        }
        // Still kept by the outer scope; a statement on another file moves the connection there.
        QVERIFY(QSqlDatabase::database(currentConnectionName(), false).isOpen());
        QVERIFY(Database::executeStatement("create table u(id integer)", other));
        QVERIFY(Database::executeTransaction(
            {{"insert into t values(?)", {2}}, {"insert into t values(?)", {3}}}, db));
        QCOMPARE(Database::queryRows("select id from t order by id", db, 1),
                 (QList<QVariantList>{{1}, {2}, {3}}));
        // A lock held past the wait ends the sharing: the next statement opens again and gets
        // through once the other program lets go.
        {
            DatabaseLock lock(db);
            QVERIFY(lock.isHeld());
            Database::Failure failure;
            QVERIFY(!Database::executeStatement("insert into t values(?)", db, {4}, &failure));
            QCOMPARE(failure.kind, Database::Failure::Locked);
        }
        QVERIFY(Database::executeStatement("insert into t values(?)", db, {5}));
    }
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    QCOMPARE(Database::queryRows("select id from t order by id", db, 1),
             (QList<QVariantList>{{1}, {2}, {3}, {5}}));
    QCOMPARE(Database::queryRows("select count(*) from u", other, 1), (QList<QVariantList>{{0}}));
    QVERIFY2(log.records().filter("QSqlDatabase").isEmpty(), qPrintable(log.records().join('|')));
}

void TestDatabase::unwritableFileIsToldOnceAndKeepsItsRows_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("readable");
    // Ways that stop even root: the file's header asks for read-only use, or the journal that
    // every change needs cannot be created.
    QTest::newRow("read-only database") << "header" << true;
    QTest::newRow("journal cannot be created") << "journal" << false;
}

void TestDatabase::unwritableFileIsToldOnceAndKeepsItsRows()
{
    QFETCH(QString, layout);
    QFETCH(bool, readable);
    QVERIFY(Database::executeStatement("create table t(name text)", db));
    QVERIFY(Database::executeStatement("insert into t values(?)", db, {"kept"}));
    if (layout == "header") {
        QFile file(db);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(18)); // file format write version: above 2 means read-only
        QVERIFY(file.putChar(3));
    } else {
        QVERIFY(QDir().mkdir(db + "-journal"));
    }
    const QByteArray stored = fileBytes(db);

    ProblemRecorder problems;
    QVERIFY(!Database::executeStatement("insert into t values(?)", db, {"new"}));
    QVERIFY(!Database::executeStatement("update t set name=?", db, {"changed"}));
    const QStringList shown = problems.shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith("test.db|") && shown[0].contains(QDir::toNativeSeparators(db)) &&
                 shown[0].contains("cannot be written"),
             qPrintable(shown[0]));
    if (readable)
        QCOMPARE(Database::queryRows("select name from t", db, 1), (QList<QVariantList>{{"kept"}}));
    QCOMPARE(fileBytes(db), stored);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "TestDatabase.moc"
