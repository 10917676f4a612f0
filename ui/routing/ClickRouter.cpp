// Routing without a drag: a click or Enter on a source arms it, the next click or Enter on an
// output cell routes it there, exactly as dropping it on that cell does.
#include "ClickRouter.h"

#include "ListWidget.h"
#include "TableWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<const QKeyEvent*>(event);
    // Ctrl+Enter is Take, which never routes.
    if (press->modifiers() & Qt::ControlModifier)
        return false;
    return press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
}
} // namespace

ClickRouter::ClickRouter(ListWidget* sources, const QList<TableWidget*>& targets, QObject* parent)
    : QObject(parent), sources(sources), targets(targets)
{
    pendingRoute.setSingleShot(true);
    connect(&pendingRoute, &QTimer::timeout, this, &ClickRouter::routePending);

    connect(sources, &QListWidget::itemClicked, this, &ClickRouter::sourceChosen);
    sources->installEventFilter(this);
    for (TableWidget* table : targets) {
        connect(table, &QTableWidget::itemClicked, this,
                [this, table](QTableWidgetItem* cell) { cellClicked(table, cell); });
        // The table clears the cell on the same double click.
        connect(table, &QTableWidget::itemDoubleClicked, &pendingRoute, &QTimer::stop);
        // A source dragged onto a cell, or a cell cleared, is the operator's next step instead.
        connect(table, &TableWidget::dropPortToItemSig, this, &ClickRouter::disarm);
        table->installEventFilter(this);
    }
}

QListWidgetItem* ClickRouter::armedEntry() const
{
    return armed ? sources->armedEntry() : nullptr;
}

void ClickRouter::arm(QListWidgetItem* entry)
{
    if (!armed)
        qApp->installEventFilter(this);
    armed = true;
    sources->setArmedEntry(entry);
    for (TableWidget* table : targets)
        table->viewport()->setCursor(Qt::PointingHandCursor);
}

void ClickRouter::disarm()
{
    if (!armed)
        return;
    armed = false;
    qApp->removeEventFilter(this);
    sources->setArmedEntry(nullptr);
    for (TableWidget* table : targets)
        table->viewport()->unsetCursor();
}

void ClickRouter::sourceChosen(QListWidgetItem* entry)
{
    // A second click on the armed source takes it back.
    if (entry == armedEntry())
        disarm();
    else
        arm(entry);
}

void ClickRouter::cellClicked(TableWidget* table, QTableWidgetItem* cell)
{
    QListWidgetItem* entry = armedEntry();
    if (!entry)
        return;
    disarm();
    // A source the list no longer shows (an audio input outside the Audio tab) routes nowhere.
    if (entry->isHidden())
        return;
    pendingTable = table;
    pendingOutput = cell->data(TableWidget::OutputRole).toInt();
    pendingSource = ListWidget::sourceOf(entry);
    pendingRoute.start(QApplication::doubleClickInterval());
}

void ClickRouter::routePending()
{
    if (pendingTable)
        route(pendingTable, pendingOutput, pendingSource);
}

void ClickRouter::route(TableWidget* table, int output, int source)
{
    if (const QTableWidgetItem* cell = table->cellOf(output))
        table->routeSource(output, source, table->visualItemRect(cell).center());
}

TableWidget* ClickRouter::targetOf(QObject* watched) const
{
    for (TableWidget* table : targets) {
        if (table == watched)
            return table;
    }
    return nullptr;
}

bool ClickRouter::isRoutingPress(QWidget* target, const QPoint& globalPos) const
{
    if (!target)
        return false;
    QWidget* list = sources->viewport();
    if ((target == list || list->isAncestorOf(target)) && sources->itemAt(list->mapFromGlobal(globalPos)))
        return true;
    for (TableWidget* table : targets) {
        QWidget* viewport = table->viewport();
        if ((target == viewport || viewport->isAncestorOf(target)) &&
            table->itemAt(viewport->mapFromGlobal(globalPos)))
            return true;
    }
    return false;
}

bool ClickRouter::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses and mouse presses matter; the views also see their own destruction here.
    const bool key = event->type() == QEvent::KeyPress;
    if (!key && event->type() != QEvent::MouseButtonPress)
        return false;
    if (watched == sources && isEnter(event)) {
        if (QListWidgetItem* entry = sources->currentItem())
            sourceChosen(entry);
        return true;
    }
    if (TableWidget* table = targetOf(watched); table && isEnter(event)) {
        QTableWidgetItem* cell = table->currentItem();
        QListWidgetItem* entry = armedEntry();
        if (!cell || !entry)
            return false;
        disarm();
        if (!entry->isHidden())
            route(table, cell->data(TableWidget::OutputRole).toInt(), ListWidget::sourceOf(entry));
        return true;
    }
    // From here on the application-wide filter, installed only while a source is armed.
    if (!armed || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != sources->window())
        return false;
    if (key) {
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        disarm();
        return true;
    }
    if (!isRoutingPress(widget, static_cast<QMouseEvent*>(event)->globalPos()))
        disarm();
    return false;
}
