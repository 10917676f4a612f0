// The volume of one audio port: asked of the switcher on opening, sent on every change the
// operator makes.
#include "VolumnSettingDialog.h"

#include "CommandGate.h"
#include "DeviceSession.h"
#include "DoviruState.h"
#include "MessageDistance.h"

#include "ui_VolumnSettingDialog.h"

#include <QMouseEvent>

VolumnSettingDialog::VolumnSettingDialog(DeviceSession* session, int port, QWidget* parent)
    : FramelessDialog(parent), session(session), ui(std::make_unique<Ui::VolumnSettingDialog>()), port(port)
{
    ui->setupUi(this);
    ui->volumnSplider->installEventFilter(this);
    setupFrameless(ui->widget, Kind::ToolWindow);
    // The arrow keys move the volume from the start.
    ui->volumnSplider->setFocus();

    // Offline there is nothing to ask; the operator learns why on a change.
    if (CommandGate::isOpen())
        session->link()->requestVolume();
    connect(session->state(), &DoviruState::volumesChangedSig, this, &VolumnSettingDialog::showReportedVolume,
            Qt::DirectConnection);
    connect(ui->volumnSplider, &QSlider::actionTriggered, this, &VolumnSettingDialog::sendStep);
}

VolumnSettingDialog::~VolumnSettingDialog() = default;

void VolumnSettingDialog::setTitle(const QString& title)
{
    ui->titleLabel->setText(title);
    setWindowTitle(title);
}

void VolumnSettingDialog::showReportedVolume()
{
    // A report must not pull the handle from under the operator's hand; the release sends the
    // operator's value, and the switcher's answer to it comes back here.
    if (mouseHeld || ui->volumnSplider->isSliderDown())
        return;
    const int value = session->state()->volume(port);
    const QSignalBlocker blocker(ui->volumnSplider);
    ui->volumnSplider->setValue(value);
    ui->volumnLabel->setText(QString::number(value));
}

void VolumnSettingDialog::sendStep(int action)
{
    // Keys and the wheel move the slider without a release; each of their steps is sent as it
    // happens, so the dialog never shows a volume the switcher does not have. Steps of the
    // mouse (dragging, paging in the groove) wait for the release.
    if (mouseHeld || action == QAbstractSlider::SliderNoAction)
        return;
    sendVolume(ui->volumnSplider->sliderPosition());
}

void VolumnSettingDialog::on_volumnSplider_sliderReleased()
{
    sendVolume(ui->volumnSplider->value());
}

void VolumnSettingDialog::sendVolume(int value)
{
    if (!CommandGate::allows(ui->volumnSplider)) {
        // The slider shows the volume the switcher has, not one it never got.
        const int kept = session->state()->volume(port);
        const QSignalBlocker blocker(ui->volumnSplider);
        ui->volumnSplider->setValue(kept);
        ui->volumnSplider->setSliderPosition(kept);
        ui->volumnLabel->setText(QString::number(kept));
        return;
    }
    ui->volumnLabel->setText(QString::number(value));
    session->link()->setVolume(port, value);
    // Until the switcher reports otherwise; a report that differs moves the slider back.
    session->state()->setVolume(port, value);
}

bool VolumnSettingDialog::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched == ui->volumnSplider &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        // The left button pages through the groove or drags the handle, the middle one sets the
        // handle where it points.
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::MiddleButton) {
            if (type == QEvent::MouseButtonPress) {
                mouseHeld = true;
            } else if (mouseHeld) {
                // A click into the groove moves the slider without pressing its handle, and so
                // without a release of its own: pressing and releasing it here gives every click
                // exactly one release, a drag of the handle included.
                ui->volumnSplider->setSliderDown(true);
                ui->volumnSplider->setSliderDown(false);
                mouseHeld = false;
            }
        }
    }
    return FramelessDialog::eventFilter(watched, event);
}

void VolumnSettingDialog::on_btnClose_clicked()
{
    reject();
}

void VolumnSettingDialog::on_btnApply_clicked()
{
    accept();
}
