// Sends a routing sequence (a preset's recall) to the switcher one command per interval, then asks
// for the status and checks the routes against the switcher's next report.
#pragma once

#include "RecallOutcome.h"
#include "RoutingModel.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>
#include <optional>

class DeviceSession;
class MessageDistance;

class RecallSequencer : public QObject
{
    Q_OBJECT

public:
    // A switcher takes commands one at a time; 50 ms between them keeps its input far from full.
    static constexpr int DefaultIntervalMs = 50;
    // Shortest quiet time after the last command before the status request: an unpaced recall
    // showed the simulator's answers arriving up to 18 ms after the last command.
    static constexpr int MinimumQuietMs = 20;
    // How long the switcher may take to answer the status request.
    static constexpr int DefaultReportTimeoutMs = 5000;

    explicit RecallSequencer(DeviceSession* session, QObject* parent = nullptr);

    // Starts sending the steps: the first at once, each further one an interval after the one
    // before; once the switcher has been quiet for an interval (at least MinimumQuietMs) after
    // the last command and its last answer, the status request, whose answer is the report. A splice switch
    // feeds the screens of layoutInForce unless a step sets another layout first. note and presetName (the
    // preset the steps recall, if they recall one) go into the outcome as they are. Returns false, with the
    // operator's tip in *refusal and nothing sent, while the control connection is down, while another
    // sequence runs, or when there is nothing to send.
    bool start(const QVector<RoutingModel::RoutingStep>& steps, int intervalMs, bool nineOutputs,
               int layoutInForce, const QString& note, QString* refusal,
               const QString& presetName = QString());
    // Who starts the next sequence ("automation" for the door; empty for the window): it goes
    // into the outcome, and startedSig tells it, so that the window records only its own.
    void setOrigin(const QString& who) { nextOrigin = who; }
    // Whether start() would take a sequence now; false with the operator's tip in *refusal.
    bool canStart(QString* refusal) const;
    bool isRunning() const { return phase != Phase::Idle; }
    void setReportTimeout(int milliseconds) { reportTimer.setInterval(milliseconds); }
    // Routes that must not change (a locked output's): start() leaves out every step that would
    // change one, and the outcome lists its routes as skipped. A splice switch that would feed a
    // held screen is left out whole, since it feeds every screen of the wall.
    using RouteFilter = std::function<bool(const RoutingModel::ReportedRoute&)>;
    void setHeldRoutes(RouteFilter isHeld) { held = std::move(isHeld); }
    // The steps of sequence that start() sends; *skipped (if given) receives the routes left out.
    QVector<RoutingModel::RoutingStep> stepsToSend(const QVector<RoutingModel::RoutingStep>& sequence,
                                                   bool nineOutputs, int layoutInForce,
                                                   QVector<RoutingModel::ReportedRoute>* skipped) const;

signals:
    // A sequence starts with these routes, the held ones already left out, sets a splice layout or
    // not, and was asked for by origin; before its first command.
    void startedSig(const QVector<RoutingModel::ReportedRoute>& routes, bool setsLayout,
                    const QString& origin);
    // True when a sequence starts, false once it has ended (just before finishedSig).
    void runningChangedSig(bool running);
    void progressSig(int sent, int total);
    // Emitted from the event loop once the sequence has ended, never from inside a socket handler.
    void finishedSig(const RecallOutcome& outcome);

private:
    enum class Phase
    {
        Idle,
        Sending,
        Settling, // everything is sent; the switcher's answers to it may still come in
        AwaitingReport
    };

    void sendNext();
    void noteReply();
    int quietWindow() const;
    // The state holds the report just applied.
    void videoReported();
    void audioReported();
    void infraredReported();
    void checkReport();
    void connectionLost();
    void finish(RecallOutcome::End end);

    DeviceSession* session;
    MessageDistance* link;
    RouteFilter held;
    QString nextOrigin;
    Phase phase = Phase::Idle;
    QVector<RoutingModel::RoutingStep> steps;
    QVector<RoutingModel::ReportedRoute> expected;
    RecallOutcome outcome;
    int interval = DefaultIntervalMs;
    // The model, and the layout the steps sent so far leave in force.
    bool nine = true;
    int layoutNow = 0;
    // Paces the commands, then the waits for the switcher to fall quiet.
    QTimer paceTimer;
    QTimer reportTimer;
    QElapsedTimer sinceLastReply;
    QElapsedTimer settling;
    // The maps of the report, each the first of its kind after the status request; only those
    // the sequence changed are awaited.
    bool awaitVideo = false;
    bool awaitAudio = false;
    bool awaitInfrared = false;
    std::optional<QMap<int, int>> videoReport;
    std::optional<QMap<int, int>> audioReport;
    std::optional<QMap<int, int>> infraredReport;
};
