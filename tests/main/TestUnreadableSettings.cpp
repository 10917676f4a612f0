// A start whose config.ini cannot be read: the operator is told, and the program asks for the
// switcher's address instead of connecting to the factory one, with and without the login.
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DoviruState.h"
#include "MainWindowDriver.h"
#include "MessageBoxes.h"
#include "MsgDlg.h"
#include "ScriptedPeer.h"
#include "StoreProblems.h"
#include "TabPages.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

const QString host = QStringLiteral("127.0.0.143");
const QString initialPassword = QStringLiteral(QVK_INITIAL_ADMIN_PASSWORD);

void setLoginMode(int mode)
{
    AccountsStore accounts(initialPassword, {1, 8});
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(mode);
}

} // namespace

class TestUnreadableSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void withoutLoginTheConnectionSettingsOpenFirst();
    void loginWithoutAnAddressOpensDisconnected();
    void theAddressGivenIsUsedAndStored();

private:
    TestEnvironment env;
    ScriptedPeer peer;
};

void TestUnreadableSettings::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    // As the application does before anything reads the settings.
    StoreProblems::setPresenter(&MsgDlg::showMessage);
    QVERIFY(peer.listen(host, 0));
    QFile file(env.configPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("[NetWork]\nIp=\x01\x02\x03\n") + QByteArray(3000, char(0xfe)));
}

void TestUnreadableSettings::withoutLoginTheConnectionSettingsOpenFirst()
{
    setLoginMode(1);
    MessageBoxes boxes;
    bool asked = false;
    MainWindowDriver::whenModal(QStringLiteral("LoginSettingDialog"), [&asked](QDialog* dialog) {
        asked = true;
        MainWindowDriver::clickChild(dialog, QStringLiteral("btnClose"));
    });
    DeviceSession session(TestTimings::link());
    QSignalSpy linkStates(session.state(), &DoviruState::linkStateChangedSig);
    Widget window(&session);
    QVERIFY(!window.loginCancelled());
    QVERIFY(asked);
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains("config.ini.bad"), qPrintable(boxes.texts[0]));
    // Cancelled: nothing is connected to, the factory address least of all.
    QCoreApplication::processEvents();
    QCOMPARE(linkStates.count(), 0);
    QCOMPARE(session.state()->linkState(), LinkState::Disconnected);
}

void TestUnreadableSettings::loginWithoutAnAddressOpensDisconnected()
{
    setLoginMode(0);
    MessageBoxes boxes; // the reminder of ADMIN's initial password
    bool asked = false;
    MainWindowDriver::whenModal(QStringLiteral("LoginSettingDialog"), [&asked](QDialog* dialog) {
        asked = true;
        MainWindowDriver::clickChild(dialog, QStringLiteral("btnClose"));
    });
    // The connection settings come up over the login by themselves; the operator closes them and
    // logs in.
    MainWindowDriver::whenModal(QStringLiteral("LoginDialog"), [&asked](QDialog* dialog) {
        QTRY_VERIFY(asked);
        MainWindowDriver::logIn(dialog, QStringLiteral("ADMIN"), initialPassword);
    });
    DeviceSession session(TestTimings::link());
    QSignalSpy linkStates(session.state(), &DoviruState::linkStateChangedSig);
    Widget window(&session);
    QVERIFY(!window.loginCancelled());
    QCOMPARE(linkStates.count(), 0);
    QVERIFY(ConfigStore::instance()->addressUnknown());
}

void TestUnreadableSettings::theAddressGivenIsUsedAndStored()
{
    setLoginMode(1);
    MainWindowDriver::whenModal(QStringLiteral("LoginSettingDialog"), [this](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("DeviceIP"))->setText(host);
        dialog->findChild<QLineEdit*>(QStringLiteral("DevicePort"))->setText(QString::number(peer.port()));
        MainWindowDriver::clickChild(dialog, QStringLiteral("btnOK"));
    });
    DeviceSession session(TestTimings::link());
    Widget window(&session);
    QTRY_VERIFY(peer.isClientConnected());
    QCOMPARE(ConfigStore::instance()->ip(), host);
    QVERIFY(!ConfigStore::instance()->addressUnknown());
}

QTEST_MAIN(TestUnreadableSettings)
#include "TestUnreadableSettings.moc"
