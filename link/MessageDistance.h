// The device link as the program uses it: connections, commands, replies as signals, uploads.
#pragma once

#include "ControlConnection.h"
#include "LinkTimings.h"
#include "ReplyParser.h"
#include "ReplyPump.h"
#include "ReplyWatch.h"
#include "Upload.h"
#include "UploadChannel.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QString>

// The parts: ControlConnection (commands, reply bytes, the retry of both connections),
// CommandCatalogue (the command texts), ReplyPump (the parse thread and the delivery of replies),
// UploadChannel (the file-transfer connection and the upload protocol) and ReplyWatch (the reply
// deadline and the idle poll).
//
// Not answering: when nothing at all arrives within the reply deadline of the timings after a
// command that the switcher answers with a report (a status query, a route, a volume...), the
// link tells notAnsweringSig, closes both connections and retries them every retry interval as
// for a lost connection; that close is not told as connectFailureSig. A later failure to connect
// is. The switcher counts as silent from then until bytes arrive on a connection, a connection
// fails or connectToDevice() starts afresh; the log says so once, with the command that went
// unanswered, not at every round of close and reconnect.
//
// While the control connection is up and idle, the routing status is polled every poll interval
// of the timings (not while an upload runs or polling is held); polls are not logged one by one.
class MessageDistance : public QObject
{
    Q_OBJECT

public:
    explicit MessageDistance(const LinkTimings& timings = LinkTimings(), QObject* parent = nullptr);
    ~MessageDistance() override;

    const LinkTimings& timings() const { return linkTimings; }
    // The parse thread runs, from construction to destruction.
    bool isRunning() const { return replyPump.isRunning(); }

    void connectToDevice(const QString& host, int port);
    void closeConnections();
    // The control connection is up: commands sent now reach the switcher.
    bool isControlConnected() const;
    void sendCommand(const QString& text);
    // Asks for the routing status without a line in the log, as the idle poll does.
    void requestStatusQuietly();
    // No poll goes out while held: a paced routing sequence runs and waits for its own reports.
    void setPollingHeld(bool held);
    bool isPollingHeld() const;
    // The commands sent on this connection that still await their report, oldest first; empty
    // when the reply deadline is off.
    QStringList awaitedCommands() const;
    // The hardware address last sent with setDeviceNetwork(), empty before: a switcher that
    // reports it afterwards is the same one, with the MAC the operator gave it.
    QString requestedMac() const { return lastRequestedMac; }

    // Queries.
    void requestVersion();
    void requestResolution();
    void requestStatus();
    void requestInputInfo();
    void requestNetInfo();
    void requestOsd(int input);
    void requestCaption();
    void requestVolume();

    // Routing, modes and device settings. Kind of switchRoute: 0 video, 1 audio, 2 infrared,
    // 3 video to the splice output 101.
    void switchRoute(int input, int output, int kind);
    void setSpliceMode(int index);
    void setDeviceNetwork(const QString& ip, const QString& gateway, const QString& subnet,
                          const QString& mac);
    void factoryReset();
    void setBell(bool on);
    void setAudioSource(int output, int mode);
    void setOutputTiming(int output, const QString& timing);
    void setInputPattern(int port, int pattern);
    void setOutputPattern(int port, int pattern);
    void setVolume(int port, int value);
    void copyEdid(int input, int output);

    // On-screen overlay (OSD logo and caption).
    void setOverlayShown(bool on);
    void setOverlayBackground(bool on);
    void setOverlaySpeed(int speed);
    void setOverlayDirection(int direction);
    void setOverlayPosition(int x, int y);
    void setOverlayTextColor(const QColor& color);
    void setOverlayBackgroundColor(const QColor& color);
    void eraseOsd();
    void eraseCaption();

    // File transfer over port 6666. An upload announces itself on the control connection
    // ("{param=Update_EDID<input>}", "{param=Upload_OSD<input>}" or "{param=Upload_Subtitle<channel>}"),
    // sends its data in 500-byte chunks on port 6666, the first at once and each further one after
    // the switcher's reply to the one before, then sends "{param=Done}" on the control connection
    // and waits for the verdict: the bytes port 6666 delivers up to a line end, a success when
    // they contain "<ACK_1>\r\n". Empty data sends the closing right behind the announcement.
    //
    // One upload runs at a time; a later one waits, whole, until the running one has its outcome.
    // An upload fails when a chunk or the closing goes without an answer for the upload reply
    // timeout of the timings (10 s unless set), when the verdict is not the acknowledgement (the
    // closing is then sent once more, with no verdict awaited), and when either connection is
    // lost or connectToDevice() is called; a failed upload leaves nothing behind that a later
    // connection could send.
    //
    // Each returns the Upload, or nullptr when it is refused at once because a connection is
    // down: then nothing is sent or kept. The Upload's progress and outcome arrive from the event
    // loop, never from inside the call; see Upload for who owns it. The link shows the operator
    // nothing: telling of a refusal or a failure is the caller's.
    bool isFileConnected() const;
    Upload* uploadEdid(int input, const QByteArray& edid);
    Upload* uploadOsdLogo(int input, const QByteArray& bitmap);
    Upload* uploadCaption(int channel, const QByteArray& bitmap);
    bool isUploading() const;

signals:
    void receiveVersionSig(QJsonObject);
    void receiveCheckStateSig(QJsonObject);
    void receiveInputChannelStateSig(QJsonObject);
    void receiveNetWorkImforamtionSig(QJsonObject);
    void receiveVolumnImformationSig(QJsonObject);
    void receiveVideoMapSig(QJsonObject obj);
    void receiveAudioMapSig(QJsonObject obj);
    void receiveIrMapSig(QJsonObject obj);
    void receiveInChannelResolutionMapSig(QJsonObject obj);
    void receiveOutChannelResolutionMapSig(QJsonObject obj);
    void receiveOsdImfSig(int, QJsonObject);
    void receiveTitleImfSig(QJsonObject);
    void connectFailureSig();
    void connectSuccessFulSig();
    void connectingSig();
    // Nothing arrived within the reply deadline after command; both connections are being closed.
    void notAnsweringSig(const QString& command);
    // Bytes arrived on the control connection: the switcher is alive.
    void bytesArrivedSig();
    // A command went out on the control connection, idle polls included.
    void commandSentSig(const QString& command);

public slots:
    // Bytes as the control connection delivered them.
    void receiveDataSlot(QByteArray array);
    void sendCacheData();

private:
    void noteSent(const QString& text);
    void controlUp();
    void controlLost();
    void fileLost();
    void connectionUp();
    void retryConnections();
    void emitReply(const ReplyParser::Reply& reply);
    void closeUnanswered(const QString& command);

    const LinkTimings linkTimings;
    ControlConnection control;
    UploadChannel uploads;
    ReplyPump replyPump;
    // Last: its upload check reads the upload channel.
    ReplyWatch watch;
    // The connections are being closed for a switcher that does not answer.
    bool closingUnanswered = false;
    // Nothing arrived within the reply deadline, and nothing since.
    bool silentSwitcher = false;
    QString lastRequestedMac;
};
