// One connection of the automation door: the lines it sends, one command at a time, and the reply
// and event lines it is sent.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

class QIODevice;

class AutomationClient : public QObject
{
    Q_OBJECT

public:
    // A line longer than this gets 413 and the connection closes.
    static constexpr int MaxLineBytes = 4096;
    // A client that does not read what it is sent is dropped once this much waits for it.
    static constexpr qint64 MaxPendingBytes = 1024 * 1024;

    // Takes the device over (a connected TCP or local socket); trusted clients (the local socket of
    // this user) need no token.
    AutomationClient(QIODevice* device, const QString& peer, bool trusted, QObject* parent = nullptr);

    QString peer() const { return peerName; }
    bool isAuthenticated() const { return authenticated; }
    void setAuthenticated() { authenticated = true; }
    bool isWatching() const { return watching; }
    void setWatching() { watching = true; }

    // Handles a line as if the client had sent it (the first line a local client sent).
    void feed(const QByteArray& line);
    // The one reply line of the command in hand; the next command follows.
    void reply(const QString& line);
    // An event line, to a watching client only.
    void event(const QString& line);
    // Replies, then closes once the line is out.
    void replyAndClose(const QString& line);

signals:
    // One command at a time: the next comes after reply().
    void commandSig(const QByteArray& line);
    void closedSig();

private:
    void readLines();
    void nextCommand();
    void write(const QString& line);
    void close();

    QPointer<QIODevice> device;
    QString peerName;
    bool authenticated;
    bool watching = false;
    bool busy = false;
    bool closing = false;
    QByteArray buffer;
    QQueue<QByteArray> lines;
};
