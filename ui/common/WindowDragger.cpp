// Moving a frameless window by dragging it with the left mouse button.
#include "WindowDragger.h"

#include <QMouseEvent>
#include <QWidget>

WindowDragger::WindowDragger(WhenMaximized whenMaximized) : whenMaximized(whenMaximized) {}

void WindowDragger::press(QWidget* window, QMouseEvent* event)
{
    if (heldInPlace(window) || event->button() != Qt::LeftButton)
        return;
    pressed = true;
    pressGlobalPos = event->globalPos();
    pressWindowPos = window->frameGeometry().topLeft();
}

void WindowDragger::move(QWidget* window, QMouseEvent* event)
{
    // The buttons held during the move are not examined: a drag ends only with its release.
    if (heldInPlace(window) || !pressed)
        return;
    window->move(pressWindowPos + (event->globalPos() - pressGlobalPos));
}

void WindowDragger::release(QMouseEvent* event)
{
    // Ends the drag even while maximised: a drag left open there would move the restored window
    // on the next move without any button held.
    if (event->button() == Qt::LeftButton)
        pressed = false;
}

bool WindowDragger::heldInPlace(const QWidget* window) const
{
    return whenMaximized == WhenMaximized::StaysStill && window->isMaximized();
}
