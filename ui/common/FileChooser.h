// How a page or dialog asks the operator for a file: the program's file dialog unless it was
// handed another chooser (tests hand it the answer).
#pragma once

#include <QString>

#include <functional>

class QWidget;

class FileChooser
{
public:
    enum class Purpose
    {
        Open,
        Save
    };

    struct Request
    {
        Purpose purpose = Purpose::Open;
        QString title;
        // The folder the dialog opens in, or for a save the suggested file.
        QString start;
        // Name filters separated by ";;", as QFileDialog takes them.
        QString filter;
        // Added to a saved name that has none.
        QString defaultSuffix;
    };

    // The chosen path, empty when the operator cancelled. parent is the window the dialog belongs
    // to; null keeps the caller's style sheet off it.
    using Function = std::function<QString(QWidget* parent, const Request& request)>;

    // The file dialog: an existing file for Open, any name for Save.
    static QString dialog(QWidget* parent, const Request& request);
};
