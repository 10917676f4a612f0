// The local socket through which a second start of the program, or its command line, reaches the
// program that already runs for the same config folder.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// One name per config folder and user: two copies of the program with different config.ini files
// run side by side, and no other user's command line reaches either.
class LocalCommandServer : public QObject
{
    Q_OBJECT

public:
    // Takes a connection over whose first line (without its LF) is a command; the socket is the
    // adopter's from then on, it deletes or reparents it.
    using Adopter = std::function<void(QLocalSocket* socket, const QByteArray& firstLine)>;

    // A longer first line gets 413 and the connection closes.
    static constexpr int MaxLineBytes = 4096;
    // How long a connection may take to send its first line before it is dropped.
    static constexpr int DefaultFirstLineTimeoutMs = 10000;
    // How long listen() waits for a program that may already listen on the name.
    static constexpr int DefaultProbeTimeoutMs = 2000;

    explicit LocalCommandServer(QObject* parent = nullptr);
    ~LocalCommandServer() override;

    // False with the reason when another program listens on serverName() or the socket cannot be
    // made; a socket file that a program left behind when it died is taken over.
    bool listen(QString* error);
    bool isListening() const;

    // Until one is set, commands are refused as refuseUnready() does.
    void setAdopter(Adopter adopter);
    void setFirstLineTimeout(int ms) { firstLineTimeoutMs = ms; }
    void setProbeTimeout(int ms) { probeTimeoutMs = ms; }

    // Derived from the absolute config folder (AppPaths::configDir()) and the user.
    static QString serverName();

    // Writes the line and its LF, closes once it is out, then deletes the socket.
    static void replyAndClose(QLocalSocket* socket, const QByteArray& line);
    // The answer while no automation door takes commands: 503.
    static void refuseUnready(QLocalSocket* socket, const QByteArray& firstLine);

signals:
    // A second start of the program asked this one to come forward instead.
    void raiseRequestedSig();

private:
    void acceptConnections();
    void readFirstLine(QLocalSocket* socket);
    void release(QLocalSocket* socket);
    bool someoneListens(const QString& name) const;

    QLocalServer* server;
    Adopter adopter;
    int firstLineTimeoutMs = DefaultFirstLineTimeoutMs;
    int probeTimeoutMs = DefaultProbeTimeoutMs;
};
