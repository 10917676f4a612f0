// switcher-sim: plays the video matrix switcher on a loopback address, for trying the program
// without hardware and for its end-to-end tests.
#include "SimulatorLog.h"
#include "SimulatorOptions.h"
#include "SwitcherServer.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("switcher-sim");
    QCoreApplication::setApplicationVersion("1.0.2");

    SimulatorOptions options;
    QString error;
    if (!options.parse(QCoreApplication::arguments(), &error)) {
        SimulatorLog::error("switcher-sim: " + error);
        return 2;
    }
    SimulatorLog::setQuiet(options.quiet);

    SwitcherServer server(options);
    if (!server.start()) {
        return 1;
    }
    return app.exec();
}
