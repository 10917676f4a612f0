// Moving a frameless window by dragging it with the left mouse button.
#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

class WindowDragger
{
public:
    // Each returns without doing anything for events that are not part of a left-button drag.
    void press(QWidget* window, QMouseEvent* event);
    void move(QWidget* window, QMouseEvent* event);
    void release(QMouseEvent* event);

    bool isPressed() const { return pressed; }

private:
    bool pressed = false;
    QPoint pressGlobalPos;
    QPoint pressWindowPos;
};
