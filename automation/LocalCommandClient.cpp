// The command line's side of the local socket.
#include "LocalCommandClient.h"

#include "AppPaths.h"
#include "LocalCommandServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QTextStream>

namespace {

// False when the connection closed or the time ran out before a whole line came.
bool readLine(QLocalSocket& socket, int timeoutMs, QByteArray* line)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState || deadline.hasExpired())
            return false;
        // A line may already sit in the buffer when the wait learns that the peer closed.
        if (!socket.waitForReadyRead(int(deadline.remainingTime())) && !socket.canReadLine())
            return false;
    }
    *line = socket.readLine();
    line->chop(1);
    if (line->endsWith('\r'))
        line->chop(1);
    return true;
}

bool isWatch(const QString& command)
{
    return command.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty)
               .compare(QLatin1String("WATCH"), Qt::CaseInsensitive) == 0;
}

} // namespace

int LocalCommandClient::run(const QString& line, QTextStream& out, QTextStream& err, int connectTimeoutMs,
                            int replyTimeoutMs)
{
    const QString command = line.trimmed();
    if (command.isEmpty() || command.contains(QLatin1Char('\n')) || command.contains(QLatin1Char('\r'))) {
        err << "QVKControl: a command is one line, such as \"GET LINK\"\n";
        err.flush();
        return ExitRefused;
    }
    QLocalSocket socket;
    socket.connectToServer(LocalCommandServer::serverName());
    if (!socket.waitForConnected(connectTimeoutMs)) {
        err << QStringLiteral("QVKControl: no QVKControl runs with the settings in %1\n")
                   .arg(QDir::toNativeSeparators(AppPaths::configDir()));
        err.flush();
        return ExitNotRunning;
    }
    socket.write(command.toUtf8() + '\n');
    QByteArray reply;
    if (!readLine(socket, replyTimeoutMs, &reply)) {
        err << (socket.state() == QLocalSocket::ConnectedState
                    ? QStringLiteral("QVKControl: no reply within %1 s\n").arg(replyTimeoutMs / 1000)
                    : QStringLiteral("QVKControl: the program closed the connection without a reply\n"));
        err.flush();
        return ExitRefused;
    }
    out << QString::fromUtf8(reply) << '\n';
    out.flush();
    if (!reply.startsWith("OK"))
        return ExitRefused;
    if (isWatch(command)) {
        // Events come when they come; only the program's end or an interrupt ends the watch.
        while (readLine(socket, -1, &reply)) {
            out << QString::fromUtf8(reply) << '\n';
            out.flush();
        }
    }
    return ExitOk;
}

bool LocalCommandClient::raiseRunning(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(LocalCommandServer::serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("RAISE\n");
    // The reply tells that the line arrived before this process ends; a program that listens but
    // does not answer still holds the settings, so a second one does not start either way.
    QByteArray reply;
    readLine(socket, timeoutMs, &reply);
    return true;
}
