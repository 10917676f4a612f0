// One switcher as the program holds it: the link to it, the state it reported, and the decoding
// that applies every reply to that state. The application creates it and hands it to whatever
// shows or drives the switcher; they subscribe to the state's change signals.
#pragma once

#include "DoviruState.h"
#include "LinkTimings.h"
#include "MessageDistance.h"

#include <QObject>
#include <QString>

#include <memory>

class RouteTally;

// The link state it keeps in the state:
//
//   connectToDevice()                                  -> Connecting
//   the control connection comes up                    -> Connected, then the five status queries
//   nothing at all arrives within the reply deadline
//     after a query or a command answered with a report -> NotAnswering; the link closes both
//                                                         connections and retries them
//   a connection fails outright (refused, reset, lost) -> Disconnected, from any state
//
// NotAnswering holds through that close, the retry ticks and a bare reconnect: a switcher that
// accepts a connection but has not answered since is not "connected". Each reconnect asks for the
// routing status once, unlogged and under the deadline, so a switcher that stays silent goes round
// close and retry without filling the log. The first bytes that arrive make it Connected, and the
// five status queries follow as on any connection. connectToDevice() starts afresh (Connecting),
// since the operator may have named another switcher.
//
// A new switcher starts clean: when connectToDevice() goes to another address or port than the
// last one, or a report names another model or another hardware address (MAC) than the last one
// seen in this session, everything the previous switcher reported is cleared from the state
// before the new one's report is applied, and switcherChangedSig() tells it. A new MAC shows only
// in the network report, behind the version, the routing and the inputs of the same connection:
// those belong to the new switcher but were cleared with the rest, so the status queries are asked
// once more. A MAC the operator has just given the switcher (MessageDistance::setDeviceNetwork) is
// the same switcher.
class DeviceSession : public QObject
{
    Q_OBJECT

public:
    // The kinds of report the switcher sends.
    enum class Report
    {
        Version,
        InputStates,
        Network,
        VideoMap,
        AudioMap,
        InfraredMap,
        InputResolutions,
        OutputTimings,
        Osd,
        Caption,
        Volumes
    };
    Q_ENUM(Report)

    explicit DeviceSession(const LinkTimings& timings = LinkTimings(), QObject* parent = nullptr);
    ~DeviceSession() override;

    MessageDistance* link() { return &deviceLink; }
    DoviruState* state() { return &deviceState; }
    const DoviruState* state() const { return &deviceState; }
    // The routes sent to this switcher and whether its reports took them.
    RouteTally* tally() { return routeTally.get(); }

    // Connects to the address in the state; the link state is connecting until it is up.
    void connectToDevice();
    // Whether commands reach the switcher now.
    bool isConnected() const { return deviceState.linkState() == LinkState::Connected; }
    // The five status queries: version, status, inputs, network, resolutions. Sent on every
    // connection, and again when the operator asks.
    void requestStatus();
    // While held no idle poll goes out: for the paced routing sequences (a preset's recall),
    // which wait for the switcher's answers to their own commands.
    void setPollingHeld(bool held);

signals:
    // A report has been applied to the state, whether or not it changed anything: for those who
    // wait for the switcher's answer rather than for a change.
    void reportAppliedSig(DeviceSession::Report kind);
    // Another switcher than the one before: what the previous one reported has been cleared from
    // the state, and whatever was kept about it (pending routes, say) goes too.
    void switcherChangedSig();

private:
    void applyReplies();
    void applyLinkEvents();
    void startNewSwitcher(const QString& why);
    // Whether reported differs from the last one seen, which becomes reported.
    static bool changes(QString* seen, const QString& reported);

    DoviruState deviceState;
    MessageDistance deviceLink;
    // The address and port connected to last, and what the switcher there last reported as its
    // model and its MAC (empty until reported).
    QString lastTarget;
    QString seenModel;
    QString seenMac;
    // After the link and the state, so that it goes first.
    std::unique_ptr<RouteTally> routeTally;
};
