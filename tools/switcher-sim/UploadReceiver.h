// The file-transfer side of the switcher: port 6666, one reply per received chunk, the
// acknowledgement after "{param=Done}", and the received files on disk.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include "SimulatorOptions.h"

class QTcpSocket;

class UploadReceiver : public QObject
{
    Q_OBJECT

public:
    UploadReceiver(const SimulatorOptions& options, QObject* parent);

    bool listen(const QHostAddress& address, quint16 port);
    // Stops listening and drops every file-transfer connection and the upload in progress.
    void close();

    // "{param=Upload_OSD3}" and its kin: the bytes that follow belong to kind-index.bin.
    void announce(const QString& kind, int index);
    // "{param=Done}": store the file and confirm.
    void finish();

signals:
    void uploadStored(const QString& kind, int index, int size);

private:
    void acceptConnection();
    void readChunk(QTcpSocket* socket);
    void answerTail();
    void reply(QTcpSocket* socket, const QByteArray& bytes, const QString& logText);
    void answerFinish(const QByteArray& bytes, const QString& logText);

    QTcpServer server;
    QString storeDir;
    bool noAck;
    bool silent;
    bool wrongAckPending;
    bool dropPending;
    QPointer<QTcpSocket> lastSocket;
    QString kind;
    int index = 0;
    QByteArray received;
    int unanswered = 0; // bytes of the chunk being received that no reply covers yet
    QTimer tailTimer;
};
