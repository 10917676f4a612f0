// Tests of the signed-in account and what its role allows.
#include "AccessControl.h"
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "TestEnvironment.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Passed to the store for hashing the passwords of the accounts made here. No test in this class
// checks a password; signIn() takes just the name.
constexpr PasswordHash::Cost cheapCost{1, 8};

// Kept by hand: a privilege added to the enumeration has to be added here too, or the loops below
// pass without looking at it.
const QList<Privilege> everyPrivilege{Privilege::ManageUsers,      Privilege::ChangeNetwork,
                                      Privilege::ResetSwitcher,    Privilege::UploadFiles,
                                      Privilege::SwitchLoginMode,  Privilege::UnlockOthers,
                                      Privilege::ChangeAutomation, Privilege::ManageDevices};

} // namespace

// Each test makes its own AccessControl over one shared store, so a test that changes an account
// in the store has to change it back.
class TestAccessControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signInTakesTheRoleFromTheStore_data();
    void signInTakesTheRoleFromTheStore();
    void nobodySignedInIsAnOperator();
    void signingInAgainTakesAChangedRole();
    void everyRefusalSaysWhy();

private:
    // Declared before the store, so it is constructed first and destroyed last.
    TestEnvironment env;
    // Filled once by initTestCase(). Each AccessControl gets the bare pointer and lives no longer
    // than its test function, so the store outlives it.
    std::unique_ptr<AccountsStore> accounts;
};

void TestAccessControl::initTestCase()
{
    accounts = std::make_unique<AccountsStore>(QStringLiteral("first-pass"), cheapCost);
    // The store accepts a change to accounts only while it acts for an administrator, so this has
    // to come before addUser().
    accounts->setActingAccount(AccountsStore::AdminName);
    // Without a role argument the new account is an operator, which the tests below rely on for
    // alice.
    QVERIFY(accounts->addUser(QStringLiteral("alice"), QStringLiteral("pw")));
    QVERIFY(
        accounts->addUser(QStringLiteral("bob"), QStringLiteral("pw"), nullptr, AccountRole::Administrator));
}

void TestAccessControl::signInTakesTheRoleFromTheStore_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("ADMIN") << "ADMIN" << true;
    QTest::newRow("an administrator") << "bob" << true;
    QTest::newRow("an operator") << "alice" << false;
    // A name the store does not know can be signed in but gets an operator's rights, so an unknown
    // account gains nothing.
    QTest::newRow("no such account") << "nobody" << false;
}

void TestAccessControl::signInTakesTheRoleFromTheStore()
{
    QFETCH(QString, account);
    QFETCH(bool, administrator);
    AccessControl access(accounts.get());
    // The spy has to exist before signIn(), or it would miss the signal.
    QSignalSpy changed(&access, &AccessControl::changedSig);
    access.signIn(account);

    QCOMPARE(changed.count(), 1);
    QCOMPARE(access.account(), account);
    // The sign-in also records the account in the ConfigStore singleton, which lives on after this
    // AccessControl is gone.
    QCOMPARE(ConfigStore::instance()->currentUser(), account);
    QCOMPARE(access.isAdministrator(), administrator);
    QCOMPARE(access.role(), administrator ? AccountRole::Administrator : AccountRole::Operator);
    // The privileges go together: an administrator has all in the list, an operator none.
    for (Privilege privilege : everyPrivilege)
        QCOMPARE(access.allows(privilege), administrator);
}

void TestAccessControl::nobodySignedInIsAnOperator()
{
    AccessControl access(accounts.get());
    // A new AccessControl starts without an account, whatever user an earlier test left in
    // ConfigStore.
    QCOMPARE(access.account(), QString());
    QCOMPARE(access.role(), AccountRole::Operator);
    for (Privilege privilege : everyPrivilege)
        QVERIFY(!access.allows(privilege));
}

void TestAccessControl::signingInAgainTakesAChangedRole()
{
    AccessControl access(accounts.get());
    access.signIn(QStringLiteral("alice"));
    QVERIFY(!access.isAdministrator());
    // setRole() takes the id, not the name, so the id is looked up: value 0 of a listed user is
    // the id, value 1 the name.
    int alice = -1;
    for (const QVariantList& user : accounts->listUsers())
        if (user.value(1).toString() == QStringLiteral("alice"))
            alice = user.value(0).toInt();
    QVERIFY(accounts->setRole(alice, AccountRole::Administrator));
    // Read at the sign-in, not at every question.
    QVERIFY(!access.isAdministrator());
    // Made after the first sign-in, so it counts the second alone. The signal comes although the
    // name is the same, because the role behind it may differ.
    QSignalSpy changed(&access, &AccessControl::changedSig);
    access.signIn(QStringLiteral("alice"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(access.isAdministrator());
    // Makes alice an operator again, as the other tests sharing the store expect.
    QVERIFY(accounts->setRole(alice, AccountRole::Operator));
}

void TestAccessControl::everyRefusalSaysWhy()
{
    // Equal texts collapse in the set, so equal sizes at the end prove that no two privileges
    // share a refusal.
    QSet<QString> texts;
    for (Privilege privilege : everyPrivilege) {
        const QString text = AccessControl::refusalText(privilege);
        QVERIFY2(text.startsWith(QStringLiteral("Only an administrator may ")), qPrintable(text));
        texts.insert(text);
    }
    QCOMPARE(texts.size(), everyPrivilege.size());
}

QTEST_GUILESS_MAIN(TestAccessControl)
#include "TestAccessControl.moc"
