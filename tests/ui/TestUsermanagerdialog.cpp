// The user management dialog as the operator uses it: rows, arrow keys, typing, its buttons, the
// role list; what it did is read back from the accounts store.
#include "AccessControl.h"
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "Database.h"
#include "DatabaseLock.h"
#include "DatabasePath.h"
#include "DialogDriver.h"
#include "PasswordHash.h"
#include "StoredPasswordRow.h"
#include "TestEnvironment.h"
#include "Usermanagerdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace {

// Cost handed to the shared store, so that the many saves below derive their hashes quickly. The
// two tests that build an AccountsStore without a cost argument get its default instead, because
// they need a save that is still running when they look at it.
constexpr PasswordHash::Cost CheapCost{1, 8};

// The tips are compared with the label's text character for character, so a change of wording in
// the dialog has to be made here as well. Each refusal has its own text, which lets a test tell
// why a save or a delete was turned down and not just that it was.
const QString NotEqualTip = QStringLiteral("two password not equation!");
const QString ExistsTip = QStringLiteral("user have exsits!");
const QString EmptyNameTip = QStringLiteral("username is empty!");
const QString EmptyPasswordTip = QStringLiteral("password is empty!");
const QString LoggedInTip = QStringLiteral("the logged-in user cannot be deleted!");
const QString UnwritableTip = QStringLiteral("account database cannot be written!");
const QString NotPermittedTip = QStringLiteral("only an administrator may change accounts!");
const QString LastAdministratorTip = QStringLiteral("one administrator at least must remain!");
const QString ReservedTip = QStringLiteral("this name is reserved for the program!");

const QString Administrator = QStringLiteral("Administrator");
const QString Operator = QStringLiteral("Operator");

// Looks through all descendants, so a widget is found however deeply the layout nests it. A
// missing name or a wrong type ends the whole run through qFatal, which is why callers use the
// result without a null check.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* widget = parent->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Enabled state of Add, Edit, Delete, Save, then of the name and the two password fields.
QString states(QWidget* dialog)
{
    // Seven digits with a blank after the fourth, so that one comparison covers the whole mode.
    // "0001 111" reads as Add, Edit and Delete off, Save on, and all three fields open. The role
    // list is not part of it and is checked through roleBox.
    QString text;
    for (const char* name : {"btnAdd", "btnEdit", "btnDel", "btnSave"})
        text += child<QPushButton>(dialog, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    text += QLatin1Char(' ');
    for (const char* name : {"usernameEdit", "passwordEdit", "repeatEdit"})
        text += child<QLineEdit>(dialog, name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// Nothing is chosen: Add is the one button of the four that can be pressed, and the fields are
// closed.
const QString IdleStates = QStringLiteral("1000 000");
const QString ChosenStates = QStringLiteral("1110 000");
// Differs from ChosenStates in the third digit: ADMIN can be edited but not deleted.
const QString AdminChosenStates = QStringLiteral("1100 000");
// Shared by adding and editing, and also expected after a refused save, since the dialog then
// stays in entry mode. Editing ADMIN is the exception, with "0001 011".
const QString EnteringStates = QStringLiteral("0001 111");

} // namespace

// The tests drive the dialog with simulated mouse and key events and then compare two sides: what
// the widgets show, and what the accounts store reads back from the database. One store serves the
// whole run, while the database file is replaced before each test. Most cases follow the same
// path: openDialog, clickRow or Add, type, save, then tip, states and storedNames.
class TestUsermanagerdialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, and init before each test function and each
    // of its data rows. A slot ending in _data fills the table from which the slot of the same
    // name fetches its values.
    void initTestCase();
    void init();

    void opensIdleWithTheAccountsListed();
    void modeFollowsTheOperator_data();
    void modeFollowsTheOperator();
    void adding_data();
    void adding();
    void editing_data();
    void editing();
    void adminKeepsItsNameButGetsANewPassword();
    void arrowKeysChooseNothing_data();
    void arrowKeysChooseNothing();
    void deleteReturnsToIdle();
    void loggedInAccountIsNotDeleted();
    void renamedLoggedInAccountStaysLoggedIn();
    void tipIsClearedByItsTimer();
    void lockedDatabaseIsATip();
    void saveWithTheRealHashKeepsTheWindowResponding();
    void closingDuringASaveAbandonsIt();
    void runShowsTheDialogModallyAndDestroysIt();

    void roleComboFollowsTheMode_data();
    void roleComboFollowsTheMode();
    void savingSetsTheRole_data();
    void savingSetsTheRole();
    void refusalsAreTips_data();
    void refusalsAreTips();
    void signedInAccountFollowsItsChange_data();
    void signedInAccountFollowsItsChange();

private:
    // With a null store the dialog works on the shared one. The caller owns the dialog, while the
    // store is handed over as a plain pointer and has to outlive it.
    std::unique_ptr<Usermanagerdialog> openDialog(AccountsStore* store = nullptr);
    // QVERIFY inside these helpers returns from the helper alone. The failure is recorded, but the
    // calling test goes on to its next statement, so later failures in the same test may just
    // follow from the first.
    static void clickRow(Usermanagerdialog* dialog, int row);
    static void click(QWidget* dialog, const char* name);
    static void type(QWidget* dialog, const char* name, const QString& text);
    static void save(Usermanagerdialog* dialog);
    static QString tip(QWidget* dialog);
    static int rowOf(Usermanagerdialog* dialog, const QString& name);
    static QComboBox* roleBox(QWidget* dialog);
    static QStringList rolesShown(Usermanagerdialog* dialog);
    QStringList storedNames() const;
    int idOf(const QString& name) const;

    // Declared ahead of the store, so it is constructed before it and destroyed after it; the
    // database path and the working directory come from here.
    TestEnvironment environment;
    std::unique_ptr<AccountsStore> accounts;
    // ADMIN ("first-pass"), alice ("alice-pass") and bob ("bob-pass"), copied in for each test.
    QString templateDb;
};

void TestUsermanagerdialog::initTestCase()
{
    // A held lock costs these tests a fraction of the program's wait.
    Database::setLockWaitBudget(300);
    accounts = std::make_unique<AccountsStore>(QStringLiteral("first-pass"), CheapCost);
    // Changes to accounts are made in the name of an acting account, and an operator's are
    // refused, so an administrator has to be set before the two accounts are added.
    accounts->setActingAccount(AccountsStore::AdminName);
    QVERIFY(accounts->addUser(QStringLiteral("alice"), QStringLiteral("alice-pass")));
    QVERIFY(accounts->addUser(QStringLiteral("bob"), QStringLiteral("bob-pass")));
    // The copy is taken after both accounts are in, so each test starts with ids 1, 2 and 3 for
    // ADMIN, alice and bob. Anything added to the store after this line would be gone at the next
    // init.
    templateDb = environment.workDir() + QStringLiteral("/template.db");
    QVERIFY(QFile::copy(environment.databasePath(), templateDb));
}

void TestUsermanagerdialog::init()
{
    // QFile::copy does not overwrite an existing file but returns false, so the database left by
    // the previous test has to go first.
    QFile::remove(environment.databasePath());
    QVERIFY(QFile::copy(templateDb, environment.databasePath()));
    // The signed-in user and the acting account are held outside the database file, so copying the
    // template does not reset them. Some tests set them to alice or bob, and without these two
    // lines that would carry over into the next test.
    ConfigStore::instance()->setCurrentUser(QStringLiteral("ADMIN"));
    accounts->setActingAccount(AccountsStore::AdminName);
}

std::unique_ptr<Usermanagerdialog> TestUsermanagerdialog::openDialog(AccountsStore* store)
{
    // The store has to be set before loadUsers, which fills the table from it. The list is read at
    // this point, so a test that wants a changed role or a missing account in the table must alter
    // the store before it opens the dialog.
    auto dialog = std::make_unique<Usermanagerdialog>();
    dialog->setAccountsStore(store ? store : accounts.get());
    dialog->loadUsers();
    dialog->show();
    return dialog;
}

void TestUsermanagerdialog::clickRow(Usermanagerdialog* dialog, int row)
{
    auto* table = child<QTableWidget>(dialog, "tableWidget");
    // Column 1 holds the name. When rowOf has returned -1 the index is invalid and its rectangle
    // empty, so the check below fails here instead of a click landing somewhere else in the table.
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    QVERIFY(!cell.isEmpty());
    // The click goes to the viewport and not to the table, because visualRect gives viewport
    // coordinates; sent to the table it would be off by the height of the header.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

void TestUsermanagerdialog::click(QWidget* dialog, const char* name)
{
    auto* button = child<QPushButton>(dialog, name);
    // Qt drops mouse clicks on a disabled widget, so without this check a test would carry on as
    // if the button had been pressed and fail later for a reason hard to see. The button's name is
    // the failure message.
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestUsermanagerdialog::type(QWidget* dialog, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, name);
    // Select all and Delete clear what the dialog put into the field, such as the name loaded by
    // Edit. With an empty text no further keys follow, so the field ends up empty; the "no name"
    // rows rely on that. Sending keys instead of calling setText keeps to what an operator could
    // do, so a closed or read-only field does not change.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void TestUsermanagerdialog::save(Usermanagerdialog* dialog)
{
    // On return the save has either finished or been refused, so callers may read the tip, the
    // states and the store straight away. The wait runs the event loop, without which the worker's
    // result would not be delivered. If no save is running after the click, it ends at once.
    click(dialog, "btnSave");
    // The save derives on a worker thread; its result comes by an event.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSaving(), 60000);
}

QString TestUsermanagerdialog::tip(QWidget* dialog)
{
    return child<QLabel>(dialog, "tipLabel")->text();
}

int TestUsermanagerdialog::rowOf(Usermanagerdialog* dialog, const QString& name)
{
    auto* table = child<QTableWidget>(dialog, "tableWidget");
    // The comparison is exact and minds the case, so "admin" does not find the row of "ADMIN". A
    // name that is not listed gives -1, which deleteReturnsToIdle uses to show that the row is
    // gone.
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 1)->text() == name)
            return row;
    return -1;
}

QComboBox* TestUsermanagerdialog::roleBox(QWidget* dialog)
{
    return child<QComboBox>(dialog, "roleComboBox");
}

// Each row's name and the role its third column shows.
QStringList TestUsermanagerdialog::rolesShown(Usermanagerdialog* dialog)
{
    auto* table = child<QTableWidget>(dialog, "tableWidget");
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row)
        shown << table->item(row, 1)->text() + QLatin1Char(' ') + table->item(row, 2)->text();
    return shown;
}

int TestUsermanagerdialog::idOf(const QString& name) const
{
    // An account comes as a list of values with the id first and the name second. The id is what
    // setRole takes, and an unknown name gives -1.
    for (const QVariantList& user : accounts->listUsers())
        if (user.value(1).toString() == name)
            return user.value(0).toInt();
    return -1;
}

QStringList TestUsermanagerdialog::storedNames() const
{
    // Names keep the order of listUsers, and tests compare the whole list. That one comparison
    // therefore shows a missing, an extra and a misplaced account alike; a new one is expected at
    // the end and a renamed one in its old place.
    QStringList names;
    for (const QVariantList& user : accounts->listUsers())
        names.append(user.value(1).toString());
    return names;
}

void TestUsermanagerdialog::opensIdleWithTheAccountsListed()
{
    auto dialog = openDialog();
    auto* table = child<QTableWidget>(dialog.get(), "tableWidget");
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Id"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("username"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Role"));
    QCOMPARE(table->rowCount(), 3);
    // Id and name are joined into one string per row, so the order of the rows is checked together
    // with their content. The role column is left to roleComboFollowsTheMode.
    const QStringList expected{QStringLiteral("1 ADMIN"), QStringLiteral("2 alice"), QStringLiteral("3 bob")};
    for (int row = 0; row < table->rowCount(); ++row)
        QCOMPARE(table->item(row, 0)->text() + QLatin1Char(' ') + table->item(row, 1)->text(), expected[row]);
    QCOMPARE(states(dialog.get()), IdleStates);
    QCOMPARE(child<QLineEdit>(dialog.get(), "usernameEdit")->text(), QString());
    QCOMPARE(tip(dialog.get()), QString());
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(dialog->size(), QSize(704, 372));

    // A double click edits nothing in place.
    const QRect cell = table->visualRect(table->model()->index(2, 1));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // An in-place editor of a table cell would be a line edit below the table, so finding none
    // shows that the double click did not open one.
    QVERIFY(!table->findChild<QLineEdit*>());
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("bob"));
}

// A row is described by what the operator does, first an optional click on an account and then an
// optional button, and by the mode that must follow. The name field is part of it: Add empties it
// even when an account was chosen before, while Edit keeps the chosen name in it.
void TestUsermanagerdialog::modeFollowsTheOperator_data()
{
    QTest::addColumn<QString>("clicked"); // the row's name, or empty
    QTest::addColumn<QString>("button");  // pressed afterwards, or empty
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("nameShown");
    QTest::newRow("an account chosen") << "bob"
                                       << "" << ChosenStates << "bob";
    QTest::newRow("ADMIN chosen: no Delete") << "ADMIN"
                                             << "" << AdminChosenStates << "ADMIN";
    QTest::newRow("Add") << ""
                         << "btnAdd" << EnteringStates << "";
    QTest::newRow("Add after choosing") << "bob"
                                        << "btnAdd" << EnteringStates << "";
    QTest::newRow("Edit") << "alice"
                          << "btnEdit" << EnteringStates << "alice";
    // The first digit of the second group is 0: the name field stays closed for ADMIN, while both
    // password fields open.
    QTest::newRow("Edit of ADMIN: the name stays") << "ADMIN"
                                                   << "btnEdit"
                                                   << "0001 011"
                                                   << "ADMIN";
}

void TestUsermanagerdialog::modeFollowsTheOperator()
{
    QFETCH(QString, clicked);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    QFETCH(QString, nameShown);
    auto dialog = openDialog();
    if (!clicked.isEmpty())
        clickRow(dialog.get(), rowOf(dialog.get(), clicked));
    // The temporary byte array from toLatin1 lives until the end of the full statement, so the
    // pointer stays valid for the whole call of click.
    if (!button.isEmpty())
        click(dialog.get(), button.toLatin1().constData());
    QCOMPARE(states(dialog.get()), expected);
    QCOMPARE(child<QLineEdit>(dialog.get(), "usernameEdit")->text(), nameShown);
    // The password fields are empty in every mode, after Edit too, so a chosen account's password
    // is not shown. The editing rows build on this: leaving both empty means keeping the old
    // password.
    QCOMPARE(child<QLineEdit>(dialog.get(), "passwordEdit")->text(), QString());
    QCOMPARE(child<QLineEdit>(dialog.get(), "repeatEdit")->text(), QString());
}

// The last column has two uses. When filled, it is the password the new account must log in with;
// when empty, the save must be refused with the tip in the column before it.
void TestUsermanagerdialog::adding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("expectedTip");
    QTest::addColumn<QString>("loginPassword"); // empty: not added
    QTest::newRow("new account") << "carol"
                                 << "carol-pass"
                                 << "carol-pass"
                                 << ""
                                 << "carol-pass";
    // Compared and stored exactly as typed.
    QTest::newRow("both with a trailing blank") << "carol"
                                                << "carol-pass "
                                                << "carol-pass "
                                                << ""
                                                << "carol-pass ";
    // Here and in the next row the two entries would be equal after trimming, so the tip shows
    // that they are compared untrimmed.
    QTest::newRow("repeat with a trailing blank") << "carol"
                                                  << "carol-pass"
                                                  << "carol-pass " << NotEqualTip << "";
    QTest::newRow("password with a leading blank") << "carol"
                                                   << " carol-pass"
                                                   << "carol-pass" << NotEqualTip << "";
    // Names are told apart by case: "admin" is accepted as a new account next to ADMIN, without
    // the tip for an existing name.
    QTest::newRow("ADMIN in lower case") << "admin"
                                         << "pw"
                                         << "pw"
                                         << ""
                                         << "pw";
    QTest::newRow("passwords differ") << "carol"
                                      << "one"
                                      << "two" << NotEqualTip << "";
    QTest::newRow("name that exists") << "bob"
                                      << "pw"
                                      << "pw" << ExistsTip << "";
    QTest::newRow("no name") << ""
                             << "pw"
                             << "pw" << EmptyNameTip << "";
    // Both fields are empty and therefore equal, so the check for differing passwords has nothing
    // to object to and the missing password itself is reported. In an edit the same entries are
    // accepted.
    QTest::newRow("no password") << "carol"
                                 << ""
                                 << "" << EmptyPasswordTip << "";
}

void TestUsermanagerdialog::adding()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, expectedTip);
    QFETCH(QString, loginPassword);
    auto dialog = openDialog();
    click(dialog.get(), "btnAdd");
    type(dialog.get(), "usernameEdit", name);
    type(dialog.get(), "passwordEdit", password);
    type(dialog.get(), "repeatEdit", repeat);
    save(dialog.get());

    QCOMPARE(tip(dialog.get()), expectedTip);
    if (loginPassword.isEmpty()) {
        // Nothing written, and the entries stay for the operator to correct.
        QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", "bob"}));
        QCOMPARE(states(dialog.get()), EnteringStates);
        QCOMPARE(child<QLineEdit>(dialog.get(), "usernameEdit")->text(), name);
        return;
    }
    QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", "bob", name}));
    QVERIFY(accounts->checkLogin(name, loginPassword));
    // A login that must fail, so that a checkLogin accepting everything would be noticed. For the
    // row with the trailing blank the wrong password is "carol-passx".
    QVERIFY(!accounts->checkLogin(name, loginPassword.trimmed() + QStringLiteral("x")));
    // Applies to the row with the trailing blank: "carol-pass " logs in and "carol-pass" must not,
    // which shows that the blank was stored with the password.
    if (loginPassword != loginPassword.trimmed())
        QVERIFY(!accounts->checkLogin(name, loginPassword.trimmed()));
    // Three accounts take rows 0 to 2, so the new one is expected in row 3, in a table that the
    // dialog has refreshed after the save.
    QCOMPARE(rowOf(dialog.get(), name), 3);
    QCOMPARE(states(dialog.get()), ChosenStates);
    QCOMPARE(child<QLineEdit>(dialog.get(), "usernameEdit")->text(), name);

    // The new account is the chosen one.
    click(dialog.get(), "btnDel");
    QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", "bob"}));
}

// An empty loginName marks the rows in which nothing may change. In the others, loginName and
// loginPassword are what bob's account must answer to afterwards, so after a mere rename the old
// "bob-pass" still has to work under "robert".
void TestUsermanagerdialog::editing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("expectedTip");
    QTest::addColumn<QString>("loginName"); // empty: nothing changed
    QTest::addColumn<QString>("loginPassword");
    QTest::newRow("rename, both password fields left empty") << "robert"
                                                             << ""
                                                             << ""
                                                             << ""
                                                             << "robert"
                                                             << "bob-pass";
    QTest::newRow("new password") << "bob"
                                  << "new-pass"
                                  << "new-pass"
                                  << ""
                                  << "bob"
                                  << "new-pass";
    QTest::newRow("rename and new password") << "robert"
                                             << "new-pass"
                                             << "new-pass"
                                             << ""
                                             << "robert"
                                             << "new-pass";
    QTest::newRow("name of another account") << "alice"
                                             << ""
                                             << "" << ExistsTip << ""
                                             << "";
    QTest::newRow("no name") << ""
                             << ""
                             << "" << EmptyNameTip << ""
                             << "";
    QTest::newRow("passwords differ") << "bob"
                                      << "one"
                                      << "two" << NotEqualTip << ""
                                      << "";
}

void TestUsermanagerdialog::editing()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, expectedTip);
    QFETCH(QString, loginName);
    QFETCH(QString, loginPassword);
    // The remembered login is stored first, because the checks at the end need something that can
    // disappear. It must survive a refused edit and be gone after a successful one. This is done
    // again for each row, since init has replaced the database.
    QVERIFY(accounts->rememberLogin(QStringLiteral("bob"), QStringLiteral("bob-pass")));
    auto dialog = openDialog();
    clickRow(dialog.get(), rowOf(dialog.get(), QStringLiteral("bob")));
    click(dialog.get(), "btnEdit");
    type(dialog.get(), "usernameEdit", name);
    type(dialog.get(), "passwordEdit", password);
    type(dialog.get(), "repeatEdit", repeat);
    save(dialog.get());

    QCOMPARE(tip(dialog.get()), expectedTip);
    // Checked ahead of the branch, so for refused and successful edits alike: alice keeps her
    // password, also in the row that tries to give bob her name.
    QVERIFY(accounts->checkLogin(QStringLiteral("alice"), QStringLiteral("alice-pass")));
    if (loginName.isEmpty()) {
        QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", "bob"}));
        QVERIFY(accounts->checkLogin(QStringLiteral("bob"), QStringLiteral("bob-pass")));
        QVERIFY(accounts->hasRememberedLogin(QStringLiteral("bob")));
        QCOMPARE(states(dialog.get()), EnteringStates);
        return;
    }
    QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", loginName}));
    QVERIFY(accounts->checkLogin(loginName, loginPassword));
    // Renamed or re-passworded: the remembered login of the account is gone.
    QVERIFY(!accounts->hasRememberedLogin(loginName));
    // The old name is looked up as well as the new one, because after a rename a leftover entry
    // could sit under either. For the row that keeps the name "bob" both lines ask the same
    // question.
    QVERIFY(!accounts->hasRememberedLogin(QStringLiteral("bob")));
    QCOMPARE(states(dialog.get()), ChosenStates);
    QCOMPARE(child<QLineEdit>(dialog.get(), "usernameEdit")->text(), loginName);
}

// With the name field closed, nothing is typed into it, and the save has to accept the name the
// dialog put there. Afterwards the new password works, the first one does not, and Delete is still
// off.
void TestUsermanagerdialog::adminKeepsItsNameButGetsANewPassword()
{
    auto dialog = openDialog();
    clickRow(dialog.get(), rowOf(dialog.get(), QStringLiteral("ADMIN")));
    click(dialog.get(), "btnEdit");
    QVERIFY(!child<QLineEdit>(dialog.get(), "usernameEdit")->isEnabled());
    type(dialog.get(), "passwordEdit", QStringLiteral("changed-admin"));
    type(dialog.get(), "repeatEdit", QStringLiteral("changed-admin"));
    save(dialog.get());

    QCOMPARE(tip(dialog.get()), QString());
    QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", "bob"}));
    QVERIFY(accounts->checkLogin(QStringLiteral("ADMIN"), QStringLiteral("changed-admin")));
    QVERIFY(!accounts->checkLogin(QStringLiteral("ADMIN"), QStringLiteral("first-pass")));
    QCOMPARE(states(dialog.get()), AdminChosenStates);
}

// The two actions cover both ways in which a wrong row could do harm: deleting the current row
// instead of the chosen one, or saving an edit to it.
void TestUsermanagerdialog::arrowKeysChooseNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Delete") << "delete";
    QTest::newRow("Save of an edit") << "edit";
}

void TestUsermanagerdialog::arrowKeysChooseNothing()
{
    QFETCH(QString, action);
    auto dialog = openDialog();
    auto* table = child<QTableWidget>(dialog.get(), "tableWidget");
    clickRow(dialog.get(), rowOf(dialog.get(), QStringLiteral("bob")));
    // The current row moves up to ADMIN without anyone choosing it.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Up);
    QTest::keyClick(table, Qt::Key_Up);
    // Bob sits in row 2, so two steps up lead to row 0. This makes sure the keys did move the
    // current row; otherwise the rest would pass without having tested anything.
    QCOMPARE(table->currentRow(), 0);

    if (action == "delete") {
        click(dialog.get(), "btnDel");
        QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice"}));
        return;
    }
    click(dialog.get(), "btnEdit");
    // Edit has to load the clicked account and not the one under the current row, which is ADMIN
    // by now. The password fields stay empty, so the save below is a plain rename.
    QCOMPARE(child<QLineEdit>(dialog.get(), "usernameEdit")->text(), QStringLiteral("bob"));
    type(dialog.get(), "usernameEdit", QStringLiteral("robert"));
    save(dialog.get());
    QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", "robert"}));
}

// After a delete no account is chosen any more, so Edit and Delete are off and the fields are
// empty. The remembered login, stored beforehand for this purpose, must go together with the
// account.
void TestUsermanagerdialog::deleteReturnsToIdle()
{
    QVERIFY(accounts->rememberLogin(QStringLiteral("alice"), QStringLiteral("alice-pass")));
    auto dialog = openDialog();
    clickRow(dialog.get(), rowOf(dialog.get(), QStringLiteral("alice")));
    click(dialog.get(), "btnDel");

    QCOMPARE(storedNames(), (QStringList{"ADMIN", "bob"}));
    QCOMPARE(rowOf(dialog.get(), QStringLiteral("alice")), -1);
    QCOMPARE(child<QTableWidget>(dialog.get(), "tableWidget")->rowCount(), 2);
    QCOMPARE(states(dialog.get()), IdleStates);
    for (const char* name : {"usernameEdit", "passwordEdit", "repeatEdit"})
        QCOMPARE(child<QLineEdit>(dialog.get(), name)->text(), QString());
    QVERIFY(!accounts->hasRememberedLogin(QStringLiteral("alice")));
}

void TestUsermanagerdialog::loggedInAccountIsNotDeleted()
{
    // Just the signed-in user becomes alice; the acting account is still ADMIN from init. The
    // delete is therefore permitted as far as the role goes, and the tip can come from nothing but
    // alice being logged in.
    ConfigStore::instance()->setCurrentUser(QStringLiteral("alice"));
    auto dialog = openDialog();
    clickRow(dialog.get(), rowOf(dialog.get(), QStringLiteral("alice")));
    click(dialog.get(), "btnDel");
    QCOMPARE(tip(dialog.get()), LoggedInTip);
    QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", "bob"}));
    // The refusal leaves alice chosen, with Delete still on.
    QCOMPARE(states(dialog.get()), ChosenStates);
}

void TestUsermanagerdialog::renamedLoggedInAccountStaysLoggedIn()
{
    ConfigStore::instance()->setCurrentUser(QStringLiteral("alice"));
    auto dialog = openDialog();
    clickRow(dialog.get(), rowOf(dialog.get(), QStringLiteral("alice")));
    click(dialog.get(), "btnEdit");
    type(dialog.get(), "usernameEdit", QStringLiteral("alicia"));
    save(dialog.get());
    // The save has to carry the new name over to the signed-in user. If "alice" stayed there, the
    // program would name an account that no longer exists, and the delete below would not
    // recognize "alicia" as the one logged in.
    QCOMPARE(ConfigStore::instance()->currentUser(), QStringLiteral("alicia"));

    // No row is clicked again: the renamed account is still the chosen one after the save.
    click(dialog.get(), "btnDel");
    QCOMPARE(tip(dialog.get()), LoggedInTip);
    QCOMPARE(storedNames(), (QStringList{"ADMIN", "alicia", "bob"}));
}

void TestUsermanagerdialog::tipIsClearedByItsTimer()
{
    auto dialog = openDialog();
    auto* timer = dialog->findChild<QTimer*>(QStringLiteral("tipTimer"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 2000);
    QVERIFY(timer->isSingleShot());

    // The name is left empty here and the passwords are "a" and nothing, so two things are wrong
    // at once. The tip expected below shows that the difference between the passwords is reported
    // ahead of the missing name.
    click(dialog.get(), "btnAdd");
    type(dialog.get(), "passwordEdit", QStringLiteral("a"));
    save(dialog.get());
    QCOMPARE(tip(dialog.get()), NotEqualTip);
    QVERIFY(timer->isActive());
    // The refused save has kept the "a" in the password field, so the name and the repeat are all
    // that is missing.
    type(dialog.get(), "usernameEdit", QStringLiteral("bob"));
    type(dialog.get(), "repeatEdit", QStringLiteral("a"));
    save(dialog.get());
    QCOMPARE(tip(dialog.get()), ExistsTip); // the later tip replaces the earlier one
    // Fires the timer's signal by hand, which runs whatever is connected to it without waiting out
    // the 2000 ms. The interval and the single-shot setting were checked above instead.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(tip(dialog.get()), QString());
}

void TestUsermanagerdialog::lockedDatabaseIsATip()
{
    auto dialog = openDialog();
    // Taken after the dialog has been opened, so that its list is already loaded and the save is
    // what meets the lock. The wait for it is bounded by the budget set in initTestCase.
    DatabaseLock lock(DatabasePath::instance()->path());
    QVERIFY(lock.isHeld());
    click(dialog.get(), "btnAdd");
    type(dialog.get(), "usernameEdit", QStringLiteral("carol"));
    type(dialog.get(), "passwordEdit", QStringLiteral("pw"));
    type(dialog.get(), "repeatEdit", QStringLiteral("pw"));
    save(dialog.get());
    QCOMPARE(tip(dialog.get()), UnwritableTip);
    QCOMPARE(states(dialog.get()), EnteringStates);

    // Released explicitly, because the object itself lives until the end of the test and the
    // second save needs the database free. The accounts are also read back after this point.
    lock.release();
    save(dialog.get()); // the entries are still there to save again
    QCOMPARE(tip(dialog.get()), QString());
    QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", "bob", "carol"}));
}

void TestUsermanagerdialog::saveWithTheRealHashKeepsTheWindowResponding()
{
    // Declared before the dialog and so destroyed after it, which the plain pointer held by the
    // dialog requires. It needs its own setActingAccount, since init sets that on the shared
    // store.
    AccountsStore programStore(QStringLiteral("first-pass"));
    programStore.setActingAccount(AccountsStore::AdminName);
    auto dialog = openDialog(&programStore);
    click(dialog.get(), "btnAdd");
    type(dialog.get(), "usernameEdit", QStringLiteral("carol"));
    type(dialog.get(), "passwordEdit", QStringLiteral("carol-pass"));
    type(dialog.get(), "repeatEdit", QStringLiteral("carol-pass"));
    // Counts how often the event loop comes round during the save. Had the hash been computed on
    // the window's own thread, no timer event could arrive before it was done and the count would
    // stay at 0.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start();

    // The button is clicked directly and not through save, which would wait for the end. The
    // checks that follow do not run the event loop, so the result cannot be delivered between them
    // and the save is seen while still in progress.
    click(dialog.get(), "btnSave");
    QVERIFY(dialog->isSaving());
    // All four buttons are off while the fields still count as enabled. That they take no input is
    // shown by the typed "x", which must not appear in the name.
    QCOMPARE(states(dialog.get()), QStringLiteral("0000 111"));
    QCOMPARE(dialog->cursor().shape(), Qt::BusyCursor);
    QTest::keyClicks(child<QLineEdit>(dialog.get(), "usernameEdit"), QStringLiteral("x"));
    QCOMPARE(child<QLineEdit>(dialog.get(), "usernameEdit")->text(), QStringLiteral("carol"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isSaving(), 60000);
    ticker.stop();

    QVERIFY2(ticks > 0, "the event loop stood still while the password was hashed");
    QCOMPARE(tip(dialog.get()), QString());
    QCOMPARE(states(dialog.get()), ChosenStates);
    QCOMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
    const QList<QVariantList> users = accounts->listUsers();
    // Checked before the indexing below: carol is the fourth account, and the fourth value of her
    // row is the stored password text. Its prefix shows that the default cost was used and not
    // CheapCost.
    QCOMPARE(users.size(), 4);
    QVERIFY2(users[3][3].toString().startsWith(StoredPasswordRow::argon2idPrefix(PasswordHash::DefaultCost)),
             qPrintable(users[3][3].toString()));
}

void TestUsermanagerdialog::closingDuringASaveAbandonsIt()
{
    AccountsStore programStore(QStringLiteral("first-pass"));
    programStore.setActingAccount(AccountsStore::AdminName);
    auto dialog = openDialog(&programStore);
    click(dialog.get(), "btnAdd");
    type(dialog.get(), "usernameEdit", QStringLiteral("carol"));
    type(dialog.get(), "passwordEdit", QStringLiteral("carol-pass"));
    type(dialog.get(), "repeatEdit", QStringLiteral("carol-pass"));
    // As above, the default cost keeps the save running long enough for Close to be pressed in the
    // middle of it.
    click(dialog.get(), "btnSave");
    QVERIFY(dialog->isSaving());
    // Close stays usable during a save, as the check in click confirms. The dialog must be hidden
    // and no longer saving directly afterwards, without waiting for the worker.
    click(dialog.get(), "btnClose");
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->isSaving());

    // The worker stops at its next look at the cancel flag and writes nothing.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers what is still queued for the dialog. A late result that led to an account being
    // written would then show up in the list below.
    QApplication::processEvents();
    QCOMPARE(storedNames(), (QStringList{"ADMIN", "alice", "bob"}));
}

void TestUsermanagerdialog::runShowsTheDialogModallyAndDestroysIt()
{
    QStringList listed;
    bool parentless = false;
    QTimer poll;
    poll.setInterval(10);
    // Nothing after the call of run is reached until the dialog has closed, so the checks inside
    // it must come from an event handled by the dialog's own loop. The timer asks every 10 ms
    // whether the modal dialog is up, and notes its findings in the locals, which are compared
    // after run has returned.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<Usermanagerdialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped first, so that the handler does not come round again for the same dialog while
        // the rows are read and Close is clicked.
        poll.stop();
        parentless = !dialog->parent();
        auto* table = child<QTableWidget>(dialog, "tableWidget");
        for (int row = 0; row < table->rowCount(); ++row)
            listed.append(table->item(row, 1)->text());
        QTest::mouseClick(child<QPushButton>(dialog, "btnClose"), Qt::LeftButton);
    });
    poll.start();
    Usermanagerdialog::run(accounts.get());

    QCOMPARE(listed, (QStringList{"ADMIN", "alice", "bob"}));
    QVERIFY(parentless);
    QApplication::processEvents();
    // Run must not leave its dialog behind. Having no parent, it would still appear among the
    // top-level windows, even when hidden.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Usermanagerdialog*>(window));
}

// ---- Roles

void TestUsermanagerdialog::roleComboFollowsTheMode_data()
{
    QTest::addColumn<QString>("clicked"); // the row's name, or empty
    QTest::addColumn<QString>("button");  // pressed afterwards, or empty
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("roleShown");
    QTest::newRow("idle") << ""
                          << "" << false << Operator;
    QTest::newRow("an operator chosen") << "alice"
                                        << "" << false << Operator;
    QTest::newRow("an administrator chosen") << "bob"
                                             << "" << false << Administrator;
    QTest::newRow("Add") << ""
                         << "btnAdd" << true << Operator;
    // The role of the account chosen before must not carry over: bob is an administrator, yet the
    // new account starts as an operator.
    QTest::newRow("Add after choosing an administrator") << "bob"
                                                         << "btnAdd" << true << Operator;
    QTest::newRow("Edit of an administrator") << "bob"
                                              << "btnEdit" << true << Administrator;
    QTest::newRow("Edit of an operator") << "alice"
                                         << "btnEdit" << true << Operator;
    QTest::newRow("Edit of ADMIN: it stays an administrator") << "ADMIN"
                                                              << "btnEdit" << false << Administrator;
}

void TestUsermanagerdialog::roleComboFollowsTheMode()
{
    QFETCH(QString, clicked);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QFETCH(QString, roleShown);
    // Set in the store before the dialog opens, so that loadUsers already reads the new role. The
    // template is not touched, and bob is an operator again in the next test.
    QVERIFY(accounts->setRole(idOf(QStringLiteral("bob")), AccountRole::Administrator));
    auto dialog = openDialog();
    QCOMPARE(rolesShown(dialog.get()),
             (QStringList{"ADMIN Administrator", "alice Operator", "bob Administrator"}));
    if (!clicked.isEmpty())
        clickRow(dialog.get(), rowOf(dialog.get(), clicked));
    if (!button.isEmpty())
        click(dialog.get(), button.toLatin1().constData());
    QCOMPARE(roleBox(dialog.get())->isEnabled(), enabled);
    QCOMPARE(roleBox(dialog.get())->currentText(), roleShown);
}

// An empty chosenRole means the list is not touched, which has two outcomes: a new account becomes
// an operator, and an edited one keeps its role. The last row shows the second, with bob still an
// administrator as "robert".
void TestUsermanagerdialog::savingSetsTheRole_data()
{
    QTest::addColumn<QString>("edited"); // empty: a new account
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chosenRole"); // empty: the list left as it is
    QTest::addColumn<bool>("administrator");
    QTest::newRow("new account, list left as it is") << ""
                                                     << "carol"
                                                     << "" << false;
    QTest::newRow("new administrator") << ""
                                       << "carol" << Administrator << true;
    QTest::newRow("operator made administrator") << "alice"
                                                 << "alice" << Administrator << true;
    QTest::newRow("administrator made operator") << "bob"
                                                 << "bob" << Operator << false;
    QTest::newRow("renamed and made administrator") << "alice"
                                                    << "alicia" << Administrator << true;
    QTest::newRow("renamed, role left as it is") << "bob"
                                                 << "robert"
                                                 << "" << true;
}

void TestUsermanagerdialog::savingSetsTheRole()
{
    QFETCH(QString, edited);
    QFETCH(QString, name);
    QFETCH(QString, chosenRole);
    QFETCH(bool, administrator);
    QVERIFY(accounts->setRole(idOf(QStringLiteral("bob")), AccountRole::Administrator));
    auto dialog = openDialog();
    // A new account needs a password, while an edit may leave both fields empty to keep the old
    // one. In both cases the button comes before any typing, because it is what opens the fields.
    if (edited.isEmpty()) {
        click(dialog.get(), "btnAdd");
        type(dialog.get(), "passwordEdit", QStringLiteral("pw"));
        type(dialog.get(), "repeatEdit", QStringLiteral("pw"));
    } else {
        clickRow(dialog.get(), rowOf(dialog.get(), edited));
        click(dialog.get(), "btnEdit");
    }
    type(dialog.get(), "usernameEdit", name);
    if (!chosenRole.isEmpty())
        DialogDriver::chooseEntry(roleBox(dialog.get()), chosenRole);
    save(dialog.get());

    QCOMPARE(tip(dialog.get()), QString());
    const AccountRole expected = administrator ? AccountRole::Administrator : AccountRole::Operator;
    QCOMPARE(accounts->role(name), expected);
    const QString shown = administrator ? Administrator : Operator;
    // The role must be right in the store, in the table row and in the role list. The row is
    // looked up under the new name, for example "alicia Administrator", and a failure prints all
    // rows.
    QVERIFY2(rolesShown(dialog.get()).contains(name + QLatin1Char(' ') + shown),
             qPrintable(rolesShown(dialog.get()).join(QLatin1Char('|'))));
    QCOMPARE(states(dialog.get()), ChosenStates);
    QCOMPARE(roleBox(dialog.get())->currentText(), shown);
    QVERIFY(!roleBox(dialog.get())->isEnabled());
}

// The acting account decides what is allowed, and the tip says which rule was broken. In the three
// rows of an operator acting, the entries themselves are in order, so the missing permission is
// what stops them.
void TestUsermanagerdialog::refusalsAreTips_data()
{
    QTest::addColumn<QString>("acting");
    QTest::addColumn<QString>("action"); // "add", "edit" of bob or "delete" of bob
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chosenRole");
    QTest::addColumn<QString>("expectedTip");
    QTest::newRow("an operator adds") << "alice"
                                      << "add"
                                      << "carol" << Administrator << NotPermittedTip;
    QTest::newRow("an operator renames") << "alice"
                                         << "edit"
                                         << "robert"
                                         << "" << NotPermittedTip;
    QTest::newRow("an operator deletes") << "alice"
                                         << "delete"
                                         << ""
                                         << "" << NotPermittedTip;
    QTest::newRow("a reserved name added") << "ADMIN"
                                           << "add"
                                           << "router 1"
                                           << "" << ReservedTip;
    QTest::newRow("a reserved name given") << "ADMIN"
                                           << "edit"
                                           << "Automation"
                                           << "" << ReservedTip;
    // In a database whose ADMIN another program removed, bob is the last administrator.
    QTest::newRow("the last administrator demoted") << "bob"
                                                    << "edit"
                                                    << "bob" << Operator << LastAdministratorTip;
}

void TestUsermanagerdialog::refusalsAreTips()
{
    QFETCH(QString, acting);
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, chosenRole);
    QFETCH(QString, expectedTip);
    // Done while ADMIN is still the acting account and still exists. After the next steps the
    // acting account may be alice, who is not permitted to change a role.
    QVERIFY(accounts->setRole(idOf(QStringLiteral("bob")), AccountRole::Administrator));
    // Removes ADMIN with a direct statement, past the store and its rules. What is left is alice
    // as an operator and bob as an administrator, so making bob an operator would leave no
    // administrator at all.
    if (expectedTip == LastAdministratorTip)
        QVERIFY(Database::executeStatement(QStringLiteral("delete from user where username='ADMIN'"),
                                           DatabasePath::instance()->path()));
    // Taken from the store and not written out, because the list differs: it lacks ADMIN in the
    // row for the last administrator.
    const QStringList namesBefore = storedNames();
    accounts->setActingAccount(acting);
    auto dialog = openDialog();
    if (action == "add") {
        click(dialog.get(), "btnAdd");
        type(dialog.get(), "passwordEdit", QStringLiteral("pw"));
        type(dialog.get(), "repeatEdit", QStringLiteral("pw"));
    } else {
        clickRow(dialog.get(), rowOf(dialog.get(), QStringLiteral("bob")));
    }
    // A delete has no entries to correct, so the tip and the unchanged names are all there is to
    // check. The signed-in user is still ADMIN here, so bob is not protected by being logged in.
    if (action == "delete") {
        click(dialog.get(), "btnDel");
        QCOMPARE(tip(dialog.get()), expectedTip);
        QCOMPARE(storedNames(), namesBefore);
        return;
    }
    if (action == "edit")
        click(dialog.get(), "btnEdit");
    type(dialog.get(), "usernameEdit", name);
    if (!chosenRole.isEmpty())
        DialogDriver::chooseEntry(roleBox(dialog.get()), chosenRole);
    save(dialog.get());

    QCOMPARE(tip(dialog.get()), expectedTip);
    QCOMPARE(storedNames(), namesBefore);
    // The role is compared as well as the names, since a demotion that slipped through would leave
    // the list of names unchanged.
    QCOMPARE(accounts->role(QStringLiteral("bob")), AccountRole::Administrator);
    // The entries stay for the operator to correct.
    QCOMPARE(states(dialog.get()), EnteringStates);
    QCOMPARE(child<QLineEdit>(dialog.get(), "usernameEdit")->text(), name);
}

// Bob edits his own account while signed in as an administrator. The rows change the name, the
// role, or both, and the last column says whether he may still manage accounts afterwards.
void TestUsermanagerdialog::signedInAccountFollowsItsChange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chosenRole");
    QTest::addColumn<bool>("stillAdministrator");
    QTest::newRow("renamed") << "robert"
                             << "" << true;
    QTest::newRow("made operator") << "bob" << Operator << false;
    QTest::newRow("renamed and made operator") << "robert" << Operator << false;
}

void TestUsermanagerdialog::signedInAccountFollowsItsChange()
{
    QFETCH(QString, name);
    QFETCH(QString, chosenRole);
    QFETCH(bool, stillAdministrator);
    QVERIFY(accounts->setRole(idOf(QStringLiteral("bob")), AccountRole::Administrator));
    // Lives longer than the dialog, which is declared after it and is given its address.
    AccessControl access(accounts.get());
    access.signIn(QStringLiteral("bob"));
    accounts->setActingAccount(QStringLiteral("bob"));
    auto dialog = openDialog();
    dialog->setAccessControl(&access);
    // Created after signIn, so that it counts what the save causes and nothing earlier. One signal
    // is expected per save, also in the row that changes name and role together.
    QSignalSpy changed(&access, &AccessControl::changedSig);
    clickRow(dialog.get(), rowOf(dialog.get(), QStringLiteral("bob")));
    click(dialog.get(), "btnEdit");
    type(dialog.get(), "usernameEdit", name);
    if (!chosenRole.isEmpty())
        DialogDriver::chooseEntry(roleBox(dialog.get()), chosenRole);
    save(dialog.get());

    QCOMPARE(tip(dialog.get()), QString());
    QCOMPARE(changed.count(), 1);
    // The new name has to arrive in three places: the access control, the configured current user
    // and the store's acting account. The last is what the store goes by when it permits or
    // refuses the next change.
    QCOMPARE(access.account(), name);
    QCOMPARE(ConfigStore::instance()->currentUser(), name);
    QCOMPARE(access.isAdministrator(), stillAdministrator);
    QCOMPARE(accounts->actingAccount(), name);

    // What the account may do next is what its new role allows.
    click(dialog.get(), "btnAdd");
    type(dialog.get(), "usernameEdit", QStringLiteral("carol"));
    type(dialog.get(), "passwordEdit", QStringLiteral("pw"));
    type(dialog.get(), "repeatEdit", QStringLiteral("pw"));
    save(dialog.get());
    // One attempt to add an account tests the new role in practice: still an administrator, bob
    // adds carol without a tip; as an operator he is refused and carol is not stored.
    QCOMPARE(tip(dialog.get()), stillAdministrator ? QString() : NotPermittedTip);
    QCOMPARE(storedNames().contains(QStringLiteral("carol")), stillAdministrator);
}

// Supplies main with a QApplication, which the widgets need. The class with Q_OBJECT is defined in
// this source file and not in a header, so the output of moc has to be included after it.
QTEST_MAIN(TestUsermanagerdialog)
#include "TestUsermanagerdialog.moc"
