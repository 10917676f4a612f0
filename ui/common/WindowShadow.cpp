// The soft green shadow that every window body of the program carries.
#include "WindowShadow.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>
#include <QWidget>

namespace {
QGraphicsDropShadowEffect* makeShadow(QObject* parent)
{
    auto* shadow = new QGraphicsDropShadowEffect(parent);
    shadow->setOffset(0, 0);
    shadow->setColor(WindowShadow::colour());
    shadow->setBlurRadius(35);
    return shadow;
}
} // namespace

void WindowShadow::apply(QWidget* panel)
{
    panel->setGraphicsEffect(makeShadow(panel));
}

void WindowShadow::apply(QGraphicsItem* outline)
{
    outline->setGraphicsEffect(makeShadow(nullptr));
}

QColor WindowShadow::colour()
{
    return QColor(QStringLiteral("#136a67"));
}
