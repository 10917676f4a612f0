// Benchmark: the time the shown main window takes to bring one changed routing label to the screen.
#include "BenchWindowFolder.h"
#include "BenchWorkload.h"
#include "DeviceSession.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "Widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <cstdio>
#include <functional>

namespace {

int updates = 200;

// Counts the paint events of every widget, so that a repaint pass can be waited for.
class PaintCounter : public QObject
{
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int paints = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    updates = BenchWorkload(argc, argv).size(updates, 5);
    BenchWindowFolder::useOffscreenPlatform();
    QApplication app(argc, argv);
    // Nothing listens there: the window stays unlinked and quiet while it is measured.
    BenchWindowFolder folder(QStringLiteral("127.0.0.77"), 5077);

    PaintCounter counter;
    DeviceSession session;
    Widget window(&session);
    if (!BenchWindowFolder::waitUntil([&] { return window.isVisible() && counter.paints > 0; }, 10000)) {
        std::fprintf(stderr, "the window was not painted\n");
        return 1;
    }
    // Let the first pass and whatever the failed link attempt shows settle.
    BenchWindowFolder::waitUntil([] { return false; }, 300);

    auto* table = window.findChild<TableWidget*>(QStringLiteral("videoTableWidget"));
    TableItemWidget* cell = table ? table->itemWidget(0, 0) : nullptr;
    if (!cell || !cell->isVisible()) {
        std::fprintf(stderr, "no visible routing cell\n");
        return 1;
    }

    int painted = 0;
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < updates; ++n) {
        const int before = counter.paints;
        cell->setInputText(QStringLiteral("[%1] HDMI%1").arg(n % 2 + 1));
        // The whole repaint pass runs within the one update request that delivers its paints.
        if (BenchWindowFolder::waitUntil([&] { return counter.paints > before; }, 5000))
            ++painted;
    }
    const double elapsedMs = clock.nsecsElapsed() / 1e6;

    print("repaint_updates_painted", painted, "updates");
    print("repaint_time_per_update", elapsedMs / updates, "ms");
    return painted == updates ? 0 : 1;
}
