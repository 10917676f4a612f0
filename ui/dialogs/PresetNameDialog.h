// Asks the operator for the name of a routing preset; a name the store would refuse is named in
// the dialog, which stays open.
#pragma once

#include "FramelessDialog.h"

#include <QString>
#include <memory>

namespace Ui {
class PresetNameDialog;
}

class PresetNameDialog : public FramelessDialog
{
    Q_OBJECT

public:
    PresetNameDialog(const QString& title, const QString& name, QWidget* parent = nullptr);
    ~PresetNameDialog() override;

    // The name as it is kept: trimmed. Valid once the dialog was accepted.
    QString name() const;

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();

private:
    std::unique_ptr<Ui::PresetNameDialog> ui;
};
