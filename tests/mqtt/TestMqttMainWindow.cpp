// The main window with the MQTT bridge enabled in config.ini: a broker out of reach shows in the
// status line until it comes, and the window works on meanwhile.
#include "AccountsStore.h"
#include "BrokerProcess.h"
#include "DeviceSession.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QLabel>
#include <QSettings>
#include <QtTest>

namespace {

const QString brokerAddress = QStringLiteral("127.0.2.5");
constexpr quint16 brokerPort = 18832;
const QString simAddress = QStringLiteral("127.0.2.6");
constexpr quint16 controlPort = 5000;
// The window retries the broker with the production back-off: 1 s, 2 s, 4 s.
constexpr int waitMs = 20000;
const QString note = QStringLiteral("MQTT broker not reachable, retrying");

} // namespace

class TestMqttMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void aLostBrokerShowsInTheStatusLine();

private:
    TestEnvironment env;
};

void TestMqttMainWindow::aLostBrokerShowsInTheStatusLine()
{
    SimulatorProcess simulator(simAddress, controlPort);
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    env.writeConfig(simAddress, controlPort, 1);
    QSettings config(env.configPath(), QSettings::IniFormat);
    config.setValue("Mqtt/Enabled", true);
    config.setValue("Mqtt/Host", brokerAddress);
    config.setValue("Mqtt/Port", brokerPort);
    config.sync();
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);

    DeviceSession session(TestTimings::link());
    Widget window(&session);
    auto* status = window.findChild<QLabel*>(QStringLiteral("connectState"));
    QVERIFY(status);
    QTRY_VERIFY_WITH_TIMEOUT(session.isConnected() && status->text().endsWith(note), waitMs);
    QVERIFY2(status->text().contains(QLatin1String("Connected")), qPrintable(status->text()));

    BrokerProcess broker(brokerAddress, brokerPort);
    QVERIFY2(broker.start(), qPrintable(broker.output()));
    QTRY_VERIFY_WITH_TIMEOUT(!status->text().contains(note), waitMs);
    QVERIFY2(status->text().contains(QLatin1String("Connected")), qPrintable(status->text()));
}

QTEST_MAIN(TestMqttMainWindow)
#include "TestMqttMainWindow.moc"
