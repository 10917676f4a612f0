// Tests of the local accounts, the login mode and the remembered login.
#include "AccountsStore.h"
#include "Database.h"
#include "DatabaseLock.h"
#include "DatabasePath.h"
#include "LogCapture.h"
#include "PasswordHash.h"
#include "PortNameStore.h"
#include "ProblemRecorder.h"
#include "StoredPasswordRow.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// Every derivation costs this many rounds; the program's own count is tested once.
constexpr PasswordHash::Cost cheapCost{1, 8};

// Start of the log record for a failed write. Tests match records by this text, so it has to agree
// with the program's wording to the letter, line break included.
const QString failurePrefix = QStringLiteral(" exe sqlstatement failure!\n detail:\ndbPath:");
// Counterpart for a failed read. Keeping the two apart lets
// missingTableIsLoggedAndKeepsOtherRows() count failed reads and failed writes separately.
const QString queryFailurePrefix = QStringLiteral("执行错误");

// SQLite keeps the column part of a create statement as it was typed, blanks included, so the
// expected schema texts need runs of an exact length.
QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Asked for at each call. A constant in this namespace would be initialised before main(), and so
// before the TestEnvironment member exists.
QString db()
{
    return DatabasePath::instance()->path();
}

// Reads past AccountsStore, so that a test sees what is stored and not what the store reports.
QList<QVariantList> rows(const QString& statement, int columns)
{
    return Database::queryRows(statement, db(), columns);
}

// Raw contents, used to look for password text anywhere in the file. A file that cannot be opened
// gives an empty array.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The columns are id, isRemember and password in that order, so passwordRow()[0][2] is the
// remembered credential and is null when there is none.
QList<QVariantList> passwordRow()
{
    return rows("select * from PasswordTable", 3);
}

// The name is bound to the question mark, so quotes in it need no escaping. An unknown name gives
// a null string.
QString storedHash(const QString& name)
{
    const auto found = Database::queryRows("select password from user where username=?", db(), 1, {name});
    return found.isEmpty() ? QString() : found.first().value(0).toString();
}

// project.db's rows as the previous version wrote them (with a test's count of 1000): ADMIN
// ("first-pass") and Operator ("Secret") as PBKDF2 hashes, Operator's login remembered.
const QString olderAdminHash = QStringLiteral(
    "pbkdf2-sha256$1000$+ZW29/TD/hSvpgekUhyNxw==$AnFMTZVA0GFAl3iRmgtHWokro74RHE2OM3D5Zpf56cM=");
const QString olderOperatorHash = QStringLiteral(
    "pbkdf2-sha256$1000$Jvee2D5EABwVXPXNOBfJcg==$qPSa6wPFrzfWTNyNn5xPJ5TuBydxuhjYCjl6eVY/FA0=");
// Belongs with olderOperatorHash: olderHashIsReplacedAtLogin() stores both before it expects the
// remembered login to be valid, so replace the two together.
const QString olderRememberedOperator =
    QStringLiteral("hmac-sha256$/1R9FvoAqIDtEaBEnbIlgA==$TkH6HwErEMNJ9fHkeEOfhnjSYqVOh1OPMejcynCZRHI=");

// The values are bound in the order of the question marks, hash first and name second. QVERIFY
// returns from this helper alone, so after a failure the calling test is marked failed but runs
// on.
void setStoredHash(const QString& name, const QString& hash)
{
    QVERIFY(Database::executeStatement("update user set password=? where username=?", db(), {hash, name}));
}

} // namespace

// Runs AccountsStore against a real database file. initTestCase() builds a template in which ADMIN
// has id 1 and Operator id 2, and init() puts a new copy in place before each test, so tests may
// rely on these ids and may damage the file at will. Tests that need another starting state call
// removeDatabase() first. Results are checked through the store, through raw SQL and through the
// bytes of the file.
class TestAccountsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void freshDatabaseHoldsTablesAndAdmin();
    void existingAdminKeepsItsPassword();
    void programDefaults();
    void emptyFieldsAreRefusedOnEveryPath_data();
    void emptyFieldsAreRefusedOnEveryPath();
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
    void adminKeepsItsNameButNotItsPassword();
    void olderHashIsReplacedAtLogin_data();
    void olderHashIsReplacedAtLogin();
    void aHashDemandingTooMuchIsLoggedAndMatchesNothing_data();
    void aHashDemandingTooMuchIsLoggedAndMatchesNothing();
    void initialAdminPasswordIsRecognised_data();
    void initialAdminPasswordIsRecognised();
    void cancelledWorkChangesNothing();
    void worksFromAWorkerThread();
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

// Runs once, before the first init(). The template is built through the store itself, so it
// carries the tables and the hash format that the store writes.
void TestAccountsStore::initTestCase()
{
    // A held lock costs these tests a fraction of the program's wait.
    Database::setLockWaitBudget(300);
    {
        // There is no ADMIN yet, so the constructor creates it with this password. The later tests
        // log in with "first-pass" for that reason.
        AccountsStore store("first-pass", cheapCost);
        store.setActingAccount(AccountsStore::AdminName);
        QVERIFY(store.addUser("Operator", "Secret"));
    }
    // Copied after the block has ended, when the store is gone. The template has a name of its
    // own, so removeDatabase() leaves it alone.
    templateDb = env.workDir() + "/template.db";
    QVERIFY(QFile::copy(env.databasePath(), templateDb));
}

void TestAccountsStore::init()
{
    // Has to come first: QFile::copy() does not overwrite, so a file left by the test before would
    // make the copy fail.
    removeDatabase();
    QVERIFY(QFile::copy(templateDb, env.databasePath()));
}

void TestAccountsStore::removeDatabase()
{
    // The "directory" case of brokenDatabaseGivesNeutralResults() leaves a folder at this path.
    // QFile::remove() does not delete folders, so without this branch the next init() would fail.
    if (QFileInfo(env.databasePath()).isDir())
        QDir(env.databasePath()).removeRecursively();
    else
        QFile::remove(env.databasePath());
}

void TestAccountsStore::freshDatabaseHoldsTablesAndAdmin()
{
    // Takes away the copy that init() made, so that the constructor below has to create
    // everything.
    removeDatabase();
    LogCapture log;
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    QVERIFY(QFile::exists(env.databasePath()));

    // Compared to the letter and in rowid order. A changed blank, column type or order of the
    // tables in the program's schema fails here, and this list has to change along with it.
    const QList<QVariantList> expectedTables = {
        {"user", "CREATE TABLE user(" + blanks(26) + "id integer primary key," + blanks(26) +
                     "username text unique," + blanks(26) + "type integer," + blanks(26) +
                     "password text not null)"},
        {"loginmodel", "CREATE TABLE loginmodel(" + blanks(34) + "id integer primary key," + blanks(34) +
                           "model integer not null)"},
        {"PasswordTable", "CREATE TABLE PasswordTable(" + blanks(29) + "id integer primary key," +
                              blanks(28) + "isRemember integer," + blanks(28) + "password" + blanks(3) +
                              "text" + blanks(27) + ")"},
        {"account_role", "CREATE TABLE \"account_role\"(username text primary key, role integer not null)"},
        {"account_setting", "CREATE TABLE account_setting(username text not null, key text not null, value "
                            "text, primary key(username, key))"},
    };
    QCOMPARE(rows("select name, sql from sqlite_master where type='table' order by rowid", 2),
             expectedTables);

    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 1);
    // Only id, name and type are compared as fixed values. The fourth column is a salted hash that
    // differs from run to run, so the next check looks at its prefix alone.
    QCOMPARE(users[0].mid(0, 3), (QVariantList{1, "ADMIN", 0}));
    QVERIFY2(users[0][3].toString().startsWith(StoredPasswordRow::argon2idPrefix(cheapCost)),
             qPrintable(users[0][3].toString()));
    QVERIFY(store.checkLogin("ADMIN", "first-pass"));
    // Creating the database and logging in must leave no log record.
    QVERIFY(log.records().isEmpty());
}

void TestAccountsStore::existingAdminKeepsItsPassword()
{
    // The copied database already has an ADMIN, so the constructor's password is not used: it
    // counts only when the account has to be created.
    AccountsStore second("second-pass", cheapCost);
    second.setActingAccount(AccountsStore::AdminName);
    QVERIFY(second.checkLogin("ADMIN", "first-pass"));
    QVERIFY(!second.checkLogin("ADMIN", "second-pass"));
    // ADMIN and Operator; the second start added no further ADMIN.
    QCOMPARE(second.listUsers().size(), 2);
}

void TestAccountsStore::programDefaults()
{
    removeDatabase();
    // Built without arguments, so ADMIN's hash is derived at the program's full cost. The other
    // tests pass a cheap cost to stay fast.
    AccountsStore builtIn;
    QCOMPARE(builtIn.hashCost().passes, 2u);
    // 64 * 1024 = 65536 KiB, the same figure that the stored hash shows as m=65536 below.
    QCOMPARE(builtIn.hashCost().memoryKiB, 64u * 1024);
    const QString hash = storedHash("ADMIN");
    QVERIFY2(hash.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), qPrintable(hash));
    // Checked through a cheaper store: the stored hash decides, and nothing is weakened on the way.
    AccountsStore::LoginCheck check = AccountsStore(QVK_INITIAL_ADMIN_PASSWORD, cheapCost)
                                          .checkPassword("ADMIN", QVK_INITIAL_ADMIN_PASSWORD);
    QCOMPARE(check.result, AccountsStore::LoginCheck::Accepted);
    QVERIFY(check.initialAdminPassword);
    // A login through a store with a lower cost must not replace the stronger hash by a weaker
    // one.
    QCOMPARE(storedHash("ADMIN"), hash);
}

void TestAccountsStore::emptyFieldsAreRefusedOnEveryPath_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // The outcome travels as int, which a test column takes without a metatype declaration for the
    // enum.
    QTest::addColumn<int>("outcome");
    QTest::newRow("add, empty name") << "add"
                                     << ""
                                     << "secret" << int(AccountsStore::Change::EmptyName);
    QTest::newRow("add, empty password") << "add"
                                         << "operator"
                                         << "" << int(AccountsStore::Change::EmptyPassword);
    QTest::newRow("update, empty password") << "update"
                                            << "Operator"
                                            << "" << int(AccountsStore::Change::EmptyPassword);
    QTest::newRow("update, empty name") << "update"
                                        << ""
                                        << "secret" << int(AccountsStore::Change::EmptyName);
    // Renaming takes no password, so the third column is not used here.
    QTest::newRow("rename, empty name") << "rename"
                                        << ""
                                        << "" << int(AccountsStore::Change::EmptyName);
}

void TestAccountsStore::emptyFieldsAreRefusedOnEveryPath()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, outcome);
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    LogCapture log;
    // One of the three branches below fills this in. Id 2 is Operator, so a change let through by
    // mistake would show in the login checks at the end.
    AccountsStore::Change change;
    if (operation == "add")
        change = store.addUser(name, password);
    else if (operation == "update")
        change = store.updateUser(2, name, password);
    else
        change = store.renameUser(2, name);
    QCOMPARE(int(change.outcome), outcome);
    // A refusal for an empty field is an ordinary answer to the caller and leaves no log record.
    QVERIFY(log.records().isEmpty());
    QCOMPARE(store.listUsers().size(), 2);
    QVERIFY(store.checkLogin("Operator", "Secret"));
    QVERIFY(!store.checkLogin("Operator", ""));
}

void TestAccountsStore::addUserRejectsExistingName()
{
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    LogCapture log;
    // Found before the derivation, so a taken name costs no hash and no failed statement.
    QCOMPARE(store.addUser("Operator", "two-secret").outcome, AccountsStore::Change::NameTaken);
    // A statement that failed on the unique username column would have left a record here.
    QVERIFY(log.records().isEmpty());
    QCOMPARE(store.addUser("ADMIN", "two-secret").outcome, AccountsStore::Change::NameTaken);
    QVERIFY(store.addUser("admin", "two-secret")); // names are compared exactly
    QCOMPARE(store.listUsers().size(), 3);
    // The refused call must not have touched the existing account: its old password still works
    // and the offered one does not.
    QVERIFY(store.checkLogin("Operator", "Secret"));
    QVERIFY(!store.checkLogin("Operator", "two-secret"));
}

void TestAccountsStore::namesAndPasswordsAreLiteral_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // What the password could turn into if it were handled wrongly: "it's" without its quote,
    // "x';--" cut at the semicolon, " pw " trimmed. Accepting the near miss would show that the
    // password had been altered on its way.
    QTest::addColumn<QString>("nearMiss");
    QTest::newRow("single quote") << "O'Neil"
                                  << "it's"
                                  << "its";
    // QString::arg() replaces %1 and %2, so a statement put together with it would garble this
    // name and password.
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
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    LogCapture log;
    QVERIFY(store.addUser(name, password));
    QVERIFY(store.checkLogin(name, password));
    QVERIFY(!store.checkLogin(name, nearMiss));
    // The name needs a near miss too. A name with blanks around it is trimmed, so " pad " becomes
    // "pad"; one without gets a blank added, so "O'Neil" becomes "O'Neil ". Neither may log in.
    QVERIFY(!store.checkLogin(name.trimmed() == name ? name + " " : name.trimmed(), password));

    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 3);
    // Index 2 is the new account, after ADMIN and Operator.
    QCOMPARE(users[2][1].toString(), name);
    // The type column stays null for an added account, whereas ADMIN has 0 there.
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
    // A marker and not a real password: the hash is salted and not known in advance, so the test
    // puts in the stored text when it runs.
    QTest::newRow("stored text as password") << "Operator"
                                             << "<stored>" << false;
}

void TestAccountsStore::checkLoginIsExact()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    // Row 1 is Operator and column 3 its stored hash. Someone who has read the hash must not be
    // able to log in by typing it.
    if (password == "<stored>")
        password = store.listUsers()[1][3].toString();
    QCOMPARE(store.checkLogin(name, password), accepted);
}

void TestAccountsStore::passwordsAreSaltedHashes()
{
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    QVERIFY(store.addUser("alice", "hunter2-shared"));
    QVERIFY(store.addUser("bob", "hunter2-shared"));
    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 4);
    // The same password under two names gives different texts because each hash has its own salt,
    // so equal passwords cannot be recognised from the table.
    QVERIFY(users[2][3].toString() != users[3][3].toString());
    for (const QVariantList& user : users)
        QVERIFY2(user[3].toString().startsWith(StoredPasswordRow::argon2idPrefix(cheapCost)),
                 qPrintable(user[3].toString()));
    // Searches the whole file and not just the rows, so leftovers in unused parts of the database
    // count as well.
    QVERIFY(!fileBytes(env.databasePath()).contains("hunter2-shared"));
    QVERIFY(!fileBytes(env.databasePath()).contains("first-pass"));
}

void TestAccountsStore::updateAndDeleteAddressRowsById()
{
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    QVERIFY(store.addUser("alice", "a"));
    QVERIFY(store.addUser("bob", "b"));
    // Ids follow the order of creation: ADMIN 1, Operator 2, alice 3, bob 4.
    QCOMPARE(store.listUsers()[3].mid(0, 2), (QVariantList{4, "bob"}));

    // Changes name and password in one call. The row keeps id 3, which the following calls go on
    // using.
    QVERIFY(store.updateUser(3, "carol", "c"));
    QVERIFY(!store.checkLogin("alice", "a"));
    QVERIFY(store.checkLogin("carol", "c"));

    // "bob" belongs to id 4, so id 3 may take it neither together with a password nor by a plain
    // rename. The two logins below show that both refusals left the rows as they were.
    QCOMPARE(store.updateUser(3, "bob", "x").outcome, AccountsStore::Change::NameTaken);
    QCOMPARE(store.renameUser(3, "bob").outcome, AccountsStore::Change::NameTaken);
    QVERIFY(store.checkLogin("carol", "c"));
    QVERIFY(store.checkLogin("bob", "b"));
    // An id without a row is reported as such when changing an account, while deleting it further
    // down counts as done.
    QCOMPARE(store.updateUser(99, "dave", "d").outcome, AccountsStore::Change::NoSuchAccount);
    QCOMPARE(store.renameUser(99, "dave").outcome, AccountsStore::Change::NoSuchAccount);

    QVERIFY(store.deleteUser(3));
    QVERIFY(store.deleteUser(99)); // nothing left to delete
    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 3);
    QCOMPARE(users[0].mid(0, 2), (QVariantList{1, "ADMIN"}));
    QCOMPARE(users[1].mid(0, 2), (QVariantList{2, "Operator"}));
    // The ids do not close up after a deletion: bob remains 4 although three accounts are left.
    QCOMPARE(users[2].mid(0, 2), (QVariantList{4, "bob"}));
}

void TestAccountsStore::plainTextDatabaseIsConverted()
{ // project.db as an older version wrote it: passwords and the remembered password as typed.
    removeDatabase();
    // Only the user and PasswordTable tables are created, so the constructor also meets a database
    // in which its other tables are absent.
    QVERIFY(Database::executeStatement("create table user(id integer primary key, username text unique, type "
                                       "integer, password text not null)",
                                       db()));
    QVERIFY(
        Database::executeStatement("create table PasswordTable(id integer primary key, isRemember integer, "
                                   "password text)",
                                   db()));
    QVERIFY(Database::executeStatement("insert into user values(1,'ADMIN',0,'old-admin')", db()));
    // A doubled quote stands for one quote in SQL, so the name is O'Neil and the password p;w '%1.
    // They check that the conversion copes with characters that are special in SQL and in
    // QString::arg().
    QVERIFY(Database::executeStatement("insert into user values(4,'O''Neil',null,'p;w ''%1')", db()));
    QVERIFY(Database::executeStatement("insert into PasswordTable values(1,1,'old-admin')", db()));

    // The constructor does the conversion: the rows read next are already hashed, although nobody
    // has logged in yet.
    AccountsStore store("first-pass", cheapCost);

    store.setActingAccount(AccountsStore::AdminName);
    const QList<QVariantList> users = store.listUsers();
    QCOMPARE(users.size(), 2);
    QCOMPARE(users[0].mid(0, 3), (QVariantList{1, "ADMIN", 0}));
    QCOMPARE(users[1].mid(0, 2), (QVariantList{4, "O'Neil"}));
    for (const QVariantList& user : users)
        QVERIFY(user[3].toString().startsWith(StoredPasswordRow::argon2idPrefix(cheapCost)));
    QVERIFY(store.checkLogin("ADMIN", "old-admin"));
    QVERIFY(!store.checkLogin("ADMIN", "first-pass"));
    QVERIFY(store.checkLogin("O'Neil", "p;w '%1"));
    // Looking at the row would not be enough, since SQLite can leave replaced content in free
    // space. The old text has to be gone from the whole file.
    QVERIFY(!fileBytes(env.databasePath()).contains("old-admin"));

    QVERIFY(store.isRemember());
    // The tick survives the conversion but the remembered password does not, so its owner has to
    // type it once more.
    QVERIFY(!store.hasRememberedLogin("ADMIN"));
    QCOMPARE(passwordRow()[0].mid(0, 2), (QVariantList{1, 1}));
    QVERIFY(passwordRow()[0][2].isNull());

    // A second start must recognise the hashes as converted. Whole rows are compared below, so
    // hashing them again would show as a different text.
    AccountsStore again("first-pass", cheapCost);

    again.setActingAccount(AccountsStore::AdminName);
    QCOMPARE(again.listUsers(), users);
}

void TestAccountsStore::loginModeRowIsCreatedLazily()
{
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    // There is no row to change yet, so this call stores nothing.
    store.setLoginMode(1);
    QVERIFY(rows("select * from loginmodel", 2).isEmpty());

    // The first read creates the row with mode 0; from then on setLoginMode() has something to
    // change.
    QCOMPARE(store.loginMode(), 0);
    QCOMPARE(rows("select * from loginmodel", 2), (QList<QVariantList>{{1, 0}}));
    store.setLoginMode(1);
    QCOMPARE(store.loginMode(), 1);
    // 2 is not taken as a mode, and the earlier 1 stays in place.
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
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    QVERIFY(!store.isRemember());
    // Puts a credential into the row first, as otherwise the checks below could not show that
    // setRemember() clears it.
    QVERIFY(store.rememberLogin("ADMIN", "first-pass"));

    QVERIFY(store.setRemember(remember));
    QCOMPARE(store.isRemember(), remember);
    QVERIFY(!store.hasRememberedLogin("ADMIN"));
    // The old row is replaced and not joined by a second one, and its credential is null whichever
    // way the box was set.
    QCOMPARE(passwordRow().size(), 1);
    QVERIFY(passwordRow()[0][2].isNull());
}

void TestAccountsStore::rememberedLoginNeedsTheRightPassword()
{
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    // The wrong password makes the call fail, yet the tick is kept: isRemember() is true
    // afterwards while no credential is stored.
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
    // The row holds something derived from the password, not its text; the file as a whole is
    // searched as well.
    QVERIFY(!passwordRow()[0][2].toString().contains("first-pass"));
    QVERIFY(!fileBytes(env.databasePath()).contains("first-pass"));
}

void TestAccountsStore::rememberedLoginIsBoundToAccount_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("askedFor");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("dropped"); // the credential is gone from the row, the box stays ticked
    QTest::newRow("unchanged") << "none"
                               << "Operator" << true << false;
    // Asking for another name gives no login but leaves Operator's credential in the row, so
    // dropped is false.
    QTest::newRow("other name") << "none"
                                << "ADMIN" << false << false;
    QTest::newRow("name in other case") << "none"
                                        << "operator" << false << false;
    QTest::newRow("password changed") << "password"
                                      << "Operator" << false << true;
    // Setting the same password again still counts as a change and ends the remembered login,
    // although the typed password works as before.
    QTest::newRow("same password set again") << "same password"
                                             << "Operator" << false << true;
    QTest::newRow("renamed with a new password") << "rename with password"
                                                 << "Renamed" << false << true;
    // A rename alone is enough to drop the credential, even though the password is kept.
    QTest::newRow("renamed, password kept") << "rename"
                                            << "Renamed" << false << true;
    QTest::newRow("renamed and back") << "rename and back"
                                      << "Operator" << false << true;
    QTest::newRow("account deleted") << "delete"
                                     << "Operator" << false << true;
    // Changing ADMIN leaves the login remembered for Operator in force.
    QTest::newRow("other account changed") << "other"
                                           << "Operator" << true << false;
}

void TestAccountsStore::rememberedLoginIsBoundToAccount()
{
    QFETCH(QString, change);
    QFETCH(QString, askedFor);
    QFETCH(bool, valid);
    QFETCH(bool, dropped);
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    // Each case starts from a valid remembered login for Operator, which has id 2. The case "none"
    // matches no branch below and so leaves it untouched.
    QVERIFY(store.rememberLogin("Operator", "Secret"));

    if (change == "password")
        QVERIFY(store.updateUser(2, "Operator", "Changed"));
    else if (change == "same password")
        QVERIFY(store.updateUser(2, "Operator", "Secret"));
    else if (change == "rename with password")
        QVERIFY(store.updateUser(2, "Renamed", "Secret"));
    else if (change == "rename")
        QVERIFY(store.renameUser(2, "Renamed"));
    else if (change == "rename and back")
        QVERIFY(store.renameUser(2, "Renamed") && store.renameUser(2, "Operator"));
    else if (change == "delete")
        QVERIFY(store.deleteUser(2));
    else if (change == "other")
        QVERIFY(store.updateUser(1, "ADMIN", "Changed"));

    // hasRememberedLogin() and checkRememberedLogin() have to agree in all of these cases.
    QCOMPARE(store.hasRememberedLogin(askedFor), valid);
    QCOMPARE(store.checkRememberedLogin(askedFor), valid);
    QVERIFY(store.isRemember());
    QCOMPARE(passwordRow()[0][2].isNull(), dropped);
    // Covers all three rename cases. The password is "Secret" in each of them, so the typed login
    // has to work under the final name even though the remembered one is gone.
    if (change.startsWith("rename"))
        QVERIFY(store.checkLogin(askedFor, "Secret"));
}

void TestAccountsStore::adminKeepsItsNameButNotItsPassword()
{
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    QCOMPARE(store.deleteUser(1).outcome, AccountsStore::Change::ProtectedAccount);
    QCOMPARE(store.renameUser(1, "root").outcome, AccountsStore::Change::ProtectedAccount);
    // The new name makes the whole call fail, so the password "x" sent with it is not stored
    // either; the login below shows that.
    QCOMPARE(store.updateUser(1, "root", "x").outcome, AccountsStore::Change::ProtectedAccount);
    QVERIFY(store.checkLogin("ADMIN", "first-pass"));

    QVERIFY(store.renameUser(1, "ADMIN")); // its own name: nothing to change
    QVERIFY(store.updateUser(1, "ADMIN", "new-admin-pass"));
    QVERIFY(store.checkLogin("ADMIN", "new-admin-pass"));
    QVERIFY(!store.checkLogin("ADMIN", "first-pass"));
    QCOMPARE(store.listUsers()[0].mid(0, 3), (QVariantList{1, "ADMIN", 0}));
}

void TestAccountsStore::olderHashIsReplacedAtLogin_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("previous version's PBKDF2, right password") << "PBKDF2"
                                                               << "Secret" << true;
    QTest::newRow("previous version's PBKDF2, wrong password") << "PBKDF2"
                                                               << "secret" << false;
    QTest::newRow("weaker Argon2id, right password") << "Argon2id"
                                                     << "Secret" << true;
    QTest::newRow("weaker Argon2id, wrong password") << "Argon2id"
                                                     << "secret" << false;
}

void TestAccountsStore::olderHashIsReplacedAtLogin()
{
    QFETCH(QString, form);
    QFETCH(QString, password);
    QFETCH(bool, replaced);
    // Both figures are higher than in cheapCost (2 passes against 1, 16 KiB against 8), so a hash
    // made at the cheap cost counts as outdated here.
    constexpr PasswordHash::Cost strongerCost{2, 16};
    if (form == "PBKDF2") {
        // ADMIN gets an older hash as well, so that the end of the test can check its replacement
        // at its own login.
        setStoredHash("ADMIN", olderAdminHash);
        setStoredHash("Operator", olderOperatorHash);
        // Written by SQL because rememberLogin() would make a new credential instead of the older
        // form wanted here. "insert or replace" works whether or not row 1 exists.
        QVERIFY(Database::executeStatement("insert or replace into PasswordTable values(1,1,?)", db(),
                                           {olderRememberedOperator}));
    } else {
        // The template's hashes are already Argon2id at the cheap cost, so this case needs just a
        // remembered login.
        QVERIFY(AccountsStore("first-pass", cheapCost).rememberLogin("Operator", "Secret"));
    }
    // Read before the stronger store is constructed, so that a change made by its constructor
    // would be noticed too.
    const QString before = storedHash("Operator");

    AccountsStore stronger("first-pass", strongerCost);

    stronger.setActingAccount(AccountsStore::AdminName);
    QVERIFY(stronger.hasRememberedLogin("Operator"));
    // One flag serves for two expectations: the right password is accepted and its hash replaced,
    // the wrong one does neither. The password itself is needed to derive a new hash, so the login
    // is the moment to do it.
    QCOMPARE(stronger.checkLogin("Operator", password), replaced);
    const QString after = storedHash("Operator");
    QCOMPARE(after != before, replaced);
    // The remembered login made before stays valid, the replacement of the hash notwithstanding.
    QVERIFY(stronger.hasRememberedLogin("Operator"));
    // Logs in with the credential made against the old hash, to show that it is usable and not
    // merely present.
    AccountsStore::LoginAttempt remembered;
    remembered.name = "Operator";
    remembered.useRememberedLogin = true;
    remembered.rememberBoxTicked = true;
    QCOMPARE(stronger.logIn(remembered).result, AccountsStore::LoginCheck::Accepted);
    if (!replaced)
        return;
    QVERIFY2(after.startsWith(StoredPasswordRow::argon2idPrefix(strongerCost)), qPrintable(after));
    QVERIFY(stronger.checkLogin("Operator", "Secret"));
    QVERIFY(!stronger.checkLogin("Operator", "secret"));
    // The hash has the wanted cost now, so further logins leave it alone. A new derivation would
    // bring a new salt and so a different text.
    QCOMPARE(storedHash("Operator"), after);
    if (form == "PBKDF2") {
        // ADMIN's hash is replaced at ADMIN's own login.
        QVERIFY(stronger.checkLogin("ADMIN", "first-pass"));
        QVERIFY(storedHash("ADMIN").startsWith(StoredPasswordRow::argon2idPrefix(strongerCost)));
    }
}

// The cost of checking a password is read from the stored text, so a damaged or altered row could
// tie up the program for a long time or claim much memory. Each row goes too far in one figure and
// names the part of the log record that has to mention it.
void TestAccountsStore::aHashDemandingTooMuchIsLoggedAndMatchesNothing_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("logged");
    QTest::newRow("PBKDF2 of an hour")
        << "pbkdf2-sha256$2000000000$+ZW29/TD/hSvpgekUhyNxw==$AnFMTZVA0GFAl3iRmgt"
           "HWokro74RHE2OM3D5Zpf56cM="
        << "2000000000 iterations";
    // 1048576 KiB = 1024 * 1024 KiB = 1 GiB. The number of passes is the ordinary 2, so memory
    // alone is the reason for turning it down.
    QTest::newRow("Argon2id of 1 GiB")
        << "$argon2id$v=19$m=1048576,t=2,p=1$2c2LYda1e9pZJv5BCZpbow$wL4mowkvqBKAUBIYTk3"
           "ipjl9EzT1fFABMjdRSa36UyM"
        << "1048576 KiB";
    // Only 8 KiB of memory, so here the passes alone go too far.
    QTest::newRow("Argon2id of 100 passes")
        << "$argon2id$v=19$m=8,t=100,p=1$2c2LYda1e9pZJv5BCZpbow$wL4mowkvqBKAUBIYTk3"
           "ipjl9EzT1fFABMjdRSa36UyM"
        << "100 passes";
}

void TestAccountsStore::aHashDemandingTooMuchIsLoggedAndMatchesNothing()
{
    QFETCH(QString, stored);
    QFETCH(QString, logged);
    setStoredHash("Operator", stored);
    AccountsStore store("first-pass", cheapCost);
    LogCapture log;
    // Refused and not DatabaseUnreadable: the database can be read, it is this account's hash that
    // cannot be used.
    QCOMPARE(store.checkPassword("Operator", "Secret").result, AccountsStore::LoginCheck::Refused);
    // Only records naming the account are counted, so that the log tells an administrator whose
    // password has to be set again.
    const QStringList records = log.records().filter("Operator");
    QCOMPARE(records.size(), 1);
    QVERIFY2(records[0].contains("unusable") && records[0].contains(logged), qPrintable(records[0]));
    // Left for an administrator to replace; other accounts log in as before.
    QCOMPARE(storedHash("Operator"), stored);
    QVERIFY(store.checkLogin("ADMIN", "first-pass"));
    // Set only now: the password checks above ran without an acting account.
    store.setActingAccount(AccountsStore::AdminName);
    // Setting a password writes a new hash over the unusable one, and the account can log in
    // again.
    QVERIFY(store.updateUser(2, "Operator", "Secret"));
    QVERIFY(store.checkLogin("Operator", "Secret"));
}

void TestAccountsStore::initialAdminPasswordIsRecognised_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password"); // empty: the remembered login
    QTest::addColumn<bool>("adminPasswordChanged");
    QTest::addColumn<bool>("initial");
    QTest::newRow("ADMIN typing it") << "ADMIN"
                                     << "first-pass" << false << true;
    // A remembered login derives no hash, so it cannot tell.
    QTest::newRow("ADMIN remembered with it") << "ADMIN"
                                              << "" << false << false;
    QTest::newRow("ADMIN with a changed password") << "ADMIN"
                                                   << "changed-pass" << true << false;
    QTest::newRow("ADMIN remembered, password changed") << "ADMIN"
                                                        << "" << true << false;
    QTest::newRow("another account") << "Operator"
                                     << "Secret" << false << false;
}

void TestAccountsStore::initialAdminPasswordIsRecognised()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, adminPasswordChanged);
    QFETCH(bool, initial);
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    // Has to come before rememberLogin() below, since changing the password would drop a
    // credential stored earlier.
    if (adminPasswordChanged)
        QVERIFY(store.updateUser(1, "ADMIN", "changed-pass"));
    AccountsStore::LoginAttempt attempt;
    attempt.name = name;
    attempt.password = password;
    attempt.rememberBoxTicked = true;
    // Rows without a password stand for the remembered login. The credential is made with whatever
    // password ADMIN has at this point.
    if (password.isEmpty()) {
        QVERIFY(store.rememberLogin(name, adminPasswordChanged ? "changed-pass" : "first-pass"));
        attempt.useRememberedLogin = true;
    }
    const AccountsStore::LoginCheck check = store.logIn(attempt);
    QCOMPARE(check.result, AccountsStore::LoginCheck::Accepted);
    QCOMPARE(check.initialAdminPassword, initial);
    // The box was ticked, so a typed login has stored a credential, and a remembered one has kept
    // it.
    QVERIFY(store.hasRememberedLogin(name));
}

void TestAccountsStore::cancelledWorkChangesNothing()
{
    // A stronger cost than the stored hash has. A login that ran to its end would replace the
    // hash, so finding it unchanged below means something.
    AccountsStore stronger("first-pass", PasswordHash::Cost{2, 16});
    stronger.setActingAccount(AccountsStore::AdminName);
    const QString before = storedHash("Operator");
    const QList<QVariantList> rememberRow = passwordRow();
    // Set before the calls begin, so each of them finds the request at its first look at the flag.
    std::atomic_bool cancelled{true};

    AccountsStore::LoginAttempt attempt;
    attempt.name = "Operator";
    attempt.password = "Secret";
    attempt.rememberBoxTicked = true;
    QCOMPARE(stronger.logIn(attempt, &cancelled).result, AccountsStore::LoginCheck::Cancelled);
    QCOMPARE(stronger.addUser("new", "pw", &cancelled).outcome, AccountsStore::Change::Cancelled);
    QCOMPARE(stronger.updateUser(2, "Operator", "pw", &cancelled).outcome, AccountsStore::Change::Cancelled);

    QCOMPARE(storedHash("Operator"), before);
    // The box was ticked in the attempt, yet the row for the remembered login is as it was before.
    QCOMPARE(passwordRow(), rememberRow);
    QCOMPARE(stronger.listUsers().size(), 2);
}

void TestAccountsStore::worksFromAWorkerThread()
{
    // As the login dialog uses it: a copy of the store on a thread of its own.
    AccountsStore store("first-pass", PasswordHash::Cost{2, 16});
    store.setActingAccount(AccountsStore::AdminName);
    AccountsStore::LoginCheck check;
    AccountsStore::Change added;
    // The store is captured by value, so the worker has its own copy. The two results are captured
    // by reference and therefore have to outlive the thread, which wait() below ensures. The
    // lambda is not mutable, so its copy is const and logIn() and addUser() have to be const too.
    QThread* worker = QThread::create([store, &check, &added] {
        AccountsStore::LoginAttempt attempt;
        attempt.name = "Operator";
        attempt.password = "Secret";
        attempt.rememberBoxTicked = true;
        check = store.logIn(attempt);
        added = store.addUser("from-worker", "pw");
    });
    // Started before the worker, so that none of its log records is missed.
    LogCapture log;
    worker->start();
    // The results are written on the other thread and may be read only after this has returned.
    QVERIFY(worker->wait());
    delete worker;

    QCOMPARE(check.result, AccountsStore::LoginCheck::Accepted);
    QVERIFY(added);
    QVERIFY(store.hasRememberedLogin("Operator"));
    QVERIFY(store.checkLogin("from-worker", "pw"));
    // Each statement of the worker registered and removed its own connection.
    QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    QVERIFY2(log.records().isEmpty(), qPrintable(log.records().join('|')));
}

void TestAccountsStore::brokenDatabaseGivesNeutralResults_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("told");      // what the operator is told
    // Part of the technical reason. It goes to the log, while the operator is shown the plainer
    // text of the column before.
    QTest::addColumn<QString>("logReason"); // what the log says about why
    QTest::newRow("random bytes") << "random"
                                  << "cannot be read"
                                  << "file is not a database";
    QTest::newRow("tables of another layout") << "schema"
                                              << "cannot be read"
                                              << "no such column";
    // Tests run as root, so a read-only folder would not stop the writes; a folder can't be opened.
    QTest::newRow("directory in place of the file") << "directory"
                                                    << "cannot be read"
                                                    << "";
    QTest::newRow("locked by another program") << "locked"
                                               << "locked by another program"
                                               << "database is locked";
}

void TestAccountsStore::brokenDatabaseGivesNeutralResults()
{
    QFETCH(QString, damage);
    QFETCH(QString, told);
    QFETCH(QString, logReason);
    QByteArray before;
    // Filled only in the locked case. It lives to the end of the test, so the lock stays held
    // through all the calls until it is released on purpose.
    std::unique_ptr<DatabaseLock> lock;
    if (damage == "random") {
        removeDatabase();
        QFile file(env.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PasswordHash::randomBytes(4096));
    } else if (damage == "schema") {
        removeDatabase();
        // A user table with other column names: the file opens without trouble, and only
        // statements naming the expected columns fail.
        QVERIFY(Database::executeStatement("create table user(id integer primary key, name text, pass text)",
                                           db()));
        QVERIFY(Database::executeStatement("insert into user values(1,'ADMIN','first-pass')", db()));
    } else if (damage == "directory") {
        removeDatabase();
        QVERIFY(QDir(env.appDir()).mkdir("project.db"));
    } else {
        // Plays the other program. Statements wait for the lock before they give up, which is why
        // initTestCase() shortens that wait.
        lock = std::make_unique<DatabaseLock>(db());
        QVERIFY(lock->isHeld());
    }
    // Random bytes are what a damaged file would look like. They are kept to show at the end that
    // the program has not written over a file it cannot read.
    if (damage == "random")
        before = fileBytes(env.databasePath());

    // Both recorders have to exist before the stores, whose constructors already run into the
    // damage.
    ProblemRecorder problems;
    LogCapture log;
    // As at start-up: both stores, then the login mode.
    PortNameStore names;
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    // Mode 0 is also what a new database gives, so the program can go on to its login window.
    QCOMPARE(store.loginMode(), 0);
    // An unreadable database has a result of its own, so that a correct password is not reported
    // as wrong.
    QCOMPARE(store.checkPassword("ADMIN", "first-pass").result,
             AccountsStore::LoginCheck::DatabaseUnreadable);
    QVERIFY(!store.checkLogin("Operator", "Secret"));
    if (damage != "schema") // "select *" takes whatever columns a foreign table has
        QVERIFY(store.listUsers().isEmpty());
    QVERIFY(!store.addUser("operator", "secret"));
    QCOMPARE(store.updateUser(1, "ADMIN", "x").outcome, AccountsStore::Change::DatabaseFailure);
    QVERIFY(!store.deleteUser(1));
    // Returns nothing to check; it is called to see what it adds to the messages and the log.
    store.setLoginMode(1);
    QVERIFY(!store.setRemember(true));
    QVERIFY(!store.isRemember());
    QVERIFY(!store.rememberLogin("ADMIN", "first-pass"));
    QVERIFY(!store.checkRememberedLogin("ADMIN"));

    const QStringList shown = problems.shown();
    // Many calls above have failed, but the operator is told once and not at each failure.
    QCOMPARE(shown.size(), 1);
    // The message names the full path in the system's own notation, so that the operator can find
    // the file.
    QVERIFY2(shown[0].startsWith("project.db|") && shown[0].contains(QDir::toNativeSeparators(db())) &&
                 shown[0].contains(told),
             qPrintable(shown[0]));
    const QStringList records = log.records();
    QVERIFY2(!records.filter(logReason).isEmpty(), qPrintable(records.join('|')));
    // Failed statements are logged, and some of them dealt with passwords. None of those passwords
    // may appear in a record.
    for (const QString& record : records)
        QVERIFY2(!record.contains("first-pass") && !record.contains("secret"), qPrintable(record));
    if (!before.isEmpty())
        QCOMPARE(fileBytes(env.databasePath()), before);

    if (lock) {
        // Once the other program lets go, the accounts are there as before.
        lock->release();
        QVERIFY(store.checkLogin("Operator", "Secret"));
    }
}

void TestAccountsStore::missingTableIsLoggedAndKeepsOtherRows()
{
    AccountsStore store("first-pass", cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    // Dropped after the constructor has run, because a store constructed later creates the table
    // anew, as the end of this test shows.
    QVERIFY(Database::executeStatement("drop table PasswordTable", db()));

    LogCapture log;
    QVERIFY(!store.isRemember());
    // isRemember() fails on a read and answers false, leaving one record of the query kind.
    QCOMPARE(log.recordsStartingWith(queryFailurePrefix).size(), 1);
    QVERIFY(!store.setRemember(true));
    QVERIFY(!store.rememberLogin("Operator", "Secret"));
    // One failed write from setRemember() and one from rememberLogin(); both also report the
    // failure to the caller.
    QCOMPARE(log.recordsStartingWith(failurePrefix).size(), 2);
    QVERIFY(!store.checkRememberedLogin("Operator"));

    // The accounts are in a table of their own, so listing them and logging in go on working.
    QCOMPARE(store.listUsers().size(), 2);
    QVERIFY(store.checkLogin("Operator", "Secret"));
    // Stands for a restart: the constructor creates the missing table, after which the tick can be
    // stored again.
    AccountsStore restarted("first-pass", cheapCost);
    restarted.setActingAccount(AccountsStore::AdminName);
    QVERIFY(!restarted.isRemember());
    QVERIFY(restarted.setRemember(true));
    QVERIFY(restarted.isRemember());
}

QTEST_GUILESS_MAIN(TestAccountsStore)
#include "TestAccountsStore.moc"
