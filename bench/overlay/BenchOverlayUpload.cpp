// Times a full-size caption picture (1920 x 1080) uploaded from the caption dialog to the switcher
// simulator on loopback, from the press of its upload button to the outcome it shows, against the
// same picture's conversion plus the link's upload of the same bytes on their own. Medians of
// alternated runs; prints `name value unit` lines.
#include "BenchWorkload.h"
#include "CommandGate.h"
#include "DeviceSession.h"
#include "OverlayBitmap.h"
#include "SimulatorProcess.h"
#include "TitleOrOsdDialog.h"
#include "Upload.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

const QString address = QStringLiteral("127.0.0.252");
constexpr quint16 controlPort = 5000;
int runs = 5;
constexpr int waitMs = 60000;

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Runs until the upload has its outcome; false on a failure or after waitMs.
bool waitForOutcome(Upload* upload, QTextStream& err)
{
    if (!upload)
        return false;
    if (!upload->isFinished()) {
        QEventLoop loop;
        QObject::connect(upload, &Upload::finishedSig, &loop, &QEventLoop::quit);
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (upload->isFinished() && !upload->succeeded())
        err << "upload failed: " << QMetaEnum::fromType<Upload::Failure>().valueToKey(int(upload->failure()))
            << '\n';
    return upload->succeeded();
}

// The upload the dialog has running; it holds it as its child.
Upload* runningUpload(QObject* dialog)
{
    for (Upload* upload : dialog->findChildren<Upload*>()) {
        if (!upload->isFinished())
            return upload;
    }
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    runs = BenchWorkload(argc, argv).size(runs, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    qInstallMessageHandler(discard);
    QTemporaryDir work;
    QDir::setCurrent(work.path());

    SimulatorProcess sim(address, controlPort, {QStringLiteral("--quiet")});
    if (!sim.start()) {
        err << "simulator did not start: " << sim.output() << '\n';
        return 1;
    }
    // Production timings: the figures are the program's own.
    DeviceSession session;
    MessageDistance* link = session.link();
    // The dialog sends only while the gate is open, as in the program once connected.
    CommandGate::instance()->follow(session.state());
    session.state()->setDeviceIp(address);
    session.state()->setDevicePort(controlPort);
    session.connectToDevice();
    if (!QTest::qWaitFor([&session, link] { return session.isConnected() && link->isFileConnected(); },
                         waitMs)) {
        err << "no connection to the simulator\n";
        return 1;
    }

    // Stripes, so that the bitmap is not one colour.
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        for (int x = 0; x < picture.width(); x += 64)
            painter.fillRect(x, 0, 32, picture.height(), Qt::white);
    }
    const QString source = QDir(work.path()).filePath(QStringLiteral("caption.png"));
    picture.save(source);

    TitleOrOsdDialog dialog(&session, -1);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        err << "the dialog did not show\n";
        return 1;
    }
    dialog.findChild<QLineEdit*>(QStringLiteral("imagePathEdit"))->setText(source);
    auto* upload = dialog.findChild<QAbstractButton*>(QStringLiteral("uploadImgBtn"));

    // The first run of each warms up both sides and is not counted.
    QVector<double> dialogTimes, convertTimes, linkTimes;
    qint64 bytes = 0;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(upload, Qt::LeftButton);
        if (!waitForOutcome(runningUpload(&dialog), err)) {
            err << "dialog upload " << run << " failed\n";
            return 1;
        }
        const double dialogMs = clock.nsecsElapsed() / 1e6;

        clock.restart();
        const OverlayBitmap::Result converted = OverlayBitmap().convertPicture(source);
        const QByteArray payload = OverlayBitmap::payload(converted.path);
        const double convertMs = clock.nsecsElapsed() / 1e6;
        bytes = payload.size();
        clock.restart();
        Upload* own = converted.ok() ? link->uploadCaption(1, payload) : nullptr;
        const bool ownSucceeded = waitForOutcome(own, err);
        const double linkMs = clock.nsecsElapsed() / 1e6;
        delete own;
        if (!ownSucceeded) {
            err << "link upload " << run << " failed\n";
            return 1;
        }
        if (run > 0) {
            dialogTimes.append(dialogMs);
            convertTimes.append(convertMs);
            linkTimes.append(linkMs);
        }
    }
    const double dialogMs = median(dialogTimes);
    const double floorMs = median(convertTimes) + median(linkTimes);
    out << QString("overlay_picture_bytes %1 bytes\n").arg(bytes);
    out << QString("overlay_dialog_upload_time %1 ms\n").arg(dialogMs, 0, 'f', 1);
    out << QString("overlay_convert_time %1 ms\n").arg(median(convertTimes), 0, 'f', 1);
    out << QString("overlay_link_upload_time %1 ms\n").arg(median(linkTimes), 0, 'f', 1);
    out << QString("overlay_dialog_ratio %1 x\n").arg(dialogMs / floorMs, 0, 'f', 2);
    out.flush();
    CommandGate::instance()->follow(nullptr);
    return 0;
}
