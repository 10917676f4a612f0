// The end of a recall for the operator: the summary, a note about the models, and the routes the
// switcher did not confirm.
#pragma once

#include "FramelessDialog.h"
#include "RecallOutcome.h"

#include <memory>

namespace Ui {
class RecallOutcomeDialog;
}

class RecallOutcomeDialog : public FramelessDialog
{
    Q_OBJECT

public:
    RecallOutcomeDialog(const QString& title, const RecallOutcome& outcome, QWidget* parent = nullptr);
    ~RecallOutcomeDialog() override;

private slots:
    void on_btnOk_clicked();
    void on_btnClose_clicked();

private:
    std::unique_ptr<Ui::RecallOutcomeDialog> ui;
};
