// Base of every dialog: transparent, frameless, shadowed body, dragged with the left button.
#include "FramelessDialog.h"

#include "WindowShadow.h"
#include "WindowTranslucency.h"

#include <QPaintEvent>
#include <QPainter>

FramelessDialog::FramelessDialog(QWidget* parent) : QDialog(parent) {}

void FramelessDialog::setupFrameless(QWidget* panel, Kind kind)
{
    // setWindowFlags replaces the earlier flags and hides a widget already on screen, so the
    // set-up belongs before the dialog is first shown.
    if (kind == Kind::ToolWindow)
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    else
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground, WindowTranslucency::available());
    shadowedPanel = panel;
}

void FramelessDialog::paintEvent(QPaintEvent* event)
{
    // Null before setupFrameless has run, and again once the panel is destroyed, since a QPointer
    // clears itself.
    if (!shadowedPanel)
        return;
    QPainter painter(this);
    // The panel's rectangle in the dialog's coordinates, however deeply it is nested; mapTo needs
    // the panel to be a descendant of the dialog.
    const QRect body(shadowedPanel->mapTo(this, QPoint()), shadowedPanel->size());
    WindowShadow::paint(&painter, body, event->region());
}

void FramelessDialog::mousePressEvent(QMouseEvent* event)
{
    dragger.press(this, event);
}

void FramelessDialog::mouseReleaseEvent(QMouseEvent* event)
{
    dragger.release(event);
}

void FramelessDialog::mouseMoveEvent(QMouseEvent* event)
{
    dragger.move(this, event);
}
