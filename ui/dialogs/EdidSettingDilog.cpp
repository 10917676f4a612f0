// The EDID of one input: copied from one of the switcher's outputs, or uploaded from a file.
#include "EdidSettingDilog.h"

#include "CommandGate.h"
#include "DeviceSession.h"
#include "DoviruState.h"
#include "EdidCheck.h"
#include "InputFile.h"
#include "MessageDistance.h"
#include "MsgDlg.h"
#include "Upload.h"

#include "ui_EdidSettingDilog.h"

#include <QDebug>
#include <QDir>
#include <QFile>

// setupUi() connects on_UploadBtn_clicked() and on_btnClose_clicked() by their names, so renaming
// the button or the slot drops the connection without a compile error. The two buttons wired by
// hand below have slots outside that naming pattern.
EdidSettingDilog::EdidSettingDilog(DeviceSession* session, int port, QWidget* parent)
    : FramelessDialog(parent), session(session), ui(std::make_unique<Ui::EdidSettingDilog>()), port(port)
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::ToolWindow);

    // Read once, when the dialog is built: any value but 0 gives the entries 1 to 9, and 0 gives 1
    // to 8. A later change of the state does not alter the list.
    const int outputs = session->state()->nineOutputs() != 0 ? 9 : 8;
    // The output number is the entry's index plus 1; the text is the switcher's own term.
    for (int output = 1; output <= outputs; ++output)
        ui->comBoxOutPutPort->addItem(tr("Output Port %1").arg(output));

    connect(ui->btnApply, &QPushButton::clicked, this, &EdidSettingDilog::copyEdid);
    connect(ui->BrowserBtn, &QPushButton::clicked, this, &EdidSettingDilog::browse);
}

// Defined here, where the form's class is complete: the unique_ptr in the header knows only its
// forward declaration and could not delete it.
EdidSettingDilog::~EdidSettingDilog() = default;

// browse() calls the chooser without testing it, so it must be callable.
void EdidSettingDilog::setFileChooser(FileChooser::Function chooser)
{
    fileChooser = std::move(chooser);
}

// Affects only later presses of Upload: a transfer already running goes on.
void EdidSettingDilog::setUploadsAllowed(bool allowed, const QString& reason)
{
    uploadsAllowed = allowed;
    uploadRefusal = allowed ? QString() : reason;
    showUploadButton();
}

// The button depends on both uploadsAllowed and runningUpload, so this has to run after each
// change of either.
void EdidSettingDilog::showUploadButton()
{
    // One upload at a time: a second press would only queue the same file again.
    ui->UploadBtn->setEnabled(uploadsAllowed && !runningUpload);
    ui->UploadBtn->setToolTip(uploadRefusal);
}

// Entry 0 of the list is output 1, hence the 1 added to the index. The status says "sent" because
// no answer is awaited here.
void EdidSettingDilog::copyEdid()
{
    if (!CommandGate::allows(ui->btnApply))
        return;
    session->link()->copyEdid(port, ui->comBoxOutPutPort->currentIndex() + 1);
    ui->uploadStatus->setText(tr("Sent to the switcher: copy the EDID of output %1 to this input.")
                                  .arg(ui->comBoxOutPutPort->currentIndex() + 1));
}

void EdidSettingDilog::setTitle(const QString& title)
{
    ui->titleLabel->setText(title);
    setWindowTitle(title);
}

void EdidSettingDilog::browse()
{
    FileChooser::Request request;
    request.title = tr("请选择更新文件");
    request.start = QStringLiteral("/");
    request.filter = tr("支持文件 (*.bin);; 所有文件(*.*);;");
    // An empty path leaves the file chosen earlier in the field.
    const QString path = fileChooser(this, request);
    if (!path.isEmpty())
        ui->lineEdit_UpdataUrl->setText(path);
}

// Every way of failing shows its own message and then returns an empty array, so the caller needs
// to test only for that and must not report the failure again.
QByteArray EdidSettingDilog::readEdidFile()
{
    const QString path = ui->lineEdit_UpdataUrl->text();
    if (path.isEmpty()) {
        MsgDlg::showMessage(tr("error"), tr("Please choose an EDID file first."));
        return {};
    }
    if (const QString why = InputFile::problem(path); !why.isEmpty()) {
        MsgDlg::showMessage(tr("error"), why);
        return {};
    }
    QFile file(path);
    QByteArray data;
    // One byte beyond the largest EDID tells a larger file, however large (or endless) it is.
    constexpr int largest = EdidCheck::BlockSize * EdidCheck::MaxBlocks;
    if (file.open(QIODevice::ReadOnly))
        data = file.read(largest + 1);
    // Tested apart from the data, because a failed open or read can leave the array empty, just as
    // an empty file does. Without this test both would be reported as an empty file.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        MsgDlg::showMessage(tr("error"),
                            tr("The file %1 cannot be read.").arg(QDir::toNativeSeparators(path)));
        return {};
    }
    // No more than one byte beyond the limit was read, so the real size is unknown here and the
    // message can only say "more than".
    if (data.size() > largest) {
        MsgDlg::showMessage(
            tr("error"),
            tr("An EDID file holds 128, 256, 384 or 512 bytes; this one holds more than %1 bytes.")
                .arg(largest));
        return {};
    }

    const EdidCheck::Result checked = EdidCheck::check(data);
    QString problem;
    // There is no default branch: a new kind of problem needs its own case, or the box below would
    // open without a text.
    switch (checked.problem) {
    case EdidCheck::NoProblem:
        return data;
    case EdidCheck::Empty:
        problem = tr("File is empty");
        break;
    case EdidCheck::WrongSize:
        problem =
            tr("An EDID file holds 128, 256, 384 or 512 bytes; this one holds %1 bytes.").arg(data.size());
        break;
    case EdidCheck::NoHeader:
        problem = tr("This file is no EDID: it does not begin with the EDID header.");
        break;
    // The first block is not among those it announces: a file of 384 bytes has 3 blocks, so its
    // first block has to announce 2 more.
    case EdidCheck::WrongBlockCount:
        problem = tr("The file holds %1 blocks of 128 bytes, but its first block announces %2 more.")
                      .arg(checked.blocks)
                      .arg(checked.extensions);
        break;
    case EdidCheck::WrongChecksum:
        problem = tr("Block %1 of the file is damaged: its checksum is wrong.").arg(checked.damagedBlock);
        break;
    }
    MsgDlg::showMessage(tr("error"), problem);
    return {};
}

// The account, the command gate and the file are checked in this order before anything is sent.
// The dialog shows an upload only once the link has returned one, so each early return leaves the
// button ready for another try.
void EdidSettingDilog::on_UploadBtn_clicked()
{
    // The button is greyed in this state; the test also covers a call that reaches the slot
    // another way.
    if (!uploadsAllowed) {
        qDebug() << "EDID not uploaded, the signed-in account may not upload:" << port;
        return;
    }
    if (!CommandGate::allows(ui->UploadBtn))
        return;
    const QByteArray data = readEdidFile();
    if (data.isEmpty())
        return;
    Upload* started = session->link()->uploadEdid(port, data);
    if (!started) {
        ui->uploadStatus->setText(tr("The EDID was not uploaded."));
        MsgDlg::showMessage(tr("error"),
                            tr("The file-transfer connection to the switcher is down; the EDID was not "
                               "uploaded."));
        return;
    }
    // Closing the dialog deletes the upload with it; the link still brings the transfer to its end.
    runningUpload = started;
    runningUpload->setParent(this);
    connect(runningUpload, &Upload::progressSig, this, &EdidSettingDilog::showProgress);
    connect(runningUpload, &Upload::finishedSig, this, &EdidSettingDilog::showOutcome);
    // Has to follow the assignment of runningUpload, which is what greys the button.
    showUploadButton();
    ui->uploadProgress->setRange(0, data.size());
    ui->uploadProgress->setValue(0);
    ui->uploadProgress->show();
    ui->uploadStatus->setText(tr("Uploading: %1 of %2 bytes").arg(0).arg(data.size()));
}

// The bar counts in int, the signal in qint64. readEdidFile() lets through only small files, so
// the casts lose nothing.
void EdidSettingDilog::showProgress(qint64 sent, qint64 total)
{
    ui->uploadProgress->setRange(0, int(total));
    ui->uploadProgress->setValue(int(sent));
    ui->uploadStatus->setText(tr("Uploading: %1 of %2 bytes").arg(sent).arg(total));
}

// Runs inside a signal of the upload itself, so the object is released with deleteLater() and not
// deleted on the spot. The result is read first, and the pointer is cleared before
// showUploadButton(), which would otherwise keep the button greyed.
void EdidSettingDilog::showOutcome()
{
    const bool succeeded = runningUpload->succeeded();
    runningUpload->deleteLater();
    runningUpload = nullptr;
    showUploadButton();
    if (succeeded) {
        // Fills the bar even if the last progress report stayed below the total.
        ui->uploadProgress->setValue(ui->uploadProgress->maximum());
        // The switcher has confirmed that it stored the file.
        ui->uploadStatus->setText(tr("The EDID has been uploaded."));
        return;
    }
    ui->uploadProgress->hide();
    ui->uploadStatus->setText(tr("The EDID upload failed."));
    // The outcome arrives from the event loop, so the message box runs outside the link's socket
    // handling.
    MsgDlg::showMessage(tr("error"), tr("传输文件过程网络发生错误！请重新上传"));
}

void EdidSettingDilog::on_btnClose_clicked()
{
    // Takes nothing back: a copy command already sent stands.
    reject();
}
