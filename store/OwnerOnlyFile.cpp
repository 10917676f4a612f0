// Files of the user's that others have no business reading: the settings, the accounts database.
#include "OwnerOnlyFile.h"

#include <QFile>
#include <QFileInfo>

// Keeps group and others away from a file: tighten masks their permission bits off an existing
// one, and createIfMissing makes an empty one ahead of its first writer.
void OwnerOnlyFile::tighten(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = info.permissions();
    // Written only when one of those bits is set: 0644 becomes 0600, while 0400 is left alone.
    if (now & others)
        QFile::setPermissions(path, now & ~others);
}

void OwnerOnlyFile::createIfMissing(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
