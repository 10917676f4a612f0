// The display settings of the caption or of one input's OSD logo, and the bitmap uploads of either.
#pragma once

#include "FileChooser.h"
#include "FramelessDialog.h"
#include "OsdSettings.h"
#include "OverlayBitmap.h"

#include <QJsonObject>
#include <QTimer>
#include <memory>

class QButtonGroup;
class QToolButton;

class DeviceSession;
class Upload;

namespace Ui {
class TitleOrOsdDialog;
}

// Every change of a display control is sent at once as one command, or, while the switcher is not
// connected, refused with a tip and undone; the switcher's report of the overlay is shown without
// sending anything back. The dialog holds the uploads it starts: it shows their progress and
// outcome and is the one place that tells the operator about them.
class TitleOrOsdDialog : public FramelessDialog
{
    Q_OBJECT

public:
    // port -1: the caption; any other value: the OSD logo of that input.
    TitleOrOsdDialog(DeviceSession* session, int port, QWidget* parent = nullptr);
    ~TitleOrOsdDialog() override;
    // Where Browse gets its file; the file dialog unless set.
    void setFileChooser(FileChooser::Function chooser);
    // Not allowed: the buttons that upload a bitmap are greyed with the reason as their tooltip
    // and send nothing; the display settings stay open to every account.
    void setUploadsAllowed(bool allowed, const QString& reason);

    void setTitle(const QString& text);
    // Shows the record in the display controls without sending any command.
    void setSettings(const OsdSettings& settings);

    // True while an upload this dialog started has no outcome yet.
    bool isUploading() const { return runningUpload != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_btnClose_clicked();
    void on_OkBtn_clicked();
    void on_ColorSetting_clicked();
    void on_BgColorSetting_clicked();
    void on_BrowserBtn_clicked();
    void on_uploadCharBtn_clicked();
    void on_speedSplider_sliderReleased();
    void on_IsShowCheck_toggled(bool checked);
    void on_BgColorSwitch_toggled(bool checked);
    void directionButtonClicked(int id, bool bSet);
    void on_uploadImgBtn_clicked();
    void on_EraseBtn_clicked();

private:
    void receiveOverlay(const QJsonObject& obj);
    // Shows the direction the switcher has (-1: neither), sending nothing.
    void showDirection(int id);
    // Puts the slider back to the speed the label shows, the one the switcher has.
    void showSentSpeed();
    void sendPosition();
    void sendSpeedByKeyOrWheel(int value);
    // The colour the operator picks, or an invalid one when the picker was cancelled.
    static QColor pickColour();
    static void showColour(QToolButton* button, const QColor& colour);
    void showProblem(const OverlayBitmap::Result& result, const QString& source);

    // Checks and hands a finished working file to the link; osdText applies the OSD text limit.
    void upload(const QString& path, bool osdText);
    void showProgress(qint64 sent, qint64 total);
    void applyProgress();
    void showOutcome();
    // The upload buttons as the running upload and the account's permission have them.
    void showUploadButtons();
    bool refuseUpload(const char* button) const;
    void forgetLastOutcome();

    DeviceSession* session;
    std::unique_ptr<Ui::TitleOrOsdDialog> ui;
    FileChooser::Function fileChooser = &FileChooser::dialog;
    bool isOsd = false;
    QButtonGroup* directionGroup = nullptr;
    int osdPort = -1;
    // What the switcher has, as last reported or sent: a refused change goes back to it.
    int shownDirection = -1;
    QString shownX;
    QString shownY;
    // A press on the speed slider that its release has not yet answered.
    bool sliderPointerDown = false;
    // The upload this dialog started (its child), until its outcome is shown.
    Upload* runningUpload = nullptr;
    bool uploadsAllowed = true;
    QString uploadRefusal;
    // Every repaint inside the shadowed body blurs the whole body again: the bytes sent are shown
    // at most once per refresh interval, or they would slow the upload they show.
    QTimer progressRefresh;
    bool progressPending = false;
    qint64 progressSent = 0;
    qint64 progressTotal = 0;
};
