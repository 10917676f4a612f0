// One control connection: cuts the incoming stream into "{param=...}" commands and sends the
// replies, at once or late, whole or in small pieces.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>

class QTcpSocket;

class ControlConnection : public QObject
{
    Q_OBJECT

public:
    // dropAfter 0: never close; split 0: send replies whole; replyDelayMs 0: send at once.
    ControlConnection(QTcpSocket* socket, int dropAfter, int split, bool silent, int replyDelayMs,
                      QObject* parent);

    // The reply as it stands now; with a delay it leaves that much later, behind the replies
    // still waiting.
    void sendReply(const QByteArray& bytes, const QString& logText);
    // Drops the connection at once.
    void abort();
    QString peer() const { return peerName; }

signals:
    void commandReceived(ControlConnection* connection, const QString& body);
    void closed(ControlConnection* connection);

private:
    struct DelayedReply
    {
        qint64 dueNs;
        QByteArray bytes;
        QString logText;
    };

    void readCommands();
    void transmit(const QByteArray& bytes, const QString& logText);
    void sendDueReplies();
    void sendNextPiece();
    void closeWhenSent();

    QTcpSocket* socket;
    QString peerName;
    QByteArray incoming;
    QByteArray outgoing;
    QTimer pieceTimer;
    QQueue<DelayedReply> delayed; // due times ascend, so the replies keep their order
    QElapsedTimer clock;
    QTimer delayTimer;
    int dropAfter;
    int split;
    bool silent;
    int replyDelayMs;
    int commandCount = 0;
    bool closing = false;
};
