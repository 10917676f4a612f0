// Entry point of QVKControl: its command line, one program per config folder, where its files are,
// log, main window with its login gate, centring, event loop.
#include "AppPaths.h"
#include "AutomationDoor.h"
#include "ConfigStore.h"
#include "Database.h"
#include "DeviceDoors.h"
#include "DeviceRoster.h"
#include "DeviceSession.h"
#include "DeviceStore.h"
#include "FontSubstitutes.h"
#include "LocalCommandClient.h"
#include "LocalCommandServer.h"
#include "LogHandler.h"
#include "MqttPasswordDialog.h"
#include "MsgDlg.h"
#include "RuntimeDir.h"
#include "StoreProblems.h"
#include "Widget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <cstring>
#include <memory>
#include <optional>

namespace {

// Help, version and a command print and end: they must work where no display is, so they get a
// core application and no window system at all.
bool needsWindow(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--") == 0)
            break;
        for (const char* option : {"-h", "-?", "--help", "--help-all", "-v", "--version", "--command"})
            if (std::strcmp(argument, option) == 0)
                return false;
        if (std::strncmp(argument, "--command=", 10) == 0)
            return false;
    }
    return true;
}

// Restores a minimised window as it was before (maximised stays maximised).
void bringForward(QWidget& window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

int main(int argc, char* argv[])
{
    const bool windowed = needsWindow(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (windowed) {
        // Qt's platform start-up asks for it, and warns where no desktop session has set it.
        RuntimeDir::provide();
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The user's folders of an installed program carry this name, whatever the file is called; the
    // local socket's name follows from them.
    QCoreApplication::setApplicationName(QStringLiteral("QVKControl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QVK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Controls a video matrix switcher. Started again with the same settings, it brings "
                       "the running window forward."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption commandOption(
        QStringLiteral("command"),
        QStringLiteral("Sends one automation command (such as \"GET LINK\") to the QVKControl that runs "
                       "with the same settings, prints its reply and exits: 0 for OK, 1 for ERR, 2 when "
                       "none runs. After WATCH it prints every event until that program ends."),
        QStringLiteral("line"));
    parser.addOption(commandOption);
    parser.process(*app);
    if (parser.isSet(commandOption)) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return LocalCommandClient::run(parser.value(commandOption), out, err);
    }
    if (!windowed) {
        // An option that needsWindow() took for one that prints and ends, in a form only the parser
        // tells apart; it has nothing to show without a window.
        parser.showHelp(1);
    }
    // One program per config folder: a second start hands over to the first and ends.
    if (LocalCommandClient::raiseRunning())
        return 0;

    FontSubstitutes::install();
    AppPaths::makeFolders();
    // Portable, the log folder is relative to the working directory, unlike config.ini and
    // project.db.
    const QString logDir = AppPaths::workingPath(QStringLiteral("log"));
    QDir().mkpath(logDir);
    LogHandler::setLogDirectory(logDir);
    // Told once, from the event loop: the handler may run on any thread and holds the log's lock.
    LogHandler::setWriteFailureHandler([](const QString& path) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [path] {
                StoreProblems::report(StoreProblems::Kind::FileUnwritable, path,
                                      QStringLiteral("the log cannot be written"));
            },
            Qt::QueuedConnection);
    });
    qInstallMessageHandler(LogHandler::handleMessage);
    qDebug().noquote()
        << QStringLiteral("QVKControl %1, %2").arg(app->applicationVersion(), AppPaths::summary());
    StoreProblems::setPresenter(&MsgDlg::showMessage);

    int result = 0;
    {
        // The production timings, but for the idle poll's interval, which config.ini may set.
        LinkTimings timings;
        timings.pollIntervalMs = ConfigStore::instance()->pollInterval() * 1000;
        // config.ini's switchers join the device list; one session each. The window shows the first.
        // The start-up's many statements share one open connection, which ends before the event loop.
        std::optional<Database::KeepOpen> startUp;
        startUp.emplace();
        DeviceStore devices;
        devices.mergeConfig(*ConfigStore::instance());
        DeviceRoster roster(timings);
        for (const DeviceStore::Device& device : devices.devices())
            roster.add(device.id, device.address, device.port);
        // A project.db that cannot be read holds no list; the first switcher is config.ini's still.
        if (!roster.first())
            roster.add(DeviceStore::FirstDevice, ConfigStore::instance()->ip(),
                       ConfigStore::instance()->port());
        QObject::connect(&roster, &DeviceRoster::seenSig, &roster,
                         [&devices](int id, const QString& model, const QString& mac) {
                             devices.noteSeen(id, model, mac);
                         });
        // Declared before the window: the window's views and its automation door reach every other
        // device's parts, which must outlive them.
        DeviceDoors doors;
        Widget window(roster.first());
        if (window.loginCancelled())
            return 0;
        roster.connectOthers();
        // The connection settings of the login may have moved the first switcher: the device list
        // follows now rather than at the next start.
        if (const std::optional<DeviceStore::Device> first = devices.device(DeviceStore::FirstDevice);
            first && (first->address != ConfigStore::instance()->ip() ||
                      first->port != ConfigStore::instance()->port()))
            devices.mergeConfig(*ConfigStore::instance());

        QRect frame = window.frameGeometry();
        frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
        window.move(frame.topLeft());

        // Every other device in the doors and in the window's device bar.
        doors.open(devices.devices(), roster, window.automationDoor());
        window.holdDevices(&devices, &roster, &doors);
        const QStringList routerProblems = doors.startRouterDoors(devices.devices());
        if (!routerProblems.isEmpty())
            QTimer::singleShot(0, &window, [routerProblems] {
                MsgDlg::showMessage(Widget::tr("Router protocol"), routerProblems.join(QLatin1Char('\n')));
            });
        const QStringList mqttProblems = doors.startMqttBridges(devices.devices(), &MqttPasswordDialog::ask);
        if (!mqttProblems.isEmpty())
            QTimer::singleShot(0, &window, [mqttProblems] {
                MsgDlg::showMessage(Widget::tr("MQTT"), mqttProblems.join(QLatin1Char('\n')));
            });

        // Destroyed before the window, which its adopter reaches.
        LocalCommandServer localCommands;
        QString problem;
        if (!localCommands.listen(&problem))
            qDebug().noquote() << "no local commands and no hand-over from a second start:" << problem;
        QObject::connect(&localCommands, &LocalCommandServer::raiseRequestedSig, &window,
                         [&window]() { bringForward(window); });
        // The user's own commands go to the window's door, whether or not it listens on TCP.
        localCommands.setAdopter([&window](QLocalSocket* socket, const QByteArray& firstLine) {
            window.automationDoor()->adopt(socket, firstLine);
        });

        startUp.reset();
        result = app->exec();
    }
    return result;
}
