// Where the program keeps config.ini, project.db, its log and its working files.
#pragma once

#include <QString>

// Portable (the program runs from a folder of its own): config.ini and project.db beside the
// executable, the log and the working folders below the working directory.
// Installed (a package put the marker share/qvkcontrol/installed beside the bin folder of the
// executable): the program's folder may be read-only to the operator, so config.ini lives in the
// user's configuration folder and project.db, the log and the working folders in the user's data
// folder, both as Qt's standard paths name them for the application.
class AppPaths
{
public:
    static bool isInstalled();

    static QString configDir();   // holds config.ini
    static QString databaseDir(); // holds project.db

    // A working file or folder (the log folder, the overlay's bitmap folders) named relative to
    // the working directory: unchanged when portable, below the user's data folder when installed.
    static QString workingPath(const QString& relative);

    // Creates the user's folders when installed. False when one of them cannot be made; the
    // stores then report their failed writes.
    static bool makeFolders();

    // Where each file is, in one line for the log.
    static QString summary();

    // The marker that only the package installs, for an executable in executableDir.
    static QString markerPath(const QString& executableDir);

    // Tests and tools: a portable folder for config.ini and project.db. Must be called before the
    // first use of ConfigStore or DatabasePath; they keep the folder they were created with.
    static void setApplicationDir(const QString& dir);

private:
    static QString& overrideDir();
};
