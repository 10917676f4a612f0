// Routing grid: every cell is one switcher output and the drop target for its source.
#include "TableWidget.h"

#include "Styles.h"
#include "TableItemWidget.h"

#include <QColor>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalBlocker>

namespace {
// 25 relabels a second at most.
constexpr int RelabelIntervalMs = 40;

// setCellMark stores the enum as an int under this role, so the cast gives back the same mark.
RouteMark markOf(const QTableWidgetItem* cell)
{
    // A cell that never had a mark holds no value, which reads as 0: None.
    return static_cast<RouteMark>(cell->data(TableWidget::RouteMarkRole).toInt());
}
} // namespace

TableWidget::TableWidget(QWidget* parent)
    : QTableWidget(parent), cellColor(QLatin1String(Styles::outputBarColour()))
{
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Each start gives one timeout; setSourceLabel starts the timer again for the next batch of
    // changed labels.
    relabelPace.setSingleShot(true);
    connect(&relabelPace, &QTimer::timeout, this, [this] {
        // The table may have been hidden while the timer ran. The cells then stay in labelsBehind
        // until showEvent or itemWidget brings their widgets up to date.
        if (isVisible())
            catchUpSourceLabels();
    });
    connect(this, &QTableWidget::itemDoubleClicked, this, &TableWidget::clearCell);
    connect(this, &QTableWidget::itemSelectionChanged, this, &TableWidget::highlightCurrentCell);
    // The current cell can move while the selection stays, by a key or a rebuilt grid.
    connect(this, &QTableWidget::currentCellChanged, this, &TableWidget::highlightCurrentCell);
}

// Stores the values only. The font size reaches widgets built afterwards; the colour is also read
// by the next highlightCurrentCell.
void TableWidget::setCellStyle(const QString& color, int size)
{
    cellColor = color;
    outputFontSize = size;
}

void TableWidget::setInputFontSize(int size)
{
    inputFontSize = size;
}

// Call this before buildGrid: the grid stamps the offset into each cell's OutputRole, while cellOf
// and refreshCellLabels read the current value. With an offset of 8 the first cell is output 9.
void TableWidget::setOutputOffset(int offset)
{
    outputOffset = offset;
}

void TableWidget::setVideoMode(bool video)
{
    videoMode = video;
}

void TableWidget::setStripSourceOffset(bool strip)
{
    stripSourceOffset = strip;
}

void TableWidget::setNineOutputs(bool nine)
{
    nineOutputs = nine;
}

// Labels already shown stay as they are until a rename method looks a name up here or a new route
// brings its own label.
void TableWidget::setSourceNames(const RoutingModel::SourceNames& names)
{
    sourceNames = names;
}

void TableWidget::buildGrid(int columns, int rows)
{
    // The set holds plain pointers to items that clear() deletes, so it has to be emptied along
    // with them.
    labelsBehind.clear();
    clear();
    setColumnCount(columns);
    setRowCount(rows);

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The eight-output model has no ninth output; its place in a 3 by 3 grid stays empty.
            if (columns * r + c == 8 && !nineOutputs)
                continue;
            auto* cell = new QTableWidgetItem(QString());
            cell->setTextAlignment(Qt::AlignCenter);
            // Outputs are numbered row by row from 1: with 4 columns and no offset, row 1, column
            // 2 gives 2 + 4 + 1 = 7. cellOf does the reverse, so the two formulas must stay in
            // step.
            cell->setData(OutputRole, c + columns * r + 1 + outputOffset);
            setItem(r, c, cell);
        }
    }
    // The old widgets went with the old items. A hidden table leaves the new ones to showEvent or
    // itemWidget.
    cellWidgetsBuilt = false;
    if (isVisible())
        buildCellWidgets();

    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // Directly connected listeners run here, with the new cells in place but before the stored
    // names are written into them.
    emit layoutChangedSig();
    refreshCellLabels();
}

void TableWidget::setCellNames(const QMap<int, QString>& names)
{
    cellNames = names;
    refreshCellLabels();
}

void TableWidget::setCellName(int number, const QString& name)
{
    cellNames.insert(number, name);
    refreshCellLabels();
}

QString TableWidget::cellName(int number) const
{
    return cellNames.value(number);
}

// A cell whose number has no entry in cellNames keeps the label it had, so dropping a name from
// the map does not blank its cell.
void TableWidget::refreshCellLabels()
{
    const int columns = columnCount();
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem* cell = item(r, c);
            if (!cell)
                continue;
            const int number = c + columns * r + 1 + outputOffset;
            const auto name = cellNames.constFind(number);
            // Names are keyed by the number with the offset, but the label gets the position
            // without it: with an offset of 8, the second cell looks up 10 and is labelled as port
            // 2.
            if (name != cellNames.constEnd())
                setOutputLabel(cell, RoutingModel::portLabel(number - outputOffset, *name));
        }
    }
}

TableItemWidget* TableWidget::itemWidget(int row, int column) const
{
    // Building the widgets changes nothing the table shows or reports: they take their texts
    // from the cells.
    if (!cellWidgetsBuilt)
        const_cast<TableWidget*>(this)->buildCellWidgets();
    else if (!labelsBehind.isEmpty())
        const_cast<TableWidget*>(this)->catchUpSourceLabels();
    // Null for a position without a cell, such as the ninth one left out by buildGrid.
    return qobject_cast<TableItemWidget*>(cellWidget(row, column));
}

void TableWidget::buildCellWidgets()
{
    // Set before the widgets exist because highlightCurrentCell, called at the end, returns at
    // once while this is false.
    cellWidgetsBuilt = true;
    // Each new widget reads its current text from the item, so no label is behind any more.
    labelsBehind.clear();
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            const QTableWidgetItem* cell = item(r, c);
            if (!cell)
                continue;
            auto* content = new TableItemWidget(cellColor, outputFontSize, inputFontSize);
            content->setInputText(cell->data(SourceLabelRole).toString());
            content->setOutputText(cell->data(OutputLabelRole).toString());
            content->setRouteMark(markOf(cell), cell->data(RouteTipRole).toString());
            content->setLock(cell->data(LockTipRole).toString());
            content->setStagedText(cell->data(StagedLabelRole).toString(),
                                   cell->data(StagedTipRole).toString());
            // The table takes ownership of the widget, which was created without a parent.
            setCellWidget(r, c, content);
        }
    }
    if (currentItem())
        highlightCurrentCell();
}

void TableWidget::catchUpSourceLabels()
{
    // This pass does the work of a pending timeout, and restarting the clock makes setSourceLabel
    // count the next interval from here.
    relabelPace.stop();
    sinceRelabel.start();
    // A cell that changed several times is in the set once, and only its latest text, read from
    // the item, is laid out.
    for (const QTableWidgetItem* cell : qAsConst(labelsBehind)) {
        if (auto* content = qobject_cast<TableItemWidget*>(cellWidget(cell->row(), cell->column())))
            content->setInputText(cell->data(SourceLabelRole).toString());
    }
    labelsBehind.clear();
}

void TableWidget::showEvent(QShowEvent* event)
{
    // Done before the base class handles the event, so the table appears with its current labels.
    if (!cellWidgetsBuilt)
        buildCellWidgets();
    else if (!labelsBehind.isEmpty())
        catchUpSourceLabels();
    QTableWidget::showEvent(event);
}

void TableWidget::keepData(QTableWidgetItem* cell, int role, const QVariant& value)
{
    // The blocked model sends no dataChanged or itemChanged for this write, so use it only for
    // roles that neither the view nor a listener depends on. Signals return to their former state
    // when the blocker goes out of scope.
    const QSignalBlocker quiet(model());
    cell->setData(role, value);
}

void TableWidget::setSourceLabel(QTableWidgetItem* cell, const QString& label)
{
    keepData(cell, SourceLabelRole, label);
    if (!cellWidgetsBuilt)
        return;
    // A label measures its new text, which nobody sees on a hidden tab: its widget catches up
    // when the table is shown again or the widget is asked for.
    labelsBehind.insert(cell);
    // A running timer will pick this cell up from labelsBehind too; restarting it on every report
    // could postpone the relabel again and again.
    if (!isVisible() || relabelPace.isActive())
        return;
    // Waits out what is left of the interval: 15 ms after the last pass it waits 25 ms, after 60
    // ms it waits 0, which means the next turn of the event loop. Before the first pass the clock
    // is invalid and counts as a full interval.
    const qint64 since = sinceRelabel.isValid() ? sinceRelabel.elapsed() : RelabelIntervalMs;
    relabelPace.start(int(qMax<qint64>(0, RelabelIntervalMs - since)));
}

// Output names go straight to the widget, without the pacing that source labels get.
void TableWidget::setOutputLabel(QTableWidgetItem* cell, const QString& label)
{
    cell->setData(OutputLabelRole, label);
    if (!cellWidgetsBuilt)
        return;
    if (auto* content = qobject_cast<TableItemWidget*>(cellWidget(cell->row(), cell->column())))
        content->setOutputText(label);
}

void TableWidget::setCellMark(QTableWidgetItem* cell, RouteMark mark, const QString& tooltip)
{
    const QString shownTip = mark == RouteMark::None ? QString() : tooltip;
    cell->setData(RouteMarkRole, static_cast<int>(mark));
    cell->setData(RouteTipRole, shownTip);
    // Has to follow the setData calls, since the joined tooltip is read back from the roles.
    joinToolTip(cell);
    if (TableItemWidget* content = builtWidgetOf(cell))
        content->setRouteMark(mark, shownTip);
}

// Puts the lock first, then the staged route, then the mark, one line each. Empty ones are
// skipped, so a cell with none of them ends up without a tooltip.
void TableWidget::joinToolTip(QTableWidgetItem* cell)
{
    QStringList lines;
    for (int role : {LockTipRole, StagedTipRole, RouteTipRole}) {
        const QString line = cell->data(role).toString();
        if (!line.isEmpty())
            lines.append(line);
    }
    cell->setToolTip(lines.join(QLatin1Char('\n')));
}

// Unlike itemWidget this never triggers a build. Null tells the setters that the item's data is
// enough, as buildCellWidgets will read it later.
TableItemWidget* TableWidget::builtWidgetOf(const QTableWidgetItem* cell) const
{
    if (!cellWidgetsBuilt)
        return nullptr;
    return qobject_cast<TableItemWidget*>(cellWidget(cell->row(), cell->column()));
}

void TableWidget::setLock(int output, const QString& tooltip)
{
    QTableWidgetItem* cell = cellOf(output);
    if (!cell)
        return;
    cell->setData(LockTipRole, tooltip);
    joinToolTip(cell);
    if (TableItemWidget* content = builtWidgetOf(cell))
        content->setLock(tooltip);
}

// The lock has no flag of its own: a tooltip that is not empty is the lock.
bool TableWidget::isLocked(int output) const
{
    const QTableWidgetItem* cell = cellOf(output);
    return cell && !cell->data(LockTipRole).toString().isEmpty();
}

void TableWidget::setStagedSource(int output, const QString& label, const QString& tooltip)
{
    QTableWidgetItem* cell = cellOf(output);
    if (!cell)
        return;
    cell->setData(StagedLabelRole, label);
    // Without a label there is no staged route, so its tooltip must not linger in the joined one.
    cell->setData(StagedTipRole, label.isEmpty() ? QString() : tooltip);
    joinToolTip(cell);
    if (TableItemWidget* content = builtWidgetOf(cell))
        content->setStagedText(label, tooltip);
}

QString TableWidget::stagedLabel(int output) const
{
    const QTableWidgetItem* cell = cellOf(output);
    return cell ? cell->data(StagedLabelRole).toString() : QString();
}

void TableWidget::setRouteMark(int output, RouteMark mark, const QString& tooltip)
{
    if (QTableWidgetItem* cell = cellOf(output))
        setCellMark(cell, mark, tooltip);
}

RouteMark TableWidget::routeMark(int output) const
{
    const QTableWidgetItem* cell = cellOf(output);
    return cell ? markOf(cell) : RouteMark::None;
}

// Locks and staged routes stay, and their lines remain in the joined tooltip.
void TableWidget::clearRouteMarks()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem* cell = item(r, c))
                setCellMark(cell, RouteMark::None, QString());
        }
    }
}

// Turns an output number back into a position: with an offset of 8 and 4 columns, output 15 has
// index 6, which is row 1, column 2. The check rejects numbers outside the grid before the
// division; a position left empty gives null as well.
QTableWidgetItem* TableWidget::cellOf(int output) const
{
    const int columns = columnCount();
    const int index = output - 1 - outputOffset;
    if (columns == 0 || index < 0 || index >= columns * rowCount())
        return nullptr;
    return item(index / columns, index % columns);
}

// Empty positions are skipped, so there can be fewer numbers than rows times columns.
QVector<int> TableWidget::outputs() const
{
    QVector<int> numbers;
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (const QTableWidgetItem* cell = item(r, c))
                numbers.append(cell->data(OutputRole).toInt());
        }
    }
    return numbers;
}

void TableWidget::setRoutedSource(int output, int source, const QString& label)
{
    QTableWidgetItem* cell = cellOf(output);
    if (!cell)
        return;
    // A report that repeats the cell's route relabels and repaints nothing.
    if (cell->data(SourceRole).toInt() == source && cell->data(SourceLabelRole).toString() == label &&
        cell->data(SourceRole).isValid())
        return;
    keepData(cell, SourceRole, source);
    setSourceLabel(cell, label);
}

// A result of 0 can mean no cell, nothing recorded yet or a recorded "none"; cellOf tells the
// first case apart.
int TableWidget::routedSource(int output) const
{
    const QTableWidgetItem* cell = cellOf(output);
    return cell ? cell->data(SourceRole).toInt() : 0;
}

void TableWidget::dropEvent(QDropEvent* event)
{
    // The drag is over once dropped, whatever happens below; the base class would do the same.
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();

    QTableWidgetItem* cell = itemAt(event->posF().toPoint());
    if (!cell) {
        acceptAsCopy(event);
        return;
    }

    const int output = cell->data(OutputRole).toInt();
    // The signal list writes the input number as plain text, plus 100 for HDMI inputs. Any other
    // text is refused: read as 0 it would clear the output, which only a double click asks for.
    const QMimeData* data = event->mimeData();
    bool isNumber = false;
    const int source = data ? data->text().toInt(&isNumber) : 0;
    // The tests run left to right, so the gate is asked only about a positive number.
    if (!isNumber || source <= 0 || !routeSource(output, source, event->posF().toPoint())) {
        // The source learns that nothing happened.
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    acceptAsCopy(event);
}

void TableWidget::setRouteGate(RouteGate gate)
{
    routeGate = std::move(gate);
}

bool TableWidget::routeSource(int output, int source, const QPoint& at)
{
    // With stripping on, 101 becomes 1 and 103 becomes 3, while 100 and below pass unchanged. Both
    // the gate and the signal get the stripped number.
    const int input = stripSourceOffset && source >= 101 ? source - 100 : source;
    // The cell is checked first, so the gate is not asked about an output this grid does not hold.
    if (!cellOf(output) || (routeGate && !routeGate(at, output, input)))
        return false;
    emit dropPortToItemSig(input, output);
    return true;
}

void TableWidget::acceptAsCopy(QDropEvent* event)
{
    // A route copies the source: accepting a move (a drag with Shift held) would make the
    // signal list remove the dragged entry.
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        // The drag does not offer a copy, so the action it proposes is taken instead.
        event->acceptProposedAction();
    }
}

void TableWidget::clearCell(QTableWidgetItem* item)
{
    // A double click on an item brings no position along, so the gate gets the centre of the cell;
    // source 0 stands for the clear.
    if (routeGate && !routeGate(visualItemRect(item).center(), item->data(OutputRole).toInt(), 0))
        return;
    // The cell keeps its label and source until the switcher reports the clear.
    emit dropPortToItemSig(0, item->data(OutputRole).toInt());
}

void TableWidget::highlightCurrentCell()
{
    if (!cellWidgetsBuilt)
        return;
    // A selected cell turns green, so its source name turns white; the current one, selected, has
    // a green bar too.
    const QTableWidgetItem* current = currentItem();
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            // Positions left out of the grid have neither widget nor item and are passed over.
            QWidget* content = cellWidget(r, c);
            const QTableWidgetItem* cell = item(r, c);
            if (!content || !cell)
                continue;
            const bool selected = cell->isSelected();
            // With several cells selected, each gets the green background and white text, but only
            // the current one gets the green bar; the others keep cellColor.
            const QString bar =
                selected && cell == current ? QLatin1String(Styles::selectedCellColour()) : cellColor;
            const QString text = selected ? QStringLiteral("white") : QLatin1String(Styles::cellTextColour());
            const QString background =
                QLatin1String(selected ? Styles::selectedCellColour() : Styles::cellColour());
            const QString sheet = Styles::cellBar(bar, text, background);
            // An unchanged sheet is left: setting one restyles the whole cell.
            if (content->styleSheet() != sheet)
                content->setStyleSheet(sheet);
        }
    }
}

void TableWidget::renameVideoInput(int input)
{
    if (videoMode)
        relabelSource(input, RoutingModel::portLabel(input, sourceNames.video.value(input)));
}

void TableWidget::renameAudioInput(int input)
{
    if (!videoMode)
        relabelSource(input, RoutingModel::portLabel(input, sourceNames.audio.value(input)));
}

// The cells record this source as the input plus the offset, while its name is found under the
// plain input number in the video names.
void TableWidget::renameHdmiAudioInput(int input)
{
    if (!videoMode)
        relabelSource(input + RoutingModel::HdmiOffset,
                      RoutingModel::portLabel(input, sourceNames.video.value(input)));
}

// Several outputs can carry the same source, so the whole grid is searched. The recorded source
// stays; only the label changes, through the same pacing as a new route.
void TableWidget::relabelSource(int source, const QString& label)
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* cell = item(r, c);
            if (cell && cell->data(SourceRole).toInt() == source)
                setSourceLabel(cell, label);
        }
    }
}
