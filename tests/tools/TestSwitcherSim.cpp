// The switcher simulator seen from a raw socket: its replies decoded by the program's own reply
// parser, routing and settings, framing of commands, uploads on port 6666 and the fault options.
#include "ReplyFramer.h"
#include "ReplyParser.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>

namespace {

// The simulators of this program are started here one after the other, so two runs at the same
// time would collide. The network rows also expect it as the ip the simulator reports.
const QString address = "127.0.0.41";
// Where the simulator is told to move.
const QString movedAddress = "127.0.0.111";
constexpr quint16 controlPort = 5000;
// Uploads have a connection of their own; refusesBadOptions expects this number to be turned down
// as a control port.
constexpr quint16 filePort = 6666;
// The longest a single wait may last, not a pause: the waits end as soon as their condition holds,
// so a large value costs time only when something fails.
constexpr int waitMs = 10000;

// A raw connection that collects CR LF terminated replies.
class Client
{
public:
    // False when the connection is refused or not made in time. The move test relies on that to
    // show that nobody listens on the old address any more.
    bool connectTo(quint16 port, const QString& host = address)
    {
        socket.connectToHost(host, port);
        return socket.waitForConnected(waitMs);
    }

    // flush() hands the bytes to the system at once instead of at the next turn of the event loop,
    // so sends on the control and the file connection leave in the order of the calls.
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }

    // Waits for count more replies and returns them without their line ends.
    QList<QByteArray> replies(int count)
    {
        (void)QTest::qWaitFor(
            [&]() {
                // qWaitFor runs the event loop between checks, which is what lets the socket
                // receive. Replies left over in pending from an earlier call count too, so the
                // wait may end at once. Its result is dropped: after a timeout the list is simply
                // shorter, and callers check its size.
                pending += socket.readAll();
                return pending.count("\r\n") >= count;
            },
            waitMs);
        QList<QByteArray> out;
        // Takes no more than count frames and leaves the rest for the next call. With count 1 and
        // "a\r\nb\r\nc" pending, it returns "a" and keeps "b\r\nc"; the incomplete "c" waits for
        // its line end.
        while (out.size() < count && pending.contains("\r\n")) {
            const int end = pending.indexOf("\r\n");
            out.append(pending.left(end));
            pending.remove(0, end + 2);
        }
        return out;
    }

    // Empty when nothing came in time, since value(0) of an empty list is an empty array.
    QByteArray reply() { return replies(1).value(0); }

    // Open to the tests, which check its state and bytesAvailable(). The latter counts just what
    // replies() has not yet moved to pending.
    QTcpSocket socket;
    // Bytes read from the socket but not yet handed out, possibly ending in part of a frame.
    QByteArray pending;
};

// Runs one frame, already without its line end, through the program's own framer and parser. A
// frame the parser does not take gives a default Reply, so the comparisons that follow fail
// instead of reading a half-filled one.
ReplyParser::Reply decode(const QByteArray& frame)
{
    ReplyFramer framer;
    framer.append(frame);
    ReplyParser::Reply reply;
    if (!ReplyParser::parseNext(framer, &reply)) {
        return {};
    }
    return reply;
}

// Names a kind for the test tables and failure messages. A kind not listed here appears as its
// number, so an unexpected one still shows up in a failed comparison.
QString kindName(ReplyParser::Kind kind)
{
    switch (kind) {
    case ReplyParser::NetworkInfo:
        return "NetworkInfo";
    case ReplyParser::Volume:
        return "Volume";
    case ReplyParser::Version:
        return "Version";
    case ReplyParser::VideoMap:
        return "VideoMap";
    case ReplyParser::InputState:
        return "InputState";
    case ReplyParser::AudioMap:
        return "AudioMap";
    case ReplyParser::IrMap:
        return "IrMap";
    case ReplyParser::InResolution:
        return "InResolution";
    case ReplyParser::OutResolution:
        return "OutResolution";
    case ReplyParser::Overlay:
        return "Overlay";
    default:
        return QString::number(kind);
    }
}

// Keeps the parser's order, so a row must list the kinds in that order: a frame decoded in two
// ways gives "InputState,InResolution". No kinds give an empty string.
QString kindNames(const QVector<ReplyParser::Kind>& kinds)
{
    QStringList out;
    for (const ReplyParser::Kind kind : kinds) {
        out.append(kindName(kind));
    }
    return out.join(',');
}

// Every key of expected has the same value in actual.
void compareSubset(const QJsonObject& actual, const QJsonObject& expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // The type counts as well as the value: the text "true" does not equal the boolean, and a
        // missing key equals nothing expected here. Keys only in actual are ignored. A failure
        // leaves just this helper; the calling test is marked as failed but runs on.
        QVERIFY2(
            actual.value(it.key()) == it.value(),
            qPrintable(QString("%1: got %2").arg(it.key(), actual.value(it.key()).toVariant().toString())));
    }
}

// Test data in which lost, repeated or swapped chunks show. The values go 3, 10, 17 and so on,
// wrap from 255 at index 36 to 6 at index 37, and repeat after 256 bytes. As 500 is no multiple of
// 256, the second chunk starts differently, with 175.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + 3) % 256);
    }
    return bytes;
}

} // namespace

// Starts the real simulator as a process and talks to it over plain sockets. Nearly every test
// function, and every data row of it, gets a fresh simulator, so routes, settings and fault
// counters do not carry over. The simulator is declared before the clients, so the clients are
// destroyed first. Where a test must know that something was handled but no reply tells it, it
// waits for the line in the simulator's log.
class TestSwitcherSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queriesDecodeAsMeant_data();
    void queriesDecodeAsMeant();
    void overlayReplyKeepsTheSwitchersRawShape();
    void commandsChangeState_data();
    void commandsChangeState();
    void commandsAreFramedAcrossReads();
    void eightOutputModel();
    void refusesBadOptions_data();
    void refusesBadOptions();
    void uploadsAreStored_data();
    void uploadsAreStored();
    void firstChunkMayPrecedeItsAnnouncement();
    void refuseFilePort();
    void noAckWithholdsTheAcknowledgement();
    void silentNeverReplies();
    void dropAfterClosesTheConnection();
    void splitRepliesStillDecode();
    void silentFilePortAnswersOnlyCommands();
    void wrongAckOnceThenAcknowledges();
    void dropFileOnceBreaksTheFirstUpload();
    void movesToTheLoopbackAddressItIsGiven();
    void ignoredOutputsKeepTheirRoutes();
    void delayedRepliesKeepTheirOrder_data();
    void delayedRepliesKeepTheirOrder();
    void frontPanelRoutesChangeOnlyTheState();

private:
    // Sends an upload as the program does and returns the switcher's answer to its "Done".
    QByteArray upload(Client& control, Client& file, const QByteArray& announce, const QByteArray& data);
};

// When this fails QTest skips the other functions, so a simulator that was not built gives one
// failure with its path instead of one for each row.
void TestSwitcherSim::initTestCase()
{
    QVERIFY2(QFile::exists(SimulatorProcess::executablePath()),
             qPrintable(SimulatorProcess::executablePath()));
}

// The column frame is the zero-based place of the checked frame in the answer. "status" answers
// with video, audio and infrared maps as frames 0, 1 and 2, "resolution" with inputs and then
// outputs. The expected values are the simulator's start state.
void TestSwitcherSim::queriesDecodeAsMeant_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QJsonObject>("expected");

    QTest::newRow("version") << "version" << 0 << "Version"
                             << QJsonObject{{"type", "QVK0809"}, {"MCU", "V1.3.0"}, {"FPGA", "V2.1.4"}};
    // Output n starts on input n. There are just eight inputs, so output 9 starts on input 1, and
    // likewise in the audio and infrared maps.
    QTest::newRow("status video") << "status" << 0 << "VideoMap"
                                  << QJsonObject{{"video1", 1}, {"video9", 1}, {"mode", 6}};
    QTest::newRow("status audio") << "status" << 1 << "AudioMap"
                                  << QJsonObject{
                                         {"audio1", 1}, {"audio9", 1}, {"audio101", 101}, {"audio109", 101}};
    QTest::newRow("status infrared") << "status" << 2 << "IrMap" << QJsonObject{{"IR1", 1}, {"IR9", 1}};
    // Input states are texts, not JSON booleans; the frame contains "in" and therefore also
    // reaches the input-resolution decoding, as it does on the real switcher.
    QTest::newRow("input states") << "inputinfo" << 0 << "InputState,InResolution"
                                  << QJsonObject{
                                         {"input-1", "true"}, {"input-5", "true"}, {"input-6", "false"}};
    QTest::newRow("input resolutions")
        << "resolution" << 0 << "InputState,InResolution"
        << QJsonObject{{"in1", "1920x1080"}, {"in2", "3840x2160"}, {"in8", "noinput"}};
    QTest::newRow("output timings") << "resolution" << 1 << "OutResolution"
                                    << QJsonObject{{"out1", "1920x1080x60Hz"}, {"out9", "1920x1080x60Hz"}};
    QTest::newRow("network") << "netInfo" << 0 << "NetworkInfo"
                             << QJsonObject{{"ip", address},
                                            {"gateway", "127.0.0.1"},
                                            {"subnet", "255.255.255.0"},
                                            {"mac", "02:00:00:00:00:29"}};
    QTest::newRow("volumes") << "Get_Volume" << 0 << "Volume"
                             << QJsonObject{
                                    {"Volume1", 50}, {"Volume8", 50}, {"Volume101", 50}, {"Volume108", 50}};
    // Switch and the colours are texts here although the switcher sends them without quotes; the
    // parser turns them into strings, while Speed and the positions stay numbers. The raw form is
    // checked in overlayReplyKeepsTheSwitchersRawShape.
    QTest::newRow("caption") << "Get_Subtitle" << 0 << "Overlay"
                             << QJsonObject{{"Switch", "false"},      {"Speed", 5},
                                            {"Color", "255,255,255"}, {"Position_x", 0},
                                            {"Position_y", 0},        {"Bg_switch", "false"},
                                            {"Bg_Color", "0,0,0"},    {"Move_dir", "left"}};
    QTest::newRow("osd") << "Get_OSD3" << 0 << "Overlay"
                         << QJsonObject{{"Color", "255,255,255"}, {"Switch", "false"}};
}

void TestSwitcherSim::queriesDecodeAsMeant()
{
    QFETCH(QString, command);
    QFETCH(int, frame);
    QFETCH(QString, kinds);
    QFETCH(QJsonObject, expected);

    SimulatorProcess sim(address, controlPort);
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client client;
    QVERIFY(client.connectTo(controlPort));
    client.send("{param=" + command.toUtf8() + "}");
    // Frame 2 needs three replies, so the count is the index plus one. Later frames of the same
    // answer may stay unread.
    const QList<QByteArray> replies = client.replies(frame + 1);
    // Ends the test here after a timeout, before at(frame) would reach past the end of the list.
    QCOMPARE(replies.size(), frame + 1);

    const ReplyParser::Reply reply = decode(replies.at(frame));
    QCOMPARE(kindNames(reply.kinds), kinds);
    compareSubset(reply.object, expected);
}

void TestSwitcherSim::overlayReplyKeepsTheSwitchersRawShape()
{
    SimulatorProcess sim(address, controlPort);
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client client;
    QVERIFY(client.connectTo(controlPort));
    // The first query selects the caption as the overlay that the two settings apply to. The
    // settings bring no reply of their own, so two replies are expected and the second shows the
    // new values.
    client.send("{param=Get_Subtitle}{param=Open}{param=Font_Color255/0/0}{param=Get_Subtitle}");
    const QList<QByteArray> replies = client.replies(2);
    // Compared byte by byte because this is not valid JSON: the colours and the direction have no
    // quotes. The colour sent as 255/0/0 comes back with commas. A simulator that sent tidy JSON
    // would no longer exercise the parser's handling of this form.
    QCOMPARE(replies.value(1),
             QByteArray("{\"Switch\":true,\"Speed\":5,\"Color\":255,0,0,\"Position_x\":0,"
                        "\"Position_y\":0,\"Bg_switch\":false,\"Bg_Color\":0,0,0,\"Move_dir\":left}"));
}

// Each row sends its commands in order to a fresh simulator and checks one frame near the end of
// the output. Most rows also name a neighbouring value that must stay as it was, such as video4
// after a route to output 5.
void TestSwitcherSim::commandsChangeState_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<int>("fromEnd"); // which frame of the last command's answer, 1 = its last
    QTest::addColumn<QJsonObject>("expected");

    QTest::newRow("video route") << QStringList{"3VIDEO5"} << 1 << QJsonObject{{"video5", 3}, {"video4", 4}};
    QTest::newRow("clear a video output") << QStringList{"0VIDEO5"} << 1 << QJsonObject{{"video5", 0}};
    // A route from an input that does not exist is still answered, with the map unchanged.
    QTest::newRow("no such input") << QStringList{"9VIDEO1"} << 1 << QJsonObject{{"video1", 1}};
    // Output 101 stands for the spliced screen, so the route goes to the outputs of the current
    // layout. In layout 3 it reaches outputs 1 and 4 but not 5; in layout 6, the start state used
    // by the next row, it reaches output 9 too.
    QTest::newRow("splice layout 3") << QStringList{"mode3", "2VIDEO101"} << 1
                                     << QJsonObject{{"video1", 2}, {"video4", 2}, {"video5", 5}, {"mode", 3}};
    QTest::newRow("splice nine screens")
        << QStringList{"6VIDEO101"} << 1 << QJsonObject{{"video1", 6}, {"video9", 6}, {"mode", 6}};
    QTest::newRow("layout out of range") << QStringList{"mode7"} << 1 << QJsonObject{{"mode", 6}};
    // Numbers from 101 are the HDMI side, separate from the analog outputs: audio105 changes and
    // audio5 does not. The next row shows that an analog output can still take an HDMI source.
    QTest::newRow("hdmi audio") << QStringList{"103AUDIO105"} << 1
                                << QJsonObject{{"audio105", 103}, {"audio5", 5}};
    QTest::newRow("analog audio from hdmi") << QStringList{"102AUDIO2"} << 1 << QJsonObject{{"audio2", 102}};
    QTest::newRow("infrared") << QStringList{"7IR3"} << 1 << QJsonObject{{"IR3", 7}};
    QTest::newRow("volume") << QStringList{"Volume103/40"} << 1
                            << QJsonObject{{"Volume103", 40}, {"Volume3", 50}};
    // "resolution" answers with two frames and the output timings are the last of them, so fromEnd
    // is 1 here as well.
    QTest::newRow("output timing") << QStringList{"Port2/3840x2160x30Hz!", "resolution"} << 1
                                   << QJsonObject{{"out2", "3840x2160x30Hz"}, {"out1", "1920x1080x60Hz"}};
    QTest::newRow("overlay settings")
        << QStringList{"Get_OSD3",      "Open",   "Speed7", "Bg_Open",
                       "Bg_Color1/2/3", "POS5/6", "Right",  "Get_OSD3"}
        << 1
        << QJsonObject{{"Switch", "true"},    {"Speed", 7},          {"Position_x", 5},    {"Position_y", 6},
                       {"Bg_switch", "true"}, {"Bg_Color", "1,2,3"}, {"Move_dir", "right"}};
    // Settings go to the overlay queried last. Open therefore switches on the one of input 3, and
    // the query for input 4 still reports it off.
    QTest::newRow("overlays are per input")
        << QStringList{"Get_OSD3", "Open", "Get_OSD4"} << 1 << QJsonObject{{"Switch", "false"}};
    QTest::newRow("caption apart from osd")
        << QStringList{"Get_OSD3", "Speed9", "Get_Subtitle"} << 1 << QJsonObject{{"Speed", 5}};
    // This address is outside 127.x: the simulator reports it as its own but keeps the connection,
    // since netInfo is answered on it. movesToTheLoopbackAddressItIsGiven covers an address it
    // really moves to.
    QTest::newRow("network")
        << QStringList{"&ip,ip=203.0.113.9,gateway=127.0.0.2,subnet=255.0.0.0,mac=00-11-22-33-44-55",
                       "netInfo"}
        << 1
        << QJsonObject{{"ip", "203.0.113.9"},
                       {"gateway", "127.0.0.2"},
                       {"subnet", "255.0.0.0"},
                       {"mac", "00-11-22-33-44-55"}};
    // The fields are judged one by one: the impossible ip and the empty gateway leave the old
    // values, while the valid subnet in the same command is taken.
    QTest::newRow("invalid network fields are kept")
        << QStringList{"&ip,ip=300.1.1.1,gateway=,subnet=255.0.0.0,mac=00:11:22:33:44:55", "netInfo"} << 1
        << QJsonObject{{"ip", address}, {"gateway", "127.0.0.1"}, {"subnet", "255.0.0.0"}};
    // The closing "status" brings three frames, so 3 from the end is its first one, the video map,
    // back at output 5 on input 5 and layout 6.
    QTest::newRow("factory reset") << QStringList{"3VIDEO5", "mode2", "Volume1/9", "Default", "status"} << 3
                                   << QJsonObject{{"video5", 5}, {"mode", 6}};
    QTest::newRow("unknown command is ignored")
        << QStringList{"Fly", "netInfo"} << 1 << QJsonObject{{"ip", address}};
}

void TestSwitcherSim::commandsChangeState()
{
    QFETCH(QStringList, commands);
    QFETCH(int, fromEnd);
    QFETCH(QJsonObject, expected);

    SimulatorProcess sim(address, controlPort);
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client client;
    QVERIFY(client.connectTo(controlPort));
    for (const QString& command : commands) {
        client.send("{param=" + command.toUtf8() + "}");
    }
    // The version reply marks the end, so that the answer before it is known to be complete.
    client.send("{param=version}");
    QList<QByteArray> frames;
    // Commands differ in how many frames they answer with, so frames are collected until the
    // version reply, recognised by its "type" key.
    while (frames.isEmpty() || !frames.last().contains("\"type\"")) {
        const QList<QByteArray> next = client.replies(1);
        // Without this check a simulator that stopped answering would keep the loop going for
        // ever.
        QVERIFY(!next.isEmpty());
        frames += next;
    }
    // Keeps the index below from going negative. The last frame is the version reply, so with 3
    // frames and fromEnd 1 the frame at index 1 is decoded.
    QVERIFY(frames.size() > fromEnd);
    const ReplyParser::Reply reply = decode(frames.at(frames.size() - 1 - fromEnd));
    // Tells a frame the parser did not recognise apart from one with wrong values.
    QVERIFY(!reply.kinds.isEmpty());
    compareSubset(reply.object, expected);
}

void TestSwitcherSim::commandsAreFramedAcrossReads()
{
    SimulatorProcess sim(address, controlPort);
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client client;
    QVERIFY(client.connectTo(controlPort));
    // Bytes before the first brace must be skipped, two commands in one read must both be
    // answered, and the third is cut in the middle of its name.
    client.send("noise{param=version}{param=netInfo}{param=Get_");
    // Once the log shows the second command, the first part has been read, so the remainder sent
    // next arrives in a separate read. Sent at once, both parts could arrive joined and the test
    // would prove nothing.
    QVERIFY(sim.waitForOutput("{param=netInfo}"));
    client.send("Volume}");
    const QList<QByteArray> replies = client.replies(3);
    QCOMPARE(replies.size(), 3);
    QCOMPARE(kindNames(decode(replies.at(0)).kinds), QString("Version"));
    QCOMPARE(kindNames(decode(replies.at(1)).kinds), QString("NetworkInfo"));
    QCOMPARE(kindNames(decode(replies.at(2)).kinds), QString("Volume"));
}

// The smaller model must leave out the ninth output everywhere, also when a route goes to the
// spliced screen.
void TestSwitcherSim::eightOutputModel()
{
    SimulatorProcess sim(address, controlPort, {"--model", "QVK0808"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client client;
    QVERIFY(client.connectTo(controlPort));
    client.send("{param=version}{param=4VIDEO101}{param=status}");
    // One reply for the version, one for the route and three for the status, so the status maps
    // are at 2, 3 and 4.
    const QList<QByteArray> replies = client.replies(5);
    QCOMPARE(replies.size(), 5);
    QCOMPARE(decode(replies.at(0)).object.value("type").toString(), QString("QVK0808"));
    const QJsonObject video = decode(replies.at(2)).object;
    QCOMPARE(video.value("video8").toInt(), 4);
    QVERIFY(!video.contains("video9"));
    const QJsonObject audio = decode(replies.at(3)).object;
    QVERIFY(audio.contains("audio108"));
    QVERIFY(!audio.contains("audio109"));
}

// Each row must end the simulator before it listens. Just IPv4 addresses in 127.x are accepted, so
// even "localhost" and "::1" are refused. The column message is a part of the text it must print.
void TestSwitcherSim::refusesBadOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("private address") << QStringList{"--address", "192.168.1.188"} << "refusing address";
    QTest::newRow("other network") << QStringList{"--address", "203.0.113.1"} << "refusing address";
    QTest::newRow("any address") << QStringList{"--address", "0.0.0.0"} << "refusing address";
    QTest::newRow("ipv6 loopback") << QStringList{"--address", "::1"} << "refusing address";
    QTest::newRow("host name") << QStringList{"--address", "localhost"} << "refusing address";
    QTest::newRow("file port as control port")
        << QStringList{"--address", address, "--port", "6666"} << "invalid control port";
    QTest::newRow("unknown model") << QStringList{"--address", address, "--model", "QVK0810"}
                                   << "unknown model";
    QTest::newRow("ignored output not a number")
        << QStringList{"--address", address, "--ignore-routes-to", "2,x"} << "invalid --ignore-routes-to";
    QTest::newRow("ignored output 0")
        << QStringList{"--address", address, "--ignore-routes-to", "0"} << "invalid --ignore-routes-to";
    QTest::newRow("negative reply delay")
        << QStringList{"--address", address, "--reply-delay", "-1"} << "invalid --reply-delay";
    QTest::newRow("reply delay not a number")
        << QStringList{"--address", address, "--reply-delay", "0.5s"} << "invalid --reply-delay";
    // The first route is valid: every value is checked, not only the first.
    QTest::newRow("front panel route without time")
        << QStringList{"--address", address, "--front-panel-route", "1:2@0", "--front-panel-route", "3:7"}
        << "invalid --front-panel-route \"3:7\" (OUT:IN@SECONDS";
    QTest::newRow("front panel route, no such output")
        << QStringList{"--address", address, "--front-panel-route", "10:1@2"} << "has video outputs 1 to 9";
    // The limit follows the model: output 9 is refused here but exists on the QVK0809 of the rows
    // above.
    QTest::newRow("front panel route, output 9 of eight")
        << QStringList{"--address", address, "--model", "QVK0808", "--front-panel-route", "9:1@2"}
        << "QVK0808 has video outputs 1 to 8";
    QTest::newRow("front panel route, no such input")
        << QStringList{"--address", address, "--front-panel-route", "3:9@2"} << "inputs are 1 to 8";
    QTest::newRow("front panel route, negative time")
        << QStringList{"--address", address, "--front-panel-route", "3:7@-1"} << "SECONDS is 0 to";
    QTest::newRow("front panel route, time not a number")
        << QStringList{"--address", address, "--front-panel-route", "3:7@soon"} << "(OUT:IN@SECONDS";
}

void TestSwitcherSim::refusesBadOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // A plain QProcess, because SimulatorProcess::start() waits for a simulator that listens and
    // these must exit instead. The merged channels let the message be found on either stream.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(SimulatorProcess::executablePath(), arguments);
    // Also fails when the simulator accepts the options and keeps running.
    QVERIFY(process.waitForFinished(waitMs));
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    const QString output = QString::fromUtf8(process.readAll());
    QVERIFY2(output.contains(message), qPrintable(output));
    QVERIFY(!output.contains("listening"));
}

// The sizes sit around the 500-byte chunk: 1200 makes chunks of 500, 500 and 200, 500 exactly one,
// 501 a second one of a single byte, and 0 none at all, so that "Done" follows the announcement
// directly and an empty file is stored.
void TestSwitcherSim::uploadsAreStored_data()
{
    QTest::addColumn<QString>("announce");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("osd logo") << "Upload_OSD3" << 1200 << "osd-3.bin";
    QTest::newRow("caption, one full chunk") << "Upload_Subtitle1" << 500 << "subtitle-1.bin";
    QTest::newRow("edid") << "Update_EDID2" << 256 << "edid-2.bin";
    QTest::newRow("one byte over a chunk") << "Upload_OSD8" << 501 << "osd-8.bin";
    QTest::newRow("empty") << "Update_EDID5" << 0 << "edid-5.bin";
}

void TestSwitcherSim::uploadsAreStored()
{
    QFETCH(QString, announce);
    QFETCH(int, size);
    QFETCH(QString, fileName);

    SimulatorProcess sim(address, controlPort);
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    Client file;
    QVERIFY(control.connectTo(controlPort));
    QVERIFY(file.connectTo(filePort));

    // As the program sends it: the announcement and the first chunk at once, every further
    // chunk after a reply, then "Done" after the last chunk's reply.
    const QByteArray data = pattern(size);
    control.send("{param=" + announce.toUtf8() + "}");
    for (int at = 0; at < size; at += 500) {
        file.send(data.mid(at, 500));
        const QByteArray reply = file.reply();
        QVERIFY(!reply.isEmpty());
        // The acknowledgement belongs to the whole upload; if it came for a chunk, the program
        // would take the upload as finished too early.
        QVERIFY(!reply.contains("<ACK_1>"));
    }
    control.send("{param=Done}");
    QCOMPARE(file.reply(), QByteArray("<ACK_1>"));
    // No second answer may have arrived together with the acknowledgement.
    QVERIFY(file.pending.isEmpty());

    // Read as soon as the acknowledgement is in, so the simulator must have written the file
    // before it answers "Done".
    QFile stored(QDir(sim.storeDir()).filePath(fileName));
    QVERIFY2(stored.open(QIODevice::ReadOnly), qPrintable(stored.fileName()));
    QCOMPARE(stored.readAll(), data);
}

// Sends 500 bytes, then the announcement, then the other 200. The stored file must hold all 700,
// so the announcement must not throw away what had already arrived.
void TestSwitcherSim::firstChunkMayPrecedeItsAnnouncement()
{
    SimulatorProcess sim(address, controlPort);
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    Client file;
    QVERIFY(control.connectTo(controlPort));
    QVERIFY(file.connectTo(filePort));

    // The two connections are independent, so the first chunk can overtake the announcement.
    const QByteArray data = pattern(700);
    file.send(data.left(500));
    QCOMPARE(file.reply(), QByteArray("OK"));
    control.send("{param=Upload_OSD2}");
    // Makes sure that the second chunk really comes after the announcement; the order across two
    // connections is not given otherwise.
    QVERIFY(sim.waitForOutput("osd-2 announced"));
    file.send(data.mid(500));
    QCOMPARE(file.reply(), QByteArray("OK"));
    control.send("{param=Done}");
    QCOMPARE(file.reply(), QByteArray("<ACK_1>"));

    QFile stored(QDir(sim.storeDir()).filePath("osd-2.bin"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), data);
}

void TestSwitcherSim::refuseFilePort()
{
    SimulatorProcess sim(address, controlPort, {"--refuse-file-port"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    QVERIFY(control.connectTo(controlPort));
    QTcpSocket file;
    file.connectToHost(address, filePort);
    QVERIFY(!file.waitForConnected(waitMs));
    // A refusal, not a timeout: the program meets a closed port rather than a host that does not
    // answer.
    QCOMPARE(file.error(), QAbstractSocket::ConnectionRefusedError);
    // The fault concerns the file port alone, so commands must still be answered.
    control.send("{param=version}");
    QVERIFY(control.reply().contains("\"type\""));
}

void TestSwitcherSim::noAckWithholdsTheAcknowledgement()
{
    SimulatorProcess sim(address, controlPort, {"--no-ack"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    Client file;
    QVERIFY(control.connectTo(controlPort));
    QVERIFY(file.connectTo(filePort));
    control.send("{param=Update_EDID1}");
    file.send(pattern(128));
    QCOMPARE(file.reply(), QByteArray("OK"));
    control.send("{param=Done}");
    // Answered, but without the acknowledgement; the file is kept all the same.
    QCOMPARE(file.reply(), QByteArray("OK"));
    QVERIFY(QFile::exists(QDir(sim.storeDir()).filePath("edid-1.bin")));

    // The program's repeated "Done" after the failure gets no answer at all.
    control.send("{param=Done}");
    QVERIFY(sim.waitForOutput("no reply"));
    // Commands on one connection are handled in order, so the version reply shows that the "Done"
    // before it is finished with. The short wait after it gives a stray answer time to reach the
    // file connection.
    control.send("{param=version}");
    QVERIFY(control.reply().contains("\"type\""));
    QTest::qWait(50);
    QCOMPARE(file.socket.bytesAvailable(), 0);
}

// Nothing comes back that could be waited for, so the log shows that both the command and the
// chunk arrived before the sockets are checked for silence.
void TestSwitcherSim::silentNeverReplies()
{
    SimulatorProcess sim(address, controlPort, {"--silent"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    Client file;
    QVERIFY(control.connectTo(controlPort));
    QVERIFY(file.connectTo(filePort));
    control.send("{param=version}{param=3VIDEO5}");
    file.send(pattern(500));
    QVERIFY(sim.waitForOutput("silent  file"));
    QVERIFY(sim.waitForOutput("{param=3VIDEO5}"));
    QTest::qWait(50);
    QCOMPARE(control.socket.bytesAvailable(), 0);
    QCOMPARE(file.socket.bytesAvailable(), 0);
    // Silence must not be a closed connection, which the program would notice in another way.
    QCOMPARE(control.socket.state(), QAbstractSocket::ConnectedState);
}

// Three commands go out at once but just two may be answered before the connection closes. The
// replies already sent must still arrive whole.
void TestSwitcherSim::dropAfterClosesTheConnection()
{
    SimulatorProcess sim(address, controlPort, {"--drop-after", "2"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    QVERIFY(control.connectTo(controlPort));
    control.send("{param=version}{param=netInfo}{param=Get_Volume}");
    QTRY_COMPARE_WITH_TIMEOUT(control.socket.state(), QAbstractSocket::UnconnectedState, waitMs);
    // Closed: everything the connection carried is here, and nothing follows the second reply.
    control.pending += control.socket.readAll();
    const QList<QByteArray> replies = control.replies(2);
    QCOMPARE(replies.size(), 2);
    QCOMPARE(kindNames(decode(replies.at(0)).kinds), QString("Version"));
    QCOMPARE(kindNames(decode(replies.at(1)).kinds), QString("NetworkInfo"));
    // Any byte of a third reply, even an incomplete one, would be left here.
    QCOMPARE(control.pending, QByteArray());

    // The next connection gets its own count.
    Client again;
    QVERIFY(again.connectTo(controlPort));
    again.send("{param=version}");
    QVERIFY(again.reply().contains("\"type\""));
}

void TestSwitcherSim::splitRepliesStillDecode()
{
    SimulatorProcess sim(address, controlPort, {"--split", "3"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    QVERIFY(control.connectTo(controlPort));
    int reads = 0;
    // Connected before the commands are sent, so that no read is missed. More than one read proves
    // that the replies did arrive in pieces; in a single read the option would have had no effect
    // to test.
    QObject::connect(&control.socket, &QTcpSocket::readyRead, [&reads]() { ++reads; });
    control.send("{param=Get_Subtitle}{param=version}");
    const QList<QByteArray> replies = control.replies(2);
    QCOMPARE(replies.size(), 2);
    QVERIFY(reads > 1);
    QCOMPARE(decode(replies.at(0)).object.value("Color").toString(), QString("255,255,255"));
    QCOMPARE(decode(replies.at(1)).object.value("type").toString(), QString("QVK0809"));
}

// Sends 500-byte chunks, waiting for "OK" after each one. When that does not come, it returns a
// text no caller expects, so the caller's comparison fails and names the reason. An empty result
// means that "Done" got no answer.
QByteArray TestSwitcherSim::upload(Client& control, Client& file, const QByteArray& announce,
                                   const QByteArray& data)
{
    control.send("{param=" + announce + "}");
    for (int at = 0; at < data.size(); at += 500) {
        file.send(data.mid(at, 500));
        if (file.reply() != "OK") {
            return "no chunk reply";
        }
    }
    control.send("{param=Done}");
    return file.reply();
}

void TestSwitcherSim::silentFilePortAnswersOnlyCommands()
{
    SimulatorProcess sim(address, controlPort, {"--silent-file-port"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    Client file;
    QVERIFY(control.connectTo(controlPort));
    QVERIFY(file.connectTo(filePort));
    control.send("{param=Upload_OSD1}");
    file.send(pattern(500));
    // The chunk must have been handled before "Done" goes out on the other connection, or the
    // upload could be completed without it.
    QVERIFY(sim.waitForOutput("silent  file"));
    control.send("{param=Done}{param=version}");
    QVERIFY(control.reply().contains("\"type\""));
    // The upload itself ends as usual; just its answer is held back, which the empty and still
    // open file connection shows.
    QVERIFY(sim.waitForOutput("silent  file upload complete"));
    QCOMPARE(file.socket.bytesAvailable(), 0);
    QCOMPARE(file.socket.state(), QAbstractSocket::ConnectedState);
}

// The first upload is turned down and must leave no file. After that the whole upload has to be
// sent again, announcement included, because a "Done" alone finds nothing to finish.
void TestSwitcherSim::wrongAckOnceThenAcknowledges()
{
    SimulatorProcess sim(address, controlPort, {"--wrong-ack-once"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    Client file;
    QVERIFY(control.connectTo(controlPort));
    QVERIFY(file.connectTo(filePort));
    const QByteArray data = pattern(700);
    QCOMPARE(upload(control, file, "Upload_OSD1", data), QByteArray("<ACK_0>"));
    QVERIFY(!QFile::exists(QDir(sim.storeDir()).filePath("osd-1.bin")));
    // The program's repeated "Done" has nothing to confirm.
    control.send("{param=Done}");
    QVERIFY(sim.waitForOutput("no reply"));
    QCOMPARE(upload(control, file, "Upload_OSD1", data), QByteArray("<ACK_1>"));
    QFile stored(QDir(sim.storeDir()).filePath("osd-1.bin"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), data);
}

void TestSwitcherSim::dropFileOnceBreaksTheFirstUpload()
{
    SimulatorProcess sim(address, controlPort, {"--drop-file-once"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    Client file;
    QVERIFY(control.connectTo(controlPort));
    QVERIFY(file.connectTo(filePort));
    control.send("{param=Upload_OSD2}");
    file.send(pattern(500));
    QTRY_COMPARE_WITH_TIMEOUT(file.socket.state(), QAbstractSocket::UnconnectedState, waitMs);
    // Closed without any reply to the chunk, so the sender cannot take it as received.
    QCOMPARE(file.socket.bytesAvailable(), 0);

    Client again;
    QVERIFY(again.connectTo(filePort));
    const QByteArray data = pattern(900);
    // Uses the control connection from before, which the drop must leave open, with a new file
    // connection. The stored file must hold these 900 bytes and not the 500 of the broken attempt
    // in front of them.
    QCOMPARE(upload(control, again, "Upload_OSD2", data), QByteArray("<ACK_1>"));
    QFile stored(QDir(sim.storeDir()).filePath("osd-2.bin"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), data);
}

void TestSwitcherSim::movesToTheLoopbackAddressItIsGiven()
{
    SimulatorProcess sim(address, controlPort);
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    QVERIFY(control.connectTo(controlPort));
    control.send("{param=&ip,ip=" + movedAddress.toUtf8() +
                 ",gateway=127.0.0.1,subnet=255.0.0.0,mac=00-11-22-33-44-55}");
    // Waits until the simulator listens at its new address before anything connects there.
    QVERIFY2(sim.waitForOutput("listening on " + movedAddress), qPrintable(sim.output()));
    QTRY_COMPARE_WITH_TIMEOUT(control.socket.state(), QAbstractSocket::UnconnectedState, waitMs);
    Client old;
    // The old address must be given up, not served beside the new one.
    QVERIFY(!old.connectTo(controlPort));

    Client moved;
    Client file;
    QVERIFY(moved.connectTo(controlPort, movedAddress));
    // Both ports have to move together, so the test ends with a query on one and an upload through
    // both.
    QVERIFY(file.connectTo(filePort, movedAddress));
    moved.send("{param=netInfo}");
    QCOMPARE(decode(moved.reply()).object.value("ip").toString(), movedAddress);
    const QByteArray data = pattern(600);
    QCOMPARE(upload(moved, file, "Update_EDID1", data), QByteArray("<ACK_1>"));
}

void TestSwitcherSim::ignoredOutputsKeepTheirRoutes()
{
    // The list applies to video, audio and infrared alike: 5 stops 3VIDEO5, 2AUDIO5 and 7IR5, 103
    // an HDMI audio output, and 101 the route to the spliced screen.
    SimulatorProcess sim(address, controlPort, {"--ignore-routes-to", "5,103,101"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client client;
    QVERIFY(client.connectTo(controlPort));
    // Each route still answers with its map; only the routes to other outputs change it.
    client.send("{param=3VIDEO5}{param=3VIDEO4}{param=2AUDIO5}{param=104AUDIO103}{param=104AUDIO102}"
                "{param=7IR5}{param=6VIDEO101}{param=status}");
    // Seven routes with one reply each and three frames for the status make ten. The final video,
    // audio and infrared maps are at 7, 8 and 9.
    const QList<QByteArray> replies = client.replies(10);
    QCOMPARE(replies.size(), 10);
    compareSubset(decode(replies.at(0)).object, {{"video5", 5}});
    // video4 took its route, which shows that routing still works; video1 stayed at 1 because
    // 6VIDEO101 was ignored as a whole.
    compareSubset(decode(replies.at(7)).object, {{"video5", 5}, {"video4", 3}, {"video1", 1}});
    compareSubset(decode(replies.at(8)).object, {{"audio5", 5}, {"audio103", 103}, {"audio102", 104}});
    compareSubset(decode(replies.at(9)).object, {{"IR5", 5}});
    QVERIFY(sim.output().contains("ignored {param=3VIDEO5}: routes to output 5 are ignored"));
    QVERIFY(sim.output().contains("ignored {param=6VIDEO101}: routes to output 101 are ignored"));
}

// The delay must keep the order on its own and together with the options that cut replies up or
// close the connection. The column closes tells how the connection must stand at the end.
void TestSwitcherSim::delayedRepliesKeepTheirOrder_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("closes");

    QTest::newRow("whole") << QStringList{} << false;
    QTest::newRow("split") << QStringList{"--split", "7"} << false;
    // The connection closes only once the last command's late reply is out.
    QTest::newRow("drop after the third") << QStringList{"--drop-after", "3"} << true;
}

void TestSwitcherSim::delayedRepliesKeepTheirOrder()
{
    QFETCH(QStringList, extra);
    QFETCH(bool, closes);
    // Long enough to measure. The test checks just that replies are not early, so a slow machine
    // cannot make it fail.
    constexpr int delayMs = 300;

    SimulatorProcess sim(address, controlPort,
                         extra + QStringList{"--reply-delay", QString::number(delayMs)});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    QVERIFY(control.connectTo(controlPort));
    // Both timers start before their command is sent, so the measured time cannot come out shorter
    // than the delay the simulator kept.
    QElapsedTimer first;
    first.start();
    control.send("{param=version}{param=netInfo}");
    // A command that arrives while the earlier replies wait queues behind them.
    QVERIFY(sim.waitForOutput("{param=netInfo}"));
    QElapsedTimer third;
    third.start();
    control.send("{param=Get_Volume}");

    const QByteArray version = control.reply();
    QVERIFY(first.elapsed() >= delayMs);
    const QList<QByteArray> rest = control.replies(2);
    // The third command has to wait its own full delay, counted from its sending, and not slip out
    // along with the two replies before it.
    QVERIFY(third.elapsed() >= delayMs);
    QCOMPARE(rest.size(), 2);
    QCOMPARE(kindNames(decode(version).kinds), QString("Version"));
    QCOMPARE(kindNames(decode(rest.at(0)).kinds), QString("NetworkInfo"));
    QCOMPARE(kindNames(decode(rest.at(1)).kinds), QString("Volume"));
    if (closes) {
        QTRY_COMPARE_WITH_TIMEOUT(control.socket.state(), QAbstractSocket::UnconnectedState, waitMs);
    } else {
        QCOMPARE(control.socket.state(), QAbstractSocket::ConnectedState);
    }
}

// A route made at the switcher itself changes its state without telling the program, which learns
// of it from its next query. The first route is due after 0.3 s.
void TestSwitcherSim::frontPanelRoutesChangeOnlyTheState()
{
    // The second route is due long after the test, so every report here comes before it.
    SimulatorProcess sim(address, controlPort,
                         {"--front-panel-route", "3:7@0.3", "--front-panel-route", "5:2@600"});
    QVERIFY2(sim.start(), qPrintable(sim.output()));
    Client control;
    QVERIFY(control.connectTo(controlPort));
    const QString change = "front panel: video output 3 <- input 7";

    control.send("{param=status}");
    const QJsonObject before = decode(control.replies(3).value(0)).object;
    // Whether this report came before the first route's time is read from the simulator's log,
    // which holds the events in the order it handled them.
    QVERIFY(sim.waitForOutput("send    "));
    const int changedAt = sim.output().indexOf(change);
    // A change not yet in the log, or logged after the command, means that the report shows the
    // old route. With the command at position 200 and the change at 350, video3 must be 3; the
    // other way round it must be 7.
    const bool reportFirst = changedAt < 0 || sim.output().indexOf("{param=status}") < changedAt;
    compareSubset(before, {{"video3", reportFirst ? 3 : 7}, {"video5", 5}});

    // From here on the change has certainly happened, whichever way the first report came out.
    QVERIFY2(sim.waitForOutput(change), qPrintable(sim.output()));
    // Nothing was sent at the change: the next frames are exactly the answer to the next query.
    control.send("{param=status}");
    const QList<QByteArray> after = control.replies(3);
    QCOMPARE(after.size(), 3);
    // An unasked video map sent at the change would come first and push the others back, so the
    // second frame would not be the audio map.
    QCOMPARE(kindNames(decode(after.at(0)).kinds), QString("VideoMap"));
    QCOMPARE(kindNames(decode(after.at(1)).kinds), QString("AudioMap"));
    QCOMPARE(kindNames(decode(after.at(2)).kinds), QString("IrMap"));
    compareSubset(decode(after.at(0)).object, {{"video3", 7}, {"video4", 4}, {"video5", 5}});
    // Only the video map: a front-panel video route leaves audio and infrared alone.
    compareSubset(decode(after.at(1)).object, {{"audio3", 3}});
    compareSubset(decode(after.at(2)).object, {{"IR3", 3}});
}

// Needs an event loop for the sockets and processes but no display.
QTEST_GUILESS_MAIN(TestSwitcherSim)
#include "TestSwitcherSim.moc"
