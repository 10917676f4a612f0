// Drives the main window as an operator does: modal dialogs, drags from the signal list, drops.
#pragma once

#include <QMimeData>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class DoviruState;
class ListWidget;
class QDialog;
class ScriptedPeer;
class TableWidget;

class MainWindowDriver
{
public:
    // Runs action on the first modal dialog of class className that appears, from inside its
    // own event loop.
    static void whenModal(const QString& className, std::function<void(QDialog*)> action);

    // Fills the login dialog's fields and presses its login button.
    static void logIn(QDialog* dialog, const QString& user, const QString& password);
    static void clickChild(QWidget* parent, const QString& name);

    // The signal list's own drag data for the entry of that kind and number.
    static std::unique_ptr<QMimeData> dragOf(ListWidget* list, int kind, int number);
    // Drags data onto the cell (row, column) of the table and drops it there.
    static bool dropOn(TableWidget* table, int row, int column, const QMimeData* data);

    // Lets posted layout and show events run, so geometries are those on screen.
    static void settle();

    // Sends reply frames as the switcher would and waits until the session has applied them all:
    // replies are handled in the order they arrive, so once an output-timing report sent after
    // them has reached the device state, so have they. False when it never did.
    static bool deliver(const DoviruState* state, ScriptedPeer& peer, const QByteArray& replies);
};
