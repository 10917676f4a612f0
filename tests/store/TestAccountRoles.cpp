// Tests of the accounts' roles: the upgrade of an existing database, who may change accounts,
// the administrator that always remains, the reserved names, and what a rename or a delete takes
// along.
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "Database.h"
#include "DatabasePath.h"
#include "PasswordHash.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QtTest>

namespace {

// Used by the stores of this class and for the hash written straight into the older table, so both
// are made at the same cost.
constexpr PasswordHash::Cost cheapCost{1, 8};

QString db()
{
    return DatabasePath::instance()->path();
}

// The caller states how many columns to read from each row; values are bound in order to the
// question marks of the statement.
QList<QVariantList> rows(const QString& statement, int columns, const QVariantList& values = {})
{
    return Database::queryRows(statement, db(), columns, values);
}

// Goes around AccountsStore and its rules, which lets a test build states the store itself would
// refuse. The result tells whether the statement succeeded.
bool run(const QString& statement, const QVariantList& values = {})
{
    return Database::executeStatement(statement, db(), values);
}

// The table as the output locks keep it.
const QString createOutputLock =
    QStringLiteral("create table if not exists output_lock(device integer, level integer, output integer, "
                   "owner text not null, locked_at text not null, primary key(device, level, output))");

// Gives -1 for a name without an account, so a result of 0 or more also serves as the test that an
// account exists.
int idOf(const AccountsStore& store, const QString& name)
{
    for (const QVariantList& user : store.listUsers())
        if (user.value(1).toString() == name)
            return user.value(0).toInt();
    return -1;
}

// Every row of the tables an account change may touch, to show that a refused one touched none.
QString snapshot()
{
    // Each row becomes one line that starts with its table's name. The fixed sort order makes two
    // snapshots of the same data equal as text.
    QStringList lines;
    for (const QString& table : {QStringLiteral("user"), QStringLiteral("account_role"),
                                 QStringLiteral("account_setting"), QStringLiteral("loginmodel")})
        for (const QVariantList& row : rows(QStringLiteral("select * from %1 order by 1,2").arg(table), 4)) {
            QStringList values;
            for (const QVariant& value : row)
                values << value.toString();
            lines << table + QLatin1Char(':') + values.join(QLatin1Char(','));
        }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// init() puts a fresh copy of one prepared database in place before each test function and each
// data row, so changes made by one never reach the next. Each test then opens its own
// AccountsStore on that copy and often edits the tables behind it with run().
class TestAccountRoles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void existingAccountsBecomeAdministrators_data();
    void existingAccountsBecomeAdministrators();
    void accountsWithoutARoleAreOperators_data();
    void accountsWithoutARoleAreOperators();
    void adminIsNeverDemoted();
    void lastAdministratorRemains();
    void onlyAnAdministratorChangesAccounts_data();
    void onlyAnAdministratorChangesAccounts();
    void reservedNamesAreRefused_data();
    void reservedNamesAreRefused();
    void renameCarriesRoleSettingsAndLocks_data();
    void renameCarriesRoleSettingsAndLocks();
    void deleteDropsRoleAndSettingsButKeepsLocks();

private:
    TestEnvironment env;
    // ADMIN ("first-pass"), alice (operator, "alice-pass"), bob (administrator, "bob-pass").
    QString templateDb;
};

void TestAccountRoles::initTestCase()
{
    {
        // The inner block ends the store's life before the database file is copied below.
        AccountsStore store(QStringLiteral("first-pass"), cheapCost);
        // addUser() is refused unless the store acts for an administrator; ADMIN exists as soon as
        // the store has been made.
        store.setActingAccount(AccountsStore::AdminName);
        QVERIFY(store.addUser(QStringLiteral("alice"), QStringLiteral("alice-pass")));
        QVERIFY(store.addUser(QStringLiteral("bob"), QStringLiteral("bob-pass"), nullptr,
                              AccountRole::Administrator));
        // Fixes the starting mode at 0, so the later change to 1 is a real change.
        QCOMPARE(store.loginMode(), 0);
    }
    templateDb = env.workDir() + QStringLiteral("/template.db");
    QVERIFY(QFile::copy(env.databasePath(), templateDb));
}

void TestAccountRoles::init()
{
    // QFile::copy() does not overwrite an existing file, so the previous copy has to go first.
    QFile::remove(env.databasePath());
    QVERIFY(QFile::copy(templateDb, env.databasePath()));
}

void TestAccountRoles::existingAccountsBecomeAdministrators_data()
{
    QTest::addColumn<bool>("upgradeCutShort");
    QTest::newRow("database of an older version") << false;
    // A start that ended between filling the new table and giving it its name.
    QTest::newRow("upgrade cut short before") << true;
}

void TestAccountRoles::existingAccountsBecomeAdministrators()
{
    QFETCH(bool, upgradeCutShort);
    // project.db as an older version left it: no role table; the type column as it happened to be.
    QFile::remove(env.databasePath());
    // The table is written by hand because a new AccountsStore would create the present layout
    // with its role table.
    QVERIFY(
        run(QStringLiteral("create table user(id integer primary key, username text unique, type integer, "
                           "password text not null)")));
    const QString hash = PasswordHash::create(QStringLiteral("pw"), cheapCost);
    // The type column holds 0, 1 and null for the three accounts, yet all three must become
    // administrators: the upgrade draws no role from it. The gap in the ids must survive as well.
    QVERIFY(run(QStringLiteral("insert into user values(1,'ADMIN',0,?)"), {hash}));
    QVERIFY(run(QStringLiteral("insert into user values(2,'alice',1,?)"), {hash}));
    QVERIFY(run(QStringLiteral("insert into user values(5,'carol',null,?)"), {hash}));
    if (upgradeCutShort) {
        QVERIFY(
            run(QStringLiteral("create table account_role_upgrade(username text primary key, role integer "
                               "not null)")));
        // The leftover table calls alice an operator (1), while she is expected to end as an
        // administrator (0). The upgrade must therefore start afresh instead of adopting what it
        // finds.
        QVERIFY(run(QStringLiteral("insert into account_role_upgrade values('alice',1)")));
    }
    const QList<QVariantList> usersBefore = rows(QStringLiteral("select * from user order by id"), 4);

    // Constructing the store is what runs the upgrade; no further call is needed.
    AccountsStore store(QStringLiteral("first-pass"), cheapCost);
    QCOMPARE(rows(QStringLiteral("select * from user order by id"), 4), usersBefore);
    // In the table 0 stands for an administrator and 1 for an operator. Each existing account gets
    // one row, while the user table stays exactly as it was.
    QCOMPARE(rows(QStringLiteral("select username, role from account_role order by username"), 2),
             (QList<QVariantList>{{"ADMIN", 0}, {"alice", 0}, {"carol", 0}}));
    for (const QString& name : QStringList{"ADMIN", "alice", "carol"})
        QCOMPARE(store.role(name), AccountRole::Administrator);
    // The working table must be gone afterwards, also when an earlier start had left one behind.
    QVERIFY(rows(QStringLiteral("select name from sqlite_master where name='account_role_upgrade'"), 1)
                .isEmpty());

    // An account an older version adds later has no role row: it is an operator, and the next
    // start upgrades nothing again.
    QVERIFY(run(QStringLiteral("insert into user values(6,'dave',0,?)"), {hash}));
    // A second store on the same file plays the next start. If it upgraded again, dave, who has no
    // role row, would become an administrator.
    AccountsStore restarted(QStringLiteral("first-pass"), cheapCost);
    QCOMPARE(restarted.role(QStringLiteral("dave")), AccountRole::Operator);
    QCOMPARE(restarted.role(QStringLiteral("alice")), AccountRole::Administrator);
    // The three original accounts and dave: the restart neither added nor dropped a user.
    QCOMPARE(rows(QStringLiteral("select * from user order by id"), 4).size(), 4);
}

// What role() answers for each state of the role table. A row that is absent or holds an unknown
// value counts as operator, so doubt never grants rights; ADMIN is an administrator whatever its
// row says.
void TestAccountRoles::accountsWithoutARoleAreOperators_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("setUp"); // "add", "add administrator", "no row", "row of another value"
    QTest::addColumn<bool>("administrator");
    QTest::newRow("added") << "carol"
                           << "add" << false;
    QTest::newRow("added as administrator") << "carol"
                                            << "add administrator" << true;
    QTest::newRow("added by an older version") << "carol"
                                               << "no row" << false;
    QTest::newRow("role not written by this program") << "carol"
                                                      << "row of another value" << false;
    QTest::newRow("ADMIN without its row") << "ADMIN"
                                           << "no row" << true;
    QTest::newRow("ADMIN with an operator's row") << "ADMIN"
                                                  << "row of another value" << true;
    QTest::newRow("no such account") << "nobody"
                                     << "" << false;
}

void TestAccountRoles::accountsWithoutARoleAreOperators()
{
    QFETCH(QString, name);
    QFETCH(QString, setUp);
    QFETCH(bool, administrator);
    AccountsStore store(QStringLiteral("first-pass"), cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    // Matches both "add" and "add administrator"; the role argument then tells the two apart.
    if (setUp.startsWith(QLatin1String("add")))
        QVERIFY(store.addUser(name, QStringLiteral("pw"), nullptr,
                              setUp == "add" ? AccountRole::Operator : AccountRole::Administrator));
    // ADMIN is already in the prepared database, so a user row is inserted just for the other
    // name. Written directly, it comes without the role row addUser() would make.
    if (setUp == "no row" || setUp == "row of another value") {
        if (name != AccountsStore::AdminName)
            QVERIFY(run(QStringLiteral("insert into user(username,password) values(?,'x')"), {name}));
        // Takes away ADMIN's existing role row, so that the insert below adds the one row for the
        // name. For carol there is nothing to remove.
        QVERIFY(run(QStringLiteral("delete from account_role where username=?"), {name}));
    }
    if (setUp == "row of another value")
        QVERIFY(run(QStringLiteral("insert into account_role values(?,7)"), {name}));
    QCOMPARE(store.role(name), administrator ? AccountRole::Administrator : AccountRole::Operator);
}

void TestAccountRoles::adminIsNeverDemoted()
{
    AccountsStore store(QStringLiteral("first-pass"), cheapCost);
    // bob is an administrator, so the refusal below comes from the protection of ADMIN and not
    // from a lack of rights.
    store.setActingAccount(QStringLiteral("bob"));
    // Id 1 is ADMIN, which the last check of this test confirms.
    QCOMPARE(store.setRole(1, AccountRole::Operator).outcome, AccountsStore::Change::ProtectedAccount);
    QCOMPARE(store.role(AccountsStore::AdminName), AccountRole::Administrator);
    // Setting the role ADMIN already has is accepted; the protection stops a demotion, not every
    // call on the account.
    QVERIFY(store.setRole(1, AccountRole::Administrator));
    // Not even by itself.
    store.setActingAccount(AccountsStore::AdminName);
    QCOMPARE(store.setRole(1, AccountRole::Operator).outcome, AccountsStore::Change::ProtectedAccount);
    QCOMPARE(store.deleteUser(1).outcome, AccountsStore::Change::ProtectedAccount);
    QCOMPARE(rows(QStringLiteral("select username from user where id=1"), 1),
             (QList<QVariantList>{{"ADMIN"}}));
}

void TestAccountRoles::lastAdministratorRemains()
{
    AccountsStore store(QStringLiteral("first-pass"), cheapCost);
    // bob acts for himself here, so the refusals further down concern the last administrator and
    // not a lack of rights.
    store.setActingAccount(QStringLiteral("bob"));
    const int bob = idOf(store, QStringLiteral("bob"));
    // With ADMIN there, bob may give up his own role.
    QVERIFY(store.setRole(bob, AccountRole::Operator));
    QCOMPARE(store.role(QStringLiteral("bob")), AccountRole::Operator);

    // A database whose ADMIN another program removed: bob is the only administrator left.
    store.setActingAccount(AccountsStore::AdminName);
    // bob has just given up his role and can't take it back himself, hence the switch to ADMIN.
    QVERIFY(store.setRole(bob, AccountRole::Administrator));
    // Done in SQL because deleteUser() refuses ADMIN.
    QVERIFY(run(QStringLiteral("delete from user where username='ADMIN'")));
    store.setActingAccount(QStringLiteral("bob"));
    // Taken after the preparations, so the comparison covers the two refused calls alone.
    const QString before = snapshot();
    QCOMPARE(store.setRole(bob, AccountRole::Operator).outcome, AccountsStore::Change::LastAdministrator);
    QCOMPARE(store.deleteUser(bob).outcome, AccountsStore::Change::LastAdministrator);
    QCOMPARE(snapshot(), before);

    // Another administrator, and bob may go.
    QVERIFY(store.setRole(idOf(store, QStringLiteral("alice")), AccountRole::Administrator));
    // Allowed now that alice remains. From here on bob is an operator, so the store has to act for
    // alice before he can be deleted.
    QVERIFY(store.setRole(bob, AccountRole::Operator));
    store.setActingAccount(QStringLiteral("alice"));
    QVERIFY(store.deleteUser(bob));
    // With bob gone alice is the last administrator, and the same rule now holds for her.
    QCOMPARE(store.setRole(idOf(store, QStringLiteral("alice")), AccountRole::Operator).outcome,
             AccountsStore::Change::LastAdministrator);
}

void TestAccountRoles::onlyAnAdministratorChangesAccounts_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("acting");
    const QStringList operations{"add", "update", "rename", "delete", "set role", "login mode"};
    // alice is an operator; nobody signed in; an account that no longer exists; bob, demoted in
    // project.db after his store was made.
    const QStringList actings{"alice", "", "gone", "bob demoted meanwhile"};
    // Crosses six operations with four acting accounts into 24 rows, named like "rename by gone";
    // the empty name appears as "nobody".
    for (const QString& operation : operations)
        for (const QString& acting : actings)
            QTest::newRow(qPrintable(operation + QStringLiteral(" by ") +
                                     (acting.isEmpty() ? QStringLiteral("nobody") : acting)))
                << operation << acting;
}

void TestAccountRoles::onlyAnAdministratorChangesAccounts()
{
    QFETCH(QString, operation);
    QFETCH(QString, acting);
    AccountsStore store(QStringLiteral("first-pass"), cheapCost);
    // Listing the accounts needs no acting account; none has been set at this point.
    const int alice = idOf(store, QStringLiteral("alice"));
    if (acting == "bob demoted meanwhile") {
        store.setActingAccount(QStringLiteral("bob"));
        // The copy has its own acting account, so setting ADMIN on it leaves the first store
        // acting for bob. That store must still refuse afterwards, which shows that the role is
        // read from the database at the time of the change and not remembered.
        AccountsStore other = store;
        other.setActingAccount(AccountsStore::AdminName);
        QVERIFY(other.setRole(idOf(store, QStringLiteral("bob")), AccountRole::Operator));
    } else {
        store.setActingAccount(acting);
    }
    // Taken after bob's demotion, which is itself a change to the tables and must not count as one
    // made by the refused operation.
    const QString before = snapshot();

    // Stays at its default for "login mode", whose call answers with a plain yes or no and is
    // checked separately below.
    AccountsStore::Change change;
    if (operation == "add")
        change =
            store.addUser(QStringLiteral("carol"), QStringLiteral("pw"), nullptr, AccountRole::Administrator);
    else if (operation == "update")
        change = store.updateUser(alice, QStringLiteral("alice"), QStringLiteral("new"));
    else if (operation == "rename")
        change = store.renameUser(alice, QStringLiteral("alicia"));
    else if (operation == "delete")
        change = store.deleteUser(alice);
    else if (operation == "set role")
        change = store.setRole(alice, AccountRole::Administrator);
    if (operation == "login mode")
        QVERIFY(!store.setLoginMode(1));
    else
        QCOMPARE(change.outcome, AccountsStore::Change::NotPermitted);

    QCOMPARE(snapshot(), before);
    // The old name and password still work, so no update, rename or delete of alice got through.
    QVERIFY(store.checkLogin(QStringLiteral("alice"), QStringLiteral("alice-pass")));
    // The same store acting for an administrator does it.
    store.setActingAccount(AccountsStore::AdminName);
    // The refusal hung on the acting account alone: the same store object obeys as soon as an
    // administrator is set.
    QVERIFY(store.setLoginMode(1));
    QCOMPARE(store.loginMode(), 1);
}

void TestAccountRoles::reservedNamesAreRefused_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reserved");
    // Case is ignored. "router" is reserved by itself or followed by a space, so "Router Desk" is
    // taken while "routers" and "router2" are free. "automation" is reserved just as the whole
    // name, so "automation 2" is free.
    const QList<QPair<QString, bool>> names{
        {"automation", true}, {"Automation", true},   {"router", true},   {"ROUTER", true},
        {"router 2", true},   {"Router Desk", true},  {"routers", false}, {"router2", false},
        {"my router", false}, {"automation 2", false}};
    // "keep": an account an older version created under the name gets a new password.
    for (const QString& operation : QStringList{"add", "update", "rename", "keep"})
        for (const auto& [name, reserved] : names)
            QTest::newRow(qPrintable(operation + QStringLiteral(" \"") + name + QLatin1Char('"')))
                << operation << name << reserved;
}

void TestAccountRoles::reservedNamesAreRefused()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QFETCH(bool, reserved);
    // Judges the name alone, so it says yes for "keep" too, although the store accepts that
    // operation.
    QCOMPARE(AccountsStore::isReservedName(name), reserved);
    AccountsStore store(QStringLiteral("first-pass"), cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    const int alice = idOf(store, QStringLiteral("alice"));
    AccountsStore::Change change;
    if (operation == "add") {
        change = store.addUser(name, QStringLiteral("pw"));
    } else if (operation == "update") {
        change = store.updateUser(alice, name, QStringLiteral("pw"));
    } else if (operation == "rename") {
        change = store.renameUser(alice, name);
    } else {
        // The account has to be inserted directly, because addUser() would refuse the name. The
        // update then passes because the name stays the same and just the password changes.
        QVERIFY(run(QStringLiteral("insert into user(username,password) values(?,'x')"), {name}));
        change = store.updateUser(idOf(store, name), name, QStringLiteral("pw"));
    }
    // A reserved name is refused when an account would newly take it, not when the account already
    // has it.
    const bool refused = reserved && operation != "keep";
    QCOMPARE(change.outcome, refused ? AccountsStore::Change::ReservedName : AccountsStore::Change::Done);
    QCOMPARE(idOf(store, name) >= 0, !refused);
    // renameUser() leaves the password alone, so after a rename alice's old one must work under
    // the new name.
    const QString password = operation == "rename" ? QStringLiteral("alice-pass") : QStringLiteral("pw");
    // After a refusal no account has the name, so the login fails whatever the password.
    QCOMPARE(store.checkLogin(name, password), !refused);
    // alice keeps her name if the change was refused or concerned another account; an accepted
    // update or rename takes the name away from her.
    QCOMPARE(idOf(store, QStringLiteral("alice")) >= 0, refused || operation == "add" || operation == "keep");
}

void TestAccountRoles::renameCarriesRoleSettingsAndLocks_data()
{
    QTest::addColumn<bool>("withPassword"); // updateUser rather than renameUser
    QTest::addColumn<bool>("lockTableExists");
    QTest::newRow("rename") << false << true;
    QTest::newRow("rename with a new password") << true << true;
    // The rename has to succeed although the output_lock table does not exist yet.
    QTest::newRow("rename before any output was locked") << false << false;
}

void TestAccountRoles::renameCarriesRoleSettingsAndLocks()
{
    QFETCH(bool, withPassword);
    QFETCH(bool, lockTableExists);
    AccountsStore store(QStringLiteral("first-pass"), cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    AccountSettingsStore settings;
    // bob gets one flag set to true and one to false, so the check below can tell that the values
    // move along and not just the keys. The flag of alice must stay as it is.
    QVERIFY(settings.setFlag(QStringLiteral("bob"), AccountSettingsStore::TakeModeKey, true));
    QVERIFY(settings.setFlag(QStringLiteral("bob"), AccountSettingsStore::AskBeforeBulkCutKey, false));
    QVERIFY(settings.setFlag(QStringLiteral("alice"), AccountSettingsStore::TakeModeKey, true));
    // Left by an account of the new name that an older version deleted.
    QVERIFY(run(QStringLiteral("insert into account_role values('robert',1)")));
    // This leftover contradicts bob's own value for the same key, as the leftover role 1
    // contradicts his 0. After the rename bob's values must have replaced both.
    QVERIFY(settings.setFlag(QStringLiteral("robert"), AccountSettingsStore::AskBeforeBulkCutKey, true));
    if (lockTableExists) {
        QVERIFY(run(createOutputLock));
        // The values are device, level, output, owner and time. bob holds outputs 3 and 4 on two
        // different levels, alice holds output 5, so the rename must reach both of his locks and
        // leave hers.
        QVERIFY(run(QStringLiteral("insert into output_lock values(1,0,3,'bob','2024-01-01T00:00:00Z')")));
        QVERIFY(run(QStringLiteral("insert into output_lock values(1,2,4,'bob','2024-01-01T00:00:00Z')")));
        QVERIFY(run(QStringLiteral("insert into output_lock values(1,0,5,'alice','2024-01-01T00:00:00Z')")));
    }

    // The id is read before the rename, since afterwards the old name finds nothing.
    const int bob = idOf(store, QStringLiteral("bob"));
    QVERIFY(withPassword ? store.updateUser(bob, QStringLiteral("robert"), QStringLiteral("new-pass"))
                         : store.renameUser(bob, QStringLiteral("robert")));

    QCOMPARE(store.role(QStringLiteral("robert")), AccountRole::Administrator);
    // Lists the whole table, so it also proves that no row for bob stayed behind and that robert
    // has a single one.
    QCOMPARE(rows(QStringLiteral("select username, role from account_role order by username"), 2),
             (QList<QVariantList>{{"ADMIN", 0}, {"alice", 1}, {"robert", 0}}));
    QCOMPARE(
        rows(QStringLiteral("select username, key, value from account_setting order by username, key"), 3),
        (QList<QVariantList>{
            {"alice", "TakeMode", "1"}, {"robert", "AskBeforeBulkCut", "0"}, {"robert", "TakeMode", "1"}}));
    // Without the lock table the query below finds nothing to read, and rows() is expected to give
    // an empty list.
    const QList<QVariantList> expectedLocks =
        lockTableExists ? QList<QVariantList>{{3, "robert"}, {4, "robert"}, {5, "alice"}}
                        : QList<QVariantList>{};
    QCOMPARE(rows(QStringLiteral("select output, owner from output_lock order by output"), 2), expectedLocks);
    // A plain rename keeps the password; updateUser() sets the new one in the same call.
    QVERIFY(store.checkLogin(QStringLiteral("robert"),
                             withPassword ? QStringLiteral("new-pass") : QStringLiteral("bob-pass")));

    // The renamed administrator still acts as one under the new name.
    store.setActingAccount(QStringLiteral("robert"));
    // Would be refused as not permitted if the role had not followed the name, because the store
    // looks up the acting account by name.
    QVERIFY(store.setRole(idOf(store, QStringLiteral("alice")), AccountRole::Administrator));
}

// Role and settings are stored under the account's name, so rows left behind would pass to a later
// account of the same name. Locks are the exception and stay in the table.
void TestAccountRoles::deleteDropsRoleAndSettingsButKeepsLocks()
{
    AccountsStore store(QStringLiteral("first-pass"), cheapCost);
    store.setActingAccount(AccountsStore::AdminName);
    AccountSettingsStore settings;
    QVERIFY(settings.setFlag(QStringLiteral("bob"), AccountSettingsStore::TakeModeKey, true));
    QVERIFY(run(createOutputLock));
    QVERIFY(run(QStringLiteral("insert into output_lock values(1,0,3,'bob','2024-01-01T00:00:00Z')")));

    QVERIFY(store.deleteUser(idOf(store, QStringLiteral("bob"))));
    // bob was an administrator in the prepared database, so there was a role row to remove.
    QVERIFY(rows(QStringLiteral("select * from account_role where username='bob'"), 2).isEmpty());
    QVERIFY(rows(QStringLiteral("select * from account_setting where username='bob'"), 3).isEmpty());
    // An administrator lifts the locks of an account that is gone.
    QCOMPARE(rows(QStringLiteral("select output, owner from output_lock"), 2),
             (QList<QVariantList>{{3, "bob"}}));

    // A new account of the name starts as any new account does.
    QVERIFY(store.addUser(QStringLiteral("bob"), QStringLiteral("pw")));
    // The old bob was an administrator; the new one gets the role addUser() gives by default.
    QCOMPARE(store.role(QStringLiteral("bob")), AccountRole::Operator);
    // The last argument is the answer for a flag that is not stored, so the true set for the old
    // bob would show here if it had survived.
    QCOMPARE(settings.flag(QStringLiteral("bob"), AccountSettingsStore::TakeModeKey, false), false);
}

QTEST_GUILESS_MAIN(TestAccountRoles)
#include "TestAccountRoles.moc"
