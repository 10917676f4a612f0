// The login gate: user name and password checked against the local accounts while the link connects.
#pragma once

#include "AccountsJob.h"
#include "AccountsStore.h"
#include "FramelessDialog.h"

#include <QPointer>

#include <memory>

class QKeyEvent;
class QTimer;

class AccessControl;
class DeviceSession;

namespace Ui {
class LoginDialog;
}

class LoginDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(DeviceSession* session, QWidget* parent = nullptr);
    ~LoginDialog() override;

    // The creator's store; also fills in the remembered login, so call it before running the dialog.
    void setAccountsStore(AccountsStore* store);
    // Where an accepted login signs the account in; without one only the current user's name is
    // set.
    void setAccessControl(AccessControl* access);

    // True while a password check runs on its worker thread; the dialog then shows that it is
    // checking and takes no second login.
    bool isChecking() const { return checks.isRunning(); }

    // After an accepted run: once per start of the program, tells the operator that the
    // "ADMIN" account still has the built-in initial password.
    void remindOfInitialAdminPassword() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Every way of closing the dialog ends a running check as a cancelled login.
    void done(int result) override;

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
    // Opens the connection settings once no other modal window (the message saying why) is up.
    void askForAddress();
    void startCheck(bool fromLoginButton);
    void checkFinished(const QString& name, const AccountsStore::LoginCheck& check);
    void showChecking(bool checking);
    void loginRefused();
    void showRememberedMask();
    void dropRememberedMask();
    void showTip(const QString& text);
    // A cancelled dialog gives back the signed-in name and the switcher's address it found.
    void restoreBefore();

    AccountsStore* accounts = nullptr;
    AccessControl* access = nullptr;
    // The operator confirmed the connection settings in this dialog.
    bool addressConfirmed = false;
    DeviceSession* session;
    std::unique_ptr<Ui::LoginDialog> ui;
    QTimer* tipTimer;
    // True while the password field holds the stand-in for the remembered credential.
    bool rememberedMaskShown = false;
    bool initialAdminPasswordUsed = false;
    QString userBefore;
    QString ipBefore;
    int portBefore = 0;
    bool connectedElsewhere = false;
    QPointer<QWidget> focusBeforeCheck;
    // Last member: destroyed first, so no result arrives at a dialog half torn down.
    AccountsJob checks;
};
