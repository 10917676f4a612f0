// The style sheets that several widgets, or a form and its code, share: each is written once here.
#pragma once

#include <QString>

class Styles
{
public:
    // The main window's tab widget; the tab bar moves right by the offset while the left column
    // is hidden, so that the tabs keep their place on screen.
    static QString tabWidget(int tabBarOffset);

    // The signal list as the form shows it, and as the current-entry highlight shows it with the
    // selected entry's text in a colour of its own.
    static QString signalList();
    static QString signalListSelected(const QString& textColour);

    // A title-bar button showing an image, lit on hover; the close button also reddens while
    // pressed.
    static QString titleButton(const QString& image);
    static QString closeTitleButton(const QString& image);

    // A routing cell's white texts over its output bar of that colour.
    static QString cellBar(const QString& colour);
};
