// Asks the operator for a new port name and reports it; storing it is the opener's business.
#include "RenameDialog.h"

#include "ui_RenameDialog.h"

RenameDialog::RenameDialog(QString name, QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::RenameDialog>()), oldName(std::move(name))
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::TopLevel);
    ui->RenameLineedit->setText(oldName);
}

RenameDialog::~RenameDialog() = default;

void RenameDialog::on_btnOk_clicked()
{
    // An empty or unchanged name closes the dialog without a rename; case and blanks count as changes.
    const QString newName = ui->RenameLineedit->text();
    if (!newName.isEmpty() && newName != oldName)
        emit Sig_SetNewName(newName);
    accept();
}

void RenameDialog::on_btnCancel_clicked()
{
    reject();
}

void RenameDialog::on_btnClose_clicked()
{
    reject();
}
