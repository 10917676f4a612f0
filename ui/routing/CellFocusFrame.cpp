// The frame round a routing table's current cell while the table has the keyboard focus; the
// cells' own widgets would otherwise hide where the focus is.
#include "CellFocusFrame.h"

#include "TableWidget.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

namespace {
// The blue of the signal list's selection, at full strength: apart from every cell and bar colour.
const QColor frameColour(6, 118, 255);
constexpr int FrameWidth = 3;
} // namespace

CellFocusFrame::CellFocusFrame(TableWidget* table) : QWidget(table->viewport()), table(table)
{
    setObjectName(QStringLiteral("cellFocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    table->installEventFilter(this);
    table->viewport()->installEventFilter(this);
    connect(table, &QTableWidget::currentCellChanged, this, &CellFocusFrame::follow);
    // The sections stretch with the table, after its own resize.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &CellFocusFrame::follow);
    connect(table->verticalHeader(), &QHeaderView::sectionResized, this, &CellFocusFrame::follow);
}

void CellFocusFrame::follow()
{
    const bool shown = table->currentItem() && table->hasFocus();
    setVisible(shown);
    if (!shown)
        return;
    // Over the whole viewport, with the cell's place read as it is painted: a place kept from an
    // earlier layout (a language change re-lays the window out) would frame the wrong cells.
    setGeometry(table->viewport()->rect());
    // The cells' widgets are created after the frame and would lie above it.
    raise();
    update();
}

QRect CellFocusFrame::framedRect() const
{
    const QTableWidgetItem* cell = table->currentItem();
    return cell && isVisible() ? table->visualItemRect(cell) : QRect();
}

bool CellFocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        if (watched == table || watched == table->viewport())
            follow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CellFocusFrame::paintEvent(QPaintEvent*)
{
    const QRect cell = framedRect();
    if (cell.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(QPen(frameColour, FrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const int inset = FrameWidth / 2;
    painter.drawRect(cell.adjusted(inset, inset, -inset - 1, -inset - 1));
}
