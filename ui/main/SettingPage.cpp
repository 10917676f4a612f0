// The Setting tab: the switcher's network settings and factory reset, and the program's own
// settings (no-login switch, buzzer, language, accounts, caption, Take mode).
#include "SettingPage.h"
#include "ui_SettingPage.h"

#include "AccessControl.h"
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "AppPaths.h"
#include "AutomationToken.h"
#include "CommandGate.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DevicesPanel.h"
#include "MsgDlg.h"
#include "Styles.h"
#include "TitleOrOsdDialog.h"
#include "Usermanagerdialog.h"

#include <QClipboard>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

// Carries the operator's changes to the switcher or into the program's stores, and keeps the
// controls showing what is really in force. Switcher commands go through the current session's
// link after a CommandGate check, and the session's network reports come back into the four
// address fields. Restricted actions are greyed by showPermissions() and checked again by
// permits() when they run. followAccount() runs at construction and after each account change, and
// brings the acting account, the greyed controls and Take mode into line. Handlers that set a box
// from code block its signals, so that showing a value does not store or send it.
SettingPage::SettingPage(DeviceSession* session, AccountsStore* accounts, AccessControl* access,
                         AccountSettingsStore* accountSettings, QWidget* parent)
    : QWidget(parent), form(std::make_unique<Ui::SettingPage>()), session(session), accounts(accounts),
      access(access), accountSettings(accountSettings),
      // Digits and dots only: a validator refusing "999" keystroke by keystroke would leave
      // "99" in the field unseen; the confirmation names what is no address instead.
      addressValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), this)),
      macValidator(new QRegularExpressionValidator(
          QRegularExpression(QStringLiteral("^([0-9a-fA-F]{2}(:|-)){5}[0-9a-fA-F]{2}$")), this))
{
    // Must come first, as every later line reaches into the form. It also connects the
    // on_..._clicked slots by object name, which is why no connect() for them appears here;
    // renaming such a button or slot breaks that link without a compile error.
    form->setupUi(this);
    // Nothing shows the buzzer row again: the switch stays out of the operator's reach.
    form->widget_6->hide();
    form->BuzzerSwitch->setCheckedColor(QColor(QStringLiteral("#338c56")));
    // Language names stay in their own language whatever the interface language is.
    form->languageComboBox->addItem(QStringLiteral("简体中文"));
    form->languageComboBox->addItem(QStringLiteral("English"));
    // Any stored value other than Chinese shows the English texts, so the selector says so too.
    form->languageComboBox->setCurrentIndex(ConfigStore::instance()->language() == 0 ? 0 : 1);
    // Connected after the stored language has been selected, so that filling the selector does not
    // announce a language choice.
    connect(form->languageComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SettingPage::languageChosenSig);

    form->IpEdit->setValidator(addressValidator);
    form->GateWayEdit->setValidator(addressValidator);
    form->SubnetEdit->setValidator(addressValidator);
    form->MacEdit->setValidator(macValidator);
    // textEdited fires for typing but not for setText(), so a refusal mark goes as soon as the
    // operator corrects the field, while values filled in from a report leave the marks alone.
    for (QLineEdit* edit : networkFields())
        connect(edit, &QLineEdit::textEdited, this, [edit] { markRefused(edit, false); });

    connect(form->netWorkConfirmBtn, &QPushButton::clicked, this, &SettingPage::confirmNetwork);
    connect(form->factorResetBtn, &QPushButton::clicked, this, &SettingPage::confirmFactoryReset);
    connect(form->BuzzerSwitch, &SwitchControl::toggled, this, &SettingPage::switchBuzzer);
    CommandGate::greyWhileClosed(form->netWorkConfirmBtn);
    CommandGate::greyWhileClosed(form->factorResetBtn);
    followSession();
    connect(form->takeModeCheck, &QCheckBox::toggled, this, &SettingPage::switchTakeMode);
    connect(form->automationCheck, &QCheckBox::toggled, this, &SettingPage::switchAutomation);
    connect(form->automationNetworkCheck, &QCheckBox::toggled, this, &SettingPage::switchAutomationNetwork);
    connect(access, &AccessControl::changedSig, this, &SettingPage::followAccount);
    // Gives the page its first state. If the stored Take mode is on, takeModeChangedSig goes out
    // here, before anyone outside can have connected to it; the creator has to read takeMode()
    // instead.
    followAccount();
    form->devicesGroup->hide();
}

SettingPage::~SettingPage() = default;

void SettingPage::followSession()
{
    // The page is the context object of this lambda, which lets setSession() remove the connection
    // with a disconnect that names only the session and the page.
    connect(session, &DeviceSession::reportAppliedSig, this, [this](DeviceSession::Report kind) {
        if (kind == DeviceSession::Report::Network)
            showNetwork();
    });
}

void SettingPage::setSession(DeviceSession* shown, bool isFirstDevice)
{
    // Taken over before the early return: the flag decides where confirmNetwork() and
    // adoptAddress() find the address and port, so it has to be right even when the session stays
    // the same.
    firstDevice = isFirstDevice;
    if (shown == session)
        return;
    // Cuts every connection from the old session to this page; otherwise its network reports would
    // still trigger refills after the switch.
    disconnect(session, nullptr, this, nullptr);
    session = shown;
    followSession();
    // The marks belong to what was typed for the previous device, and the setText() calls in
    // showNetwork() would not clear them.
    for (QLineEdit* edit : networkFields())
        markRefused(edit, false);
    showNetwork();
}

void SettingPage::setDeviceStore(DeviceStore* store)
{
    // A later call is ignored, even with another store; the first panel stays for the life of the
    // page.
    if (devices)
        return;
    devices = new DevicesPanel(store, access, form->devicesGroup);
    form->devicesLayout->addWidget(devices);
    form->devicesGroup->show();
}

void SettingPage::changeEvent(QEvent* event)
{
    // Refusal tooltips are set from code, so they are fetched again after the form's own texts.
    // The order matters, since retranslateUi() may overwrite what showPermissions() sets.
    if (event->type() == QEvent::LanguageChange) {
        form->retranslateUi(this);
        showPermissions();
    }
    QWidget::changeEvent(event);
}

void SettingPage::followAccount()
{
    accounts->setActingAccount(access->account());
    showPermissions();
    const bool on = accountSettings->flag(access->account(), AccountSettingsStore::TakeModeKey, false);
    {
        // Without the blocker, showing the new account's setting would run switchTakeMode(), which
        // writes the flag back and sends the signal itself.
        const QSignalBlocker blocker(form->takeModeCheck);
        form->takeModeCheck->setChecked(on);
    }
    // Listeners hear of a change in the effective mode, not of each sign-in: going from one
    // account with Take on to another with Take on sends nothing.
    if (on == takeModeOn)
        return;
    takeModeOn = on;
    emit takeModeChangedSig(on);
}

void SettingPage::showPermissions()
{
    // Greyed, not hidden: the tooltip tells an operator who may.
    const QList<QPair<QWidget*, Privilege>> controls{{form->netWorkConfirmBtn, Privilege::ChangeNetwork},
                                                     {form->factorResetBtn, Privilege::ResetSwitcher},
                                                     {form->usermanageBtn, Privilege::ManageUsers},
                                                     {form->IsNotNeedLoginCheck, Privilege::SwitchLoginMode}};
    for (const auto& [control, privilege] : controls) {
        const bool allowed = access->allows(privilege);
        control->setEnabled(allowed);
        control->setToolTip(allowed ? QString() : AccessControl::refusalText(privilege));
    }
    showAutomation();
    // The fields show the switcher's settings to everyone; only who may change them can edit them.
    const bool network = access->allows(Privilege::ChangeNetwork);
    // Read-only rather than disabled, so the values can still be selected and copied, and
    // showNetwork() can still fill them.
    for (QLineEdit* edit : {form->IpEdit, form->GateWayEdit, form->SubnetEdit, form->MacEdit}) {
        edit->setReadOnly(!network);
        edit->setToolTip(network ? QString() : AccessControl::refusalText(Privilege::ChangeNetwork));
    }
}

// The second barrier behind the greyed controls, asked at the moment of the action. The text in
// what goes to the log only; the operator sees no message from here.
bool SettingPage::permits(Privilege privilege, const char* what) const
{
    if (access->allows(privilege))
        return true;
    qDebug() << "refused, the signed-in account is no administrator:" << what << access->account();
    return false;
}

void SettingPage::switchTakeMode(bool on)
{
    // Stored under the account signed in now, so each account keeps its own choice.
    accountSettings->setFlag(access->account(), AccountSettingsStore::TakeModeKey, on);
    if (on == takeModeOn)
        return;
    takeModeOn = on;
    emit takeModeChangedSig(on);
}

// Rereads everything from the store, so the switch handlers also use it to put a box back after a
// refusal or a "no".
void SettingPage::showAutomation()
{
    ConfigStore* config = ConfigStore::instance();
    const bool allowed = access->allows(Privilege::ChangeAutomation);
    const QString why = allowed ? QString() : AccessControl::refusalText(Privilege::ChangeAutomation);
    {
        const QSignalBlocker door(form->automationCheck);
        const QSignalBlocker network(form->automationNetworkCheck);
        form->automationCheck->setChecked(config->automationEnabled());
        form->automationNetworkCheck->setChecked(config->automationAllowNetwork());
    }
    // The list type is spelled out because check boxes, buttons and other widgets have different
    // pointer types, from which the compiler could not deduce a common one.
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->automationCheck, form->automationNetworkCheck, form->copyTokenBtn, form->renewTokenBtn}) {
        control->setEnabled(allowed);
        control->setToolTip(why);
    }
    // The token is an administrator's to hand out; it exists once the door has opened.
    const QString dir = AppPaths::configDir();
    const bool exists = QFile::exists(dir + QLatin1Char('/') + AutomationToken::fileName());
    // The field stays empty for an account without the privilege and while there is no token file;
    // loadOrCreate() is not called in either case.
    form->tokenEdit->setText(allowed && exists ? AutomationToken::loadOrCreate(dir, nullptr) : QString());
    form->tokenEdit->setToolTip(allowed ? tr("The token a client sends first: HELLO <token>") : why);
}

void SettingPage::switchAutomation(bool on)
{
    if (permits(Privilege::ChangeAutomation, "automation door")) {
        // Both settings are stored in one call, so each handler passes its own new value along
        // with the other box's present state.
        ConfigStore::instance()->setAutomation(on, form->automationNetworkCheck->isChecked());
        emit automationChangedSig();
    }
    showAutomation();
}

void SettingPage::switchAutomationNetwork(bool on)
{
    // The conditions run left to right: an account without the privilege is never asked, and the
    // question comes only when access is being widened. Switching off (on is false) goes straight
    // to the store.
    if (permits(Privilege::ChangeAutomation, "automation reach") &&
        (!on || MsgDlg::askQuestion(tr("Automation"),
                                    tr("Other computers can then drive the switcher. Allow it?")))) {
        ConfigStore::instance()->setAutomation(form->automationCheck->isChecked(), on);
        emit automationChangedSig();
    }
    showAutomation();
}

void SettingPage::on_copyTokenBtn_clicked()
{
    // The check for an empty field keeps the clipboard's contents when there is no token to copy.
    if (permits(Privilege::ChangeAutomation, "automation token") && !form->tokenEdit->text().isEmpty())
        QGuiApplication::clipboard()->setText(form->tokenEdit->text());
}

void SettingPage::on_renewTokenBtn_clicked()
{
    if (!permits(Privilege::ChangeAutomation, "automation token"))
        return;
    QString error;
    // An empty result means the renewal failed, with the reason in error.
    if (AutomationToken::renew(AppPaths::configDir(), &error).isEmpty())
        MsgDlg::showMessage(tr("Automation"), tr("The token could not be renewed: %1").arg(error));
    emit automationChangedSig();
    showAutomation();
}

void SettingPage::on_CaptionBtn_clicked()
{
    TitleOrOsdDialog dialog(session, -1);
    dialog.setUploadsAllowed(access->allows(Privilege::UploadFiles),
                             AccessControl::refusalText(Privilege::UploadFiles));
    // Offline there is nothing to ask; the operator learns why on a change.
    if (CommandGate::isOpen())
        session->link()->requestCaption();
    dialog.setTitle(tr("Caption Setting"));
    // exec() returns only when the dialog closes, so the upload permission, the caption request
    // and the title all have to come before it.
    dialog.exec();
}

void SettingPage::on_usermanageBtn_clicked()
{
    if (permits(Privilege::ManageUsers, "user management"))
        Usermanagerdialog::run(accounts, access);
}

void SettingPage::on_btnReLogin_clicked()
{
    emit reLoginRequestedSig();
}

void SettingPage::switchBuzzer(bool on)
{
    // The control has already flipped when this runs, so on is the wanted state and !on the one to
    // return to if the gate refuses.
    if (CommandGate::allows(form->BuzzerSwitch)) {
        session->link()->setBell(on);
        return;
    }
    // The switch shows what the switcher has, not what was refused.
    const QSignalBlocker blocker(form->BuzzerSwitch);
    form->BuzzerSwitch->setChecked(!on);
}

void SettingPage::showNetwork()
{
    // Replaces whatever the fields hold, including an entry the operator has not confirmed yet.
    const DoviruState* state = session->state();
    form->IpEdit->setText(state->reportedIp());
    form->GateWayEdit->setText(state->gateway());
    form->SubnetEdit->setText(state->subnetMask());
    form->MacEdit->setText(state->macAddress());
}

void SettingPage::showLoginMode()
{
    // Ticked before the connection is made, so that showing the stored mode does not store it
    // again. Call this once: each further call would add another connection.
    form->IsNotNeedLoginCheck->setChecked(accounts->loginMode() == 1);
    connect(form->IsNotNeedLoginCheck, &QCheckBox::toggled, this, &SettingPage::switchLoginMode);
}

void SettingPage::switchLoginMode(bool ticked)
{
    // Both a missing privilege and a store that returns false lead to the rollback below. Ticking
    // asks for mode 1; if that fails, the box is unticked again.
    if (permits(Privilege::SwitchLoginMode, "login mode") && accounts->setLoginMode(ticked ? 1 : 0))
        return;
    // The box shows what the store has, not what was refused.
    const QSignalBlocker blocker(form->IsNotNeedLoginCheck);
    form->IsNotNeedLoginCheck->setChecked(!ticked);
}

void SettingPage::confirmNetwork()
{
    if (!permits(Privilege::ChangeNetwork, "network settings") ||
        !CommandGate::allows(form->netWorkConfirmBtn))
        return;
    // An address the switcher would adopt half-typed could leave it unreachable: every field
    // that holds none is marked and named, and nothing is sent.
    const QLabel* labels[] = {form->label_3, form->label_4, form->label_5, form->MacLabel};
    QStringList problems;
    QLineEdit* firstRefused = nullptr;
    // labels runs parallel to this list: index 2 is label_5 and SubnetEdit. A change to the order
    // in networkFields() needs the same change in labels, or problems are reported under the wrong
    // name.
    const QList<QLineEdit*> fields = networkFields();
    for (int i = 0; i < fields.size(); ++i) {
        QLineEdit* edit = fields.at(i);
        const bool isMac = edit == form->MacEdit;
        // The MAC validator demands the complete pattern, so its verdict is enough. The address
        // validator accepts any run of up to 15 digits and dots, even "1..2" or nothing, so
        // addresses need the separate check.
        const bool usable = isMac ? edit->hasAcceptableInput() : ConfigStore::isSwitcherAddress(edit->text());
        markRefused(edit, !usable);
        if (usable)
            continue;
        // Every field is examined before anything is reported; the first one refused is remembered
        // for the focus.
        if (!firstRefused)
            firstRefused = edit;
        problems.append(isMac ? tr("%1: \"%2\" is not a MAC address (six pairs of hexadecimal digits, "
                                   "for example 00-11-22-33-44-55).")
                                    .arg(labels[i]->text(), edit->text())
                              : tr("%1: \"%2\" is not an IPv4 address (four numbers from 0 to 255 "
                                   "separated by dots).")
                                    .arg(labels[i]->text(), edit->text()));
    }
    if (firstRefused) {
        firstRefused->setFocus();
        firstRefused->selectAll();
        MsgDlg::showMessage(tr("NetWork Setting"),
                            tr("Nothing was sent.") + QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
        return;
    }
    MessageDistance* link = session->link();
    const QString ip = form->IpEdit->text();
    link->setDeviceNetwork(ip, form->GateWayEdit->text(), form->SubnetEdit->text(), form->MacEdit->text());
    // Compares with the address in use, which config.ini holds for the first device and the
    // session's state for the others. A new address means reconnecting there; with the same one
    // the link stays, and asking for the settings refreshes the fields.
    if (ip != (firstDevice ? ConfigStore::instance()->ip() : session->state()->deviceIp()))
        adoptAddress(ip);
    else
        link->requestNetInfo();
}

void SettingPage::adoptAddress(const QString& ip)
{
    // The operator has asked the switcher to move: follow it there, now and at the next start.
    // The new connection's refresh queries ask for the network settings again.
    DoviruState* state = session->state();
    // The move changes the address only; the port is carried over from wherever this device's
    // address is kept.
    const int port = firstDevice ? ConfigStore::instance()->port() : state->devicePort();
    if (firstDevice)
        ConfigStore::instance()->setNetwork(ip, port);
    // Sent before the state is updated, so a directly connected listener still finds the old
    // address in the state and the new one in the arguments. Connecting comes last, once both
    // values are in place.
    emit deviceAddressAdoptedSig(ip, port);
    state->setDeviceIp(ip);
    state->setDevicePort(port);
    session->connectToDevice();
}

void SettingPage::confirmFactoryReset()
{
    // Checked before the question, so nobody is asked to confirm a reset that could not be sent.
    if (!permits(Privilege::ResetSwitcher, "factory reset") || !CommandGate::allows(form->factorResetBtn))
        return;
    // One click would otherwise wipe every setting of the switcher.
    if (!MsgDlg::askQuestion(tr("Factory Reset"), tr("Reset the switcher to its factory settings?")))
        return;
    // The link may have gone while the question was open.
    if (CommandGate::allows(form->factorResetBtn))
        session->link()->factoryReset();
}

QList<QLineEdit*> SettingPage::networkFields() const
{
    return {form->IpEdit, form->GateWayEdit, form->SubnetEdit, form->MacEdit};
}

void SettingPage::markRefused(QLineEdit* edit, bool refused)
{
    // An empty style sheet removes the field's own styling and gives it back its inherited look.
    edit->setStyleSheet(refused ? Styles::refusedField() : QString());
}
