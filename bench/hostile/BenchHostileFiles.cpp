// Hostile files chosen where the program reads a file of the operator's choice: the caption
// picture (the caption dialog's Upload), the EDID (the EDID dialog's Upload) and the preset to
// import (PresetFile::read). For each, the time from the press (or the call) to the refusal the
// operator is shown, or to the upload started, and the peak resident memory it added, beside a
// normal picture, EDID and preset measured in the same run. Medians of alternated runs; prints
// `name value unit` lines, then what the operator was shown. --smoke: one round, no warm-up.
#include "CommandGate.h"
#include "DeviceSession.h"
#include "EdidFile.h"
#include "EdidSettingDilog.h"
#include "MsgDlg.h"
#include "OverlayBitmap.h"
#include "PresetFile.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TitleOrOsdDialog.h"
#include "Upload.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

const QString address = QStringLiteral("127.0.12.1");
constexpr quint16 controlPort = 5000;
constexpr int waitMs = 60000;

void discard(QtMsgType, const QMessageLogContext&, const QString&) {}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

// A field of /proc/self/status in KiB.
qint64 statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Sets the peak resident size (VmHWM) back to the present one.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Gradients that repeat every 256 pixels: every pixel differs from its neighbours, as in a photo,
// and the rows still compress well.
QRgb gradient(int x, int y)
{
    return qRgb((x + y) & 0xff, x & 0xff, y & 0xff);
}

void writeChunk(QFile& file, const char* type, const QByteArray& data)
{
    const auto bigEndian = [](quint32 value) {
        const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    const QByteArray body = QByteArray(type, 4) + data;
    file.write(bigEndian(quint32(data.size())));
    file.write(body);
    file.write(
        bigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())))));
}

enum class Pixels
{
    GreyBlack,     // 8 bits, all black: the bomb compresses 1,000 to 1
    OneBitBlack,   // 1 bit, all black: the same header, made in a fraction of the time
    ColourGradient // 8 bits per channel
};

// A PNG written row by row through zlib, so that no more than a row of the picture is ever in
// memory.
bool writePng(const QString& path, int width, int height, Pixels pixels)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    for (int i = 0; i < 4; ++i) {
        header[i] = char(quint32(width) >> (24 - 8 * i));
        header[4 + i] = char(quint32(height) >> (24 - 8 * i));
    }
    const bool rgb = pixels == Pixels::ColourGradient;
    header[8] = pixels == Pixels::OneBitBlack ? 1 : 8; // bits per channel
    header[9] = rgb ? 2 : 0;                           // colour type
    writeChunk(file, "IHDR", header);

    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    QByteArray out(1 << 16, '\0');
    const auto drain = [&](int flush) {
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            const int produced = out.size() - int(stream.avail_out);
            if (produced > 0)
                writeChunk(file, "IDAT", out.left(produced));
        } while (stream.avail_out == 0);
    };
    const int rowBytes = pixels == Pixels::OneBitBlack ? (width + 7) / 8 : rgb ? 3 * width : width;
    QByteArray row(1 + rowBytes, '\0'); // filter type 0, then the pixels
    for (int y = 0; y < height; ++y) {
        if (rgb) {
            char* pixel = row.data() + 1;
            for (int x = 0; x < width; ++x) {
                const QRgb colour = gradient(x, y);
                *pixel++ = char(qRed(colour));
                *pixel++ = char(qGreen(colour));
                *pixel++ = char(qBlue(colour));
            }
        }
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = uInt(row.size());
        drain(Z_NO_FLUSH);
    }
    drain(Z_FINISH);
    deflateEnd(&stream);
    writeChunk(file, "IEND", QByteArray());
    return file.error() == QFileDevice::NoError;
}

// A picture in a format of Qt's own writers (JPEG, BMP).
bool writeWithQt(const QString& path, int width, int height, const char* format)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = gradient(x, y);
    }
    QImageWriter writer(path, format);
    writer.setQuality(85);
    return writer.write(picture);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A file of size bytes that takes no room on the disk.
bool writeSparse(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

RoutingPreset samplePreset()
{
    RoutingPreset preset;
    preset.spliceLayout = 4;
    for (int out = 1; out <= preset.outputCount(); ++out)
        preset.routes.insert(out, {out % 9, (out + 1) % 9, 100 + (out % 8) + 1, 9 - out});
    preset.names.videoInputs = {{1, QStringLiteral("Camera")}, {8, QStringLiteral("Laptop")}};
    preset.names.outputs = {{1, QStringLiteral("Projector")}};
    return preset;
}

// Should a reader block on a named pipe, opens its other end after a while, so that the reader
// sees the end of the file and the benchmark goes on to report it.
class PipeRelease
{
public:
    PipeRelease(const QString& pipePath, int afterMs) : path(QFile::encodeName(pipePath))
    {
        if (!pipePath.isEmpty())
            watcher = std::thread([this, afterMs] {
                std::unique_lock<std::mutex> lock(mutex);
                if (done.wait_for(lock, std::chrono::milliseconds(afterMs), [this] { return finished; }))
                    return;
                const int fd = ::open(this->path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    released = true;
                    ::close(fd);
                }
            });
    }
    ~PipeRelease()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        done.notify_all();
        if (watcher.joinable())
            watcher.join();
    }
    bool wasReleased() const { return released; }

private:
    QByteArray path;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> released{false};
    std::thread watcher;
};

// Notes the first message box shown while armed: when it came up, the peak memory then and its
// text. Closes every message box with its OK button, as the operator would.
class ShownMessage : public QObject
{
public:
    void arm(const QElapsedTimer* started)
    {
        clock = started;
        ms = -1;
        text.clear();
    }
    void disarm() { clock = nullptr; }

    double ms = -1;
    qint64 peakKiB = 0;
    QString text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType() || !watched->inherits("MsgDlg"))
            return false;
        auto* box = static_cast<QWidget*>(watched);
        if (clock && ms < 0) {
            ms = clock->nsecsElapsed() / 1e6;
            peakKiB = statusKiB("VmHWM");
            text = box->findChild<QLabel*>(QStringLiteral("titleLabel"))->text() + QStringLiteral(": ") +
                   box->findChild<QLabel*>(QStringLiteral("label"))->text();
        }
        QTimer::singleShot(0, box, [box] {
            if (auto* ok = box->findChild<QAbstractButton*>(QStringLiteral("btnOk")))
                ok->click();
        });
        return false;
    }

private:
    const QElapsedTimer* clock = nullptr;
};

enum class Reader
{
    Picture,
    Edid,
    Preset,
    MessageBox // the box a refusal comes in, on its own
};

struct Case
{
    Case(const QString& name, Reader reader, const QString& path, bool anchor = false, bool pipe = false)
        : name(name), reader(reader), path(path), anchor(anchor), pipe(pipe)
    {
    }

    QString name;
    Reader reader;
    QString path;
    bool anchor;
    bool pipe;
    QVector<double> ms;
    QVector<double> kib;
    QString shown;
    bool blocked = false;
};

struct Sample
{
    double ms = 0;
    qint64 peakKiB = 0;
    QString shown;
};

// Runs until every upload the dialog started has its outcome.
bool waitForUploads(QObject* dialog)
{
    for (Upload* upload : dialog->findChildren<Upload*>()) {
        if (upload->isFinished())
            continue;
        QEventLoop loop;
        QObject::connect(upload, &Upload::finishedSig, &loop, &QEventLoop::quit);
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
        loop.exec();
        if (!upload->isFinished())
            return false;
    }
    return true;
}

// Presses a dialog's Upload with the path typed in: the time to the message box it shows, or to
// the press's end when it starts an upload and shows none.
Sample pressUpload(QWidget* dialog, const QString& pathEdit, const QString& button, const QString& status,
                   const QString& path, ShownMessage& shown)
{
    dialog->findChild<QLineEdit*>(pathEdit)->setText(path);
    auto* upload = dialog->findChild<QAbstractButton*>(button);
    Sample sample;
    resetPeak();
    const qint64 base = statusKiB("VmRSS");
    QElapsedTimer clock;
    shown.arm(&clock);
    clock.start();
    upload->click();
    sample.ms = clock.nsecsElapsed() / 1e6;
    sample.peakKiB = statusKiB("VmHWM") - base;
    shown.disarm();
    if (shown.ms >= 0) {
        sample.ms = shown.ms;
        sample.peakKiB = shown.peakKiB - base;
        sample.shown = shown.text;
    } else {
        sample.shown = QStringLiteral("(no message) ") + dialog->findChild<QLabel*>(status)->text();
    }
    return sample;
}

Sample readPreset(const QString& path)
{
    Sample sample;
    resetPeak();
    const qint64 base = statusKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    const PresetFile::Parsed parsed = PresetFile::read(path);
    sample.ms = clock.nsecsElapsed() / 1e6;
    sample.peakKiB = statusKiB("VmHWM") - base;
    sample.shown = parsed.error.isEmpty()
                       ? QStringLiteral("(read) a preset of %1 outputs").arg(parsed.preset.routes.size())
                       : parsed.error;
    return sample;
}

Sample showMessageBox(ShownMessage& shown)
{
    Sample sample;
    resetPeak();
    const qint64 base = statusKiB("VmRSS");
    QElapsedTimer clock;
    shown.arm(&clock);
    clock.start();
    MsgDlg::showMessage(
        QStringLiteral("error"),
        QStringLiteral("/dev/zero is not a file but a folder, a pipe or a device: it was not opened."));
    shown.disarm();
    sample.ms = shown.ms;
    sample.peakKiB = shown.peakKiB - base;
    sample.shown = shown.text;
    return sample;
}

QString fileSize(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    return QStringLiteral("%1 KiB").arg(info.size() / 1024.0, 0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[])
{
    // Every block beyond 128 KiB mapped on its own and given back when freed, and the heap's
    // free top trimmed: a case then finds no pages that an earlier one left resident, and the peak
    // it adds is its own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    // Rounds after one warm-up round that is not counted; the order alternates between rounds.
    const int rounds = smoke ? 1 : 5;
    const int firstCounted = smoke ? 0 : 1;
    // How long a reader may block on a pipe before the benchmark writes to it.
    const int pipeReleaseMs = smoke ? 2000 : 10000;
    qInstallMessageHandler(discard);
    if (!resetPeak()) {
        err << "cannot reset the peak memory through /proc/self/clear_refs\n";
        return 1;
    }
    TestEnvironment env;
    QTemporaryDir files;
    const QDir dir(files.path());

    QElapsedTimer made;
    made.start();
    // Just under the bound, so that a large picture is still taken and scaled while it is read.
    const int large = smoke ? 2001 : OverlayBitmap::MaxPictureSide - 1;
    const QString largeName = QStringLiteral("photo-%1x%1").arg(large);
    const QString anchorPicture = dir.filePath(QStringLiteral("caption-1920x1080.png"));
    const QString largePng = dir.filePath(largeName + QStringLiteral(".png"));
    const QString largeJpeg = dir.filePath(largeName + QStringLiteral(".jpg"));
    // BMP has no reader that scales while reading: the whole picture is decoded first.
    const QString largeBmp = dir.filePath(largeName + QStringLiteral(".bmp"));
    const QString bomb = dir.filePath(QStringLiteral("bomb-30000x30000.png"));
    const QString anchorEdid = dir.filePath(QStringLiteral("monitor-256.bin"));
    const QString sparseEdid = dir.filePath(QStringLiteral("edid-1GiB.bin"));
    const QString anchorPreset = dir.filePath(QStringLiteral("lecture.json"));
    const QString sparsePreset = dir.filePath(QStringLiteral("preset-1GiB.json"));
    const QString picturePipe = dir.filePath(QStringLiteral("caption.png"));
    const QString edidPipe = dir.filePath(QStringLiteral("edid.bin"));
    const QString presetPipe = dir.filePath(QStringLiteral("preset.json"));
    QString saveError;
    const bool madeAll =
        writePng(anchorPicture, 1920, 1080, Pixels::ColourGradient) &&
        writePng(largePng, large, large, Pixels::ColourGradient) &&
        writeWithQt(largeJpeg, large, large, "jpeg") && writeWithQt(largeBmp, large, large, "bmp") &&
        writePng(bomb, 30000, 30000, smoke ? Pixels::OneBitBlack : Pixels::GreyBlack) &&
        writeFile(anchorEdid, EdidFile::wellFormed(2)) && writeSparse(sparseEdid, qint64(1) << 30) &&
        PresetFile::save(anchorPreset, samplePreset(), QStringLiteral("Lecture"), &saveError) &&
        writeSparse(sparsePreset, qint64(1) << 30) &&
        ::mkfifo(QFile::encodeName(picturePipe).constData(), 0600) == 0 &&
        ::mkfifo(QFile::encodeName(edidPipe).constData(), 0600) == 0 &&
        ::mkfifo(QFile::encodeName(presetPipe).constData(), 0600) == 0;
    if (!madeAll) {
        err << "the files could not be made in " << files.path() << ' ' << saveError << '\n';
        return 1;
    }
    const double madeMs = made.nsecsElapsed() / 1e6;

    // Each reader's normal file first: the anchor of the hostile ones after it.
    QVector<Case> cases = {
        {QStringLiteral("message_box_alone"), Reader::MessageBox, QString(), true},
        {QStringLiteral("picture_anchor"), Reader::Picture, anchorPicture, true},
        {QStringLiteral("picture_large_png"), Reader::Picture, largePng},
        {QStringLiteral("picture_large_jpeg"), Reader::Picture, largeJpeg},
        {QStringLiteral("picture_large_bmp"), Reader::Picture, largeBmp},
        {QStringLiteral("picture_bomb"), Reader::Picture, bomb},
        {QStringLiteral("picture_dev_zero"), Reader::Picture, QStringLiteral("/dev/zero")},
        {QStringLiteral("picture_named_pipe"), Reader::Picture, picturePipe, false, true},
        {QStringLiteral("edid_anchor"), Reader::Edid, anchorEdid, true},
        {QStringLiteral("edid_sparse_1gib"), Reader::Edid, sparseEdid},
        {QStringLiteral("edid_dev_zero"), Reader::Edid, QStringLiteral("/dev/zero")},
        {QStringLiteral("edid_named_pipe"), Reader::Edid, edidPipe, false, true},
        {QStringLiteral("preset_anchor"), Reader::Preset, anchorPreset, true},
        {QStringLiteral("preset_sparse_1gib"), Reader::Preset, sparsePreset},
        {QStringLiteral("preset_dev_zero"), Reader::Preset, QStringLiteral("/dev/zero")},
        {QStringLiteral("preset_named_pipe"), Reader::Preset, presetPipe, false, true},
    };

    SimulatorProcess sim(address, controlPort, {QStringLiteral("--quiet")});
    if (!sim.start()) {
        err << "simulator did not start: " << sim.output() << '\n';
        return 1;
    }
    // Production timings; the dialogs send only while the gate is open, as in the program.
    DeviceSession session;
    CommandGate::instance()->follow(session.state());
    session.state()->setDeviceIp(address);
    session.state()->setDevicePort(controlPort);
    session.connectToDevice();
    if (!QTest::qWaitFor([&session] { return session.isConnected() && session.link()->isFileConnected(); },
                         waitMs)) {
        err << "no connection to the simulator\n";
        return 1;
    }

    ShownMessage shown;
    app.installEventFilter(&shown);
    TitleOrOsdDialog captions(&session, -1);
    EdidSettingDilog edids(&session, 1);
    captions.show();
    edids.show();
    if (!QTest::qWaitForWindowExposed(&captions) || !QTest::qWaitForWindowExposed(&edids)) {
        err << "the dialogs did not show\n";
        return 1;
    }

    for (int round = 0; round <= rounds - 1 + firstCounted; ++round) {
        QVector<int> order;
        for (int i = 0; i < cases.size(); ++i)
            order.append(round % 2 == 0 ? i : cases.size() - 1 - i);
        for (const int index : order) {
            Case& c = cases[index];
            if (!CommandGate::isOpen()) {
                err << "the link to the simulator is down before " << c.name << '\n';
                return 1;
            }
            Sample sample;
            bool blocked = false;
            {
                const PipeRelease release(c.pipe ? c.path : QString(), pipeReleaseMs);
                switch (c.reader) {
                case Reader::Picture:
                    sample = pressUpload(&captions, QStringLiteral("imagePathEdit"),
                                         QStringLiteral("uploadImgBtn"), QStringLiteral("uploadStatus"),
                                         c.path, shown);
                    break;
                case Reader::Edid:
                    sample =
                        pressUpload(&edids, QStringLiteral("lineEdit_UpdataUrl"), QStringLiteral("UploadBtn"),
                                    QStringLiteral("uploadStatus"), c.path, shown);
                    break;
                case Reader::Preset:
                    sample = readPreset(c.path);
                    break;
                case Reader::MessageBox:
                    sample = showMessageBox(shown);
                    break;
                }
                blocked = release.wasReleased();
            }
            if (!waitForUploads(&captions) || !waitForUploads(&edids)) {
                err << "an upload of " << c.name << " did not end\n";
                return 1;
            }
            c.blocked = c.blocked || blocked;
            c.shown = sample.shown;
            if (round >= firstCounted) {
                c.ms.append(sample.ms);
                c.kib.append(sample.peakKiB);
            }
        }
    }

    out << QString("hostile_files_made_in %1 ms\n").arg(madeMs, 0, 'f', 0);
    for (const Case& c : cases) {
        if (const QString size = fileSize(c.path); !size.isEmpty())
            out << QString("%1_file_size %2\n").arg(c.name, size);
    }
    const Case* anchor = nullptr;
    for (const Case& c : cases) {
        if (c.anchor)
            anchor = &c;
        const double ms = median(c.ms);
        const double kib = median(c.kib);
        out << QString("%1_time %2 ms\n").arg(c.name).arg(ms, 0, 'f', 2);
        out << QString("%1_peak_added %2 KiB\n").arg(c.name).arg(kib, 0, 'f', 0);
        if (!c.anchor && anchor) {
            out << QString("%1_time_ratio %2 x\n").arg(c.name).arg(ms / median(anchor->ms), 0, 'f', 3);
            // Below a few pages the peak is noise.
            if (median(anchor->kib) >= 64)
                out << QString("%1_peak_ratio %2 x\n").arg(c.name).arg(kib / median(anchor->kib), 0, 'f', 3);
        }
        if (c.blocked)
            out << QString("%1_blocked_until_released %2 ms\n").arg(c.name).arg(pipeReleaseMs);
    }
    out << "# files:";
    for (const Case& c : cases) {
        if (!c.path.isEmpty())
            out << ' ' << QFileInfo(c.path).fileName();
    }
    out << '\n';
    out << "# what the operator is shown (the preset import shows \"<file> is not imported. \" before it)\n";
    for (const Case& c : cases)
        out << "# " << c.name << ": " << QString(c.shown).replace(QLatin1Char('\n'), QLatin1Char(' '))
            << '\n';
    out.flush();
    CommandGate::instance()->follow(nullptr);
    return 0;
}
