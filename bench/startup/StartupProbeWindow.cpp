// The program's start-up as its entry point runs it, in the application folder given as the
// argument, reporting when the main window is shown and when the link is up. config.ini's
// switchers are held as the entry point holds them: one session each, the first in the window.
#include "AppPaths.h"
#include "ConfigStore.h"
#include "Database.h"
#include "DeviceDoors.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "DeviceStore.h"
#include "FirstPaintProbe.h"
#include "FontSubstitutes.h"
#include "LogHandler.h"
#include "MessageDistance.h"
#include "ProbeReport.h"
#include "Widget.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <optional>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppPaths::setApplicationDir(QString::fromLocal8Bit(argv[1]));
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));

    // The fonts the entry point maps the forms' families to.
    FontSubstitutes::install();
    QDir().mkpath(QStringLiteral("log"));
    qInstallMessageHandler(LogHandler::handleMessage);

    // A second argument ends the probe once its first frame is painted, for profiling the
    // start-up alone; "abrupt" skips the tear-down as well, which a profile would count.
    const bool exitWhenPainted = argc > 2;
    const bool abrupt = exitWhenPainted && qstrcmp(argv[2], "abrupt") == 0;
    FirstPaintProbe painted([exitWhenPainted, abrupt] {
        if (abrupt)
            std::_Exit(0);
        if (exitWhenPainted)
            QApplication::quit();
    });
    // As the entry point holds them: production timings, the sessions and the other devices'
    // parts outliving the window.
    std::optional<Database::KeepOpen> startUp;
    startUp.emplace();
    DeviceStore devices;
    devices.mergeConfig(*ConfigStore::instance());
    DeviceRoster roster;
    for (const DeviceStore::Device& device : devices.devices())
        roster.add(device.id, device.address, device.port);
    DeviceSession& session = *roster.first();
    DeviceDoors doors;
    Widget window(&session);
    if (window.loginCancelled())
        return 3;
    roster.connectOthers();
    doors.open(devices.devices(), roster, window.automationDoor());
    window.holdDevices(&devices, &roster, &doors);
    QRect frame = window.frameGeometry();
    frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    window.move(frame.topLeft());

    QTimer::singleShot(0, [] { ProbeReport::line("shown"); });
    QObject::connect(session.link(), &MessageDistance::connectSuccessFulSig, &window, [] {
        ProbeReport::line("connected");
        // Long enough for the switcher's answers to the refresh queries to be shown.
        QTimer::singleShot(500, [] {
            ProbeReport::peak();
            QApplication::quit();
        });
    });
    startUp.reset();
    return app.exec();
}
