// The window operator's routing: locks, bulk-cut questions, Take and undo.
#include "RouteDesk.h"

#include "AccessControl.h"
#include "AccountSettingsStore.h"
#include "CommandGate.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "MessageDistance.h"
#include "MsgDlg.h"
#include "OutputLockStore.h"
#include "RecallSequencer.h"
#include "RouteTally.h"

#include <QDebug>
#include <QLocale>
#include <QTimer>

#include <algorithm>

namespace {

// Turns a route back into the command that sets it, route.source being the source to return to.
// The port is passed on as it is, so one for HDMI audio must already include HdmiOffset, as
// stepBack adds it.
RoutingModel::RoutingStep stepRestoring(const RoutingModel::ReportedRoute& route)
{
    switch (route.map) {
    case RoutingModel::ReportedRoute::VideoMap:
        return RoutingModel::RoutingStep::switchStep(route.source, route.port, RoutingModel::SwitchVideo);
    case RoutingModel::ReportedRoute::AudioMap:
        return RoutingModel::RoutingStep::switchStep(route.source, route.port, RoutingModel::SwitchAudio);
    case RoutingModel::ReportedRoute::InfraredMap:
        break;
    }
    return RoutingModel::RoutingStep::switchStep(route.source, route.port, RoutingModel::SwitchInfrared);
}

// Names an output at the start of a sentence for the lock messages. RouteDesk::tr keeps the texts
// in that class's translation context although this is a free function. The switch has no default,
// so a compiler that warns about unhandled enumerators points out a new level.
QString outputText(const LevelOutput& output)
{
    switch (output.level) {
    case RoutingLevel::Video:
        return RouteDesk::tr("Output %1").arg(output.output);
    case RoutingLevel::AnalogAudio:
        return RouteDesk::tr("The analog audio of output %1").arg(output.output);
    case RoutingLevel::HdmiAudio:
        return RouteDesk::tr("The HDMI audio of output %1").arg(output.output);
    case RoutingLevel::Infrared:
        break;
    }
    return RouteDesk::tr("The infrared of output %1").arg(output.output);
}

} // namespace

// The desk sends single routes itself through sendNow and hands longer sequences to the shared
// sequencer through startPaced. What the switcher reports comes back through the state's signals
// to noteReports, which feeds the step-back history and marks staged routes. The undo history is
// filled before anything is sent, by record.
RouteDesk::RouteDesk(DeviceSession* session, RecallSequencer* sequencer, OutputLockStore* locks,
                     AccountSettingsStore* accountSettings, AccessControl* access, QObject* parent)
    : QObject(parent), session(session), state(session->state()), sequencer(sequencer), locks(locks),
      accountSettings(accountSettings), access(access)
{
    // Gives the sequencer the lock check for its own steps. The lambda keeps the store's pointer,
    // not the desk's, so the store must live as long as the sequencer may ask.
    sequencer->setHeldRoutes([locks](const RoutingModel::ReportedRoute& route) {
        return locks->isLocked(LevelOutput::of(route));
    });
    // Every paced sequence of the window is one action of undo: a recall, a route to all, a Take.
    connect(
        sequencer, &RecallSequencer::startedSig, this,
        [this](const QVector<RoutingModel::ReportedRoute>& routes, bool setsLayout, const QString& origin) {
            // The door's sequences are not the window operator's to undo.
            if (!pacedIsUndo && origin.isEmpty())
                record(routes, setsLayout);
        });
    connect(sequencer, &RecallSequencer::finishedSig, this, [this](const RecallOutcome& outcome) {
        // The sequencer is shared, so its end concerns the desk only if startPaced began the
        // sequence; desksSequence tells that.
        if (!desksSequence || !outcome.origin.isEmpty())
            return;
        // The flags are reset and the title copied before outcomeSig goes out, so a receiver that
        // starts another sequence at once does not have its own state overwritten.
        desksSequence = false;
        pacedIsUndo = false;
        const QString title = pacedTitle;
        qDebug() << "routing action ended:" << title << outcome.summary() << outcome.details();
        // A full success stays silent; an outcome with skipped steps is passed on even when it
        // counts as succeeded.
        if (!outcome.succeeded() || !outcome.skipped.isEmpty())
            emit outcomeSig(title, outcome);
    });
    connect(state, &DoviruState::videoRoutesChangedSig, this,
            [this] { noteReports(RoutingModel::ReportedRoute::VideoMap); });
    connect(state, &DoviruState::audioRoutesChangedSig, this,
            [this] { noteReports(RoutingModel::ReportedRoute::AudioMap); });
    connect(state, &DoviruState::irRoutesChangedSig, this,
            [this] { noteReports(RoutingModel::ReportedRoute::InfraredMap); });
    // Staged routes wait out a lost connection; their cells say so.
    connect(state, &DoviruState::linkStateChangedSig, this, [this] {
        if (!staged.isEmpty())
            emit stagedChangedSig();
    });
}

QString RouteDesk::account() const
{
    // Without access control the configuration's current user stands in, so settings still have an
    // account to be kept under.
    return access ? access->account() : ConfigStore::instance()->currentUser();
}

// ---- Locks

QString RouteDesk::lockText(const LevelOutput& output) const
{
    // An unlocked output gives an empty text, otherwise the owner and the time in local time and
    // the locale's short format.
    const auto lock = locks->lockOf(output);
    if (!lock)
        return QString();
    const QString when = QLocale().toString(lock->lockedAt.toLocalTime(), QLocale::ShortFormat);
    return tr("Locked by %1 since %2").arg(lock->owner, when);
}

// Returns the first locked output in route order, which allowsRoute names in its message; callers
// that only need a yes or no test whether there is a value.
std::optional<LevelOutput> RouteDesk::firstLockedOf(const QVector<RoutingModel::ReportedRoute>& routes) const
{
    for (const RoutingModel::ReportedRoute& route : routes) {
        const LevelOutput output = LevelOutput::of(route);
        if (locks->isLocked(output))
            return output;
    }
    return std::nullopt;
}

bool RouteDesk::allowsRoute(int viewKind, int input, int output, QWidget* view, const QPoint& at) const
{
    // The check covers the routes expected from the commands, not just the output of the cell,
    // since one drop can change several outputs or levels.
    const auto locked = firstLockedOf(routesOf(stepsOf(viewKind, input, output)));
    if (!locked)
        return true;
    // Relies on the store having a lock to return for an output it has just called locked.
    const QString owner = locks->lockOf(*locked)->owner;
    // The splice command feeds every screen: one locked screen refuses the whole wall.
    const QString text =
        viewKind == RoutingModel::SpliceView && locked->output != output
            ? tr("%1 on this wall is locked by %2: nothing was sent.").arg(outputText(*locked), owner)
            : tr("%1 is locked by %2: nothing was sent.").arg(outputText(*locked), owner);
    CommandGate::refuse(view, at, text);
    return false;
}

// ---- Routes

QVector<RoutingModel::RoutingStep> RouteDesk::stepsOf(int viewKind, int input, int output)
{
    QVector<RoutingModel::RoutingStep> steps;
    for (const RoutingModel::SwitchCommand& command : RoutingModel::dropCommands(viewKind, input, output))
        steps.append(RoutingModel::RoutingStep::switchStep(command.input, command.output, command.kind));
    return steps;
}

// HDMI-audio cells are numbered with an offset that is taken off here: with an offset of 100, cell
// 103 is the HDMI audio of output 3. Views not named, the splice view among them, count as video.
LevelOutput RouteDesk::levelOutputOf(int viewKind, int cellNumber)
{
    switch (viewKind) {
    case RoutingModel::AnalogAudioView:
        return {RoutingLevel::AnalogAudio, cellNumber};
    case RoutingModel::HdmiAudioView:
        return {RoutingLevel::HdmiAudio, cellNumber - RoutingModel::HdmiOffset};
    case RoutingModel::InfraredView:
        return {RoutingLevel::Infrared, cellNumber};
    default:
        return {RoutingLevel::Video, cellNumber};
    }
}

QVector<RoutingModel::ReportedRoute>
RouteDesk::routesOf(const QVector<RoutingModel::RoutingStep>& steps) const
{
    // What a step changes depends on the splice layout and the model, so the result holds for the
    // state at this moment and is worked out again where time has passed.
    return RoutingModel::expectedRoutes(steps, state->spliceLayout(), state->nineOutputs() != 0);
}

// No value means that the switcher has not reported the port. That differs from a reported source
// 0, the input a clearing route carries.
std::optional<int> RouteDesk::reportedSource(const RoutingModel::ReportedRoute& route) const
{
    QMap<int, int> routes;
    switch (route.map) {
    case RoutingModel::ReportedRoute::VideoMap:
        routes = state->videoRoutes();
        break;
    case RoutingModel::ReportedRoute::AudioMap:
        routes = state->audioRoutes();
        break;
    case RoutingModel::ReportedRoute::InfraredMap:
        routes = state->irRoutes();
        break;
    }
    const auto found = routes.constFind(route.port);
    if (found == routes.constEnd())
        return std::nullopt;
    return *found;
}

int RouteDesk::changedOutputCount(const QVector<RoutingModel::ReportedRoute>& routes) const
{
    QVector<int> outputs;
    for (const RoutingModel::ReportedRoute& route : routes) {
        // A port not yet reported has no value, which never equals a source, so it counts as
        // changing.
        if (reportedSource(route) == route.source)
            continue;
        const int output = LevelOutput::of(route).output;
        // Counted by output number, not by route: new video and new infrared on output 2 make one
        // changed output.
        if (!outputs.contains(output))
            outputs.append(output);
    }
    return int(outputs.size());
}

bool RouteDesk::asksBeforeBulkCut() const
{
    // Asking is the default: it happens without an account settings store and for an account that
    // never set the flag.
    return !accountSettings ||
           accountSettings->flag(account(), AccountSettingsStore::AskBeforeBulkCutKey, true);
}

bool RouteDesk::confirmBulkCut(const QString& title, int outputs)
{
    if (!asksBeforeBulkCut())
        return true;
    // Read before the question opens, so "don't ask again" is stored for the account that was
    // asked even if another signs in meanwhile.
    const QString who = account();
    bool dontAskAgain = false;
    if (!MsgDlg::askQuestion(title, tr("This changes %1 outputs at once. Go ahead?").arg(outputs),
                             &dontAskAgain))
        return false;
    // Reached only after a yes: ticking the box and declining does not switch the question off.
    if (dontAskAgain && accountSettings)
        accountSettings->setFlag(who, AccountSettingsStore::AskBeforeBulkCutKey, false);
    return true;
}

void RouteDesk::route(int viewKind, int input, int output)
{
    if (staging) {
        stage(viewKind, input, output);
        return;
    }
    const QVector<RoutingModel::RoutingStep> steps = stepsOf(viewKind, input, output);
    const QVector<RoutingModel::ReportedRoute> routes = routesOf(steps);
    // Only a wall route that changes two or more outputs is asked about. If a wall of four already
    // shows the input on three of them, one output changes and the route goes straight out.
    if (viewKind != RoutingModel::SpliceView || changedOutputCount(routes) <= 1 || !asksBeforeBulkCut()) {
        // Recorded before sending, because record takes the sources to go back to from the present
        // reports.
        record(routes, false);
        sendNow(steps);
        return;
    }
    // A drop is still being delivered: the question waits for the event loop.
    QTimer::singleShot(0, this, [this, viewKind, input, output] {
        // Worked out anew, as reports or a new layout may have come in before the timer fired; the
        // values from the outer call could be out of date.
        const QVector<RoutingModel::RoutingStep> steps = stepsOf(viewKind, input, output);
        const QVector<RoutingModel::ReportedRoute> routes = routesOf(steps);
        const QString title = input == 0 ? tr("Clear the splice wall") : tr("Route to the splice wall");
        if (!confirmBulkCut(title, changedOutputCount(routes)))
            return;
        // The link, or a lock, may have changed while the question was open.
        if (!CommandGate::isOpen() || firstLockedOf(routes)) {
            MsgDlg::showMessage(title, firstLockedOf(routes)
                                           ? tr("An output of the wall was locked meanwhile: "
                                                "nothing was sent.")
                                           : CommandGate::refusalText());
            return;
        }
        record(routes, false);
        sendNow(steps);
    });
}

void RouteDesk::sendNow(const QVector<RoutingModel::RoutingStep>& steps)
{
    // Sends the commands one after another with no pause and no lock check of its own; callers
    // have settled locks and questions before.
    MessageDistance* link = session->link();
    for (const RoutingModel::RoutingStep& step : steps)
        link->switchRoute(step.command.input, step.command.output, step.command.kind);
    // The cells keep showing what the switcher reported; the routes asked for are pending until
    // its report shows them.
    session->tally()->expect(routesOf(steps));
}

bool RouteDesk::startPaced(const QVector<RoutingModel::RoutingStep>& steps, const QString& title,
                           QString* refusal)
{
    const bool nine = state->nineOutputs() != 0;
    // Title and flag are set before start, since the sequencer's signals may arrive while it runs
    // and the finishedSig handler needs both. A refused start takes the flags back, pacedIsUndo
    // included, so a failed undo does not keep the next sequence out of the history.
    pacedTitle = title;
    desksSequence = true;
    if (sequencer->start(steps, ConfigStore::instance()->recallInterval(), nine, state->spliceLayout(),
                         QString(), refusal))
        return true;
    desksSequence = false;
    pacedIsUndo = false;
    return false;
}

void RouteDesk::routeToAll(int viewKind, int input)
{
    const QString title = tr("Route to all outputs");
    QString refusal;
    // Asked before the question, so the operator does not confirm something that cannot start.
    if (!sequencer->canStart(&refusal)) {
        MsgDlg::showMessage(title, refusal);
        return;
    }
    const bool nine = state->nineOutputs() != 0;
    const QVector<RoutingModel::RoutingStep> all = RoutingModel::routeToAllSteps(viewKind, input, nine);
    // Counts over the steps the sequencer picks for sending, while startPaced gets the full list
    // and leaves the picking to the sequencer.
    const int changing =
        changedOutputCount(routesOf(sequencer->stepsToSend(all, nine, state->spliceLayout(), nullptr)));
    if (changing > 1 && !confirmBulkCut(title, changing))
        return;
    if (!startPaced(all, title, &refusal))
        MsgDlg::showMessage(title, refusal);
}

// ---- Undo

void RouteDesk::record(const QVector<RoutingModel::ReportedRoute>& routes, bool setsLayout)
{
    Action action;
    // Keeps only ports whose source really changes: if output 3 shows source 2 and is sent source
    // 5, the entry is output 3 with source 2; if it shows 5 already, nothing is kept.
    for (const RoutingModel::ReportedRoute& route : routes) {
        // A port the switcher has not reported has nothing to go back to.
        if (const auto before = reportedSource(route); before && *before != route.source)
            action.replaced.append({route.map, route.port, *before});
    }
    if (setsLayout)
        action.layout = state->spliceLayout();
    // An action that changes nothing is not recorded, so an undo is never spent on it.
    if (action.replaced.isEmpty() && !action.layout)
        return;
    history.append(action);
    // The oldest action falls out once there are more than UndoDepth.
    if (history.size() > UndoDepth)
        history.removeFirst();
    emit historyChangedSig(true);
}

bool RouteDesk::undo(QString* refusal)
{
    if (history.isEmpty()) {
        *refusal = tr("There is nothing to undo.");
        return false;
    }
    if (!sequencer->canStart(refusal))
        return false;
    // A copy, as the entry itself leaves the history only after the sequence has started.
    const Action action = history.last();
    QVector<RoutingModel::RoutingStep> steps;
    if (action.layout)
        steps.append(RoutingModel::RoutingStep::layoutStep(*action.layout));
    for (const RoutingModel::ReportedRoute& route : action.replaced)
        steps.append(stepRestoring(route));
    // Set before the start because the startedSig handler reads it: without it the undo would be
    // recorded as an action, and the next undo would only reverse this one.
    pacedIsUndo = true;
    if (!startPaced(steps, tr("Undo"), refusal)) {
        // Everything it would restore is locked now: the action stays to be undone later.
        return false;
    }
    // The undo recorded nothing, so the last entry is still the action being undone.
    history.removeLast();
    emit historyChangedSig(!history.isEmpty());
    return true;
}

void RouteDesk::noteReports(RoutingModel::ReportedRoute::Map map)
{
    QMap<int, int> now;
    switch (map) {
    case RoutingModel::ReportedRoute::VideoMap:
        now = state->videoRoutes();
        break;
    case RoutingModel::ReportedRoute::AudioMap:
        now = state->audioRoutes();
        break;
    case RoutingModel::ReportedRoute::InfraredMap:
        now = state->irRoutes();
        break;
    }
    // The last report of this map, compared port by port with the new one below.
    QMap<int, int>& before = seen[map];
    bool overtaken = false;
    for (auto route = now.constBegin(); route != now.constEnd(); ++route) {
        const auto was = before.constFind(route.key());
        // A port seen for the first time has no earlier source to remember, and one with the same
        // source has not changed.
        if (was == before.constEnd() || *was == route.value())
            continue;
        const LevelOutput output = LevelOutput::of({map, route.key(), route.value()});
        const auto back = steppingBackTo.constFind(output);
        // The change stepBack asked for is not added to the history. With earlier sources 2 and 5
        // and source 7 showing, a step back goes to 5 and leaves 2; adding 7 here would make the
        // next step return to 7 instead of going on to 2.
        if (back != steppingBackTo.constEnd() && *back == route.value()) {
            steppingBackTo.remove(output);
        } else {
            QVector<int>& earlier = earlierSources[output];
            earlier.append(*was);
            if (earlier.size() > SourceHistoryDepth)
                earlier.removeFirst();
        }
        for (StagedRoute& route : staged) {
            // Any reported change on an output that a staged route would touch marks that route,
            // whatever the new source is.
            const bool touches = std::any_of(
                route.routes.cbegin(), route.routes.cend(),
                [&](const RoutingModel::ReportedRoute& r) { return LevelOutput::of(r) == output; });
            // A route is marked once, and however many are marked, the signal goes out once per
            // report, after the loop.
            if (touches && !route.overtaken) {
                route.overtaken = true;
                overtaken = true;
            }
        }
    }
    before = now;
    if (overtaken)
        emit stagedChangedSig();
}

std::optional<int> RouteDesk::previousSource(const LevelOutput& output) const
{
    // value() returns an empty list for an output without history and, unlike operator[], adds no
    // entry.
    const QVector<int> earlier = earlierSources.value(output);
    if (earlier.isEmpty())
        return std::nullopt;
    return earlier.last();
}

bool RouteDesk::stepBack(const LevelOutput& output, QString* refusal)
{
    const auto source = previousSource(output);
    if (!source) {
        *refusal = tr("This program has not seen another source on it yet.");
        return false;
    }
    if (locks->isLocked(output)) {
        *refusal =
            tr("%1 is locked by %2: nothing was sent.").arg(outputText(output), locks->lockOf(output)->owner);
        return false;
    }
    if (!CommandGate::isOpen()) {
        *refusal = CommandGate::refusalText();
        return false;
    }
    // Starts as a video route; the switch below moves it to the map and port of its level. HDMI
    // audio shares the audio map, so its port gets the offset back that levelOutputOf takes off.
    RoutingModel::ReportedRoute route{RoutingModel::ReportedRoute::VideoMap, output.output, *source};
    switch (output.level) {
    case RoutingLevel::Video:
        break;
    case RoutingLevel::AnalogAudio:
        route.map = RoutingModel::ReportedRoute::AudioMap;
        break;
    case RoutingLevel::HdmiAudio:
        route.map = RoutingModel::ReportedRoute::AudioMap;
        route.port += RoutingModel::HdmiOffset;
        break;
    case RoutingLevel::Infrared:
        route.map = RoutingModel::ReportedRoute::InfraredMap;
        break;
    }
    // The source is used up and the mark set before sending, so that noteReports finds both in
    // place when the report comes.
    earlierSources[output].removeLast();
    steppingBackTo.insert(output, *source);
    // Recorded like any other route, so undo can return to the source shown before the step back.
    record({route}, false);
    sendNow({stepRestoring(route)});
    return true;
}

// ---- Take

void RouteDesk::setTakeMode(bool on)
{
    if (staging == on)
        return;
    staging = on;
    // Routes staged stay until taken or cancelled, also when the mode is switched off: Take still
    // shows while any wait.
    emit stagedChangedSig();
}

void RouteDesk::stage(int viewKind, int input, int output)
{
    // The routes are worked out now, for the comparison below and for noteReports; take builds its
    // commands again from the view, input and output.
    StagedRoute route{viewKind, input, output, routesOf(stepsOf(viewKind, input, output)), false};
    // A later route of the same outputs replaces the earlier one.
    staged.erase(std::remove_if(staged.begin(), staged.end(),
                                [&route](const StagedRoute& other) {
                                    for (const auto& mine : route.routes) {
                                        for (const auto& theirs : other.routes) {
                                            // Map and port decide, not the source. One shared port
                                            // is enough to drop the whole earlier entry: staging
                                            // output 2 alone removes a staged wall that includes
                                            // it.
                                            if (mine.map == theirs.map && mine.port == theirs.port)
                                                return true;
                                        }
                                    }
                                    return false;
                                }),
                 staged.end());
    staged.append(route);
    emit stagedChangedSig();
}

bool RouteDesk::take(QString* refusal)
{
    if (staged.isEmpty()) {
        *refusal = tr("No route is staged.");
        return false;
    }
    // The commands follow the order of staging and go out as one sequence, so a single undo covers
    // the whole Take.
    QVector<RoutingModel::RoutingStep> steps;
    for (const StagedRoute& route : staged)
        steps += stepsOf(route.viewKind, route.input, route.output);
    // When the start is refused, the staged routes stay as they are and Take can be tried again.
    if (!startPaced(steps, tr("Take"), refusal))
        return false;
    staged.clear();
    emit stagedChangedSig();
    return true;
}

void RouteDesk::cancelStaged()
{
    // With nothing staged, no signal is sent, so the views are not redrawn for nothing.
    if (staged.isEmpty())
        return;
    staged.clear();
    emit stagedChangedSig();
}
