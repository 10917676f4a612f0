// The Setting page as an operator and as an administrator meet it: what the role does not allow
// is greyed with the reason and sends nothing whoever calls it, a new sign-in changes that, and the
// Take mode is each account's own.
#include "AccessControl.h"
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "CommandGate.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "DoviruState.h"
#include "MessageDistance.h"
#include "ScriptedPeer.h"
#include "SettingPage.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const QString host = QStringLiteral("127.0.0.196");
// What the session asks for by itself on connecting, in this order. init() waits for exactly these
// bytes before it clears them.
const QByteArray queries("{param=version}{param=status}{param=inputinfo}{param=netInfo}{param=resolution}");
// Asked for after a refused action: once it has arrived, so would anything sent before it.
const QByteArray sentinel("{param=netInfo}");

// The controls only an administrator may use, with what an operator is told about each.
const QList<QPair<QString, Privilege>> adminControls{{"netWorkConfirmBtn", Privilege::ChangeNetwork},
                                                     {"factorResetBtn", Privilege::ResetSwitcher},
                                                     {"usermanageBtn", Privilege::ManageUsers},
                                                     {"IsNotNeedLoginCheck", Privilege::SwitchLoginMode},
                                                     {"automationCheck", Privilege::ChangeAutomation},
                                                     {"automationNetworkCheck", Privilege::ChangeAutomation},
                                                     {"renewTokenBtn", Privilege::ChangeAutomation},
                                                     {"copyTokenBtn", Privilege::ChangeAutomation}};

// Ends the whole run when the child is missing, so the callers can use the result without checking
// it, and a renamed control is reported by its name.
template <typename T> T* child(QWidget* parent, const QString& name)
{
    T* widget = parent->findChild<T*>(name);
    if (!widget)
        qFatal("no child %s", qPrintable(name));
    return widget;
}

// Closes every modal window that opens while it exists and keeps their class names.
class ModalCloser : public QObject
{
public:
    // Has to exist before the action that may open a window: a modal dialog keeps its caller
    // waiting, but its own event loop still runs this timer.
    ModalCloser()
    {
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [this] {
            // Modal windows that are no QDialog are left alone and not recorded.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The class of the object itself, even if it is handled through a base class: "MsgDlg"
            // or "Usermanagerdialog", as the test data spells it.
            opened.append(QString::fromLatin1(dialog->metaObject()->className()));
            // Counts as a no where the dialog asks a question, so the factory reset is opened here
            // but not carried out.
            dialog->reject();
        });
        poll.start();
    }

    QStringList opened;

private:
    QTimer poll;
};

} // namespace

// The peer, the accounts and the settings serve the whole run, while the session, the access
// control and the page are made anew for each row of data. A test signs an account in through
// AccessControl and then looks at three places: the controls of the page, the bytes that reached
// the peer, and the stored login mode or flags.
class TestSettingPageRoles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsFollowTheSignedInRole_data();
    void controlsFollowTheSignedInRole();
    void refusedActionsSendNothing_data();
    void refusedActionsSendNothing();
    void captionUploadsFollowTheRole_data();
    void captionUploadsFollowTheRole();
    void takeModeIsEachAccountsOwn();

private:
    TestEnvironment env;
    ScriptedPeer peer;
    AccountSettingsStore settings;
    std::unique_ptr<AccountsStore> accounts;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<AccessControl> access;
    std::unique_ptr<SettingPage> page;
};

void TestSettingPageRoles::initTestCase()
{
    // Port 0 lets the system pick a free port, which is why the configuration can be written only
    // after this.
    QVERIFY(peer.listen(host, 0));
    env.writeConfig(host, peer.port());
    accounts = std::make_unique<AccountsStore>(QStringLiteral("first-pass"), PasswordHash::Cost{1, 8});
    // The accounts are added in ADMIN's name; set this before the calls that change the store.
    accounts->setActingAccount(AccountsStore::AdminName);
    QCOMPARE(accounts->loginMode(), 0);
    // No role is given, which makes alice the operator of these tests; bob, added next, is the
    // administrator.
    QVERIFY(accounts->addUser(QStringLiteral("alice"), QStringLiteral("pw")));
    QVERIFY(
        accounts->addUser(QStringLiteral("bob"), QStringLiteral("pw"), nullptr, AccountRole::Administrator));
}

void TestSettingPageRoles::init()
{
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // The address has to be in the state before connectToDevice() below uses it.
    session->state()->setDeviceIp(host);
    session->state()->setDevicePort(peer.port());
    // The gate open: what stops a command below is the role alone.
    CommandGate::instance()->follow(session->state());
    access = std::make_unique<AccessControl>(accounts.get());
    page = std::make_unique<SettingPage>(session.get(), accounts.get(), access.get(), &settings);
    page->showLoginMode();
    page->show();
    session->connectToDevice();
    QTRY_VERIFY(session->isConnected());
    // All of the queries must have arrived before the buffer is cleared. One that came later would
    // look like something sent by the action under test.
    QTRY_COMPARE(peer.received(), queries);
    peer.clearReceived();
}

void TestSettingPageRoles::cleanup()
{
    // The page holds plain pointers to the session and the access control, and the gate follows
    // the session's state, so these users are let go first.
    page.reset();
    CommandGate::instance()->follow(nullptr);
    access.reset();
    session.reset();
    // Ends the old connection on the peer's side too, so the next init() starts with a new client
    // and an empty buffer.
    peer.dropClient();
    peer.clearReceived();
    // A second store object, since the shared one still acts for whoever signed in last, perhaps
    // alice. Through this one ADMIN puts back the login mode that the no-login row changes to 1.
    AccountsStore admin(QStringLiteral("first-pass"), {1, 8});
    admin.setActingAccount(AccountsStore::AdminName);
    QVERIFY(admin.setLoginMode(0));
}

void TestSettingPageRoles::controlsFollowTheSignedInRole_data()
{
    QTest::addColumn<QString>("before"); // signed in first, of the other role
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("administrator");
    // The account signed in first has the other role, so each of these rows has to see the
    // controls change, not merely keep the state they started in.
    QTest::newRow("an operator after an administrator") << "bob"
                                                        << "alice" << false;
    QTest::newRow("an administrator after an operator") << "alice"
                                                        << "bob" << true;
    QTest::newRow("ADMIN after an operator") << "alice"
                                             << "ADMIN" << true;
    // A name without an account gets an operator's rights, and bob's rights must not linger.
    QTest::newRow("an account the store does not know") << "bob"
                                                        << "nobody" << false;
}

void TestSettingPageRoles::controlsFollowTheSignedInRole()
{
    QFETCH(QString, before);
    QFETCH(QString, account);
    QFETCH(bool, administrator);
    // Before any sign-in nobody may do more than an operator.
    for (const auto& [name, privilege] : adminControls)
        QVERIFY2(!child<QWidget>(page.get(), name)->isEnabled(), qPrintable(name));
    // Both sign-ins go through the same object without a sign-out between them, as when the user
    // changes while the program runs.
    access->signIn(before);
    access->signIn(account);

    for (const auto& [name, privilege] : adminControls) {
        auto* control = child<QWidget>(page.get(), name);
        QVERIFY2(control->isEnabled() == administrator, qPrintable(name));
        // For an administrator the tooltip must be empty again, so the refusal of an earlier
        // operator may not be left behind.
        QCOMPARE(control->toolTip(), administrator ? QString() : AccessControl::refusalText(privilege));
    }
    // Open to both roles; this catches a change that greys the page as a whole.
    for (const char* name : {"btnReLogin", "CaptionBtn", "languageComboBox", "takeModeCheck"})
        QVERIFY2(child<QWidget>(page.get(), name)->isEnabled(), name);
    // These fields are checked for being read-only instead of greyed, so an operator can still
    // read the values.
    for (const char* name : {"IpEdit", "GateWayEdit", "SubnetEdit", "MacEdit"})
        QVERIFY2(child<QLineEdit>(page.get(), name)->isReadOnly() != administrator, name);
    // The store acts for the account signed in.
    QCOMPARE(accounts->actingAccount(), account);
}

void TestSettingPageRoles::refusedActionsSendNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("sent");          // something reached the switcher
    QTest::addColumn<QStringList>("opened"); // the modal windows that came up
    QTest::addColumn<int>("loginMode");
    const QStringList none;
    QTest::newRow("network settings, operator") << "netWorkConfirmBtn" << false << false << none << 0;
    // The only row in which bytes other than the sentinel reach the peer.
    QTest::newRow("network settings, administrator") << "netWorkConfirmBtn" << true << true << none << 0;
    QTest::newRow("factory reset, operator") << "factorResetBtn" << false << false << none << 0;
    // The question comes up, and is answered no.
    QTest::newRow("factory reset, administrator")
        << "factorResetBtn" << true << false << QStringList{"MsgDlg"} << 0;
    QTest::newRow("user management, operator") << "usermanageBtn" << false << false << none << 0;
    QTest::newRow("user management, administrator")
        << "usermanageBtn" << true << false << QStringList{"Usermanagerdialog"} << 0;
    QTest::newRow("no-login switch, operator") << "IsNotNeedLoginCheck" << false << false << none << 0;
    // The switch is stored with the accounts and not sent to the switcher, so the login mode
    // changes to 1 while nothing is sent.
    QTest::newRow("no-login switch, administrator") << "IsNotNeedLoginCheck" << true << false << none << 1;
}

void TestSettingPageRoles::refusedActionsSendNothing()
{
    QFETCH(QString, control);
    QFETCH(bool, administrator);
    QFETCH(bool, sent);
    QFETCH(QStringList, opened);
    QFETCH(int, loginMode);
    access->signIn(administrator ? QStringLiteral("bob") : QStringLiteral("alice"));
    // Complete settings that keep the switcher at its address: only the role can stop them.
    child<QLineEdit>(page.get(), "IpEdit")->setText(host);
    // The four fields are set from code, which works even if they are read-only for an operator.
    child<QLineEdit>(page.get(), "GateWayEdit")->setText(QStringLiteral("127.0.0.1"));
    child<QLineEdit>(page.get(), "SubnetEdit")->setText(QStringLiteral("255.0.0.0"));
    child<QLineEdit>(page.get(), "MacEdit")->setText(QStringLiteral("00:11:22:33:44:55"));

    // Before the action, as its dialog would otherwise keep the action from returning. The polling
    // ends with this object.
    ModalCloser modals;
    // As a caller other than the greyed control would: the page refuses on its own.
    if (control == "IsNotNeedLoginCheck") {
        auto* box = child<QCheckBox>(page.get(), control);
        // Works on a greyed box too and emits its signal, which a mouse click would not do.
        box->setChecked(true);
        // The page takes the tick back for an operator, so the box does not show a mode that was
        // not stored.
        QCOMPARE(box->isChecked(), administrator);
    } else {
        // The signal is emitted directly because a disabled button ignores clicks; this reaches
        // the page's handler past the greyed button.
        emit child<QPushButton>(page.get(), control)->clicked(false);
    }
    // Goes over the same link as any command the action sent, and therefore arrives after it.
    session->link()->requestNetInfo();
    QTRY_VERIFY(peer.received().endsWith(sentinel));

    // Exactly the sentinel means that nothing was sent before it; any command in front of it makes
    // the two differ.
    QCOMPARE(peer.received() != sentinel, sent);
    QCOMPARE(modals.opened, opened);
    QCOMPARE(accounts->loginMode(), loginMode);
}

void TestSettingPageRoles::captionUploadsFollowTheRole_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("administrator");
    QTest::newRow("operator") << "alice" << false;
    QTest::newRow("administrator") << "bob" << true;
}

void TestSettingPageRoles::captionUploadsFollowTheRole()
{
    QFETCH(QString, account);
    QFETCH(bool, administrator);
    access->signIn(account);
    QStringList shown;
    DialogDriver::whenModal(QStringLiteral("TitleOrOsdDialog"), [&shown](QDialog* dialog) {
        for (const char* name : {"uploadCharBtn", "uploadImgBtn", "EraseBtn", "BrowserBtn"}) {
            auto* button = child<QPushButton>(dialog, QString::fromLatin1(name));
            // One line for each button: name, 1 or 0 for enabled, tooltip. An enabled button
            // without a tooltip gives "EraseBtn 1 ", with the space at the end, and the expected
            // texts below are built the same way.
            shown << QStringLiteral("%1 %2 %3").arg(name).arg(button->isEnabled()).arg(button->toolTip());
        }
        // Closes the dialog so that the click below returns.
        dialog->reject();
    });
    // Returns after the dialog has been opened, read and closed, so the list can be compared right
    // away.
    QTest::mouseClick(child<QPushButton>(page.get(), "CaptionBtn"), Qt::LeftButton);

    const QString refusal = administrator ? QString() : AccessControl::refusalText(Privilege::UploadFiles);
    // Only the two upload buttons depend on the role; erasing and browsing stay enabled for both
    // accounts, without a tooltip.
    const QString upload = administrator ? QStringLiteral("1 ") : QStringLiteral("0 ") + refusal;
    QCOMPARE(shown, (QStringList{"uploadCharBtn " + upload, "uploadImgBtn " + upload, "EraseBtn 1 ",
                                 "BrowserBtn 1 "}));
}

void TestSettingPageRoles::takeModeIsEachAccountsOwn()
{
    // Both accounts start from a known value, as the settings store is shared by the whole run.
    QVERIFY(settings.setFlag(QStringLiteral("alice"), AccountSettingsStore::TakeModeKey, false));
    QVERIFY(settings.setFlag(QStringLiteral("bob"), AccountSettingsStore::TakeModeKey, false));
    auto* box = child<QCheckBox>(page.get(), "takeModeCheck");
    QSignalSpy switched(page.get(), &SettingPage::takeModeChangedSig);
    access->signIn(QStringLiteral("alice"));
    QVERIFY(!box->isChecked());
    QVERIFY(!page->takeMode());
    // The mode was off before and is off for alice, so her sign-in is no change and announces
    // nothing.
    QCOMPARE(switched.count(), 0);

    // Near the left edge, where the tick box is: a check box does not react over its whole
    // rectangle, and the middle of a wide one may be empty space.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    QVERIFY(box->isChecked());
    QVERIFY(page->takeMode());
    // Taking the entry out also empties the spy, so each later check sees only what was announced
    // after it.
    QCOMPARE(switched.takeFirst(), QVariantList{true});
    // The last argument is the value for a flag that is not stored. It is the opposite of what is
    // expected, so the answer can only come from the store.
    QVERIFY(settings.flag(QStringLiteral("alice"), AccountSettingsStore::TakeModeKey, false));

    // Another account signs in: its own choice, announced.
    access->signIn(QStringLiteral("bob"));
    QVERIFY(!box->isChecked());
    QVERIFY(!page->takeMode());
    QCOMPARE(switched.takeFirst(), QVariantList{false});
    // Here the fallback is true, so false proves that bob's stored choice was not overwritten by
    // alice's.
    QVERIFY(!settings.flag(QStringLiteral("bob"), AccountSettingsStore::TakeModeKey, true));

    // Alice's choice comes back from the store; bob's sign-in had switched the box off in between.
    access->signIn(QStringLiteral("alice"));
    QVERIFY(box->isChecked());
    QCOMPARE(switched.takeFirst(), QVariantList{true});
    // The same choice again announces nothing.
    access->signIn(QStringLiteral("alice"));
    QCOMPARE(switched.count(), 0);
}

QTEST_MAIN(TestSettingPageRoles)
#include "TestSettingPageRoles.moc"
