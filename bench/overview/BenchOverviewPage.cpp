// Benchmark: the overview page with sixteen switchers against one. Adding the devices to a page not
// yet shown (what the window's start-up pays), the page's first showing until painted (what the
// operator pays on opening it), and the event-loop time of routing reports while it is shown, half
// or equal to the state. Sessions are not connected: the states are set as reports would set
// them. Each figure is printed beside its anchor (one switcher, or the page never shown) measured
// in the same run, medians of alternated rounds.
#include "BenchWindowFolder.h"
#include "BenchWorkload.h"
#include "DeviceCard.h"
#include "DeviceParts.h"
#include "DeviceSession.h"
#include "OverviewPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int devices = 16;
int rounds = 9;
int reports = 2000;

// Tells that a paint pass reached a widget below the watched one.
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

struct Switchers
{
    std::vector<std::unique_ptr<DeviceSession>> sessions;
    std::vector<std::unique_ptr<DeviceParts>> parts;

    explicit Switchers(int count)
    {
        for (int id = 1; id <= count; ++id) {
            sessions.push_back(std::make_unique<DeviceSession>());
            DoviruState* state = sessions.back()->state();
            state->setModelText(QStringLiteral("QVK0809"));
            state->setLinkState(LinkState::Connected);
            QMap<int, int> routes;
            for (int output = 1; output <= 9; ++output)
                routes.insert(output, (output + id) % 8 + 1);
            state->setVideoRoutes(routes);
            parts.push_back(std::make_unique<DeviceParts>(id, sessions.back().get()));
        }
    }

    void fill(OverviewPage& page, int count) const
    {
        for (int id = 1; id <= count; ++id)
            page.addDevice({id, QStringLiteral("Room %1").arg(id),
                            QStringLiteral("127.0.16.%1").arg(100 + id), 5000,
                            parts.at(id - 1)->automationParts()});
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

void printBeside(const char* name, double value, double anchor, const char* unit)
{
    std::printf("%s %.3f %s\n%s_anchor %.3f %s\n%s_ratio %.2f x\n", name, value, unit, name, anchor, unit,
                name, anchor > 0 ? value / anchor : 0.0);
    std::fflush(stdout);
}

// Microseconds to make a page and add count devices, not shown.
double hiddenCost(const Switchers& switchers, int count)
{
    QElapsedTimer clock;
    clock.start();
    OverviewPage page;
    switchers.fill(page, count);
    return clock.nsecsElapsed() / 1000.0;
}

// Milliseconds from show() until the first card has painted.
double firstShowCost(const Switchers& switchers, int count)
{
    OverviewPage page;
    switchers.fill(page, count);
    page.resize(1100, 800);
    PaintWatch watch;
    QElapsedTimer clock;
    clock.start();
    page.show();
    // The first card is in view whatever the number of cards.
    page.card(1)->installEventFilter(&watch);
    BenchWindowFolder::waitUntil([&watch] { return watch.painted; }, 10000);
    return clock.nsecsElapsed() / 1e6;
}

// Milliseconds for a report on every state, each one changing a route or equal to the state, with
// the event loop run after each round of all states.
double reportCost(Switchers& switchers, bool changing)
{
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < reports; ++n) {
        for (auto& session : switchers.sessions) {
            DoviruState* state = session->state();
            QMap<int, int> routes = state->videoRoutes();
            if (changing)
                routes[1] = routes.value(1) % 8 + 1;
            state->setVideoRoutes(routes);
        }
        QCoreApplication::processEvents();
    }
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    const BenchWorkload workload(argc, argv);
    devices = workload.size(devices, 2);
    rounds = workload.size(rounds, 1);
    reports = workload.size(reports, 10);
    BenchWindowFolder::useOffscreenPlatform();
    QApplication app(argc, argv);
    BenchWindowFolder folder(QStringLiteral("127.0.16.200"), 5000);

    Switchers switchers(devices);
    std::vector<double> hiddenMany, hiddenOne, showMany, showOne;
    for (int round = 0; round < rounds; ++round) {
        hiddenOne.push_back(hiddenCost(switchers, 1));
        hiddenMany.push_back(hiddenCost(switchers, devices));
        showOne.push_back(firstShowCost(switchers, 1));
        showMany.push_back(firstShowCost(switchers, devices));
    }
    printBeside("overview_hidden_add_many_us", median(hiddenMany), median(hiddenOne), "us");
    printBeside("overview_first_show_many_ms", median(showMany), median(showOne), "ms");

    for (const bool changing : {false, true}) {
        std::vector<double> shown, unshown;
        for (int round = 0; round < rounds; ++round) {
            {
                OverviewPage page;
                switchers.fill(page, devices);
                unshown.push_back(reportCost(switchers, changing));
            }
            OverviewPage page;
            switchers.fill(page, devices);
            page.resize(1100, 800);
            page.show();
            PaintWatch watch;
            page.card(1)->installEventFilter(&watch);
            BenchWindowFolder::waitUntil([&watch] { return watch.painted; }, 10000);
            shown.push_back(reportCost(switchers, changing));
        }
        printBeside(changing ? "overview_changing_reports_shown_ms" : "overview_equal_reports_shown_ms",
                    median(shown), median(unshown), "ms");
    }
    return 0;
}
