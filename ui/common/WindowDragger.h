// Moving a frameless window by dragging it with the left mouse button.
#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

class WindowDragger
{
public:
    enum class WhenMaximized
    {
        Drags,     // dialogs: they are never maximised by the program
        StaysStill // the main window: a maximised window keeps its place
    };

    explicit WindowDragger(WhenMaximized whenMaximized = WhenMaximized::Drags);

    // Each returns without doing anything for events that are not part of a left-button drag.
    void press(QWidget* window, QMouseEvent* event);
    void move(QWidget* window, QMouseEvent* event);
    void release(QMouseEvent* event);

    bool isPressed() const { return pressed; }

private:
    bool heldInPlace(const QWidget* window) const;

    WhenMaximized whenMaximized;
    bool pressed = false;
    QPoint pressGlobalPos;
    QPoint pressWindowPos;
};
