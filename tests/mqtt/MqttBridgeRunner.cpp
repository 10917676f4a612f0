// A program that runs the MQTT bridge of one switcher until it is killed, for the test of the last
// will: arguments broker address, broker port, switcher address, switcher control port. Prints
// "connected" once the bridge has published its state.
#include "DeviceSession.h"
#include "MqttBridge.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "RecallSequencer.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    TestEnvironment env;
    DeviceSession session(TestTimings::link());
    RecallSequencer sequencer(&session);
    OutputLockStore locks;
    PresetStore presets;
    PortNameStore portNames;
    MqttTimings timings;
    timings.firstRetryMs = 50;
    MqttBridge bridge({&session, &sequencer, &locks, &presets, &portNames}, timings);
    ConfigStore::Mqtt settings;
    settings.host = args.at(1);
    settings.port = args.at(2).toInt();
    settings.discovery = false;
    QString problem;
    if (!bridge.start(settings, QString(), &problem))
        return 3;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (bridge.isConnected() && session.isConnected()) {
            std::printf("connected %s\n", qPrintable(bridge.prefix()));
            std::fflush(stdout);
            check.stop();
        }
    });
    check.start(20);
    session.link()->connectToDevice(args.at(3), quint16(args.at(4).toInt()));
    return app.exec();
}
