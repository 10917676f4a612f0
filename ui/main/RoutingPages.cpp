// The routing tabs and the signal list: the output tables built for the switcher's model, the
// sources beside them, the splice layout buttons, and what drops and reports do to them.
#include "RoutingPages.h"

#include "AudioPage.h"
#include "CellFocusFrame.h"
#include "CheckPushButton.h"
#include "ClickRouter.h"
#include "CommandGate.h"
#include "DeviceSession.h"
#include "InfraredPage.h"
#include "ListWidget.h"
#include "MessageDistance.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "RouteDesk.h"
#include "RouteTally.h"
#include "RoutingModel.h"
#include "SplicePage.h"
#include "Styles.h"
#include "TableWidget.h"
#include "VideoPage.h"

#include <QButtonGroup>
#include <QTabWidget>
#include <QToolTip>

namespace {

// Used for both the source labels (constructor) and the cell style (buildPortTables()) of the two
// audio tables, so the two settings stay in step.
constexpr int AudioCellFontSize = 9;

} // namespace

// The constructor only sets up and connects; it fills no grid and no list. Cells come from
// buildPortTables(), entries from buildSignalList(), and labels from the refreshes that reports
// and layout changes trigger.
RoutingPages::RoutingPages(const Pages& pages, DeviceSession* session, PortNameStore* portNames,
                           RouteDesk* desk, QWidget* window)
    : QObject(window), pages(pages), session(session), state(session->state()), portNames(portNames),
      desk(desk), layoutButtonGroup(new QButtonGroup(window))
{
    // Audio sources keep their HDMI offset: 103 is the embedded audio of HDMI input 3.
    hdmiAudioTable()->setStripSourceOffset(false);
    analogAudioTable()->setStripSourceOffset(false);
    // 9 points at the least: smaller, a Chinese name is a blot.
    hdmiAudioTable()->setInputFontSize(AudioCellFontSize);
    analogAudioTable()->setInputFontSize(AudioCellFontSize);

    layoutButtons = pages.splice->layoutButtons();
    // Miniature grids (columns, rows) of the buttons, in id order.
    const QPoint grids[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
    // A button's position in the list is its group id and also the layout index that
    // chooseSpliceLayout() sends to the switcher, so the order must not change. There are seven
    // miniature grids, so the list may hold seven buttons at most.
    for (int id = 0; id < layoutButtons.size(); ++id) {
        layoutButtons.at(id)->setGrid(grids[id].x(), grids[id].y());
        layoutButtonGroup->addButton(layoutButtons.at(id), id);
    }
    layoutButtonGroup->setExclusive(true);

    const std::pair<TableWidget*, int> kinds[] = {{videoTable(), RoutingModel::VideoView},
                                                  {analogAudioTable(), RoutingModel::AnalogAudioView},
                                                  {hdmiAudioTable(), RoutingModel::HdmiAudioView},
                                                  {infraredTable(), RoutingModel::InfraredView},
                                                  {jointTable(), RoutingModel::SpliceView}};
    for (const auto& [table, kind] : kinds) {
        // The joint table shows the video routes; its drops are splice routes.
        const int refreshKind = kind == RoutingModel::SpliceView ? int(RoutingModel::VideoView) : kind;
        // A table whose grid changed takes its labels from the routes already in the state,
        // without waiting for the next report.
        connect(table, &TableWidget::layoutChangedSig, this,
                [this, refreshKind] { refreshRoutingView(refreshKind); });
    }
    connect(pages.list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { highlightCurrentEntry(current); });
    for (const auto& [table, kind] : kinds) {
        // The joint table keeps SpliceView here, unlike for the refresh above. The init capture is
        // needed because kind is a structured binding, which a lambda cannot capture by name
        // before C++20.
        connect(table, &TableWidget::dropPortToItemSig, this,
                [this, kind = kind](int input, int output) { this->desk->route(kind, input, output); });
        // Tab leaves the grid; the arrow keys move within it.
        table->setTabKeyNavigation(false);
        new CellFocusFrame(table);
    }
    clickRouter = new ClickRouter(pages.list, tables(), this);
    guardAgainstOffline();
    followState();
    followTally();
    connect(portNames, &PortNameStore::portNameChangedSig, this, &RoutingPages::showPortName);
    connect(desk->lockStore(), &OutputLockStore::lockChangedSig, this, &RoutingPages::showLocks);
    connect(desk, &RouteDesk::stagedChangedSig, this, &RoutingPages::showStaged);
}

// The joint table answers SpliceView although its cells show video routes. Code that labels cells
// has to turn that into VideoView first, as showStaged() does. A table that matches none of the
// four tests counts as the video table.
int RoutingPages::viewKindOf(const TableWidget* table) const
{
    if (table == jointTable())
        return RoutingModel::SpliceView;
    if (table == analogAudioTable())
        return RoutingModel::AnalogAudioView;
    if (table == hdmiAudioTable())
        return RoutingModel::HdmiAudioView;
    if (table == infraredTable())
        return RoutingModel::InfraredView;
    return RoutingModel::VideoView;
}

// Returns true only when an entry was armed, so the caller can tell whether the call changed
// anything.
bool RoutingPages::disarm()
{
    if (!clickRouter->armedEntry())
        return false;
    clickRouter->disarm();
    return true;
}

// Goes over every cell of every table rather than the one output that changed. lockText() is empty
// for an output that is not locked, so the same pass that shows new locks also removes old ones.
void RoutingPages::showLocks()
{
    for (TableWidget* table : tables()) {
        const int kind = viewKindOf(table);
        for (int number : table->outputs())
            table->setLock(number, desk->lockText(RouteDesk::levelOutputOf(kind, number)));
    }
}

// Works in two passes: first the staged routes are gathered by table and cell, then every cell is
// written. A cell with nothing staged receives two empty strings, which is how marks disappear
// after a Take or a cancel.
void RoutingPages::showStaged()
{
    const RoutingModel::SourceNames names = sourceNames();
    QMap<TableWidget*, QMap<int, QPair<QString, QString>>> shown;
    const bool connected = state->linkState() == LinkState::Connected;
    for (const RouteDesk::StagedRoute& staged : desk->stagedRoutes()) {
        QString tip = tr("Staged: Take (Ctrl+Enter) sends it, Cancel drops it.");
        if (staged.overtaken)
            tip +=
                QLatin1Char('\n') + tr("The switcher reported a change here since; the route stays staged.");
        if (!connected)
            tip += QLatin1Char('\n') + tr("The switcher is not connected; the route stays staged.");
        for (const RoutingModel::ReportedRoute& route : staged.routes) {
            for (TableWidget* table : tablesShowing(route)) {
                // Staged splice routes are routes of the video map, so their cells in the joint
                // table are labelled as video.
                const int kind = table == jointTable() ? int(RoutingModel::VideoView) : viewKindOf(table);
                const auto label = RoutingModel::routeLabel(kind, route.port, route.source, names);
                QString text = label ? *label : QString();
                // A route without a label, or with an empty one, is shown as a clear, so the cell
                // still shows that something is staged.
                if (text.isEmpty())
                    text = tr("(clear)");
                // When several staged routes name the same cell, the later one replaces the
                // earlier one here.
                shown[table].insert(route.port, {QStringLiteral("→ ") + text, tip});
            }
        }
    }
    for (TableWidget* table : tables()) {
        const QMap<int, QPair<QString, QString>> cells = shown.value(table);
        for (int number : table->outputs()) {
            const auto cell = cells.value(number);
            table->setStagedSource(number, cell.first, cell.second);
        }
    }
}

// Carries one rename to every place that shows the name. An input name appears in the signal list
// and as a source label in the tables; an output name appears as the name of a cell.
void RoutingPages::showPortName(int kind, int port, const QString& name)
{
    switch (kind) {
    case VideoInputName:
    case AudioInputName: {
        // Drops the cached names first. Otherwise applySourceNames() below would hand the old name
        // to the tables again.
        inputNamesRead = false;
        const int entryKind = kind == AudioInputName ? ListWidget::AudioKind : ListWidget::HdmiKind;
        if (QListWidgetItem* entry = pages.list->entryOf(entryKind, port)) {
            // The role keeps the bare name while the visible text is a label made from number and
            // name, so both have to be updated.
            entry->setData(ListWidget::NameRole, name);
            entry->setText(RoutingModel::entryLabel(port, name));
        }
        // The tables label sources from the names they hold: they get the new one before they
        // relabel.
        applySourceNames();
        for (TableWidget* table : tables()) {
            table->renameVideoInput(port);
            if (kind == AudioInputName)
                table->renameAudioInput(port);
            else
                table->renameHdmiAudioInput(port);
        }
        break;
    }
    // Analog audio outputs have names of their own, so only the analog table changes. The
    // HDMI-audio cells follow the video output names below.
    case AudioOutputName:
        analogAudioTable()->setCellName(port, name);
        break;
    case InfraredOutputName:
        infraredTable()->setCellName(port, name);
        break;
    // Every kind not handled above ends up here and is treated as the name of a video output.
    default:
        // A video output has one name, in the video, joint and HDMI-audio tables alike.
        hdmiAudioTable()->setCellName(RoutingModel::HdmiOffset + port, name);
        videoTable()->setCellName(port, name);
        jointTable()->setCellName(port, name);
        break;
    }
}

void RoutingPages::followState()
{
    connect(state, &DoviruState::videoRoutesChangedSig, this,
            [this] { refreshRoutingView(RoutingModel::VideoView); });
    // Analog and HDMI audio share one route map in the state, so one change refreshes both tables.
    connect(state, &DoviruState::audioRoutesChangedSig, this, [this] {
        refreshRoutingView(RoutingModel::AnalogAudioView);
        refreshRoutingView(RoutingModel::HdmiAudioView);
    });
    connect(state, &DoviruState::irRoutesChangedSig, this,
            [this] { refreshRoutingView(RoutingModel::InfraredView); });
    connect(state, &DoviruState::spliceLayoutChangedSig, this, &RoutingPages::setSpliceLayout);
    connect(state, &DoviruState::modelChangedSig, this, &RoutingPages::showModel);
    connect(state, &DoviruState::inputSignalsChangedSig, this, &RoutingPages::applyListPresentation);
}

bool RoutingPages::isNineOutputModel() const
{
    return state->nineOutputs() != 0;
}

void RoutingPages::guardAgainstOffline()
{
    for (TableWidget* table : tables()) {
        const int kind = viewKindOf(table);
        // The gate passes output before source, while allowsRoute() takes the input first. The
        // command gate is asked first, and while it refuses, the lock check with its own tip is
        // not reached. The position belongs to the viewport, so the viewport is passed along with
        // it.
        table->setRouteGate([this, table, kind](const QPoint& at, int output, int source) {
            return CommandGate::allows(table->viewport(), at) &&
                   desk->allowsRoute(kind, source, output, table->viewport(), at);
        });
        CommandGate::greyWhileClosed(table, true);
    }
    CommandGate::greyWhileClosed(pages.list);
    CommandGate::greyWhileClosed(pages.splice->layoutArea());
}

TableWidget* RoutingPages::videoTable() const
{
    return pages.video->table();
}

TableWidget* RoutingPages::jointTable() const
{
    return pages.splice->table();
}

TableWidget* RoutingPages::analogAudioTable() const
{
    return pages.audio->analogTable();
}

TableWidget* RoutingPages::hdmiAudioTable() const
{
    return pages.audio->hdmiTable();
}

TableWidget* RoutingPages::infraredTable() const
{
    return pages.infrared->table();
}

bool RoutingPages::isShown(const QWidget* page) const
{
    // A tab may hold its page inside a holder of its own.
    const QWidget* current = pages.tabs->currentWidget();
    // There is no current widget while the tab widget is empty. isAncestorOf() also answers true
    // for the widget itself, so a page that is the tab without a holder is found as well.
    return current && current->isAncestorOf(page);
}

// The audio page answers AnalogAudioView although it holds the HDMI-audio table too. A tab that is
// none of the four routing pages gives -1, which is no view kind, so callers must test for it.
int RoutingPages::currentViewKind() const
{
    if (isShown(pages.video))
        return RoutingModel::VideoView;
    if (isShown(pages.splice))
        return RoutingModel::SpliceView;
    if (isShown(pages.audio))
        return RoutingModel::AnalogAudioView;
    if (isShown(pages.infrared))
        return RoutingModel::InfraredView;
    return -1;
}

// Locks, staged marks, route gates, source names and the clearing of route marks all loop over
// this list. A table missing from it would get none of them.
QList<TableWidget*> RoutingPages::tables() const
{
    return {videoTable(), jointTable(), infraredTable(), hdmiAudioTable(), analogAudioTable()};
}

// ---- Building

void RoutingPages::buildPortTables()
{
    // The model sets the number of outputs, the shape of the grids and the names to read, so a
    // change of model rebuilds all the tables through here.
    const bool nine = isNineOutputModel();
    const int outputs = RoutingModel::outputCount(nine);

    const QMap<int, QString> outputNames = portNames->namesInForce(OutputName, outputs);
    const QMap<int, QString> audioNames = portNames->namesInForce(AudioOutputName, outputs);
    const QMap<int, QString> irNames = portNames->namesInForce(InfraredOutputName, outputs);
    QMap<int, QString> hdmiNames;
    // HDMI-audio outputs have no stored names of their own. They borrow those of the video outputs
    // under shifted numbers: the name of output 3 goes to cell 103.
    for (int k = 1; k <= outputs; ++k)
        hdmiNames.insert(RoutingModel::HdmiOffset + k, outputNames.value(k));

    // Set before any grid is built, because the grids below depend on the model.
    for (TableWidget* table : tables())
        table->setNineOutputs(nine);
    // The model decides whether a 3 by 3 grid has its ninth cell, so the builder always rebuilds.
    buildJointGrid(state->spliceLayout(), true);

    hdmiAudioTable()->setVideoMode(false);
    analogAudioTable()->setVideoMode(false);
    analogAudioTable()->setCellStyle(QStringLiteral("#3f5a70"), AudioCellFontSize);
    hdmiAudioTable()->setCellStyle(QStringLiteral("#445f4f"), AudioCellFontSize);
    // Set before buildGrid(), so that the cells count from 101 and match the keys of hdmiNames and
    // of the audio routes.
    hdmiAudioTable()->setOutputOffset(RoutingModel::HdmiOffset);
    const RoutingModel::SpliceLayout grid = RoutingModel::outputGrid(nine);
    for (TableWidget* table : {analogAudioTable(), hdmiAudioTable(), infraredTable(), videoTable()})
        table->buildGrid(grid.columns, grid.rows);

    analogAudioTable()->setCellNames(audioNames);
    hdmiAudioTable()->setCellNames(hdmiNames);
    infraredTable()->setCellNames(irNames);
    videoTable()->setCellNames(outputNames);
    jointTable()->setCellNames(outputNames);
    // buildJointGrid() may already have run both of these, but at that point the other four tables
    // still had their old cells.
    showLocks();
    showStaged();
}

// Builds the joint table for a splice layout. An index that is no layout of the present model
// leaves the table as it is. Without force, a grid that already has the right number of columns
// and rows is kept.
void RoutingPages::buildJointGrid(int index, bool force)
{
    const auto layout = RoutingModel::spliceLayout(index, isNineOutputModel());
    if (!layout)
        return;
    // Every routing report repeats the layout; rebuilding the same grid again would only cost
    // time and drop the operator's selected cell.
    TableWidget* joint = jointTable();
    if (!force && joint->columnCount() == layout->columns && joint->rowCount() == layout->rows)
        return;
    joint->buildGrid(layout->columns, layout->rows);
    // Locks and staged marks are set cell by cell, so they have to be put on the new grid again.
    showLocks();
    showStaged();
}

// Adds one entry per input for audio and then one per input for HDMI. Nothing is cleared
// beforehand, so a repeated call would add to the entries already there.
void RoutingPages::buildSignalList()
{
    const QColor textColour(QStringLiteral("#2c3e50"));
    QPixmap disc(40, 40);
    disc.fill(textColour);
    const QIcon provisional(disc);

    auto append = [&](int number, const QString& name, int kind) {
        QListWidgetItem* entry =
            pages.list->addEntry(RoutingModel::entryLabel(number, name), number, name, kind);
        // The number travels as decimal text, as the drag data and the menus read it.
        entry->setData(ListWidget::NumberRole, QString::number(number));
        entry->setIcon(provisional);
        entry->setForeground(textColour);
        entry->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        entry->setSizeHint(QSize(entry->sizeHint().width(), 30));
    };

    // The inputs of the switcher, whatever else the store holds.
    for (const auto& [nameKind, entryKind] : {std::pair{AudioInputName, ListWidget::AudioKind},
                                              std::pair{VideoInputName, ListWidget::HdmiKind}}) {
        // The same numbers occur once for each kind, so an entry is identified by kind and number
        // together, as showPortName() looks it up.
        const QMap<int, QString> names = portNames->namesInForce(nameKind, RoutingModel::InputCount);
        for (int i = 1; i <= RoutingModel::InputCount; ++i)
            append(i, names.value(i), entryKind);
    }

    applySourceNames();
    applyListPresentation();
}

void RoutingPages::showModel(bool nineOutputs)
{
    // Only the last button depends on the model: 3 by 3 with nine outputs, otherwise 4 by 2 for
    // eight. Its id stays the same. The list must not be empty, since last() requires an element.
    layoutButtons.last()->setGrid(nineOutputs ? 3 : 4, nineOutputs ? 3 : 2);
    buildPortTables();
}

// Returns a reference to a cache that is filled on first use and read again only after
// showPortName() has reset inputNamesRead. Any other way of changing input names would have to
// reset it too.
const RoutingModel::SourceNames& RoutingPages::sourceNames() const
{
    // Every routing report relabels with them; they change only with a rename, which refreshes them.
    if (!inputNamesRead) {
        inputNames = {portNames->namesInForce(VideoInputName, RoutingModel::InputCount),
                      portNames->namesInForce(AudioInputName, RoutingModel::InputCount)};
        inputNamesRead = true;
    }
    return inputNames;
}

void RoutingPages::applySourceNames()
{
    const RoutingModel::SourceNames names = sourceNames();
    for (TableWidget* table : tables())
        table->setSourceNames(names);
}

// The list mode is taken from the tab in front at the moment of the call, so it is only as current
// as the last call.
void RoutingPages::applyListPresentation()
{
    pages.list->setInputSignals(state->inputSignals());
    pages.list->setMode(isShown(pages.audio) ? ListWidget::AudioMode : ListWidget::VideoMode);
}

void RoutingPages::highlightCurrentEntry(QListWidgetItem* entry)
{
    // Qt passes a null item when the list no longer has a current entry.
    if (!entry)
        return;
    const int number = entry->data(ListWidget::NumberRole).toInt();
    const QMap<int, bool> present = state->inputSignals();
    // An input the switcher has not reported counts as one without a signal.
    if (present.value(number, false)) {
        entry->setForeground(QColor(QStringLiteral("#338c56")));
        // The colour of the selected row comes from the style sheet of the whole list, so it is
        // set again each time the current entry changes.
        pages.list->setStyleSheet(Styles::signalListSelected(QStringLiteral("#338c56")));
    } else {
        QFont font = entry->font();
        font.setWeight(QFont::Normal);
        entry->setFont(font);
        pages.list->setStyleSheet(Styles::signalListSelected(QStringLiteral("#2c3e50")));
    }
}

// ---- Routing

QList<TableWidget*> RoutingPages::tablesShowing(const RoutingModel::ReportedRoute& route) const
{
    // Maps a route to the tables that have a cell for it. A video route has two cells, one in the
    // video table and one in the joint table, and marks must go on both.
    switch (route.map) {
    case RoutingModel::ReportedRoute::VideoMap:
        return {videoTable(), jointTable()};
    case RoutingModel::ReportedRoute::AudioMap:
        // Both audio tables share one map and are told apart by the port number: port 3 is in the
        // analog table, port 103 in the HDMI-audio table.
        return {route.port > RoutingModel::HdmiOffset ? hdmiAudioTable() : analogAudioTable()};
    case RoutingModel::ReportedRoute::InfraredMap:
        return {infraredTable()};
    }
    // Reached only by a map value outside the three cases. The empty list makes the callers' loops
    // do nothing.
    return {};
}

// Shows on the cells what became of each route sent. A pending mark goes when the route is
// confirmed, is replaced by a mark with the reason when it is not taken, and goes from all tables
// at once when the tally is cleared.
void RoutingPages::followTally()
{
    RouteTally* tally = session->tally();
    connect(tally, &RouteTally::pendingSig, this, [this](const RoutingModel::ReportedRoute& route) {
        for (TableWidget* table : tablesShowing(route))
            table->setRouteMark(route.port, RouteMark::Pending, tr("Waiting for the switcher"));
    });
    connect(tally, &RouteTally::confirmedSig, this, [this](const RoutingModel::ReportedRoute& route) {
        for (TableWidget* table : tablesShowing(route))
            table->setRouteMark(route.port, RouteMark::None);
    });
    connect(tally, &RouteTally::notTakenSig, this, [this](const RoutingModel::ReportedRoute& route) {
        const QString text = notTakenText(route);
        for (TableWidget* table : tablesShowing(route)) {
            // The mark goes on every table that shows the route, so it is still there when the
            // operator changes tabs. The tip below appears only over a visible table.
            table->setRouteMark(route.port, RouteMark::NotTaken, text);
            // Told once, at the cell the operator sees.
            if (const QTableWidgetItem* cell = table->cellOf(route.port); cell && table->isVisible()) {
                // visualItemRect() gives viewport coordinates, so the point is mapped to the
                // screen by the viewport and not by the table.
                const QPoint at = table->visualItemRect(cell).center();
                QToolTip::showText(table->viewport()->mapToGlobal(at), text, table->viewport());
            }
        }
    });
    connect(tally, &RouteTally::clearedSig, this, [this] {
        for (TableWidget* table : tables())
            table->clearRouteMarks();
    });
}

QString RoutingPages::notTakenText(const RoutingModel::ReportedRoute& route)
{
    // Tested first because source 0 would also pass the analog audio test below and read "Audio
    // 0".
    if (route.source == 0)
        return tr("The clear was not taken by the switcher");
    // Analog audio sources keep their own numbers; the others name the video input.
    if (route.map == RoutingModel::ReportedRoute::AudioMap && route.source <= RoutingModel::HdmiOffset)
        return tr("Audio %1 was not taken by the switcher").arg(route.source);
    // Takes the offset off an embedded audio source: 103 becomes input 3, while a video source 3
    // stays 3.
    const int input =
        route.source > RoutingModel::HdmiOffset ? route.source - RoutingModel::HdmiOffset : route.source;
    return tr("Input %1 was not taken by the switcher").arg(input);
}

// Relabels the cells of one view kind from the routes in the state. VideoView covers the joint
// table too. SpliceView falls to the default and refreshes nothing, which is why the constructor
// turns it into VideoView.
void RoutingPages::refreshRoutingView(int kind)
{
    switch (kind) {
    case RoutingModel::VideoView:
        relabelTable(videoTable(), state->videoRoutes(), kind);
        relabelTable(jointTable(), state->videoRoutes(), kind);
        break;
    case RoutingModel::AnalogAudioView:
        relabelTable(analogAudioTable(), state->audioRoutes(), kind);
        break;
    case RoutingModel::InfraredView:
        relabelTable(infraredTable(), state->irRoutes(), kind);
        break;
    case RoutingModel::HdmiAudioView:
        relabelTable(hdmiAudioTable(), state->audioRoutes(), kind);
        break;
    default:
        break;
    }
}

// Brings the labels of a table into line with a route map, touching only cells whose source
// differs. With routes {1: 4, 2: 5}, a cell for output 3 keeps its label because the map does not
// mention it; with an empty map, every cell still showing a source is emptied.
void RoutingPages::relabelTable(TableWidget* table, const QMap<int, int>& routes, int kind)
{
    const RoutingModel::SourceNames& names = sourceNames();
    for (int output : table->outputs()) {
        const auto route = routes.constFind(output);
        // A report names the outputs it names; no routes at all is a switcher not heard from yet.
        if (route == routes.constEnd()) {
            if (routes.isEmpty() && table->routedSource(output) != 0)
                table->setRoutedSource(output, 0, QString());
            continue;
        }
        // A cell that shows the source already keeps its label: a rename relabels it by itself.
        if (table->routedSource(output) == *route)
            continue;
        // Without a label for this kind and source, the cell keeps what it shows.
        if (const auto label = RoutingModel::routeLabel(kind, output, *route, names))
            table->setRoutedSource(output, *route, *label);
    }
}

// Applies the operator's choice of layout at once: the command goes out, the grid is rebuilt and
// labelled from the known routes, and the state is told, all without waiting for a report.
void RoutingPages::chooseSpliceLayout(int index)
{
    if (!CommandGate::allows(layoutButtons.value(index))) {
        // The refused click may already have checked the new button, so the check goes back to the
        // layout last shown. Nothing is sent and the state stays as it was.
        showCheckedLayout(shownLayout);
        return;
    }
    session->link()->setSpliceMode(index);
    shownLayout = index;
    buildJointGrid(index);
    relabelTable(jointTable(), state->videoRoutes(), RoutingModel::VideoView);
    // Comes last so that, if the state announces the change, setSpliceLayout() finds the grid
    // already built and only has to check the button.
    state->setSpliceLayout(index);
}

// Shows a layout the state announces and sends nothing to the switcher. buildJointGrid() rejects
// unknown layouts by itself; an index without a button leaves shownLayout and the checked button
// unchanged.
void RoutingPages::setSpliceLayout(int index)
{
    buildJointGrid(index);
    if (index < 0 || index >= layoutButtons.size())
        return;
    shownLayout = index;
    showCheckedLayout(index);
}

void RoutingPages::showCheckedLayout(int index)
{
    // A layout shown is not sent back as a mode command.
    const QSignalBlocker blocker(layoutButtonGroup);
    // value() gives null for an index outside the list, so such an index leads to the branch that
    // leaves no button checked.
    if (CheckPushButton* button = layoutButtons.value(index)) {
        button->setChecked(true);
    } else if (QAbstractButton* checked = layoutButtonGroup->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for this one step and then restored.
        layoutButtonGroup->setExclusive(false);
        checked->setChecked(false);
        layoutButtonGroup->setExclusive(true);
    }
}
