// A small round light in the colour of a link state.
#include "LinkLight.h"

#include "Styles.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int Diameter = 12;

} // namespace

LinkLight::LinkLight(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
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
        break;
    }
    return tr("Disconnected");
}

QSize LinkLight::sizeHint() const
{
    return {Diameter, Diameter};
}

void LinkLight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour(QLatin1String(Styles::linkLightColour(shown)));
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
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
