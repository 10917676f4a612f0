// One message received over MQTT, and the parser that turns it into a command for the switcher.
#pragma once

#include "RoutingLevel.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct MqttCommand
{
    enum class Kind
    {
        Route, // <prefix>/<level>/<output>/set
        Recall // <prefix>/preset/recall
    };

    Kind kind = Kind::Route;
    RoutingLevel level = RoutingLevel::Video;
    int output = 0; // 1 to the output count; on hdmi the HDMI audio of output n
    int source = 0; // 0 clears; 1-8, and 101-108 on the audio levels
    QString preset; // Recall

    static constexpr int MaxPresetNameBytes = 256;

    // A message under prefix; nothing unless it is a valid source for a valid output or a preset
    // name, with what is wrong in *error. A pure function of its input, fuzzed.
    static std::optional<MqttCommand> parse(const QString& prefix, const QString& topic,
                                            const QByteArray& payload, int outputCount, QString* error);

    // "video", "analog", "hdmi", "ir": the words of the topics, as the automation door has them.
    static QString levelName(RoutingLevel level);
    static std::optional<RoutingLevel> levelOf(const QString& name);
    // Whether source may feed an output of level.
    static bool isSource(RoutingLevel level, int source);
};
