// The program's modal question: a title, a text that wraps, and Yes and No; No is the default.
#pragma once

#include "FramelessDialog.h"

#include <memory>

namespace Ui {
class QuestionDialog;
}

class QuestionDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit QuestionDialog(QWidget* parent = nullptr);
    ~QuestionDialog() override;

    void setContent(const QString& title, const QString& text);

    // Runs a parentless question; true only when the operator answers Yes.
    static bool ask(const QString& title, const QString& text);

private slots:
    void on_btnYes_clicked();
    void on_btnNo_clicked();
    void on_btnClose_clicked();

private:
    std::unique_ptr<Ui::QuestionDialog> ui;
};
