// The Setting tab: the switcher's network settings and factory reset, and the program's own
// settings (no-login switch, buzzer, language, accounts, caption).
#pragma once

#include <QWidget>

#include <memory>

class AccountsStore;
class DeviceSession;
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
    // those User Management and the no-login switch change.
    SettingPage(DeviceSession* session, AccountsStore* accounts, QWidget* parent = nullptr);
    ~SettingPage() override;

    // Ticks "No Login Required" as the store has it; from then on every change is stored.
    void showLoginMode();

signals:
    // The operator chose another interface language (0 Chinese, 1 English).
    void languageChosenSig(int language);
    void reLoginRequestedSig();

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_CaptionBtn_clicked();
    void on_usermanageBtn_clicked();
    void on_btnReLogin_clicked();

private:
    // Fills the four network fields from the switcher's report.
    void showNetwork();
    void confirmNetwork();
    void confirmFactoryReset();
    void switchBuzzer(bool on);
    void adoptAddress(const QString& ip);

    std::unique_ptr<Ui::SettingPage> form;
    DeviceSession* session;
    AccountsStore* accounts;
    QRegularExpressionValidator* addressValidator;
    QRegularExpressionValidator* macValidator;
};
