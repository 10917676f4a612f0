// The soft green shadow that every window body of the program carries.
#pragma once

class QColor;
class QGraphicsItem;
class QWidget;

class WindowShadow
{
public:
    // Offset 0, 0; colour #136a67; blur radius 35. The widget takes ownership of the effect.
    static void apply(QWidget* panel);
    // The same shadow for an outline rendered through a scene; the item owns the effect.
    static void apply(QGraphicsItem* outline);
    static QColor colour();
};
