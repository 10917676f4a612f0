// The routing rules: splice layouts, the commands a drop sends, and how a routed source reads.
#include "RoutingModel.h"

#include "DisplayName.h"

namespace {

// Holds the numbering and routing rules as functions without state: the result depends on the
// arguments alone. One group turns a drop or a route to all outputs into switch commands, and
// another predicts which routes the switcher should report after them. The last group turns port
// and source numbers into labels. Splice layouts link the groups, because one splice switch
// changes as many video routes as the layout has screens. Unknown view kinds and layout indices
// give empty results, not errors.
bool isInput(int number)
{
    return number >= 1 && number <= RoutingModel::InputCount;
}

} // namespace

// The screens are columns times rows, for example 3 by 2 gives 6 for index 4. Callers have to test
// the result before using it.
std::optional<RoutingModel::SpliceLayout> RoutingModel::spliceLayout(int index, bool nineOutputs)
{
    switch (index) {
    case 0:
        return SpliceLayout{1, 1, 1};
    case 1:
        return SpliceLayout{2, 1, 2};
    case 2:
        return SpliceLayout{1, 2, 2};
    case 3:
        return SpliceLayout{2, 2, 4};
    case 4:
        return SpliceLayout{3, 2, 6};
    case 5:
        return SpliceLayout{2, 3, 6};
    // The full wall is the only layout that depends on the model: 9 screens with nine outputs,
    // otherwise 8.
    case 6:
        return outputGrid(nineOutputs);
    default:
        return std::nullopt;
    }
}

RoutingModel::SpliceLayout RoutingModel::outputGrid(bool nineOutputs)
{
    return nineOutputs ? SpliceLayout{3, 3, 9} : SpliceLayout{4, 2, 8};
}

QVector<RoutingModel::SwitchCommand> RoutingModel::dropCommands(int viewKind, int input, int output)
{
    switch (viewKind) {
    case VideoView:
        return {{input, output, SwitchVideo}};
    case AnalogAudioView:
    case HdmiAudioView:
        return {{input, output, SwitchAudio}};
    case SpliceView:
        // The splice wall is fed through output 101; the dropped output carries the audio.
        return {{input, output, SwitchSpliceVideo}, {input, output, SwitchAudio}};
    case InfraredView:
        return {{input, output, SwitchInfrared}};
    default:
        return {};
    }
}

QVector<int> RoutingModel::videoOutputsSetByDrop(int viewKind, int output, int spliceLayoutIndex,
                                                 bool nineOutputs)
{
    if (viewKind == VideoView)
        return {output};
    // Stays empty for audio and infrared drops, which change no video route, and for a splice drop
    // with an unknown layout index.
    QVector<int> outputs;
    if (viewKind == SpliceView) {
        if (const auto layout = spliceLayout(spliceLayoutIndex, nineOutputs)) {
            // The wall starts at output 1 whichever output was dropped on: layout 4 gives outputs
            // 1 to 6.
            for (int out = 1; out <= layout->screens; ++out)
                outputs.append(out);
        }
    }
    return outputs;
}

QVector<RoutingModel::RoutingStep> RoutingModel::routeToAllSteps(int viewKind, int input, bool nineOutputs)
{
    // View kinds other than video and splice leave this empty, so there is nothing to send.
    QVector<RoutingStep> steps;
    if (viewKind == VideoView) {
        for (int out = 1; out <= outputCount(nineOutputs); ++out)
            steps.append(RoutingStep::switchStep(input, out, SwitchVideo));
    } else if (viewKind == SpliceView) {
        steps.append(RoutingStep::switchStep(input, SpliceOutput, SwitchSpliceVideo));
    }
    return steps;
}

QVector<RoutingModel::ReportedRoute> RoutingModel::expectedRoutes(const QVector<RoutingStep>& steps,
                                                                  int layoutBefore, bool nineOutputs)
{
    QVector<ReportedRoute> routes;
    // Overwrites the source in place when the port is already listed, which keeps one entry per
    // port at its first position.
    const auto expect = [&routes](ReportedRoute::Map map, int port, int source) {
        for (ReportedRoute& route : routes) {
            if (route.map == map && route.port == port) {
                route.source = source;
                return;
            }
        }
        routes.append({map, port, source});
    };
    // Follows the layout through the steps. With layout 3, a splice switch of input 5 lists video
    // outputs 1 to 4 from input 5; a later video switch of input 2 to output 1 changes only the
    // first of them.
    int layout = layoutBefore;
    for (const RoutingStep& step : steps) {
        if (step.kind == RoutingStep::Layout) {
            layout = step.layout;
            continue;
        }
        const SwitchCommand& command = step.command;
        switch (command.kind) {
        case SwitchVideo:
            expect(ReportedRoute::VideoMap, command.output, command.input);
            break;
        case SwitchAudio:
            expect(ReportedRoute::AudioMap, command.output, command.input);
            break;
        case SwitchInfrared:
            expect(ReportedRoute::InfraredMap, command.output, command.input);
            break;
        case SwitchSpliceVideo:
            // Without a known layout it is open which screens are fed, so the switch adds no
            // expected route.
            if (const auto wall = spliceLayout(layout, nineOutputs)) {
                for (int out = 1; out <= wall->screens; ++out)
                    expect(ReportedRoute::VideoMap, out, command.input);
            }
            break;
        default:
            break;
        }
    }
    return routes;
}

QString RoutingModel::portLabel(int number, const QString& name)
{
    return QStringLiteral("[%1] %2").arg(QString::number(number), DisplayName::shown(name));
}

QString RoutingModel::entryLabel(int number, const QString& name)
{
    return QLatin1Char(' ') + portLabel(number, name);
}

// The map is taken by value, so the caller's names stay untouched. A port stored with an empty
// name counts as named, and entries above count are kept.
QMap<int, QString> RoutingModel::namesInForce(QMap<int, QString> stored, int count, const char* defaultName)
{
    for (int port = 1; port <= count; ++port) {
        if (!stored.contains(port))
            stored.insert(port, QString::fromLatin1(defaultName).arg(port));
    }
    return stored;
}

std::optional<QString> RoutingModel::routeLabel(int viewKind, int output, int source,
                                                const SourceNames& names)
{
    // Empty text clears the cell, while std::nullopt in the branches below tells the caller to
    // leave it alone.
    if (source == 0)
        return QString();
    switch (viewKind) {
    case VideoView:
    case SpliceView:
    case InfraredView:
        // An audio source (above 99) or any number that is no input leaves the cell as it was.
        if (!isInput(source))
            return std::nullopt;
        return portLabel(source, names.video.value(source));
    case AnalogAudioView:
    case HdmiAudioView: {
        const bool hdmiOutput = output >= HdmiOffset;
        // Both audio views share one numbering, so each turns away the other's outputs: output 102
        // gives nothing in the analog view, output 2 nothing in the HDMI view.
        if ((viewKind == AnalogAudioView && output > HdmiOffset) ||
            (viewKind == HdmiAudioView && !hdmiOutput))
            return std::nullopt;
        if (isInput(source))
            return portLabel(source, names.audio.value(source));
        // Embedded audio is labelled as its HDMI input: source 103 shows number 3 with the video
        // name of input 3.
        if (isInput(source - HdmiOffset))
            return portLabel(source - HdmiOffset, names.video.value(source - HdmiOffset));
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString RoutingModel::dropLabel(int source, const SourceNames& names)
{
    if (source == 0)
        return QString();
    // Numbers below 100 are looked up among the audio names, the others among the video names.
    // Unlike routeLabel(), this does not check that the input exists.
    if (source < HdmiOffset)
        return portLabel(source, names.audio.value(source));
    return portLabel(source - HdmiOffset, names.video.value(source - HdmiOffset));
}
