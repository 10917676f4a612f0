// Fuzz target: whatever a file holds, the preset check never crashes; what it accepts keeps every
// rule of a preset, and writing it out and reading it back gives the same preset and name.
#include "PresetFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// A sound preset document, so that changes to it reach the checks behind the JSON syntax.
QJsonObject soundDocument()
{
    RoutingPreset preset;
    for (int out = 1; out <= 9; ++out)
        preset.routes.insert(out, {out % 9, out % 8 + 1, 100 + out % 8 + 1, 0});
    preset.names.outputs = {{1, "Projector"}};
    return QJsonDocument::fromJson(PresetFile::write(preset, "Lecture")).object();
}

// Applies the changes the bytes spell out: each takes three bytes, an operation and two values.
QByteArray changedDocument(const uint8_t* data, size_t size)
{
    static const QStringList topKeys{"format", "version", "name", "model", "spliceLayout", "routes", "names"};
    static const QStringList routeKeys{"output", "video", "analogAudio", "hdmiAudio", "infrared"};
    static const QStringList nameMaps{"videoInputs", "audioInputs", "outputs", "audioOutputs",
                                      "infraredOutputs"};
    QJsonObject top = soundDocument();
    for (size_t at = 0; at + 2 < size; at += 3) {
        const int a = data[at + 1];
        const int b = data[at + 2];
        // Values around the edges of every range: -8 to 247.
        const int value = b - 8;
        switch (data[at] % 7) {
        case 0: {
            QJsonArray routes = top.value("routes").toArray();
            if (routes.isEmpty())
                break;
            QJsonObject entry = routes.at(a % routes.size()).toObject();
            entry.insert(routeKeys.at(b % routeKeys.size()), value % 128);
            routes.replace(a % routes.size(), entry);
            top.insert("routes", routes);
            break;
        }
        case 1:
            top.remove(topKeys.at(a % topKeys.size()));
            break;
        case 2:
            top.insert("model", a % 2 ? "QVK0808" : "QVK0809");
            break;
        case 3: {
            QJsonObject names = top.value("names").toObject();
            QJsonObject map = names.value(nameMaps.at(a % nameMaps.size())).toObject();
            map.insert(QString::number(value % 12), QString(b % 140, QLatin1Char('n')));
            names.insert(nameMaps.at(a % nameMaps.size()), map);
            top.insert("names", names);
            break;
        }
        case 4:
            top.insert(QString(QLatin1Char('k')) + QString::number(a), b);
            break;
        case 5:
            top.insert(topKeys.at(a % topKeys.size()), value % 10);
            break;
        case 6: {
            QJsonArray routes = top.value("routes").toArray();
            if (a % 2 && !routes.isEmpty())
                routes.removeAt(b % routes.size());
            else
                routes.append(QJsonObject{{"output", value % 12},
                                          {"video", 1},
                                          {"analogAudio", 1},
                                          {"hdmiAudio", 101},
                                          {"infrared", 1}});
            top.insert("routes", routes);
            break;
        }
        }
    }
    return QJsonDocument(top).toJson();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses: the bytes as a file, or changes to a sound document.
    const QByteArray bytes = size > 0 && data[0] % 2
                                 ? changedDocument(data + 1, size - 1)
                                 : QByteArray(reinterpret_cast<const char*>(data), int(size));
    const PresetFile::Parsed parsed = PresetFile::parse(bytes);
    if (!parsed.error.isEmpty())
        return 0;
    check(parsed.preset.problem().isEmpty());
    check(parsed.preset.routes.size() == parsed.preset.outputCount());
    const PresetFile::Parsed again = PresetFile::parse(PresetFile::write(parsed.preset, parsed.name));
    check(again.error.isEmpty());
    check(again.preset == parsed.preset);
    check(again.name == parsed.name);
    return 0;
}
