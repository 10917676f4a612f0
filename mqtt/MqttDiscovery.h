// The Home Assistant discovery of the bridge: one select entity per output and level, whose
// options are the level's sources.
#pragma once

#include "RoutingLevel.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class MqttDiscovery
{
public:
    struct Entity
    {
        QString deviceId;
        QString prefix;
        RoutingLevel level = RoutingLevel::Video;
        int output = 0;
        QString outputName;
        QMap<int, QString> sources; // source number -> name, 0 (off) included
        QString model;              // empty until reported
        QString version;
    };

    // "homeassistant/select/qvkcontrol_<device id>/<level>_<output>/config"
    static QString topic(const QString& deviceId, RoutingLevel level, int output);
    // "<n> <source name>", unique by the number, in the order of the numbers.
    static QStringList options(const QMap<int, QString>& sources);
    // The retained config message: topics, options and the templates that map an option to the
    // source number it commands and a reported number to its option.
    static QByteArray config(const Entity& entity);
};
