// A file the operator chose to read, checked before anything opens it.
#include "InputFile.h"

#include <QDir>
#include <QFileInfo>

QString InputFile::problem(const QString& path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!info.exists())
        return tr("The file %1 does not exist.").arg(shown);
    // isFile() follows links and is false for folders, pipes, sockets and devices.
    if (!info.isFile())
        return tr("%1 is not a file but a folder, a pipe or a device: it was not opened.").arg(shown);
    return QString();
}
