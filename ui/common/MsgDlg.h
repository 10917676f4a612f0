// The program's modal message box: a title, a centred text and an OK button, widened for long
// texts; its question form asks with Yes and No instead.
#pragma once

#include "FramelessDialog.h"

#include <memory>

namespace Ui {
class MsgDlg;
}

class MsgDlg : public FramelessDialog
{
    Q_OBJECT

public:
    explicit MsgDlg(QWidget* parent = nullptr);
    ~MsgDlg() override;

    void setContent(const QString& title, const QString& text);
    // The question form: as setContent, with Yes (accepts) and No (rejects) in place of Ok.
    void setQuestion(const QString& title, const QString& text);

    // Runs a parentless box with this title and text until the operator closes it.
    static void showMessage(const QString& title, const QString& text);
    // Runs a parentless question box; true when the operator answered Yes.
    static bool askQuestion(const QString& title, const QString& text);
    // The question with a "Don't ask again" box; *dontAskAgain tells whether it was ticked when the
    // operator answered Yes (a No keeps asking).
    static bool askQuestion(const QString& title, const QString& text, bool* dontAskAgain);
    // Shows the "Don't ask again" box of the question form.
    void offerDontAskAgain();
    bool dontAskAgain() const;

private slots:
    void on_btnOk_clicked();
    void on_btnClose_clicked();
    void on_btnYes_clicked();
    void on_btnNo_clicked();

private:
    std::unique_ptr<Ui::MsgDlg> ui;
};
