// The context menus of the routing tables and the signal list, the F2 rename, and what their
// entries do: the per-port dialogs, clearing an output, routing an input to all outputs, and
// renaming a port everywhere it shows.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QVector>

#include <functional>

#include "RoutingPreset.h"

class AccessControl;
class DeviceSession;
class PortNameStore;
class RouteDesk;
class QListWidgetItem;
class QWidget;
class RoutingPages;
class TableWidget;

class PortMenus : public QObject
{
    Q_OBJECT

public:
    // The views are the routing pages', which also give the tables their source names; routes,
    // locks and steps back go through the desk; access decides what the signed-in account may do
    // (null: nothing an administrator alone may do).
    PortMenus(DeviceSession* session, PortNameStore* portNames, RoutingPages* routing, RouteDesk* desk,
              AccessControl* access, QObject* parent);

    // A view's custom context menu at pos, in its viewport's coordinates: the menu of the cell or
    // entry under the pointer, none where there is none.
    void openTableMenu(TableWidget* table, const QPoint& pos);
    void openListMenu(const QPoint& pos);
    // F2 on a view: the rename of its current cell or entry.
    void renameCurrent(QObject* view);
    // Stores and shows these names as if each port had been renamed (an imported preset's names).
    void applyPortNames(const RoutingPreset::PortNames& names);

private:
    // "Output 2 · Projector": the port by number, then the name it was given.
    static QString portTitle(const QString& port, const QString& name, const QString& defaultName);
    QString outputTitle(int output) const;
    // kind: ListWidget::AudioKind or ListWidget::HdmiKind.
    QString inputTitle(int kind, int number) const;

    struct Entry
    {
        QString text;
        std::function<void()> action;
        QVector<Entry> subEntries; // a sub-menu when not empty
    };

    // Shows the entries at pos of the view and runs the chosen one once the menu is gone.
    void runMenu(QWidget* view, const QPoint& pos, const QVector<Entry>& entries);

    void openOsdSetting(int input);
    void routeToAllOutputs(int viewKind, int input, const QPoint& pos);
    // The lock entry of a cell: Lock, or Unlock for its owner and (after a question) an administrator.
    Entry lockEntry(TableWidget* table, int number, const QPoint& pos);
    Entry stepBackEntry(TableWidget* table, int number);
    bool uploadsAllowed() const;
    QString uploadRefusal() const;
    void renameOutput(TableWidget* table, int number, bool byKey);
    void applyOutputName(TableWidget* table, int output, const QString& name);
    void renameInput(int kind, int number);
    void applyInputName(int kind, int number, const QString& name);

    bool isVideoOutputTable(const TableWidget* table) const;
    // The switcher's output of a cell number of the table: the HDMI-audio cells count from 101.
    int outputOf(const TableWidget* table, int number) const;

    DeviceSession* session;
    PortNameStore* portNames;
    RoutingPages* routing;
    RouteDesk* desk;
    AccessControl* access;
};
