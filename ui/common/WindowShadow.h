// The soft green shadow that every window body of the program carries.
#pragma once

class QColor;
class QGraphicsItem;
class QPainter;
class QRect;
class QRegion;

class WindowShadow
{
public:
    // Offset 0, 0; colour #136a67; blur radius 35, on an outline rendered through a scene; the
    // item owns the effect.
    static void apply(QGraphicsItem* outline);
    static QColor colour();

    // Paints the shadow of a body with rounded corners of 10 pixels, within exposed, onto the
    // window that holds the body. A graphics effect on the body would render and blur the whole
    // body again for every repaint of any of its children; instead the shadow of a small body is
    // blurred once and drawn in nine parts: its corners as they are, its edges stretched along
    // the real body's. The body covers its inside, so nothing is drawn there.
    static void paint(QPainter* painter, const QRect& body, const QRegion& exposed);
};
