// One connection to an MQTT broker through libmosquitto, driven from Qt's event loop.
#include "MqttClient.h"

#include <mosquitto.h>

#include <QDebug>
#include <QHostInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/ioctl.h>
#endif

namespace {

// Whether the socket holds bytes not read yet.
bool bytesWaiting(int socket)
{
#ifdef Q_OS_WIN
    // A failed query counts as nothing waiting, which just ends the loop in readAll.
    u_long waiting = 0;
    return ::ioctlsocket(static_cast<SOCKET>(socket), FIONREAD, &waiting) == 0 && waiting > 0;
#else
    int waiting = 0;
    return ::ioctl(socket, FIONREAD, &waiting) == 0 && waiting > 0;
#endif
}

// For MOSQ_ERR_ERRNO the cause is in errno, so this has to be called right after the failed
// library call, before anything else can overwrite it.
QString reasonOf(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

} // namespace

MqttClient::MqttClient(const MqttTimings& timings, QObject* parent) : QObject(parent), timings(timings)
{
    static std::once_flag initialised;
    // The library is initialised once per process, however many clients are created.
    std::call_once(initialised, [] { mosquitto_lib_init(); });
    housekeeping.setInterval(timings.housekeepingMs);
    // The library sends its keep-alive pings from this call. Without it a quiet connection would
    // be dropped by the broker.
    connect(&housekeeping, &QTimer::timeout, this, [this] { service(mosquitto_loop_misc(client)); });
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &MqttClient::attempt);
}

MqttClient::~MqttClient()
{
    stop();
}

// The options are kept for all later retries, and the waiting time starts again from its shortest
// value.
void MqttClient::start(const Options& given)
{
    stop();
    options = given;
    running = true;
    nextRetryMs = timings.firstRetryMs;
    attempt();
}

void MqttClient::stop()
{
    running = false;
    retry.stop();
    // Makes a host lookup still under way and a queued publish failure out of date; both compare
    // the number they captured with this one.
    ++attemptNumber;
    if (client && connected) {
        mosquitto_disconnect(client);
        // The goodbye (and what was published before it) leaves before the socket closes.
        for (int i = 0; i < 16 && mosquitto_want_write(client); ++i) {
            if (mosquitto_loop_write(client, 1) != MOSQ_ERR_SUCCESS)
                break;
        }
    }
    // No lostSig follows: leaving on purpose is not a loss.
    teardown();
}

bool MqttClient::publish(const QString& topic, const QByteArray& payload, bool retain, int qos)
{
    if (!client || !connected)
        return false;
    // Success means that the library accepted the message, not that the broker has it.
    const int rc = mosquitto_publish(client, nullptr, topic.toUtf8().constData(), payload.size(),
                                     payload.constData(), qos, retain);
    if (rc != MOSQ_ERR_SUCCESS) {
        // Possibly from inside one of the library's callbacks: the teardown waits for the loop.
        const int number = attemptNumber;
        // Read now, because errno may have changed by the time the queued call runs.
        const QString reason = reasonOf(rc);
        QMetaObject::invokeMethod(
            this,
            [this, number, reason] {
                // By then the connection may have been stopped or replaced, and a new one must not
                // be torn down for the old one's error.
                if (number == attemptNumber && client)
                    fail(reason);
            },
            Qt::QueuedConnection);
        return false;
    }
    if (writer)
        writer->setEnabled(mosquitto_want_write(client));
    return true;
}

bool MqttClient::subscribe(const QString& filter)
{
    if (!client || !connected)
        return false;
    const bool done =
        mosquitto_subscribe(client, nullptr, filter.toUtf8().constData(), 1) == MOSQ_ERR_SUCCESS;
    if (writer)
        writer->setEnabled(mosquitto_want_write(client));
    return done;
}

void MqttClient::attempt()
{
    if (!running)
        return;
    // If attempt 4 is still looking up the host when stop() raises the number to 5, its late
    // answer is ignored.
    const int number = ++attemptNumber;
    QHostInfo::lookupHost(options.host, this, [this, number](const QHostInfo& info) {
        if (number != attemptNumber || !running)
            return;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            fail(QStringLiteral("cannot find %1: %2").arg(options.host, info.errorString()));
            return;
        }
        // TLS checks the broker's certificate against the name, so it gets the name.
        connectTo(options.tls ? options.host : info.addresses().constFirst().toString());
    });
}

void MqttClient::connectTo(const QString& address)
{
    // The session is clean, so the broker keeps no subscriptions and they must be made again after
    // every connectedSig. The object itself is passed along for the static callbacks.
    client = mosquitto_new(options.clientId.toUtf8().constData(), true, this);
    if (!client) {
        fail(QStringLiteral("the MQTT client could not be created"));
        return;
    }
    mosquitto_int_option(client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(client, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(client, &MqttClient::onDisconnect);
    mosquitto_message_callback_set(client, &MqttClient::onMessage);
    // The first error sticks: each later step runs only while rc is still success, and one check
    // below handles them all.
    int rc = MOSQ_ERR_SUCCESS;
    if (!options.user.isEmpty())
        rc = mosquitto_username_pw_set(client, options.user.toUtf8().constData(),
                                       options.password.isEmpty() ? nullptr
                                                                  : options.password.toUtf8().constData());
    // The will travels in the connect packet, so it has to be set before connecting.
    if (rc == MOSQ_ERR_SUCCESS && !options.willTopic.isEmpty())
        rc = mosquitto_will_set(client, options.willTopic.toUtf8().constData(), options.willPayload.size(),
                                options.willPayload.constData(), 1, true);
    if (rc == MOSQ_ERR_SUCCESS && options.tls) {
        // Without a CA file the operating system's certificates are used.
        if (options.caFile.isEmpty()) {
            mosquitto_int_option(client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            rc = mosquitto_tls_set(client, nullptr, nullptr, nullptr, nullptr, nullptr);
        } else {
            rc = mosquitto_tls_set(client, options.caFile.toLocal8Bit().constData(), nullptr, nullptr,
                                   nullptr, nullptr);
        }
    }
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_connect_async(client, address.toUtf8().constData(), options.port,
                                     timings.keepAliveSeconds);
    // A pending connection is no error; the socket exists already and the notifiers carry it on.
    // The client counts as connected only after onConnect.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
        fail(reasonOf(rc));
        return;
    }
    const int socket = mosquitto_socket(client);
    reader = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(reader, &QSocketNotifier::activated, this, &MqttClient::readAll);
    writer = new QSocketNotifier(socket, QSocketNotifier::Write, this);
    connect(writer, &QSocketNotifier::activated, this, [this] { service(mosquitto_loop_write(client, 1)); });
    // A socket is writable nearly all the time, so this notifier is on only while the library has
    // something to send; otherwise it would fire without pause.
    writer->setEnabled(mosquitto_want_write(client));
    housekeeping.start();
}

void MqttClient::readAll()
{
    // The library reads one packet a call: a burst (the retained messages of a subscription) is
    // read in one go, not one packet per pass of the event loop.
    int rc = mosquitto_loop_read(client, 1);
    // Stops after 256 further packets so that the event loop gets its turn; bytes still waiting
    // trigger the notifier again. The socket is asked for each time because a read can close it.
    for (int i = 0; rc == MOSQ_ERR_SUCCESS && client && i < 256 && bytesWaiting(mosquitto_socket(client));
         ++i)
        rc = mosquitto_loop_read(client, 1);
    service(rc);
}

// The results of reading, writing and housekeeping all end here, so an error from any of them
// leads to the same teardown and retry.
void MqttClient::service(int rc)
{
    if (!client)
        return;
    if (rc != MOSQ_ERR_SUCCESS) {
        fail(rc == MOSQ_ERR_CONN_REFUSED
                 ? QStringLiteral("the broker refused the connection (user or password)")
                 : reasonOf(rc));
        return;
    }
    writer->setEnabled(mosquitto_want_write(client));
}

// The teardown comes first, so whoever receives lostSig already finds the client disconnected.
// running is checked after the signal because a receiver may call stop(), and then no retry must
// be scheduled.
void MqttClient::fail(const QString& reason)
{
    teardown();
    emit lostSig(reason);
    if (!running)
        return;
    retry.start(nextRetryMs);
    // With a first wait of 1000 ms and a longest of 5000 ms the waits are 1000, 2000, 4000, 5000
    // and then 5000 each time.
    nextRetryMs = std::min(nextRetryMs * 2, timings.longestRetryMs);
}

// Can be called in any state, also twice in a row, since the pointers are null afterwards. stop()
// and fail() both rely on that.
void MqttClient::teardown()
{
    housekeeping.stop();
    // The notifiers go before the library closes the socket they watch.
    delete reader;
    reader = nullptr;
    delete writer;
    writer = nullptr;
    if (client)
        mosquitto_destroy(client);
    client = nullptr;
    connected = false;
}

void MqttClient::onConnect(mosquitto*, void* self, int rc)
{
    auto* that = static_cast<MqttClient*>(self);
    // A refusal ends the read that delivered it with an error, and service() retries.
    if (rc != 0)
        return;
    // Set before the signal, because the receiver subscribes and publishes at once and both calls
    // refuse while it is false.
    that->connected = true;
    // Reset only when the broker has accepted the login, so repeated refusals keep lengthening the
    // wait.
    that->nextRetryMs = that->timings.firstRetryMs;
    emit that->connectedSig();
}

// Only the flag changes here; destroying the client would free it while the library is still
// working with it.
void MqttClient::onDisconnect(mosquitto*, void* self, int)
{
    // The read or write that noticed it returns an error, and service() retries.
    static_cast<MqttClient*>(self)->connected = false;
}

void MqttClient::onMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* that = static_cast<MqttClient*>(self);
    // Topic and payload are copied because the library frees the message after the callback
    // returns. An empty payload arrives as an empty array.
    emit that->messageSig(QString::fromUtf8(message->topic),
                          QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
                          message->retain);
}
