// Moving a frameless window by dragging it with the left mouse button.
#include "WindowDragger.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {
// The top of a window that holds its title row (below the shadow margin), and how much of its
// width stays on the screen: enough to grab it again.
constexpr int TitleBand = 60;
constexpr int KeptWidth = 120;
} // namespace

WindowDragger::WindowDragger(WhenMaximized whenMaximized) : whenMaximized(whenMaximized) {}

void WindowDragger::press(QWidget* window, QMouseEvent* event)
{
    if (heldInPlace(window) || event->button() != Qt::LeftButton)
        return;
    // The window system moves the window itself where it can (on Wayland nothing else can), and
    // keeps it reachable as it does for every window.
    if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove())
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
    window->move(
        reachable(window, pressWindowPos + (event->globalPos() - pressGlobalPos), event->globalPos()));
}

QPoint WindowDragger::reachable(const QWidget* window, QPoint topLeft, QPoint pointer)
{
    // The screen under the pointer, so that a window can be dragged from one screen to the next.
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = window->screen();
    if (!screen)
        return topLeft;
    const QRect area = screen->availableGeometry();
    const int width = window->frameGeometry().width();
    const int kept = std::min(KeptWidth, width);
    topLeft.setX(std::clamp(topLeft.x(), area.left() - width + kept, area.right() + 1 - kept));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - TitleBand)));
    return topLeft;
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
