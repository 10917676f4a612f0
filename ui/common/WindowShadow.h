// The soft green shadow that every window body of the program carries.
#pragma once

class QWidget;

class WindowShadow
{
public:
    // Offset 0, 0; colour #136a67; blur radius 35. The widget takes ownership of the effect.
    static void apply(QWidget* panel);
};
