// Fuzz target: any message the broker may hand the MQTT bridge (the topic up to the first LF, the
// payload after it) gives either a command whose numbers are in range for the switcher or a
// refusal, on both switcher models.
#include "MqttCommand.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const int split = input.indexOf('\n');
    const QString topic = QString::fromUtf8(split < 0 ? input : input.left(split));
    const QByteArray payload = split < 0 ? QByteArray() : input.mid(split + 1);
    const QString prefix = QStringLiteral("qvkcontrol/020000000001");
    for (int outputs : {8, 9}) {
        QString error;
        const auto command = MqttCommand::parse(prefix, topic, payload, outputs, &error);
        if (!command) {
            check(!error.isEmpty());
            continue;
        }
        if (command->kind == MqttCommand::Kind::Recall) {
            check(!command->preset.trimmed().isEmpty());
            check(payload.size() <= MqttCommand::MaxPresetNameBytes);
            continue;
        }
        check(command->output >= 1 && command->output <= outputs);
        check(MqttCommand::isSource(command->level, command->source));
        check(topic == QStringLiteral("%1/%2/%3/set")
                           .arg(prefix, MqttCommand::levelName(command->level))
                           .arg(command->output));
        check(payload.size() <= 3 && payload.toInt() == command->source);
    }
    return 0;
}
