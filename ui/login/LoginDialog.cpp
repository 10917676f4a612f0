// The login gate: user name and password checked against the local accounts while the link connects.
#include "LoginDialog.h"

#include "AccountsStore.h"
#include "ConfigStore.h"
#include "DoviruState.h"
#include "LoginSettingDialog.h"
#include "MessageDistance.h"

#include "ui_LoginDialog.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr int TipMilliseconds = 2000;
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

LoginDialog::LoginDialog(QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::LoginDialog>()), tipTimer(new QTimer(this))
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
    setWindowTitle(tr("QVKDOVIRU CONTORL"));
    ui->labelTip->clear();

    ui->usernameEdit->setText(ConfigStore::instance()->username());

    connect(tipTimer, &QTimer::timeout, ui->labelTip, &QLabel::clear);
    MessageDistance* link = MessageDistance::instance();
    connect(link, &MessageDistance::connectSuccessFulSig, this, &LoginDialog::receiveConnectSuccessSlot);
    connect(link, &MessageDistance::connectFailureSig, this, &LoginDialog::receiveConnectFailureSlot);
    connect(ui->btnPasswordShow, &QPushButton::clicked, this, &LoginDialog::switchPasswordVisibilitySlot);
    // textEdited, not textChanged: only the operator's edits drop the remembered login.
    connect(ui->usernameEdit, &QLineEdit::textEdited, this, &LoginDialog::userNameEditedSlot);
    connect(ui->passwordEdit, &QLineEdit::textEdited, this, &LoginDialog::passwordEditedSlot);
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::setAccountsStore(AccountsStore* store)
{
    accounts = store;
    if (!accounts || !accounts->isRemember())
        return;
    ui->checkBox_memory->setChecked(true);
    if (accounts->hasRememberedLogin(ui->usernameEdit->text()))
        showRememberedMask();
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
    LoginSettingDialog dialog;
    dialog.exec();
}

void LoginDialog::on_btnClose_clicked()
{
    reject();
}

void LoginDialog::on_btnLogin_clicked()
{
    const QString name = ui->usernameEdit->text();
    const QString password = ui->passwordEdit->text();
    const bool remember = ui->checkBox_memory->isChecked();

    // Checked before the remember row is written: unticking the box replaces that row and with it
    // the credential a masked login relies on.
    const bool maskUsed = rememberedMaskShown;
    const bool loggedIn = credentialsValid();

    if (accounts) {
        if (!maskUsed) {
            accounts->setRemember(remember);
            if (remember)
                accounts->rememberLogin(name, password);
        } else if (!remember) {
            accounts->setRemember(false);
        }
        // Ticked with the mask untouched: the credential already stored stays.
    }

    ConfigStore* config = ConfigStore::instance();
    const DoviruState* state = DoviruState::instance();
    config->setCurrentUser(name);
    config->setNetwork(state->deviceIp(), state->devicePort());
    config->setUsername(name);
    MessageDistance::instance()->connectToDevice(state->deviceIp(), state->devicePort());

    if (loggedIn) {
        accept();
        return;
    }
    loginRefused();
}

void LoginDialog::on_mini_clicked()
{
    showMinimized();
}

void LoginDialog::receiveConnectSuccessSlot()
{
    if (credentialsValid()) {
        accept();
        return;
    }
    loginRefused();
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

bool LoginDialog::credentialsValid()
{
    if (!accounts)
        return false;
    const QString name = ui->usernameEdit->text();
    return rememberedMaskShown ? accounts->checkRememberedLogin(name)
                               : accounts->checkLogin(name, ui->passwordEdit->text());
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
