// Files of the user's that others have no business reading: the settings, the accounts database.
#pragma once

#include <QString>

class OwnerOnlyFile
{
public:
    // Takes group and others' access from a regular file at path; the owner keeps what they have,
    // so a file made read-only on purpose stays so. Nothing happens where there is no such file.
    static void tighten(const QString& path);
    // An empty file readable and writable by its owner alone, made where none is yet, so that
    // whoever writes it next writes into a file nobody else can open.
    static void createIfMissing(const QString& path);
};
