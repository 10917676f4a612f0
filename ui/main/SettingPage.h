// The Setting tab: the switcher's network settings and factory reset, and the program's own
// settings (no-login switch, buzzer).
#pragma once

#include <QObject>

class AccountsStore;
class DeviceSession;
class QLineEdit;
class QRegularExpressionValidator;

namespace Ui {
class Widget;
}

class SettingPage : public QObject
{
    Q_OBJECT

public:
    // The page's widgets live in the main window's form; the page installs their input rules and
    // connects their buttons.
    // The network fields show every network report of the session's switcher.
    SettingPage(Ui::Widget* form, DeviceSession* session, AccountsStore* accounts, QObject* parent = nullptr);

    // Ticks "No Login Required" as the store has it; from then on every change is stored.
    void showLoginMode();

private:
    // Fills the four network fields from the switcher's report.
    void showNetwork();
    void confirmNetwork();
    void confirmFactoryReset();
    void switchBuzzer(bool on);
    void adoptAddress(const QString& ip);

    Ui::Widget* form;
    DeviceSession* session;
    AccountsStore* accounts;
    QRegularExpressionValidator* addressValidator;
    QRegularExpressionValidator* macValidator;
};
