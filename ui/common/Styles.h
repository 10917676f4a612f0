// The style sheets that several widgets, or a form and its code, share: each is written once here.
#pragma once

#include "LinkState.h"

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

    // A routing cell's source name in inputColour over the cell's own cellColour, its output name
    // white over its output bar of barColour. The cell paints its source area itself rather than
    // letting the table's item show through, so that a relabelled source repaints its label alone.
    static QString cellBar(const QString& barColour, const QString& inputColour, const QString& cellColour);
    // The colours of a routing cell. Each text keeps at least 4.5:1 contrast (the AA level for
    // body text) against what it sits on, also under the offline veil: dark names on the light
    // grey cells, white names on the grey output bars and on the green of a selected cell.
    static const char* cellTextColour();
    static const char* cellColour();
    static const char* selectedCellColour();
    static const char* outputBarColour();

    // The colour of a link light: green as the headers when connected, amber while connecting,
    // orange when the switcher does not answer, red when the link is down.
    static const char* linkLightColour(LinkState state);

    // A line edit whose text was refused: a red frame until the operator edits it.
    static QString refusedField();
};
