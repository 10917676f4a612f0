// The program's modal message box: a title, a centred text and an OK button, widened for long
// texts; its question form asks with Yes and No instead.
#include "MsgDlg.h"

#include "ui_MsgDlg.h"

#include <algorithm>

#include <QFontMetrics>

namespace {
// The width of the white body in the form.
constexpr int StandardBodyWidth = 291;
// Room left and right of the text inside the white body.
constexpr int TextPadding = 20;
// Distances of the buttons' left edges from the body's right edge, as the form places them.
constexpr int CloseFromRight = 27;
constexpr int OkFromRight = 71;
constexpr int NoFromRight = OkFromRight;
constexpr int YesFromRight = 141;
// The transparent margin that holds the shadow on both sides of the body together.
constexpr int ShadowRoom = 75;
// Beyond this the text wraps and the box grows downwards instead, so that it stays on a screen.
constexpr int WidestBody = 600;
} // namespace

MsgDlg::MsgDlg(QWidget* parent) : FramelessDialog(parent), ui(std::make_unique<Ui::MsgDlg>())
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::TopLevel);
    ui->btnYes->hide();
    ui->btnNo->hide();
    ui->dontAskCheck->hide();
}

MsgDlg::~MsgDlg() = default;

void MsgDlg::setContent(const QString& title, const QString& text)
{
    ui->titleLabel->setText(title);
    ui->label->setText(text);

    // The bold 13 px font comes from the style sheet, which is only applied on polish.
    ui->label->ensurePolished();
    const QFontMetrics metrics(ui->label->font());
    int textWidth = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, metrics.boundingRect(line).width());
    const int bodyWidth = std::min(textWidth + TextPadding, WidestBody);
    const int labelWidth = std::max(bodyWidth - TextPadding, ui->label->width());
    ui->label->setWordWrap(true);
    const int textHeight =
        metrics.boundingRect(QRect(0, 0, labelWidth, 100000), Qt::TextWordWrap, text).height();
    const int extraHeight = std::max(0, textHeight - ui->label->height());
    if (bodyWidth <= StandardBodyWidth && extraHeight == 0)
        return;
    const int shownWidth = std::max(bodyWidth, StandardBodyWidth);
    ui->widget->setFixedSize(shownWidth, ui->widget->height() + extraHeight);
    ui->frame->setFixedWidth(shownWidth);
    ui->label->setFixedSize(labelWidth, ui->label->height() + extraHeight);
    ui->btnClose->move(shownWidth - CloseFromRight, ui->btnClose->y());
    ui->btnOk->move(shownWidth - OkFromRight, ui->btnOk->y() + extraHeight);
    ui->btnYes->move(shownWidth - YesFromRight, ui->btnYes->y() + extraHeight);
    ui->btnNo->move(shownWidth - NoFromRight, ui->btnNo->y() + extraHeight);
    ui->dontAskCheck->move(ui->dontAskCheck->x(), ui->dontAskCheck->y() + extraHeight);
    setFixedSize(shownWidth + ShadowRoom, height() + extraHeight);
}

void MsgDlg::setQuestion(const QString& title, const QString& text)
{
    setContent(title, text);
    ui->btnOk->hide();
    ui->btnYes->show();
    ui->btnNo->show();
}

void MsgDlg::showMessage(const QString& title, const QString& text)
{
    MsgDlg dialog;
    dialog.setContent(title, text);
    dialog.exec();
}

bool MsgDlg::askQuestion(const QString& title, const QString& text)
{
    MsgDlg dialog;
    dialog.setQuestion(title, text);
    return dialog.exec() == QDialog::Accepted;
}

bool MsgDlg::askQuestion(const QString& title, const QString& text, bool* dontAskAgain)
{
    MsgDlg dialog;
    dialog.setQuestion(title, text);
    dialog.offerDontAskAgain();
    const bool yes = dialog.exec() == QDialog::Accepted;
    if (dontAskAgain)
        *dontAskAgain = yes && dialog.dontAskAgain();
    return yes;
}

void MsgDlg::offerDontAskAgain()
{
    ui->dontAskCheck->setStyleSheet(QStringLiteral("QCheckBox{color:#2c3e50;font-size:9pt;}"));
    ui->dontAskCheck->show();
}

bool MsgDlg::dontAskAgain() const
{
    return !ui->dontAskCheck->isHidden() && ui->dontAskCheck->isChecked();
}

void MsgDlg::on_btnOk_clicked()
{
    accept();
}

void MsgDlg::on_btnClose_clicked()
{
    reject();
}

void MsgDlg::on_btnYes_clicked()
{
    accept();
}

void MsgDlg::on_btnNo_clicked()
{
    reject();
}
