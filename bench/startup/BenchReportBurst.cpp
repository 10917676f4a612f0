// Benchmark: 10,000 routing and volume reports sent in one burst through the link into the real
// main window: time until all are applied, and the longest stall of the GUI event loop meanwhile.
#include "BenchWindowFolder.h"
#include "ConfigStore.h"
#include "DoviruState.h"
#include "LogHandler.h"
#include "MessageDistance.h"
#include "Widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>

namespace {

const QString address = QStringLiteral("127.0.0.76");
constexpr quint16 controlPort = 5076;
constexpr int reports = 10000;

QByteArray videoReport(int n)
{
    QByteArray frame("{");
    for (int out = 1; out <= 9; ++out)
        frame += "\"video" + QByteArray::number(out) + "\":" + QByteArray::number((n + out) % 8 + 1) + ",";
    return frame + "\"mode\":6}\r\n";
}

QByteArray volumeReport(int n)
{
    return "{\"Volume1\":" + QByteArray::number(n % 101) +
           ",\"Volume2\":" + QByteArray::number((n * 7) % 101) + "}\r\n";
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    BenchWindowFolder::useOffscreenPlatform();
    QApplication app(argc, argv);
    BenchWindowFolder folder(address, controlPort);
    // The program's own log handler: every received block is logged, as in the field.
    qInstallMessageHandler(LogHandler::handleMessage);

    // The switcher runs in its own thread, so that writing the burst does not take the GUI thread.
    QThread peerThread;
    peerThread.start();
    QObject peer;
    peer.moveToThread(&peerThread);
    std::atomic<QTcpSocket*> switcher{nullptr};
    std::atomic<int> receivedBytes{0};
    std::atomic<bool> listening{false};
    QMetaObject::invokeMethod(
        &peer,
        [&] {
            auto* control = new QTcpServer(&peer);
            auto* file = new QTcpServer(&peer);
            listening = control->listen(QHostAddress(address), controlPort) &&
                        file->listen(QHostAddress(address), 6666);
            QObject::connect(control, &QTcpServer::newConnection, &peer, [&, control] {
                QTcpSocket* socket = control->nextPendingConnection();
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [&, socket] { receivedBytes += int(socket->readAll().size()); });
                switcher = socket;
            });
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(address));
        return 1;
    }

    Widget window;
    // The five refresh queries have arrived once the window is linked.
    if (!BenchWindowFolder::waitUntil(
            [&] { return ConfigStore::instance()->linkState() == 2 && receivedBytes >= 79; }, 10000)) {
        std::fprintf(stderr, "the window did not connect\n");
        return 1;
    }

    int videoApplied = 0;
    int volumesApplied = 0;
    MessageDistance* link = MessageDistance::instance();
    QObject::connect(link, &MessageDistance::receiveVideoMapSig, &window, [&] { ++videoApplied; });
    QObject::connect(link, &MessageDistance::receiveVolumnImformationSig, &window, [&] { ++volumesApplied; });

    QByteArray burst;
    for (int n = 0; n < reports; ++n)
        burst += n % 2 == 0 ? videoReport(n) : volumeReport(n);

    QElapsedTimer gapClock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = gapClock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });

    QElapsedTimer clock;
    clock.start();
    gapClock.start();
    ticker.start();
    QMetaObject::invokeMethod(&peer, [&] {
        switcher.load()->write(burst);
        switcher.load()->flush();
    });
    const bool allApplied =
        BenchWindowFolder::waitUntil([&] { return videoApplied + volumesApplied >= reports; }, 120000);
    const double appliedMs = clock.nsecsElapsed() / 1e6;
    ticker.stop();

    // The window's state is that of the last reports of each kind.
    const int lastVideo = reports - 2;
    const int lastVolume = reports - 1;
    const bool stateMatches = DoviruState::instance()->videoRoutes().value(1) == (lastVideo + 1) % 8 + 1 &&
                              DoviruState::instance()->volumes().value(1) == lastVolume % 101;

    print("burst_reports", reports, "reports");
    print("burst_reports_applied", videoApplied + volumesApplied, "reports");
    print("burst_all_applied", allApplied && stateMatches ? 1 : 0, "bool");
    print("burst_time_to_applied", appliedMs, "ms");
    print("burst_longest_event_loop_stall", longestGap / 1e6, "ms");

    QMetaObject::invokeMethod(
        &peer, [&] { delete switcher.load(); }, Qt::BlockingQueuedConnection);
    peerThread.quit();
    peerThread.wait();
    return 0;
}
