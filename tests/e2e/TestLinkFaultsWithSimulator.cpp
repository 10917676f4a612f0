// The device link against the switcher simulator with its faults switched on: uploads one at a
// time with their outcome, a silent or wrong file-transfer port, a connection broken in the
// middle of an upload, a reconnect elsewhere, a dead switcher and one that keeps dropping.
#include "MessageDistance.h"
#include "PacketDrop.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

const QString address = "127.0.0.110";
// A second switcher, for a reconnect that goes elsewhere.
const QString otherAddress = "127.0.0.112";
// The switcher whose packets are dropped; nothing else uses it.
const QString deadAddress = "127.0.0.131";
constexpr quint16 controlPort = 5000;
// Many retry periods of the test timings.
constexpr int waitMs = 10000;
// Far longer than the upload watchdog of the test timings, and than it takes to notice a dead
// switcher.
constexpr int faultWaitMs = 30000;

QByteArray pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 13 + seed) % 256);
    }
    return bytes;
}

QByteArray stored(const SimulatorProcess& sim, const QString& name)
{
    QFile file(QDir(sim.storeDir()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not stored)");
}

} // namespace

class TestLinkFaultsWithSimulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void queuedUploadsAreStoredWholeInTurn();
    void silentFilePortFailsTheUpload();
    void wrongVerdictFailsOnceThenUploadsSucceed();
    void fileConnectionClosedMidUploadFailsIt();
    void reconnectElsewhereFailsTheUpload();
    void droppingSwitcherIsRetriedForEver();
    void deadSwitcherIsNoticedAndFoundAgain();

private:
    // Starts a simulator with these options on host and connects a link of these timings to it.
    std::unique_ptr<SimulatorProcess> startSimulator(const QString& host, const QStringList& options = {},
                                                     const LinkTimings& timings = TestTimings::link());
    // Counts the outcomes the upload tells; none is told twice.
    Upload* track(Upload* upload);
    bool outcomeArrived(const Upload* upload) const;

    TestEnvironment environment;
    std::unique_ptr<MessageDistance> link;
    QMap<const Upload*, int> outcomes;
    int successes = 0;
    int failures = 0;
};

void TestLinkFaultsWithSimulator::initTestCase()
{
    QVERIFY2(QFile::exists(SimulatorProcess::executablePath()),
             qPrintable(SimulatorProcess::executablePath()));
}

void TestLinkFaultsWithSimulator::init()
{
    outcomes.clear();
}

void TestLinkFaultsWithSimulator::cleanup()
{
    if (!link)
        return;
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link->closeConnections();
    link.reset();
}

std::unique_ptr<SimulatorProcess> TestLinkFaultsWithSimulator::startSimulator(const QString& host,
                                                                              const QStringList& options,
                                                                              const LinkTimings& timings)
{
    auto sim = std::make_unique<SimulatorProcess>(host, controlPort, options);
    if (!sim->start()) {
        qWarning("%s", qPrintable(sim->output()));
        return nullptr;
    }
    link = std::make_unique<MessageDistance>(timings);
    connect(link.get(), &MessageDistance::connectSuccessFulSig, this, [this]() { ++successes; });
    connect(link.get(), &MessageDistance::connectFailureSig, this, [this]() { ++failures; });
    successes = 0;
    failures = 0;
    link->connectToDevice(host, controlPort);
    if (!QTest::qWaitFor([this]() { return successes > 0 && link->isFileConnected(); }, waitMs)) {
        return nullptr;
    }
    return sim;
}

Upload* TestLinkFaultsWithSimulator::track(Upload* upload)
{
    if (upload)
        connect(upload, &Upload::finishedSig, this, [this, upload] { ++outcomes[upload]; });
    return upload;
}

bool TestLinkFaultsWithSimulator::outcomeArrived(const Upload* upload) const
{
    return upload && outcomes.contains(upload);
}

void TestLinkFaultsWithSimulator::queuedUploadsAreStoredWholeInTurn()
{
    const auto sim = startSimulator(address);
    QVERIFY(sim);
    const QByteArray logo = pattern(1200, 1);
    const QByteArray edid = pattern(700, 2);
    const Upload* first = track(link->uploadOsdLogo(3, logo));
    const Upload* second = track(link->uploadEdid(4, edid));
    QTRY_VERIFY_WITH_TIMEOUT(outcomeArrived(first) && outcomeArrived(second), waitMs);
    QVERIFY(first->succeeded());
    QVERIFY(second->succeeded());
    QCOMPARE(stored(*sim, "osd-3.bin"), logo);
    QCOMPARE(stored(*sim, "edid-4.bin"), edid);
    // The second was announced only after the first was confirmed.
    const QString log = sim->output();
    QVERIFY2(log.indexOf("stored  1200 bytes") < log.indexOf("edid-4 announced"), qPrintable(log));
    QVERIFY(!log.contains("abandoned"));
    QCOMPARE(outcomes.values(), (QList<int>{1, 1}));
}

void TestLinkFaultsWithSimulator::silentFilePortFailsTheUpload()
{
    // A short watchdog: it is what is waited out.
    LinkTimings timings = TestTimings::link();
    timings.uploadReplyTimeoutMs = 1000;
    const auto sim = startSimulator(address, {"--silent-file-port"}, timings);
    QVERIFY(sim);
    const Upload* upload = track(link->uploadOsdLogo(1, pattern(1200, 3)));
    QTRY_VERIFY_WITH_TIMEOUT(outcomeArrived(upload), faultWaitMs);
    QCOMPARE(upload->failure(), Upload::Failure::Unanswered);
    QVERIFY(!link->isUploading());
    QCOMPARE(outcomes.value(upload), 1);
    // Only the first chunk went out; the closing never did.
    QVERIFY(!sim->output().contains("{param=Done}"));
}

void TestLinkFaultsWithSimulator::wrongVerdictFailsOnceThenUploadsSucceed()
{
    const auto sim = startSimulator(address, {"--wrong-ack-once"});
    QVERIFY(sim);
    const QByteArray data = pattern(1200, 4);
    const Upload* refused = track(link->uploadCaption(1, data));
    QTRY_VERIFY_WITH_TIMEOUT(outcomeArrived(refused), waitMs);
    QCOMPARE(refused->failure(), Upload::Failure::Rejected);
    // The closing is repeated once, as the switcher expects.
    QTRY_COMPARE_WITH_TIMEOUT(sim->output().count("{param=Done}"), 2, waitMs);

    const Upload* retried = track(link->uploadCaption(1, data));
    QTRY_VERIFY_WITH_TIMEOUT(outcomeArrived(retried), waitMs);
    QVERIFY(retried->succeeded());
    QCOMPARE(stored(*sim, "subtitle-1.bin"), data);
    QCOMPARE(outcomes.values(), (QList<int>{1, 1}));
}

void TestLinkFaultsWithSimulator::fileConnectionClosedMidUploadFailsIt()
{
    const auto sim = startSimulator(address, {"--drop-file-once"});
    QVERIFY(sim);
    const Upload* broken = track(link->uploadOsdLogo(5, pattern(1200, 5)));
    QTRY_VERIFY_WITH_TIMEOUT(outcomeArrived(broken), waitMs);
    QCOMPARE(broken->failure(), Upload::Failure::ConnectionLost);

    // Back on a new connection, nothing of the broken upload is sent.
    QTRY_VERIFY_WITH_TIMEOUT(link->isFileConnected(), waitMs);
    const QByteArray data = pattern(800, 6);
    const Upload* next = track(link->uploadOsdLogo(5, data));
    QTRY_VERIFY_WITH_TIMEOUT(outcomeArrived(next), waitMs);
    QVERIFY(next->succeeded());
    QCOMPARE(stored(*sim, "osd-5.bin"), data);
    QCOMPARE(sim->output().count("{param=Done}"), 1);
    QCOMPARE(outcomes.values(), (QList<int>{1, 1}));
}

void TestLinkFaultsWithSimulator::reconnectElsewhereFailsTheUpload()
{
    const auto first = startSimulator(address, {"--silent-file-port"});
    QVERIFY(first);
    auto other = std::make_unique<SimulatorProcess>(otherAddress, controlPort);
    QVERIFY2(other->start(), qPrintable(other->output()));
    const Upload* upload = track(link->uploadOsdLogo(6, pattern(1200, 7)));
    QVERIFY(first->waitForOutput("recv    file 500 bytes"));

    successes = 0;
    link->connectToDevice(otherAddress, controlPort);
    QTRY_VERIFY_WITH_TIMEOUT(outcomeArrived(upload), waitMs);
    QCOMPARE(upload->failure(), Upload::Failure::ConnectionLost);
    QTRY_VERIFY_WITH_TIMEOUT(successes > 0 && link->isFileConnected(), waitMs);
    QCOMPARE(outcomes.value(upload), 1);
    link->requestVersion();
    QVERIFY(other->waitForOutput("{param=version}"));
    const QString log = other->output();
    QVERIFY2(!log.contains("recv    file") && !log.contains("announced") && !log.contains("Done"),
             qPrintable(log));
}

void TestLinkFaultsWithSimulator::droppingSwitcherIsRetriedForEver()
{
    const auto sim = startSimulator(address, {"--drop-after", "1"});
    QVERIFY(sim);
    // As the main window does on every connection: a query, which the switcher answers and then
    // drops the connection.
    const QMetaObject::Connection query = connect(link.get(), &MessageDistance::connectSuccessFulSig, this,
                                                  [this]() { link->requestVersion(); });
    successes = 0;
    link->requestVersion();
    QTRY_VERIFY_WITH_TIMEOUT(successes >= 3, 4 * waitMs);
    disconnect(query);
    QVERIFY(link->isFileConnected());
}

void TestLinkFaultsWithSimulator::deadSwitcherIsNoticedAndFoundAgain()
{
    PacketDrop packets(deadAddress);
    const QString unavailable = packets.unavailableReason();
    if (!unavailable.isEmpty()) {
        QSKIP(qPrintable("packets cannot be dropped: " + unavailable));
    }
    // Short liveness checks: the silence is noticed in about two seconds rather than five.
    LinkTimings timings = TestTimings::link();
    timings.liveness.idleSeconds = 1;
    timings.liveness.intervalSeconds = 1;
    timings.liveness.probeCount = 2;
    timings.liveness.userTimeoutMs = 2000;
    const auto sim = startSimulator(deadAddress, {}, timings);
    QVERIFY(sim);
    failures = 0;
    QVERIFY(packets.drop());
    link->requestStatus();
    QTRY_VERIFY_WITH_TIMEOUT(failures > 0, faultWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!link->isFileConnected(), faultWaitMs);

    successes = 0;
    QVERIFY(packets.restore());
    QTRY_VERIFY_WITH_TIMEOUT(successes > 0 && link->isFileConnected(), waitMs);
    sim->clearOutput();
    link->requestVersion();
    QVERIFY2(sim->waitForOutput("QVK0809"), qPrintable(sim->output()));
}

QTEST_GUILESS_MAIN(TestLinkFaultsWithSimulator)
#include "TestLinkFaultsWithSimulator.moc"
