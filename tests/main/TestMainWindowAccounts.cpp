// The main window's account features: the reminder after a login with ADMIN's initial password,
// and the user management button of the Setting page.
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "MainWindowDriver.h"
#include "MessageBoxes.h"
#include "ScriptedPeer.h"
#include "StoreConfig.h"
#include "TabPages.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "Usermanagerdialog.h"
#include "Widget.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

const QString host = QStringLiteral("127.0.0.140");
const QString initialPassword = QStringLiteral(QVK_INITIAL_ADMIN_PASSWORD);

// The login mode row exists only once the mode has been read. Seeded cheaply; the window's own
// store replaces ADMIN's hash by one of the program's cost at the first login.
void setLoginMode(int mode)
{
    AccountsStore accounts(initialPassword, {1, 8});
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(mode);
}

} // namespace

class TestMainWindowAccounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void initialAdminPasswordIsMentionedOncePerStart();
    void userManagementButtonRunsTheDialog();

private:
    TestEnvironment env;
    ScriptedPeer peer;
};

void TestMainWindowAccounts::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    QVERIFY(peer.listen(host, 0));
    env.writeConfig(host, peer.port(), 1, QStringLiteral("ADMIN"));
}

void TestMainWindowAccounts::initialAdminPasswordIsMentionedOncePerStart()
{
    setLoginMode(0);
    MessageBoxes boxes;
    MainWindowDriver::whenModal(QStringLiteral("LoginDialog"), [](QDialog* dialog) {
        MainWindowDriver::logIn(dialog, QStringLiteral("ADMIN"), initialPassword);
    });
    DeviceSession session(TestTimings::link());
    Widget window(&session);
    QVERIFY(!window.loginCancelled());
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts[0].contains(QStringLiteral("User Management")), qPrintable(boxes.texts[0]));

    MainWindowDriver::whenModal(QStringLiteral("LoginDialog"), [](QDialog* dialog) {
        MainWindowDriver::logIn(dialog, QStringLiteral("ADMIN"), initialPassword);
    });
    window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))
        ->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("SettingTabWidget")));
    MainWindowDriver::clickChild(&window, QStringLiteral("btnReLogin"));
    QVERIFY(window.isVisible());
    QCOMPARE(boxes.texts.size(), 1);
}

void TestMainWindowAccounts::userManagementButtonRunsTheDialog()
{
    setLoginMode(1);
    DeviceSession session(TestTimings::link());
    Widget window(&session);
    window.findChild<QTabWidget*>(QStringLiteral("tabWidget"))
        ->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("SettingTabWidget")));
    QStringList listed;
    MainWindowDriver::whenModal(QStringLiteral("Usermanagerdialog"), [&listed](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        for (int row = 0; row < table->rowCount(); ++row)
            listed.append(table->item(row, 1)->text());
        MainWindowDriver::clickChild(dialog, QStringLiteral("btnClose"));
    });
    MainWindowDriver::clickChild(&window, QStringLiteral("usermanageBtn"));

    QCOMPARE(listed, QStringList{QStringLiteral("ADMIN")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.findChildren<Usermanagerdialog*>().isEmpty());
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Usermanagerdialog*>(top));
}

QTEST_MAIN(TestMainWindowAccounts)
#include "TestMainWindowAccounts.moc"
