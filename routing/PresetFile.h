// The preset file: a routing preset as a JSON document of this program's own, written by Export,
// read and checked by Import; project.db keeps presets in the same form.
#pragma once

#include "RoutingPreset.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// A document, format version 1:
//   {"format": "QVKControl routing preset", "version": 1, "name": "Lecture",
//    "model": "QVK0809", "spliceLayout": 3,
//    "routes": [{"output": 1, "video": 2, "analogAudio": 2, "hdmiAudio": 102, "infrared": 2}, ...],
//    "names": {"videoInputs": {"1": "Camera"}, "audioInputs": {}, "outputs": {},
//              "audioOutputs": {}, "infraredOutputs": {}}}
// "name" and "names" (and each of its five maps) may be left out; every other key is required,
// and no other key is accepted. "routes" lists every output of the model exactly once.
class PresetFile
{
    Q_DECLARE_TR_FUNCTIONS(PresetFile)

public:
    static constexpr int FormatVersion = 1;
    // Far above the largest preset (every name at its longest), far below what could hurt.
    static constexpr qint64 MaxFileSize = 256 * 1024;

    struct Parsed
    {
        RoutingPreset preset;
        QString name;  // the name the document carries, empty when it has none
        QString error; // empty when the document is a sound preset
    };

    // The document of a preset; with an empty name the "name" key is left out.
    static QByteArray write(const RoutingPreset& preset, const QString& name = QString());
    static Parsed parse(const QByteArray& document);

    // Reads and checks a file, refusing one larger than MaxFileSize before reading it whole.
    static Parsed read(const QString& path);
    // False with the reason in *error when the file cannot be written whole.
    static bool save(const QString& path, const RoutingPreset& preset, const QString& name, QString* error);
};
