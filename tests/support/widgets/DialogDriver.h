// Drives popup menus, combo boxes and modal dialogs as an operator does, from inside the event
// loops they run.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <Qt>

#include <functional>

class QAbstractItemView;
class QComboBox;
class QDialog;
class QMenu;
class QWidget;

class DialogDriver
{
public:
    // How long the waits below last before they give up; 10 s unless set.
    static void setDeadline(int milliseconds);

    // Runs action on the first modal dialog of class className that appears, from inside its
    // own event loop. The returned poll deletes itself once it has run; deleting it stops the
    // waiting. A dialog that has not appeared by the deadline, or that is still open that long after
    // the action, fails the test that asked (and is closed), so that no test waits for ever.
    static QPointer<QTimer> whenModal(const QString& className, std::function<void(QDialog*)> action);
    // Runs action on the next popup menu that opens, from inside its own event loop, with the
    // same deadlines.
    static QPointer<QTimer> whenMenu(std::function<void(QMenu*)> action);

    // The texts of a menu's entries in order, a sub-menu by its title.
    static QStringList entryTexts(const QMenu* menu);
    // Clicks the entry at the end of the path of entry texts, opening the sub-menus on the way.
    static void choose(QMenu* menu, const QStringList& path);

    // A right-click at pos of the view's viewport: the press, the context menu request the
    // platform sends with it, and the release. A menu opened by the request runs before the
    // release.
    static void rightClick(QAbstractItemView* view, const QPoint& pos);
    // Opens the combo box's list and clicks the entry with that text.
    static void chooseEntry(QComboBox* combo, const QString& text);
    // Moves the pointer to pos of the widget with those buttons held.
    static void moveTo(QWidget* widget, const QPoint& pos, Qt::MouseButtons held = Qt::NoButton);
    // Clicks the child button of that object name.
    static void click(QWidget* parent, const QString& name);
    // Replaces the text of the line edit of that object name by typing.
    static void retype(QWidget* parent, const QString& name, const QString& text);
};
