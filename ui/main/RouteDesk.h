// The window operator's routing: every route, clear, route to all, recall and undo of the window
// goes through here, where locked outputs refuse or are skipped, bulk cuts ask first, Take stages
// routes and the undo history remembers what each action replaced.
#pragma once

#include "RecallOutcome.h"
#include "RoutingLevel.h"
#include "RoutingModel.h"

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVector>

#include <optional>

class AccessControl;
class AccountSettingsStore;
class DeviceSession;
class DoviruState;
class OutputLockStore;
class RecallSequencer;
class QWidget;

class RouteDesk : public QObject
{
    Q_OBJECT

public:
    // A route asked for at one view and not yet sent: the view's kind, its commands and the routes
    // they are to produce.
    struct StagedRoute
    {
        int viewKind = RoutingModel::VideoView;
        int input = 0;
        int output = 0;
        QVector<RoutingModel::ReportedRoute> routes;
        // The switcher reported a change of one of its outputs since it was staged.
        bool overtaken = false;
    };

    // How many actions undo goes back at most, and how many earlier sources an output keeps.
    static constexpr int UndoDepth = 100;
    static constexpr int SourceHistoryDepth = 10;

    // Account settings and access may be null (a window without accounts): every question is then
    // asked and locks are the signed-in nobody's.
    RouteDesk(DeviceSession* session, RecallSequencer* sequencer, OutputLockStore* locks,
              AccountSettingsStore* accountSettings, AccessControl* access, QObject* parent = nullptr);

    OutputLockStore* lockStore() const { return locks; }
    // The lock tooltip of an output ("Locked by alice since 14:02"); empty when it is not locked.
    QString lockText(const LevelOutput& output) const;

    // Whether a route of that view (drop, click, keyboard, clear) may go on: false when it would
    // change a locked output, with the tip shown at `at` of `view` and nothing sent.
    bool allowsRoute(int viewKind, int input, int output, QWidget* view, const QPoint& at) const;
    // Sends the route of a view, or stages it in Take mode. A splice route that re-routes several
    // screens of the wall asks first (later, from the event loop: a drop is still being handled).
    void route(int viewKind, int input, int output);
    // "Route to all outputs" of a video input: asks first, skips locked outputs, paced.
    void routeToAll(int viewKind, int input);

    // Undo of the operator's last routing action: sends the sources it replaced, paced, skipping
    // locked outputs. False, with the reason in *refusal, when there is nothing to undo or the
    // switcher cannot take it now.
    bool canUndo() const { return !history.isEmpty(); }
    bool undo(QString* refusal);
    // The output's source before its present one, when this program saw it change.
    std::optional<int> previousSource(const LevelOutput& output) const;
    // Routes that earlier source back onto the output; the step back is one action of undo.
    bool stepBack(const LevelOutput& output, QString* refusal);

    // Take mode: routes of the views are staged until Take.
    bool takeMode() const { return staging; }
    void setTakeMode(bool on);
    QVector<StagedRoute> stagedRoutes() const { return staged; }
    bool hasStaged() const { return !staged.isEmpty(); }
    // Sends every staged route as one paced salvo; false with the reason when it cannot now.
    bool take(QString* refusal);
    void cancelStaged();

    // The view kinds' commands as steps.
    static QVector<RoutingModel::RoutingStep> stepsOf(int viewKind, int input, int output);
    // The level of a view's cell number: HDMI-audio cells count from 101.
    static LevelOutput levelOutputOf(int viewKind, int cellNumber);

signals:
    void historyChangedSig(bool canUndo);
    void stagedChangedSig();
    // A paced action of the desk ended with routes skipped or not confirmed; title names it.
    void outcomeSig(const QString& title, const RecallOutcome& outcome);

private:
    struct Action
    {
        QVector<RoutingModel::ReportedRoute> replaced; // the routes as they were before it
        std::optional<int> layout;                     // the splice layout before, when it set one
    };

    QVector<RoutingModel::ReportedRoute> routesOf(const QVector<RoutingModel::RoutingStep>& steps) const;
    std::optional<LevelOutput> firstLockedOf(const QVector<RoutingModel::ReportedRoute>& routes) const;
    std::optional<int> reportedSource(const RoutingModel::ReportedRoute& route) const;
    // How many outputs the routes would change from what the switcher reports.
    int changedOutputCount(const QVector<RoutingModel::ReportedRoute>& routes) const;
    // Asks whether to cut that many outputs at once, unless the account said not to ask again.
    bool asksBeforeBulkCut() const;
    bool confirmBulkCut(const QString& title, int outputs);
    void sendNow(const QVector<RoutingModel::RoutingStep>& steps);
    bool startPaced(const QVector<RoutingModel::RoutingStep>& steps, const QString& title, QString* refusal);
    void record(const QVector<RoutingModel::ReportedRoute>& routes, bool setsLayout);
    void noteReports(RoutingModel::ReportedRoute::Map map);
    void stage(int viewKind, int input, int output);
    QString account() const;

    DeviceSession* session;
    DoviruState* state;
    RecallSequencer* sequencer;
    OutputLockStore* locks;
    AccountSettingsStore* accountSettings;
    AccessControl* access;

    QVector<Action> history;
    // The paced sequence the desk started, and whether it goes into the history.
    QString pacedTitle;
    bool pacedIsUndo = false;
    bool desksSequence = false;
    // By level and output: the sources it had before, the latest last, and the source a step back
    // asked for (its report is no change to remember).
    QMap<LevelOutput, QVector<int>> earlierSources;
    QMap<LevelOutput, int> steppingBackTo;
    // The routes of each map as last seen, to tell what a report changed.
    QMap<int, QMap<int, int>> seen;

    bool staging = false;
    QVector<StagedRoute> staged;
};
