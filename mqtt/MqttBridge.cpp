// The MQTT bridge: topics, commands, discovery and the broker's comings and goings.
#include "MqttBridge.h"

#include "DeviceSession.h"
#include "LevelPorts.h"
#include "MessageDistance.h"
#include "MqttClient.h"
#include "MqttCommand.h"
#include "MqttDiscovery.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "RecallSequencer.h"
#include "RouteTally.h"
#include "RoutingPreset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// Mirrors one switcher onto retained MQTT topics and turns messages from the broker back into
// routes and recalls. A start only stores the settings; the connection is opened once the bridge
// is running and a valid hardware address is known, because the topic prefix and the client id are
// built from it. Each broker connection subscribes and publishes the whole state, and after that
// the signals of the state, the locks, the port names and the sequencer publish the part that
// changed. Those updates pass through publishState, which compares them with what this connection
// sent before. Commands are parsed first, then end in route or recall.
const QString MqttBridge::Origin = QStringLiteral("mqtt");

namespace {

// publishAll, publishLocks and publishDiscovery walk this table, so a level missing here would get
// no lock topics, no discovery and no routes on a new connection.
constexpr RoutingLevel levels[] = {RoutingLevel::Video, RoutingLevel::AnalogAudio, RoutingLevel::HdmiAudio,
                                   RoutingLevel::Infrared};
// Every output a model can have, so that the ports of a larger model are cleared on a smaller one.
const int mostOutputs = RoutingModel::outputCount(true);

// Chooses the list an output's display name is taken from in discovery. Video and HDMI audio share
// one list; the other two levels have their own.
int outputNameKind(RoutingLevel level)
{
    switch (level) {
    case RoutingLevel::AnalogAudio:
        return AudioOutputName;
    case RoutingLevel::Infrared:
        return InfraredOutputName;
    case RoutingLevel::Video:
    case RoutingLevel::HdmiAudio:
        break;
    }
    return OutputName;
}

} // namespace

// The objects in parts are kept as plain pointers and used by the slots without a check, so they
// must be there for as long as the bridge reacts to signals. The client is a child of the bridge
// and goes with it.
MqttBridge::MqttBridge(const Parts& parts, const MqttTimings& timings, QObject* parent)
    : QObject(parent), parts(parts), client(new MqttClient(timings, this))
{
    // These are direct calls within one thread: brokerConnected and received run inside the
    // library's read, while the client is still in use.
    connect(client, &MqttClient::connectedSig, this, &MqttBridge::brokerConnected);
    connect(client, &MqttClient::lostSig, this, &MqttBridge::brokerLost);
    connect(client, &MqttClient::messageSig, this, &MqttBridge::received);

    DoviruState* state = parts.session->state();
    connect(state, &DoviruState::networkChangedSig, this, &MqttBridge::deviceIdentified);
    connect(state, &DoviruState::linkStateChangedSig, this, &MqttBridge::publishLink);
    // The output count follows the model, which is known once both the flag and the text are in.
    connect(state, &DoviruState::modelChangedSig, this, &MqttBridge::publishAll);
    // Publishing everything again costs little, since publishState drops each payload that has not
    // changed.
    connect(state, &DoviruState::versionsChangedSig, this, &MqttBridge::publishAll);
    connect(state, &DoviruState::videoRoutesChangedSig, this, [this] { publishRoutes(RoutingLevel::Video); });
    // Both audio levels are read from the same route map and differ only in the port looked up, so
    // one signal has to refresh both.
    connect(state, &DoviruState::audioRoutesChangedSig, this, [this] {
        publishRoutes(RoutingLevel::AnalogAudio);
        publishRoutes(RoutingLevel::HdmiAudio);
    });
    connect(state, &DoviruState::irRoutesChangedSig, this, [this] { publishRoutes(RoutingLevel::Infrared); });
    connect(parts.locks, &OutputLockStore::lockChangedSig, this, &MqttBridge::publishLock);
    // The port names are part of the discovery configs, so a rename rebuilds them; only the
    // configs that came out different are sent.
    connect(parts.portNames, &PortNameStore::portNameChangedSig, this, &MqttBridge::publishDiscovery);
    connect(parts.sequencer, &RecallSequencer::finishedSig, this, &MqttBridge::recallFinished);
}

// Stops here rather than leaving it to the client's destructor, which would say goodbye without
// publishing "offline" first.
MqttBridge::~MqttBridge()
{
    stop();
}

bool MqttBridge::startFromConfig(const MqttPassword::Asker& ask, QString* problem)
{
    return startAsking(ConfigStore::instance()->mqtt(), ask, problem);
}

// True can mean no more than that the password was asked for. The start itself then happens when
// readySig arrives, and a problem found at that point is logged by start() instead of reaching
// this caller.
bool MqttBridge::startAsking(const ConfigStore::Mqtt& config, const MqttPassword::Asker& ask,
                             QString* problem)
{
    problem->clear();
    // Off is told from unusable by the problem text, which is still empty here.
    if (!config.enabled)
        return false;
    // Without a user no password is needed. Without a host there is nothing to ask for either, and
    // start() words the refusal.
    if (config.user.isEmpty() || config.host.isEmpty())
        return start(config, QString(), problem);
    // Created and connected once, then reused; connecting again on each call would start the
    // bridge several times for one answer.
    if (!password) {
        password = new MqttPassword(ask, this);
        connect(password, &MqttPassword::readySig, this, [this](const QString& given) {
            QString problem;
            start(settings, given, &problem);
        });
    }
    // Stored before the fetch because the answer starts the bridge with settings. If a second call
    // comes before the answer, the later settings are the ones used.
    settings = config;
    password->fetch(config.user, config.host);
    return true;
}

QString MqttBridge::topicProblem(const QString& topic)
{
    // A prefix with wildcards or empty levels could not be published to, or would take in others'.
    static const QRegularExpression unusable(QStringLiteral("[+#\\x00]|^/|/$|//|^\\$"));
    // "home//av", "/home", "home/" and "$SYS/av" are refused, "home/av" passes. An empty topic
    // passes too; it stands for the default prefix.
    return unusable.match(topic).hasMatch() ? QStringLiteral("no + or #, no empty levels, no leading $")
                                            : QString();
}

bool MqttBridge::start(const ConfigStore::Mqtt& given, const QString& givenPassword, QString* problem)
{
    // Stopping comes before the checks, so a refused configuration leaves the bridge stopped and
    // not running on its old settings.
    stop();
    problem->clear();
    if (given.host.isEmpty())
        *problem = QStringLiteral("Mqtt/Host names no broker");
    else if (!given.topic.isEmpty() && !topicProblem(given.topic).isEmpty())
        *problem = QStringLiteral("Mqtt/Topic \"%1\" is not a topic prefix (%2)")
                       .arg(given.topic, topicProblem(given.topic));
    if (!problem->isEmpty()) {
        qDebug().noquote() << "mqtt:" << *problem;
        return false;
    }
    // After a password was fetched, given is settings itself. That works because stop() leaves
    // settings untouched; clearing them there would empty given as well.
    settings = given;
    secret = givenPassword;
    running = true;
    // Connects at once if the address is already known; otherwise networkChangedSig calls the same
    // method later.
    deviceIdentified();
    return true;
}

// The retained routes, locks and discovery configs stay on the broker; only the link topic
// changes.
void MqttBridge::stop()
{
    leave(false);
}

void MqttBridge::withdraw()
{
    leave(true);
}

// Everything is sent before the client stops, while the prefix and the record of published topics
// still exist. "offline" has to be published explicitly because a broker discards the will when a
// client leaves in order. Without a connection nothing is sent and only the local state is reset.
void MqttBridge::leave(bool clear)
{
    if (client->isConnected() && !clear)
        client->publish(topicPrefix + QStringLiteral("/link"), QByteArrayLiteral("offline"), true);
    if (client->isConnected() && clear) {
        // An empty retained message removes the one kept, a discovery config its entity. At most
        // once: those wait for no acknowledgement, so all of them leave with the goodbye, where
        // at least once would hold all but the first few back until the broker's answers came.
        for (auto topic = published.constBegin(); topic != published.constEnd(); ++topic) {
            // A topic whose last payload was empty has nothing retained any more.
            if (!topic.value().isEmpty())
                client->publish(topic.key(), QByteArray(), true, 0);
        }
        client->publish(topicPrefix + QStringLiteral("/link"), QByteArray(), true, 0);
    }
    client->stop();
    running = false;
    // Forgetting the id lets the next start connect to the same switcher again; deviceIdentified
    // ignores an id equal to the current one.
    deviceId.clear();
    topicPrefix.clear();
    published.clear();
}

// With the id "001a2b3c4d5e" and the key "2" this gives "001a2b3c4d5e_2". The key alone is never
// returned, so an empty result still means that no address is known.
QString MqttBridge::discoveryId() const
{
    if (deviceId.isEmpty() || deviceKey.isEmpty())
        return deviceId;
    return deviceId + QLatin1Char('_') + deviceKey;
}

bool MqttBridge::isConnected() const
{
    return client->isConnected();
}

// "00-1A-2B-3C-4D-5E" and "00:1a:2b:3c:4d:5e" both become "001a2b3c4d5e". An address with a digit
// missing or a letter outside a to f gives an empty string, which deviceIdentified takes as not
// known yet.
QString MqttBridge::deviceIdOf(const QString& mac)
{
    QString digits = mac.toLower();
    digits.remove(QLatin1Char(':'));
    digits.remove(QLatin1Char('-'));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{12}$"));
    return hex.match(digits).hasMatch() ? digits : QString();
}

// ---- The broker

void MqttBridge::deviceIdentified()
{
    const QString id = deviceIdOf(parts.session->state()->macAddress());
    // Until another address is reported, the last one seen stays the device's.
    if (!running || id.isEmpty() || id == deviceId)
        return;
    // The prefix may be about to change. The link topic under the old one is retained and would go
    // on showing the last state, so it is set to "offline" while topicPrefix still names it.
    if (client->isConnected())
        client->publish(topicPrefix + QStringLiteral("/link"), QByteArrayLiteral("offline"), true);
    deviceId = id;
    topicPrefix = settings.topic.isEmpty() ? QStringLiteral("qvkcontrol/") + id : settings.topic;
    connectBroker();
}

void MqttBridge::connectBroker()
{
    MqttClient::Options options;
    options.host = settings.host;
    options.port = settings.port;
    // Two windows on one switcher must not take each other's session.
    options.clientId =
        QStringLiteral("qvkcontrol-%1-%2").arg(deviceId).arg(QCoreApplication::applicationPid());
    // Switchers run by one program share the process id, so the key has to tell them apart. A
    // broker drops the older connection when a client id appears a second time.
    if (!deviceKey.isEmpty())
        options.clientId += QLatin1Char('-') + deviceKey;
    options.user = settings.user;
    options.password = secret;
    options.tls = settings.tls;
    options.caFile = settings.caFile;
    // The broker publishes this itself when the connection breaks without a goodbye, so a crash
    // also ends in "offline". It must be the topic that publishLink writes, or the last "online"
    // would stay.
    options.willTopic = topicPrefix + QStringLiteral("/link");
    options.willPayload = QByteArrayLiteral("offline");
    published.clear();
    client->start(options);
}

void MqttBridge::brokerConnected()
{
    qDebug().noquote() << QStringLiteral("mqtt: connected to %1:%2, topics under %3")
                              .arg(settings.host)
                              .arg(settings.port)
                              .arg(topicPrefix);
    // The client reconnects on its own without passing through connectBroker, and the broker may
    // have lost its retained messages meanwhile. With the record emptied, publishAll sends every
    // topic again.
    published.clear();
    // Needed on every connection: the client asks for a clean session, so the broker remembers no
    // subscriptions. The two wildcards stand for the level and the output.
    client->subscribe(topicPrefix + QStringLiteral("/+/+/set"));
    client->subscribe(topicPrefix + QStringLiteral("/preset/recall"));
    publishAll();
    // The flag starts as true, so a first connection that succeeds emits nothing; only a recovery
    // after a reported loss does.
    if (!reachable) {
        reachable = true;
        emit brokerReachableChangedSig(true);
    }
}

void MqttBridge::brokerLost(const QString& reason)
{
    // Told once per loss; the retries go on quietly.
    if (!reachable)
        return;
    reachable = false;
    qDebug().noquote() << QStringLiteral("mqtt: the broker at %1:%2 is not reachable (%3); retrying")
                              .arg(settings.host)
                              .arg(settings.port)
                              .arg(reason);
    emit brokerReachableChangedSig(false);
}

// ---- Commands

void MqttBridge::received(const QString& topic, const QByteArray& payload, bool retained)
{
    // A command left on the broker would act again on every connection.
    if (retained) {
        qDebug().noquote() << "mqtt: ignored the retained command on" << topic;
        return;
    }
    QString error;
    const auto command = MqttCommand::parse(topicPrefix, topic, payload, outputCount(), &error);
    // The output count is passed at the time of the command, so the limit follows the model
    // reported so far.
    if (!command) {
        qDebug().noquote() << "mqtt: ignored" << topic << payload.left(64) << "-" << error;
        return;
    }
    if (command->kind == MqttCommand::Kind::Recall)
        recall(command->preset);
    else
        route(*command);
}

// Sends one route or drops it. A refused command is logged and not queued, so it cannot take
// effect later when a lock is released or the switcher comes back.
void MqttBridge::route(const MqttCommand& command)
{
    const QString what = QStringLiteral("%1 %2 <- %3")
                             .arg(MqttCommand::levelName(command.level))
                             .arg(command.output)
                             .arg(command.source);
    const RoutingModel::ReportedRoute route =
        LevelPorts::routeOf(command.level, command.output, command.source);
    // The first reason that applies is the one logged. A running sequence refuses single routes,
    // so they do not mix with the routes it is sending.
    QString refusal;
    if (!parts.session->isConnected())
        refusal = QStringLiteral("the switcher is not connected");
    else if (const auto lock = parts.locks->lockOf({command.level, command.output}))
        refusal = QStringLiteral("locked by ") + lock->owner;
    else if (parts.sequencer->isRunning())
        refusal = QStringLiteral("routes are being sent");
    if (!refusal.isEmpty()) {
        qDebug().noquote() << "mqtt: route" << what << "not sent:" << refusal;
        return;
    }
    qDebug().noquote() << "mqtt: route" << what;
    parts.session->link()->switchRoute(command.source, route.port, LevelPorts::switchKindOf(command.level));
    // The tally is told which route to expect. The route's topic is not published here; it follows
    // when the state signals changed routes.
    parts.session->tally()->expect({route});
}

void MqttBridge::recall(const QString& name)
{
    QString problem;
    // A name that does not exist is never loaded, so problem stays empty and the log says "no such
    // preset"; a preset that fails to load brings its own text.
    const auto preset = parts.presets->contains(name) ? parts.presets->load(name, &problem) : std::nullopt;
    if (!preset) {
        qDebug().noquote() << "mqtt: recall of" << name << "not started:"
                           << (problem.isEmpty() ? QStringLiteral("no such preset") : problem);
        return;
    }
    const DoviruState* state = parts.session->state();
    // Set before the start so that the recall carries it from the beginning, and taken back below
    // when the start is refused, so it does not stay behind for a recall that never ran.
    parts.sequencer->setOrigin(Origin);
    if (!parts.sequencer->start(preset->recallPlan(state->nineOutputs() != 0).steps,
                                ConfigStore::instance()->recallInterval(), state->nineOutputs() != 0,
                                state->spliceLayout(), QString(), &problem, name)) {
        parts.sequencer->setOrigin(QString());
        qDebug().noquote() << "mqtt: recall of" << name << "not started:" << problem;
        return;
    }
    qDebug().noquote() << "mqtt: recall of" << name;
}

void MqttBridge::recallFinished(const RecallOutcome& outcome)
{
    // Every recall of a preset, whoever asked for it; other routing is no recall.
    if (outcome.presetName.isEmpty())
        return;
    QJsonArray skipped;
    for (const RoutingModel::ReportedRoute& route : outcome.skipped) {
        const LevelOutput output = LevelOutput::of(route);
        const QString text =
            QStringLiteral("%1:%2").arg(MqttCommand::levelName(output.level)).arg(output.output);
        // Several skipped routes can belong to the same output of a level; it is listed once.
        if (!skipped.contains(text))
            skipped.append(text);
    }
    // The time makes the payload differ from the last one, so repeating a recall with the same
    // result a second later is still published.
    const QJsonObject last{{"name", outcome.presetName},
                           {"confirmed", outcome.confirmed.size()},
                           {"total", outcome.routeCount()},
                           {"skipped", skipped},
                           {"at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    // Kept even when the broker is away: publishState then sends nothing, and publishAll delivers
    // it on the next connection.
    lastRecall = QJsonDocument(last).toJson(QJsonDocument::Compact);
    publishState(topicPrefix + QStringLiteral("/preset/last"), lastRecall);
}

// ---- State

void MqttBridge::publishAll()
{
    // Every state topic waits for the broker: a connection publishes them all.
    if (!client->isConnected())
        return;
    publishLink();
    for (RoutingLevel level : levels)
        publishRoutes(level);
    publishLocks();
    publishDiscovery();
    if (!lastRecall.isEmpty())
        publishState(topicPrefix + QStringLiteral("/preset/last"), lastRecall);
}

void MqttBridge::publishLink()
{
    switch (parts.session->state()->linkState()) {
    case LinkState::Connected:
        publishState(topicPrefix + QStringLiteral("/link"), QByteArrayLiteral("online"));
        return;
    case LinkState::NotAnswering:
        publishState(topicPrefix + QStringLiteral("/link"), QByteArrayLiteral("not-answering"));
        return;
    // Both use the same word as the will, so a subscriber sees one value whether the switcher or
    // the bridge itself is gone.
    case LinkState::Connecting:
    case LinkState::Disconnected:
        break;
    }
    publishState(topicPrefix + QStringLiteral("/link"), QByteArrayLiteral("offline"));
}

void MqttBridge::publishRoutes(RoutingLevel level)
{
    // A connection publishes every level (publishAll).
    if (!client->isConnected())
        return;
    const DoviruState* state = parts.session->state();
    const QMap<int, int> routes = level == RoutingLevel::Video      ? state->videoRoutes()
                                  : level == RoutingLevel::Infrared ? state->irRoutes()
                                                                    : state->audioRoutes();
    for (int output = 1; output <= mostOutputs; ++output) {
        const auto found = routes.constFind(LevelPorts::portOf(level, output));
        // An output beyond the model's count, or one with no route reported yet, gets an empty
        // payload, which removes the retained value. A route from source 0 is sent as "0" and
        // stays distinct from that.
        const bool shown = output <= outputCount() && found != routes.constEnd();
        publishState(outputTopic(level, output), shown ? QByteArray::number(*found) : QByteArray());
    }
}

void MqttBridge::publishLocks()
{
    for (RoutingLevel level : levels) {
        for (int output = 1; output <= mostOutputs; ++output)
            publishLock({level, output});
    }
}

void MqttBridge::publishLock(const LevelOutput& output)
{
    // Outputs the model does not have count as unlocked, so their lock topics are cleared like
    // those of a released lock.
    const auto lock = output.output <= outputCount() ? parts.locks->lockOf(output) : std::nullopt;
    publishState(outputTopic(output.level, output.output) + QStringLiteral("/locked"),
                 lock ? lock->owner.toUtf8() : QByteArray());
}

void MqttBridge::publishDiscovery()
{
    // The check for a connection is repeated in publishState; here it saves building all the
    // configs for nothing.
    if (!settings.discovery || !client->isConnected())
        return;
    const DoviruState* state = parts.session->state();
    const int count = outputCount();
    const QMap<int, QString> videoInputs =
        parts.portNames->namesInForce(VideoInputName, RoutingModel::InputCount);
    const QMap<int, QString> audioInputs =
        parts.portNames->namesInForce(AudioInputName, RoutingModel::InputCount);
    for (RoutingLevel level : levels) {
        const QString none = QStringLiteral("Off");
        // Maps the source number to the name shown for it, with 0 as "Off". On an audio level
        // input 3 appears twice: as 3 with its audio name and as HdmiOffset + 3 with its video
        // name.
        QMap<int, QString> sources{{0, none}};
        const bool audio = level == RoutingLevel::AnalogAudio || level == RoutingLevel::HdmiAudio;
        for (int input = 1; input <= RoutingModel::InputCount; ++input) {
            sources.insert(input, audio ? audioInputs.value(input) : videoInputs.value(input));
            if (audio)
                sources.insert(RoutingModel::HdmiOffset + input, videoInputs.value(input));
        }
        const QMap<int, QString> outputs = parts.portNames->namesInForce(outputNameKind(level), count);
        for (int output = 1; output <= mostOutputs; ++output) {
            const QString topic = MqttDiscovery::topic(discoveryId(), level, output);
            // An empty config removes the entity of a port the switcher does not have.
            if (output > count) {
                publishState(topic, QByteArray());
                continue;
            }
            MqttDiscovery::Entity entity;
            entity.deviceId = discoveryId();
            entity.prefix = topicPrefix;
            entity.level = level;
            entity.output = output;
            entity.outputName = outputs.value(output);
            entity.sources = sources;
            entity.model = state->modelText();
            entity.version = QCoreApplication::applicationVersion();
            publishState(topic, MqttDiscovery::config(entity));
        }
    }
}

// A topic not yet in the record is sent even with an empty payload, which clears what an earlier
// session may have left there. The payload is recorded only if the client took it, so after a
// failure the same value is not mistaken for one already sent.
void MqttBridge::publishState(const QString& topic, const QByteArray& payload)
{
    if (!client->isConnected())
        return;
    const auto before = published.constFind(topic);
    if (before != published.constEnd() && *before == payload)
        return;
    if (client->publish(topic, payload, true))
        published.insert(topic, payload);
}

int MqttBridge::outputCount() const
{
    // Nine until the switcher reports its model, as the automation door counts them.
    const DoviruState* state = parts.session->state();
    // With no model text the larger count applies, whatever nineOutputs() says. Once the text is
    // in, a value of 0 selects the smaller count and the outputs above it are cleared.
    return RoutingModel::outputCount(state->modelText().isEmpty() || state->nineOutputs() != 0);
}

QString MqttBridge::outputTopic(RoutingLevel level, int output) const
{
    // Output 3 under the prefix "home/av" gives "home/av/<level>/3"; "/locked" is appended to it
    // for the lock.
    return QStringLiteral("%1/%2/%3").arg(topicPrefix, MqttCommand::levelName(level)).arg(output);
}
