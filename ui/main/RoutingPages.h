// The routing tabs and the signal list: the output tables built for the switcher's model, the
// sources beside them, the splice layout buttons, and what drops and reports do to them.
#pragma once

#include "RoutingModel.h"

#include <QList>
#include <QMap>
#include <QObject>

class AudioPage;
class CheckPushButton;
class DeviceSession;
class DoviruState;
class InfraredPage;
class ListWidget;
class ClickRouter;
class PortNameStore;
class RouteDesk;
class QButtonGroup;
class QListWidgetItem;
class QTabWidget;
class SplicePage;
class TableWidget;
class VideoPage;
class QWidget;

class RoutingPages : public QObject
{
    Q_OBJECT

public:
    // The routing tabs, the tab widget that holds them and the signal list beside it.
    struct Pages
    {
        QTabWidget* tabs;
        ListWidget* list;
        VideoPage* video;
        SplicePage* splice;
        AudioPage* audio;
        InfraredPage* infrared;
    };

    // Configures the pages' views and connects them: they show the session's state and the desk's
    // locks and staged routes, and route through the desk.
    RoutingPages(const Pages& pages, DeviceSession* session, PortNameStore* portNames, RouteDesk* desk,
                 QWidget* window);

    ListWidget* signalList() const { return pages.list; }
    TableWidget* videoTable() const;
    TableWidget* jointTable() const;
    TableWidget* analogAudioTable() const;
    TableWidget* hdmiAudioTable() const;
    TableWidget* infraredTable() const;
    // Every output table of the routing tabs.
    QList<TableWidget*> tables() const;
    // The view kind (RoutingModel::ViewKind) of the routing tab shown; -1 on any other tab.
    int currentViewKind() const;

    QButtonGroup* layoutGroup() const { return layoutButtonGroup; }

    // Sizes every table for the switcher model and names its outputs; fills the output names.
    void buildPortTables();
    // Appends the sixteen sources with the names in force.
    void buildSignalList();
    // The switcher reported another model: redraws the nine-screen button and rebuilds the tables.
    void showModel(bool nineOutputs);

    // Kinds as RoutingModel::ViewKind.
    void refreshRoutingView(int kind);
    // The view kind of a table; the joint table's is the splice kind.
    int viewKindOf(const TableWidget* table) const;
    // A source armed in the signal list is disarmed; false when none was.
    bool disarm();
    // Shows a layout the switcher reported, without sending it back.
    void setSpliceLayout(int index);
    // The operator chose a layout with its button. Refused with a tip while commands cannot go
    // out; the button of the layout shown before stays checked.
    void chooseSpliceLayout(int index);

    // The signal list's presentation for the current tab and signal state.
    void applyListPresentation();
    // Gives the tables the input names in force, which their source labels show.
    void applySourceNames();

private:
    // Whether page is the one in the current tab.
    bool isShown(const QWidget* page) const;
    // Every change of the state reaches the views it shows in.
    void followState();
    // The tally's verdicts as marks on the cells of the routes.
    void followTally();
    QList<TableWidget*> tablesShowing(const RoutingModel::ReportedRoute& route) const;
    static QString notTakenText(const RoutingModel::ReportedRoute& route);
    // A port's new name, in every view that shows it.
    void showPortName(int kind, int port, const QString& name);
    // The input names in force, as the store has them.
    const RoutingModel::SourceNames& sourceNames() const;
    bool isNineOutputModel() const;
    // Every cell shows whether its output is locked, and the route staged on it.
    void showLocks();
    void showStaged();
    // While commands cannot reach the switcher the views are greyed and refuse drops and clears.
    void guardAgainstOffline();
    void buildJointGrid(int index, bool force = false);
    // Checks the layout button of index (none outside 0..6) without sending anything.
    void showCheckedLayout(int index);
    void relabelTable(TableWidget* table, const QMap<int, int>& routes, int kind);
    void highlightCurrentEntry(QListWidgetItem* entry);

    Pages pages;
    DeviceSession* session;
    DoviruState* state;
    PortNameStore* portNames;
    RouteDesk* desk;
    QButtonGroup* layoutButtonGroup;
    QList<CheckPushButton*> layoutButtons;
    ClickRouter* clickRouter;
    // The layout whose button is checked: the last one sent or reported; none at first.
    int shownLayout = -1;
    mutable RoutingModel::SourceNames inputNames;
    mutable bool inputNamesRead = false;
};
