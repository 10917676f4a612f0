// A small picture of a switcher's video routing.
#include "CrosspointPicture.h"

#include "DoviruState.h"
#include "RoutingModel.h"
#include "Styles.h"

#include <QEvent>
#include <QPainter>
#include <QStringList>

namespace {

// Room around the grid.
constexpr int Margin = 4;

} // namespace

// Draws from a copy of the routing, never straight from the state. The state's signals for changed
// routes and a changed model both lead to follow(), which refreshes the copy in shown and outputs,
// rewrites the texts through describe() and asks for a repaint. paintEvent() and routesText() read
// only that copy, so picture and words agree. The constructor fills the copy itself, because the
// signals report only later changes.
CrosspointPicture::CrosspointPicture(const DoviruState* state, QWidget* parent)
    : QWidget(parent), state(state)
{
    setFixedSize(sizeHint());
    // Qt no longer clears the widget before a paint, so paintEvent() has to cover the whole
    // rectangle, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Video routing"));
    shown = state->videoRoutes();
    outputs = RoutingModel::outputCount(state->nineOutputs() != 0);
    describe();
    connect(state, &DoviruState::videoRoutesChangedSig, this, &CrosspointPicture::follow);
    connect(state, &DoviruState::modelChangedSig, this, &CrosspointPicture::follow);
}

QSize CrosspointPicture::sizeHint() const
{
    return {Side, Side};
}

QString CrosspointPicture::routesText() const
{
    QStringList parts;
    for (int output = 1; output <= outputs; ++output) {
        const auto known = shown.constFind(output);
        // An output missing from the map is left out of the text; one present with an input
        // outside 1 to InputCount is listed as having no input.
        if (known == shown.constEnd())
            continue;
        if (*known >= 1 && *known <= RoutingModel::InputCount)
            parts << tr("Output %1 ← Input %2").arg(output).arg(*known);
        else
            parts << tr("Output %1 ← no input").arg(output);
    }
    return parts.isEmpty() ? tr("No video routing reported") : parts.join(QStringLiteral(", "));
}

void CrosspointPicture::follow()
{
    const QMap<int, int> routes = state->videoRoutes();
    const int rows = RoutingModel::outputCount(state->nineOutputs() != 0);
    // A report that leaves the routing as shown costs no repaint.
    if (routes == shown && rows == outputs)
        return;
    shown = routes;
    outputs = rows;
    describe();
    update();
}

void CrosspointPicture::describe()
{
    const QString text = routesText();
    setToolTip(text);
    setAccessibleDescription(text);
}

void CrosspointPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QStringLiteral("#141414")));

    const int columns = RoutingModel::InputCount;
    // Whole square cells, the grid centred on whole pixels, so that its lines stay sharp.
    const int cell = qMin((width() - 2 * Margin) / columns, (height() - 2 * Margin) / outputs);
    // Integer division leaves a remainder that is split between the sides: with 9 rows and 9
    // columns in 120 pixels the cell is 112 / 9 = 12, the grid 108 wide, and it starts at 6.
    const QRect grid((width() - cell * columns) / 2, (height() - cell * outputs) / 2, cell * columns,
                     cell * outputs);

    // Rows of outputs known to the state are a shade lighter than those nothing is known of.
    for (int output = 1; output <= outputs; ++output) {
        if (shown.contains(output))
            painter.fillRect(QRect(grid.left(), grid.top() + (output - 1) * cell, grid.width(), cell),
                             QColor(QStringLiteral("#1f1f1f")));
    }

    QPen line(QColor(255, 255, 255, 38));
    line.setCosmetic(true);
    painter.setPen(line);
    // Runs up to and including columns, as the last line closes the grid on the right.
    for (int column = 0; column <= columns; ++column) {
        const int x = grid.left() + column * cell;
        painter.drawLine(x, grid.top(), x, grid.top() + grid.height());
    }
    for (int row = 0; row <= outputs; ++row) {
        const int y = grid.top() + row * cell;
        painter.drawLine(grid.left(), y, grid.left() + grid.width(), y);
    }

    // Switched on only after the lines are drawn: the dots need smooth edges, the lines whole
    // pixels.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QLatin1String(Styles::linkLightColour(LinkState::Connected))).lighter(135));
    const qreal radius = cell * 0.32;
    for (auto route = shown.constBegin(); route != shown.constEnd(); ++route) {
        const int output = route.key();
        const int input = route.value();
        // The map may hold outputs beyond the rows shown or inputs that stand for none; their dots
        // would land outside the grid.
        if (output < 1 || output > outputs || input < 1 || input > columns)
            continue;
        // The half steps back from the 1-based numbers give the middle of the cell: input 3 with a
        // cell of 12 and the grid's left at 6 lies at 6 + 2.5 * 12 = 36.
        const QPointF centre(grid.left() + (input - 0.5) * cell, grid.top() + (output - 0.5) * cell);
        painter.drawEllipse(centre, radius, radius);
    }
}

void CrosspointPicture::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setAccessibleName(tr("Video routing"));
        describe();
    }
    QWidget::changeEvent(event);
}
