// Frameless, translucent top-level window with a rounded, shadowed body that follows the window state.
#include "BaseWidget.h"

#include "WindowShadow.h"

#include <QFrame>
#include <QResizeEvent>

namespace {
// The transparent border around the body in a normal window; it holds the shadow.
constexpr int ShadowMargin = 15;
} // namespace

BaseWidget::BaseWidget(QWidget* parent) : QWidget(parent), frame(new QFrame(this)) {}

void BaseWidget::setupFrameless()
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    applyRoundedStyle();
    WindowShadow::apply(frame);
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

void BaseWidget::paintEvent(QPaintEvent*)
{
    // The window itself stays transparent; only the content frame is drawn.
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
