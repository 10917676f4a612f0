// The overview against two simulators and an address where nothing listens: every card shows its
// own switcher, follows its routing, locks and presets, and repaints only when something changed;
// a card chooses its device.
#include "CrosspointPicture.h"
#include "DeviceCard.h"
#include "DeviceParts.h"
#include "DeviceSession.h"
#include "OutputLockStore.h"
#include "OverviewPage.h"
#include "PresetStore.h"
#include "RecallSequencer.h"
#include "RoutingPreset.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QLabel>
#include <QLayout>
#include <QtTest>

#include <memory>

namespace {

// Runs one OverviewPage over three devices: two sessions linked to simulator processes and one
// whose address has no listener. initTestCase() builds a session and its parts for each id, hands
// the parts to the page, shows the page and only then connects, so what a card shows of its
// switcher has to reach it through updates. The tests change something at one device, by a route,
// a lock, a preset or a recall, and compare the card's labels and picture with that device's
// state. Page and sessions are shared by the tests, which Qt Test runs in the order of their
// declaration, so a change left behind is seen by the next test.
constexpr quint16 controlPort = 5000;
constexpr int waitMs = 10000;
const QString nineAddress = QStringLiteral("127.0.16.1");
const QString eightAddress = QStringLiteral("127.0.16.2");
// Nothing listens here.
const QString deadAddress = QStringLiteral("127.0.16.3");

// Tells when a widget paints.
class PaintWatch : public QObject
{
    Q_OBJECT

public:
    // The widget becomes the parent, so a watch dies with it at the latest. The filter sees the
    // events of this one widget and not those of its children, which is why a card and the picture
    // inside it need a watch each.
    explicit PaintWatch(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    bool painted = false;

signals:
    void paintedSig();

protected:
    // The filter runs before the widget handles the event, so the signal comes just ahead of the
    // painting. Returning false lets the event go on to the widget; true would swallow the paint.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
            emit paintedSig();
        }
        return false;
    }
};

// A missing label gives a text such as "<no modelLabel>" in place of a null access, so the
// comparison fails with the name of the label in its message.
QString labelText(DeviceCard* card, const char* name)
{
    auto* label = card->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Another input than the one feeding output on that switcher.
int otherInput(const DoviruState* state, int output)
{
    // The remainder keeps the result within 1 to 8 and different from the present input: 3 gives
    // 4, and 8 wraps round to 1. An output without a known route counts as 0 and gives input 1.
    return state->videoRoutes().value(output) % 8 + 1;
}

} // namespace

class TestOverviewPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cardShowsItsOwnSwitcher_data();
    void cardShowsItsOwnSwitcher();
    void routeChangesOnlyItsOwnPicture();
    void lockedOutputsFollowTheStore();
    void activePresetThenLastRecalled();
    void cardChoosesItsDevice_data();
    void cardChoosesItsDevice();
    void cardsReflowWithTheWidth_data();
    void cardsReflowWithTheWidth();
    void renameReaddressRemoveAndAddAgain();
    void cardsWaitForTheFirstShow();

private:
    struct Switcher
    {
        // Declared before the parts, which are built on a raw pointer to it: members are destroyed
        // in reverse order, so the parts go first.
        std::unique_ptr<DeviceSession> session;
        std::unique_ptr<DeviceParts> parts;
    };
    // Device ids start at 1 and the vector at 0, hence the subtraction. An id outside the list
    // makes at() throw.
    DeviceSession* session(int id) const { return switchers.at(id - 1).session.get(); }
    AutomationDoor::Parts parts(int id) const { return switchers.at(id - 1).parts->automationParts(); }
    void routeVideo(int id, int input, int output);

    TestEnvironment env;
    SimulatorProcess nine{nineAddress, controlPort};
    SimulatorProcess eight{eightAddress, controlPort, {QStringLiteral("--model"), QStringLiteral("QVK0808")}};
    // The sessions and parts live on the heap, so the pointers already given to the page stay good
    // when a later push_back() moves the elements.
    std::vector<Switcher> switchers;
    // Declared after the switchers, so even without cleanupTestCase() the page is destroyed before
    // the parts it was given.
    std::unique_ptr<OverviewPage> page;
};

void TestOverviewPage::initTestCase()
{
    QVERIFY2(nine.start(), qPrintable(nine.output()));
    QVERIFY2(eight.start(), qPrintable(eight.output()));
    page = std::make_unique<OverviewPage>();
    const QStringList addresses{nineAddress, eightAddress, deadAddress};
    for (int id = 1; id <= addresses.size(); ++id) {
        Switcher made;
        made.session = std::make_unique<DeviceSession>(TestTimings::link());
        made.parts = std::make_unique<DeviceParts>(id, made.session.get());
        // The address goes into the session's state here, because connectToDevice() below is
        // called without one.
        made.session->state()->setDeviceIp(addresses.at(id - 1));
        made.session->state()->setDevicePort(controlPort);
        switchers.push_back(std::move(made));
        page->addDevice(
            {id, QStringLiteral("Room %1").arg(id), addresses.at(id - 1), controlPort, parts(id)});
    }
    page->resize(800, 600);
    // Shown before any session connects: the cards are made at the first show, when no switcher
    // has reported yet.
    page->show();
    for (Switcher& switcher : switchers)
        switcher.session->connectToDevice();
    // Device 3 is left out, since its connection never comes up and the wait could only time out.
    // The infrared map is the last of the three reports that answer a status query, after video
    // and audio, so once it is there the routing is complete enough for a preset to be captured
    // from it.
    for (int id : {1, 2}) {
        const DoviruState* state = session(id)->state();
        QTRY_VERIFY_WITH_TIMEOUT(session(id)->isConnected(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!state->modelText().isEmpty(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!state->videoRoutes().isEmpty(), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!state->irRoutes().isEmpty(), waitMs);
    }
}

// The page goes first because its devices hold parts that belong to the switchers.
void TestOverviewPage::cleanupTestCase()
{
    page.reset();
    switchers.clear();
}

// Sends the route and then waits for the session's own state to show it, so a caller can compare
// the card directly afterwards. A timeout records the failure and ends this helper alone; the
// caller's next comparisons still run.
void TestOverviewPage::routeVideo(int id, int input, int output)
{
    session(id)->link()->switchRoute(input, output, 0);
    QTRY_COMPARE_WITH_TIMEOUT(session(id)->state()->videoRoutes().value(output), input, waitMs);
}

void TestOverviewPage::cardShowsItsOwnSwitcher_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("model");
    // A list of accepted texts, because the session with no listener moves between waiting and a
    // new attempt, and either may be on show when the test looks.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<int>("rows");
    const QStringList connected{QStringLiteral("Connected")};
    QTest::newRow("nine outputs") << 1 << QStringLiteral("QVK0809") << connected << 9;
    QTest::newRow("eight outputs") << 2 << QStringLiteral("QVK0808") << connected << 8;
    // Without a model report the card says "unknown" and its picture has nine outputs.
    QTest::newRow("nothing listening")
        << 3 << QStringLiteral("unknown")
        << QStringList{QStringLiteral("Disconnected"), QStringLiteral("Connecting")} << 9;
}

void TestOverviewPage::cardShowsItsOwnSwitcher()
{
    QFETCH(int, id);
    QFETCH(QString, model);
    QFETCH(QStringList, links);
    QFETCH(int, rows);
    DeviceCard* card = page->card(id);
    QVERIFY(card);
    QCOMPARE(labelText(card, "nameLabel"), QStringLiteral("Room %1").arg(id));
    QCOMPARE(labelText(card, "addressLabel"),
             QStringLiteral("%1:%2").arg(session(id)->state()->deviceIp()).arg(controlPort));
    QCOMPARE(labelText(card, "modelLabel"), model);
    // No events are handled between these reads of the label, so the text cannot change between
    // the check, the message and the look into the accessible description below.
    QVERIFY2(links.contains(labelText(card, "linkLabel")), qPrintable(labelText(card, "linkLabel")));
    QVERIFY(card->accessibleDescription().contains(labelText(card, "linkLabel")));
    QCOMPARE(card->picture()->outputCount(), rows);
    QCOMPARE(card->picture()->routes(), session(id)->state()->videoRoutes());
}

// Watches three widgets at once: the picture that has to repaint, and the other card with its
// picture, which must not. That something does not happen cannot be waited for, so a repaint of
// the first picture serves as the sign that painting has taken place.
void TestOverviewPage::routeChangesOnlyItsOwnPicture()
{
    CrosspointPicture* first = page->card(1)->picture();
    CrosspointPicture* second = page->card(2)->picture();
    const QMap<int, int> secondBefore = second->routes();
    auto* firstWatch = new PaintWatch(first);
    auto* secondWatch = new PaintWatch(second);
    auto* secondCardWatch = new PaintWatch(page->card(2));
    QSignalSpy firstPainted(firstWatch, &PaintWatch::paintedSig);

    // With output 3 fed by input 3, the new input is 4 and the text looked for is "Output 3 ←
    // Input 4".
    const int input = otherInput(session(1)->state(), 3);
    routeVideo(1, input, 3);
    QCOMPARE(first->routes().value(3), input);
    QVERIFY2(first->routesText().contains(QStringLiteral("Output 3 ← Input %1").arg(input)),
             qPrintable(first->routesText()));
    QCOMPARE(first->accessibleDescription(), first->routesText());
    // The paint may have come while routeVideo() was handling events. wait() reacts only to a new
    // signal and would then time out, so the count is looked at first.
    QVERIFY(firstPainted.count() > 0 || firstPainted.wait(waitMs));
    QCOMPARE(second->routes(), secondBefore);
    QVERIFY(!secondWatch->painted);

    // A full status report of the second switcher that changes nothing repaints nothing of its
    // card; the next route on the first switcher shows the paint pass came and went.
    firstWatch->painted = false;
    bool videoApplied = false;
    const QMetaObject::Connection watch = connect(session(2), &DeviceSession::reportAppliedSig, this,
                                                  [&videoApplied](DeviceSession::Report kind) {
                                                      // One status request brings several reports of
                                                      // different kinds. The flag is or-ed, so that a
                                                      // later report of another kind does not clear it
                                                      // again.
                                                      videoApplied |= kind == DeviceSession::Report::VideoMap;
                                                  });
    session(2)->requestStatus();
    QTRY_VERIFY_WITH_TIMEOUT(videoApplied, waitMs);
    // The lambda refers to a local variable while its context object, the test, lives on; the
    // connection has to end before this function does.
    disconnect(watch);
    // Forgets the paints so far, so that the one waited for below can only belong to the next
    // route.
    firstPainted.clear();
    routeVideo(1, otherInput(session(1)->state(), 3), 3);
    QVERIFY(firstPainted.count() > 0 || firstPainted.wait(waitMs));
    QVERIFY(!secondWatch->painted);
    QVERIFY(!secondCardWatch->painted);
    // The pictures and the card outlive this test. Deleting the watches takes their filters off
    // again.
    delete firstWatch;
    delete secondWatch;
    delete secondCardWatch;
}

// Locks two outputs, then releases them one by one, so the count goes 0, 2, 1. The comparisons do
// not wait: the card has to be up to date by the time the store's call returns.
void TestOverviewPage::lockedOutputsFollowTheStore()
{
    OutputLockStore* locks = parts(2).locks;
    DeviceCard* card = page->card(2);
    QCOMPARE(labelText(card, "locksLabel"), QStringLiteral("Locked outputs: 0"));
    QCOMPARE(locks->lock({RoutingLevel::Video, 2}, QStringLiteral("ADMIN")), OutputLockStore::Result::Done);
    QCOMPARE(locks->lock({RoutingLevel::Video, 5}, QStringLiteral("ADMIN")), OutputLockStore::Result::Done);
    QCOMPARE(labelText(card, "locksLabel"), QStringLiteral("Locked outputs: 2"));
    QCOMPARE(locks->unlock({RoutingLevel::Video, 2}, QStringLiteral("ADMIN"), true),
             OutputLockStore::Result::Done);
    QCOMPARE(labelText(card, "locksLabel"), QStringLiteral("Locked outputs: 1"));
    // Another device's lock is not this card's.
    QCOMPARE(labelText(page->card(1), "locksLabel"), QStringLiteral("Locked outputs: 0"));
    // Releases the last lock as well, so that the shared device goes on to the next tests without
    // any.
    QCOMPARE(locks->unlock({RoutingLevel::Video, 5}, QStringLiteral("ADMIN"), true),
             OutputLockStore::Result::Done);
}

// Takes the card through its three texts: a preset that equals the present routing is shown as
// active, a routing that matches none shows nothing, and after a recall a routing that has moved
// on shows the preset last recalled.
void TestOverviewPage::activePresetThenLastRecalled()
{
    DeviceCard* card = page->card(1);
    DoviruState* state = session(1)->state();
    QCOMPARE(card->presetText(), QString());

    QString problem;
    // Captures the routing as it stands, so the new preset matches at once and is active without
    // having been recalled.
    const std::optional<RoutingPreset> preset =
        RoutingPreset::capture(state->routingSnapshot(), {}, &problem);
    QVERIFY2(preset, qPrintable(problem));
    QCOMPARE(parts(1).presets->create(QStringLiteral("Morning"), *preset), PresetStore::Result::Done);
    // The store was changed directly, so the page is told here. The text is compared right after
    // the call, without waiting for events.
    page->presetsChanged(1);
    QCOMPARE(card->presetText(), QStringLiteral("Preset: Morning"));
    // The other switcher's card knows nothing of it.
    QCOMPARE(page->card(2)->presetText(), QString());

    // One changed output is enough to end the match, and as nothing has been recalled yet there is
    // no name to fall back on.
    routeVideo(1, otherInput(state, 4), 4);
    QCOMPARE(card->presetText(), QString());

    RecallSequencer* sequencer = parts(1).sequencer;
    QSignalSpy finished(sequencer, &RecallSequencer::finishedSig);
    QString refusal;
    // The last argument is the name the card shows later. The plan is made for nine outputs, as
    // device 1 is the nine-output simulator.
    QVERIFY2(sequencer->start(preset->recallPlan(true).steps, RecallSequencer::DefaultIntervalMs, true,
                              state->spliceLayout(), QString(), &refusal, QStringLiteral("Morning")),
             qPrintable(refusal));
    QVERIFY(finished.wait(waitMs));
    QCOMPARE(card->presetText(), QStringLiteral("Preset: Morning"));

    // The same kind of change as before the recall, but now the recalled name remains.
    routeVideo(1, otherInput(state, 4), 4);
    QCOMPARE(card->presetText(), QStringLiteral("Last recalled: Morning"));
}

void TestOverviewPage::cardChoosesItsDevice_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("key"); // 0: a click
    QTest::addColumn<bool>("chosen");
    QTest::newRow("click") << 2 << 0 << true;
    // Device 3 has no connection, so this row also shows that a card can be chosen while its
    // switcher is away.
    QTest::newRow("enter") << 3 << int(Qt::Key_Enter) << true;
    QTest::newRow("return") << 1 << int(Qt::Key_Return) << true;
    QTest::newRow("space") << 2 << int(Qt::Key_Space) << true;
    QTest::newRow("other key") << 2 << int(Qt::Key_A) << false;
    // A negative key stands for a press inside the card that is released outside it, which must
    // choose nothing.
    QTest::newRow("released outside") << 1 << -1 << false;
}

void TestOverviewPage::cardChoosesItsDevice()
{
    QFETCH(int, id);
    QFETCH(int, key);
    QFETCH(bool, chosen);
    DeviceCard* card = page->card(id);
    QCOMPARE(card->focusPolicy(), Qt::StrongFocus);
    QSignalSpy spy(page.get(), &OverviewPage::deviceChosenSig);
    if (key == 0) {
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    } else if (key < 0) {
        QTest::mousePress(card, Qt::LeftButton, {}, card->rect().center());
        // The position lies 20 pixels beyond the card's lower right corner, yet the event is still
        // sent to the card, which has to judge by the position.
        QTest::mouseRelease(card, Qt::LeftButton, {}, card->rect().bottomRight() + QPoint(20, 20));
    } else {
        QTest::keyClick(card, Qt::Key(key));
    }
    QCOMPARE(spy.count(), chosen ? 1 : 0);
    if (chosen)
        QCOMPARE(spy.at(0).at(0).toInt(), id);
}

void TestOverviewPage::cardsReflowWithTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("narrow") << 400 << 1;
    QTest::newRow("two") << 760 << 2;
    QTest::newRow("wide") << 1200 << 3;
}

void TestOverviewPage::cardsReflowWithTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    page->resize(width, 600);
    // A resize leaves the new layout to a later event. Activating it now gives the cards their
    // places before they are read.
    page->card(1)->parentWidget()->layout()->activate();
    const auto sameRow = [this](int a, int b) { return page->card(a)->y() == page->card(b)->y(); };
    const auto leftOf = [this](int a, int b) { return page->card(a)->x() < page->card(b)->x(); };
    // With two columns cards 1 and 2 share a row and card 3 starts the next, so the first
    // comparison expects true and the second false.
    QCOMPARE(sameRow(1, 2), columns >= 2);
    QCOMPARE(sameRow(2, 3), columns >= 3);
    if (columns >= 2)
        QVERIFY(leftOf(1, 2));
    else
        QVERIFY(page->card(2)->y() > page->card(1)->y());
    // Back to the size set in initTestCase(), which the later tests start from.
    page->resize(800, 600);
}

void TestOverviewPage::renameReaddressRemoveAndAddAgain()
{
    page->renameDevice(2, QStringLiteral("Hall"));
    page->setAddress(2, QStringLiteral("127.0.16.9"), 81);
    QCOMPARE(labelText(page->card(2), "nameLabel"), QStringLiteral("Hall"));
    QCOMPARE(labelText(page->card(2), "addressLabel"), QStringLiteral("127.0.16.9:81"));

    // The guarded pointer turns null when the card is destroyed, which shows that the card is
    // really deleted and not just dropped from the page's list.
    QPointer<DeviceCard> gone = page->card(2);
    page->removeDevice(2);
    QCOMPARE(page->deviceIds(), (QList<int>{1, 3}));
    QVERIFY(!page->card(2));
    // Waits, because the page may give up the card at once while the widget itself goes only when
    // events are handled.
    QTRY_VERIFY(gone.isNull());

    page->addDevice({2, QStringLiteral("Room 2"), eightAddress, controlPort, parts(2)});
    // The list keeps the order of adding, not of the ids: a device added again goes to the end.
    QCOMPARE(page->deviceIds(), (QList<int>{1, 3, 2}));
    QVERIFY(page->card(2));
    // The session stayed connected all the time, so a new card must fill itself from the present
    // state without a new report.
    QCOMPARE(labelText(page->card(2), "modelLabel"), QStringLiteral("QVK0808"));
    page->card(1)->parentWidget()->layout()->activate();
    // Card 2 now comes after card 3, either further right in the same row or in a lower row,
    // whatever the number of columns.
    QVERIFY(page->card(3)->x() < page->card(2)->x() || page->card(3)->y() < page->card(2)->y());
}

// Uses a page of its own beside the shared one, on the same parts of device 1. card() gives null
// until the page is shown, and the cards are there, filled in, as soon as show() returns.
void TestOverviewPage::cardsWaitForTheFirstShow()
{
    OverviewPage hidden;
    hidden.addDevice({1, QStringLiteral("Room 1"), nineAddress, controlPort, parts(1)});
    QVERIFY(!hidden.card(1));
    hidden.show();
    QVERIFY(hidden.card(1));
    QCOMPARE(labelText(hidden.card(1), "modelLabel"), QStringLiteral("QVK0809"));
}

QTEST_MAIN(TestOverviewPage)
#include "TestOverviewPage.moc"
