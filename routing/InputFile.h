// A file the operator chose to read (a preset, a picture, an EDID), checked before anything opens it.
#pragma once

#include <QCoreApplication>
#include <QString>

class InputFile
{
    Q_DECLARE_TR_FUNCTIONS(InputFile)

public:
    // Why the path cannot be read as a file, in the operator's words; empty for a regular file.
    // A named pipe or a device would block whoever opens it until another program writes to it.
    static QString problem(const QString& path);
};
