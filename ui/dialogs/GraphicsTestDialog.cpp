// The twelve test patterns of one input or output; a choice is sent to the switcher at once.
#include "GraphicsTestDialog.h"

#include "CommandGate.h"
#include "DeviceSession.h"
#include "MessageDistance.h"

#include "ui_GraphicsTestDialog.h"

namespace {
// The pattern numbers the switcher knows, in the order of the form's buttons.
enum Pattern
{
    ByPass = 0,
    RgbBars,
    Gray16,
    Gray32,
    Gray64,
    RedGrid,
    GreenGrid,
    BlueGrid,
    WhiteGrid,
    HorizontalScroll,
    VerticalScroll,
    SolidColour
};
} // namespace

GraphicsTestDialog::GraphicsTestDialog(DeviceSession* session, int port, bool isInput, QWidget* parent)
    : FramelessDialog(parent), session(session), ui(std::make_unique<Ui::GraphicsTestDialog>()), port(port),
      isInput(isInput)
{
    ui->setupUi(this);
    setupFrameless(ui->widget, Kind::TopLevel);
}

GraphicsTestDialog::~GraphicsTestDialog() = default;

void GraphicsTestDialog::setTitle(const QString& title)
{
    ui->titleLabel->setText(title);
    setWindowTitle(title);
}

void GraphicsTestDialog::sendPattern(int pattern, bool checked)
{
    // Only a button that ends up checked sends: a click on the one already checked sends its
    // pattern again.
    if (!checked)
        return;
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!CommandGate::allows(button)) {
        // The buttons show the pattern last sent, not one the switcher never got.
        if (button) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
        if (sentButton)
            sentButton->setChecked(true);
        return;
    }
    sentButton = button;
    MessageDistance* link = session->link();
    if (isInput)
        link->setInputPattern(port, pattern);
    else
        link->setOutputPattern(port, pattern);
    // The switcher does not report the pattern it shows: what was sent is all there is to tell.
    if (button)
        ui->sentLabel->setText(tr("Sent to the switcher: %1").arg(button->text()));
}

void GraphicsTestDialog::on_btnClose_clicked()
{
    reject();
}

void GraphicsTestDialog::on_btnApply_clicked()
{
    // The pattern is already on the switcher; Ok only closes.
    accept();
}

void GraphicsTestDialog::on_radioButton_Through_clicked(bool checked)
{
    sendPattern(ByPass, checked);
}

void GraphicsTestDialog::on_radioButton_RGB_bars_clicked(bool checked)
{
    sendPattern(RgbBars, checked);
}

void GraphicsTestDialog::on_radioButton_16levelsofgray_clicked(bool checked)
{
    sendPattern(Gray16, checked);
}

void GraphicsTestDialog::on_radioButton_32levelsofgray_clicked(bool checked)
{
    sendPattern(Gray32, checked);
}

void GraphicsTestDialog::on_radioButton_64levelsofgray_clicked(bool checked)
{
    sendPattern(Gray64, checked);
}

void GraphicsTestDialog::on_radioButton_RedGrid_clicked(bool checked)
{
    sendPattern(RedGrid, checked);
}

void GraphicsTestDialog::on_radioButton_GreenGrid_clicked(bool checked)
{
    sendPattern(GreenGrid, checked);
}

void GraphicsTestDialog::on_radioButton_BlueGrid_clicked(bool checked)
{
    sendPattern(BlueGrid, checked);
}

void GraphicsTestDialog::on_radioButton_WhiteGrid_clicked(bool checked)
{
    sendPattern(WhiteGrid, checked);
}

void GraphicsTestDialog::on_radioButton_HorizontalScrollBar_clicked(bool checked)
{
    sendPattern(HorizontalScroll, checked);
}

void GraphicsTestDialog::on_radioButton_VerticalScrollBar_clicked(bool checked)
{
    sendPattern(VerticalScroll, checked);
}

void GraphicsTestDialog::on_radioButton_SolidColor_clicked(bool checked)
{
    sendPattern(SolidColour, checked);
}
