// The router-protocol endpoint: listening, the blocks clients send, and what every client is told.
#include "RouterProtocolDoor.h"

#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DisplayName.h"
#include "LevelPorts.h"
#include "MessageDistance.h"
#include "OutputLockStore.h"
#include "PortNameStore.h"
#include "RecallSequencer.h"
#include "RouteTally.h"
#include "RouterProtocolBlock.h"
#include "RoutingLevel.h"

#include <QDebug>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

// Serves the router protocol to at most MaxClients TCP clients, each kept in clients with its
// address and unread bytes and greeted with a full dump. Incoming bytes are cut into blocks and
// handled one by one; a block that asks for changes is checked whole, acknowledged, and only then
// applied. Changes reach the clients through the signals of the session, the lock store and the
// name store wired in the constructor, whoever caused them. pendingRoutes links a client's route
// request to the tally's later verdict. Sending can drop a client, so loops that send walk a copy
// of the keys.
const QString RouterProtocolDoor::Version = QStringLiteral("2.3");

namespace {

const QString preambleHeader = QStringLiteral("PROTOCOL PREAMBLE");
const QString deviceHeader = QStringLiteral("VIDEOHUB DEVICE");
const QString inputLabelsHeader = QStringLiteral("INPUT LABELS");
const QString outputLabelsHeader = QStringLiteral("OUTPUT LABELS");
const QString routingHeader = QStringLiteral("VIDEO OUTPUT ROUTING");
const QString locksHeader = QStringLiteral("VIDEO OUTPUT LOCKS");
const QByteArray ack = "ACK\n\n";
const QByteArray nak = "NAK\n\n";

// A port or source number as the protocol writes it: decimal digits only.
bool number(const QString& text, int* value)
{
    // toInt() alone would also take "+5" or "-1". Four digits at most keep it from overflowing,
    // and *value stays as it was on false.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(text).hasMatch())
        return false;
    *value = text.toInt();
    return true;
}

bool isVideoOutputName(int kind)
{
    // Every kind but these stands for the video outputs, as the store has it.
    return kind != VideoInputName && kind != AudioInputName && kind != AudioOutputName &&
           kind != InfraredOutputName;
}

} // namespace

RouterProtocolDoor::RouterProtocolDoor(const Parts& parts, QObject* parent)
    : QObject(parent), parts(parts), server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &RouterProtocolDoor::accept);
    RouteTally* tally = parts.session->tally();
    // Routes confirmed and routes not taken go to the same slot: routeVerdict() tells them apart
    // by the routing now in force, not by the signal.
    connect(tally, &RouteTally::confirmedSig, this, &RouterProtocolDoor::routeVerdict);
    connect(tally, &RouteTally::notTakenSig, this,
            [this](const RoutingModel::ReportedRoute& route, int) { routeVerdict(route); });
    // Requests still waiting are forgotten without a word to their clients, so a later verdict on
    // the same output is not taken for their answer.
    connect(tally, &RouteTally::clearedSig, this, [this] { pendingRoutes.clear(); });

    DoviruState* state = parts.session->state();
    // These may fire with nothing new for a client; deviceChanged() compares with what it saw last
    // and then sends nothing.
    connect(state, &DoviruState::linkStateChangedSig, this, &RouterProtocolDoor::deviceChanged);
    connect(state, &DoviruState::modelChangedSig, this, &RouterProtocolDoor::deviceChanged);
    connect(state, &DoviruState::networkChangedSig, this, &RouterProtocolDoor::deviceChanged);
    connect(parts.session, &DeviceSession::switcherChangedSig, this, [this] {
        // Another switcher: every block again, as for a device newly attached.
        wasPresent = false;
        // If no switcher is connected at this moment, wasPresent stays false and the full dump
        // goes out with the first deviceChanged() that finds one.
        deviceChanged();
    });
    connect(state, &DoviruState::videoRoutesChangedSig, this, &RouterProtocolDoor::announceRoutes);
    connect(parts.locks, &OutputLockStore::lockChangedSig, this, [this](const LevelOutput& output) {
        if (output.level != RoutingLevel::Video || output.output > outputCount() || !present())
            return;
        const QList<QTcpSocket*> sockets = clients.keys();
        // The lock letter depends on who reads it, O for the holder and L for the others, so each
        // client gets a block of its own instead of one sendAll().
        for (QTcpSocket* socket : sockets) {
            if (clients.contains(socket))
                send(socket, locksBlock(clients.value(socket), {output.output}));
        }
    });
    connect(parts.portNames, &PortNameStore::portNameChangedSig, this, [this](int kind, int port) {
        const bool inputs = kind == VideoInputName;
        if ((!inputs && !isVideoOutputName(kind)) || !present())
            return;
        // Ports count from 1 in the store and from 0 in the protocol: a new name for port 3 goes
        // out on the line numbered 2. Ports beyond the present size are left out, as in
        // labelsBlock().
        if (port < 1 || port > (inputs ? RoutingModel::InputCount : outputCount()))
            return;
        // A plain parts would name the constructor's parameter, which this lambda does not
        // capture.
        const QString name = DisplayName::shown(this->parts.portNames->nameInForce(kind, port));
        sendAll(
            RouterProtocolBlock::numbered(inputs ? inputLabelsHeader : outputLabelsHeader, {{port - 1, name}})
                .serialize());
    });

    // The base that deviceChanged() and announceRoutes() compare with. Without it their first call
    // would send the clients what they already have from their dump.
    wasPresent = present();
    lastOutputs = outputCount();
    lastDevice = deviceBlock();
    announced = state->videoRoutes();
}

RouterProtocolDoor::~RouterProtocolDoor() = default;

// This text is the owner of a lock, the origin of a recall and what lockLetter() compares, so it
// has to be built in this one place. It holds no port number: two connections from one address are
// the same owner, and a client that comes back is known again, as drop() leaves its locks alone.
QString RouterProtocolDoor::lockOwner(const QString& address)
{
    return QStringLiteral("router ") + address;
}

// False with an empty *problem means that the protocol is switched off in the configuration; false
// with a text means that listening failed.
bool RouterProtocolDoor::start(QString* problem)
{
    ConfigStore* config = ConfigStore::instance();
    problem->clear();
    if (!config->routerProtocolEnabled())
        return false;
    return listen(config->routerProtocolListen(), quint16(config->routerProtocolPort()), problem);
}

bool RouterProtocolDoor::listen(const QString& address, quint16 port, QString* problem)
{
    if (!server->listen(QHostAddress(address), port)) {
        *problem = QStringLiteral("the router protocol cannot listen on %1:%2: %3")
                       .arg(address)
                       .arg(port)
                       .arg(server->errorString());
        qDebug().noquote() << "router:" << *problem;
        return false;
    }
    // The port is asked of the server, as a port of 0 lets the system choose one.
    qDebug().noquote() << QStringLiteral("router: listening on %1:%2").arg(address).arg(server->serverPort());
    return true;
}

void RouterProtocolDoor::stop()
{
    // Closing the server ends the listening but leaves accepted connections open, so the clients
    // are dropped one by one after it. By then no new one can be added.
    server->close();
    // A copy of the keys, because drop() removes from clients.
    const QList<QTcpSocket*> open = clients.keys();
    for (QTcpSocket* socket : open)
        drop(socket);
    pendingRoutes.clear();
}

quint16 RouterProtocolDoor::port() const
{
    return server->serverPort();
}

bool RouterProtocolDoor::isListening() const
{
    return server->isListening();
}

// ---- Connections

void RouterProtocolDoor::accept()
{
    // One newConnection signal may stand for several waiting connections.
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        // A client of an IPv6 listener that comes over IPv4 is known by its IPv4 address.
        QHostAddress peer = socket->peerAddress();
        // lockOwner() is made from this text, so an IPv4 client must give the same one whether it
        // comes as plain IPv4 or mapped into IPv6; otherwise it would not be known as the holder
        // of its own locks.
        bool v4 = false;
        const quint32 ip = peer.toIPv4Address(&v4);
        const QString address = v4 ? QHostAddress(ip).toString() : peer.toString();
        // Connected before the limit is checked, so that a refused socket is deleted too. The
        // receiver is the socket itself, so the connection outlasts the disconnect() in drop().
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (clients.size() >= MaxClients) {
            // The protocol has no word for a refusal; the connection just closes.
            qDebug().noquote() << "router: refused" << address << "- too many clients";
            socket->disconnectFromHost();
            continue;
        }
        qDebug().noquote() << "router: client" << address;
        // The entry has to exist before the dump is sent, because send() ignores a socket that is
        // not in clients.
        clients.insert(socket, {socket, address, {}});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readBlocks(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
        send(socket, dump(clients.value(socket), true));
    }
}

void RouterProtocolDoor::readBlocks(QTcpSocket* socket)
{
    // One read may bring several blocks, so this goes on until take() finds no whole one; the rest
    // waits in the client's buffer. The client is looked up anew each round, since handle() may
    // change clients and leave an older iterator invalid.
    for (;;) {
        auto client = clients.find(socket);
        if (client == clients.end())
            return;
        client->buffer += socket->readAll();
        RouterProtocolBlock block;
        const RouterProtocolBlock::Take taken = RouterProtocolBlock::take(&client->buffer, &block);
        if (taken == RouterProtocolBlock::Take::Incomplete)
            return;
        if (taken == RouterProtocolBlock::Take::TooLarge) {
            qDebug().noquote() << "router: closed" << client->address << "- a block over"
                               << RouterProtocolBlock::MaxBlockBytes << "bytes";
            drop(socket);
            return;
        }
        // A copy: what the block sets off may drop the client.
        const Client asking = *client;
        handle(asking, block);
    }
}

// Called directly and by the disconnected signal. A second call for the same socket finds nothing
// to remove and returns.
void RouterProtocolDoor::drop(QTcpSocket* socket)
{
    if (!clients.remove(socket))
        return;
    // Backwards, so that a removal does not shift the entries still to be looked at.
    for (int i = pendingRoutes.size() - 1; i >= 0; --i) {
        if (pendingRoutes.at(i).socket == socket)
            pendingRoutes.removeAt(i);
    }
    // Cut before disconnectFromHost(), which can emit disconnected at once: no signal of this
    // socket comes back to the door after this.
    disconnect(socket, nullptr, this, nullptr);
    // An unconnected socket emits disconnected no more, so it is deleted here. Otherwise the bytes
    // already written are sent first, and the connection made in accept() deletes the socket.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    else
        socket->disconnectFromHost();
}

// ---- Blocks from clients

void RouterProtocolDoor::handle(const Client& client, const RouterProtocolBlock& block)
{
    QTcpSocket* socket = client.socket;
    const QString header = block.header();
    qDebug().noquote() << "router:" << client.address
                       << (block.isMalformed() ? QStringLiteral("(not a block)") : header)
                       << block.lines().size() << "line(s)";
    if (block.isMalformed()) {
        send(socket, nak);
        return;
    }
    // Ahead of the split into requests and changes, so a PING gets its ACK with or without lines
    // under it.
    if (header == QLatin1String("PING")) {
        send(socket, ack);
        return;
    }
    if (block.isRequest()) {
        // Stays empty for a header that is not known, which then gets the NAK. A serialized block
        // has at least its colon and line ends, so empty cannot mean anything else.
        QByteArray asked;
        if (header == preambleHeader)
            asked = RouterProtocolBlock(preambleHeader, {QStringLiteral("Version: ") + Version}).serialize();
        else if (header == deviceHeader)
            asked = deviceBlock();
        else if (header == inputLabelsHeader || header == outputLabelsHeader)
            asked = labelsBlock(header == inputLabelsHeader);
        else if (header == routingHeader)
            asked = routingBlock();
        else if (header == locksHeader)
            asked = locksBlock(client, {});
        send(socket, asked.isEmpty() ? nak : ack + asked);
        return;
    }
    // These send their ACK themselves, before the change goes out.
    bool taken = false;
    // Each of the three returns false only before it has sent its ACK, so a client does not get
    // both answers to one block. An unknown header leaves taken false.
    if (header == routingHeader)
        taken = routes(client, block);
    else if (header == inputLabelsHeader || header == outputLabelsHeader)
        taken = labels(client, block, header == inputLabelsHeader);
    else if (header == locksHeader)
        taken = lockBlock(client, block);
    if (!taken)
        send(socket, nak);
}

bool RouterProtocolDoor::routes(const Client& client, const RouterProtocolBlock& block)
{
    QVector<RouterProtocolBlock::Entry> entries;
    if (!block.entries(&entries) || !parts.session->isConnected())
        return false;
    QMap<int, int> wanted; // output -> input, from 1
    for (const RouterProtocolBlock::Entry& entry : entries) {
        int input = 0;
        // One bad line refuses the whole block; nothing has been sent or switched yet.
        if (entry.port >= outputCount() || !number(entry.value.trimmed(), &input) ||
            input >= RoutingModel::InputCount)
            return false;
        // Both numbers move from 0-based to 1-based, and the last line for an output wins: "0 3"
        // followed by "0 5" leaves output 1 on input 6.
        wanted.insert(entry.port + 1, input + 1);
    }
    // Checked for all outputs before the first is switched, so a block is not carried out in part
    // because of a lock. The test names no owner: a lock of the asking client counts as well.
    for (auto route = wanted.constBegin(); route != wanted.constEnd(); ++route) {
        if (parts.locks->isLocked({RoutingLevel::Video, route.key()}))
            return false;
    }
    // Holds for a single route too, so no command is put between those of a running recall.
    if (parts.sequencer->isRunning())
        return false;
    send(client.socket, ack);
    // Reached when none of the lines starts with a digit, as entries() passes over those:
    // acknowledged, with nothing to do.
    if (wanted.isEmpty())
        return true;

    // Read before a command goes out. routeVerdict() compares with it, and a later reading could
    // already hold the new route and look like no change.
    const QMap<int, int> before = parts.session->state()->videoRoutes();
    QVector<RoutingModel::RoutingStep> steps;
    for (auto route = wanted.constBegin(); route != wanted.constEnd(); ++route) {
        // Noted before anything is switched, so that a verdict finds its request. An output with
        // no known source is kept as -1.
        pendingRoutes.append({client.socket,
                              LevelPorts::routeOf(RoutingLevel::Video, route.key(), route.value()),
                              before.value(route.key(), -1)});
        steps.append(LevelPorts::stepOf(RoutingLevel::Video, route.key(), route.value()));
    }
    if (wanted.size() == 1) {
        // One route goes at once, as a drop in the window does.
        const RoutingModel::RoutingStep step = steps.first();
        parts.session->link()->switchRoute(step.command.input, step.command.output, step.command.kind);
        // The tally's verdict is what takes the entry out of pendingRoutes, so the route sent
        // directly is handed to it here.
        parts.session->tally()->expect({pendingRoutes.last().route});
        return true;
    }
    // Several go paced, one command per interval, as a salvo of the automation door does.
    const DoviruState* state = parts.session->state();
    QString refusal;
    // Set before the start, so that the recall runs under this client's name from its first step,
    // and taken back if the sequencer refuses.
    parts.sequencer->setOrigin(lockOwner(client.address));
    if (!parts.sequencer->start(steps, ConfigStore::instance()->recallInterval(), state->nineOutputs() != 0,
                                state->spliceLayout(), QString(), &refusal)) {
        parts.sequencer->setOrigin(QString());
        qDebug().noquote() << "router: the routes of" << client.address << "were not sent:" << refusal;
    }
    // True after a refusal as well: the ACK is out, and false would make handle() send a NAK
    // behind it.
    return true;
}

void RouterProtocolDoor::routeVerdict(const RoutingModel::ReportedRoute& route)
{
    // Requests are made for video outputs only, and an output of another map may have the same
    // number.
    if (route.map != RoutingModel::ReportedRoute::VideoMap)
        return;
    const QMap<int, int> now = parts.session->state()->videoRoutes();
    // One verdict settles each request for this output, whichever client made it.
    for (int i = pendingRoutes.size() - 1; i >= 0; --i) {
        const PendingRoute pending = pendingRoutes.at(i);
        if (pending.route.port != route.port)
            continue;
        pendingRoutes.removeAt(i);
        // A change went to every client already; a route not taken, or one that was in force
        // already, is told to the client that asked, as the switcher reports it.
        const int source = now.value(route.port, -1);
        // Output 3 is on input 2 and a client asks for input 5. If the switcher stays on 2, source
        // equals before and the client is sent "2 1"; if it changes to 5, the two differ and
        // announceRoutes() has the news.
        if (source != pending.before || !clients.contains(pending.socket) || source < 1 ||
            source > RoutingModel::InputCount)
            continue;
        send(pending.socket,
             RouterProtocolBlock::numbered(routingHeader, {{route.port - 1, QString::number(source - 1)}})
                 .serialize());
    }
}

bool RouterProtocolDoor::labels(const Client& client, const RouterProtocolBlock& block, bool inputs)
{
    QVector<RouterProtocolBlock::Entry> entries;
    if (!block.entries(&entries))
        return false;
    // The number of inputs is fixed, while that of the outputs follows the connected switcher.
    const int count = inputs ? RoutingModel::InputCount : outputCount();
    const int kind = inputs ? VideoInputName : OutputName;
    QMap<int, QString> names;
    for (const RouterProtocolBlock::Entry& entry : entries) {
        // The operator's rule: blanks around a name are slips, and it shows what it holds.
        const QString name = entry.value.trimmed();
        if (entry.port >= count || name.isEmpty() || !DisplayName::problem(name).isEmpty())
            return false;
        names.insert(entry.port + 1, name);
    }
    send(client.socket, ack);
    for (auto name = names.constBegin(); name != names.constEnd(); ++name) {
        // Names already in force are not set again, so a client that sends back its whole list
        // changes just those that differ.
        if (name.value() != parts.portNames->nameInForce(kind, name.key()))
            parts.portNames->setPortName(name.key(), name.value(), kind);
    }
    return true;
}

bool RouterProtocolDoor::lockBlock(const Client& client, const RouterProtocolBlock& block)
{
    QVector<RouterProtocolBlock::Entry> entries;
    if (!block.entries(&entries))
        return false;
    const QString owner = lockOwner(client.address);
    QMap<int, QChar> wanted;
    for (const RouterProtocolBlock::Entry& entry : entries) {
        const QString letter = entry.value.trimmed();
        // The size is checked first, because contains() would also accept "OU" or an empty text.
        if (entry.port >= outputCount() || letter.size() != 1 || !QStringLiteral("OUF").contains(letter))
            return false;
        // An operator's rights: another's lock is neither taken over nor forced open.
        const auto held = parts.locks->lockOf({RoutingLevel::Video, entry.port + 1});
        if (held && held->owner != owner)
            return false;
        wanted.insert(entry.port + 1, letter.at(0));
    }
    send(client.socket, ack);
    for (auto want = wanted.constBegin(); want != wanted.constEnd(); ++want) {
        const LevelOutput output{RoutingLevel::Video, want.key()};
        // An O for an output the client already holds and a U for a free one are acknowledged but
        // change nothing.
        const bool locked = parts.locks->isLocked(output);
        // F is handled like U: the check above has refused the block if another owner holds the
        // lock, so what is released here is the client's own.
        if (want.value() == QLatin1Char('O') && !locked)
            parts.locks->lock(output, owner);
        else if (want.value() != QLatin1Char('O') && locked)
            parts.locks->unlock(output, owner, false);
    }
    return true;
}

// ---- What clients are told

void RouterProtocolDoor::send(QTcpSocket* socket, const QByteArray& bytes)
{
    if (!clients.contains(socket) || bytes.isEmpty())
        return;
    // Looks at what is still unsent before the new bytes are added, so one write may go over the
    // limit and the next call drops the client. Callers have to look the client up again after a
    // send().
    if (socket->bytesToWrite() > MaxPendingBytes) {
        qDebug().noquote() << "router: dropped" << clients.value(socket).address
                           << "which does not read what it is sent";
        drop(socket);
        return;
    }
    socket->write(bytes);
}

void RouterProtocolDoor::sendAll(const QByteArray& bytes)
{
    const QList<QTcpSocket*> sockets = clients.keys();
    for (QTcpSocket* socket : sockets)
        send(socket, bytes);
}

// Built for each client anew, because the lock letters at its end depend on the client's address.
QByteArray RouterProtocolDoor::dump(const Client& client, bool withPreamble) const
{
    QByteArray text;
    if (withPreamble)
        text += RouterProtocolBlock(preambleHeader, {QStringLiteral("Version: ") + Version}).serialize();
    text += deviceBlock();
    // Without a switcher the protocol says nothing more.
    if (present())
        text += labelsBlock(true) + labelsBlock(false) + routingBlock() + locksBlock(client, {});
    return text;
}

bool RouterProtocolDoor::present() const
{
    return parts.session->state()->linkState() == LinkState::Connected;
}

int RouterProtocolDoor::outputCount() const
{
    // Nine until the switcher reports its model, as the automation door has it.
    const DoviruState* state = parts.session->state();
    return RoutingModel::outputCount(state->modelText().isEmpty() || state->nineOutputs() != 0);
}

// deviceChanged() compares this text with the last one, so a value that varied by itself would go
// out to all clients at each of its signals.
QByteArray RouterProtocolDoor::deviceBlock() const
{
    if (!present())
        return RouterProtocolBlock(deviceHeader, {QStringLiteral("Device present: false")}).serialize();
    const DoviruState* state = parts.session->state();
    const QString model = state->modelText();
    QStringList lines{QStringLiteral("Device present: true"),
                      QStringLiteral("Model name: QVKControl") +
                          (model.isEmpty() ? QString() : QLatin1Char(' ') + model)};
    // Reduced to its hex digits, so "AA:BB:0C" becomes "aabb0c". When nothing remains the line is
    // left out rather than sent without a value.
    QString id = state->macAddress().toLower();
    id.remove(QRegularExpression(QStringLiteral("[^0-9a-f]")));
    if (!id.isEmpty())
        lines.append(QStringLiteral("Unique ID: ") + id);
    lines << QStringLiteral("Video inputs: %1").arg(RoutingModel::InputCount)
          << QStringLiteral("Video processing units: 0")
          << QStringLiteral("Video outputs: %1").arg(outputCount())
          << QStringLiteral("Video monitoring outputs: 0") << QStringLiteral("Serial ports: 0");
    return RouterProtocolBlock(deviceHeader, lines).serialize();
}

QByteArray RouterProtocolDoor::labelsBlock(bool inputs) const
{
    const int kind = inputs ? VideoInputName : OutputName;
    const QMap<int, QString> names =
        parts.portNames->namesInForce(kind, inputs ? RoutingModel::InputCount : outputCount());
    QMap<int, QString> lines;
    for (auto name = names.constBegin(); name != names.constEnd(); ++name)
        lines.insert(name.key() - 1, DisplayName::shown(name.value()));
    return RouterProtocolBlock::numbered(inputs ? inputLabelsHeader : outputLabelsHeader, lines).serialize();
}

QByteArray RouterProtocolDoor::routingBlock() const
{
    const QMap<int, int> routes = parts.session->state()->videoRoutes();
    QMap<int, QString> lines;
    for (int output = 1; output <= outputCount(); ++output) {
        // An output whose source is unknown or out of range gets no line. Output 4 on input 1 is
        // written as "3 0".
        const int source = routes.value(output, -1);
        if (source >= 1 && source <= RoutingModel::InputCount)
            lines.insert(output - 1, QString::number(source - 1));
    }
    return RouterProtocolBlock::numbered(routingHeader, lines).serialize();
}

QByteArray RouterProtocolDoor::locksBlock(const Client& client, const QList<int>& outputs) const
{
    QList<int> shown = outputs;
    // An empty list stands for all outputs. The condition reads outputs, not shown, which would
    // end the loop after its first append.
    for (int output = 1; outputs.isEmpty() && output <= outputCount(); ++output)
        shown.append(output);
    QMap<int, QString> lines;
    for (int output : shown)
        lines.insert(output - 1, lockLetter(client, {RoutingLevel::Video, output}));
    return RouterProtocolBlock::numbered(locksHeader, lines).serialize();
}

QString RouterProtocolDoor::lockLetter(const Client& client, const LevelOutput& output) const
{
    const auto lock = parts.locks->lockOf(output);
    if (!lock)
        return QStringLiteral("U");
    return lock->owner == lockOwner(client.address) ? QStringLiteral("O") : QStringLiteral("L");
}

void RouterProtocolDoor::deviceChanged()
{
    const bool now = present();
    const int outputs = outputCount();
    const QByteArray device = deviceBlock();
    // The dump contains the whole routing, so announced is brought up to it first and
    // announceRoutes() does not repeat the same routes.
    if (now && (!wasPresent || outputs != lastOutputs)) {
        // A switcher newly there, or of another size: every block but the preamble again.
        announced = parts.session->state()->videoRoutes();
        const QList<QTcpSocket*> sockets = clients.keys();
        for (QTcpSocket* socket : sockets) {
            if (clients.contains(socket))
                send(socket, dump(clients.value(socket), false));
        }
    } else if (device != lastDevice) {
        // A switcher that goes away ends up here: its block changes to "Device present: false",
        // and nothing else is sent.
        sendAll(device);
    }
    wasPresent = now;
    lastOutputs = outputs;
    lastDevice = device;
}

void RouterProtocolDoor::announceRoutes()
{
    const QMap<int, int> now = parts.session->state()->videoRoutes();
    // Nobody to tell: a client that connects gets the whole routing first.
    if (clients.isEmpty() || !present()) {
        // Kept up to date even so, or the next change would bring along older ones that a new
        // client already has from its dump.
        announced = now;
        return;
    }
    QMap<int, QString> changed;
    for (int output = 1; output <= outputCount(); ++output) {
        const int source = now.value(output, -1);
        // A source that becomes unknown is not announced but does go into announced. An output
        // that goes from input 4 to unknown and back to 4 is therefore told again when it returns.
        if (source >= 1 && source <= RoutingModel::InputCount && announced.value(output, -1) != source)
            changed.insert(output - 1, QString::number(source - 1));
    }
    announced = now;
    if (!changed.isEmpty())
        sendAll(RouterProtocolBlock::numbered(routingHeader, changed).serialize());
}
