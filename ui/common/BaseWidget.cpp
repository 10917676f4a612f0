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

namespace {
// The corner radius that takes effect in the rounded body style below.
constexpr qreal BodyRadius = 10;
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
    if (frame->styleSheet() != sheet)
        frame->setStyleSheet(sheet);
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
    // repaint of any of its children; the shadow of its outline only changes with the size.
    if (shadow.size() != size())
        renderShadow();
    QPainter painter(this);
    painter.drawPixmap(event->rect(), shadow, event->rect());
}

void BaseWidget::renderShadow()
{
    // The body's outline in the shadow's colour: the parts of it that the body does not cover,
    // its anti-aliased rim, then look like the shadow itself.
    QPixmap outline(frame->size());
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
    item->setPos(frame->pos());
    WindowShadow::apply(item);
    scene.setSceneRect(rect());

    shadow = QPixmap(size());
    shadow.fill(Qt::transparent);
    QPainter painter(&shadow);
    scene.render(&painter, QRectF(shadow.rect()), QRectF(rect()));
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
