// The folder a window benchmark runs the main window in: its own config.ini and project.db.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

class BenchWindowFolder
{
public:
    // Call before the application object exists: the window needs no desktop session.
    static void useOffscreenPlatform();

    // Makes a fresh folder the application and working directory, points config.ini at
    // host:port (a loopback address) with English texts and turns the login off.
    BenchWindowFolder(const QString& host, int port);

    // Runs the event loop until done() holds or the time is up; returns done().
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs);

private:
    QTemporaryDir folder;
};
