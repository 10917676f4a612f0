// The dialog in which the operator sets the switcher's address and control port before logging in.
#include "LoginSettingDialog.h"

#include "DeviceSession.h"
#include "DoviruState.h"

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
    // Only stored in the device state: config.ini gets the address when the next login starts.
    DoviruState* state = session->state();
    state->setDeviceIp(ui->DeviceIP->text());
    state->setDevicePort(ui->DevicePort->text().toInt());
    accept();
}
