// Closes every message box of the program that comes up while it exists, as the operator would
// with its OK button, and keeps what each said.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class MessageBoxRecorder : public QObject
{
public:
    MessageBoxRecorder();

    // "title: text" of each box, in the order they came up.
    QStringList texts;

private:
    QTimer poll;
};
