// Asks the operator for the password of the MQTT broker.
#include "MqttPasswordDialog.h"

#include "ui_MqttPasswordDialog.h"

// kept only selects the text of the tip; storing the password is left to the caller.
MqttPasswordDialog::MqttPasswordDialog(const QString& user, const QString& host, bool kept, QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::MqttPasswordDialog>())
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::TopLevel);
    ui->titleLabel->setText(tr("MQTT broker %1").arg(host));
    ui->tipLabel->setText(kept ? tr("The password of %1. The desktop's secret store keeps it.").arg(user)
                               : tr("The password of %1. This computer has no secret store: the password is "
                                    "kept in memory until the program ends.")
                                     .arg(user));
    ui->passwordEdit->setFocus();
}

MqttPasswordDialog::~MqttPasswordDialog() = default;

// Returned untrimmed, since spaces can be part of a password.
QString MqttPasswordDialog::password() const
{
    return ui->passwordEdit->text();
}

// Blocks until the dialog is closed. Cancel and Close give nullopt, while OK on an empty field
// gives an empty string, so the caller can tell the two apart. The password is read before the
// dialog, a local object, is destroyed.
std::optional<QString> MqttPasswordDialog::ask(const QString& user, const QString& host, bool kept)
{
    MqttPasswordDialog dialog(user, host, kept);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

void MqttPasswordDialog::on_btnOk_clicked()
{
    accept();
}

void MqttPasswordDialog::on_btnCancel_clicked()
{
    reject();
}

void MqttPasswordDialog::on_btnClose_clicked()
{
    reject();
}
