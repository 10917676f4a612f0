// The Video tab: the grid of the video outputs.
#include "VideoPage.h"
#include "ui_VideoPage.h"

#include <QEvent>

// Hosts the form around the video table and renews its texts on a language change.
VideoPage::VideoPage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::VideoPage>())
{
    ui->setupUi(this);
}

// Defined here because unique_ptr's deletion needs the complete Ui::VideoPage, which the header
// only forward-declares.
VideoPage::~VideoPage() = default;

TableWidget* VideoPage::table() const
{
    return ui->videoTableWidget;
}

void VideoPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
