// A small round light in the colour of a link state.
#include "LinkLight.h"

#include "Styles.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// In logical pixels; the widget and the icon share it.
constexpr int Diameter = 12;

} // namespace

LinkLight::LinkLight(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    // Needed here because setState(Disconnected) on a new light returns early and would leave it
    // without tooltip and accessible name.
    describe();
}

void LinkLight::setState(LinkState state)
{
    if (state == shown)
        return;
    shown = state;
    describe();
    update();
}

QString LinkLight::stateText(LinkState state)
{
    switch (state) {
    case LinkState::Connected:
        return tr("Connected");
    case LinkState::Connecting:
        return tr("Connecting");
    case LinkState::NotAnswering:
        return tr("Not answering");
    case LinkState::Disconnected:
        // Leaves the switch for the last return, so a value outside the enum also reads as
        // disconnected.
        break;
    }
    return tr("Disconnected");
}

QSize LinkLight::sizeHint() const
{
    return {Diameter, Diameter};
}

void LinkLight::paint(QPainter* painter, const QRectF& area, LinkState state)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor colour(QLatin1String(Styles::linkLightColour(state)));
    painter->setPen(QPen(colour.darker(140), 1));
    painter->setBrush(colour);
    // The 1 px outline lies half outside the ellipse's edge. Inset by 0.5 on each side, a 12 by 12
    // area holds an 11 by 11 ellipse whose outline just reaches the border and is not cut off.
    painter->drawEllipse(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

void LinkLight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(&painter, QRectF(rect()), shown);
}

QIcon LinkLight::icon(LinkState state, qreal devicePixelRatio)
{
    // At a ratio of 2 the pixmap has 24 by 24 device pixels, while painting on it still uses 12 by
    // 12 logical ones.
    QPixmap pixmap(QSize(Diameter, Diameter) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap's content is undefined, so the corners around the circle have to be cleared.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRectF(0, 0, Diameter, Diameter), state);
    return QIcon(pixmap);
}

void LinkLight::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        describe();
    QWidget::changeEvent(event);
}

void LinkLight::describe()
{
    setToolTip(stateText(shown));
    setAccessibleName(stateText(shown));
}
