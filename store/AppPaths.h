// Where the program keeps config.ini and project.db, with a seam for tests and tools.
#pragma once

#include <QString>

class AppPaths
{
public:
    // The directory of the executable, unless a test or tool has chosen another one.
    static QString applicationDir();

    // Must be called before the first use of ConfigStore or DatabasePath; they keep the
    // directory they were created with.
    static void setApplicationDir(const QString& dir);

private:
    static QString& overrideDir();
};
