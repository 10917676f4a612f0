// The routing rules: splice layouts, the commands a drop sends, and how a routed source reads.
#pragma once

#include <QMap>
#include <QString>
#include <QVector>

#include <optional>

class RoutingModel
{
public:
    // View kinds: which tables a refresh rewrites and which commands a drop sends. 2 is the
    // joint table's splice route; its refresh is the video one.
    enum ViewKind
    {
        VideoView = 0,
        AnalogAudioView = 1,
        SpliceView = 2,
        InfraredView = 3,
        HdmiAudioView = 4
    };

    // Kinds of MessageDistance::switchRoute.
    enum SwitchKind
    {
        SwitchVideo = 0,
        SwitchAudio = 1,
        SwitchInfrared = 2,
        SwitchSpliceVideo = 3 // video to the splice output 101
    };

    struct SwitchCommand
    {
        int input;
        int output;
        int kind; // SwitchKind
        bool operator==(const SwitchCommand& other) const
        {
            return input == other.input && output == other.output && kind == other.kind;
        }
    };

    // One command of a paced sequence (a preset's recall): a splice layout or a switch.
    struct RoutingStep
    {
        enum Kind
        {
            Layout,
            Switch
        };
        Kind kind = Switch;
        int layout = 0;                           // Layout: the index 0 to 6
        SwitchCommand command{0, 0, SwitchVideo}; // Switch
        static RoutingStep layoutStep(int index) { return {Layout, index, {0, 0, SwitchVideo}}; }
        static RoutingStep switchStep(int input, int output, int kind)
        {
            return {Switch, 0, {input, output, kind}};
        }
        bool operator==(const RoutingStep& other) const
        {
            return kind == other.kind && layout == other.layout && command == other.command;
        }
    };

    // A route as the switcher's routing reports show it: the map (video, audio or infrared), the
    // port the map names (audio outputs from 101 are HDMI-embedded) and the source.
    struct ReportedRoute
    {
        enum Map
        {
            VideoMap,
            AudioMap,
            InfraredMap
        };
        Map map;
        int port;
        int source;
        bool operator==(const ReportedRoute& other) const
        {
            return map == other.map && port == other.port && source == other.source;
        }
    };

    struct SpliceLayout
    {
        int columns;
        int rows;
        int screens; // outputs a joint drop feeds
    };

    // The names the source labels show, by input number: video (HDMI) inputs and audio inputs.
    struct SourceNames
    {
        QMap<int, QString> video;
        QMap<int, QString> audio;
    };

    // Eight video and eight audio inputs on both models; eight or nine outputs.
    static constexpr int InputCount = 8;
    static int outputCount(bool nineOutputs) { return nineOutputs ? 9 : 8; }
    // The HDMI-audio outputs and the embedded audio of HDMI inputs are numbered from 101.
    static constexpr int HdmiOffset = 100;
    // The video output that feeds every screen of the splice layout in force.
    static constexpr int SpliceOutput = 101;

    // Joint grid of a layout index 0 to 6; none for any other index.
    static std::optional<SpliceLayout> spliceLayout(int index, bool nineOutputs);
    // The grid of the output tables: four by two on the eight-output model, three by three on the
    // nine-output one.
    static SpliceLayout outputGrid(bool nineOutputs);

    static QVector<SwitchCommand> dropCommands(int viewKind, int input, int output);
    // Outputs whose video route a drop records at once; the other routes follow the switcher's
    // next report.
    static QVector<int> videoOutputsSetByDrop(int viewKind, int output, int spliceLayoutIndex,
                                              bool nineOutputs);

    // "Route to all outputs" of a video input: on the video tab a video switch to every output,
    // on the splice tab one switch to the splice output, which feeds every screen of the wall.
    static QVector<RoutingStep> routeToAllSteps(int viewKind, int input, bool nineOutputs);
    // The routes the switcher's reports show once the switches of the steps are done, one per map
    // and port (a later switch of the same port wins), in the order of the steps. A splice switch
    // feeds the screens of the layout in force: the last layout step before it, or layoutBefore.
    static QVector<ReportedRoute> expectedRoutes(const QVector<RoutingStep>& steps, int layoutBefore,
                                                 bool nineOutputs);

    // "[number] name", the label of a port everywhere in the routing views.
    static QString portLabel(int number, const QString& name);
    // " [number] name", the text of a signal-list entry.
    static QString entryLabel(int number, const QString& name);

    // The names a port shows while the operator has given it none, %1 the port's number: video
    // inputs, audio inputs and audio outputs, outputs (video and infrared).
    static constexpr const char* InputDefaultName = "Input %1";
    static constexpr const char* AudioDefaultName = "Audio %1";
    static constexpr const char* OutputDefaultName = "Output %1";
    // The stored names with ports 1 to count that have none filled in from defaultName.
    static QMap<int, QString> namesInForce(QMap<int, QString> stored, int count, const char* defaultName);

    // What the cell of an output of that view kind shows for a reported source: empty text for
    // source 0, nothing (the cell stays as it is) for a source that is not an input of the switcher
    // or an output outside the view.
    static std::optional<QString> routeLabel(int viewKind, int output, int source, const SourceNames& names);
    // What a table shows at once for a dropped source (the signal list's drag number: the input, or
    // 100 plus the input for HDMI inputs).
    static QString dropLabel(int source, const SourceNames& names);
};
