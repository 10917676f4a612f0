// What the simulated switcher knows: routing, signals, timings, volumes, overlays, network,
// and how each control command changes it and what the switcher answers.
#pragma once

#include "ReplyFrame.h"

#include <QHostAddress>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVector>

class SwitcherState
{
public:
    SwitcherState(const QString& model, const QHostAddress& address);

    static constexpr int inputCount = 8;
    static int outputCountOf(const QString& model) { return model == "QVK0809" ? 9 : 8; }

    int outputCount() const { return nineOutputs ? 9 : 8; }
    // The address the switcher reports as its own.
    QString ipAddress() const { return ip; }

    // Runs one command body (the text between "{param=" and "}") and returns the replies it
    // causes, possibly none. Upload announcements and "Done" belong to the file transfer and
    // are not handled here. *known is false for a command the switcher does not understand.
    QVector<ReplyFrame> execute(const QString& body, bool* known);

    // A stored upload changes what the switcher shows: a logo or caption bitmap, an EDID.
    void noteUpload(const QString& kind, int index, int size);

    void factoryReset();

    // A route made on the switcher itself, not by a command: only the video map changes, and
    // nothing is answered. input 0 leaves the output without a source.
    void frontPanelRoute(int output, int input);

    // Routes to these outputs (numbered as the commands number them) are refused from now on.
    void ignoreRoutesTo(const QSet<int>& outputs) { ignoredOutputs = outputs; }

private:
    struct Overlay
    {
        bool shown = false;
        int speed = 5;
        QString color = "255,255,255";
        int x = 0;
        int y = 0;
        bool background = false;
        QString backgroundColor = "0,0,0";
        QString direction = "left";
        bool hasBitmap = false;
    };

    QVector<ReplyFrame> route(int source, const QString& word, int output, bool* known);
    bool applyOverlay(const QString& body);
    bool applyNetwork(const QString& body);
    bool applyPortSetting(const QString& body);

    ReplyFrame versionReply() const;
    ReplyFrame videoMap() const;
    ReplyFrame audioMap() const;
    ReplyFrame irMap() const;
    ReplyFrame inputInfo() const;
    ReplyFrame inputResolutions() const;
    ReplyFrame outputTimings() const;
    ReplyFrame netInfo() const;
    ReplyFrame volumeMap() const;
    ReplyFrame overlayReply(const Overlay& overlay) const;

    int spliceScreens() const;
    bool isAudioSource(int source) const;
    bool isAudioOutput(int output) const;
    Overlay* currentOverlay();

    bool nineOutputs;
    QString mcuVersion = "V1.3.0";
    QString fpgaVersion = "V2.1.4";
    QString ip;
    QString gateway;
    QString subnet = "255.255.255.0";
    QString mac;
    QMap<int, int> video; // output -> input, 0 none
    QMap<int, int> audio; // output (1.., 101..) -> source (1..8 analog, 101..108 HDMI)
    QMap<int, int> ir;
    int mode = 6;
    QMap<int, QString> inputTiming; // "noinput" when no signal
    QMap<int, QString> outputTiming;
    QMap<int, int> volumes; // 1..8 analog inputs, 101..108 HDMI audio
    QMap<int, int> inputPattern;
    QMap<int, int> outputPattern;
    QMap<int, int> analogSelect;   // audio output -> 0 digital, 1 analog
    QMap<int, QString> edidSource; // input -> where its EDID came from
    QMap<int, Overlay> osd;        // input -> logo overlay
    Overlay caption;
    int openOverlay = -1; // -1 none yet, 0 caption, 1..8 OSD of that input
    bool buzzer = true;
    QSet<int> ignoredOutputs;
};
