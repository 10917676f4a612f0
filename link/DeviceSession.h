// One switcher as the program holds it: the link to it, the state it reported, and the decoding
// that applies every reply to that state. The application creates it and hands it to whatever
// shows or drives the switcher; they subscribe to the state's change signals.
#pragma once

#include "DoviruState.h"
#include "LinkTimings.h"
#include "MessageDistance.h"

#include <QObject>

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

    // Connects to the address in the state; the link state is connecting until it is up.
    void connectToDevice();
    // Whether commands reach the switcher now.
    bool isConnected() const { return deviceState.linkState() == LinkState::Connected; }
    // The five status queries: version, status, inputs, network, resolutions. Sent on every
    // connection, and again when the operator asks.
    void requestStatus();

signals:
    // A report has been applied to the state, whether or not it changed anything: for those who
    // wait for the switcher's answer rather than for a change.
    void reportAppliedSig(DeviceSession::Report kind);

private:
    void applyReplies();
    void applyLinkEvents();

    DoviruState deviceState;
    MessageDistance deviceLink;
};
