// The preset file: writing a preset as JSON, and reading one back with every rule checked.
#include "PresetFile.h"

#include "InputFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

// Turns a routing preset into an indented JSON document and back, and on the way back refuses
// whatever departs from the expected form. Writing and parsing share the key constants below, so
// renaming a key changes both directions at once and documents written earlier stop being
// readable. Reading a path loads the bytes under a size limit and hands them to the parser, which
// fills one result and stops at the first problem with an error text. An empty error means success
// there, while saving reports success by its return value.
const QString formatText = QStringLiteral("QVKControl routing preset");

const QString formatKey = QStringLiteral("format");
const QString versionKey = QStringLiteral("version");
const QString nameKey = QStringLiteral("name");
const QString modelKey = QStringLiteral("model");
const QString layoutKey = QStringLiteral("spliceLayout");
const QString routesKey = QStringLiteral("routes");
const QString namesKey = QStringLiteral("names");

// Keys of one entry in the routes list. All five are written for each output and required again on
// reading.
const QString outputKey = QStringLiteral("output");
const QString videoKey = QStringLiteral("video");
const QString analogAudioKey = QStringLiteral("analogAudio");
const QString hdmiAudioKey = QStringLiteral("hdmiAudio");
const QString infraredKey = QStringLiteral("infrared");

const QString videoInputsKey = QStringLiteral("videoInputs");
const QString audioInputsKey = QStringLiteral("audioInputs");
const QString outputsKey = QStringLiteral("outputs");
const QString audioOutputsKey = QStringLiteral("audioOutputs");
const QString infraredOutputsKey = QStringLiteral("infraredOutputs");

// JSON object keys are text, so each port number becomes plain decimal digits, the form
// portNumber() accepts on the way back. An empty map gives an empty object, not a missing key.
QJsonObject nameMap(const QMap<int, QString>& names)
{
    QJsonObject object;
    for (auto name = names.constBegin(); name != names.constEnd(); ++name)
        object.insert(QString::number(name.key()), name.value());
    return object;
}

// Accepts 3 and 3.0 but refuses 3.5, "3" and 1e10. On failure *number keeps its old value.
bool wholeNumber(const QJsonValue& value, int* number)
{
    // A missing key arrives here as an undefined value, so it is refused together with text,
    // booleans and null.
    if (!value.isDouble())
        return false;
    const double raw = value.toDouble();
    // The range is tested while the value is still a double, because converting a double outside
    // the range of int is undefined behaviour.
    if (std::floor(raw) != raw || raw < std::numeric_limits<int>::min() ||
        raw > std::numeric_limits<int>::max())
        return false;
    *number = int(raw);
    return true;
}

// A port key of a name map: decimal digits only, so that " 3" or "+3" are refused.
bool portNumber(const QString& key, int* port)
{
    // Nine digits reach at most 999999999, which is below the int maximum of 2147483647, so
    // toInt() below cannot overflow.
    if (key.isEmpty() || key.size() > 9)
        return false;
    // Comparing with '0' and '9' admits the ASCII digits only, whereas QChar::isDigit() would also
    // let digits of other scripts through.
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    *port = key.toInt();
    return true;
}

} // namespace

QByteArray PresetFile::write(const RoutingPreset& preset, const QString& name)
{
    QJsonObject document;
    document.insert(formatKey, formatText);
    document.insert(versionKey, FormatVersion);
    if (!name.isEmpty())
        document.insert(nameKey, name);
    document.insert(modelKey, RoutingPreset::modelName(preset.nineOutputs));
    document.insert(layoutKey, preset.spliceLayout);
    QJsonArray routes;
    // The map iterates in ascending key order, so the entries are written by output number.
    for (auto route = preset.routes.constBegin(); route != preset.routes.constEnd(); ++route) {
        routes.append(QJsonObject{{outputKey, route.key()},
                                  {videoKey, route->video},
                                  {analogAudioKey, route->analogAudio},
                                  {hdmiAudioKey, route->hdmiAudio},
                                  {infraredKey, route->infrared}});
    }
    document.insert(routesKey, routes);
    // All five name maps are written, even empty ones, although parse() lets each of them be
    // absent.
    document.insert(namesKey, QJsonObject{{videoInputsKey, nameMap(preset.names.videoInputs)},
                                          {audioInputsKey, nameMap(preset.names.audioInputs)},
                                          {outputsKey, nameMap(preset.names.outputs)},
                                          {audioOutputsKey, nameMap(preset.names.audioOutputs)},
                                          {infraredOutputsKey, nameMap(preset.names.infraredOutputs)}});
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Checks run from the outside in: JSON syntax, format and version, top-level keys, then each
// value, and at last the preset as a whole. Later steps rely on the types the earlier ones
// established.
PresetFile::Parsed PresetFile::parse(const QByteArray& document)
{
    Parsed parsed;
    // Starting from a fresh Parsed drops whatever was filled in so far, so a refused document
    // never hands out half a preset or a name along with its error.
    const auto refuse = [&parsed](const QString& error) {
        parsed = Parsed();
        parsed.error = error;
        return parsed;
    };
    // The checks of one object: every key known, the required ones present.
    const auto unknownOrMissing = [](const QJsonObject& object, const QStringList& required,
                                     const QStringList& optional, const QString& where) {
        // Unknown keys are looked for first, so a misspelt required key is reported by its wrong
        // spelling rather than as missing.
        for (auto key = object.constBegin(); key != object.constEnd(); ++key) {
            if (!required.contains(key.key()) && !optional.contains(key.key()))
                return tr("Unknown key \"%1\" in %2.").arg(key.key(), where);
        }
        for (const QString& key : required) {
            if (!object.contains(key))
                return tr("The key \"%1\" is missing in %2.").arg(key, where);
        }
        return QString();
    };
    const auto notWhole = [](const QString& key, const QString& where) {
        return tr("\"%1\" in %2 must be a whole number.").arg(key, where);
    };

    QJsonParseError jsonError;
    const QJsonDocument json = QJsonDocument::fromJson(document, &jsonError);
    if (jsonError.error != QJsonParseError::NoError)
        return refuse(tr("The file is not JSON: %1 at character %2.")
                          .arg(jsonError.errorString())
                          .arg(jsonError.offset));
    if (!json.isObject())
        return refuse(tr("The file is not a routing preset: it holds no JSON object."));
    const QJsonObject top = json.object();
    // toString() gives an empty string for a missing or non-text value, so both cases fail this
    // comparison too.
    if (top.value(formatKey).toString() != formatText)
        return refuse(tr("The file is not a routing preset of this program (\"%1\" is missing or wrong).")
                          .arg(formatKey));
    int version = 0;
    if (!wholeNumber(top.value(versionKey), &version))
        return refuse(tr("The file has no format version (\"%1\" must be a whole number).").arg(versionKey));
    // The version is settled before the key check below. A document of another version is
    // therefore refused for its version, even if it also carries keys this one does not know.
    if (version != FormatVersion)
        return refuse(tr("The preset format version %1 is not supported; this program reads version %2.")
                          .arg(version)
                          .arg(FormatVersion));

    const QString presetWhere = tr("the preset");
    QString error = unknownOrMissing(top, {formatKey, versionKey, modelKey, layoutKey, routesKey},
                                     {nameKey, namesKey}, presetWhere);
    if (!error.isEmpty())
        return refuse(error);

    // A reference into the result, so values land in parsed as they are read. Any failure after
    // this point has to leave through refuse(), which clears them.
    RoutingPreset& preset = parsed.preset;
    if (top.contains(nameKey)) {
        if (!top.value(nameKey).isString())
            return refuse(tr("\"%1\" in %2 must be text.").arg(nameKey, presetWhere));
        // The text is checked as it stands in the document, and only a name that passes is stored,
        // in its normalised form. Without the key, parsed.name stays empty.
        const QString problem = RoutingPreset::nameProblem(top.value(nameKey).toString());
        if (!problem.isEmpty())
            return refuse(problem);
        parsed.name = RoutingPreset::normalisedName(top.value(nameKey).toString());
    }
    const QString model = top.value(modelKey).toString();
    // A model that is not text has become an empty string here. The message converts the raw value
    // instead, so that a number 5 in the file is shown as 5 and not as nothing.
    if (model != RoutingPreset::modelName(true) && model != RoutingPreset::modelName(false))
        return refuse(
            tr("Unknown model \"%1\" (%2 or %3).")
                .arg(top.value(modelKey).isString() ? model : top.value(modelKey).toVariant().toString(),
                     RoutingPreset::modelName(false), RoutingPreset::modelName(true)));
    preset.nineOutputs = model == RoutingPreset::modelName(true);
    // This settles only that the layout is a whole number that fits an int. Its range is not
    // tested here.
    if (!wholeNumber(top.value(layoutKey), &preset.spliceLayout))
        return refuse(notWhole(layoutKey, presetWhere));

    if (!top.value(routesKey).isArray())
        return refuse(tr("\"%1\" in %2 must be a list.").arg(routesKey, presetWhere));
    const QJsonArray routes = top.value(routesKey).toArray();
    for (int i = 0; i < routes.size(); ++i) {
        // Entries are counted from 1 in messages: the first element of the list, index 0, is
        // "route entry 1".
        const QString where = tr("route entry %1").arg(i + 1);
        if (!routes.at(i).isObject())
            return refuse(tr("%1 must be an object.").arg(where));
        const QJsonObject entry = routes.at(i).toObject();
        error = unknownOrMissing(entry, {outputKey, videoKey, analogAudioKey, hdmiAudioKey, infraredKey}, {},
                                 where);
        if (!error.isEmpty())
            return refuse(error);
        int output = 0;
        RoutingPreset::OutputRoute route;
        // Pairs each key with the variable it fills, so one loop reads all five. The output number
        // is kept apart from the route because it becomes the key of preset.routes. A new field
        // needs an entry here, in the required keys above and in write().
        const std::pair<const QString*, int*> fields[] = {{&outputKey, &output},
                                                          {&videoKey, &route.video},
                                                          {&analogAudioKey, &route.analogAudio},
                                                          {&hdmiAudioKey, &route.hdmiAudio},
                                                          {&infraredKey, &route.infrared}};
        for (const auto& [key, value] : fields) {
            if (!wholeNumber(entry.value(*key), value))
                return refuse(notWhole(*key, where));
        }
        // QMap::insert() replaces an existing value, so without this test a repeated output would
        // silently overwrite the earlier entry.
        if (preset.routes.contains(output))
            return refuse(tr("Output %1 is listed twice in \"%2\".").arg(output).arg(routesKey));
        preset.routes.insert(output, route);
    }

    if (top.contains(namesKey)) {
        if (!top.value(namesKey).isObject())
            return refuse(tr("\"%1\" in %2 must be an object.").arg(namesKey, presetWhere));
        const QJsonObject names = top.value(namesKey).toObject();
        // Nothing is required inside "names", so an empty object passes, but a misspelt map name
        // is refused instead of being ignored.
        error = unknownOrMissing(
            names, {}, {videoInputsKey, audioInputsKey, outputsKey, audioOutputsKey, infraredOutputsKey},
            QStringLiteral("\"%1\"").arg(namesKey));
        if (!error.isEmpty())
            return refuse(error);
        const std::pair<const QString*, QMap<int, QString>*> maps[] = {
            {&videoInputsKey, &preset.names.videoInputs},
            {&audioInputsKey, &preset.names.audioInputs},
            {&outputsKey, &preset.names.outputs},
            {&audioOutputsKey, &preset.names.audioOutputs},
            {&infraredOutputsKey, &preset.names.infraredOutputs}};
        for (const auto& [key, map] : maps) {
            // A map left out stays empty in the preset, the same result as an empty object.
            if (!names.contains(*key))
                continue;
            const QString where = QStringLiteral("\"%1\"/\"%2\"").arg(namesKey, *key);
            if (!names.value(*key).isObject())
                return refuse(tr("%1 must be an object.").arg(where));
            const QJsonObject entries = names.value(*key).toObject();
            for (auto name = entries.constBegin(); name != entries.constEnd(); ++name) {
                int port = 0;
                if (!portNumber(name.key(), &port))
                    return refuse(tr("\"%1\" in %2 is not a port number.").arg(name.key(), where));
                if (!name.value().isString())
                    return refuse(tr("\"%1\" in %2 must be text.").arg(name.key(), where));
                map->insert(port, name.value().toString());
            }
        }
    }

    // Runs last because it judges the preset as a whole, after all routes and names are in place.
    // Its text goes to the caller unchanged.
    const QString problem = preset.problem();
    if (!problem.isEmpty())
        return refuse(problem);
    return parsed;
}

// Every failure, from the path to the content, comes back in the error member. In the cases
// handled here the preset beside it is a default one.
PresetFile::Parsed PresetFile::read(const QString& path)
{
    Parsed refused;
    refused.error = InputFile::problem(path);
    if (!refused.error.isEmpty())
        return refused;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refused.error = tr("The file cannot be read: %1").arg(file.errorString());
        return refused;
    }
    // One byte more than allowed tells a file at the limit from a larger one, whatever size
    // the file system reports.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    // With the limit of 262144 bytes, at most 262145 are read: a file of exactly 262144 passes,
    // and one byte more is enough to refuse it.
    if (bytes.size() > MaxFileSize) {
        refused.error =
            tr("The file is larger than %1 KB; a routing preset is much smaller.").arg(MaxFileSize / 1024);
        return refused;
    }
    // QFile::read() returns only the bytes it got and cannot signal an error by itself. Asking the
    // file afterwards keeps a broken read from being parsed as a short document.
    if (file.error() != QFileDevice::NoError) {
        refused.error = tr("The file cannot be read: %1").arg(file.errorString());
        return refused;
    }
    return parse(bytes);
}

bool PresetFile::save(const QString& path, const RoutingPreset& preset, const QString& name, QString* error)
{
    // Written aside and renamed at the end, so that a failed export leaves no half file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = tr("The file cannot be written: %1").arg(file.errorString());
        return false;
    }
    file.write(write(preset, name));
    // The result of write() above needs no test of its own: QSaveFile remembers a write error, and
    // commit() then fails and leaves the existing target as it was.
    if (!file.commit()) {
        *error = tr("The file cannot be written: %1").arg(file.errorString());
        return false;
    }
    return true;
}
