// What a start-up probe tells the benchmark on its standard output, one line per event.
#pragma once

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <cstdio>

namespace ProbeReport {

// The steady clock counts from the same origin in every process of the machine (the system's
// monotonic clock), so the benchmark can subtract its own reading taken before the start.
inline long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One event, stamped here when it happens rather than when the benchmark reads the pipe.
inline void line(const char* text)
{
    std::printf("%s %lld\n", text, nowNs());
    std::fflush(stdout);
}

// Peak resident memory of this process in KiB, where the system tells it; -1 elsewhere.
inline long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression peak(QStringLiteral("VmHWM:\\s+(\\d+)\\s+kB"));
    const auto match = peak.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

inline void peak()
{
    std::printf("peak_kb %ld\n", peakResidentKb());
    std::fflush(stdout);
}

} // namespace ProbeReport
