// The simulated switcher on the network.
#include "SwitcherServer.h"

#include "ControlConnection.h"
#include "SimulatorLog.h"
#include "UploadReceiver.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <climits>

// Accepts control clients, hands each command to the upload receiver or to the switcher state, and
// sends the resulting frames back as one reply. start() has to open the ports before the clock for
// the scheduled front-panel routes begins to run; the constructor has already sorted those routes
// by time. A command passes through handleUploadCommand() first and reaches state.execute() only
// when it is not an upload word. options.address is the address in use: when a network command
// gives the state another loopback address, moveTo() rebinds the ports and then updates it.
SwitcherServer::SwitcherServer(const SimulatorOptions& options, QObject* parent)
    : QObject(parent), options(options), state(options.model, options.address),
      frontPanelRoutes(options.frontPanelRoutes)
{
    state.ignoreRoutesTo(options.ignoredOutputs);
    connect(&controlServer, &QTcpServer::newConnection, this, &SwitcherServer::acceptConnection);
    // Routes due at the same moment keep the order in which they were given.
    std::stable_sort(frontPanelRoutes.begin(), frontPanelRoutes.end(),
                     [](const SimulatorOptions::FrontPanelRoute& a,
                        const SimulatorOptions::FrontPanelRoute& b) { return a.atMs < b.atMs; });
    frontPanelTimer.setSingleShot(true);
    // A coarse timer may fire a little early; the routes must not come before their time.
    frontPanelTimer.setTimerType(Qt::PreciseTimer);
    connect(&frontPanelTimer, &QTimer::timeout, this, &SwitcherServer::applyFrontPanelRoutes);
}

bool SwitcherServer::start()
{
    // uploads stays null when the file port is refused; listenOn(), listeningLine(), moveTo() and
    // handleUploadCommand() test the pointer to tell the two cases apart.
    if (!options.refuseFilePort) {
        uploads = new UploadReceiver(options, this);
        connect(uploads, &UploadReceiver::uploadStored, this,
                [this](const QString& kind, int index, int size) { state.noteUpload(kind, index, size); });
    }
    if (!listenOn(options.address)) {
        return false;
    }
    SimulatorLog::always(listeningLine());
    // The front-panel times count from here, when a program can first connect.
    sinceStart.start();
    // This first call applies routes set for 0 ms before start() returns and arms the timer for
    // the first later one.
    applyFrontPanelRoutes();
    return true;
}

// nextFrontPanelRoute is a cursor into the sorted list, so a route is applied once even when the
// timer fires late. With routes at 0, 500 and 500 ms, the first call applies one and waits about
// 500 ms; the second applies the other two and leaves the timer stopped.
void SwitcherServer::applyFrontPanelRoutes()
{
    // Read once, so that the loop and the wait below use the same moment; waitMs is then at least
    // 1.
    const qint64 nowMs = sinceStart.elapsed();
    while (nextFrontPanelRoute < frontPanelRoutes.size() &&
           frontPanelRoutes.at(nextFrontPanelRoute).atMs <= nowMs) {
        const SimulatorOptions::FrontPanelRoute& route = frontPanelRoutes.at(nextFrontPanelRoute);
        state.frontPanelRoute(route.output, route.input);
        ++nextFrontPanelRoute;
    }
    if (nextFrontPanelRoute < frontPanelRoutes.size()) {
        const qint64 waitMs = frontPanelRoutes.at(nextFrontPanelRoute).atMs - nowMs;
        // QTimer takes an int. A wait beyond INT_MAX ms, about 24.8 days, is cut short; the
        // timeout then finds nothing due and arms the timer for the rest.
        frontPanelTimer.start(static_cast<int>(std::min<qint64>(waitMs, INT_MAX)));
    }
}

bool SwitcherServer::listenOn(const QHostAddress& address)
{
    if (!controlServer.listen(address, options.controlPort)) {
        SimulatorLog::error(QString("cannot listen on %1:%2: %3")
                                .arg(address.toString())
                                .arg(options.controlPort)
                                .arg(controlServer.errorString()));
        return false;
    }
    // Both ports open or neither. Closing the control port here also lets moveTo() listen again on
    // the old address with the same server object.
    if (uploads && !uploads->listen(address, SimulatorOptions::filePort)) {
        controlServer.close();
        return false;
    }
    return true;
}

QString SwitcherServer::listeningLine() const
{
    const QString filePart = uploads ? QString("files on %1:%2, stored in %3")
                                           .arg(options.address.toString())
                                           .arg(SimulatorOptions::filePort)
                                           .arg(options.storeDir)
                                     : QString("file-transfer port refused (--refuse-file-port)");
    return QString("%1 listening on %2:%3, %4")
        .arg(options.model, options.address.toString())
        .arg(options.controlPort)
        .arg(filePart);
}

void SwitcherServer::moveTo(const QHostAddress& address)
{
    controlServer.close();
    if (uploads) {
        uploads->close();
    }
    // Closing a QTcpServer only stops new connections; accepted ones live on and are aborted here.
    // They are found as children because acceptConnection() passes this object as their parent.
    for (ControlConnection* connection : findChildren<ControlConnection*>()) {
        connection->abort();
    }
    if (!listenOn(address)) {
        SimulatorLog::error(QString("staying on %1").arg(options.address.toString()));
        listenOn(options.address);
        return;
    }
    SimulatorLog::always(QString("moved from %1 to %2").arg(options.address.toString(), address.toString()));
    // Stored only after the new address is bound: until then the old value is the fallback, and it
    // names the origin in the log line above. listeningLine() reads the new one.
    options.address = address;
    SimulatorLog::always(listeningLine());
}

void SwitcherServer::acceptConnection()
{
    // One newConnection signal can stand for several waiting clients, so the queue is emptied
    // until it returns null.
    while (QTcpSocket* socket = controlServer.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto* connection = new ControlConnection(socket, options.dropAfter, options.split, options.silent,
                                                 options.replyDelayMs, this);
        SimulatorLog::traffic(QString("control %1 connected").arg(connection->peer()));
        connect(connection, &ControlConnection::commandReceived, this, &SwitcherServer::handleCommand);
        connect(connection, &ControlConnection::closed, this,
                [](ControlConnection* closed) { closed->deleteLater(); });
    }
}

void SwitcherServer::handleCommand(ControlConnection* connection, const QString& body)
{
    // Upload words must be taken out first, since execute() would report them as unknown.
    if (handleUploadCommand(body)) {
        return;
    }
    bool known = false;
    const QVector<ReplyFrame> replies = state.execute(body, &known);
    if (!known) {
        SimulatorLog::traffic(QString("ignored {param=%1}: unknown command").arg(body));
        return;
    }
    const QHostAddress reported(state.ipAddress());
    if (body.startsWith("&ip,") && reported != options.address) {
        if (reported.isInSubnet(QHostAddress("127.0.0.0"), 8)) {
            // After the command's own handling, which may still write on this connection.
            QTimer::singleShot(0, this, [this, reported]() { moveTo(reported); });
        } else {
            SimulatorLog::traffic(QString("network %1 is not a loopback address, still listening on %2")
                                      .arg(reported.toString(), options.address.toString()));
        }
    }
    QByteArray bytes;
    QStringList texts;
    for (const ReplyFrame& reply : replies) {
        bytes.append(reply.toBytes());
        texts.append(reply.text());
    }
    if (!bytes.isEmpty()) {
        // All frames of one answer leave in one write, as the switcher sends them.
        connection->sendReply(bytes, texts.join(' '));
    }
}

// Returns true for every upload word, refused ones included, so these commands get no reply on the
// control connection.
bool SwitcherServer::handleUploadCommand(const QString& body)
{
    static const QRegularExpression announcement("^(Upload_OSD|Upload_Subtitle|Update_EDID)(\\d+)$");
    const QRegularExpressionMatch m = announcement.match(body);
    if (!m.hasMatch() && body != "Done") {
        return false;
    }
    if (!uploads) {
        SimulatorLog::traffic(QString("ignored {param=%1}: no file-transfer port").arg(body));
        return true;
    }
    if (body == "Done") {
        uploads->finish();
        return true;
    }
    const QString word = m.captured(1);
    bool ok = false;
    const int index = m.captured(2).toInt(&ok);
    const int highest = word == "Upload_Subtitle" ? state.outputCount() : 8;
    if (!ok || index < 1 || index > highest) {
        SimulatorLog::traffic(
            QString("ignored {param=%1}: number out of range 1..%2").arg(body).arg(highest));
        return true;
    }
    const QString kind = word == "Upload_OSD" ? "osd" : word == "Upload_Subtitle" ? "subtitle" : "edid";
    uploads->announce(kind, index);
    return true;
}
