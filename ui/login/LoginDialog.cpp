// The login gate: user name and password checked against the local accounts while the link connects.
#include "LoginDialog.h"

#include "AccessControl.h"
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DoviruState.h"
#include "LoginSettingDialog.h"
#include "MessageDistance.h"
#include "MsgDlg.h"

#include "ui_LoginDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr int TipMilliseconds = 2000;
// How often the login looks again whether the message in its way has been closed.
constexpr int AskRetryMilliseconds = 100;
constexpr qreal HeadingLetterSpacing = 3;

// Stands in the password field for a remembered login; the password itself is never kept. A
// character nobody types, so that whatever the operator types over it can be told apart.
const QChar MaskCharacter(0x2022);
constexpr int MaskLength = 8;

const QString PasswordHiddenStyle = QStringLiteral("QPushButton{\n"
                                                   "    background:#00000000;\n"
                                                   "    border:none;\n"
                                                   "    border-radius:5px;\n"
                                                   "    image:url(://Images/login/Hide_pass.png);\n"
                                                   "}\n"
                                                   "QPushButton:hover, QPushButton:pressed{\n"
                                                   "    image:url(:/Images/login/Show_Pass.png);\n"
                                                   "}");
const QString PasswordShownStyle = QStringLiteral("QPushButton{\n"
                                                  "    background:#00000000;\n"
                                                  "    border:none;\n"
                                                  "    border-radius:5px;\n"
                                                  "    image:url(://Images/login/Show_Pass.png);\n"
                                                  "}\n"
                                                  "QPushButton:hover, QPushButton:pressed{\n"
                                                  "    image:url(:/Images/login/Hide_pass.png);\n"
                                                  "}");

} // namespace

LoginDialog::LoginDialog(DeviceSession* session, QWidget* parent)
    : FramelessDialog(parent), session(session), ui(std::make_unique<Ui::LoginDialog>()),
      tipTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/Images/applogo.png")));
    setupFrameless(ui->frame, Kind::TopLevel);
    // Style sheets cannot space letters; the font can, and the sheet's own font settings keep it.
    for (QWidget* heading : {static_cast<QWidget*>(ui->label), static_cast<QWidget*>(ui->btnLogin)}) {
        QFont font = heading->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, HeadingLetterSpacing);
        heading->setFont(font);
    }

    tipTimer->setObjectName(QStringLiteral("tipTimer"));
    tipTimer->setInterval(TipMilliseconds);
    tipTimer->setSingleShot(true);
    ui->retranslateUi(this);
    // The program's name in the task bar; a name is not translated.
    setWindowTitle(QStringLiteral("QVKControl"));
    ui->labelTip->clear();

    ui->usernameEdit->setText(ConfigStore::instance()->username());
    // What a cancelled dialog gives back: a re-login that is cancelled leaves the account signed in
    // and the link where they were.
    userBefore = ConfigStore::instance()->currentUser();
    ipBefore = session->state()->deviceIp();
    portBefore = session->state()->devicePort();

    connect(tipTimer, &QTimer::timeout, ui->labelTip, &QLabel::clear);
    MessageDistance* link = session->link();
    connect(link, &MessageDistance::connectSuccessFulSig, this, &LoginDialog::receiveConnectSuccessSlot);
    connect(link, &MessageDistance::connectFailureSig, this, &LoginDialog::receiveConnectFailureSlot);
    connect(ui->btnPasswordShow, &QPushButton::clicked, this, &LoginDialog::switchPasswordVisibilitySlot);
    // textEdited, not textChanged: only the operator's edits drop the remembered login.
    connect(ui->usernameEdit, &QLineEdit::textEdited, this, &LoginDialog::userNameEditedSlot);
    connect(ui->passwordEdit, &QLineEdit::textEdited, this, &LoginDialog::passwordEditedSlot);
    // The factory address is no guess for a switcher whose settings could not be read.
    if (ConfigStore::instance()->addressUnknown())
        QTimer::singleShot(0, this, &LoginDialog::askForAddress);
}

void LoginDialog::askForAddress()
{
    // After the message that says why, so that the operator reads it first and it does not end up
    // behind the settings.
    QWidget* modal = QApplication::activeModalWidget();
    if (!isVisible() || (modal && modal != this)) {
        QTimer::singleShot(AskRetryMilliseconds, this, &LoginDialog::askForAddress);
        return;
    }
    on_settingBtn_clicked();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::setAccountsStore(AccountsStore* store)
{
    accounts = store;
    // A ticked box over nothing remembered (a password change drops the credential) would
    // promise a login it cannot give.
    if (!accounts || !accounts->isRemember() || !accounts->hasRememberedLogin(ui->usernameEdit->text()))
        return;
    ui->checkBox_memory->setChecked(true);
    showRememberedMask();
}

void LoginDialog::setAccessControl(AccessControl* control)
{
    access = control;
}

void LoginDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        on_btnLogin_clicked();
        return;
    }
    // Past QDialog on purpose: Escape must not close the login gate.
    QWidget::keyPressEvent(event);
}

void LoginDialog::on_settingBtn_clicked()
{
    LoginSettingDialog dialog(session);
    if (dialog.exec() != 0)
        addressConfirmed = true;
}

void LoginDialog::on_btnClose_clicked()
{
    reject();
}

void LoginDialog::on_btnLogin_clicked()
{
    // Return and Enter arrive here even while the button is disabled.
    if (checks.isRunning())
        return;
    const QString name = ui->usernameEdit->text();
    // Started first, so that a link report arriving meanwhile finds the check running.
    startCheck(true);
    ConfigStore* config = ConfigStore::instance();
    const DoviruState* state = session->state();
    // Only the name the status shows while the link connects; the account is signed in, with
    // its role, once the check accepts it.
    config->setCurrentUser(name);
    config->setUsername(name);
    // Without a confirmed address the window opens disconnected; the login still checks the account.
    if (config->addressUnknown() && !addressConfirmed)
        return;
    config->setNetwork(state->deviceIp(), state->devicePort());
    session->connectToDevice();
    connectedElsewhere = state->deviceIp() != ipBefore || state->devicePort() != portBefore;
}

void LoginDialog::restoreBefore()
{
    // Nobody was signed in before the first login: what it was given stays for the next start,
    // which is all a cancelled first login leads to.
    if (userBefore.isEmpty())
        return;
    ConfigStore* config = ConfigStore::instance();
    config->setCurrentUser(userBefore);
    DoviruState* state = session->state();
    if (state->deviceIp() == ipBefore && state->devicePort() == portBefore)
        return;
    state->setDeviceIp(ipBefore);
    state->setDevicePort(portBefore);
    config->setNetwork(ipBefore, portBefore);
    if (connectedElsewhere)
        session->connectToDevice();
}

void LoginDialog::done(int result)
{
    if (checks.isRunning()) {
        checks.cancel();
        showChecking(false);
    }
    if (result == QDialog::Rejected)
        restoreBefore();
    FramelessDialog::done(result);
}

void LoginDialog::on_mini_clicked()
{
    showMinimized();
}

void LoginDialog::receiveConnectSuccessSlot()
{
    // A check already running looks at the same fields, which it keeps unchanged meanwhile; a
    // dialog that has been closed logs nobody in.
    if (checks.isRunning() || !isVisible())
        return;
    startCheck(false);
}

void LoginDialog::receiveConnectFailureSlot()
{
    showTip(tr("connect fail!"));
}

void LoginDialog::switchPasswordVisibilitySlot()
{
    // The mask is no password: showing it would only mislead, so showing the field gives it up.
    dropRememberedMask();
    if (ui->passwordEdit->echoMode() == QLineEdit::Password) {
        ui->passwordEdit->setEchoMode(QLineEdit::Normal);
        ui->btnPasswordShow->setStyleSheet(PasswordShownStyle);
    } else {
        ui->passwordEdit->setEchoMode(QLineEdit::Password);
        ui->btnPasswordShow->setStyleSheet(PasswordHiddenStyle);
    }
}

void LoginDialog::userNameEditedSlot()
{
    // The remembered login belongs to the name it was shown for.
    dropRememberedMask();
}

void LoginDialog::passwordEditedSlot(const QString& text)
{
    if (!rememberedMaskShown)
        return;
    // Whatever the operator typed or pasted over the mask becomes the start of a typed password.
    QString typed = text;
    typed.remove(MaskCharacter);
    rememberedMaskShown = false;
    ui->passwordEdit->setText(typed);
}

void LoginDialog::startCheck(bool fromLoginButton)
{
    if (!accounts) {
        loginRefused();
        return;
    }
    AccountsStore::LoginAttempt attempt;
    attempt.name = ui->usernameEdit->text();
    attempt.useRememberedLogin = rememberedMaskShown;
    if (!rememberedMaskShown)
        attempt.password = ui->passwordEdit->text();
    attempt.rememberBoxTicked = ui->checkBox_memory->isChecked();
    attempt.storeRememberStateWhenRefused = fromLoginButton;

    // A copy: the check may outlive the dialog by the moment it takes to see it was cancelled.
    const AccountsStore store = *accounts;
    showChecking(true);
    checks.start<AccountsStore::LoginCheck>(
        [store, attempt](const std::atomic_bool& cancelled) { return store.logIn(attempt, &cancelled); },
        [this, name = attempt.name](const AccountsStore::LoginCheck& check) {
            showChecking(false);
            checkFinished(name, check);
        });
}

void LoginDialog::checkFinished(const QString& name, const AccountsStore::LoginCheck& check)
{
    switch (check.result) {
    case AccountsStore::LoginCheck::Accepted:
        // The name that was checked, also when the link's connection started the check.
        if (access)
            access->signIn(name);
        else
            ConfigStore::instance()->setCurrentUser(name);
        initialAdminPasswordUsed = check.initialAdminPassword;
        accept();
        break;
    case AccountsStore::LoginCheck::Refused:
        loginRefused();
        break;
    case AccountsStore::LoginCheck::DatabaseUnreadable:
        showTip(tr("account database cannot be read!"));
        break;
    case AccountsStore::LoginCheck::Cancelled:
        break;
    }
}

void LoginDialog::showChecking(bool checking)
{
    if (checking)
        focusBeforeCheck = focusWidget();
    for (QWidget* control :
         {static_cast<QWidget*>(ui->btnLogin), static_cast<QWidget*>(ui->settingBtn),
          static_cast<QWidget*>(ui->btnPasswordShow), static_cast<QWidget*>(ui->checkBox_memory)})
        control->setEnabled(!checking);
    // Read-only rather than disabled: the fields keep their look and the focus, and the texts the
    // check is looking at cannot change under it.
    ui->usernameEdit->setReadOnly(checking);
    ui->passwordEdit->setReadOnly(checking);
    if (checking) {
        setCursor(Qt::BusyCursor);
        return;
    }
    unsetCursor();
    if (focusBeforeCheck && focusBeforeCheck->isEnabled())
        focusBeforeCheck->setFocus();
}

void LoginDialog::remindOfInitialAdminPassword() const
{
    static bool reminded = false;
    if (!initialAdminPasswordUsed || reminded)
        return;
    reminded = true;
    MsgDlg::showMessage(tr("User Management"),
                        tr("ADMIN still has the initial password. Please change it in User Management."));
}

void LoginDialog::loginRefused()
{
    // A remembered login that no longer works is of no further use: the password must be typed.
    dropRememberedMask();
    showTip(tr("username or password error!"));
}

void LoginDialog::showRememberedMask()
{
    ui->passwordEdit->setEchoMode(QLineEdit::Password);
    ui->btnPasswordShow->setStyleSheet(PasswordHiddenStyle);
    ui->passwordEdit->setText(QString(MaskLength, MaskCharacter));
    rememberedMaskShown = true;
}

void LoginDialog::dropRememberedMask()
{
    if (!rememberedMaskShown)
        return;
    rememberedMaskShown = false;
    ui->passwordEdit->clear();
}

void LoginDialog::showTip(const QString& text)
{
    ui->labelTip->setText(text);
    ui->labelTip->show();
    tipTimer->start();
}
