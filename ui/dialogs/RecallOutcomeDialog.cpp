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
    // The fonts come from the style sheet, which applies on polish; the list is as tall as its
    // lines, up to its maximum, so that a short list leaves the labels their room.
    ensurePolished();
    if (!details.isEmpty()) {
        const int lines = ui->detailsList->sizeHintForRow(0) * int(details.size());
        ui->detailsList->setFixedHeight(
            qMin(ui->detailsList->maximumHeight(), lines + 2 * ui->detailsList->frameWidth() + 4));
    }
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
