// Moving a frameless window by dragging it with the left mouse button.
#include "WindowDragger.h"

#include <QMouseEvent>
#include <QWidget>

void WindowDragger::press(QWidget* window, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed = true;
    pressGlobalPos = event->globalPos();
    pressWindowPos = window->frameGeometry().topLeft();
}

void WindowDragger::move(QWidget* window, QMouseEvent* event)
{
    // The buttons held during the move are not examined: a drag ends only with its release.
    if (!pressed)
        return;
    window->move(pressWindowPos + (event->globalPos() - pressGlobalPos));
}

void WindowDragger::release(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressed = false;
}
