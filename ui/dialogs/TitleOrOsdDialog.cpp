// The display settings of the caption or of one input's OSD logo, and the bitmap uploads of either.
#include "TitleOrOsdDialog.h"

#include "CommandGate.h"
#include "DeviceSession.h"
#include "DoviruState.h"
#include "MessageDistance.h"
#include "MsgDlg.h"
#include "ReplyDecoder.h"
#include "Upload.h"

#include "ui_TitleOrOsdDialog.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIntValidator>
#include <QMouseEvent>

namespace {

// The hidden output-channel group's height and the gap below it.
constexpr int channelGroupRoom = 65;
// Shortest gap between two repaints of the upload progress. With reports coming every 10 ms, about
// one in ten is painted.
constexpr int progressRefreshMs = 100;

// Gives the three components in the form a style sheet's rgb() takes, for example "255,128,0"; the
// alpha value is dropped.
QString colourText(const QColor& colour)
{
    return QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

} // namespace

TitleOrOsdDialog::TitleOrOsdDialog(DeviceSession* session, int port, QWidget* parent)
    : FramelessDialog(parent), session(session), ui(std::make_unique<Ui::TitleOrOsdDialog>()),
      isOsd(port != -1), osdPort(port)
{
    ui->setupUi(this);
    // The filter sees mouse events before the slider does, so sliderPointerDown is already set
    // when the press makes the slider emit valueChanged.
    ui->speedSplider->installEventFilter(this);
    setupFrameless(ui->widget, Kind::ToolWindow);

    // The ids 0 for left and 1 for right are the same numbers that showDirection() takes and
    // setOverlayDirection() sends, so they have to change together.
    directionGroup = new QButtonGroup(this);
    directionGroup->setExclusive(true);
    ui->leftBtn->setCheckable(true);
    ui->RightBtn->setCheckable(true);
    directionGroup->addButton(ui->leftBtn, 0);
    directionGroup->addButton(ui->RightBtn, 1);
    // Without limits the validator takes any int, negative ones included. A line edit with a
    // validator reports editingFinished only for acceptable input, so an empty field or a lone
    // minus sign does not trigger sendPosition() by itself.
    ui->positionxEdit->setValidator(new QIntValidator(ui->positionxEdit));
    ui->positionyEdit->setValidator(new QIntValidator(ui->positionyEdit));

    connect(ui->positionxEdit, &QLineEdit::editingFinished, this, &TitleOrOsdDialog::sendPosition);
    connect(ui->positionyEdit, &QLineEdit::editingFinished, this, &TitleOrOsdDialog::sendPosition);
    connect(directionGroup, &QButtonGroup::idToggled, this, &TitleOrOsdDialog::directionButtonClicked);
    connect(ui->speedSplider, &QSlider::valueChanged, this, &TitleOrOsdDialog::sendSpeedByKeyOrWheel);
    MessageDistance* link = session->link();
    connect(link, &MessageDistance::receiveTitleImfSig, this, &TitleOrOsdDialog::receiveOverlay);

    ui->comboBox_Fontfamily->addItems(QFontDatabase().families());
    // Where the preferred family is not installed, the family the program draws it with stands
    // in for it, rather than whatever font the system lists first.
    const QString preferredFamily = QStringLiteral("Microsoft YaHei UI");
    int preferred = ui->comboBox_Fontfamily->findText(preferredFamily);
    // The loop runs only as far as the first substitute that the list holds; findText() gives -1
    // for a family that is not listed.
    for (const QString& standIn : QFont::substitutes(preferredFamily)) {
        if (preferred >= 0)
            break;
        preferred = ui->comboBox_Fontfamily->findText(standIn);
    }
    if (preferred < 0) {
        // No substitute listed either: the family the font system resolves the name to, listed
        // by its name or, where several foundries make it, as "Family [Foundry]".
        const QString drawn = QFontInfo(QFont(preferredFamily)).family();
        preferred = ui->comboBox_Fontfamily->findText(drawn);
        // The " [" keeps longer family names out: "Example Sans" finds "Example Sans [Foundry]"
        // but not "Example Sans Condensed".
        if (preferred < 0)
            preferred = ui->comboBox_Fontfamily->findText(drawn + QStringLiteral(" ["), Qt::MatchStartsWith);
    }
    if (preferred >= 0)
        ui->comboBox_Fontfamily->setCurrentIndex(preferred);

    // Captions are drawn large and scrolled; OSD logos are small.
    const bool captionSizes = port <= 0;
    // Port -1 fills the list with 100 to 500, port 3 with 1 to 100.
    for (int size = captionSizes ? 100 : 1; size <= (captionSizes ? 500 : 100); ++size)
        ui->comboBox_FontSize->addItem(QString::number(size));
    // The default has to lie within the range filled above: in a box that is not editable,
    // setCurrentText() selects only an entry that exists.
    ui->comboBox_FontSize->setCurrentText(captionSizes ? QStringLiteral("200") : QStringLiteral("35"));

    // Return finishes an edit; it must not press whichever button a dialog would make its default.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    ui->pushButton_Fontbold->setCheckable(true);
    ui->pushButton_Fontltalic->setCheckable(true);
    ui->pushButton_FontUnderline->setCheckable(true);

    if (!isOsd) {
        // Starting from an empty list, every entry carries its output number as data, which
        // upload() reads back as the caption's channel. The first entry, "Out1", gives 1.
        ui->comboBox_Channel->clear();
        const int outputs = session->state()->nineOutputs() != 0 ? 9 : 8;
        for (int output = 1; output <= outputs; ++output)
            ui->comboBox_Channel->addItem(tr("Out%1").arg(output), output);
    }

    // The switcher shows one caption on every output: the channel stays at its first entry.
    ui->groupBox_outChannel->hide();
    // The form's widgets are moved by hand, so one added below the channel group has to join this
    // list. The body shrinks by the same amount afterwards: a widget at y 300 goes to 235, and its
    // distance to the bottom edge stays the same.
    for (QWidget* below :
         std::initializer_list<QWidget*>{ui->groupBox, ui->groupBox_2, ui->groupBox_3, ui->OkBtn,
                                         ui->EraseBtn, ui->uploadProgress, ui->uploadStatus})
        below->move(below->x(), below->y() - channelGroupRoom);
    ui->widget->resize(ui->widget->width(), ui->widget->height() - channelGroupRoom);

    ui->uploadProgress->hide();
    progressRefresh.setSingleShot(true);
    progressRefresh.setInterval(progressRefreshMs);
    // Ends one refresh interval. If reports came in meanwhile, the latest is painted and a new
    // interval begins; if none did, the timer stays stopped and showProgress() paints the next
    // report at once.
    connect(&progressRefresh, &QTimer::timeout, this, [this] {
        if (!progressPending)
            return;
        progressPending = false;
        applyProgress();
        progressRefresh.start();
    });
}

TitleOrOsdDialog::~TitleOrOsdDialog()
{
    // The base class hides the dialog after the form is gone; a position field that loses the
    // focus then would report its edit as finished to a dialog without a form.
    disconnect(ui->positionxEdit, nullptr, this, nullptr);
    disconnect(ui->positionyEdit, nullptr, this, nullptr);
}

void TitleOrOsdDialog::setTitle(const QString& text)
{
    ui->titleLabel->setText(text);
    setWindowTitle(text);
}

// Signals are blocked while a control is filled, because its handler would otherwise send the
// value straight back as a command. The remembered values are renewed as well, so a later refused
// change goes back to this record.
void TitleOrOsdDialog::setSettings(const OsdSettings& settings)
{
    {
        const QSignalBlocker blocker(ui->IsShowCheck);
        ui->IsShowCheck->setChecked(settings.displayOn);
    }
    {
        const QSignalBlocker blocker(ui->speedSplider);
        ui->speedSplider->setValue(settings.speed);
        // With the slider's signals blocked no handler updates the label, so it is set here. It
        // also serves as the memory of the speed that showSentSpeed() reads.
        ui->speedLabel->setText(QString::number(settings.speed));
    }
    ui->ColorSetting->setStyleSheet(QStringLiteral("background:rgb(%1)").arg(settings.textColor));
    {
        const QSignalBlocker blockX(ui->positionxEdit);
        const QSignalBlocker blockY(ui->positionyEdit);
        // setText() also clears the field's modified flag, so leaving the field afterwards sends
        // nothing from sendPosition().
        ui->positionxEdit->setText(QString::number(settings.positionX));
        ui->positionyEdit->setText(QString::number(settings.positionY));
    }
    shownX = ui->positionxEdit->text();
    shownY = ui->positionyEdit->text();
    {
        const QSignalBlocker blocker(ui->BgColorSwitch);
        ui->BgColorSwitch->setChecked(settings.backgroundOn);
    }
    ui->BgColorSetting->setStyleSheet(QStringLiteral("background:rgb(%1)").arg(settings.backgroundColor));
    // A direction other than these two words leaves the buttons and shownDirection as they were.
    if (settings.moveDirection == QLatin1String("left"))
        showDirection(0);
    else if (settings.moveDirection == QLatin1String("right"))
        showDirection(1);
}

void TitleOrOsdDialog::showDirection(int id)
{
    shownDirection = id;
    // The handler listens to the group and not to the buttons, so blocking the group is enough to
    // keep directionButtonClicked() from running.
    const QSignalBlocker blocker(directionGroup);
    // Exclusive, the group would not let both buttons go.
    directionGroup->setExclusive(false);
    // With -1 neither comparison holds and both buttons come up unchecked.
    ui->leftBtn->setChecked(id == 0);
    ui->RightBtn->setChecked(id == 1);
    directionGroup->setExclusive(true);
}

void TitleOrOsdDialog::showSentSpeed()
{
    const int speed = ui->speedLabel->text().toInt();
    // Unblocked, the change back would reach sendSpeedByKeyOrWheel() and be put to the gate a
    // second time.
    const QSignalBlocker blocker(ui->speedSplider);
    ui->speedSplider->setValue(speed);
    ui->speedSplider->setSliderPosition(speed);
}

// Takes the switcher's report through the decoder into setSettings(), which fills the controls
// silently, so a report never causes a command.
void TitleOrOsdDialog::receiveOverlay(const QJsonObject& obj)
{
    qDebug() << "overlay Switch:" << ReplyDecoder::textOf(obj.value(QLatin1String("Switch")));
    setSettings(ReplyDecoder::overlay(obj));
}

// Only keeps track of the left button and completes its release; each event is still passed on to
// the base class.
bool TitleOrOsdDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->speedSplider) {
        // Qt delivers the second press of a double click as MouseButtonDblClick, so looking for
        // MouseButtonPress alone would miss it.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                sliderPointerDown = true;
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A click into the groove moves the slider without pressing its handle; pressing and
            // releasing it here makes every left click end in one released signal, so the speed
            // reaches the switcher whether the operator dragged or clicked.
            ui->speedSplider->setSliderDown(true);
            // This emits sliderReleased and so runs on_speedSplider_sliderReleased(). After a
            // drag, the slider's own release handling finds the handle already up and emits
            // nothing more.
            ui->speedSplider->setSliderDown(false);
            // Cleared only after the release was reported, so that a value change during it is not
            // also sent as a key or wheel step.
            sliderPointerDown = false;
        }
    }
    return FramelessDialog::eventFilter(watched, event);
}

void TitleOrOsdDialog::on_speedSplider_sliderReleased()
{
    // Offline, the slider goes back to the speed the switcher has.
    if (!CommandGate::allows(ui->speedSplider)) {
        showSentSpeed();
        return;
    }
    const int value = ui->speedSplider->value();
    // The label is written together with the command: it is the speed that a later refusal goes
    // back to.
    ui->speedLabel->setText(QString::number(value));
    session->link()->setOverlaySpeed(value);
}

// Runs on every value change but sends only those made without the pointer. An arrow key from 5 to
// 6 sends 6 at once; a drag from 5 to 9 passes through here unsent, and the release sends 9 once.
void TitleOrOsdDialog::sendSpeedByKeyOrWheel(int value)
{
    // Changes under the pointer are sent when the button is released.
    if (sliderPointerDown || ui->speedSplider->isSliderDown())
        return;
    if (!CommandGate::allows(ui->speedSplider)) {
        showSentSpeed();
        return;
    }
    ui->speedLabel->setText(QString::number(value));
    session->link()->setOverlaySpeed(value);
}

void TitleOrOsdDialog::on_IsShowCheck_toggled(bool checked)
{
    if (!CommandGate::allows(ui->IsShowCheck)) {
        // The box has already changed when toggled arrives, so the refusal turns it back. Without
        // the blocker that would call this slot again with the opposite value.
        const QSignalBlocker blocker(ui->IsShowCheck);
        ui->IsShowCheck->setChecked(!checked);
        return;
    }
    session->link()->setOverlayShown(checked);
}

void TitleOrOsdDialog::on_BgColorSwitch_toggled(bool checked)
{
    if (!CommandGate::allows(ui->BgColorSwitch)) {
        // As with the display switch, the change back must not be taken for a new choice of the
        // operator.
        const QSignalBlocker blocker(ui->BgColorSwitch);
        ui->BgColorSwitch->setChecked(!checked);
        return;
    }
    session->link()->setOverlayBackground(checked);
}

// Changing from one button to the other calls this twice, once with false for the button let go
// and once with true for the one chosen.
void TitleOrOsdDialog::directionButtonClicked(int id, bool bSet)
{
    // The button the exclusive group switched off sends nothing.
    if (!bSet)
        return;
    if (!CommandGate::allows(directionGroup->button(id))) {
        // shownDirection still holds the earlier direction here, as it is replaced only once the
        // gate has agreed. If none was known it is -1, and both buttons are let go.
        showDirection(shownDirection);
        return;
    }
    shownDirection = id;
    session->link()->setOverlayDirection(id);
}

void TitleOrOsdDialog::sendPosition()
{
    // A line edit also finishes when it merely loses the focus after Return; an edit the operator
    // has not changed since the last send sends nothing again.
    if (!ui->positionxEdit->isModified() && !ui->positionyEdit->isModified())
        return;
    // Both flags are cleared whichever field was edited, because one command carries both
    // coordinates. With 10 and 40 shown, changing x to 25 sends (25, 40), and the loss of focus
    // that follows finds nothing modified.
    ui->positionxEdit->setModified(false);
    ui->positionyEdit->setModified(false);
    // The gate is given the field that reported the edit; if there is no sending line edit, the x
    // field stands in.
    auto* edited = qobject_cast<QLineEdit*>(sender());
    if (!CommandGate::allows(edited ? edited : ui->positionxEdit)) {
        const QSignalBlocker blockX(ui->positionxEdit);
        const QSignalBlocker blockY(ui->positionyEdit);
        ui->positionxEdit->setText(shownX);
        ui->positionyEdit->setText(shownY);
        return;
    }
    shownX = ui->positionxEdit->text();
    shownY = ui->positionyEdit->text();
    session->link()->setOverlayPosition(shownX.toInt(), shownY.toInt());
}

QColor TitleOrOsdDialog::pickColour()
{
    // The picker opens at white each time, whatever colour the button shows.
    return QColorDialog::getColor(Qt::white, nullptr, QString());
}

void TitleOrOsdDialog::showColour(QToolButton* button, const QColor& colour)
{
    // Replaces the button's whole style sheet, including the one setSettings() gave it, so the
    // latest colour wins. Red gives "QToolButton{background-color:rgb(255,0,0)}".
    button->setStyleSheet(QStringLiteral("QToolButton{background-color:rgb(") + colourText(colour) +
                          QStringLiteral(")}"));
}

void TitleOrOsdDialog::on_ColorSetting_clicked()
{
    // Asked before the picker opens, so that the operator does not choose a colour only to have it
    // refused.
    if (!CommandGate::allows(ui->ColorSetting))
        return;
    // A cancelled picker leaves the colour as it was.
    const QColor colour = pickColour();
    if (!colour.isValid())
        return;
    showColour(ui->ColorSetting, colour);
    session->link()->setOverlayTextColor(colour);
}

void TitleOrOsdDialog::on_BgColorSetting_clicked()
{
    if (!CommandGate::allows(ui->BgColorSetting))
        return;
    const QColor colour = pickColour();
    if (!colour.isValid())
        return;
    showColour(ui->BgColorSetting, colour);
    session->link()->setOverlayBackgroundColor(colour);
}

void TitleOrOsdDialog::on_EraseBtn_clicked()
{
    if (!CommandGate::allows(ui->EraseBtn))
        return;
    if (isOsd)
        session->link()->eraseOsd();
    else
        session->link()->eraseCaption();
}

void TitleOrOsdDialog::on_OkBtn_clicked()
{
    // Nothing is left to send here: the display controls have sent their changes as they were
    // made.
    accept();
}

void TitleOrOsdDialog::on_btnClose_clicked()
{
    reject();
}

// ---- Bitmaps and their uploads

void TitleOrOsdDialog::setFileChooser(FileChooser::Function chooser)
{
    fileChooser = std::move(chooser);
}

void TitleOrOsdDialog::on_BrowserBtn_clicked()
{
    FileChooser::Request request;
    request.title = tr("请选择图片路径");
    request.start = QStringLiteral("/");
    request.filter = tr("支持图片文件 (*.bmp *.png *.jpg *.jpeg *.tga *.tiff);; 所有文件(*.*);;");
    const QString path = fileChooser(this, request);
    // Nothing is read or converted yet. If the chooser returned an empty path, the field is
    // emptied and the picture upload button then does nothing.
    ui->imagePathEdit->setText(path);
}

void TitleOrOsdDialog::setUploadsAllowed(bool allowed, const QString& reason)
{
    uploadsAllowed = allowed;
    uploadRefusal = allowed ? QString() : reason;
    showUploadButtons();
}

// Returns true when the click must go no further. The upload slots ask this themselves, so the
// permission holds even if a slot is called while its button is greyed.
bool TitleOrOsdDialog::refuseUpload(const char* button) const
{
    if (uploadsAllowed)
        return false;
    qDebug() << "bitmap not uploaded, the signed-in account may not upload:" << button;
    return true;
}

void TitleOrOsdDialog::on_uploadCharBtn_clicked()
{
    const QString text = ui->lineEdit->text();
    // The gate comes last, so it is asked only when the account may upload and there is text to
    // send. A click stopped here leaves the last outcome on show.
    if (refuseUpload("uploadCharBtn") || text.isEmpty() || !CommandGate::allows(ui->uploadCharBtn))
        return;
    forgetLastOutcome();
    OverlayBitmap::TextStyle style;
    style.family = ui->comboBox_Fontfamily->currentText();
    style.pointSize = ui->comboBox_FontSize->currentText().toInt();
    style.bold = ui->pushButton_Fontbold->isChecked();
    style.italic = ui->pushButton_Fontltalic->isChecked();
    style.underline = ui->pushButton_FontUnderline->isChecked();
    const OverlayBitmap::Result result = OverlayBitmap().renderText(text, style);
    if (!result.ok()) {
        showProblem(result, QString());
        return;
    }
    // The OSD text limit applies to a logo's text only; a caption's text passes false.
    upload(result.path, isOsd);
}

void TitleOrOsdDialog::on_uploadImgBtn_clicked()
{
    const QString source = ui->imagePathEdit->text();
    if (refuseUpload("uploadImgBtn") || source.isEmpty() || !CommandGate::allows(ui->uploadImgBtn))
        return;
    forgetLastOutcome();
    const OverlayBitmap::Result result = OverlayBitmap().convertPicture(source);
    if (!result.ok()) {
        showProblem(result, source);
        return;
    }
    // A converted picture is not held to the OSD text limit, even when it is a logo.
    upload(result.path, false);
}

// What result.detail holds depends on the problem: a path when something cannot be written, the
// reason for an unreadable picture, the size for one too large, and the complete message for
// NotAFile. source is needed only for the two picture messages that name the file.
void TitleOrOsdDialog::showProblem(const OverlayBitmap::Result& result, const QString& source)
{
    QString text;
    switch (result.problem) {
    case OverlayBitmap::Problem::None:
        return;
    case OverlayBitmap::Problem::FolderNotWritable:
        text = tr("The folder %1 cannot be written.").arg(QDir::toNativeSeparators(result.detail));
        break;
    case OverlayBitmap::Problem::FileNotWritable:
        text = tr("The file %1 cannot be written.").arg(QDir::toNativeSeparators(result.detail));
        break;
    case OverlayBitmap::Problem::PictureUnreadable:
        // Both values go into one arg() call; chained calls would put the reason into a path that
        // itself contains "%2".
        text = tr("The picture %1 cannot be read: %2").arg(QDir::toNativeSeparators(source), result.detail);
        break;
    case OverlayBitmap::Problem::NotAFile:
        text = result.detail;
        break;
    case OverlayBitmap::Problem::PictureTooLarge:
        text = tr("The picture %1 is %2 pixels; pictures up to %3 × %3 are taken.")
                   .arg(QDir::toNativeSeparators(source), result.detail)
                   .arg(OverlayBitmap::MaxPictureSide);
        break;
    }
    MsgDlg::showMessage(tr("error"), text);
}

void TitleOrOsdDialog::upload(const QString& path, bool osdText)
{
    // QFileInfo also gives size 0 for a file that does not exist, so a missing working file ends
    // here too.
    if (QFileInfo(path).size() == 0) {
        MsgDlg::showMessage(tr("error"), tr("File is empty"));
        return;
    }
    if (osdText && !OverlayBitmap::fitsOsdTextLimit(path)) {
        MsgDlg::showMessage(tr("错误"), tr("台标字幕文件大小不能超过4K!"));
        return;
    }
    const QByteArray payload = OverlayBitmap::payload(path);
    // A file that is not empty can still yield no payload, for which the first size check is not
    // enough.
    if (payload.isEmpty()) {
        MsgDlg::showMessage(tr("error"), tr("File is empty"));
        return;
    }

    MessageDistance* link = session->link();
    // Only a caption is checked for the file connection beforehand; for a logo, the null upload
    // below is what tells that nothing was started.
    if (!isOsd && !link->isFileConnected()) {
        MsgDlg::showMessage(tr("NetWork Error"), tr("传输文件端口连接发生错误！"));
        return;
    }
    Upload* started = isOsd ? link->uploadOsdLogo(osdPort, payload)
                            : link->uploadCaption(ui->comboBox_Channel->currentData().toInt(), payload);
    if (!started) {
        ui->uploadStatus->setText(tr("Nothing was uploaded."));
        MsgDlg::showMessage(tr("NetWork Error"), tr("传输文件端口连接发生错误！"));
        return;
    }
    // Closing the dialog deletes the upload with it; the link still brings the transfer to its end.
    runningUpload = started;
    runningUpload->setParent(this);
    connect(runningUpload, &Upload::progressSig, this, &TitleOrOsdDialog::showProgress);
    connect(runningUpload, &Upload::finishedSig, this, &TitleOrOsdDialog::showOutcome);
    // Has to follow the assignment of runningUpload, which it reads. Greying both buttons keeps a
    // second upload from replacing the pointer while the first one runs.
    showUploadButtons();
    ui->uploadProgress->setRange(0, payload.size());
    ui->uploadProgress->setValue(0);
    ui->uploadProgress->show();
    ui->uploadStatus->setText(tr("Uploading: %1 of %2 bytes").arg(0).arg(payload.size()));
}

// Keeps the newest numbers and limits the painting. With reports at 0, 30, 60 and 120 ms, the
// first is painted at once, the one from 30 is overwritten, the one from 60 is painted at 100, and
// the one from 120 at 200.
void TitleOrOsdDialog::showProgress(qint64 sent, qint64 total)
{
    progressSent = sent;
    progressTotal = total;
    if (progressRefresh.isActive()) {
        progressPending = true;
        return;
    }
    applyProgress();
    progressRefresh.start();
}

void TitleOrOsdDialog::applyProgress()
{
    ui->uploadProgress->setRange(0, int(progressTotal));
    ui->uploadProgress->setValue(int(progressSent));
    ui->uploadStatus->setText(tr("Uploading: %1 of %2 bytes").arg(progressSent).arg(progressTotal));
}

void TitleOrOsdDialog::showOutcome()
{
    // Read before the upload is given up. It is deleted with deleteLater() because this slot is
    // called by the upload's own signal, and an object must not be destroyed while it is still
    // emitting.
    const bool succeeded = runningUpload->succeeded();
    runningUpload->deleteLater();
    runningUpload = nullptr;
    // A refresh still waiting would otherwise write "Uploading: ..." over the outcome.
    progressRefresh.stop();
    progressPending = false;
    showUploadButtons();
    if (succeeded) {
        // The last progress report may have been held back by the refresh interval, so the bar is
        // filled here.
        ui->uploadProgress->setValue(ui->uploadProgress->maximum());
        // The switcher has confirmed that it stored the bitmap.
        ui->uploadStatus->setText(isOsd ? tr("The logo has been uploaded.")
                                        : tr("The caption has been uploaded."));
        return;
    }
    ui->uploadProgress->hide();
    ui->uploadStatus->setText(tr("The upload failed."));
    // The outcome arrives from the event loop, so the message box runs outside the link's socket
    // handling.
    MsgDlg::showMessage(tr("NetWork Error"), tr("传输文件过程网络发生错误！请重新上传"));
}

void TitleOrOsdDialog::forgetLastOutcome()
{
    // A new attempt that stops before its upload must not leave the last one's outcome on show.
    ui->uploadProgress->hide();
    ui->uploadStatus->clear();
}

void TitleOrOsdDialog::showUploadButtons()
{
    for (QPushButton* button : {ui->uploadCharBtn, ui->uploadImgBtn}) {
        button->setEnabled(uploadsAllowed && !runningUpload);
        // The tooltip explains only a missing permission; while an upload greys the buttons of a
        // permitted account, it is empty.
        button->setToolTip(uploadRefusal);
    }
}
