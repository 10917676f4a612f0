// The login dialog as the operator uses it: credentials, keys, remembered login, tips, link reports.
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "Database.h"
#include "DeviceSession.h"
#include "LogCapture.h"
#include "LoginDialog.h"
#include "LoginSettingDialog.h"
#include "MessageDistance.h"
#include "MsgDlg.h"
#include "PasswordHash.h"
#include "ProblemRecorder.h"
#include "ScriptedPeer.h"
#include "StoredPasswordRow.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The link only ever tries this loopback address: a peer accepts on LinkPort, nothing listens on
// the configured port.
const QString LinkHost = QStringLiteral("127.0.0.61");
// The two ports differ on purpose. The configuration file starts with 47060 while the session is
// given 47061, so finding 47061 in the file later proves that a login saved the session's port.
constexpr int ConfiguredPort = 47060;
constexpr int LinkPort = 47061;

const QString AdminPassword = QStringLiteral(QVK_INITIAL_ADMIN_PASSWORD);
const QString OperatorName = QStringLiteral("operator1");
const QString OperatorPassword = QStringLiteral("s3cret");

// These are compared with the tip label's whole text, so a change of wording in the dialog has to
// be made here too.
const QString LoginError = QStringLiteral("username or password error!");
const QString ConnectError = QStringLiteral("connect fail!");
const QString UnreadableError = QStringLiteral("account database cannot be read!");

// The accounts of most tests are hashed cheaply; the program's own cost has a test of its own.
constexpr PasswordHash::Cost CheapCost{1, 8};
// ADMIN's row as the previous version wrote it, PBKDF2 of 600,000 rounds of OlderPassword: written
// out, so that making it does not cost the run a derivation of its own.
const QString OlderPassword = QStringLiteral("Older#Pass-2019");
const QString OlderAdminHash = QStringLiteral(
    "pbkdf2-sha256$600000$b2xkZXItcm93LXNhbHQxNg==$sJOuorWKdsEzJH5EyzTvlY6cLQlGQGEUsl9CQxdFMUU=");

// Writes the row straight into the database, past AccountsStore, which would hash a password
// itself. ADMIN is the account with id 1. Returns false when the statement fails.
bool setAdminHash(const QString& databasePath, const QString& hash)
{
    return Database::executeStatement(QStringLiteral("update user set password=? where id=1"), databasePath,
                                      {hash});
}

// The operator's action that ends the input in a row of loginOutcome.
enum class Trigger
{
    Button,
    ReturnInUserField,
    EnterInPasswordField,
    EscapeInPasswordField
};
// The ways of touching a prefilled login in editingDropsRememberedLogin. The mask is the text the
// password field shows in place of a remembered password.
enum class MaskEdit
{
    TypeOverMask,
    BackspaceInPassword,
    EditUserName,
    ShowPassword
};

} // namespace

// The macro specialises a Qt template and so must stand at global scope, after the unnamed
// namespace has closed. Without it the enums could not be test data columns.
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(MaskEdit)

class TestLoginDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row as well as each plain test, so rows
    // do not see each other's session or changed passwords.
    void init();
    void cleanup();

    void freshStartShowsLastUserAndEmptyPassword();
    void loginOutcome_data();
    void loginOutcome();
    void failedLoginStillSavesNameAddressAndRememberState();
    void rememberRoundTrip_data();
    void rememberRoundTrip();
    void editingDropsRememberedLogin_data();
    void editingDropsRememberedLogin();
    void rememberedLoginStopsWorkingAfterPasswordChange();
    void rememberBoxIsUntickedOverNothingRemembered();
    void untickingRememberStillLogsInWithRememberedLogin();
    void visibilityButtonTogglesEcho();
    void connectionSuccessChecksFieldsAgain_data();
    void connectionSuccessChecksFieldsAgain();
    void laterTipReplacesEarlierAndTimerClearsIt();
    void settingsButtonChangesWhereTheNextLoginConnects();
    void closeButtonRejects();
    void realHashIsCheckedWhileTheWindowResponds();
    void closingDuringTheCheckCancelsTheLogin();
    void unreadableDatabaseIsSaidSo_data();
    void unreadableDatabaseIsSaidSo();
    void initialAdminPasswordIsMentionedOnce();

private:
    // A null store means the shared, cheaply hashed one. The caller owns the dialog, which works
    // on the current session and therefore has to be gone before cleanup() destroys that; a local
    // variable in the test sees to it.
    std::unique_ptr<LoginDialog> openDialog(AccountsStore* store = nullptr);
    static void type(QLineEdit* edit, const QString& text);
    // Presses Login and waits until the link has connected and every check has ended: the
    // link's connection checks the fields again when the dialog is idle.
    void login(LoginDialog* dialog);
    void pressAndSettle(LoginDialog* dialog, const std::function<void()>& press);
    // The check runs on a worker thread; its result comes by an event.
    static void waitForCheck(LoginDialog* dialog);
    // Connects the session before any dialog opens, as an earlier login leaves it, so that the
    // link reports a test makes up find a link that can send.
    bool connectSession();

    // Declared first and so destroyed last, after the peer, the session and the store.
    TestEnvironment environment;
    ScriptedPeer peer;
    // Each test its own session: a login that connects elsewhere leaves no link behind.
    std::unique_ptr<DeviceSession> session;
    // Made once in initTestCase and shared by the tests; init() puts its two accounts back to
    // their known passwords.
    std::unique_ptr<AccountsStore> accounts;
    int operatorId = -1;
};

// Finds a widget by its object name. A missing one ends the whole run through qFatal, because
// QVERIFY can only return from a void function; callers may therefore use the result without a
// null check.
template <typename T> static T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

void TestLoginDialog::initTestCase()
{
    environment.writeConfig(LinkHost, ConfiguredPort);
    QVERIFY(peer.listen(LinkHost, LinkPort));
    accounts = std::make_unique<AccountsStore>(AdminPassword, CheapCost);
    accounts->setActingAccount(AccountsStore::AdminName);
    QVERIFY(accounts->addUser(OperatorName, OperatorPassword));
    // addUser() reports only success, so the new account's id is looked up by name: column 0 of a
    // row is the id, column 1 the name. Without a match operatorId stays -1 and the check below
    // fails.
    for (const QVariantList& row : accounts->listUsers()) {
        if (row.value(1).toString() == OperatorName)
            operatorId = row.value(0).toInt();
    }
    QVERIFY(operatorId > 0);
}

void TestLoginDialog::init()
{
    // Undoes what the test before may have left: a ticked remember box, the operator's password
    // set to "changed", or another last user name in the configuration.
    accounts->setRemember(false);
    QVERIFY(accounts->updateUser(operatorId, OperatorName, OperatorPassword));
    // A test of the real hash leaves ADMIN with the program's own count.
    QVERIFY(accounts->updateUser(1, QStringLiteral("ADMIN"), AdminPassword));
    ConfigStore::instance()->setUsername(QStringLiteral("ADMIN"));
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // Set on the session itself, so that it connects to the peer's port and not to the configured
    // one, where nothing listens.
    session->state()->setDeviceIp(LinkHost);
    session->state()->setDevicePort(LinkPort);
}

void TestLoginDialog::cleanup()
{
    // Runs after a failed test too, so the link is closed before init() makes the next session.
    session.reset();
}

std::unique_ptr<LoginDialog> TestLoginDialog::openDialog(AccountsStore* store)
{
    auto dialog = std::make_unique<LoginDialog>(session.get());
    // The store is handed over before the dialog is shown, and tests read the prefilled fields as
    // soon as this returns.
    dialog->setAccountsStore(store ? store : accounts.get());
    dialog->show();
    return dialog;
}

void TestLoginDialog::type(QLineEdit* edit, const QString& text)
{
    // Works through key presses, as an operator would. setText() would not count as an edit by the
    // user, since QLineEdit sends textEdited only for real input. Select all and Delete first, so
    // that the text replaces whatever the field held.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void TestLoginDialog::login(LoginDialog* dialog)
{
    pressAndSettle(dialog,
                   [dialog] { QTest::mouseClick(child<QPushButton>(dialog, "btnLogin"), Qt::LeftButton); });
}

void TestLoginDialog::pressAndSettle(LoginDialog* dialog, const std::function<void()>& press)
{
    // The spy has to exist before the press, or a connection reported during it would be missed.
    // It starts from zero each time, so each press has to bring a report of its own, even on a
    // session that an earlier dialog already connected.
    QSignalSpy connected(session->link(), &MessageDistance::connectSuccessFulSig);
    press();
    // A connection report starts a check at once when it finds the dialog idle, so once both have
    // been seen nothing more is coming.
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() > 0 && !dialog->isChecking(), 60000);
}

void TestLoginDialog::waitForCheck(LoginDialog* dialog)
{
    // Generous: a loaded machine may take a while; nothing here measures how long.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isChecking(), 60000);
}

bool TestLoginDialog::connectSession()
{
    // Waits with the event loop running, for up to ten seconds, and returns false if the link is
    // not up by then. Callers wrap it in QVERIFY, so a test stops there.
    session->connectToDevice();
    return QTest::qWaitFor([this] { return session->isConnected(); }, 10000);
}

void TestLoginDialog::freshStartShowsLastUserAndEmptyPassword()
{
    // init() has stored ADMIN as the last user and switched remembering off, so the name is filled
    // in and the password is not.
    auto dialog = openDialog();
    QCOMPARE(child<QLineEdit>(dialog.get(), "usernameEdit")->text(), QStringLiteral("ADMIN"));
    QCOMPARE(child<QLineEdit>(dialog.get(), "passwordEdit")->text(), QString());
    QCOMPARE(child<QLineEdit>(dialog.get(), "passwordEdit")->echoMode(), QLineEdit::Password);
    QVERIFY(!child<QCheckBox>(dialog.get(), "checkBox_memory")->isChecked());
    QCOMPARE(child<QLabel>(dialog.get(), "labelTip")->text(), QString());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("QVKControl"));
}

void TestLoginDialog::loginOutcome_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("button, right password") << Trigger::Button << "ADMIN" << AdminPassword << true;
    QTest::newRow("Return in the user field")
        << Trigger::ReturnInUserField << "ADMIN" << AdminPassword << true;
    // The keypad's Enter is a key code of its own in Qt, apart from Return, so it needs a row of
    // its own.
    QTest::newRow("keypad Enter in the password field")
        << Trigger::EnterInPasswordField << OperatorName << OperatorPassword << true;
    // The credentials are right, so if Escape did start a login it would be accepted and the row
    // would fail.
    QTest::newRow("Escape does not close")
        << Trigger::EscapeInPasswordField << "ADMIN" << AdminPassword << false;
    QTest::newRow("wrong password") << Trigger::Button << "ADMIN"
                                    << "wrong" << false;
    // Names are compared with their letter case: "admin" is not ADMIN.
    QTest::newRow("name in other letter case") << Trigger::Button << "admin" << AdminPassword << false;
    // The blank must count as part of the password; a dialog that trimmed its input would accept
    // this row.
    QTest::newRow("password with a trailing blank")
        << Trigger::Button << "ADMIN" << AdminPassword + " " << false;
    // An unknown name has to give the same message as a wrong password, so the tip does not tell
    // which of the two was wrong.
    QTest::newRow("Return with an unknown user") << Trigger::ReturnInUserField << "nobody"
                                                 << "x" << false;
}

void TestLoginDialog::loginOutcome()
{
    QFETCH(Trigger, trigger);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    auto dialog = openDialog();
    auto* user = child<QLineEdit>(dialog.get(), "usernameEdit");
    auto* pass = child<QLineEdit>(dialog.get(), "passwordEdit");
    type(user, name);
    type(pass, password);

    switch (trigger) {
    case Trigger::Button:
        login(dialog.get());
        break;
    case Trigger::ReturnInUserField:
        pressAndSettle(dialog.get(), [user] { QTest::keyClick(user, Qt::Key_Return); });
        break;
    case Trigger::EnterInPasswordField:
        pressAndSettle(dialog.get(), [pass] { QTest::keyClick(pass, Qt::Key_Enter, Qt::KeypadModifier); });
        break;
    case Trigger::EscapeInPasswordField:
        // Not sent through pressAndSettle(): Escape brings no connection, and the wait would run
        // into its 60-second limit.
        QTest::keyClick(pass, Qt::Key_Escape);
        QVERIFY(!dialog->isChecking());
        break;
    }

    QCOMPARE(dialog->isVisible(), !accepted);
    // result() is Rejected from the start, so for a refused login it shows only that nothing was
    // accepted. The visibility check above shows that the dialog stayed open.
    QCOMPARE(dialog->result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    const QString tip = child<QLabel>(dialog.get(), "labelTip")->text();
    if (trigger == Trigger::EscapeInPasswordField) {
        QCOMPARE(tip, QString()); // Escape neither closes nor logs in
    } else if (!accepted) {
        QCOMPARE(tip, LoginError);
        // A refused login leaves both fields as typed, ready to be corrected.
        QCOMPARE(user->text(), name);
        QCOMPARE(pass->text(), password);
    } else {
        QCOMPARE(ConfigStore::instance()->currentUser(), name);
    }
}

void TestLoginDialog::failedLoginStillSavesNameAddressAndRememberState()
{
    auto dialog = openDialog();
    type(child<QLineEdit>(dialog.get(), "usernameEdit"), QStringLiteral("nobody"));
    type(child<QLineEdit>(dialog.get(), "passwordEdit"), QStringLiteral("wrong"));
    QTest::mouseClick(child<QCheckBox>(dialog.get(), "checkBox_memory"), Qt::LeftButton);
    login(dialog.get());

    QVERIFY(dialog->isVisible());
    // Name, address and port are saved by pressing Login, not by succeeding. The file began with
    // port 47060, so 47061 can only come from a login.
    QSettings config(environment.configPath(), QSettings::IniFormat);
    QCOMPARE(config.value("User/Username").toString(), QStringLiteral("nobody"));
    QCOMPARE(config.value("NetWork/Ip").toString(), LinkHost);
    QCOMPARE(config.value("NetWork/Port").toInt(), LinkPort);
    QCOMPARE(ConfigStore::instance()->currentUser(), QStringLiteral("nobody"));
    // The box's state is kept although the login was refused, but there must be no credential for
    // a name whose password was never confirmed.
    QVERIFY(accounts->isRemember());
    QVERIFY(!accounts->hasRememberedLogin(QStringLiteral("nobody")));
}

void TestLoginDialog::rememberRoundTrip_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("box ticked") << true;
    QTest::newRow("box not ticked") << false;
}

void TestLoginDialog::rememberRoundTrip()
{
    QFETCH(bool, ticked);
    {
        // The inner scope destroys the first dialog, so the next one has only the stores to learn
        // the name and the remembered login from.
        auto first = openDialog();
        type(child<QLineEdit>(first.get(), "usernameEdit"), OperatorName);
        type(child<QLineEdit>(first.get(), "passwordEdit"), OperatorPassword);
        // Ticked with focus and Space, as from the keyboard; other tests click the box.
        child<QCheckBox>(first.get(), "checkBox_memory")->setFocus();
        if (ticked)
            QTest::keyClick(child<QCheckBox>(first.get(), "checkBox_memory"), Qt::Key_Space);
        login(first.get());
        QCOMPARE(first->result(), int(QDialog::Accepted));
    }

    auto next = openDialog();
    auto* pass = child<QLineEdit>(next.get(), "passwordEdit");
    QCOMPARE(child<QLineEdit>(next.get(), "usernameEdit")->text(), OperatorName);
    QCOMPARE(child<QCheckBox>(next.get(), "checkBox_memory")->isChecked(), ticked);
    // The field is filled exactly when the box was ticked, and the next check makes sure that the
    // text in it is not the password itself.
    QCOMPARE(pass->text().isEmpty(), !ticked);
    QVERIFY(pass->text() != OperatorPassword);
    QCOMPARE(pass->echoMode(), QLineEdit::Password);

    // Ticked, the remembered credential is accepted without any typing. Not ticked, the same click
    // sends an empty password and is refused.
    login(next.get()); // nothing typed
    QCOMPARE(next->result(), ticked ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!ticked)
        QCOMPARE(child<QLabel>(next.get(), "labelTip")->text(), LoginError);

    // A login with the remembered credential keeps it for the time after.
    auto third = openDialog();
    QCOMPARE(child<QLineEdit>(third.get(), "passwordEdit")->text().isEmpty(), !ticked);
}

void TestLoginDialog::editingDropsRememberedLogin_data()
{
    QTest::addColumn<MaskEdit>("edit");
    QTest::addColumn<QString>("passwordAfter");
    QTest::addColumn<bool>("accepted");

    // Typing replaces the mask as a whole: the field must hold exactly the password, not the mask
    // with the password added to it.
    QTest::newRow("typing the password over it") << MaskEdit::TypeOverMask << OperatorPassword << true;
    // One Backspace empties the field instead of removing one character, because what is left of a
    // mask would be no password. The login that follows has an empty password and fails.
    QTest::newRow("Backspace in the password field") << MaskEdit::BackspaceInPassword << QString() << false;
    QTest::newRow("retyping the user name") << MaskEdit::EditUserName << QString() << false;
    // Showing the password must not reveal anything remembered, so the field is emptied when its
    // echo changes to normal.
    QTest::newRow("showing the password") << MaskEdit::ShowPassword << QString() << false;
}

void TestLoginDialog::editingDropsRememberedLogin()
{
    QFETCH(MaskEdit, edit);
    QFETCH(QString, passwordAfter);
    QFETCH(bool, accepted);

    // The last user name has to be the one whose login is remembered, or the dialog would open
    // with nothing to prefill.
    ConfigStore::instance()->setUsername(OperatorName);
    QVERIFY(accounts->rememberLogin(OperatorName, OperatorPassword));
    auto dialog = openDialog();
    auto* user = child<QLineEdit>(dialog.get(), "usernameEdit");
    auto* pass = child<QLineEdit>(dialog.get(), "passwordEdit");
    // Makes sure that there is a mask to drop. Without one the rows that expect an empty field
    // would pass for no reason.
    QVERIFY(!pass->text().isEmpty());

    switch (edit) {
    case MaskEdit::TypeOverMask:
        pass->setFocus();
        QTest::keyClicks(pass, OperatorPassword);
        break;
    case MaskEdit::BackspaceInPassword:
        pass->setFocus();
        QTest::keyClick(pass, Qt::Key_Backspace);
        break;
    case MaskEdit::EditUserName:
        user->setFocus();
        // Takes off the final "1" of operator1 and types it again. The name ends as it began, so
        // what drops the remembered login is the edit itself, not a different name.
        QTest::keyClick(user, Qt::Key_End);
        QTest::keyClick(user, Qt::Key_Backspace);
        QTest::keyClicks(user, OperatorName.right(1));
        QCOMPARE(user->text(), OperatorName);
        break;
    case MaskEdit::ShowPassword:
        QTest::mouseClick(child<QPushButton>(dialog.get(), "btnPasswordShow"), Qt::LeftButton);
        QCOMPARE(pass->echoMode(), QLineEdit::Normal);
        break;
    }
    QCOMPARE(pass->text(), passwordAfter);

    login(dialog.get());
    QCOMPARE(dialog->result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TestLoginDialog::rememberedLoginStopsWorkingAfterPasswordChange()
{
    ConfigStore::instance()->setUsername(OperatorName);
    QVERIFY(accounts->rememberLogin(OperatorName, OperatorPassword));
    auto dialog = openDialog();
    auto* pass = child<QLineEdit>(dialog.get(), "passwordEdit");
    QVERIFY(!pass->text().isEmpty());

    // The password changes while the dialog is open and already shows the mask, so the credential
    // it opened with is out of date when Login is pressed.
    QVERIFY(accounts->updateUser(operatorId, OperatorName, QStringLiteral("changed")));
    login(dialog.get());
    QVERIFY(dialog->isVisible());
    QCOMPARE(child<QLabel>(dialog.get(), "labelTip")->text(), LoginError);
    // A wrong password that was typed stays in the field, as loginOutcome checks, but a mask that
    // no longer works is removed.
    QCOMPARE(pass->text(), QString()); // the operator now has to type the password

    type(pass, QStringLiteral("changed"));
    login(dialog.get());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));

    auto next = openDialog(); // the box stayed ticked and now remembers the new password
    QVERIFY(child<QCheckBox>(next.get(), "checkBox_memory")->isChecked());
    QVERIFY(!child<QLineEdit>(next.get(), "passwordEdit")->text().isEmpty());
}

void TestLoginDialog::rememberBoxIsUntickedOverNothingRemembered()
{
    ConfigStore::instance()->setUsername(OperatorName);
    QVERIFY(accounts->rememberLogin(OperatorName, OperatorPassword));
    // A password change made elsewhere, with no login in between, drops what was remembered.
    QVERIFY(accounts->updateUser(operatorId, OperatorName, QStringLiteral("changed")));

    // Opened after the change, unlike in the test before: the box must not claim a remembered
    // login that no longer exists.
    auto dialog = openDialog();
    QVERIFY(!child<QCheckBox>(dialog.get(), "checkBox_memory")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog.get(), "passwordEdit")->text(), QString());
}

void TestLoginDialog::untickingRememberStillLogsInWithRememberedLogin()
{
    ConfigStore::instance()->setUsername(OperatorName);
    QVERIFY(accounts->rememberLogin(OperatorName, OperatorPassword));
    {
        auto dialog = openDialog();
        // The mask was filled in when the dialog opened. Unticking the box does not take it away,
        // so this login still succeeds; the choice takes effect for the next dialog.
        QTest::mouseClick(child<QCheckBox>(dialog.get(), "checkBox_memory"), Qt::LeftButton);
        login(dialog.get());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }
    QVERIFY(!accounts->isRemember());
    auto next = openDialog();
    QVERIFY(!child<QCheckBox>(next.get(), "checkBox_memory")->isChecked());
    QCOMPARE(child<QLineEdit>(next.get(), "passwordEdit")->text(), QString());
}

void TestLoginDialog::visibilityButtonTogglesEcho()
{
    auto dialog = openDialog();
    auto* pass = child<QLineEdit>(dialog.get(), "passwordEdit");
    auto* button = child<QPushButton>(dialog.get(), "btnPasswordShow");
    type(pass, QStringLiteral("typed"));

    // The field starts hidden, so the first click shows the text, the second hides it and the
    // third shows it again.
    const QLineEdit::EchoMode expected[] = {QLineEdit::Normal, QLineEdit::Password, QLineEdit::Normal};
    for (QLineEdit::EchoMode mode : expected) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(pass->echoMode(), mode);
        // The picture at rest shows the state the field is in.
        const QString restImage =
            mode == QLineEdit::Normal ? QStringLiteral("Show_Pass.png") : QStringLiteral("Hide_pass.png");
        const QString sheet = button->styleSheet();
        // Looks only at the part of the style sheet before the first :hover rule, since the hover
        // picture may be a different one. Without such a rule indexOf gives -1, and left(-1)
        // returns the whole sheet.
        QVERIFY(sheet.left(sheet.indexOf(QStringLiteral(":hover"))).contains(restImage));
    }
    QCOMPARE(pass->text(), QStringLiteral("typed")); // a typed password is shown as it stands
}

void TestLoginDialog::connectionSuccessChecksFieldsAgain_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("ticked");
    // The user name is the ADMIN that init() stored. No row presses Login: the link's report alone
    // has to start the check.
    QTest::newRow("right password typed while connecting") << AdminPassword << true << false;
    QTest::newRow("right password, remember box ticked") << AdminPassword << true << true;
    QTest::newRow("wrong password") << QStringLiteral("wrong") << false << false;
    QTest::newRow("wrong password, remember box ticked") << QStringLiteral("wrong") << false << true;
}

void TestLoginDialog::connectionSuccessChecksFieldsAgain()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    QFETCH(bool, ticked);

    QVERIFY(connectSession());
    // A name no account has, so that finding ADMIN at the end proves that this login set the
    // current user.
    ConfigStore::instance()->setCurrentUser(QStringLiteral("someone before"));
    auto dialog = openDialog();
    type(child<QLineEdit>(dialog.get(), "passwordEdit"), password);
    child<QCheckBox>(dialog.get(), "checkBox_memory")->setChecked(ticked);
    // Made up by hand in place of a real report. The check starts inside this call, so
    // waitForCheck() finds it already under way and cannot return too early.
    emit session->link()->connectSuccessFulSig();
    waitForCheck(dialog.get());

    QCOMPARE(dialog->result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog->isVisible(), !accepted);
    if (!accepted) {
        QCOMPARE(child<QLabel>(dialog.get(), "labelTip")->text(), LoginError);
        // Only the login button stores the box's state for a refused login.
        QVERIFY(!accounts->isRemember());
        return;
    }
    QCOMPARE(ConfigStore::instance()->currentUser(), QStringLiteral("ADMIN"));
    // A login that succeeds when the link connects remembers it like one from the button.
    QCOMPARE(accounts->isRemember(), ticked);
    // Follows the box in both directions: ticked, the credential is stored for ADMIN; not ticked,
    // nothing is.
    QCOMPARE(accounts->hasRememberedLogin(QStringLiteral("ADMIN")), ticked);
}

void TestLoginDialog::laterTipReplacesEarlierAndTimerClearsIt()
{
    QVERIFY(connectSession());
    auto dialog = openDialog();
    auto* tip = child<QLabel>(dialog.get(), "labelTip");
    auto* timer = dialog->findChild<QTimer*>(QStringLiteral("tipTimer"));
    QVERIFY(timer);
    // The checks of the remaining time below rely on these 2000 milliseconds and on the timer
    // firing once.
    QCOMPARE(timer->interval(), 2000);
    QVERIFY(timer->isSingleShot());

    emit session->link()->connectFailureSig();
    QCOMPARE(tip->text(), ConnectError);
    QVERIFY(timer->isActive());
    // Let some of the first tip's time pass, so that a restart can be told from a running timer.
    QTest::qWait(500);
    // After 500 of the 2000 milliseconds about 1500 are left. The limit of 1800 leaves room for an
    // imprecise timer and still shows that time has passed.
    const int leftOfFirst = timer->remainingTime();
    QVERIFY2(leftOfFirst < 1800, qPrintable(QString::number(leftOfFirst)));

    type(child<QLineEdit>(dialog.get(), "passwordEdit"), QStringLiteral("wrong"));
    emit session->link()->connectSuccessFulSig();
    waitForCheck(dialog.get());
    QCOMPARE(tip->text(), LoginError);
    QVERIFY(tip->isVisible());
    // The later tip restarted the timer: it stays for the full time after the later message.
    QVERIFY(timer->isActive());
    // A timer left running could only have less than the first tip's remainder of about 1500. One
    // started again for the later tip is back near 2000.
    QVERIFY2(timer->remainingTime() > leftOfFirst,
             qPrintable(QStringLiteral("%1 after %2").arg(timer->remainingTime()).arg(leftOfFirst)));

    // Fires the timer's signal by name instead of waiting two seconds. timeout is a private signal
    // of QTimer, so it cannot be emitted from here directly.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QCOMPARE(tip->text(), QString());
    QVERIFY(dialog->isVisible());
}

void TestLoginDialog::settingsButtonChangesWhereTheNextLoginConnects()
{
    auto dialog = openDialog();
    bool settingsShown = false;
    // The click on the settings button below does not return until the settings window is closed.
    // This call is therefore queued beforehand and runs from that window's event loop, where it
    // fills in the port and presses OK.
    QTimer::singleShot(0, this, [&settingsShown] {
        LoginSettingDialog* settings = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<LoginSettingDialog*>(window); found && found->isVisible())
                settings = found;
        }
        // Leaves settingsShown false, which fails the test after the click.
        if (!settings)
            return;
        settingsShown = true;
        // Port 47062: neither the configured port nor the peer's, so it can only have come from
        // this window.
        type(child<QLineEdit>(settings, "DevicePort"), QString::number(LinkPort + 1));
        QTest::mouseClick(child<QPushButton>(settings, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(dialog.get(), "settingBtn"), Qt::LeftButton);
    QVERIFY(settingsShown);
    QCOMPARE(session->state()->devicePort(), LinkPort + 1);

    type(child<QLineEdit>(dialog.get(), "passwordEdit"), AdminPassword);
    // Nothing listens on the new port, so no connection comes to wait for.
    QTest::mouseClick(child<QPushButton>(dialog.get(), "btnLogin"), Qt::LeftButton);
    waitForCheck(dialog.get());
    // The login is accepted with no device connected: the password is checked against the accounts
    // store, not by the device.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QSettings config(environment.configPath(), QSettings::IniFormat);
    QCOMPARE(config.value("NetWork/Ip").toString(), LinkHost);
    QCOMPARE(config.value("NetWork/Port").toInt(), LinkPort + 1);
}

void TestLoginDialog::closeButtonRejects()
{
    auto dialog = openDialog();
    // The password is right, so a close button that logged in by mistake would give Accepted.
    type(child<QLineEdit>(dialog.get(), "passwordEdit"), AdminPassword);
    QTest::mouseClick(child<QPushButton>(dialog.get(), "btnClose"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void TestLoginDialog::realHashIsCheckedWhileTheWindowResponds()
{
    // The program's own store: the previous version's hash is checked (the longest check there
    // is) and replaced by one of the program's cost.
    QVERIFY(setAdminHash(environment.databasePath(), OlderAdminHash));
    // No cost is given, unlike for the shared store, so new hashes get the program's own. Declared
    // before the dialog and so destroyed after it, as the dialog uses it.
    AccountsStore programStore(AdminPassword);
    auto dialog = openDialog(&programStore);
    auto* pass = child<QLineEdit>(dialog.get(), "passwordEdit");
    type(pass, OlderPassword);
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);
    // The ticks arrive through the event loop of the window's thread. If the password were hashed
    // on that thread, the loop would stand still and the count would stay at zero.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start();

    QTest::keyClick(pass, Qt::Key_Return);
    // True as soon as the key press returns: the press starts the check and does not wait for it.
    QVERIFY(dialog->isChecking());
    QVERIFY(!child<QPushButton>(dialog.get(), "btnLogin")->isEnabled());
    QVERIFY(!child<QPushButton>(dialog.get(), "settingBtn")->isEnabled());
    // Close stays usable because it is the way to cancel a running check.
    QVERIFY(child<QPushButton>(dialog.get(), "btnClose")->isEnabled());
    QCOMPARE(dialog->cursor().shape(), Qt::BusyCursor);
    // Neither a second login nor an edit of what is being checked.
    QTest::keyClicks(pass, QStringLiteral("x"));
    QTest::keyClick(pass, Qt::Key_Return);
    // A typed character, a second Return and a report from the link all arrive during the check.
    // None may change the field or start another check; the count of accepted signals at the end
    // shows the latter.
    emit session->link()->connectSuccessFulSig();
    QCOMPARE(pass->text(), OlderPassword);
    waitForCheck(dialog.get());
    ticker.stop();

    QVERIFY2(ticks > 0, "the event loop stood still while the password was checked");
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
    // Row 0 is ADMIN, and column 3 holds the stored hash. It is read through the shared store,
    // which works on the same database. The old pbkdf2 entry must now be an argon2id one with the
    // default cost.
    const QString replaced = accounts->listUsers()[0][3].toString();
    QVERIFY2(replaced.startsWith(StoredPasswordRow::argon2idPrefix(PasswordHash::DefaultCost)),
             qPrintable(replaced));
    // Lets any worker still running finish and then delivers its result, so that a second
    // acceptance would be counted before the check below.
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    QCOMPARE(accepted.count(), 1);
}

void TestLoginDialog::closingDuringTheCheckCancelsTheLogin()
{
    // The previous version's hash: its check runs long enough to be closed under way, and stops
    // within milliseconds when it is.
    QVERIFY(setAdminHash(environment.databasePath(), OlderAdminHash));
    AccountsStore programStore(AdminPassword);
    // The hash just written. An accepted login would replace it, as the test before shows, so
    // finding it unchanged later proves that the cancelled check stored nothing.
    const QString hashBefore = accounts->listUsers()[0][3].toString();
    auto dialog = openDialog(&programStore);
    type(child<QLineEdit>(dialog.get(), "passwordEdit"), OlderPassword);
    child<QCheckBox>(dialog.get(), "checkBox_memory")->setChecked(true);
    QSignalSpy accepted(dialog.get(), &QDialog::accepted);

    QTest::mouseClick(child<QPushButton>(dialog.get(), "btnLogin"), Qt::LeftButton);
    // The check has to be under way at this point, or the close below would cancel nothing.
    QVERIFY(dialog->isChecking());
    QTest::mouseClick(child<QPushButton>(dialog.get(), "btnClose"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // Closing ends the check for the dialog at once, although the worker may still need a moment
    // to stop.
    QVERIFY(!dialog->isChecking());

    // The worker stops at its next look at the cancel flag and writes nothing.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers a result the worker may have posted before it saw the cancel; a closed dialog must
    // not turn that into a login.
    QApplication::processEvents();
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(accounts->listUsers()[0][3].toString(), hashBefore);
    // The box was ticked, but a cancelled login does not store its state.
    QVERIFY(!accounts->isRemember());
}

void TestLoginDialog::unreadableDatabaseIsSaidSo_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("logReason");
    // SQLite itself rejects the random bytes. The second file is a valid database whose user table
    // has a column "pass" instead of "password", so opening it works and the query fails. The
    // reasons are SQLite's own words, looked for in the log.
    QTest::newRow("random bytes") << "random"
                                  << "file is not a database";
    QTest::newRow("tables of another layout") << "schema"
                                              << "no such column";
}

void TestLoginDialog::unreadableDatabaseIsSaidSo()
{
    QFETCH(QString, damage);
    QFETCH(QString, logReason);
    const QString path = environment.databasePath();
    const QString saved = environment.workDir() + QStringLiteral("/saved.db");
    QVERIFY(QFile::rename(path, saved));
    // Puts the real database back on every way out, including a failed QVERIFY, because the shared
    // store of the later tests needs it. The damaged file is removed first, since QFile::rename
    // does not overwrite. Declared before the store and the dialog, the guard runs after both are
    // gone.
    auto restore = qScopeGuard([&] {
        QFile::remove(path);
        QFile::rename(saved, path);
    });
    if (damage == "random") {
        // Closed at the end of this block, so the bytes are in the file before the store opens it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PasswordHash::randomBytes(4096));
    } else {
        QVERIFY(Database::executeStatement(
            QStringLiteral("create table user(id integer primary key, name text, pass text)"), path));
    }

    // Both recorders are in place before the store is made, so that a problem met in its
    // constructor is recorded as well.
    ProblemRecorder problems;
    LogCapture log;
    AccountsStore broken(AdminPassword, CheapCost);
    auto dialog = openDialog(&broken);
    type(child<QLineEdit>(dialog.get(), "passwordEdit"), AdminPassword);
    login(dialog.get());

    QVERIFY(dialog->isVisible());
    // The operator must not be told that the password is wrong when it could not be checked at
    // all.
    QCOMPARE(child<QLabel>(dialog.get(), "labelTip")->text(), UnreadableError);
    const QStringList shown = problems.shown();
    // Exactly one message, although both the button and the link's report can start a check during
    // one login.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(QDir::toNativeSeparators(path)) &&
                 shown[0].contains(QStringLiteral("cannot be read")),
             qPrintable(shown[0]));
    QVERIFY2(!log.records().filter(logReason).isEmpty(), qPrintable(log.records().join('|')));
}

void TestLoginDialog::initialAdminPasswordIsMentionedOnce()
{
    // The text of the message box the reminder showed, which is closed again; empty without one.
    const auto remind = [](LoginDialog* dialog) {
        QString shown;
        // The reminder's message box holds up the call that opens it, so a timer running in the
        // box's own event loop has to read the text and press OK. With no box the call returns at
        // once and the text stays empty.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, [&shown] {
            // The cast gives null while no modal window is open or the open one is of another
            // class; the next tick then looks again.
            if (auto* box = qobject_cast<MsgDlg*>(QApplication::activeModalWidget())) {
                shown = child<QLabel>(box, "label")->text();
                QTest::mouseClick(child<QPushButton>(box, "btnOk"), Qt::LeftButton);
            }
        });
        poll.start();
        dialog->remindOfInitialAdminPassword();
        return shown;
    };
    const auto logIn = [this](const QString& name, const QString& password) {
        auto dialog = openDialog();
        type(child<QLineEdit>(dialog.get(), "usernameEdit"), name);
        type(child<QLineEdit>(dialog.get(), "passwordEdit"), password);
        login(dialog.get());
        return dialog;
    };

    // The dialog returned by logIn() is a temporary that lives until the end of the whole
    // statement, so the pointer from get() is good while remind() runs.
    QCOMPARE(remind(logIn(OperatorName, OperatorPassword).get()), QString());
    // This refused login and the operator's before it must neither show the reminder nor use up
    // its one showing, or the next call would get an empty text.
    QCOMPARE(remind(logIn(QStringLiteral("ADMIN"), QStringLiteral("wrong")).get()), QString());
    const QString reminder = remind(logIn(QStringLiteral("ADMIN"), AdminPassword).get());
    QVERIFY2(reminder.contains(QStringLiteral("initial password")), qPrintable(reminder));
    // A new dialog with the same login stays silent, so what was already mentioned is kept outside
    // the single dialog.
    QCOMPARE(remind(logIn(QStringLiteral("ADMIN"), AdminPassword).get()), QString()); // once per start
}

QTEST_MAIN(TestLoginDialog)
#include "TestLoginDialog.moc"
