// Sends a routing sequence paced, asks for the status and checks the switcher's report.
#include "RecallSequencer.h"

#include "DeviceSession.h"
#include "MessageDistance.h"
#include "RouteTally.h"

#include <QDebug>

#include <algorithm>

RecallSequencer::RecallSequencer(DeviceSession* session, QObject* parent)
    : QObject(parent), session(session), link(session->link())
{
    qRegisterMetaType<RecallOutcome>();
    paceTimer.setSingleShot(true);
    paceTimer.setTimerType(Qt::PreciseTimer);
    reportTimer.setSingleShot(true);
    reportTimer.setInterval(DefaultReportTimeoutMs);
    connect(&paceTimer, &QTimer::timeout, this, &RecallSequencer::sendNext);
    connect(&reportTimer, &QTimer::timeout, this, [this] { finish(RecallOutcome::NoReport); });
    // Each routing report counts, also one that changes nothing: the session has applied it to the
    // state by then, which then holds exactly what the switcher reported.
    connect(session, &DeviceSession::reportAppliedSig, this, [this](DeviceSession::Report kind) {
        switch (kind) {
        case DeviceSession::Report::VideoMap:
            videoReported();
            break;
        case DeviceSession::Report::AudioMap:
            audioReported();
            break;
        case DeviceSession::Report::InfraredMap:
            infraredReported();
            break;
        default:
            break;
        }
    });
    connect(session->state(), &DoviruState::linkStateChangedSig, this, [this](LinkState state) {
        // A switcher that stopped answering will not report this recall either.
        if (state == LinkState::Disconnected || state == LinkState::NotAnswering)
            connectionLost();
    });
}

bool RecallSequencer::canStart(QString* refusal) const
{
    if (isRunning()) {
        *refusal = tr("A recall is running; wait for its outcome.");
        return false;
    }
    if (!session->isConnected()) {
        *refusal = tr("The switcher is not connected, so nothing was sent. Wait until the title says "
                      "connected, then try again.");
        return false;
    }
    return true;
}

bool RecallSequencer::start(const QVector<RoutingModel::RoutingStep>& sequence, int intervalMs,
                            bool nineOutputs, int layoutInForce, const QString& note, QString* refusal,
                            const QString& presetName)
{
    if (!canStart(refusal))
        return false;
    if (sequence.isEmpty()) {
        *refusal = tr("There is nothing to send.");
        return false;
    }
    QVector<RoutingModel::ReportedRoute> skipped;
    steps = stepsToSend(sequence, nineOutputs, layoutInForce, &skipped);
    if (steps.isEmpty()) {
        *refusal = tr("Every output it would change is locked, so nothing was sent.");
        return false;
    }
    expected = RoutingModel::expectedRoutes(steps, layoutInForce, nineOutputs);
    nine = nineOutputs;
    layoutNow = layoutInForce;
    outcome = RecallOutcome();
    outcome.skipped = skipped;
    outcome.commandsTotal = int(steps.size());
    outcome.note = note;
    outcome.presetName = presetName;
    awaitVideo = awaitAudio = awaitInfrared = false;
    for (const RoutingModel::RoutingStep& step : steps) {
        if (step.kind == RoutingModel::RoutingStep::Layout) {
            outcome.layout = step.layout;
            awaitVideo = true; // the video map carries the layout
        }
    }
    for (const RoutingModel::ReportedRoute& route : expected) {
        awaitVideo |= route.map == RoutingModel::ReportedRoute::VideoMap;
        awaitAudio |= route.map == RoutingModel::ReportedRoute::AudioMap;
        awaitInfrared |= route.map == RoutingModel::ReportedRoute::InfraredMap;
    }
    videoReport.reset();
    audioReport.reset();
    infraredReport.reset();
    sinceLastReply.invalidate();
    interval = qMax(0, intervalMs);
    phase = Phase::Sending;
    qDebug() << "recall:" << steps.size() << "commands," << interval << "ms apart";
    outcome.origin = nextOrigin;
    nextOrigin.clear();
    emit startedSig(expected, outcome.layout.has_value(), outcome.origin);
    emit runningChangedSig(true);
    sendNext();
    return true;
}

QVector<RoutingModel::RoutingStep>
RecallSequencer::stepsToSend(const QVector<RoutingModel::RoutingStep>& sequence, bool nineOutputs,
                             int layoutInForce, QVector<RoutingModel::ReportedRoute>* skipped) const
{
    if (!held)
        return sequence;
    QVector<RoutingModel::RoutingStep> kept;
    int layout = layoutInForce;
    for (const RoutingModel::RoutingStep& step : sequence) {
        if (step.kind == RoutingModel::RoutingStep::Layout) {
            layout = step.layout;
            kept.append(step);
            continue;
        }
        const QVector<RoutingModel::ReportedRoute> routes =
            RoutingModel::expectedRoutes({step}, layout, nineOutputs);
        if (std::none_of(routes.cbegin(), routes.cend(), held)) {
            kept.append(step);
            continue;
        }
        if (skipped) {
            for (const RoutingModel::ReportedRoute& route : routes) {
                if (!skipped->contains(route))
                    skipped->append(route);
            }
        }
    }
    // Layouts alone change nothing an operator asked to keep, but they are no recall either.
    const bool anySwitch = std::any_of(kept.cbegin(), kept.cend(), [](const RoutingModel::RoutingStep& step) {
        return step.kind == RoutingModel::RoutingStep::Switch;
    });
    const bool askedForSwitches =
        std::any_of(sequence.cbegin(), sequence.cend(), [](const RoutingModel::RoutingStep& step) {
            return step.kind == RoutingModel::RoutingStep::Switch;
        });
    if (askedForSwitches && !anySwitch)
        return {};
    return kept;
}

void RecallSequencer::sendNext()
{
    if (phase != Phase::Sending && phase != Phase::Settling)
        return;
    // The loss of the connection may still wait in the event queue; nothing goes into a socket
    // that is down.
    if (!link->isControlConnected()) {
        finish(RecallOutcome::ConnectionLost);
        return;
    }
    if (phase == Phase::Settling) {
        // Answers to the last commands may still be on their way; the first maps after the status
        // request must be its answer, not a late answer to a route. The switcher counts as done
        // once it has been quiet for a window since the last command and the last answer.
        const qint64 quiet =
            qMin(settling.elapsed(), sinceLastReply.isValid() ? sinceLastReply.elapsed() : quietWindow());
        if (quiet < quietWindow() && settling.elapsed() < reportTimer.interval()) {
            paceTimer.start(int(quietWindow() - quiet));
            return;
        }
        phase = Phase::AwaitingReport;
        reportTimer.start();
        link->requestStatus();
        return;
    }
    if (outcome.commandsSent == steps.size()) {
        phase = Phase::Settling;
        settling.start();
        paceTimer.start(quietWindow());
        return;
    }
    const RoutingModel::RoutingStep& step = steps.at(outcome.commandsSent);
    if (step.kind == RoutingModel::RoutingStep::Layout) {
        link->setSpliceMode(step.layout);
        layoutNow = step.layout;
    } else {
        link->switchRoute(step.command.input, step.command.output, step.command.kind);
        // Each route shows in its cell as pending until the switcher reports it, as a drop does.
        session->tally()->expect(RoutingModel::expectedRoutes({step}, layoutNow, nine));
    }
    ++outcome.commandsSent;
    emit progressSig(outcome.commandsSent, outcome.commandsTotal);
    paceTimer.start(interval);
}

void RecallSequencer::videoReported()
{
    noteReply();
    if (phase != Phase::AwaitingReport || videoReport)
        return;
    videoReport = session->state()->videoRoutes();
    outcome.reportedLayout = session->state()->spliceLayout();
    checkReport();
}

void RecallSequencer::audioReported()
{
    noteReply();
    if (phase != Phase::AwaitingReport || audioReport)
        return;
    audioReport = session->state()->audioRoutes();
    checkReport();
}

void RecallSequencer::infraredReported()
{
    noteReply();
    if (phase != Phase::AwaitingReport || infraredReport)
        return;
    infraredReport = session->state()->irRoutes();
    checkReport();
}

int RecallSequencer::quietWindow() const
{
    return qMax(interval, MinimumQuietMs);
}

void RecallSequencer::noteReply()
{
    if (phase == Phase::Sending || phase == Phase::Settling)
        sinceLastReply.start();
}

void RecallSequencer::checkReport()
{
    if ((awaitVideo && !videoReport) || (awaitAudio && !audioReport) || (awaitInfrared && !infraredReport))
        return;
    for (const RoutingModel::ReportedRoute& route : expected) {
        const QMap<int, int>* map = nullptr;
        switch (route.map) {
        case RoutingModel::ReportedRoute::VideoMap:
            map = &*videoReport;
            break;
        case RoutingModel::ReportedRoute::AudioMap:
            map = &*audioReport;
            break;
        case RoutingModel::ReportedRoute::InfraredMap:
            map = &*infraredReport;
            break;
        }
        const auto reported = map->constFind(route.port);
        if (reported != map->constEnd() && *reported == route.source)
            outcome.confirmed.append(route);
        else if (reported != map->constEnd())
            outcome.unconfirmed.append({route, *reported});
        else
            outcome.unconfirmed.append({route, std::nullopt});
    }
    finish(RecallOutcome::Reported);
}

void RecallSequencer::connectionLost()
{
    if (isRunning())
        finish(RecallOutcome::ConnectionLost);
}

void RecallSequencer::finish(RecallOutcome::End end)
{
    paceTimer.stop();
    reportTimer.stop();
    phase = Phase::Idle;
    outcome.end = end;
    if (end != RecallOutcome::Reported) {
        // Nothing was confirmed: every route counts as not confirmed.
        outcome.confirmed.clear();
        outcome.unconfirmed.clear();
        for (const RoutingModel::ReportedRoute& route : expected)
            outcome.unconfirmed.append({route, std::nullopt});
    }
    qDebug() << "recall:" << outcome.summary();
    // The end may come from inside a socket handler; the operator hears of it from the event loop.
    const RecallOutcome result = outcome;
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            emit runningChangedSig(false);
            emit finishedSig(result);
        },
        Qt::QueuedConnection);
}
