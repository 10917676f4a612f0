// The Splice tab: the joint grid of the screens of a wall and the layout buttons beside it.
#include "SplicePage.h"
#include "ui_SplicePage.h"

#include <QEvent>

SplicePage::SplicePage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SplicePage>())
{
    ui->setupUi(this);
}

SplicePage::~SplicePage() = default;

TableWidget* SplicePage::table() const
{
    return ui->JointTableWidget;
}

QList<CheckPushButton*> SplicePage::layoutButtons() const
{
    return {ui->SingleLayoutBtn,   ui->oneRowTwoColumn,   ui->twoRowOneColumn,    ui->twoRowTwoColBtn,
            ui->twoRowThreeColBtn, ui->threeRowTwoColBtn, ui->threeRowThreeColBtn};
}

QWidget* SplicePage::layoutArea() const
{
    return ui->scrollArea;
}

void SplicePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
