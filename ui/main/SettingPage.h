// The Setting tab: the switcher's network settings and factory reset, and the program's own
// settings (no-login switch, buzzer).
#pragma once

#include <QObject>

#include "ReplyDecoder.h"

class AccountsStore;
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
    SettingPage(Ui::Widget* form, AccountsStore* accounts, QObject* parent = nullptr);

    // Fills the four network fields from the switcher's report.
    void showNetwork(const ReplyDecoder::NetworkInfo& info);
    // Ticks "No Login Required" as the store has it; from then on every change is stored.
    void showLoginMode();

private:
    void confirmNetwork();
    void confirmFactoryReset();
    void switchBuzzer(bool on);
    void adoptAddress(const QString& ip);

    Ui::Widget* form;
    AccountsStore* accounts;
    QRegularExpressionValidator* addressValidator;
    QRegularExpressionValidator* macValidator;
};
