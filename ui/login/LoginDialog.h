// The login gate: user name and password checked against the local accounts while the link connects.
#pragma once

#include "FramelessDialog.h"

#include <memory>

class AccountsStore;
class QKeyEvent;
class QTimer;

namespace Ui {
class LoginDialog;
}

class LoginDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    // The creator's store; also fills in the remembered login, so call it before running the dialog.
    void setAccountsStore(AccountsStore* store);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void on_settingBtn_clicked();
    void on_btnClose_clicked();
    void on_btnLogin_clicked();
    void on_mini_clicked();

    void receiveConnectSuccessSlot();
    void receiveConnectFailureSlot();
    void switchPasswordVisibilitySlot();
    void userNameEditedSlot();
    void passwordEditedSlot(const QString& text);

private:
    bool credentialsValid();
    void loginRefused();
    void showRememberedMask();
    void dropRememberedMask();
    void showTip(const QString& text);

    AccountsStore* accounts = nullptr;
    std::unique_ptr<Ui::LoginDialog> ui;
    QTimer* tipTimer;
    // True while the password field holds the stand-in for the remembered credential.
    bool rememberedMaskShown = false;
};
