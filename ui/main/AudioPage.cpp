// The Audio tab: the grids of the analog and the HDMI-embedded audio outputs.
#include "AudioPage.h"
#include "ui_AudioPage.h"

#include <QEvent>

AudioPage::AudioPage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::AudioPage>())
{
    ui->setupUi(this);
}

AudioPage::~AudioPage() = default;

TableWidget* AudioPage::analogTable() const
{
    return ui->AudioTable;
}

TableWidget* AudioPage::hdmiTable() const
{
    return ui->audioHDMITable;
}

void AudioPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
