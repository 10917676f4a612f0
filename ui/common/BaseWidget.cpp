// Frameless, translucent top-level window with a rounded, shadowed body that follows the window state.
#include "BaseWidget.h"

#include "WindowShadow.h"

#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <qdrawutil.h>

namespace {
// The corner radius that takes effect in the rounded body style below.
constexpr int BodyRadius = 10;
// How far the shadow's blur reaches from the body's outline, inwards and outwards.
constexpr int BlurReach = 35;
// A body this wide and high has edges whose middle the corners' blur does not reach: its shadow,
// stretched there, is the shadow of any larger body.
constexpr int TileBody = 2 * (BodyRadius + BlurReach) + 1;
} // namespace

BaseWidget::BaseWidget(QWidget* parent) : QWidget(parent), frame(new QFrame(this)) {}

void BaseWidget::setupFrameless()
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyRoundedStyle();
}

void BaseWidget::setBackgroundColor(const QString& colour)
{
    frameColour = colour;
    applyRoundedStyle();
}

void BaseWidget::setFormStyle(const QString& rules)
{
    formRules = rules;
    applyRoundedStyle();
}

void BaseWidget::applyRoundedStyle()
{
    // Of the two radii the later one, 10 px, is the one that takes effect.
    setFrameStyle(QStringLiteral("QWidget#%1{ background-color:%2;                                    "
                                 "border-radius:8px;border-radius: 10px;}")
                      .arg(frame->objectName(), frameColour));
}

void BaseWidget::applySquareStyle()
{
    setFrameStyle(QStringLiteral("QWidget#%1{ background-color:%2;                                        }")
                      .arg(frame->objectName(), frameColour));
}

void BaseWidget::setFrameStyle(const QString& sheet)
{
    // The frame holds the whole form, and every sheet set on it repolishes all of it, even an
    // unchanged one; every resize asks for the sheet again.
    const QString full = sheet + formRules;
    if (frame->styleSheet() != full)
        frame->setStyleSheet(full);
}

void BaseWidget::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    if (isFullScreen() || isMaximized()) {
        // Edge to edge: there is no room for a shadow around a window that fills the screen.
        frame->move(0, 0);
        frame->resize(size);
        applySquareStyle();
    } else {
        applyRoundedStyle();
        frame->resize(size.width() - 2 * ShadowMargin, size.height() - 2 * ShadowMargin);
        frame->move(ShadowMargin, ShadowMargin);
    }
}

void BaseWidget::paintEvent(QPaintEvent* event)
{
    // Filling the screen, the window has no margin to hold a shadow.
    if (isFullScreen() || isMaximized())
        return;
    // A graphics effect on the body would render and blur the whole body again for every
    // repaint of any of its children. The shadow of a small body is blurred once instead and
    // drawn in nine parts: its corners as they are, its edges stretched along the window's.
    const QSize tileBody(qMin(frame->width(), TileBody), qMin(frame->height(), TileBody));
    if (shadow.size() != tileBody + QSize(2 * ShadowMargin, 2 * ShadowMargin))
        renderShadow(tileBody);
    const int horizontal = qMin(ShadowMargin + BodyRadius + BlurReach, shadow.width() / 2);
    const int vertical = qMin(ShadowMargin + BodyRadius + BlurReach, shadow.height() / 2);
    const QMargins corners(horizontal, vertical, horizontal, vertical);
    QPainter painter(this);
    // The body covers its inside; only its rounded rim lets the shadow show through.
    const QRect covered = frame->geometry().adjusted(BodyRadius, BodyRadius, -BodyRadius, -BodyRadius);
    painter.setClipRegion(event->region() - QRegion(covered));
    qDrawBorderPixmap(&painter, rect(), corners, shadow, shadow.rect(), corners, QTileRules(Qt::StretchTile));
}

void BaseWidget::renderShadow(const QSize& body)
{
    // The body's outline in the shadow's colour: the parts of it that the body does not cover,
    // its anti-aliased rim, then look like the shadow itself.
    QPixmap outline(body);
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(outline.rect()), BodyRadius, BodyRadius);
        painter.fillPath(path, WindowShadow::colour());
    }

    // Blurred as the dialogs' shadows are, so that every window of the program casts the same one.
    QGraphicsScene scene;
    QGraphicsPixmapItem* item = scene.addPixmap(outline);
    item->setPos(ShadowMargin, ShadowMargin);
    WindowShadow::apply(item);
    const QRect tile(0, 0, body.width() + 2 * ShadowMargin, body.height() + 2 * ShadowMargin);
    scene.setSceneRect(tile);

    shadow = QPixmap(tile.size());
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    scene.render(&painter, QRectF(tile), QRectF(tile));
}

void BaseWidget::mousePressEvent(QMouseEvent* event)
{
    dragger.press(this, event);
}

void BaseWidget::mouseReleaseEvent(QMouseEvent* event)
{
    dragger.release(event);
}

void BaseWidget::mouseMoveEvent(QMouseEvent* event)
{
    dragger.move(this, event);
}
