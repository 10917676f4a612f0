// The event loop's longest stall, measured by a 1 ms timer.
#include "StallMeter.h"

#include <algorithm>

StallMeter::StallMeter()
{
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [this] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
}

void StallMeter::start()
{
    clock.start();
    last = 0;
    longest = 0;
    ticker.start();
}

double StallMeter::stop()
{
    ticker.stop();
    return longest / 1e6;
}
