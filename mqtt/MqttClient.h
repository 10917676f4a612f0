// One connection to an MQTT broker through libmosquitto, driven from Qt's event loop, with a last
// will and retries with back-off until it is stopped.
#pragma once

#include "MqttTimings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

struct mosquitto;
struct mosquitto_message;
class QSocketNotifier;

// libmosquitto runs on the GUI thread: its socket is watched by socket notifiers and its
// housekeeping by a timer, so that every callback - and everything the bridge does with the
// device session, the tally and the stores, which are GUI-thread objects - happens on the thread
// that owns them, with no locking and no queued hand-over. The library's own thread would also
// retry only in whole seconds, where the tests need short retries. The one blocking step, the
// name lookup, goes through QHostInfo first.
class MqttClient : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString host;
        int port = 1883;
        QString clientId;
        QString user; // empty: none
        QString password;
        bool tls = false;
        QString caFile; // empty: the system's certificate authorities
        QString willTopic;
        QByteArray willPayload;
    };

    explicit MqttClient(const MqttTimings& timings = MqttTimings(), QObject* parent = nullptr);
    ~MqttClient() override;

    // Connects, and after every failure or loss tries again with back-off until stop().
    void start(const Options& options);
    // Leaves the broker with a clean goodbye: the last will is not sent.
    void stop();
    bool isConnected() const { return connected; }

    // Retained or not, at least once (qos 1) or at most once (0). False while not connected.
    bool publish(const QString& topic, const QByteArray& payload, bool retain, int qos = 1);
    bool subscribe(const QString& filter);

signals:
    void connectedSig();
    // An attempt failed or the connection went, with the reason; a retry is due.
    void lostSig(const QString& reason);
    void messageSig(const QString& topic, const QByteArray& payload, bool retained);

private:
    void attempt();
    void connectTo(const QString& address);
    void readAll();
    void service(int rc);
    void fail(const QString& reason);
    void teardown();

    static void onConnect(mosquitto* client, void* self, int rc);
    static void onDisconnect(mosquitto* client, void* self, int rc);
    static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);

    const MqttTimings timings;
    Options options;
    mosquitto* client = nullptr;
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    QTimer housekeeping;
    QTimer retry;
    int nextRetryMs = 0;
    bool running = false;
    bool connected = false;
    // Bumped on every attempt, so that a name lookup of an earlier one is ignored.
    int attemptNumber = 0;
};
