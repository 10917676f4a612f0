// Times a 64 KiB upload through the device link to the switcher simulator on loopback and
// prints `name value unit` lines.
#include "MessageDistance.h"
#include "SimulatorProcess.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const QString address = "127.0.0.43";
constexpr quint16 controlPort = 5000;
constexpr int fileSize = 64 * 1024;
constexpr int chunkSize = 500;
constexpr int runs = 7;
constexpr int waitMs = 30000;

QAtomicInt acknowledged;
QEventLoop* uploadLoop = nullptr;

// The link tells of a finished upload only in its log; everything else it logs is dropped,
// so that printing does not become part of the measurement.
void watchLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains("OsdUploadSocket receive:") && text.contains("<ACK_1>")) {
        acknowledged.storeRelease(1);
        if (uploadLoop) {
            QMetaObject::invokeMethod(uploadLoop, &QEventLoop::quit, Qt::QueuedConnection);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    SimulatorProcess sim(address, controlPort, {"--quiet"});
    if (!sim.start()) {
        err << "simulator did not start: " << sim.output() << '\n';
        return 1;
    }
    qInstallMessageHandler(watchLog);
    MessageDistance::setMessagePresenter([&err](const QString& title, const QString& text) {
        err << "upload failed: " << title << ": " << text << '\n';
    });
    MessageDistance* link = MessageDistance::instance();
    link->connectToDevice(address, controlPort);
    if (!QTest::qWaitFor([link]() { return link->isFileConnected(); }, waitMs)) {
        err << "no file-transfer connection\n";
        return 1;
    }

    QByteArray data(fileSize, '\0');
    for (int i = 0; i < fileSize; ++i) {
        data[i] = static_cast<char>(i * 31 % 251);
    }

    // The first run warms up both sides and is not counted.
    QVector<double> times;
    for (int run = 0; run <= runs; ++run) {
        acknowledged.storeRelease(0);
        QElapsedTimer clock;
        clock.start();
        // A plain event loop, not a polling wait: a poll's sleep would delay every chunk.
        QEventLoop loop;
        uploadLoop = &loop;
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        link->uploadFile("{param=Upload_OSD1}", data, "{param=Done}");
        loop.exec();
        uploadLoop = nullptr;
        if (acknowledged.loadAcquire() != 1) {
            err << "upload " << run << " was not acknowledged\n";
            return 1;
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        if (run > 0) {
            times.append(ms);
        }
    }
    std::sort(times.begin(), times.end());
    const double median = times.at(times.size() / 2);
    const int chunks = (fileSize + chunkSize - 1) / chunkSize;
    out << QString("upload_64k_time %1 ms\n").arg(median, 0, 'f', 1);
    out << QString("upload_chunks_per_second %1 chunks/s\n").arg(chunks / (median / 1000.0), 0, 'f', 0);
    out.flush();
    link->closeConnections();
    return 0;
}
