// The Home Assistant discovery of the bridge: one select entity per output and level.
#include "MqttDiscovery.h"

#include "MqttCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds the topic and the JSON message that let Home Assistant create a select entity for one
// output on one level. config() derives the state topic, forms the command topic from it, and
// takes its option texts from options(); its templates translate between those texts and the bare
// source numbers sent over MQTT. No state is kept and nothing is published here.
QString levelWords(RoutingLevel level)
{
    switch (level) {
    case RoutingLevel::Video:
        return QStringLiteral("video");
    case RoutingLevel::AnalogAudio:
        return QStringLiteral("analog audio");
    case RoutingLevel::HdmiAudio:
        return QStringLiteral("HDMI audio");
    case RoutingLevel::Infrared:
        break;
    }
    return QStringLiteral("infrared");
}

} // namespace

QString MqttDiscovery::topic(const QString& deviceId, RoutingLevel level, int output)
{
    // The two-string arg() fills %1 and %2 in one pass and leaves %3 for the number: device id ab,
    // HDMI audio, output 3 ends in qvkcontrol_ab/hdmi_3/config.
    return QStringLiteral("homeassistant/select/qvkcontrol_%1/%2_%3/config")
        .arg(deviceId, MqttCommand::levelName(level))
        .arg(output);
}

QStringList MqttDiscovery::options(const QMap<int, QString>& sources)
{
    QStringList texts;
    // QMap iterates by ascending key, an order config() relies on. The blank after the number is
    // where the command template splits.
    for (auto source = sources.constBegin(); source != sources.constEnd(); ++source)
        texts.append(QStringLiteral("%1 %2").arg(source.key()).arg(source.value()));
    return texts;
}

QByteArray MqttDiscovery::config(const Entity& entity)
{
    const QString level = MqttCommand::levelName(entity.level);
    const QString state = QStringLiteral("%1/%2/%3").arg(entity.prefix, level).arg(entity.output);
    const QStringList texts = options(entity.sources);
    // A JSON object is also a dictionary literal of the template language, its strings escaped
    // as that language reads them: the names go in as data, never as template text.
    QJsonObject byNumber;
    int i = 0;
    // Walks the same map as options() did, so i stays in step with the keys. Keys are strings
    // because a state arrives as text.
    for (auto source = entity.sources.constBegin(); source != entity.sources.constEnd(); ++source)
        byNumber.insert(QString::number(source.key()), texts.at(i++));
    const QString map = QString::fromUtf8(QJsonDocument(byNumber).toJson(QJsonDocument::Compact));

    QJsonObject device{{"identifiers", QJsonArray{QStringLiteral("qvkcontrol_") + entity.deviceId}},
                       {"name", entity.model.isEmpty() ? QStringLiteral("QVKControl")
                                                       : QStringLiteral("QVKControl ") + entity.model}};
    if (!entity.model.isEmpty())
        device.insert("model", entity.model);
    if (!entity.version.isEmpty())
        device.insert("sw_version", entity.version);
    // Choosing "3 Player" sends "3" to the command topic, the form MqttCommand::parse() takes; a
    // reported "3" is looked up and shows "3 Player", an unlisted number gives an empty text.
    // Commands are not retained, or the broker would replay an old one at each new subscription.
    const QJsonObject config{
        {"name", QStringLiteral("%1 %2").arg(entity.outputName, levelWords(entity.level))},
        {"unique_id", QStringLiteral("qvkcontrol_%1_%2_%3").arg(entity.deviceId, level).arg(entity.output)},
        {"state_topic", state},
        {"command_topic", state + QStringLiteral("/set")},
        {"options", QJsonArray::fromStringList(texts)},
        {"command_template", QStringLiteral("{{ value.split(' ')[0] }}")},
        {"value_template", QStringLiteral("{{ %1.get(value, '') }}").arg(map)},
        {"availability",
         QJsonArray{QJsonObject{
             {"topic", entity.prefix + QStringLiteral("/link")},
             // Not answering is no more use to a dashboard than offline.
             {"value_template", QStringLiteral("{{ 'online' if value == 'online' else 'offline' }}")}}}},
        {"qos", 1},
        {"retain", false},
        {"device", device}};
    return QJsonDocument(config).toJson(QJsonDocument::Compact);
}
