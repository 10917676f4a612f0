// Closes every message box of the program that comes up while it exists and keeps their texts.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class MessageBoxes : public QObject
{
public:
    MessageBoxes();

    QStringList texts;

private:
    QTimer poll;
};
