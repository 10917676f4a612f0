// A client of a test's broker that subscribes to a filter and keeps what arrives.
#include "BrokerWatcher.h"

#include <QtTest>

namespace {

constexpr int waitMs = 10000;

} // namespace

BrokerWatcher::BrokerWatcher(const Broker& broker, const QString& filter) : client(shortTimings())
{
    // Both signals are hooked up before start(), so the subscription and the first message cannot
    // be missed.
    QObject::connect(&client, &MqttClient::connectedSig, [this, filter] { client.subscribe(filter); });
    QObject::connect(&client, &MqttClient::messageSig,
                     [this](const QString& topic, const QByteArray& payload, bool retained) {
                         // last and retainedFlags hold only the newest message of a topic, while
                         // arrivals keeps each one in order, repeats included.
                         last.insert(topic, payload);
                         retainedFlags.insert(topic, retained);
                         arrivals.append({topic, payload});
                     });
    static int number = 0;
    MqttClient::Options options;
    options.host = broker.host;
    options.port = broker.port;
    // An MQTT broker drops the older of two clients with the same id, so the counter gives each
    // watcher of the process its own: watcher-1, watcher-2.
    options.clientId = QStringLiteral("watcher-%1").arg(++number);
    options.user = broker.user;
    options.password = broker.password;
    client.start(options);
}

bool BrokerWatcher::waitFor(const QString& topic, const QByteArray& payload)
{
    // value() gives an empty array for an unknown topic, so without contains() a wait for an empty
    // payload would succeed before anything arrived.
    return QTest::qWaitFor([&] { return last.contains(topic) && last.value(topic) == payload; }, waitMs);
}

bool BrokerWatcher::waitForTopic(const QString& topic)
{
    return QTest::qWaitFor([&] { return last.contains(topic); }, waitMs);
}

bool BrokerWatcher::publish(const QString& topic, const QByteArray& payload, bool retain)
{
    return QTest::qWaitFor([this] { return client.isConnected(); }, waitMs) &&
           client.publish(topic, payload, retain);
}

MqttTimings BrokerWatcher::shortTimings()
{
    MqttTimings timings;
    timings.firstRetryMs = 50;
    timings.longestRetryMs = 400;
    return timings;
}
