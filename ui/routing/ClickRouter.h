// Routing without a drag: a click or Enter on a source arms it, the next click or Enter on an
// output cell routes it there, exactly as dropping it on that cell does.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class ListWidget;
class QListWidgetItem;
class QTableWidgetItem;
class TableWidget;

class ClickRouter : public QObject
{
    Q_OBJECT

public:
    // Arms on the entries of sources and routes onto the cells of targets.
    ClickRouter(ListWidget* sources, const QList<TableWidget*>& targets, QObject* parent = nullptr);

    QListWidgetItem* armedEntry() const;
    void disarm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arm(QListWidgetItem* entry);
    void sourceChosen(QListWidgetItem* entry);
    void cellClicked(TableWidget* table, QTableWidgetItem* cell);
    void route(TableWidget* table, int output, int source);
    void routePending();
    // Whether a press on that widget at that position is one the router's own handlers take.
    bool isRoutingPress(QWidget* target, const QPoint& globalPos) const;
    TableWidget* targetOf(QObject* watched) const;

    ListWidget* sources;
    QList<TableWidget*> targets;
    bool armed = false;
    // A click on a cell routes once the double-click time has passed: the click may be the first
    // half of a double click, which clears the cell and must not route.
    QTimer pendingRoute;
    QPointer<TableWidget> pendingTable;
    int pendingOutput = 0;
    int pendingSource = 0;
};
