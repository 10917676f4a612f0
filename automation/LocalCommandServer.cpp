// The local socket through which a second start of the program, or its command line, reaches the
// program that already runs.
#include "LocalCommandServer.h"

#include "AppPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The first-line deadline of a connection, found again when the connection is handed on.
const char DeadlineName[] = "qvk-first-line-deadline";

QString userId()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    // Named pipes are shared by every session of a machine; the name keeps users apart and the
    // access option keeps them out.
    const QByteArray user = qEnvironmentVariable("USERNAME").toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(user, QCryptographicHash::Sha256).toHex().left(8));
#endif
}

} // namespace

LocalCommandServer::LocalCommandServer(QObject* parent)
    : QObject(parent), server(new QLocalServer(this)), adopter(&LocalCommandServer::refuseUnready)
{
    // Without it any user of the machine could drive this user's switcher.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &LocalCommandServer::acceptConnections);
}

LocalCommandServer::~LocalCommandServer() = default;

QString LocalCommandServer::serverName()
{
    const QFileInfo folder(AppPaths::configDir());
    // The same folder reached through a link is the same program's.
    QString path = folder.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(folder.absoluteFilePath());
#ifdef Q_OS_WIN
    path = path.toLower();
#endif
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("qvkcontrol-%1-%2").arg(QString::fromLatin1(digest.left(16)), userId());
}

bool LocalCommandServer::listen(QString* error)
{
    if (server->isListening())
        return true;
    const QString name = serverName();
    // With an access option Qt binds beside the name and renames over it, so a program that
    // already listens would silently lose its socket: it is asked first.
    if (someoneListens(name)) {
        if (error)
            *error = tr("another QVKControl already listens on %1").arg(name);
        return false;
    }
    // Nobody answers, so whatever is left there belongs to a program that died.
    QLocalServer::removeServer(name);
    if (server->listen(name))
        return true;
    if (server->serverError() == QAbstractSocket::AddressInUseError && !someoneListens(name)) {
        QLocalServer::removeServer(name);
        if (server->listen(name))
            return true;
    }
    if (error)
        *error = server->errorString();
    return false;
}

bool LocalCommandServer::isListening() const
{
    return server->isListening();
}

void LocalCommandServer::setAdopter(Adopter newAdopter)
{
    adopter = newAdopter ? std::move(newAdopter) : Adopter(&LocalCommandServer::refuseUnready);
}

bool LocalCommandServer::someoneListens(const QString& name) const
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool answered = probe.waitForConnected(probeTimeoutMs);
    probe.abort();
    return answered;
}

void LocalCommandServer::acceptConnections()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        auto* deadline = new QTimer(socket);
        deadline->setObjectName(QLatin1String(DeadlineName));
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, socket]() {
            // The timer goes with its socket, not from inside its own signal.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        });
        deadline->start(firstLineTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { readFirstLine(socket); });
        // A probe of a second start, or a client that gave up, goes without a line.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket]() {
            release(socket);
            socket->deleteLater();
        });
        readFirstLine(socket);
    }
}

void LocalCommandServer::readFirstLine(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxLineBytes + 1) {
            release(socket);
            replyAndClose(socket, "ERR 413 line too long");
        }
        return;
    }
    // Room for the longest line, its CR and its LF, and one byte more to tell a longer one.
    QByteArray line = socket->readLine(MaxLineBytes + 3);
    const bool whole = line.endsWith('\n');
    line.chop(whole ? 1 : 0);
    if (line.endsWith('\r'))
        line.chop(1);
    release(socket);
    if (!whole || line.size() > MaxLineBytes) {
        replyAndClose(socket, "ERR 413 line too long");
        return;
    }
    if (line == "RAISE") {
        replyAndClose(socket, "OK raised");
        emit raiseRequestedSig();
        return;
    }
    adopter(socket, line);
}

void LocalCommandServer::release(QLocalSocket* socket)
{
    socket->disconnect(this);
    delete socket->findChild<QTimer*>(QLatin1String(DeadlineName), Qt::FindDirectChildrenOnly);
}

void LocalCommandServer::replyAndClose(QLocalSocket* socket, const QByteArray& line)
{
    if (socket->state() != QLocalSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->write(line + '\n');
    // Waits for what is still to be written before it closes.
    socket->disconnectFromServer();
}

void LocalCommandServer::refuseUnready(QLocalSocket* socket, const QByteArray& firstLine)
{
    Q_UNUSED(firstLine)
    replyAndClose(socket, "ERR 503 automation door not ready");
}
