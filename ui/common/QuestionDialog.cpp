// The program's modal question with Yes and No.
#include "QuestionDialog.h"

#include "ui_QuestionDialog.h"

QuestionDialog::QuestionDialog(QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::QuestionDialog>())
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::TopLevel);
}

// Defined here, where Ui::QuestionDialog is complete, because the unique_ptr has to delete it.
QuestionDialog::~QuestionDialog() = default;

void QuestionDialog::setContent(const QString& title, const QString& text)
{
    ui->titleLabel->setText(title);
    ui->label->setText(text);
    // Comes after both texts are set, so that the size is computed from the new ones.
    adjustSize();
}

bool QuestionDialog::ask(const QString& title, const QString& text)
{
    QuestionDialog dialog;
    dialog.setContent(title, text);
    return dialog.exec() == QDialog::Accepted;
}

// setupUi connects the on_..._clicked slots by name; renaming a slot or its button breaks the
// connection.
void QuestionDialog::on_btnYes_clicked()
{
    accept();
}

void QuestionDialog::on_btnNo_clicked()
{
    reject();
}

void QuestionDialog::on_btnClose_clicked()
{
    reject();
}
