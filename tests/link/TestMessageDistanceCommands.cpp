// Every command of the link reaches the switcher as exactly its text, and is logged as sent.
#include "LogCapture.h"
#include "MessageDistance.h"
#include "ScriptedPeer.h"
#include "TestTimings.h"

#include <QtTest>

#include <functional>
#include <memory>

using Command = std::function<void(MessageDistance*)>;
// The test data can hold only types known to Qt's meta-type system, and a std::function has to be
// declared to it.
Q_DECLARE_METATYPE(Command)

namespace {

const QString address = "127.0.0.21";
const quint16 controlPort = 5021;

} // namespace

// Each row pairs a call on the link with the bytes the peer must receive for it. The two peers
// listen for the whole run, while init and cleanup give each row a link and connection of its own,
// so one command cannot leave state in the link for the next.
class TestMessageDistanceCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandTexts_data();
    void commandTexts();
    void sendLogsEveryText();

private:
    // Replaced for each row, so it is valid only between init and cleanup.
    std::unique_ptr<MessageDistance> link;
    ScriptedPeer switcher;
    ScriptedPeer filePort;
};

void TestMessageDistanceCommands::initTestCase()
{
    QVERIFY(switcher.listen(address, controlPort));
    // The link is told only the control port and opens this second connection for file transfer by
    // itself.
    QVERIFY(filePort.listen(address, 6666));
}

void TestMessageDistanceCommands::init()
{
    link = std::make_unique<MessageDistance>(TestTimings::link());
    // Has to exist before connecting starts, or the success signal could be missed.
    QSignalSpy connected(link.get(), &MessageDistance::connectSuccessFulSig);
    // The connection of the previous case may still count as the peer's client until its end
    // arrives; only a new one is this link's.
    const int controls = switcher.connectionCount();
    link->connectToDevice(address, controlPort);
    QTRY_COMPARE(connected.size(), 1);
    // The link may report success before the peer has taken the connection in, so the peer's side
    // is waited for too.
    QTRY_VERIFY(switcher.connectionCount() > controls && switcher.isClientConnected());
}

void TestMessageDistanceCommands::cleanup()
{
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link->closeConnections();
    link.reset();
}

void TestMessageDistanceCommands::commandTexts_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QByteArray>("sent");

    // The table is filled before init creates the link for a row. The commands therefore capture
    // nothing and get the link as an argument when they run.
    const auto row = [](const char* name, Command command, const QByteArray& sent) {
        QTest::newRow(name) << command << sent;
    };
    row(
        "version", [](MessageDistance* l) { l->requestVersion(); }, "{param=version}");
    row(
        "resolution", [](MessageDistance* l) { l->requestResolution(); }, "{param=resolution}");
    row(
        "status", [](MessageDistance* l) { l->requestStatus(); }, "{param=status}");
    row(
        "input info", [](MessageDistance* l) { l->requestInputInfo(); }, "{param=inputinfo}");
    row(
        "network info", [](MessageDistance* l) { l->requestNetInfo(); }, "{param=netInfo}");
    row(
        "OSD of input 3", [](MessageDistance* l) { l->requestOsd(3); }, "{param=Get_OSD3}");
    row(
        "caption", [](MessageDistance* l) { l->requestCaption(); }, "{param=Get_Subtitle}");
    row(
        "volume query", [](MessageDistance* l) { l->requestVolume(); }, "{param=Get_Volume}");
    row(
        "video route", [](MessageDistance* l) { l->switchRoute(3, 1, 0); }, "{param=3VIDEO1}");
    row(
        "audio route", [](MessageDistance* l) { l->switchRoute(3, 1, 1); }, "{param=3AUDIO1}");
    row(
        "infrared route", [](MessageDistance* l) { l->switchRoute(3, 1, 2); }, "{param=3IR1}");
    // Kind 3 is sent as a video route to 101, whatever output is given; the next row shows it with
    // output 7.
    row(
        "splice route", [](MessageDistance* l) { l->switchRoute(3, 1, 3); }, "{param=3VIDEO101}");
    row(
        "splice route ignores the output", [](MessageDistance* l) { l->switchRoute(3, 7, 3); },
        "{param=3VIDEO101}");
    // A kind without a word of its own is still sent, with input 3 and output 1 running together
    // as "31".
    row(
        "unknown route kind", [](MessageDistance* l) { l->switchRoute(3, 1, 9); }, "{param=31}");
    // Input 0 stands for no source, so the output is cleared with an ordinary route command.
    row(
        "clearing video output 5", [](MessageDistance* l) { l->switchRoute(0, 5, 0); }, "{param=0VIDEO5}");
    row(
        "splice mode 6", [](MessageDistance* l) { l->setSpliceMode(6); }, "{param=mode6}");
    row(
        "network settings",
        [](MessageDistance* l) {
            l->setDeviceNetwork("127.0.5.5", "127.0.5.1", "255.255.255.0", "00-11-22");
        },
        "{param=&ip,ip=127.0.5.5,gateway=127.0.5.1,subnet=255.255.255.0,mac=00-11-22}");
    // An empty field keeps its name and comma, so the fields after it stay in place.
    row(
        "network settings without gateway",
        [](MessageDistance* l) { l->setDeviceNetwork("127.0.5.5", "", "255.255.255.0", "00-11-22"); },
        "{param=&ip,ip=127.0.5.5,gateway=,subnet=255.255.255.0,mac=00-11-22}");
    // Typed text that looks like a placeholder must arrive unchanged, not be replaced by one of
    // the other fields.
    row(
        "typed percent signs stay text",
        [](MessageDistance* l) { l->setDeviceNetwork("%2", "%3", "%4", "%1"); },
        "{param=&ip,ip=%2,gateway=%3,subnet=%4,mac=%1}");
    row(
        "factory reset", [](MessageDistance* l) { l->factoryReset(); }, "{param=Default}");
    row(
        "bell on", [](MessageDistance* l) { l->setBell(true); }, "{param=BellOn}");
    row(
        "bell off", [](MessageDistance* l) { l->setBell(false); }, "{param=BellOff}");
    // The second number selects the source: 1 is analog, 0 digital. The command word is the same
    // for both, as the next row shows.
    row(
        "analog audio source", [](MessageDistance* l) { l->setAudioSource(2, 1); }, "{param=Analog_sel2/1}");
    row(
        "digital audio source", [](MessageDistance* l) { l->setAudioSource(4, 0); }, "{param=Analog_sel4/0}");
    row(
        "output timing", [](MessageDistance* l) { l->setOutputTiming(2, "1920x1080x60Hz"); },
        "{param=Port2/1920x1080x60Hz!}");
    // The accented letter is one character but two bytes on the wire, c3 a9, which a Latin-1
    // conversion would send as the single byte e9.
    row(
        "output timing as UTF-8", [](MessageDistance* l) { l->setOutputTiming(1, QStringLiteral("é")); },
        "{param=Port1/\xc3\xa9!}");
    row(
        "input pattern", [](MessageDistance* l) { l->setInputPattern(4, 2); }, "{param=In_Pattern4/2}");
    row(
        "output pattern", [](MessageDistance* l) { l->setOutputPattern(5, 3); }, "{param=Out_Pattern5/3}");
    row(
        "volume", [](MessageDistance* l) { l->setVolume(3, 40); }, "{param=Volume3/40}");
    row(
        "EDID copy", [](MessageDistance* l) { l->copyEdid(2, 6); }, "{param=Copy_EDID2/6}");
    row(
        "overlay shown", [](MessageDistance* l) { l->setOverlayShown(true); }, "{param=Open}");
    row(
        "overlay hidden", [](MessageDistance* l) { l->setOverlayShown(false); }, "{param=Close}");
    row(
        "overlay background on", [](MessageDistance* l) { l->setOverlayBackground(true); },
        "{param=Bg_Open}");
    row(
        "overlay background off", [](MessageDistance* l) { l->setOverlayBackground(false); },
        "{param=Bg_Close}");
    row(
        "overlay speed", [](MessageDistance* l) { l->setOverlaySpeed(10); }, "{param=Speed10}");
    row(
        "overlay left", [](MessageDistance* l) { l->setOverlayDirection(0); }, "{param=Left}");
    row(
        "overlay right", [](MessageDistance* l) { l->setOverlayDirection(1); }, "{param=Right}");
    // Only 0 and 1 have a text; for 2 the peer must receive no bytes at all.
    row(
        "overlay unknown direction sends nothing", [](MessageDistance* l) { l->setOverlayDirection(2); }, "");
    row(
        "overlay position", [](MessageDistance* l) { l->setOverlayPosition(10, 20); }, "{param=POS10/20}");
    row(
        "overlay text colour red", [](MessageDistance* l) { l->setOverlayTextColor(Qt::red); },
        "{param=Font_Color255/0/0}");
    // The parts go out as red, green, blue in decimal; three different values would show a swapped
    // order.
    row(
        "overlay background colour",
        [](MessageDistance* l) { l->setOverlayBackgroundColor(QColor(1, 2, 3)); }, "{param=Bg_Color1/2/3}");
    row(
        "erase OSD", [](MessageDistance* l) { l->eraseOsd(); }, "{param=EraseOSD}");
    row(
        "erase caption", [](MessageDistance* l) { l->eraseCaption(); }, "{param=EraseSubtitle}");
    // An empty text puts nothing on the wire, though it is logged like the others.
    row(
        "empty command", [](MessageDistance* l) { l->sendCommand(""); }, "");
}

void TestMessageDistanceCommands::commandTexts()
{
    QFETCH(Command, command);
    QFETCH(QByteArray, sent);

    // Drops what the peer has received so far, so that the comparison below covers this command
    // alone.
    switcher.clearReceived();
    command(link.get());
    // A command that sends nothing shows only by what follows it.
    link->sendCommand("{param=next}");
    // The whole buffer is compared, so extra bytes fail the row as well. TCP keeps the order: for
    // a row that sends nothing, the buffer holds just the marker.
    QTRY_COMPARE(switcher.received(), sent + "{param=next}");
}

void TestMessageDistanceCommands::sendLogsEveryText()
{
    // Created after init has connected, so it captures the messages of the two calls below.
    LogCapture log;
    link->requestVersion();
    link->sendCommand("");
    // The empty command must leave a record too, although nothing is sent for it. The inner
    // quotation marks are part of the logged text.
    QCOMPARE(log.recordsStartingWith("send:"), (QStringList{"send: \"{param=version}\"", "send: \"\""}));
}

QTEST_GUILESS_MAIN(TestMessageDistanceCommands)
#include "TestMessageDistanceCommands.moc"
