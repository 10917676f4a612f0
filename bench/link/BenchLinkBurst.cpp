// Benchmark: time until the last of N replies sent in one burst has reached its receiver, with the
// program's own log handler writing every received block, against a plain QJsonDocument loop over
// the same frames; medians of five alternated runs per size.
#include "BenchWorkload.h"
#include "LogHandler.h"
#include "MessageDistance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    const BenchWorkload workload(argc, argv);
    const std::vector<int> sizes =
        workload.isSmoke() ? std::vector<int>{10, 100} : std::vector<int>{1000, 10000, 100000};
    const int runs = workload.size(5, 1);
    QCoreApplication app(argc, argv);
    // The log goes to a folder of the benchmark's own, as the program writes it.
    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());
    QDir().mkpath(QStringLiteral("log"));
    qInstallMessageHandler(LogHandler::handleMessage);

    // The switcher plays in a thread of its own, as a real one would run beside the program,
    // so that writing the burst does not compete with the link for the GUI thread.
    QThread peerThread;
    peerThread.start();
    QObject peer;
    peer.moveToThread(&peerThread);
    std::atomic<QTcpSocket*> switcher{nullptr};
    bool listening = false;
    QMetaObject::invokeMethod(
        &peer,
        [&] {
            const QHostAddress address("127.0.0.27");
            auto* control = new QTcpServer(&peer);
            auto* file = new QTcpServer(&peer);
            listening = control->listen(address, 5027) && file->listen(address, 6666);
            QObject::connect(control, &QTcpServer::newConnection, &peer,
                             [&switcher, control] { switcher = control->nextPendingConnection(); });
        },
        Qt::BlockingQueuedConnection);
    const auto stopPeer = [&] {
        QMetaObject::invokeMethod(
            &peer, [&] { qDeleteAll(peer.children()); }, Qt::BlockingQueuedConnection);
        peerThread.quit();
        peerThread.wait();
    };
    if (!listening) {
        std::printf("burst_setup_failed 1 flag\n");
        stopPeer();
        return 1;
    }
    MessageDistance deviceLink;
    MessageDistance* link = &deviceLink;
    link->connectToDevice("127.0.0.27", 5027);
    for (int i = 0; i < 50 && !switcher; ++i)
        runFor(100);
    if (!switcher) {
        std::printf("burst_connect_failed 1 flag\n");
        stopPeer();
        return 1;
    }

    // A report superseded by a later one of its kind never reaches the receiver: the burst is
    // over when its last reply, told apart by its "video9", has arrived.
    int lastSeen = -1;
    QEventLoop* waiting = nullptr;
    int target = 0;
    QObject receiver;
    QObject::connect(link, &MessageDistance::receiveVideoMapSig, &receiver, [&](const QJsonObject& obj) {
        lastSeen = obj.value(QLatin1String("video9")).toInt();
        if (lastSeen == target && waiting)
            waiting->quit();
    });

    // A video map as the switcher sends it after a routing change.
    const auto reply = [](int video9) {
        return "{\"video1\":1,\"video2\":2,\"video3\":3,\"video4\":4,\"video5\":5,\"video6\":6,"
               "\"video7\":7,\"video8\":8,\"video9\":" +
               QByteArray::number(video9) + ",\"mode\":6}\r\n";
    };
    double previous = 0;
    int round = 0;
    for (int n : sizes) {
        std::vector<double> link, plain;
        for (int run = 0; run < runs; ++run) {
            ++round;
            const QByteArray burst = reply(9).repeated(n - 1) + reply(1000 + round);
            target = 1000 + round;
            QEventLoop loop;
            waiting = &loop;
            QElapsedTimer timer;
            timer.start();
            QMetaObject::invokeMethod(&peer, [&switcher, burst] {
                switcher.load()->write(burst);
                switcher.load()->flush();
            });
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            if (lastSeen != target)
                loop.exec();
            waiting = nullptr;
            link.push_back(timer.nsecsElapsed() / 1e6);
            if (lastSeen != target)
                std::printf("burst_%d_incomplete 1 flag\n", n);

            // The anchor: the same frames parsed by QJsonDocument alone.
            const QList<QByteArray> frames = burst.split('\n');
            timer.restart();
            int keys = 0;
            for (const QByteArray& frame : frames)
                keys += QJsonDocument::fromJson(frame.trimmed()).object().size();
            plain.push_back(timer.nsecsElapsed() / 1e6);
            if (keys != 10 * n)
                std::printf("burst_%d_plain_incomplete 1 flag\n", n);
        }
        const double linkMs = median(link);
        const double plainMs = median(plain);
        std::printf("burst_%d_time %.1f ms\n", n, linkMs);
        std::printf("burst_%d_plain_json_time %.1f ms\n", n, plainMs);
        std::printf("burst_%d_ratio %.2f x\n", n, linkMs / plainMs);
        std::printf("burst_%d_rate %.0f frames/s\n", n, n / (linkMs / 1000.0));
        if (previous > 0)
            std::printf("burst_%d_over_%d_time_ratio %.2f ratio\n", n, n / 10, linkMs / previous);
        previous = linkMs;
    }
    // Closed first: a socket still open when the link goes reports its end to a half-destroyed link.
    link->closeConnections();
    stopPeer();
    return 0;
}
