// Times a full-size caption picture (1920 x 1080) uploaded from the caption dialog to the switcher
// simulator on loopback, from the press of its upload button to the outcome it shows, against the
// same picture's conversion plus the link's upload of the same bytes on their own. Medians of
// alternated runs; prints `name value unit` lines.
#include "CommandGate.h"
#include "DeviceSession.h"
#include "OverlayBitmap.h"
#include "SimulatorProcess.h"
#include "TitleOrOsdDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

const QString address = QStringLiteral("127.0.0.252");
constexpr quint16 controlPort = 5000;
constexpr int runs = 5;
constexpr int waitMs = 60000;

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Runs until the link reports the outcome of an upload; false on a failure or after waitMs.
bool waitForOutcome(MessageDistance* link)
{
    QEventLoop loop;
    bool succeeded = false;
    const QMetaObject::Connection finished =
        QObject::connect(link, &MessageDistance::uploadFinishedSig, [&](int, bool ok, const QString&) {
            succeeded = ok;
            loop.quit();
        });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(finished);
    return succeeded;
}

} // namespace

int main(int argc, char* argv[])
{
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
    MessageDistance::setMessagePresenter([&err](const QString& title, const QString& text) {
        err << "upload failed: " << title << ": " << text << '\n';
    });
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
        if (!waitForOutcome(link)) {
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
        if (!converted.ok() ||
            link->uploadFile(QStringLiteral("{param=Upload_Subtitle1}"), payload,
                             QStringLiteral("{param=Done}")) == 0 ||
            !waitForOutcome(link)) {
            err << "link upload " << run << " failed\n";
            return 1;
        }
        const double linkMs = clock.nsecsElapsed() / 1e6;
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
