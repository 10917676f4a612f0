// The EDID of one input: copied from one of the switcher's outputs, or uploaded from a file.
#pragma once

#include "FileChooser.h"
#include "FramelessDialog.h"

#include <memory>

class DeviceSession;
class Upload;

namespace Ui {
class EdidSettingDilog;
}

class EdidSettingDilog : public FramelessDialog
{
    Q_OBJECT

public:
    EdidSettingDilog(DeviceSession* session, int port, QWidget* parent = nullptr);
    ~EdidSettingDilog() override;

    // The port the dialog is for, as the title row and the task bar name it.
    void setTitle(const QString& title);
    // Where Browse gets its file; the file dialog unless set.
    void setFileChooser(FileChooser::Function chooser);
    // Not allowed: Upload is greyed with the reason as its tooltip and sends nothing. Copying an
    // EDID between ports stays open to every account.
    void setUploadsAllowed(bool allowed, const QString& reason);

private slots:
    void on_btnClose_clicked();
    void on_UploadBtn_clicked();

private:
    void copyEdid();
    void browse();
    // The file's bytes when they are an EDID; otherwise says why and returns nothing.
    QByteArray readEdidFile();
    void showProgress(qint64 sent, qint64 total);
    void showOutcome();
    void showUploadButton();

    DeviceSession* session;
    std::unique_ptr<Ui::EdidSettingDilog> ui;
    FileChooser::Function fileChooser = &FileChooser::dialog;
    int port = -1;
    // The upload this dialog started (its child), until its outcome is shown.
    Upload* runningUpload = nullptr;
    bool uploadsAllowed = true;
    QString uploadRefusal;
};
