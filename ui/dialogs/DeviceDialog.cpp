// Asks an administrator for a device's name, its address and port, or both.
#include "DeviceDialog.h"

#include "ui_DeviceDialog.h"

#include "RoutingPreset.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

DeviceDialog::DeviceDialog(const QString& title, Fields fields, Attempt attempt, QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::DeviceDialog>()), shown(fields),
      attempt(std::move(attempt))
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::TopLevel);
    ui->titleLabel->setText(title);
    ui->nameEdit->setMaxLength(RoutingPreset::MaxNameLength);
    // Digits and dots only, as on the Setting page: what is still no address is named on OK.
    ui->addressEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,15}")), this));
    ui->portEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this));
    const bool name = fields != Fields::Address;
    const bool address = fields != Fields::Name;
    ui->lblName->setVisible(name);
    ui->nameEdit->setVisible(name);
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblAddress), static_cast<QWidget*>(ui->addressEdit),
                            static_cast<QWidget*>(ui->lblPort), static_cast<QWidget*>(ui->portEdit)})
        widget->setVisible(address);
    ui->tipLabel->hide();
    // Each keystroke may have mended what the tip complained of.
    for (QLineEdit* edit : {ui->nameEdit, ui->addressEdit, ui->portEdit})
        connect(edit, &QLineEdit::textEdited, ui->tipLabel, &QLabel::hide);
    (name ? ui->nameEdit : ui->addressEdit)->setFocus();
}

DeviceDialog::~DeviceDialog() = default;

void DeviceDialog::setValues(const QString& name, const QString& address, int port)
{
    ui->nameEdit->setText(name);
    ui->addressEdit->setText(address);
    ui->portEdit->setText(port > 0 ? QString::number(port) : QString());
    // The operator types over what is there.
    (shown != Fields::Address ? ui->nameEdit : ui->addressEdit)->selectAll();
}

QString DeviceDialog::name() const
{
    return ui->nameEdit->text().trimmed();
}

QString DeviceDialog::address() const
{
    return ui->addressEdit->text().trimmed();
}

int DeviceDialog::port() const
{
    return ui->portEdit->text().trimmed().toInt();
}

void DeviceDialog::on_btnOk_clicked()
{
    QString problem;
    if (shown != Fields::Name && ui->portEdit->text().trimmed().isEmpty())
        problem = tr("Type the control port, a number from 1 to 65535.");
    else if (attempt && attempt(*this, &problem)) {
        accept();
        return;
    }
    ui->tipLabel->setText(problem);
    ui->tipLabel->show();
    // A reason of two lines needs the room.
    adjustSize();
}

void DeviceDialog::on_btnCancel_clicked()
{
    reject();
}

void DeviceDialog::on_btnClose_clicked()
{
    reject();
}
