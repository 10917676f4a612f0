// Whether a window's transparent pixels show what lies under it.
#pragma once

class WindowTranslucency
{
public:
    // True but on an X server without a compositing manager, which shows transparent pixels
    // black: there the program's frameless windows are drawn opaque, their shadow on the
    // window's own background instead of on what lies under it.
    static bool available();
};
