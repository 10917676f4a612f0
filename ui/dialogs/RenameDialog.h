// Asks the operator for a new port name and reports it; storing it is the opener's business.
#pragma once

#include "FramelessDialog.h"

#include <QString>
#include <memory>

namespace Ui {
class RenameDialog;
}

class RenameDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit RenameDialog(QString name, QWidget* parent = nullptr);
    ~RenameDialog() override;

signals:
    void Sig_SetNewName(QString name);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();

private:
    std::unique_ptr<Ui::RenameDialog> ui;
    QString oldName;
};
