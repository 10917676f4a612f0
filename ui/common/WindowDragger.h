// Moving a frameless window by dragging it with the left mouse button: by the window system where
// it offers a move, otherwise here, with the title row kept on a screen.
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

    // Where a window dragged to topLeft may go: its title row stays on the screen under the
    // pointer, with enough of its width to grab it again.
    static QPoint reachable(const QWidget* window, QPoint topLeft, QPoint pointer);

private:
    bool heldInPlace(const QWidget* window) const;

    WhenMaximized whenMaximized;
    bool pressed = false;
    QPoint pressGlobalPos;
    QPoint pressWindowPos;
};
