// Asks the operator for the name of a routing preset.
#include "PresetNameDialog.h"

#include "ui_PresetNameDialog.h"

#include "RoutingPreset.h"

PresetNameDialog::PresetNameDialog(const QString& title, const QString& name, QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::PresetNameDialog>())
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::TopLevel);
    ui->titleLabel->setText(title);
    ui->nameEdit->setMaxLength(RoutingPreset::MaxNameLength);
    ui->nameEdit->setText(name);
    ui->nameEdit->selectAll();
    // The operator types the name at once; the title bar's close button would come first.
    ui->nameEdit->setFocus();
    ui->tipLabel->hide();
    // Each keystroke may have mended what the tip complained of.
    connect(ui->nameEdit, &QLineEdit::textEdited, ui->tipLabel, &QLabel::hide);
}

PresetNameDialog::~PresetNameDialog() = default;

QString PresetNameDialog::name() const
{
    return RoutingPreset::normalisedName(ui->nameEdit->text());
}

void PresetNameDialog::on_btnOk_clicked()
{
    const QString problem = RoutingPreset::nameProblem(ui->nameEdit->text());
    if (!problem.isEmpty()) {
        ui->tipLabel->setText(problem);
        ui->tipLabel->show();
        ui->nameEdit->setFocus();
        return;
    }
    accept();
}

void PresetNameDialog::on_btnCancel_clicked()
{
    reject();
}

void PresetNameDialog::on_btnClose_clicked()
{
    reject();
}
