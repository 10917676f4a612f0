// A routing preset: its rules, taking one from the reported routing, and the commands of a recall.
#include "RoutingPreset.h"

#include "DisplayName.h"

namespace {

// Turns the routing a switcher reports into a preset, and a preset back into the commands that
// restore it. capture() copies the reported routes, filters the port names and then lets problem()
// check the result, so what it returns has passed the rules. recallPlan() reads the routes without
// checking them, so a preset built in another way must have an empty problem() first. Outputs
// count from 1, source 0 stands for none, and HDMI audio uses port numbers raised by
// RoutingModel::HdmiOffset.
bool isInput(int number)
{
    return number >= 1 && number <= RoutingModel::InputCount;
}

// One row of the table problem() walks: a map of names, the word for its ports in messages, and
// whether the model's output count limits its keys. The map is borrowed from the preset being
// checked.
struct NameKind
{
    const QMap<int, QString>* names;
    const char* what;
    bool outputs;
};

} // namespace

QString RoutingPreset::modelName(bool nineOutputs)
{
    return nineOutputs ? QStringLiteral("QVK0809") : QStringLiteral("QVK0808");
}

// problem() applies this to infrared sources too, as they share the numbering of video.
bool RoutingPreset::isVideoSource(int source)
{
    return source == 0 || isInput(source);
}

// With the offset of 100, source 103 is tested as input 3 and passes, while 100 becomes 0 and 109
// becomes 9, which both fail.
bool RoutingPreset::isAudioSource(int source)
{
    return source == 0 || isInput(source) || isInput(source - RoutingModel::HdmiOffset);
}

QString RoutingPreset::normalisedName(const QString& name)
{
    return name.trimmed();
}

// Judges the name as it would be kept, so blanks at the ends do not count towards the limit.
// size() counts UTF-16 units: a character outside the basic plane uses two of the 64.
QString RoutingPreset::nameProblem(const QString& name)
{
    const QString kept = normalisedName(name);
    if (kept.isEmpty())
        return tr("The preset needs a name.");
    if (kept.size() > MaxNameLength)
        return tr("The preset name is longer than %1 characters.").arg(MaxNameLength);
    return DisplayName::problem(kept);
}

QString RoutingPreset::problem() const
{
    if (!RoutingModel::spliceLayout(spliceLayout, nineOutputs))
        return tr("The splice layout %1 is not one of 0 to 6.").arg(spliceLayout);
    const int outputs = outputCount();
    // Together with the contains() test below, this proves that the keys are exactly 1 to the
    // output count.
    for (auto route = routes.constBegin(); route != routes.constEnd(); ++route) {
        if (route.key() < 1 || route.key() > outputs)
            return tr("Output %1 is not an output of the %2 (1 to %3).")
                .arg(route.key())
                .arg(modelName(nineOutputs))
                .arg(outputs);
    }
    for (int out = 1; out <= outputs; ++out) {
        if (!routes.contains(out))
            return tr("Output %1 has no routes.").arg(out);
        // On a const map operator[] returns a copy, which the reference keeps alive for this round
        // of the loop.
        const OutputRoute& route = routes[out];
        if (!isVideoSource(route.video))
            return tr("The video source %1 of output %2 is not an input (0 to 8).").arg(route.video).arg(out);
        if (!isAudioSource(route.analogAudio))
            return tr("The analog-audio source %1 of output %2 is not an audio source (0, 1 to 8 or 101 to "
                      "108).")
                .arg(route.analogAudio)
                .arg(out);
        if (!isAudioSource(route.hdmiAudio))
            return tr("The HDMI-audio source %1 of output %2 is not an audio source (0, 1 to 8 or 101 to "
                      "108).")
                .arg(route.hdmiAudio)
                .arg(out);
        if (!isVideoSource(route.infrared))
            return tr("The infrared source %1 of output %2 is not an input (0 to 8).")
                .arg(route.infrared)
                .arg(out);
    }
    // QT_TR_NOOP only marks the words for the translators; tr(kind.what) below looks them up when
    // a message is built.
    const NameKind kinds[] = {{&names.videoInputs, QT_TR_NOOP("video input"), false},
                              {&names.audioInputs, QT_TR_NOOP("audio input"), false},
                              {&names.outputs, QT_TR_NOOP("output"), true},
                              {&names.audioOutputs, QT_TR_NOOP("audio output"), true},
                              {&names.infraredOutputs, QT_TR_NOOP("infrared output"), true}};
    for (const NameKind& kind : kinds) {
        // A name for output 9 passes on the nine-output model and is refused on the other; inputs
        // have the same limit on both.
        const int highest = kind.outputs ? outputs : RoutingModel::InputCount;
        for (auto name = kind.names->constBegin(); name != kind.names->constEnd(); ++name) {
            const QString port = tr(kind.what) + QLatin1Char(' ') + QString::number(name.key());
            if (name.key() < 1 || name.key() > highest)
                return tr("A name is given for %1, which the %2 does not have (1 to %3).")
                    .arg(port, modelName(nineOutputs))
                    .arg(highest);
            // A port without a name has no entry at all, so an empty entry breaks the rules.
            if (name.value().isEmpty())
                return tr("The name of %1 is empty.").arg(port);
            if (name.value().size() > MaxPortNameLength)
                return tr("The name of %1 is longer than %2 characters.").arg(port).arg(MaxPortNameLength);
        }
    }
    return QString();
}

// Writes to *problem only when it returns nothing, so the pointer must be valid and its text means
// nothing after a success.
std::optional<RoutingPreset> RoutingPreset::capture(const RoutingSnapshot& reported,
                                                    const PortNames& namesInForce, QString* problem)
{
    RoutingPreset preset;
    preset.nineOutputs = reported.nineOutputs;
    preset.spliceLayout = reported.spliceLayout;
    const QMap<int, int>& video = reported.video;
    const QMap<int, int>& audio = reported.audio;
    const QMap<int, int>& infrared = reported.infrared;
    const int outputs = preset.outputCount();
    for (int out = 1; out <= outputs; ++out) {
        // The analog and the HDMI audio of an output share one map: output 2 has its analog source
        // under 2 and its HDMI source under 102.
        const int hdmi = RoutingModel::HdmiOffset + out;
        // value() gives 0 for a missing key, and 0 is a real route meaning none. Without this test
        // a route not yet reported would be kept as a disconnected one.
        if (!video.contains(out) || !audio.contains(out) || !audio.contains(hdmi) ||
            !infrared.contains(out)) {
            *problem = tr("The switcher has not reported the routes of output %1 yet; refresh and try again.")
                           .arg(out);
            return std::nullopt;
        }
        // The order must follow the fields of OutputRoute; all four are int, so a swap would still
        // compile.
        preset.routes.insert(out,
                             {video.value(out), audio.value(out), audio.value(hdmi), infrared.value(out)});
    }
    // The name caches also hold the empty names of ports that were merely looked up.
    const auto inForce = [](const QMap<int, QString>& names, int highest) {
        QMap<int, QString> kept;
        for (auto name = names.constBegin(); name != names.constEnd(); ++name) {
            if (name.key() >= 1 && name.key() <= highest && !name.value().isEmpty())
                kept.insert(name.key(), name.value());
        }
        return kept;
    };
    preset.names.videoInputs = inForce(namesInForce.videoInputs, RoutingModel::InputCount);
    preset.names.audioInputs = inForce(namesInForce.audioInputs, RoutingModel::InputCount);
    preset.names.outputs = inForce(namesInForce.outputs, outputs);
    preset.names.audioOutputs = inForce(namesInForce.audioOutputs, outputs);
    preset.names.infraredOutputs = inForce(namesInForce.infraredOutputs, outputs);
    // Catches what the copying above let through, such as an unknown source or layout or an
    // overlong port name; one such value refuses the whole preset.
    const QString broken = preset.problem();
    if (!broken.isEmpty()) {
        *problem = broken;
        return std::nullopt;
    }
    return preset;
}

// Builds one layout step and four steps for each recalled output: 1 + 4 * 8 = 33 when either model
// has eight outputs, 37 when both have nine.
RoutingPreset::RecallPlan RoutingPreset::recallPlan(bool targetNineOutputs) const
{
    RecallPlan plan;
    plan.outputs = qMin(outputCount(), RoutingModel::outputCount(targetNineOutputs));
    if (nineOutputs && !targetNineOutputs)
        plan.note = tr("The preset was taken on the %1 (nine outputs): only outputs 1 to 8 are recalled.")
                        .arg(modelName(true));
    else if (!nineOutputs && targetNineOutputs)
        plan.note = tr("The preset was taken on the %1 (eight outputs): output 9 keeps its routes.")
                        .arg(modelName(false));

    using Step = RoutingModel::RoutingStep;
    plan.steps.append(Step::layoutStep(spliceLayout));
    // The video routes first: they are what the audience sees change.
    for (int out = 1; out <= plan.outputs; ++out)
        plan.steps.append(Step::switchStep(routes.value(out).video, out, RoutingModel::SwitchVideo));
    for (int out = 1; out <= plan.outputs; ++out)
        plan.steps.append(Step::switchStep(routes.value(out).analogAudio, out, RoutingModel::SwitchAudio));
    // The offset makes the HDMI audio of output 2 destination 102. Without it these steps would
    // overwrite the analog routes just set, as both use SwitchAudio.
    for (int out = 1; out <= plan.outputs; ++out)
        plan.steps.append(Step::switchStep(routes.value(out).hdmiAudio, RoutingModel::HdmiOffset + out,
                                           RoutingModel::SwitchAudio));
    for (int out = 1; out <= plan.outputs; ++out)
        plan.steps.append(Step::switchStep(routes.value(out).infrared, out, RoutingModel::SwitchInfrared));
    return plan;
}
