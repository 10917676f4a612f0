// The Infrared tab: the grid of the infrared outputs.
#include "InfraredPage.h"
#include "ui_InfraredPage.h"

#include <QEvent>

// Wraps the generated form, hands its table out through table(), and on a language change redoes
// the form's texts before the base class handles the event.
InfraredPage::InfraredPage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::InfraredPage>())
{
    ui->setupUi(this);
}

InfraredPage::~InfraredPage() = default;

TableWidget* InfraredPage::table() const
{
    return ui->InfaredTable;
}

void InfraredPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
