// The style sheets that several widgets, or a form and its code, share: each is written once here.
#pragma once

#include <QString>

class Styles
{
public:
    // The main window form's own look, set on its content frame before the form is built, so that
    // every widget is styled once as it is first polished: the tab widget and what it holds, the
    // signal list, and the title-bar buttons (each rule scoped to its widget by object name).
    static QString mainWindow();

    // Moves the tab bar right while the left column is hidden, so that the tabs keep their place
    // on screen; set on the tab widget itself, it overrides the form's offset of 0.
    static QString tabBarOffset(int offset);

    // The signal list as the current-entry highlight shows it, the selected entry's text in a
    // colour of its own; set on the list itself.
    static QString signalListSelected(const QString& textColour);

    // A title-bar button showing an image, lit on hover.
    static QString titleButton(const QString& image);

    // A routing cell's white texts over its output bar of that colour.
    static QString cellBar(const QString& colour);

    // A line edit whose text was refused: a red frame until the operator edits it.
    static QString refusedField();
};
