// Benchmark: process start to the shown main window (login mode 1, linked to the simulator on a
// loopback address), to its first painted frame, and peak resident memory, each against a bare
// Qt Widgets window; and the first painted frame of a window holding sixteen switchers (config.ini's
// [Devices], a simulator each, all connecting at once) against the one-switcher window. The probes stamp each
// event themselves on the machine's monotonic clock, the one this program reads just before it starts them;
// the pipe's delay is not measured. Usage: BenchStartup [--smoke] [offscreen|xcb]   (xcb: under an X server
// such as Xvfb, DISPLAY set)
#include "AccountsStore.h"
#include "AppPaths.h"
#include "BenchWorkload.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include "ProbeReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const QString address = QStringLiteral("127.0.0.79");
constexpr int controlPort = 5079;
int runs = 7;
// The switchers of the several-switcher window; a smoke run takes two.
int deviceCount = 16;

// Switcher k (from 2) of the several-switcher window; the first is the one-switcher window's.
QString deviceAddress(int k)
{
    return QStringLiteral("127.0.22.%1").arg(k);
}

bool startSimulator(QProcess& simulator, const QString& at)
{
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    simulator.start(QStringLiteral(QVK_SIMULATOR), {QStringLiteral("--address"), at, QStringLiteral("--port"),
                                                    QString::number(controlPort), QStringLiteral("--quiet")});
    QByteArray said;
    while (!said.contains("listening") && simulator.waitForReadyRead(10000))
        said += simulator.readAll();
    if (!said.contains("listening")) {
        std::fprintf(stderr, "simulator at %s did not start: %s\n", qPrintable(at), said.constData());
        return false;
    }
    return true;
}

// An application folder whose config.ini names the first switcher and, with devices above one,
// the others in [Devices].
void writeConfig(const QString& dir, int devices)
{
    {
        QSettings config(dir + QStringLiteral("/config.ini"), QSettings::IniFormat);
        config.setValue(QStringLiteral("NetWork/Ip"), address);
        config.setValue(QStringLiteral("NetWork/Port"), controlPort);
        config.setValue(QStringLiteral("User/Username"), QStringLiteral("ADMIN"));
        config.setValue(QStringLiteral("Language/language"), 1);
        for (int k = 2; devices > 1 && k <= devices; ++k) {
            config.setValue(QStringLiteral("Devices/%1/Name").arg(k), QStringLiteral("Room %1").arg(k));
            config.setValue(QStringLiteral("Devices/%1/Address").arg(k), deviceAddress(k));
            config.setValue(QStringLiteral("Devices/%1/Port").arg(k), controlPort);
        }
        if (devices > 1) {
            config.setValue(QStringLiteral("Devices/1/Name"), QStringLiteral("Hall"));
            config.setValue(QStringLiteral("Devices/1/Address"), address);
            config.setValue(QStringLiteral("Devices/1/Port"), controlPort);
            config.setValue(QStringLiteral("Devices/size"), devices);
        }
    }
}

struct ProbeRun
{
    double shownMs = -1;
    double paintedMs = -1;
    double connectedMs = -1;
    long peakKb = -1;
};

QString platform = QStringLiteral("offscreen");

ProbeRun runProbe(const QString& program, const QString& appDir)
{
    ProbeRun run;
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    probe.setProcessEnvironment(environment);
    long long started = 0;
    QByteArray pending;
    QObject::connect(&probe, &QProcess::readyReadStandardOutput, [&] {
        pending += probe.readAllStandardOutput();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> fields = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            if (fields.size() != 2)
                continue;
            const QByteArray& event = fields.at(0);
            const double at = (fields.at(1).toLongLong() - started) / 1e6;
            if (event == "shown")
                run.shownMs = at;
            else if (event == "painted")
                run.paintedMs = at;
            else if (event == "connected")
                run.connectedMs = at;
            else if (event == "peak_kb")
                run.peakKb = fields.at(1).toLong();
        }
    });
    started = ProbeReport::nowNs();
    probe.start(program, {appDir});
    if (!probe.waitForFinished(30000))
        probe.kill();
    probe.waitForFinished();
    QCoreApplication::processEvents();
    return run;
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? T() : values[values.size() / 2];
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.2f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    const BenchWorkload workload(argc, argv);
    runs = workload.size(runs, 1);
    deviceCount = workload.size(deviceCount, 2);
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") != 0)
            platform = QString::fromLocal8Bit(argv[i]);
    }
    if (platform != QLatin1String("offscreen") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "the %s platform needs an X server (run under xvfb-run)\n",
                     qPrintable(platform));
        return 2;
    }

    QTemporaryDir appDir;
    QTemporaryDir devicesDir;
    writeConfig(appDir.path(), 1);
    writeConfig(devicesDir.path(), deviceCount);
    AppPaths::setApplicationDir(appDir.path());
    {
        AccountsStore accounts;
        accounts.loginMode();
        accounts.setActingAccount(AccountsStore::AdminName);
        accounts.setLoginMode(1);
    }
    // The same accounts (login mode 1) for the several-switcher window.
    QFile::copy(appDir.path() + QStringLiteral("/project.db"),
                devicesDir.path() + QStringLiteral("/project.db"));

    std::vector<std::unique_ptr<QProcess>> simulators;
    for (int k = 1; k <= deviceCount; ++k) {
        simulators.push_back(std::make_unique<QProcess>());
        if (!startSimulator(*simulators.back(), k == 1 ? address : deviceAddress(k)))
            return 1;
    }

    std::vector<double> windowShown, bareShown, windowPainted, barePainted, windowConnected, devicesPainted;
    std::vector<long> windowPeak, barePeak, devicesPeak;
    for (int i = 0; i < runs; ++i) {
        const ProbeRun window = runProbe(QStringLiteral(QVK_PROBE_WINDOW), appDir.path());
        const ProbeRun devices = runProbe(QStringLiteral(QVK_PROBE_WINDOW), devicesDir.path());
        const ProbeRun bare = runProbe(QStringLiteral(QVK_PROBE_BARE), appDir.path());
        devicesPainted.push_back(devices.paintedMs);
        devicesPeak.push_back(devices.peakKb);
        windowShown.push_back(window.shownMs);
        windowPainted.push_back(window.paintedMs);
        barePainted.push_back(bare.paintedMs);
        windowConnected.push_back(window.connectedMs);
        windowPeak.push_back(window.peakKb);
        bareShown.push_back(bare.shownMs);
        barePeak.push_back(bare.peakKb);
    }
    for (auto& simulator : simulators) {
        simulator->terminate();
        simulator->waitForFinished(5000);
    }

    std::fprintf(stderr, "platform: %s\n", qPrintable(platform));
    const double shown = median(windowShown);
    const double bare = median(bareShown);
    print("startup_window_shown", shown, "ms");
    print("startup_bare_window_shown", bare, "ms");
    print("startup_ratio", bare > 0 ? shown / bare : -1, "x");
    // show() returns before the first paint; the operator sees the window only after it.
    const double painted = median(windowPainted);
    const double barePaintedMs = median(barePainted);
    print("startup_window_painted", painted, "ms");
    print("startup_bare_window_painted", barePaintedMs, "ms");
    print("startup_painted_ratio", barePaintedMs > 0 ? painted / barePaintedMs : -1, "x");
    print("startup_window_connected", median(windowConnected), "ms");
    const long peak = median(windowPeak);
    const long barePeakKb = median(barePeak);
    print("peak_rss_window", peak / 1024.0, "MiB");
    print("peak_rss_bare_window", barePeakKb / 1024.0, "MiB");
    print("peak_rss_ratio", barePeakKb > 0 ? double(peak) / barePeakKb : -1, "x");
    std::printf("switchers %d\n", deviceCount);
    const double severalPainted = median(devicesPainted);
    print("startup_switchers_painted", severalPainted, "ms");
    print("startup_switchers_painted_ratio", painted > 0 ? severalPainted / painted : -1, "x (one switcher)");
    const long severalPeak = median(devicesPeak);
    print("peak_rss_switchers", severalPeak / 1024.0, "MiB");
    print("peak_rss_per_extra_switcher", (severalPeak - peak) / 1024.0 / std::max(1, deviceCount - 1), "MiB");
    return 0;
}
