// Tests of the local accounts, the login mode and the remembered login.
#include "AccountsStore.h"
#include "Database.h"
#include "DatabasePath.h"
#include "LogCapture.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const QString failurePrefix = QStringLiteral(" exe sqlstatement failure!\n detail:\ndbPath:");
const QString queryFailurePrefix = QStringLiteral("执行错误");

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

QString db()
{
    return DatabasePath::instance()->path();
}

QList<QVariantList> rows(const QString& statement, int columns)
{
    return Database::queryRows(statement, db(), columns);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QVariantList> passwordRow()
{
    return rows("select * from PasswordTable", 3);
}

} // namespace

class TestAccountsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void freshDatabaseHoldsTablesAndAdmin();
    void existingAdminKeepsItsPassword();
    void addUserRejectsEmptyFields_data();
    void addUserRejectsEmptyFields();
    void addUserRejectsExistingName();
    void namesAndPasswordsAreLiteral_data();
    void namesAndPasswordsAreLiteral();
    void checkLoginIsExact_data();
    void checkLoginIsExact();
    void passwordsAreSaltedHashes();
    void updateAndDeleteAddressRowsById();
    void plainTextDatabaseIsConverted();
    void loginModeRowIsCreatedLazily();
    void setRememberReplacesTheRow_data();
    void setRememberReplacesTheRow();
    void rememberedLoginNeedsTheRightPassword();
    void rememberedLoginIsBoundToAccount_data();
    void rememberedLoginIsBoundToAccount();
    void brokenDatabaseGivesNeutralResults_data();
    void brokenDatabaseGivesNeutralResults();
    void missingTableIsLoggedAndKeepsOtherRows();

private:
    void removeDatabase();

    TestEnvironment env;
    // ADMIN ("first-pass") and Operator ("Secret"): copied in for each test, since every
    // fresh hash costs a full key derivation.
    QString templateDb;
};

void TestAccountsStore::initTestCase()
{
    {
        AccountsStore store("first-pass");
        QVERIFY(store.addUser("Operator", "Secret"));
    }
    templateDb = env.workDir() + "/template.db";
    QVERIFY(QFile::copy(env.databasePath(), templateDb));
}

void TestAccountsStore::init()
{
    removeDatabase();
    QVERIFY(QFile::copy(templateDb, env.databasePath()));
}

void TestAccountsStore::removeDatabase()
{
    if (QFileInfo(env.databasePath()).isDir())
        QDir(env.databasePath()).removeRecursively();
    else
        QFile::remove(env.databasePath());
}

void TestAccountsStore::freshDatabaseHoldsTablesAndAdmin()
{
    removeDatabase();
    LogCapture log;
    AccountsStore store("first-pass");
    QVERIFY(QFile::exists(env.databasePath()));

    const QList<QVariantList> expectedTables = {
        {"user", "CREATE TABLE user(" + blanks(26) + "id integer primary key," + blanks(26) +
                     "username text unique," + blanks(26) + "type integer," + blanks(26) +
                     "password text not null)"},
        {"loginmodel", "CREATE TABLE loginmodel(" + blanks(34) + "id integer primary key," + blanks(34) +
                           "model integer not null)"},
        {"PasswordTable", "CREATE TABLE PasswordTable(" + blanks(29) + "id integer primary key," +
                              blanks(28) + "isRemember integer," + blanks(28) + "password" + blanks(3) +
                              "text" + blanks(27) + ")"},
    };
    QCOMPARE(rows("select name, sql from sqlite_master where type='table' order by rowid", 2),
             expectedTables);

    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 1);
    QCOMPARE(users[0].mid(0, 3), (QVariantList{1, "ADMIN", 0}));
    QVERIFY2(users[0][3].toString().startsWith("pbkdf2-sha256$100000$"), qPrintable(users[0][3].toString()));
    QVERIFY(store.checkLogin("ADMIN", "first-pass"));
    QVERIFY(log.records().isEmpty());
}

void TestAccountsStore::existingAdminKeepsItsPassword()
{
    AccountsStore second("second-pass");
    QVERIFY(second.checkLogin("ADMIN", "first-pass"));
    QVERIFY(!second.checkLogin("ADMIN", "second-pass"));
    QCOMPARE(second.listUsers().size(), 2);
    QFile::remove(env.databasePath());
    AccountsStore builtIn;
    QVERIFY(builtIn.checkLogin("ADMIN", QVK_INITIAL_ADMIN_PASSWORD));
}

void TestAccountsStore::addUserRejectsEmptyFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("empty name") << ""
                                << "secret";
    QTest::newRow("empty password") << "operator"
                                    << "";
}

void TestAccountsStore::addUserRejectsEmptyFields()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    AccountsStore store("first-pass");
    LogCapture log;
    QVERIFY(!store.addUser(name, password));
    QVERIFY(log.records().isEmpty());
    QCOMPARE(store.listUsers().size(), 2);
}

void TestAccountsStore::addUserRejectsExistingName()
{
    AccountsStore store("first-pass");
    LogCapture log;
    QVERIFY(!store.addUser("Operator", "two-secret"));

    const QStringList records = log.recordsStartingWith(failurePrefix);
    QCOMPARE(records.size(), 1);
    QVERIFY(records[0].endsWith("sql statement: \"insert into user(username,password) values(?,?)\""));
    QVERIFY(!records[0].contains("Operator"));
    QVERIFY(!records[0].contains("two-secret"));
    QCOMPARE(store.listUsers().size(), 2);
    QVERIFY(store.checkLogin("Operator", "Secret"));
    QVERIFY(!store.checkLogin("Operator", "two-secret"));
}

void TestAccountsStore::namesAndPasswordsAreLiteral_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("nearMiss");
    QTest::newRow("single quote") << "O'Neil"
                                  << "it's"
                                  << "its";
    QTest::newRow("percent and digit") << "50%1"
                                       << "%1%2"
                                       << "%1";
    QTest::newRow("semicolon") << "a; drop table user; --"
                               << "x';--"
                               << "x'";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Jürgen 王") << QString::fromUtf8("пароль€") << "пароль";
    QTest::newRow("blanks around") << " pad "
                                   << " pw "
                                   << "pw";
}

void TestAccountsStore::namesAndPasswordsAreLiteral()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, nearMiss);
    AccountsStore store("first-pass");
    LogCapture log;
    QVERIFY(store.addUser(name, password));
    QVERIFY(store.checkLogin(name, password));
    QVERIFY(!store.checkLogin(name, nearMiss));
    QVERIFY(!store.checkLogin(name.trimmed() == name ? name + " " : name.trimmed(), password));

    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 3);
    QCOMPARE(users[2][1].toString(), name);
    QVERIFY(users[2][2].isNull());
    QVERIFY(log.records().isEmpty());
}

void TestAccountsStore::checkLoginIsExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "Operator"
                           << "Secret" << true;
    QTest::newRow("name in other case") << "operator"
                                        << "Secret" << false;
    QTest::newRow("password in other case") << "Operator"
                                            << "secret" << false;
    QTest::newRow("trailing blank on password") << "Operator"
                                                << "Secret " << false;
    QTest::newRow("no such account") << "Nobody"
                                     << "Secret" << false;
    QTest::newRow("empty password") << "Operator"
                                    << "" << false;
    QTest::newRow("stored text as password") << "Operator"
                                             << "<stored>" << false;
}

void TestAccountsStore::checkLoginIsExact()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    AccountsStore store("first-pass");
    if (password == "<stored>")
        password = store.listUsers()[1][3].toString();
    QCOMPARE(store.checkLogin(name, password), accepted);
}

void TestAccountsStore::passwordsAreSaltedHashes()
{
    AccountsStore store("first-pass");
    QVERIFY(store.addUser("alice", "hunter2-shared"));
    QVERIFY(store.addUser("bob", "hunter2-shared"));
    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 4);
    QVERIFY(users[2][3].toString() != users[3][3].toString());
    for (const QVariantList& user : users)
        QCOMPARE(user[3].toString().split('$').size(), 4);
    QVERIFY(!fileBytes(env.databasePath()).contains("hunter2-shared"));
    QVERIFY(!fileBytes(env.databasePath()).contains("first-pass"));
}

void TestAccountsStore::updateAndDeleteAddressRowsById()
{
    AccountsStore store("first-pass");
    QVERIFY(store.addUser("alice", "a"));
    QVERIFY(store.addUser("bob", "b"));
    QCOMPARE(store.listUsers()[3].mid(0, 2), (QVariantList{4, "bob"}));

    QVERIFY(store.updateUser(3, "carol", "c"));
    QVERIFY(!store.checkLogin("alice", "a"));
    QVERIFY(store.checkLogin("carol", "c"));

    QVERIFY(!store.updateUser(3, "bob", "x"));
    QVERIFY(store.checkLogin("carol", "c"));
    QVERIFY(store.checkLogin("bob", "b"));

    QVERIFY(store.deleteUser(3));
    QVERIFY(store.deleteUser(99));
    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 3);
    QCOMPARE(users[0].mid(0, 2), (QVariantList{1, "ADMIN"}));
    QCOMPARE(users[1].mid(0, 2), (QVariantList{2, "Operator"}));
    QCOMPARE(users[2].mid(0, 2), (QVariantList{4, "bob"}));
}

void TestAccountsStore::plainTextDatabaseIsConverted()
{ // project.db as an older version wrote it: passwords and the remembered password as typed.
    removeDatabase();
    QVERIFY(Database::executeStatement("create table user(id integer primary key, username text unique, type "
                                       "integer, password text not null)",
                                       db()));
    QVERIFY(
        Database::executeStatement("create table PasswordTable(id integer primary key, isRemember integer, "
                                   "password text)",
                                   db()));
    QVERIFY(Database::executeStatement("insert into user values(1,'ADMIN',0,'old-admin')", db()));
    QVERIFY(Database::executeStatement("insert into user values(4,'O''Neil',null,'p;w ''%1')", db()));
    QVERIFY(Database::executeStatement("insert into PasswordTable values(1,1,'old-admin')", db()));

    AccountsStore store("first-pass");
    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 2);
    QCOMPARE(users[0].mid(0, 3), (QVariantList{1, "ADMIN", 0}));
    QCOMPARE(users[1].mid(0, 2), (QVariantList{4, "O'Neil"}));
    for (const QVariantList& user : users)
        QVERIFY(user[3].toString().startsWith("pbkdf2-sha256$"));
    QVERIFY(store.checkLogin("ADMIN", "old-admin"));
    QVERIFY(!store.checkLogin("ADMIN", "first-pass"));
    QVERIFY(store.checkLogin("O'Neil", "p;w '%1"));
    QVERIFY(!fileBytes(env.databasePath()).contains("old-admin"));

    QVERIFY(store.isRemember());
    QVERIFY(!store.hasRememberedLogin("ADMIN"));
    QCOMPARE(passwordRow()[0].mid(0, 2), (QVariantList{1, 1}));
    QVERIFY(passwordRow()[0][2].isNull());

    AccountsStore again("first-pass");
    QCOMPARE(again.listUsers(), users);
}

void TestAccountsStore::loginModeRowIsCreatedLazily()
{
    AccountsStore store("first-pass");
    store.setLoginMode(1);
    QVERIFY(rows("select * from loginmodel", 2).isEmpty());

    QCOMPARE(store.loginMode(), 0);
    QCOMPARE(rows("select * from loginmodel", 2), (QList<QVariantList>{{1, 0}}));
    store.setLoginMode(1);
    QCOMPARE(store.loginMode(), 1);
    store.setLoginMode(2);
    QCOMPARE(store.loginMode(), 1);
    store.setLoginMode(0);
    QCOMPARE(store.loginMode(), 0);
}

void TestAccountsStore::setRememberReplacesTheRow_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("ticked") << true;
    QTest::newRow("not ticked") << false;
}

void TestAccountsStore::setRememberReplacesTheRow()
{
    QFETCH(bool, remember);
    AccountsStore store("first-pass");
    QVERIFY(!store.isRemember());
    QVERIFY(store.rememberLogin("ADMIN", "first-pass"));

    QVERIFY(store.setRemember(remember));
    QCOMPARE(store.isRemember(), remember);
    QVERIFY(!store.hasRememberedLogin("ADMIN"));
    QCOMPARE(passwordRow().size(), 1);
    QVERIFY(passwordRow()[0][2].isNull());
}

void TestAccountsStore::rememberedLoginNeedsTheRightPassword()
{
    AccountsStore store("first-pass");
    QVERIFY(!store.rememberLogin("ADMIN", "wrong"));
    QVERIFY(store.isRemember());
    QVERIFY(!store.hasRememberedLogin("ADMIN"));
    QVERIFY(!store.checkRememberedLogin("ADMIN"));
    QVERIFY(!store.rememberLogin("Nobody", "first-pass"));
    QVERIFY(!store.checkRememberedLogin("Nobody"));

    QVERIFY(store.rememberLogin("ADMIN", "first-pass"));
    QVERIFY(store.isRemember());
    QVERIFY(store.hasRememberedLogin("ADMIN"));
    QVERIFY(store.checkRememberedLogin("ADMIN"));
    QVERIFY(!passwordRow()[0][2].toString().contains("first-pass"));
    QVERIFY(!fileBytes(env.databasePath()).contains("first-pass"));
}

void TestAccountsStore::rememberedLoginIsBoundToAccount_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("askedFor");
    QTest::addColumn<bool>("valid");
    QTest::newRow("unchanged") << "none"
                               << "Operator" << true;
    QTest::newRow("other name") << "none"
                                << "ADMIN" << false;
    QTest::newRow("name in other case") << "none"
                                        << "operator" << false;
    QTest::newRow("password changed") << "password"
                                      << "Operator" << false;
    QTest::newRow("same password set again") << "same password"
                                             << "Operator" << false;
    QTest::newRow("account renamed") << "rename"
                                     << "Renamed" << false;
    QTest::newRow("account deleted") << "delete"
                                     << "Operator" << false;
    QTest::newRow("other account changed") << "other"
                                           << "Operator" << true;
}

void TestAccountsStore::rememberedLoginIsBoundToAccount()
{
    QFETCH(QString, change);
    QFETCH(QString, askedFor);
    QFETCH(bool, valid);
    AccountsStore store("first-pass");
    QVERIFY(store.rememberLogin("Operator", "Secret"));

    if (change == "password")
        QVERIFY(store.updateUser(2, "Operator", "Changed"));
    else if (change == "same password")
        QVERIFY(store.updateUser(2, "Operator", "Secret"));
    else if (change == "rename")
        QVERIFY(store.updateUser(2, "Renamed", "Secret"));
    else if (change == "delete")
        QVERIFY(store.deleteUser(2));
    else if (change == "other")
        QVERIFY(store.updateUser(1, "ADMIN", "Changed"));

    QCOMPARE(store.hasRememberedLogin(askedFor), valid);
    QCOMPARE(store.checkRememberedLogin(askedFor), valid);
}

void TestAccountsStore::brokenDatabaseGivesNeutralResults_data()
{
    QTest::addColumn<bool>("directory");
    QTest::newRow("file that is not a database") << false;
    // Tests run as root, so a read-only folder would not stop the writes; a folder can't be opened.
    QTest::newRow("directory in place of the file") << true;
}

void TestAccountsStore::brokenDatabaseGivesNeutralResults()
{
    QFETCH(bool, directory);
    const QByteArray garbage = QByteArray("not a database\n").repeated(300);
    removeDatabase();
    if (directory) {
        QVERIFY(QDir(env.appDir()).mkdir("project.db"));
    } else {
        QFile file(env.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }

    LogCapture log;
    AccountsStore store("first-pass");
    QVERIFY(!store.checkLogin("ADMIN", "first-pass"));
    QVERIFY(store.listUsers().isEmpty());
    QVERIFY(!store.addUser("operator", "secret"));
    QVERIFY(!store.updateUser(1, "ADMIN", "x"));
    QVERIFY(!store.deleteUser(1));
    QCOMPARE(store.loginMode(), 0);
    store.setLoginMode(1);
    QVERIFY(!store.setRemember(true));
    QVERIFY(!store.isRemember());
    QVERIFY(!store.rememberLogin("ADMIN", "first-pass"));
    QVERIFY(!store.checkRememberedLogin("ADMIN"));

    if (directory) {
        QVERIFY(log.records().isEmpty());
        QVERIFY(QFileInfo(env.databasePath()).isDir());
    } else {
        QVERIFY(!log.recordsStartingWith(failurePrefix).isEmpty());
        QVERIFY(!log.recordsStartingWith(queryFailurePrefix).isEmpty());
        QCOMPARE(fileBytes(env.databasePath()), garbage);
    }
    for (const QString& record : log.records())
        QVERIFY2(!record.contains("first-pass") && !record.contains("secret"), qPrintable(record));
}

void TestAccountsStore::missingTableIsLoggedAndKeepsOtherRows()
{
    AccountsStore store("first-pass");
    QVERIFY(Database::executeStatement("drop table PasswordTable", db()));

    LogCapture log;
    QVERIFY(!store.isRemember());
    QCOMPARE(log.recordsStartingWith(queryFailurePrefix).size(), 1);
    QVERIFY(!store.setRemember(true));
    QVERIFY(!store.rememberLogin("Operator", "Secret"));
    QCOMPARE(log.recordsStartingWith(failurePrefix).size(), 2);
    QVERIFY(!store.checkRememberedLogin("Operator"));

    QCOMPARE(store.listUsers().size(), 2);
    QVERIFY(store.checkLogin("Operator", "Secret"));
    AccountsStore restarted("first-pass");
    QVERIFY(!restarted.isRemember());
    QVERIFY(restarted.setRemember(true));
    QVERIFY(restarted.isRemember());
}

QTEST_GUILESS_MAIN(TestAccountsStore)
#include "TestAccountsStore.moc"
