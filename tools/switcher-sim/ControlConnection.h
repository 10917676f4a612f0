// One control connection: cuts the incoming stream into "{param=...}" commands and sends the
// replies, whole or in small pieces.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

class ControlConnection : public QObject
{
    Q_OBJECT

public:
    // dropAfter 0: never close; split 0: send replies whole.
    ControlConnection(QTcpSocket* socket, int dropAfter, int split, bool silent, QObject* parent);

    void sendReply(const QByteArray& bytes, const QString& logText);
    // Drops the connection at once.
    void abort();
    QString peer() const { return peerName; }

signals:
    void commandReceived(ControlConnection* connection, const QString& body);
    void closed(ControlConnection* connection);

private:
    void readCommands();
    void sendNextPiece();
    void closeWhenSent();

    QTcpSocket* socket;
    QString peerName;
    QByteArray incoming;
    QByteArray outgoing;
    QTimer pieceTimer;
    int dropAfter;
    int split;
    bool silent;
    int commandCount = 0;
    bool closing = false;
};
