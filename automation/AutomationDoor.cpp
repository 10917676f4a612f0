// The automation door: listening, the commands and their replies, the events.
#include "AutomationDoor.h"

#include "AutomationClient.h"
#include "AutomationCommand.h"
#include "AutomationToken.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "LevelPorts.h"
#include "LogText.h"
#include "MessageDistance.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "PresetStore.h"
#include "RecallSequencer.h"
#include "RouteTally.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

// The name under which the door takes locks in the store, and also the origin it gives its paced
// runs. `lock` and `pacedFinished` both compare against it to tell the door's own work from that
// of others.
const QString AutomationDoor::LockOwner = QStringLiteral("automation");

AutomationDoor::AutomationDoor(const Parts& parts, QObject* parent)
    : QObject(parent), server(new QTcpServer(this))
{
    // One `newConnection` can stand for several waiting sockets, so the loop takes them until
    // `nextPendingConnection` gives null. A single take could leave a client waiting until the
    // next one connects.
    connect(server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            const QString peer =
                QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
            // The limit counts clients of the local socket too, since they share the list: with 31
            // TCP clients and one local one the next TCP client is refused. `adopt` itself makes
            // no such check.
            if (clients.size() >= MaxClients) {
                qDebug() << "automation: refused" << peer << "- too many clients";
                socket->write("ERR 429 too many clients\n");
                socket->disconnectFromHost();
                // `disconnectFromHost` first lets the written error line go out, so the socket may
                // be deleted only once it reports the disconnect. Until then it belongs to the
                // server.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                continue;
            }
            addClient(socket, peer, false);
        }
    });
    // The first device exists from here on and `removeDevice` refuses to take it, which is why the
    // other methods use `devices.front()` without checking for an empty list.
    add(parts.session->state()->deviceIp(), parts);
}

// Nothing here checks that the name is free. When two devices share one, `handle` gives a prefixed
// line to the one added earlier.
void AutomationDoor::addDevice(const QString& name, const Parts& parts)
{
    add(name, parts);
}

void AutomationDoor::setFirstDeviceName(const QString& name)
{
    devices.front()->name = name;
}

// The name is read afresh for each event and each lookup, so the change holds from the next line
// on, with no connection to redo. A prefix with the old name then gets a 404, unless another
// device has that name.
bool AutomationDoor::renameDevice(DeviceSession* session, const QString& name)
{
    Device* device = deviceOf(session);
    if (device)
        device->name = name;
    return device;
}

// The order matters: the waiting clients are known only through the `Device`, so they get their
// replies before it is erased. The first device stays, as lines without a prefix and the HELLO
// check depend on it.
bool AutomationDoor::removeDevice(DeviceSession* session)
{
    Device* device = deviceOf(session);
    if (!device || device == devices.front().get())
        return false;
    const QString gone = QStringLiteral("ERR 404 the device was removed");
    failPendingRoutes(*device, gone);
    // The paced client is answered here because erasing the device cuts the connection to the
    // sequencer's `finishedSig`, so `pacedFinished` would not run for it. Without this line the
    // client would wait for a reply that cannot come.
    if (device->paced != Paced::None && device->pacedClient)
        device->pacedClient->reply(gone);
    // Its connections end with it.
    devices.erase(std::find_if(devices.begin(), devices.end(), [device](const std::unique_ptr<Device>& held) {
        return held.get() == device;
    }));
    return true;
}

// Devices are told apart by the session's address, not by name, so a rename does not affect the
// lookup. The result is null when no device has the session.
AutomationDoor::Device* AutomationDoor::deviceOf(const DeviceSession* session) const
{
    for (const auto& device : devices) {
        if (device->parts.session == session)
            return device.get();
    }
    return nullptr;
}

// Wires one device's parts to the door and returns its record. Each lambda keeps the raw `Device`
// pointer, which stays valid while the vector grows because the records are held through
// `unique_ptr`. A new connection to a device's part needs `device->guard` as its context too, or
// it could fire after the device is gone.
AutomationDoor::Device* AutomationDoor::add(const QString& name, const Parts& parts)
{
    devices.push_back(std::make_unique<Device>());
    Device* device = devices.back().get();
    device->name = name;
    device->parts = parts;
    RouteTally* tally = device->parts.session->tally();
    // The tally's two verdicts end in the same method: a confirmed route may still be a refusal
    // for the client, if the source reported is not the one it asked for.
    connect(tally, &RouteTally::confirmedSig, device->guard.get(),
            [this, device](const RoutingModel::ReportedRoute& route) { routeVerdict(*device, route, true); });
    connect(tally, &RouteTally::notTakenSig, device->guard.get(),
            [this, device](const RoutingModel::ReportedRoute& route, int) {
                routeVerdict(*device, route, false);
            });
    // Once the tally is cleared it has no expectation left to judge, so the clients still waiting
    // on a single route are answered now.
    connect(tally, &RouteTally::clearedSig, device->guard.get(),
            [this, device] { failPendingRoutes(*device, QStringLiteral("ERR 503 switcher not connected")); });
    connect(device->parts.sequencer, &RecallSequencer::finishedSig, device->guard.get(),
            [this, device](const RecallOutcome& outcome) { pacedFinished(*device, outcome); });

    DoviruState* state = device->parts.session->state();
    // Watchers hear of the new link state before the waiting clients get their refusals.
    // Connecting fails nothing here.
    connect(state, &DoviruState::linkStateChangedSig, device->guard.get(), [this, device](LinkState link) {
        broadcast(*device, QStringLiteral("EVENT LINK ") + linkName(int(link)));
        if (link == LinkState::Disconnected || link == LinkState::NotAnswering)
            failPendingRoutes(*device, linkRefusal(*device));
    });
    connect(state, &DoviruState::videoRoutesChangedSig, device->guard.get(),
            [this, device] { announceRoutes(*device, RoutingModel::ReportedRoute::VideoMap); });
    connect(state, &DoviruState::audioRoutesChangedSig, device->guard.get(),
            [this, device] { announceRoutes(*device, RoutingModel::ReportedRoute::AudioMap); });
    connect(state, &DoviruState::irRoutesChangedSig, device->guard.get(),
            [this, device] { announceRoutes(*device, RoutingModel::ReportedRoute::InfraredMap); });
    connect(device->parts.locks, &OutputLockStore::lockChangedSig, device->guard.get(),
            [this, device](const LevelOutput& output) {
                // The signal names only the output, so the owner is looked up at this moment. No
                // lock found means it was released, and the event then carries a dash in place of
                // the owner.
                const auto lock = device->parts.locks->lockOf(output);
                broadcast(*device, QStringLiteral("EVENT LOCK %1 %2 %3")
                                       .arg(levelName(output.level))
                                       .arg(output.output)
                                       .arg(lock ? lock->owner : QStringLiteral("-")));
            });
    connect(device->parts.portNames, &PortNameStore::portNameChangedSig, device->guard.get(),
            [this, device](int kind, int port, const QString& name) {
                QString where;
                // The words sent here are part of the protocol, and clients match on them. A kind
                // without a case of its own is announced as a video output, so a new kind of name
                // needs its own case.
                switch (kind) {
                case VideoInputName:
                    where = QStringLiteral("video inputs");
                    break;
                case AudioInputName:
                    where = QStringLiteral("analog inputs");
                    break;
                case AudioOutputName:
                    where = QStringLiteral("analog outputs");
                    break;
                case InfraredOutputName:
                    where = QStringLiteral("ir outputs");
                    break;
                default:
                    where = QStringLiteral("video outputs");
                    break;
                }
                broadcast(*device, QStringLiteral("EVENT NAME %1 %2 %3")
                                       .arg(where)
                                       .arg(port)
                                       .arg(AutomationCommand::quote(name)));
            });
    // Fills `announced` with the routes already known, so that later changes are measured against
    // them. For the first device there are no clients yet and the routes are only noted; for a
    // device added while clients are connected each known route goes out as an event.
    for (auto map : {RoutingModel::ReportedRoute::VideoMap, RoutingModel::ReportedRoute::AudioMap,
                     RoutingModel::ReportedRoute::InfraredMap})
        announceRoutes(*device, map);
    return device;
}

AutomationDoor::~AutomationDoor() = default;

// The problem text is cleared before the setting is read, so false with an empty text means the
// door is switched off, and false with a text means that listening failed. `problem` must not be
// null.
bool AutomationDoor::start(const QString& tokenDir, QString* problem)
{
    ConfigStore* config = ConfigStore::instance();
    problem->clear();
    if (!config->automationEnabled())
        return false;
    return listen(config->automationListen(), quint16(config->automationPort()), tokenDir, problem);
}

bool AutomationDoor::listen(const QString& address, quint16 port, const QString& tokenDir, QString* problem)
{
    QString error;
    // The token comes before the port is opened, because `handle` compares each HELLO with
    // `secret`. If it cannot be loaded or created the door stays closed, so no client is taken in
    // while the secret is empty.
    secret = AutomationToken::loadOrCreate(tokenDir, &error);
    if (secret.isEmpty()) {
        *problem = QStringLiteral("the automation token could not be kept in %1: %2").arg(tokenDir, error);
        qDebug().noquote() << "automation:" << *problem;
        return false;
    }
    if (!server->listen(QHostAddress(address), port)) {
        *problem = QStringLiteral("the automation door cannot listen on %1:%2: %3")
                       .arg(address)
                       .arg(port)
                       .arg(server->errorString());
        qDebug().noquote() << "automation:" << *problem;
        return false;
    }
    // The log shows the server's own port rather than the argument, since with 0 the system picks
    // one.
    qDebug().noquote()
        << QStringLiteral("automation: listening on %1:%2").arg(address).arg(server->serverPort());
    return true;
}

// The waiting routes are answered while their clients still exist. The devices and their
// connections stay, and a paced run is not stopped: when it ends, `pacedFinished` finds its client
// gone and sends no reply.
void AutomationDoor::stop()
{
    server->close();
    for (const auto& device : devices)
        failPendingRoutes(*device, QStringLiteral("ERR 503 the automation door closed"));
    // The list is emptied before the clients are deleted, so an event that comes in between
    // reaches none of them, and a `closedSig` during the deletion cannot change the list being
    // walked.
    const QList<AutomationClient*> open = clients;
    clients.clear();
    for (AutomationClient* client : open)
        client->deleteLater();
}

quint16 AutomationDoor::port() const
{
    return server->serverPort();
}

bool AutomationDoor::isListening() const
{
    return server->isListening();
}

// The first line was already read from the device by the caller, so it is fed in by hand. That has
// to follow `addClient`, which connects `commandSig`; fed earlier, the command would reach nobody.
void AutomationDoor::adopt(QIODevice* device, const QByteArray& firstLine)
{
    AutomationClient* client = addClient(device, QStringLiteral("local"), true);
    client->feed(firstLine);
}

AutomationClient* AutomationDoor::addClient(QIODevice* device, const QString& peer, bool trusted)
{
    auto* client = new AutomationClient(device, peer, trusted, this);
    clients.append(client);
    connect(client, &AutomationClient::commandSig, this,
            [this, client](const QByteArray& line) { handle(client, line); });
    // The client is deleted later and not at once because this runs inside its own signal. Pending
    // routes and paced work hold it through `QPointer`, so they see null afterwards and skip the
    // reply.
    connect(client, &AutomationClient::closedSig, this, [this, client] {
        clients.removeAll(client);
        client->deleteLater();
    });
    return client;
}

// ---- Commands

void AutomationDoor::handle(AutomationClient* client, const QByteArray& line)
{
    // The token never reaches the log, and a control character of the client's never starts a
    // line of its own there.
    qDebug().noquote() << "automation:" << client->peer()
                       << (line.startsWith("HELLO")
                               ? QStringLiteral("HELLO ...")
                               : LogText::escaped(QString::fromUtf8(line.constData(), line.size())));
    // Until the token is accepted the whole line must parse as a HELLO. Anything else, a malformed
    // line included, gets the same 401 and loses the connection, so the reply does not tell a
    // wrong token from a wrong command.
    if (!client->isAuthenticated()) {
        // No prefix before the token.
        const AutomationParse parsed = AutomationCommand::parse(line, outputCount(*devices.front()));
        if (!parsed.command || parsed.command->verb != AutomationVerb::Hello ||
            !AutomationToken::matches(parsed.command->token.toLatin1(), secret.toLatin1())) {
            client->replyAndClose(QStringLiteral("ERR 401 send HELLO with the token first"));
            return;
        }
        client->setAuthenticated();
        client->reply(hello(*devices.front()));
        return;
    }
    // The prefix comes off first because the device it names decides how many outputs the rest of
    // the line may address.
    const AutomationAddress address = AutomationCommand::address(line);
    if (!address.error.isEmpty()) {
        client->reply(QStringLiteral("ERR %1 %2").arg(address.code).arg(address.error));
        return;
    }
    Device* device = devices.front().get();
    if (address.device) {
        device = nullptr;
        // The comparison is exact, case included, and the first match in the order added wins. The
        // first device can be named in a prefix as well.
        for (const auto& candidate : devices) {
            if (candidate->name == *address.device) {
                device = candidate.get();
                break;
            }
        }
        if (!device) {
            client->reply(QStringLiteral("ERR 404 no such device"));
            return;
        }
    }
    const AutomationParse parsed = AutomationCommand::parse(address.rest, outputCount(*device));
    if (!parsed.command) {
        client->reply(QStringLiteral("ERR %1 %2").arg(parsed.code).arg(parsed.error));
        return;
    }
    // From here on each command gets one reply, but not always at once: a route waits for the
    // tally's verdict and a paced run for its end.
    execute(client, *device, *parsed.command);
}

void AutomationDoor::execute(AutomationClient* client, Device& device, const AutomationCommand& command)
{
    switch (command.verb) {
    case AutomationVerb::Hello:
        client->reply(hello(device));
        return;
    case AutomationVerb::GetLink:
        client->reply(QStringLiteral("OK link=") + linkName(int(device.parts.session->state()->linkState())));
        return;
    case AutomationVerb::GetRoutes:
        client->reply(QStringLiteral("OK ") + routesOf(device, command.level));
        return;
    case AutomationVerb::GetNames:
        client->reply(QStringLiteral("OK ") + namesOf(device, command.level, command.inputs));
        return;
    case AutomationVerb::Route:
        route(client, device, command);
        return;
    // A salvo is refused as a whole if one of its outputs is locked, and nothing is sent; a recall
    // or a route to ALL leaves locked outputs out instead. With outputs 2 and 5 locked, a salvo to
    // 1, 2 and 5 gets "ERR 423 2 locked: 2,5". The locks are checked before the link, so this
    // reply also comes while the switcher is disconnected.
    case AutomationVerb::Salvo: {
        QVector<RoutingModel::RoutingStep> steps;
        QVector<RoutingModel::ReportedRoute> locked;
        for (const auto& [output, source] : command.salvo) {
            steps.append(LevelPorts::stepOf(command.level, output, source));
            const RoutingModel::ReportedRoute route = LevelPorts::routeOf(command.level, output, source);
            if (device.parts.locks->isLocked(LevelOutput::of(route)))
                locked.append(route);
        }
        if (!locked.isEmpty()) {
            client->reply(
                QStringLiteral("ERR 423 %1 locked: %2").arg(locked.size()).arg(outputsText(locked, false)));
            return;
        }
        startPaced(client, device, Paced::Salvo, steps, QString());
        return;
    }
    case AutomationVerb::Presets: {
        QStringList names;
        for (const PresetStore::Entry& entry : device.parts.presets->list())
            names.append(AutomationCommand::quote(entry.name));
        client->reply(names.isEmpty() ? QStringLiteral("OK")
                                      : QStringLiteral("OK ") + names.join(QLatin1Char(' ')));
        return;
    }
    case AutomationVerb::Recall: {
        if (!device.parts.presets->contains(command.name)) {
            client->reply(QStringLiteral("ERR 404 no such preset"));
            return;
        }
        QString problem;
        // A preset that is listed can still fail to load. That gets the same code 404, but with
        // the store's reason as its text.
        const auto preset = device.parts.presets->load(command.name, &problem);
        if (!preset) {
            client->reply(QStringLiteral("ERR 404 ") + problem);
            return;
        }
        // The plan depends on whether the switcher has nine outputs, so it is made at the moment
        // of the recall. The name goes along for the event that `pacedFinished` sends.
        startPaced(client, device, Paced::Recall,
                   preset->recallPlan(device.parts.session->state()->nineOutputs() != 0).steps, command.name);
        return;
    }
    case AutomationVerb::Lock:
        lock(client, device, command, true);
        return;
    case AutomationVerb::Unlock:
        lock(client, device, command, false);
        return;
    case AutomationVerb::Watch:
        client->setWatching();
        client->reply(QStringLiteral("OK"));
        return;
    case AutomationVerb::Devices:
        client->reply(devicesText());
        return;
    case AutomationVerb::Quit:
        client->replyAndClose(QStringLiteral("OK"));
        return;
    }
}

// Fields with no value yet are filled with a dash or "unknown", so the reply keeps its number of
// fields even before the switcher has reported its model.
QString AutomationDoor::hello(const Device& device) const
{
    const QString model = device.parts.session->state()->modelText();
    return QStringLiteral("OK QVKControl %1 model=%2 outputs=%3 link=%4")
        .arg(QCoreApplication::applicationVersion().isEmpty() ? QStringLiteral("-")
                                                              : QCoreApplication::applicationVersion())
        .arg(model.isEmpty() ? QStringLiteral("unknown") : model)
        .arg(outputCount(device))
        .arg(linkName(int(device.parts.session->state()->linkState())));
}

QString AutomationDoor::devicesText() const
{
    QStringList listed;
    for (const auto& device : devices)
        listed.append(AutomationCommand::quote(device->name) + QStringLiteral(" link=") +
                      linkName(int(device->parts.session->state()->linkState())));
    return QStringLiteral("OK ") + listed.join(QLatin1Char(' '));
}

// An empty result means that commands may be sent; a text is the finished reply. `route` and
// `startPaced` ask this before they touch the switcher.
QString AutomationDoor::linkRefusal(const Device& device)
{
    switch (device.parts.session->state()->linkState()) {
    case LinkState::Connected:
        return QString();
    case LinkState::NotAnswering:
        return QStringLiteral("ERR 503 switcher not answering");
    default:
        return QStringLiteral("ERR 503 switcher not connected");
    }
}

int AutomationDoor::outputCount(const Device& device)
{
    // Nine until the switcher reports its model.
    const DoviruState* state = device.parts.session->state();
    // The count is also the upper limit for the outputs `parse` accepts, so before the model is
    // known a client may address the ninth output.
    return RoutingModel::outputCount(state->modelText().isEmpty() || state->nineOutputs() != 0);
}

// Gives one field per output in order, so a client reads the output from the position. A dash is a
// route not known and 0 a cleared one: sources 3, unknown and 0 on the first three outputs start
// the reply with "3 - 0".
QString AutomationDoor::routesOf(const Device& device, RoutingLevel level)
{
    const DoviruState* state = device.parts.session->state();
    // Both audio levels read the same map; `portOf` finds the entry that belongs to the level
    // asked for.
    const QMap<int, int> routes = level == RoutingLevel::Video      ? state->videoRoutes()
                                  : level == RoutingLevel::Infrared ? state->irRoutes()
                                                                    : state->audioRoutes();
    QStringList shown;
    for (int output = 1; output <= outputCount(device); ++output) {
        const auto found = routes.constFind(LevelPorts::portOf(level, output));
        shown.append(found == routes.constEnd() ? QStringLiteral("-") : QString::number(*found));
    }
    return shown.join(QLatin1Char(' '));
}

// Only the analog level has input names of its own, so the inputs of every other level go by the
// video input names. Likewise, an output level that is neither analog nor infrared uses the
// general output names. A port without an entry gives an empty quoted name, which keeps the
// positions right.
QString AutomationDoor::namesOf(const Device& device, RoutingLevel level, bool inputs)
{
    int kind = OutputName;
    int count = outputCount(device);
    if (inputs) {
        kind = level == RoutingLevel::AnalogAudio ? AudioInputName : VideoInputName;
        count = RoutingModel::InputCount;
    } else if (level == RoutingLevel::AnalogAudio) {
        kind = AudioOutputName;
    } else if (level == RoutingLevel::Infrared) {
        kind = InfraredOutputName;
    }
    QStringList names;
    const QMap<int, QString> inForce = device.parts.portNames->namesInForce(kind, count);
    for (int port = 1; port <= count; ++port)
        names.append(AutomationCommand::quote(inForce.value(port)));
    return names.join(QLatin1Char(' '));
}

void AutomationDoor::route(AutomationClient* client, Device& device, const AutomationCommand& command)
{
    // Many routes go through the sequencer, which paces them and leaves out locked outputs. The
    // checks below are not needed on this path, as `startPaced` makes its own for the link and a
    // running sequence.
    if (command.allOutputs) {
        QVector<RoutingModel::RoutingStep> steps;
        for (int output = 1; output <= outputCount(device); ++output)
            steps.append(LevelPorts::stepOf(command.level, output, command.source));
        startPaced(client, device, Paced::All, steps, QString());
        return;
    }
    const QString refusal = linkRefusal(device);
    if (!refusal.isEmpty()) {
        client->reply(refusal);
        return;
    }
    const RoutingModel::ReportedRoute route =
        LevelPorts::routeOf(command.level, command.output, command.source);
    if (const auto lock = device.parts.locks->lockOf(LevelOutput::of(route))) {
        client->reply(QStringLiteral("ERR 423 locked by ") + lock->owner);
        return;
    }
    // A single route is not slipped in between the steps of a paced run, whoever started it; the
    // client is told to try again.
    if (device.parts.sequencer->isRunning()) {
        client->reply(QStringLiteral("ERR 503 routes are being sent; try again once they are out"));
        return;
    }
    const RoutingModel::RoutingStep step = LevelPorts::stepOf(command.level, command.output, command.source);
    // The client is noted before the command is sent and the tally told to expect the route, so
    // that a verdict finds it however soon it comes. The OK is sent from `routeVerdict`, not from
    // here.
    device.pendingRoutes.append({client, route});
    device.parts.session->link()->switchRoute(step.command.input, step.command.output, step.command.kind);
    device.parts.session->tally()->expect({route});
}

// Matches by map and port only, so a verdict on an output settles every client waiting on it. If
// one asked for source 5 on output 3 and another for source 2, a confirmation of source 2 gives
// the second OK and the first a 409.
void AutomationDoor::routeVerdict(Device& device, const RoutingModel::ReportedRoute& route, bool taken)
{
    for (int i = 0; i < device.pendingRoutes.size();) {
        const PendingRoute& pending = device.pendingRoutes.at(i);
        if (pending.route.map == route.map && pending.route.port == route.port) {
            if (pending.client)
                pending.client->reply(taken && pending.route.source == route.source
                                          ? QStringLiteral("OK")
                                          : QStringLiteral("ERR 409 not taken by the switcher"));
            // After a removal the next entry moves into this index, so `i` stays as it is; it
            // advances only past entries that do not match.
            device.pendingRoutes.removeAt(i);
            continue;
        }
        ++i;
    }
}

void AutomationDoor::failPendingRoutes(Device& device, const QString& reply)
{
    // Works on a copy with the list already empty, so no entry can be answered twice if a reply
    // leads back to this device's routes.
    const QList<PendingRoute> failing = device.pendingRoutes;
    device.pendingRoutes.clear();
    for (const PendingRoute& pending : failing) {
        // The fallback text covers an empty refusal, which `linkRefusal` gives when the state
        // reads connected at that moment.
        if (pending.client)
            pending.client->reply(reply.isEmpty() ? QStringLiteral("ERR 503 switcher not connected") : reply);
    }
}

void AutomationDoor::startPaced(AutomationClient* client, Device& device, Paced kind,
                                const QVector<RoutingModel::RoutingStep>& steps, const QString& name)
{
    const QString refusal = linkRefusal(device);
    if (!refusal.isEmpty()) {
        client->reply(refusal);
        return;
    }
    if (device.parts.sequencer->isRunning()) {
        client->reply(QStringLiteral("ERR 503 routes are being sent; try again once they are out"));
        return;
    }
    const DoviruState* state = device.parts.session->state();
    QString problem;
    // The origin is set only after the check for a running sequence, so the run of another is not
    // relabelled, and before the start, so that the outcome carries it.
    device.parts.sequencer->setOrigin(LockOwner);
    if (!device.parts.sequencer->start(steps, ConfigStore::instance()->recallInterval(),
                                       state->nineOutputs() != 0, state->spliceLayout(), QString(), &problem,
                                       kind == Paced::Recall ? name : QString())) {
        // The start failed, so the door's origin is taken back and does not stay on for a run
        // started elsewhere.
        device.parts.sequencer->setOrigin(QString());
        // Only locks leave nothing to send once connected and idle.
        QVector<RoutingModel::ReportedRoute> skipped;
        // Asks the sequencer again which steps the locks hold back, to choose the reply: 423 with
        // the outputs when there are some, otherwise 400 with the sequencer's own reason.
        device.parts.sequencer->stepsToSend(steps, state->nineOutputs() != 0, state->spliceLayout(),
                                            &skipped);
        client->reply(skipped.isEmpty() ? QStringLiteral("ERR 400 ") + problem
                                        : QStringLiteral("ERR 423 %1 locked: %2")
                                              .arg(skipped.size())
                                              .arg(outputsText(skipped, kind == Paced::Recall)));
        return;
    }
    // Noted only once the run has started, so a refused command leaves no client behind for a
    // later outcome to answer.
    device.pacedClient = client;
    device.paced = kind;
    device.pacedName = name;
}

void AutomationDoor::pacedFinished(Device& device, const RecallOutcome& outcome)
{
    // The sequencer reports other runs here too. An outcome is the door's only if it carries the
    // door's origin and a run of the door is noted.
    if (outcome.origin != LockOwner || device.paced == Paced::None)
        return;
    const Paced kind = device.paced;
    device.paced = Paced::None;
    const QString counts = QStringLiteral("%1/%2").arg(outcome.confirmed.size()).arg(outcome.routeCount());
    // The event goes to watchers however the recall ended and even if the client that asked has
    // left. With 6 of 8 routes confirmed it ends in "6/8".
    if (kind == Paced::Recall)
        broadcast(
            device,
            QStringLiteral("EVENT RECALL %1 %2").arg(AutomationCommand::quote(device.pacedName), counts));
    if (!device.pacedClient)
        return;
    // A lost connection is reported before the unconfirmed routes are looked at, so the client
    // learns the cause rather than a list of outputs not taken.
    if (outcome.end == RecallOutcome::ConnectionLost) {
        device.pacedClient->reply(QStringLiteral("ERR 503 switcher not connected"));
        return;
    }
    // One route not taken makes the reply an error, even if the others were. With outputs 4 and 7
    // missed out of 8 it reads "ERR 409 2 of 8 not taken: 4,7"; for a recall each output carries
    // its level too.
    if (!outcome.unconfirmed.isEmpty()) {
        QVector<RoutingModel::ReportedRoute> missed;
        for (const RecallOutcome::Miss& miss : outcome.unconfirmed)
            missed.append(miss.expected);
        device.pacedClient->reply(QStringLiteral("ERR 409 %1 of %2 not taken: %3")
                                      .arg(missed.size())
                                      .arg(outcome.routeCount())
                                      .arg(outputsText(missed, kind == Paced::Recall)));
        return;
    }
    // A salvo has no list of skipped outputs, as `execute` turned it down if one was locked.
    if (kind == Paced::Salvo) {
        device.pacedClient->reply(QStringLiteral("OK ") + counts);
        return;
    }
    const QString skipped =
        outcome.skipped.isEmpty() ? QStringLiteral("-") : outputsText(outcome.skipped, kind == Paced::Recall);
    device.pacedClient->reply(QStringLiteral("OK %1 skipped=%2").arg(counts, skipped));
}

void AutomationDoor::lock(AutomationClient* client, Device& device, const AutomationCommand& command,
                          bool locking)
{
    const LevelOutput output{command.level, command.output};
    const auto held = device.parts.locks->lockOf(output);
    // Locking what the door already holds is OK without writing to the store again, so a client
    // may repeat the command. Since all clients share one owner name, a lock taken by one can be
    // released by another.
    if (locking) {
        if (held && held->owner != LockOwner) {
            client->reply(QStringLiteral("ERR 423 locked by ") + held->owner);
            return;
        }
        if (!held && device.parts.locks->lock(output, LockOwner) != OutputLockStore::Result::Done) {
            client->reply(QStringLiteral("ERR 500 the lock could not be stored"));
            return;
        }
        client->reply(QStringLiteral("OK"));
        return;
    }
    // Unlocking an output that is not locked is a success as well, so a repeated UNLOCK does no
    // harm.
    if (!held) {
        client->reply(QStringLiteral("OK"));
        return;
    }
    // An operator's rights: only the door's own locks.
    if (device.parts.locks->unlock(output, LockOwner, false) == OutputLockStore::Result::NotOwner) {
        client->reply(QStringLiteral("ERR 423 locked by ") + held->owner);
        return;
    }
    // Success is judged by the store's state and not by the result of the call: if the output is
    // still locked, the release did not take hold.
    client->reply(device.parts.locks->isLocked(output)
                      ? QStringLiteral("ERR 500 the unlock could not be stored")
                      : QStringLiteral("OK"));
}

// ---- Events

void AutomationDoor::broadcast(const Device& device, const QString& line)
{
    // The first device is told by its address, not its name, so its events stay without a prefix
    // after a rename. The quoting keeps a name with blanks or quotes readable as one word.
    const QString event =
        &device == devices.front().get()
            ? line
            : QLatin1Char('@') + AutomationCommand::quote(device.name) + QLatin1Char(' ') + line;
    for (AutomationClient* client : clients)
        client->event(event);
}

void AutomationDoor::announceRoutes(Device& device, RoutingModel::ReportedRoute::Map map)
{
    const DoviruState* state = device.parts.session->state();
    const QMap<int, int> now = map == RoutingModel::ReportedRoute::VideoMap   ? state->videoRoutes()
                               : map == RoutingModel::ReportedRoute::AudioMap ? state->audioRoutes()
                                                                              : state->irRoutes();
    // What was last announced for this map, empty on the first call. It is a reference, so the
    // assignments below update the device's record.
    QMap<int, int>& before = device.announced[map];
    // Nobody to tell: the routes are only noted, as a client that connects asks for them.
    if (clients.isEmpty()) {
        before = now;
        return;
    }
    // Sends an event for each output whose source differs from the one last announced. If 1 had
    // source 3 and 2 had source 4, and 2 now has 5, only output 2 is announced. A port not yet
    // noted reads as -1 and so counts as changed; one that has vanished from the map gives no
    // event.
    for (auto route = now.constBegin(); route != now.constEnd(); ++route) {
        // Port 0 of the video map is the splice layout, not an output.
        if (route.key() < 1 || before.value(route.key(), -1) == route.value())
            continue;
        // The map and port are turned back into the level and output that clients use, which is
        // how a change in the one audio map is told as the right audio level.
        const LevelOutput output = LevelOutput::of({map, route.key(), route.value()});
        broadcast(device, QStringLiteral("EVENT ROUTE %1 %2 %3")
                              .arg(levelName(output.level))
                              .arg(output.output)
                              .arg(route.value()));
    }
    // Replaces the whole record after the comparison, so ports that vanished are forgotten and are
    // announced again when they return.
    before = now;
}

// ---- Words

QString AutomationDoor::levelName(RoutingLevel level)
{
    return LevelPorts::nameOf(level);
}

// These words are used in replies and in events alike, so a change here reaches both. A value
// outside the four states reads as "disconnected".
QString AutomationDoor::linkName(int state)
{
    switch (LinkState(state)) {
    case LinkState::Connecting:
        return QStringLiteral("connecting");
    case LinkState::Connected:
        return QStringLiteral("connected");
    case LinkState::NotAnswering:
        return QStringLiteral("not-answering");
    case LinkState::Disconnected:
        break;
    }
    return QStringLiteral("disconnected");
}

// Joins the outputs with commas in the order they first appear, each text once. Without the level,
// routes of two levels on output 3 would merge into one "3", so a recall, whose preset may span
// levels, asks for the level as well.
QString AutomationDoor::outputsText(const QVector<RoutingModel::ReportedRoute>& routes, bool withLevel)
{
    QStringList outputs;
    for (const RoutingModel::ReportedRoute& route : routes) {
        const LevelOutput output = LevelOutput::of(route);
        const QString text = withLevel
                                 ? QStringLiteral("%1:%2").arg(levelName(output.level)).arg(output.output)
                                 : QString::number(output.output);
        if (!outputs.contains(text))
            outputs.append(text);
    }
    return outputs.join(QLatin1Char(','));
}
