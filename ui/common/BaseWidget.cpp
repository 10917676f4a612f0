// Frameless, translucent top-level window with a rounded, shadowed body that follows the window state.
#include "BaseWidget.h"

#include "WindowShadow.h"
#include "WindowTranslucency.h"

#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

BaseWidget::BaseWidget(QWidget* parent) : QWidget(parent), frame(new QFrame(this)) {}

void BaseWidget::setupFrameless()
{
    setAttribute(Qt::WA_TranslucentBackground, WindowTranslucency::available());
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
    QPainter painter(this);
    WindowShadow::paint(&painter, frame->geometry(), event->region());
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
