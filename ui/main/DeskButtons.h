// The buttons and keys of the route desk under the signal list: Undo (Ctrl+Z), and Take
// (Ctrl+Enter) and Cancel (Escape) while routes are staged; the outcome of a paced desk action.
#pragma once

#include <QObject>

class QPushButton;
class QShortcut;
class QWidget;
class RecallOutcome;
class RouteDesk;
class RoutingPages;

class DeskButtons : public QObject
{
    Q_OBJECT

public:
    struct Buttons
    {
        QPushButton* undo;
        QPushButton* take;
        QPushButton* cancel;
        QWidget* takeRow; // shown in Take mode and while routes are staged
    };

    // The keys act in window; Escape disarms an armed source of the routing pages first.
    DeskButtons(RouteDesk* desk, RoutingPages* routing, const Buttons& buttons, QWidget* window);

    // Acts on another device's desk and routing pages from now on.
    void follow(RouteDesk* followed, RoutingPages* followedRouting);
    // The buttons' states and texts, in the current language.
    void show();

private:
    void connectDesk();
    void undoLast();
    void takeStaged();
    void showOutcome(const QString& title, const RecallOutcome& outcome);

    RouteDesk* desk;
    RoutingPages* routing;
    Buttons buttons;
    QShortcut* escapeKey;
};
