// A client of a test's broker that subscribes to a filter and keeps what arrives.
#pragma once

#include "MqttClient.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

class BrokerWatcher
{
public:
    struct Broker
    {
        QString host;
        quint16 port = 0;
        // Both empty: a broker that lets anybody in.
        QString user;
        QString password;
    };

    BrokerWatcher(const Broker& broker, const QString& filter);

    // Until topic last carried payload.
    bool waitFor(const QString& topic, const QByteArray& payload);
    bool waitForTopic(const QString& topic);
    bool publish(const QString& topic, const QByteArray& payload, bool retain = false);

    // Retries soon after a broker that is not there yet, or went.
    static MqttTimings shortTimings();

    MqttClient client;
    QHash<QString, QByteArray> last;
    QHash<QString, bool> retainedFlags;
    QVector<QPair<QString, QByteArray>> arrivals;
};
