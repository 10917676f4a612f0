// The Setting tab: the switcher's network settings and factory reset, and the program's own
// settings (no-login switch, buzzer, language, accounts, caption, Take mode).
#pragma once

#include "AccountRole.h"

#include <QWidget>

#include <memory>

class AccessControl;
class AccountSettingsStore;
class AccountsStore;
class DeviceSession;
class DeviceStore;
class DevicesPanel;
class QLineEdit;
class QRegularExpressionValidator;

namespace Ui {
class SettingPage;
}

class SettingPage : public QWidget
{
    Q_OBJECT

public:
    // The network fields show every network report of the session's switcher; the accounts are
    // those User Management and the no-login switch change, on behalf of the account access has
    // signed in. What that account may not do is greyed with the reason, and refused.
    SettingPage(DeviceSession* session, AccountsStore* accounts, AccessControl* access,
                AccountSettingsStore* accountSettings, QWidget* parent = nullptr);
    ~SettingPage() override;

    // Ticks "No Login Required" as the store has it; from then on every change is stored.
    void showLoginMode();

    // The switcher part of the page acts on another device from now on. The first device's address
    // lives in config.ini; every device's move is told with deviceAddressAdoptedSig.
    void setSession(DeviceSession* shown, bool isFirstDevice);

    // Shows the device list of store, which an administrator changes there; until then the page
    // has none. Once only.
    void setDeviceStore(DeviceStore* store);
    // None before setDeviceStore().
    DevicesPanel* devicesPanel() const { return devices; }

    // Whether the signed-in account confirms its routes with Take.
    bool takeMode() const { return takeModeOn; }

signals:
    // The operator chose another interface language (0 Chinese, 1 English).
    void languageChosenSig(int language);
    void reLoginRequestedSig();
    // The signed-in account's Take mode, when it is switched or another account signs in.
    void takeModeChangedSig(bool on);
    // An administrator switched the automation door, its reach or its token: it opens again.
    void automationChangedSig();
    // The switcher of the device shown was told to move to ip; its session follows.
    void deviceAddressAdoptedSig(const QString& ip, int port);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_CaptionBtn_clicked();
    void on_usermanageBtn_clicked();
    void on_btnReLogin_clicked();
    void on_copyTokenBtn_clicked();
    void on_renewTokenBtn_clicked();

private:
    void followSession();
    // Fills the four network fields from the switcher's report.
    void showNetwork();
    void confirmNetwork();
    void confirmFactoryReset();
    void switchBuzzer(bool on);
    void switchLoginMode(bool ticked);
    void switchTakeMode(bool on);
    void adoptAddress(const QString& ip);
    // The IP, gateway, subnet and MAC fields, in the form's order.
    QList<QLineEdit*> networkFields() const;
    static void markRefused(QLineEdit* edit, bool refused);
    // After every sign-in: the acting account of the store, the controls the role allows, the
    // account's own Take mode.
    void followAccount();
    void showPermissions();
    void showAutomation();
    void switchAutomation(bool on);
    void switchAutomationNetwork(bool on);
    // False, with a log line, when the signed-in account may not.
    bool permits(Privilege privilege, const char* what) const;

    std::unique_ptr<Ui::SettingPage> form;
    DeviceSession* session;
    bool firstDevice = true;
    AccountsStore* accounts;
    AccessControl* access;
    AccountSettingsStore* accountSettings;
    DevicesPanel* devices = nullptr;
    bool takeModeOn = false;
    QRegularExpressionValidator* addressValidator;
    QRegularExpressionValidator* macValidator;
};
