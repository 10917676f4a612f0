// The dialog in which the operator sets the switcher's address and control port before logging in.
#pragma once

#include "FramelessDialog.h"

#include <memory>

class DeviceSession;
class QLineEdit;

namespace Ui {
class LoginSettingDialog;
}

class LoginSettingDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit LoginSettingDialog(DeviceSession* session, QWidget* parent = nullptr);
    ~LoginSettingDialog() override;

private slots:
    void on_btnClose_clicked();
    void on_btnOK_clicked();

private:
    void refuse(QLineEdit* field, const QString& why);

    DeviceSession* session;
    std::unique_ptr<Ui::LoginSettingDialog> ui;
};
