// On/off slide switch: a rounded track with a round thumb that slides to the chosen end.
#include "SwitchControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int TickMs = 10;
} // namespace

SwitchControl::SwitchControl(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(&timer, &QTimer::timeout, this, &SwitchControl::onTimeout);
}

void SwitchControl::setChecked(bool on)
{
    checked = on;
    timer.start(TickMs);
}

QSize SwitchControl::sizeHint() const
{
    return minimumSizeHint();
}

QSize SwitchControl::minimumSizeHint() const
{
    return QSize(2 * (trackHeight + margin), trackHeight + 2 * margin);
}

double SwitchControl::onEndX() const
{
    return width() - trackHeight;
}

double SwitchControl::offEndX() const
{
    return trackHeight / 2;
}

void SwitchControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, true);

    QColor trackColour;
    QColor thumb;
    qreal trackOpacity;
    if (!isEnabled()) {
        trackColour = backgroundColour;
        thumb = disabledColour;
        trackOpacity = 0.26;
    } else if (checked) {
        trackColour = checkedColour;
        thumb = checkedColour;
        trackOpacity = 0.6;
    } else {
        trackColour = backgroundColour;
        thumb = thumbColour;
        trackOpacity = 0.8;
    }

    QPainterPath track;
    track.addRoundedRect(QRectF(margin, margin, width() - 2 * margin, height() - 2 * margin), radius, radius);
    painter.setOpacity(trackOpacity);
    painter.fillPath(track.simplified(), trackColour);

    // The thumb is as high as the widget, so at the hint size it stands out above and below the track.
    painter.setOpacity(1.0);
    painter.setBrush(thumb);
    const int half = trackHeight / 2;
    painter.drawEllipse(QRectF(thumbX - half, thumbY - half, height(), height()));
}

void SwitchControl::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && (event->buttons() & Qt::LeftButton))
        event->accept();
    else
        event->ignore();
}

void SwitchControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    checked = !checked;
    emit toggled(checked);
    // A flip during the animation reverses the thumb from where it is.
    timer.start(TickMs);
}

void SwitchControl::resizeEvent(QResizeEvent* event)
{
    // The thumb stays at the end of the current state, so a resized "on" switch still reads "on".
    thumbX = checked ? onEndX() : offEndX();
    thumbY = trackHeight / 2;
    QWidget::resizeEvent(event);
}

void SwitchControl::onTimeout()
{
    if (checked && thumbX < onEndX()) {
        thumbX += 1.0;
        update();
        return;
    }
    if (!checked && thumbX > offEndX()) {
        thumbX -= 1.0;
        update();
        return;
    }
    timer.stop();
    emit toggledAfter(checked);
    update();
}
