// A routing preset: the model it was taken on, the splice layout, the four routes of every output
// and the port names in force; the rules a preset keeps and the commands that recall it.
#pragma once

#include "RoutingModel.h"
#include "RoutingSnapshot.h"

#include <QCoreApplication>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVector>

#include <optional>

class RoutingPreset
{
    Q_DECLARE_TR_FUNCTIONS(RoutingPreset)

public:
    // The routes of one output, numbered as the switcher's reports number them: video and
    // infrared 0 (none) or an input 1 to 8; audio 0, an audio input 1 to 8, or 100 + n for the
    // embedded audio of HDMI input n.
    struct OutputRoute
    {
        int video = 0;
        int analogAudio = 0;
        int hdmiAudio = 0;
        int infrared = 0;
        bool operator==(const OutputRoute& other) const
        {
            return video == other.video && analogAudio == other.analogAudio && hdmiAudio == other.hdmiAudio &&
                   infrared == other.infrared;
        }
    };

    // Port names by port number: inputs 1 to 8, outputs 1 to the model's output count.
    struct PortNames
    {
        QMap<int, QString> videoInputs;
        QMap<int, QString> audioInputs;
        QMap<int, QString> outputs;
        QMap<int, QString> audioOutputs;
        QMap<int, QString> infraredOutputs;
        bool isEmpty() const
        {
            return videoInputs.isEmpty() && audioInputs.isEmpty() && outputs.isEmpty() &&
                   audioOutputs.isEmpty() && infraredOutputs.isEmpty();
        }
        bool operator==(const PortNames& other) const
        {
            return videoInputs == other.videoInputs && audioInputs == other.audioInputs &&
                   outputs == other.outputs && audioOutputs == other.audioOutputs &&
                   infraredOutputs == other.infraredOutputs;
        }
    };

    // What a recall sends to a switcher of a given model, and what the operator is told about a
    // preset taken on the other model.
    struct RecallPlan
    {
        QVector<RoutingModel::RoutingStep> steps;
        int outputs = 0; // outputs 1 to this are recalled
        QString note;    // empty when the models agree
    };

    static constexpr int MaxNameLength = 64;      // of a preset's name
    static constexpr int MaxPortNameLength = 128; // of a port name a preset carries

    bool nineOutputs = true;
    int spliceLayout = 6;
    QMap<int, OutputRoute> routes; // outputs 1 to outputCount(), each once
    PortNames names;

    int outputCount() const { return RoutingModel::outputCount(nineOutputs); }
    static QString modelName(bool nineOutputs);

    static bool isVideoSource(int source);
    static bool isAudioSource(int source);

    // A preset's name as it is kept: without the blanks around it.
    static QString normalisedName(const QString& name);
    // What is wrong with a name, for the operator; empty when it can be kept.
    static QString nameProblem(const QString& name);

    // The first rule the preset breaks, for the operator; empty when it keeps them all.
    QString problem() const;

    // The routing as the switcher's reports left it (the device state's snapshot), with the names
    // in force (ports out of range and empty names are left out). None, with the reason in
    // *problem, while an output's routes have not been reported or a reported value cannot be
    // recalled.
    static std::optional<RoutingPreset> capture(const RoutingSnapshot& reported,
                                                const PortNames& namesInForce, QString* problem);

    // The layout first, then the video, analog-audio, HDMI-audio and infrared routes, each for
    // outputs 1 to the smaller of the two models' counts.
    RecallPlan recallPlan(bool targetNineOutputs) const;

    bool operator==(const RoutingPreset& other) const
    {
        return nineOutputs == other.nineOutputs && spliceLayout == other.spliceLayout &&
               routes == other.routes && names == other.names;
    }
};

Q_DECLARE_METATYPE(RoutingPreset::PortNames)
