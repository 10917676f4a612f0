// What a start-up probe tells the benchmark on its standard output, one line per event.
#pragma once

#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace ProbeReport {

inline void line(const char* text)
{
    std::printf("%s\n", text);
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
