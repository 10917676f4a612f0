// The soft green shadow that every window body of the program carries.
#include "WindowShadow.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QWidget>

void WindowShadow::apply(QWidget* panel)
{
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(QStringLiteral("#136a67")));
    shadow->setBlurRadius(35);
    panel->setGraphicsEffect(shadow);
}
