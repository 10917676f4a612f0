// The device link against the switcher simulator: connecting, the refresh replies as the main
// window receives them, routing reports, reconnecting, uploads and their failures.
#include "MessageDistance.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QtTest>

#include <memory>

namespace {

// This address is used by no other test file here, so simulators of several test programs can
// share the control port number on the loopback network without colliding.
const QString address = "127.0.0.42";
constexpr quint16 controlPort = 5000;
// Many retry periods of the test timings, so that a reconnect is never cut short.
constexpr int waitMs = 10000;

// The OSD logo of this input is uploaded.
constexpr int osdInput = 3;

// Qt calls a message handler on whichever thread logs, so each access to logLines takes this lock.
QMutex logLock;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

// The link reports the file-transfer replies it handles only in its log.
void recordLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        // The inner block releases the lock before the message is passed on. QMutex is not
        // recursive, so code reached from the previous handler could otherwise block on it.
        QMutexLocker locker(&logLock);
        logLines.append(text);
    }
    if (previousHandler) {
        previousHandler(type, context, text);
    }
}

bool logContains(const QString& text)
{
    QMutexLocker locker(&logLock);
    for (const QString& line : logLines) {
        if (line.contains(text)) {
            return true;
        }
    }
    return false;
}

// Run before each test, so that a line logged by an earlier one cannot satisfy logContains.
void clearLog()
{
    QMutexLocker locker(&logLock);
    logLines.clear();
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        // The values start 5, 18, 31, 44 and wrap at i = 20, where 265 becomes 9. As 13 shares no
        // factor with 256, each run of 256 bytes holds every byte value once, zero and line breaks
        // included, so a transfer that alters or drops such bytes shows in the comparison.
        bytes[i] = static_cast<char>((i * 13 + 5) % 256);
    }
    return bytes;
}

} // namespace

// Each test gets a fresh link from init, connects it through useSimulator, sends requests and then
// waits in the event loop until the link's signals have filled replies or moved the counters. The
// simulator process outlives a test and is replaced only when the next one needs other options or
// finds it stopped. Settings made by one test can therefore still hold in the next.
class TestLinkWithSimulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    // QtTest runs the tests in the order declared here. This one and the overlay test expect the
    // simulator's starting values, so they stand before the routing tests, which change routes in
    // the same process.
    void refreshRepliesDecode();
    void overlayRepliesCarryRepairedColours();
    void routeProducesNewReport_data();
    void routeProducesNewReport();
    void reconnectsAfterRestart();
    void uploadStoresIdenticalBytes();
    void splitRepliesStillDecode();
    void refusedFilePortRefusesTheUpload();
    void missingAcknowledgementFailsTheUploadOnce();

private:
    // Connects the link to a simulator with these options, started anew unless the running one
    // has them.
    void useSimulator(const QStringList& options = {}, bool expectFilePort = true);
    // The latest object of a reply kind that has the key, or an empty object.
    QJsonObject latest(const QString& kind, const QString& key) const;
    bool hasValue(const QString& kind, const QString& key, const QJsonValue& value) const;

    // Declared first, so it is built before the link and the simulator and destroyed after them.
    TestEnvironment environment;
    std::unique_ptr<MessageDistance> link;
    std::unique_ptr<SimulatorProcess> sim;
    // The options the current simulator was started with; useSimulator compares them to decide
    // whether it can be kept.
    QStringList simOptions;
    // Objects by reply kind, in order of arrival. The kinds are the names given to record in init.
    QMap<QString, QList<QJsonObject>> replies;
    int successes = 0;
    int failures = 0;
};

void TestLinkWithSimulator::initTestCase()
{
    // A failure here makes QtTest skip all the tests, and the message shows the path that was
    // looked for.
    QVERIFY2(QFile::exists(SimulatorProcess::executablePath()),
             qPrintable(SimulatorProcess::executablePath()));
    previousHandler = qInstallMessageHandler(recordLog);
}

void TestLinkWithSimulator::init()
{
    replies.clear();
    clearLog();
    successes = 0;
    failures = 0;
    link = std::make_unique<MessageDistance>(TestTimings::link());
    MessageDistance* source = link.get();
    // Queued to this thread, so that the lists are only touched here.
    const auto record = [this](const QString& kind) {
        // The returned lambda outlives the call to record, so it keeps its own copy of kind. The
        // first object of a kind creates its list.
        return [this, kind](const QJsonObject& object) { replies[kind].append(object); };
    };
    connect(source, &MessageDistance::receiveVersionSig, this, record("version"));
    connect(source, &MessageDistance::receiveInputChannelStateSig, this, record("inputState"));
    connect(source, &MessageDistance::receiveNetWorkImforamtionSig, this, record("network"));
    connect(source, &MessageDistance::receiveVolumnImformationSig, this, record("volume"));
    connect(source, &MessageDistance::receiveVideoMapSig, this, record("video"));
    connect(source, &MessageDistance::receiveAudioMapSig, this, record("audio"));
    connect(source, &MessageDistance::receiveIrMapSig, this, record("ir"));
    connect(source, &MessageDistance::receiveInChannelResolutionMapSig, this, record("inResolution"));
    connect(source, &MessageDistance::receiveOutChannelResolutionMapSig, this, record("outResolution"));
    connect(source, &MessageDistance::receiveTitleImfSig, this, record("overlay"));
    // Counted, not flagged: a test sets the counter to zero and waits for it to rise, and so sees
    // only what happened after that point.
    connect(source, &MessageDistance::connectSuccessFulSig, this, [this]() { ++successes; });
    connect(source, &MessageDistance::connectFailureSig, this, [this]() { ++failures; });
}

void TestLinkWithSimulator::cleanup()
{
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link->closeConnections();
    link.reset();
}

void TestLinkWithSimulator::cleanupTestCase()
{
    sim.reset();
    // If initTestCase failed before installing recordLog, the pointer is still null, and Qt then
    // goes back to its default handler.
    qInstallMessageHandler(previousHandler);
}

void TestLinkWithSimulator::useSimulator(const QStringList& options, bool expectFilePort)
{
    // Consecutive tests without options share one process, while going from none to "--split 3"
    // starts another. The isRunning check covers a simulator that a failed restart test left
    // stopped.
    if (!sim || !sim->isRunning() || simOptions != options) {
        // The old simulator must be gone before the new one starts, since both use the same
        // address and port.
        sim.reset();
        sim = std::make_unique<SimulatorProcess>(address, controlPort, options);
        simOptions = options;
        QVERIFY2(sim->start(), qPrintable(sim->output()));
    }
    // Zeroed before the request, so that the wait below is met by this connection alone.
    successes = 0;
    link->connectToDevice(address, controlPort);
    QTRY_VERIFY_WITH_TIMEOUT(successes > 0, waitMs);
    // The file connection is awaited separately from the control connection, because an upload
    // needs it. Tests whose simulator refuses that port pass false, or they would wait here until
    // the timeout.
    if (expectFilePort) {
        QTRY_VERIFY_WITH_TIMEOUT(link->isFileConnected(), waitMs);
    }
}

QJsonObject TestLinkWithSimulator::latest(const QString& kind, const QString& key) const
{
    const QList<QJsonObject> objects = replies.value(kind);
    // Searched from the newest back, passing over objects without the key, since one kind of reply
    // may arrive as several objects with different keys. The empty result lets callers wait for a
    // first reply.
    for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
        if (it->contains(key)) {
            return *it;
        }
    }
    return {};
}

bool TestLinkWithSimulator::hasValue(const QString& kind, const QString& key, const QJsonValue& value) const
{
    // With no such reply the value is undefined and equals none of the expected values. The
    // comparison also respects the JSON type: the number 1 does not match the text "1".
    return latest(kind, key).value(key) == value;
}

void TestLinkWithSimulator::refreshRepliesDecode()
{
    useSimulator();
    // The status queries a session sends whenever its link comes up.
    link->requestVersion();
    link->requestStatus();
    link->requestInputInfo();
    link->requestNetInfo();
    link->requestResolution();
    // The resolution is asked for last, so its output part is taken as the sign that the earlier
    // replies are in. The rows below are checked without further waiting.
    QTRY_VERIFY_WITH_TIMEOUT(!latest("outResolution", "out1").isEmpty(), waitMs);

    const struct
    {
        const char* kind;
        const char* key;
        QJsonValue value;
    } expected[] = {
        {"version", "type", "QVK0809"},
        {"version", "MCU", "V1.3.0"},
        {"video", "video1", 1},
        {"video", "video9", 1},
        {"video", "mode", 6},
        {"audio", "audio101", 101},
        {"ir", "IR9", 1},
        {"inputState", "input-1", "true"},
        {"inputState", "input-8", "false"},
        {"inResolution", "in1", "1920x1080"},
        {"inResolution", "in8", "noinput"},
        {"network", "ip", address},
        {"outResolution", "out1", "1920x1080x60Hz"},
    };
    for (const auto& row : expected) {
        QVERIFY2(hasValue(row.kind, row.key, row.value),
                 qPrintable(QString("%1 %2: %3")
                                .arg(row.kind, row.key,
                                     latest(row.kind, row.key).value(row.key).toVariant().toString())));
    }
}

void TestLinkWithSimulator::overlayRepliesCarryRepairedColours()
{
    useSimulator();
    link->requestCaption();
    QTRY_VERIFY_WITH_TIMEOUT(!latest("overlay", "Color").isEmpty(), waitMs);
    const QJsonObject initial = latest("overlay", "Color");
    QCOMPARE(initial.value("Color").toString(), QString("255,255,255"));
    QCOMPARE(initial.value("Bg_Color").toString(), QString("0,0,0"));
    QCOMPARE(initial.value("Switch").toString(), QString("false"));
    QCOMPARE(initial.value("Move_dir").toString(), QString("left"));

    // Without this the wait below would be met at once by the first reply, and the old white
    // colour would be compared.
    replies.clear();
    link->setOverlayTextColor(QColor(255, 0, 0));
    link->setOverlayShown(true);
    link->setOverlayDirection(1);
    link->requestCaption();
    QTRY_VERIFY_WITH_TIMEOUT(!latest("overlay", "Color").isEmpty(), waitMs);
    const QJsonObject changed = latest("overlay", "Color");
    QCOMPARE(changed.value("Color").toString(), QString("255,0,0"));
    QCOMPARE(changed.value("Switch").toString(), QString("true"));
    QCOMPARE(changed.value("Move_dir").toString(), QString("right"));

    // An input's logo settings come back through the same signal, and are its own.
    replies.clear();
    link->requestOsd(2);
    QTRY_VERIFY_WITH_TIMEOUT(!latest("overlay", "Color").isEmpty(), waitMs);
    QCOMPARE(latest("overlay", "Color").value("Color").toString(), QString("255,255,255"));
}

void TestLinkWithSimulator::routeProducesNewReport_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("source");

    // The kind column selects the routing: 0 video, 1 audio, 2 infrared, 3 splice. Audio numbers
    // are offset by 100, so input 3 to output 5 is sent as 103 and 105 and comes back as audio105
    // = 103.
    QTest::newRow("video") << 3 << 5 << 0 << "video"
                           << "video5" << 3;
    QTest::newRow("hdmi audio") << 103 << 105 << 1 << "audio"
                                << "audio105" << 103;
    QTest::newRow("infrared") << 4 << 2 << 2 << "ir"
                              << "IR2" << 4;
    // The route names output 1, but the check reads video9, to show that the splice reaches the
    // last screen too.
    QTest::newRow("splice over nine screens") << 6 << 1 << 3 << "video"
                                              << "video9" << 6;
    QTest::newRow("clear") << 0 << 5 << 0 << "video"
                           << "video5" << 0;
}

void TestLinkWithSimulator::routeProducesNewReport()
{
    QFETCH(int, input);
    QFETCH(int, output);
    QFETCH(int, kind);
    QFETCH(QString, report);
    QFETCH(QString, key);
    QFETCH(int, source);

    useSimulator();
    link->switchRoute(input, output, kind);
    QTRY_VERIFY_WITH_TIMEOUT(!latest(report, key).isEmpty(), waitMs);
    // The default of -1 keeps a value that is not a number apart from 0, which the clear row
    // expects as its source.
    QCOMPARE(latest(report, key).value(key).toInt(-1), source);
}

void TestLinkWithSimulator::reconnectsAfterRestart()
{
    useSimulator();
    failures = 0;
    sim->stop();
    // The loss must be seen before the simulator returns. The success counter is then zeroed, so
    // that only the link's retry can raise it.
    QTRY_VERIFY_WITH_TIMEOUT(failures > 0, waitMs);

    successes = 0;
    QVERIFY2(sim->start(), qPrintable(sim->output()));
    // No new connect request: the link's own retry finds the switcher again.
    QTRY_VERIFY_WITH_TIMEOUT(successes > 0, waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(link->isFileConnected(), waitMs);
    // A reply proves that the new connection carries data. No version was requested earlier in
    // this test, so an older reply cannot pass for it.
    link->requestVersion();
    QTRY_VERIFY_WITH_TIMEOUT(hasValue("version", "type", "QVK0809"), waitMs);
}

void TestLinkWithSimulator::uploadStoresIdenticalBytes()
{
    useSimulator();
    const QByteArray data = pattern(1200);
    Upload* upload = link->uploadOsdLogo(osdInput, data);
    QVERIFY(upload);
    // The text must match the simulator's output exactly, including its two spaces. The file is
    // read only after this line and the end of the upload have been seen.
    QVERIFY2(sim->waitForOutput("stored  1200 bytes", waitMs), qPrintable(sim->output()));
    QTRY_VERIFY_WITH_TIMEOUT(upload->isFinished(), waitMs);
    QVERIFY(logContains("<ACK_1>"));
    QVERIFY(upload->succeeded());

    QFile stored(QDir(sim->storeDir()).filePath("osd-3.bin"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), data);
}

void TestLinkWithSimulator::splitRepliesStillDecode()
{
    // The new options start a fresh simulator, so the caption colour is white again although the
    // overlay test had set it to red.
    useSimulator({"--split", "3"});
    link->requestVersion();
    link->requestCaption();
    link->requestResolution();
    QTRY_VERIFY_WITH_TIMEOUT(!latest("outResolution", "out1").isEmpty(), waitMs);
    QVERIFY(hasValue("version", "type", "QVK0809"));
    QVERIFY(hasValue("overlay", "Color", "255,255,255"));
    QVERIFY(hasValue("inResolution", "in2", "3840x2160"));
    QVERIFY(hasValue("outResolution", "out9", "1920x1080x60Hz"));
}

void TestLinkWithSimulator::refusedFilePortRefusesTheUpload()
{
    useSimulator({"--refuse-file-port"}, false);
    QVERIFY(!link->isFileConnected());
    // A refused upload yields a null pointer instead of an Upload that fails later. The log and
    // the absent file confirm that nothing was sent for storing.
    QCOMPARE(link->uploadOsdLogo(osdInput, pattern(1200)), nullptr);
    QVERIFY(logContains("upload refused!"));
    QVERIFY(!QFile::exists(QDir(sim->storeDir()).filePath("osd-3.bin")));
}

void TestLinkWithSimulator::missingAcknowledgementFailsTheUploadOnce()
{
    useSimulator({"--no-ack"});
    const QByteArray data = pattern(1200);
    Upload* upload = link->uploadOsdLogo(osdInput, data);
    QVERIFY(upload);
    // Attached before the event loop runs again, so that an end brought about by a later reply is
    // counted.
    QSignalSpy finished(upload, &Upload::finishedSig);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, waitMs);
    // The switcher answers the closing, but not with the acknowledgement.
    QCOMPARE(upload->failure(), Upload::Failure::Rejected);
    // Once: the repeated closing waits for no verdict of its own.
    QTRY_COMPARE_WITH_TIMEOUT(sim->output().count("{param=Done}"), 2, waitMs);
    QVERIFY(!link->isUploading());
    // Checked again after the second closing has reached the simulator, when a second finish would
    // have shown.
    QCOMPARE(finished.size(), 1);

    QFile stored(QDir(sim->storeDir()).filePath("osd-3.bin"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    // The simulator holds all the bytes even though the upload counts as failed: the verdict
    // depends on the acknowledgement, not on what was stored.
    QCOMPARE(stored.readAll(), data);
}

// No window is created here, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(TestLinkWithSimulator)
#include "TestLinkWithSimulator.moc"
