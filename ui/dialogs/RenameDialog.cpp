// Asks the operator for a new port name and reports it; storing it is the opener's business.
#include "RenameDialog.h"

#include "DisplayName.h"
#include "MsgDlg.h"

#include "ui_RenameDialog.h"

RenameDialog::RenameDialog(QString name, QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::RenameDialog>()), oldName(std::move(name))
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::TopLevel);
    ui->RenameLineedit->setText(oldName);
    // The operator types the new name at once: it replaces the old one, Enter confirms it.
    ui->RenameLineedit->selectAll();
    ui->RenameLineedit->setFocus();
    // A blank name would change nothing; the button says so before the operator presses it.
    connect(ui->RenameLineedit, &QLineEdit::textChanged, this,
            [this](const QString& text) { ui->btnOk->setEnabled(!text.trimmed().isEmpty()); });
    ui->btnOk->setEnabled(!oldName.trimmed().isEmpty());
}

RenameDialog::~RenameDialog() = default;

void RenameDialog::on_btnOk_clicked()
{
    // Blanks around a name are typing slips; an empty or unchanged name closes the dialog without
    // a rename, while a change of case is a new name.
    const QString newName = ui->RenameLineedit->text().trimmed();
    if (const QString problem = DisplayName::problem(newName); !problem.isEmpty()) {
        MsgDlg::showMessage(tr("Rename"), problem);
        ui->RenameLineedit->setFocus();
        return;
    }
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
