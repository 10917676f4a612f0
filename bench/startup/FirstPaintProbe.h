// Tells the benchmark when the first frame of the process has been painted.
#pragma once

#include "ProbeReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>

// A window counts as shown to the operator once its first paint pass is over, not when show()
// returns: the paint of a styled, shadowed window is part of what the operator waits for. The
// pass runs synchronously within one expose, so a zero timer started at its first paint event
// fires right after the whole pass.
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(std::function<void()> afterReport = {}) : afterReport(std::move(afterReport))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, [this] {
                ProbeReport::line("painted");
                if (afterReport)
                    afterReport();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> afterReport;
    bool seen = false;
};
