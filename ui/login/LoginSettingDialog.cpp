// The dialog in which the operator sets the switcher's address and control port before logging in.
#include "LoginSettingDialog.h"

#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DoviruState.h"
#include "MsgDlg.h"

#include "ui_LoginSettingDialog.h"

LoginSettingDialog::LoginSettingDialog(DeviceSession* session, QWidget* parent)
    : FramelessDialog(parent), session(session), ui(std::make_unique<Ui::LoginSettingDialog>())
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::ToolWindow);

    const DoviruState* state = session->state();
    ui->DeviceIP->setText(state->deviceIp());
    ui->DevicePort->setText(QString::number(state->devicePort()));
}

LoginSettingDialog::~LoginSettingDialog() = default;

void LoginSettingDialog::on_btnClose_clicked()
{
    reject();
}

void LoginSettingDialog::on_btnOK_clicked()
{
    // What the settings file would not keep is refused here: the link would otherwise connect to
    // it now and to the old address at the next start.
    const QString ip = ui->DeviceIP->text().trimmed();
    bool isNumber = false;
    const int port = ui->DevicePort->text().trimmed().toInt(&isNumber);
    if (const QString problem = ConfigStore::switcherAddressProblem(ip); !problem.isEmpty()) {
        refuse(ui->DeviceIP, problem);
        return;
    }
    if (!isNumber || !ConfigStore::isSwitcherPort(port)) {
        refuse(ui->DevicePort,
               tr("\"%1\" is not a port. Type a number from 1 to 65535.").arg(ui->DevicePort->text()));
        return;
    }
    // Only stored in the device state: config.ini gets the address when the next login starts.
    DoviruState* state = session->state();
    state->setDeviceIp(ip);
    state->setDevicePort(port);
    accept();
}

void LoginSettingDialog::refuse(QLineEdit* field, const QString& why)
{
    MsgDlg::showMessage(tr("Connection Settings"), why);
    field->setFocus();
    field->selectAll();
}
