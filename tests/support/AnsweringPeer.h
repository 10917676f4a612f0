// A scripted switcher that answers the status queries the way the switcher does, for tests of
// what the session makes of answers, of their absence and of another switcher.
#pragma once

#include "ScriptedPeer.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class AnsweringPeer : public QObject
{
    Q_OBJECT

public:
    explicit AnsweringPeer(QObject* parent = nullptr);

    // Listens on address (a 127.x address), on a free port unless one is given.
    bool listen(const QString& address, quint16 port = 0);

    ScriptedPeer& peer() { return scripted; }
    quint16 port() const { return scripted.port(); }

    // Silent, it reads every command and answers none.
    void setSilent(bool on) { silent = on; }
    // These commands go unanswered, the others are answered.
    void leaveUnanswered(const QSet<QString>& commands) { unanswered = commands; }
    // What it reports from now on.
    void setModel(const QString& model);
    void setMac(const QString& mac);
    void setVideoSource(int output, int source);

    // How often command arrived on the current connection.
    int received(const QString& command) const;

private:
    void answer(const QByteArray& bytes);
    QByteArray answerTo(const QString& command) const;

    ScriptedPeer scripted;
    QString address;
    QString model = QStringLiteral("QVK0809");
    QString mac = QStringLiteral("00-11-22-33-44-55");
    QMap<int, int> video;
    bool silent = false;
    QSet<QString> unanswered;
    // A command split over reads waits here for its end.
    QByteArray partial;
};
