// What a paced routing sequence achieved: how far it got and which of its routes the switcher's
// next report confirmed, in the operator's words.
#pragma once

#include "RoutingModel.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class RecallOutcome
{
    Q_DECLARE_TR_FUNCTIONS(RecallOutcome)

public:
    enum End
    {
        Reported,       // every command went out and the switcher reported its routing
        ConnectionLost, // the control connection went down before the report
        NoReport        // every command went out, but no report came in time
    };

    // A route the report did not confirm, with what the report shows for its port instead.
    struct Miss
    {
        RoutingModel::ReportedRoute expected;
        std::optional<int> reported; // none when the report does not name the port
    };

    End end = Reported;
    int commandsSent = 0;
    int commandsTotal = 0;
    QVector<RoutingModel::ReportedRoute> confirmed;
    QVector<Miss> unconfirmed;
    // Routes left out because their outputs are locked; nothing was sent for them.
    QVector<RoutingModel::ReportedRoute> skipped;
    std::optional<int> layout; // the splice layout the sequence set, if it set one
    std::optional<int> reportedLayout;
    QString note;       // about the recall as planned, for example a preset of the other model
    QString origin;     // who asked for the sequence: empty for the window, "automation" for the door
    QString presetName; // the preset recalled; empty for other routing (a route to all, an undo)

    int routeCount() const { return int(confirmed.size() + unconfirmed.size()); }
    bool layoutConfirmed() const { return !layout || layout == reportedLayout; }
    // Everything went out and the report confirmed every route and the layout.
    bool succeeded() const { return end == Reported && unconfirmed.isEmpty() && layoutConfirmed(); }

    // One line: "3 of 36 routes not confirmed", "All 36 routes confirmed", or how far it got; locked
    // outputs skipped are counted after it.
    QString summary() const;
    // What the report did not confirm, one entry per route (and the layout), empty unless the
    // switcher reported; then every route skipped at a locked output.
    QStringList details() const;

    // "Video of output 2 from input 3".
    static QString routeText(const RoutingModel::ReportedRoute& route);

private:
    QString progressSummary() const;
    QStringList reportDetails() const;
    static QString portText(const RoutingModel::ReportedRoute& route);
    static QString sourceText(const RoutingModel::ReportedRoute& route, int source);
};

Q_DECLARE_METATYPE(RecallOutcome)
