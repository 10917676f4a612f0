// The end of a recall for the operator.
#include "RecallOutcomeDialog.h"

#include "ui_RecallOutcomeDialog.h"

RecallOutcomeDialog::RecallOutcomeDialog(const QString& title, const RecallOutcome& outcome, QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::RecallOutcomeDialog>())
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::TopLevel);
    ui->titleLabel->setText(title);
    ui->summaryLabel->setText(outcome.summary());
    ui->noteLabel->setText(outcome.note);
    ui->noteLabel->setVisible(!outcome.note.isEmpty());
    const QStringList details = outcome.details();
    ui->detailsList->addItems(details);
    ui->detailsList->setVisible(!details.isEmpty());
    adjustSize();
}

RecallOutcomeDialog::~RecallOutcomeDialog() = default;

void RecallOutcomeDialog::on_btnOk_clicked()
{
    accept();
}

void RecallOutcomeDialog::on_btnClose_clicked()
{
    reject();
}
