// The video timing of one port: an output's can be chosen from the switcher's list, an input's
// is only shown.
#pragma once

#include "FramelessDialog.h"

#include <memory>

class DeviceSession;

namespace Ui {
class ResolutionSetDialog;
}

class ResolutionSetDialog : public FramelessDialog
{
    Q_OBJECT

public:
    // Opened for an output with (port, -1), for an input with (-1, port).
    ResolutionSetDialog(DeviceSession* session, int outputPort, int inputPort, QWidget* parent = nullptr);
    ~ResolutionSetDialog() override;

    // The port the dialog is for, as the title row and the task bar name it.
    void setTitle(const QString& title);

private slots:
    void on_btnClose_clicked();
    void on_btnApply_clicked();

private:
    void sendTiming();

    DeviceSession* session;
    std::unique_ptr<Ui::ResolutionSetDialog> ui;
    int outputPort = -1;
    int shownIndex = -1;
};
