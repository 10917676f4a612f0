// What the operator reads about a recall: the summary line and the routes not confirmed.
#include "RecallOutcome.h"

#include <QtTest>

namespace {

using Route = RoutingModel::ReportedRoute;

// Nine outputs, all four routes each, every one confirmed.
RecallOutcome confirmedRecall()
{
    // Built anew on each call, so a row can alter its outcome without touching the others.
    RecallOutcome outcome;
    // One command more than the 36 routes appended below (9 outputs times 4), which leaves one for
    // the splice layout.
    outcome.commandsSent = outcome.commandsTotal = 37;
    outcome.layout = outcome.reportedLayout = 3;
    // In the audio map, ports 1 to 9 are the analog outputs and 101 to 109 the HDMI ones; source
    // 101 is HDMI input 1.
    for (int out = 1; out <= 9; ++out) {
        outcome.confirmed.append({Route::VideoMap, out, 1});
        outcome.confirmed.append({Route::AudioMap, out, 1});
        outcome.confirmed.append({Route::AudioMap, 100 + out, 101});
        outcome.confirmed.append({Route::InfraredMap, out, 1});
    }
    return outcome;
}

// Moves the confirmed route of that map and port to the routes not confirmed.
void miss(RecallOutcome& outcome, Route::Map map, int port, int source, std::optional<int> reported)
{
    // Taking the route out of the confirmed list keeps the total at 36, which the summaries count
    // over both lists. Only the first match is removed, and the loop ends there because the later
    // indexes have shifted.
    for (int i = 0; i < outcome.confirmed.size(); ++i) {
        if (outcome.confirmed.at(i).map == map && outcome.confirmed.at(i).port == port) {
            outcome.confirmed.remove(i);
            break;
        }
    }
    // No value means the report left the port out; 0 means it was reported with no source. The two
    // read differently in the details.
    outcome.unconfirmed.append({{map, port, source}, reported});
}

} // namespace

class TestRecallOutcome : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
};

void TestRecallOutcome::texts_data()
{
    QTest::addColumn<RecallOutcome>("outcome");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("details");

    QTest::newRow("all confirmed") << confirmedRecall() << true << "All 36 routes confirmed" << QStringList();

    RecallOutcome outcome = confirmedRecall();
    // Wanted input 3, reported input 2. The next two lines cover both meanings of 0: reported as
    // 0, and wanted as 0.
    miss(outcome, Route::VideoMap, 2, 3, 2);
    miss(outcome, Route::AudioMap, 2, 104, 0);
    miss(outcome, Route::InfraredMap, 2, 0, 5);
    QTest::newRow("three routes not confirmed")
        << outcome << false << "3 of 36 routes not confirmed"
        << QStringList{"Video of output 2 from input 3: the switcher reports input 2",
                       "Analog audio of output 2 from HDMI input 4: the switcher reports nothing",
                       "Infrared of output 2 from nothing: the switcher reports input 5"};

    outcome = confirmedRecall();
    // Port 105 reads as HDMI output 5, and source 6, being below 100, as an audio input.
    miss(outcome, Route::AudioMap, 105, 6, std::nullopt);
    QTest::newRow("a port missing from the report")
        << outcome << false << "1 of 36 routes not confirmed"
        << QStringList{"HDMI audio of output 5 from audio input 6: not in the switcher's report"};

    outcome = confirmedRecall();
    // All 36 routes stay confirmed, so the differing layout alone makes the recall fail.
    outcome.reportedLayout = 6;
    QTest::newRow("layout not confirmed") << outcome << false << "The splice layout 3 was not confirmed"
                                          << QStringList{"Splice layout 3: the switcher reports layout 6"};

    outcome = confirmedRecall();
    // An early end decides the summary: it counts commands instead of routes, and no details are
    // listed although the outcome still holds routes.
    outcome.end = RecallOutcome::ConnectionLost;
    outcome.commandsSent = 12;
    QTest::newRow("connection lost") << outcome << false
                                     << "Connection lost after 12 of 37 commands; the recall stopped"
                                     << QStringList();

    outcome = confirmedRecall();
    // Without a report nothing can count as confirmed, so all 36 routes are given as not
    // confirmed, even those in the confirmed list.
    outcome.end = RecallOutcome::NoReport;
    QTest::newRow("no report") << outcome << false
                               << "The switcher did not report its routing; 36 routes not confirmed"
                               << QStringList();
}

void TestRecallOutcome::texts()
{
    QFETCH(RecallOutcome, outcome);
    QFETCH(bool, succeeded);
    QFETCH(QString, summary);
    QFETCH(QStringList, details);
    QCOMPARE(outcome.succeeded(), succeeded);
    QCOMPARE(outcome.summary(), summary);
    QCOMPARE(outcome.details(), details);
}

QTEST_GUILESS_MAIN(TestRecallOutcome)
#include "TestRecallOutcome.moc"
