// The longest gap between the ticks of a 1 ms timer while it runs: the event loop's longest stall.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

class StallMeter
{
public:
    StallMeter();
    void start();
    // Stops measuring; the longest stall since start(), in milliseconds.
    double stop();

private:
    QTimer ticker;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};
