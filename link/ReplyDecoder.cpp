// Turns the switcher's reply objects into the values the device state keeps.
#include "ReplyDecoder.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// Splits each key at word and drops empty pieces: with "out", the key "out3" leaves "3" and lands
// on port 3, while "1out2" leaves two pieces and "out" none, so both are skipped. QJsonObject
// iterates in key order and insert() overwrites, so the later of two keys for one port wins.
template <typename T, typename Decode>
QMap<int, T> portMap(const QJsonObject& obj, const QString& word, Decode decode)
{
    QMap<int, T> map;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QStringList pieces = it.key().split(word, Qt::SkipEmptyParts);
        if (pieces.size() == 1)
            map.insert(ReplyDecoder::numberOf(pieces.first()), decode(it.value()));
    }
    return map;
}

// Stricter than numberOf(), whose toInt() also takes a sign: only the digits 0 to 9 pass. Empty
// text must fail, or the bare key "in" would be read as port 0 in inputResolutions().
bool isDecimal(const QStringRef& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString ReplyDecoder::textOf(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

int ReplyDecoder::integerOf(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // Outside the int range a cast is undefined; such a number is no port, route or volume.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()))
        return 0;
    // A fraction is refused rather than rounded: 3.0 gives 3, but 2.5 gives 0. The range check has
    // to come first, as it makes this cast defined.
    return std::trunc(number) == number ? static_cast<int>(number) : 0;
}

int ReplyDecoder::numberOf(const QString& piece)
{
    bool ok = false;
    const int number = piece.toInt(&ok, 10);
    // A number too large for an int also fails the conversion and gives 0, so port 0 collects
    // whatever could not be read.
    return ok ? number : 0;
}

QMap<int, int> ReplyDecoder::integerPortMap(const QJsonObject& obj, const QString& word)
{
    return portMap<int>(obj, word, &ReplyDecoder::integerOf);
}

QMap<int, QString> ReplyDecoder::textPortMap(const QJsonObject& obj, const QString& word)
{
    return portMap<QString>(obj, word, &ReplyDecoder::textOf);
}

ReplyDecoder::Version ReplyDecoder::version(const QJsonObject& obj)
{
    Version version;
    const QString type = textOf(obj.value(QLatin1String("type")));
    // Compared exactly: any other text, the same name in lower case included, names no model.
    if (type == QLatin1String("QVK0809"))
        version.model = Model::NineOutputs;
    else if (type == QLatin1String("QVK0808"))
        version.model = Model::EightOutputs;
    // modelText stays empty for an unknown type, so the text is set exactly when the model is.
    if (version.model != Model::Unknown)
        version.modelText = type;
    // The label is kept even when the version is missing, so these texts are never empty.
    version.fpgaText = QStringLiteral("FPGA: ") + textOf(obj.value(QLatin1String("FPGA")));
    version.mcuText = QStringLiteral("MCU : ") + textOf(obj.value(QLatin1String("MCU")));
    return version;
}

// Splits at the dash: "input-3" gives "input" and "3", hence port 3. The first piece is not
// checked, and a second piece that is no number lands on port 0. Inputs the reply does not name
// get no entry, unlike in inputResolutions().
QMap<int, bool> ReplyDecoder::inputStates(const QJsonObject& obj)
{
    QMap<int, bool> present;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QStringList pieces = it.key().split(QLatin1Char('-'), Qt::SkipEmptyParts);
        // Only the text "true" counts; the JSON boolean true does not.
        if (pieces.size() == 2)
            present.insert(numberOf(pieces.at(1)), textOf(it.value()) == QLatin1String("true"));
    }
    return present;
}

ReplyDecoder::NetworkInfo ReplyDecoder::network(const QJsonObject& obj)
{
    NetworkInfo info;
    info.ip = textOf(obj.value(QLatin1String("ip")));
    info.gateway = textOf(obj.value(QLatin1String("gateway")));
    info.subnet = textOf(obj.value(QLatin1String("subnet")));
    info.mac = textOf(obj.value(QLatin1String("mac")));
    return info;
}

ReplyDecoder::VideoMap ReplyDecoder::videoMap(const QJsonObject& obj)
{
    VideoMap map;
    map.routes = integerPortMap(obj, QStringLiteral("video"));
    // Read by its exact name, because port 0 of routes may hold the value of another key without
    // "video" that sorts after "mode".
    map.spliceLayout = integerOf(obj.value(QLatin1String("mode")));
    return map;
}

QMap<int, int> ReplyDecoder::audioMap(const QJsonObject& obj)
{
    return integerPortMap(obj, QStringLiteral("audio"));
}

QMap<int, int> ReplyDecoder::irMap(const QJsonObject& obj)
{
    return integerPortMap(obj, QStringLiteral("IR"));
}

ReplyDecoder::InputResolutions ReplyDecoder::inputResolutions(const QJsonObject& obj)
{
    InputResolutions result;
    // Every input starts as absent, so one the reply leaves out reads as having no signal.
    for (int port = 1; port <= 8; ++port)
        result.present.insert(port, false);
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // Only "in" and a port number: "input-1" of an input-state reply is no resolution.
        const QString& key = it.key();
        if (!key.startsWith(QLatin1String("in")) || !isDecimal(key.midRef(2)))
            continue;
        const int port = numberOf(key.mid(2));
        const QString value = textOf(it.value());
        result.reported = true;
        result.resolutions.insert(port, value);
        // Anything but the exact text "noinput" counts as a signal, even the empty text of a value
        // that is no string. Presence is only ever raised here: a port outside 1 to 8 gets an
        // entry only with a signal.
        if (value != QLatin1String("noinput"))
            result.present.insert(port, true);
    }
    return result;
}

QMap<int, QString> ReplyDecoder::outputTimings(const QJsonObject& obj)
{
    return textPortMap(obj, QStringLiteral("out"));
}

QMap<int, int> ReplyDecoder::volumes(const QJsonObject& obj)
{
    // A volume of 0 may be a real setting or a value that did not decode; the map does not tell
    // them apart.
    return integerPortMap(obj, QStringLiteral("Volume"));
}

OsdSettings ReplyDecoder::overlay(const QJsonObject& obj)
{
    OsdSettings record;
    // The switches arrive as text, so a JSON boolean true reads as off, here and for the
    // background.
    record.displayOn = textOf(obj.value(QLatin1String("Switch"))) == QLatin1String("true");
    record.speed = integerOf(obj.value(QLatin1String("Speed")));
    record.textColor = textOf(obj.value(QLatin1String("Color")));
    record.positionX = integerOf(obj.value(QLatin1String("Position_x")));
    record.positionY = integerOf(obj.value(QLatin1String("Position_y")));
    record.backgroundOn = textOf(obj.value(QLatin1String("Bg_switch"))) == QLatin1String("true");
    record.backgroundColor = textOf(obj.value(QLatin1String("Bg_Color")));
    record.moveDirection = textOf(obj.value(QLatin1String("Move_dir")));
    return record;
}
