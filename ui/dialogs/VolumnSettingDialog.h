// The volume of one audio port: asked of the switcher on opening, sent on every change the
// operator makes.
#pragma once

#include "FramelessDialog.h"

#include <memory>

class DeviceSession;

namespace Ui {
class VolumnSettingDialog;
}

class VolumnSettingDialog : public FramelessDialog
{
    Q_OBJECT

public:
    // port: an audio input's number, or 100 plus a video input's number for its embedded audio.
    VolumnSettingDialog(DeviceSession* session, int port, QWidget* parent = nullptr);
    ~VolumnSettingDialog() override;

    // The port the dialog is for, as the title row and the task bar name it.
    void setTitle(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_btnClose_clicked();
    void on_btnApply_clicked();
    void on_volumnSplider_sliderReleased();

private:
    void showReportedVolume();
    void sendStep(int action);
    void sendVolume(int value);

    DeviceSession* session;
    std::unique_ptr<Ui::VolumnSettingDialog> ui;
    int port;
    // True from a press of the left or middle button on the slider to its release: the mouse's
    // changes are sent once, on the release.
    bool mouseHeld = false;
};
