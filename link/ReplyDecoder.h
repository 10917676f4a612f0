// Turns the switcher's reply objects into the values the device state keeps.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include "OsdSettings.h"

// The switcher's JSON is taken as it comes: a value of an unexpected type reads as empty text or
// 0 rather than being converted, and a key that does not decode is skipped. Nothing here fails.
class ReplyDecoder
{
public:
    enum class Model
    {
        Unknown,
        EightOutputs, // "QVK0808"
        NineOutputs   // "QVK0809"
    };

    struct Version
    {
        Model model = Model::Unknown;
        QString modelText; // "QVK0808" or "QVK0809"; empty when the reply names no known model
        QString mcuText;   // "MCU : " and the reported version
        QString fpgaText;  // "FPGA: " and the reported version
    };

    struct NetworkInfo
    {
        QString ip;
        QString gateway;
        QString subnet;
        QString mac;
    };

    struct VideoMap
    {
        QMap<int, int> routes; // output -> source; the "mode" key lands on port 0
        int spliceLayout = 0;
    };

    struct InputResolutions
    {
        // False when the reply names no input at all (an input-state reply also reaches the
        // resolution decoding, as its keys contain "in"); the state then stays as it is.
        bool reported = false;
        QMap<int, bool> present; // inputs 1 to 8, whatever the model
        QMap<int, QString> resolutions;
    };

    // Value decoding shared by every reply.
    static QString textOf(const QJsonValue& value);
    // A JSON number with a whole value that an int can hold; 0 otherwise.
    static int integerOf(const QJsonValue& value);
    // A piece of a key read as a decimal number; 0 when it is not one.
    static int numberOf(const QString& piece);

    // The port-map rule of the replies: a key is a marker word around a port number; a key that
    // splits into anything but one piece is skipped, a key without the word lands on port 0 (or
    // on its own number), and of two keys naming the same port the later one in key order wins.
    static QMap<int, int> integerPortMap(const QJsonObject& obj, const QString& word);
    static QMap<int, QString> textPortMap(const QJsonObject& obj, const QString& word);

    static Version version(const QJsonObject& obj);
    static QMap<int, bool> inputStates(const QJsonObject& obj);
    static NetworkInfo network(const QJsonObject& obj);
    static VideoMap videoMap(const QJsonObject& obj);
    static QMap<int, int> audioMap(const QJsonObject& obj);
    static QMap<int, int> irMap(const QJsonObject& obj);
    static InputResolutions inputResolutions(const QJsonObject& obj);
    static QMap<int, QString> outputTimings(const QJsonObject& obj);
    static QMap<int, int> volumes(const QJsonObject& obj);
    // Every field is overwritten: a missing key gives false, 0 or empty text, not the defaults.
    static OsdSettings overlay(const QJsonObject& obj);
};
