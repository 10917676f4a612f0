// Asks the operator for the password of the MQTT broker at start, where the desktop has no secret
// store to keep it.
#pragma once

#include "FramelessDialog.h"

#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class MqttPasswordDialog;
}

class MqttPasswordDialog : public FramelessDialog
{
    Q_OBJECT

public:
    // kept: the desktop's secret store will keep the password.
    MqttPasswordDialog(const QString& user, const QString& host, bool kept, QWidget* parent = nullptr);
    ~MqttPasswordDialog() override;

    QString password() const;
    // Runs the dialog; none when the operator cancels. The bridge's default way of asking.
    static std::optional<QString> ask(const QString& user, const QString& host, bool kept);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();

private:
    std::unique_ptr<Ui::MqttPasswordDialog> ui;
};
