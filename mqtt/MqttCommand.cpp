// One message received over MQTT, and the parser that turns it into a command for the switcher.
#include "MqttCommand.h"

#include "LevelPorts.h"

#include <QStringList>
#include <QTextCodec>

namespace {

// A plain decimal of at most three digits, else -1. Bytes, not a string: a conversion could stop
// at a NUL and take "8\0..." for 8.
int smallNumber(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 3)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::optional<MqttCommand> MqttCommand::parse(const QString& prefix, const QString& topic,
                                              const QByteArray& payload, int outputCount, QString* error)
{
    auto refuse = [error](const QString& why) -> std::optional<MqttCommand> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!topic.startsWith(prefix + QLatin1Char('/')))
        return refuse(QStringLiteral("not under the prefix"));
    const QStringList words = topic.mid(prefix.size() + 1).split(QLatin1Char('/'));
    MqttCommand command;
    if (words == QStringList{QStringLiteral("preset"), QStringLiteral("recall")}) {
        QTextCodec::ConverterState state;
        const QString name =
            QTextCodec::codecForName("UTF-8")->toUnicode(payload.constData(), payload.size(), &state);
        if (state.invalidChars > 0 || payload.contains('\0'))
            return refuse(QStringLiteral("the preset name is not UTF-8 text"));
        if (name.trimmed().isEmpty() || payload.size() > MaxPresetNameBytes)
            return refuse(QStringLiteral("the preset name is empty or too long"));
        command.kind = Kind::Recall;
        command.preset = name;
        return command;
    }
    if (words.size() != 3 || words.at(2) != QLatin1String("set"))
        return refuse(QStringLiteral("not a topic of commands"));
    const auto level = levelOf(words.at(0));
    if (!level)
        return refuse(QStringLiteral("no such level"));
    const int output = smallNumber(words.at(1).toUtf8());
    // Spelt as the state topic spells it, so that one output has one command topic.
    if (output < 1 || output > outputCount || words.at(1) != QString::number(output))
        return refuse(QStringLiteral("no such output"));
    const int source = smallNumber(payload);
    if (source < 0 || !isSource(*level, source))
        return refuse(QStringLiteral("not a source of this level"));
    command.level = *level;
    command.output = output;
    command.source = source;
    return command;
}

QString MqttCommand::levelName(RoutingLevel level)
{
    return LevelPorts::nameOf(level);
}

std::optional<RoutingLevel> MqttCommand::levelOf(const QString& name)
{
    for (RoutingLevel level :
         {RoutingLevel::Video, RoutingLevel::AnalogAudio, RoutingLevel::HdmiAudio, RoutingLevel::Infrared}) {
        if (name == levelName(level))
            return level;
    }
    return std::nullopt;
}

bool MqttCommand::isSource(RoutingLevel level, int source)
{
    if (source >= 0 && source <= RoutingModel::InputCount)
        return true;
    // Audio can also come from the audio embedded in an HDMI input, numbered from 101.
    const bool audio = level == RoutingLevel::AnalogAudio || level == RoutingLevel::HdmiAudio;
    return audio && source > RoutingModel::HdmiOffset &&
           source <= RoutingModel::HdmiOffset + RoutingModel::InputCount;
}
