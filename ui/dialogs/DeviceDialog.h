// Asks an administrator for a device's name, its address and port, or both; the change is made by
// the opener's attempt, and a refusal is named in the dialog, which stays open.
#pragma once

#include "FramelessDialog.h"

#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class DeviceDialog;
}

class DeviceDialog : public FramelessDialog
{
    Q_OBJECT

public:
    enum class Fields
    {
        NameAndAddress, // a new device
        Name,
        Address // the address and the port
    };

    // Makes the change with what the dialog holds; false, with the reason, when it was refused.
    using Attempt = std::function<bool(const DeviceDialog& dialog, QString* problem)>;

    DeviceDialog(const QString& title, Fields fields, Attempt attempt, QWidget* parent = nullptr);
    ~DeviceDialog() override;

    // What the fields start with.
    void setValues(const QString& name, const QString& address, int port);

    // As typed, trimmed; the port is 0 when the field holds no number.
    QString name() const;
    QString address() const;
    int port() const;

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnClose_clicked();

private:
    std::unique_ptr<Ui::DeviceDialog> ui;
    Fields shown;
    Attempt attempt;
};
