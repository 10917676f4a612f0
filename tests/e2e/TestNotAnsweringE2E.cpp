// The main window against a simulator that accepts connections and never answers: the title says
// the switcher does not answer, the views are veiled with that reason and the gate refuses with
// its tip. And against one that answers: a route made on the switcher itself shows through the
// idle poll.
#include "AccountsStore.h"
#include "CommandGate.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "LogCapture.h"
#include "OfflineVeil.h"
#include "SimulatorProcess.h"
#include "TabPages.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

namespace {

const QString silentAddress = QStringLiteral("127.0.3.20");
const QString frontPanelAddress = QStringLiteral("127.0.3.21");
constexpr quint16 controlPort = 5000;
constexpr int waitMs = 15000;

LinkTimings shortTimings()
{
    LinkTimings timings = TestTimings::link();
    timings.replyDeadlineMs = 400;
    timings.pollIntervalMs = 300;
    return timings;
}

// The English catalogue's text for source, which must read english; filled in as the title is.
QString englishText(const char* context, const char* source, const QString& english)
{
    QTranslator catalogue;
    const QString text = catalogue.load(QStringLiteral(":/English")) ? catalogue.translate(context, source)
                                                                     : QStringLiteral("<no catalogue>");
    return text == english ? text : QStringLiteral("<catalogue differs: %1>").arg(text);
}

} // namespace

class TestNotAnsweringE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void titleSaysTheSwitcherDoesNotAnswer();
    void gateRefusesWithItsTip();
    void routeMadeOnTheSwitcherShowsThroughThePoll();

private:
    TestEnvironment env;
    SimulatorProcess simulator{silentAddress, controlPort, {QStringLiteral("--silent")}};
    // Before the window, so that it outlives the window.
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestNotAnsweringE2E::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    env.writeConfig(silentAddress, controlPort, 1);
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
    session = std::make_unique<DeviceSession>(shortTimings());
    window = std::make_unique<Widget>(session.get());
}

void TestNotAnsweringE2E::cleanupTestCase()
{
    window.reset();
    session.reset();
    simulator.stop();
}

void TestNotAnsweringE2E::titleSaysTheSwitcherDoesNotAnswer()
{
    QTRY_COMPARE_WITH_TIMEOUT(session->state()->linkState(), LinkState::NotAnswering, waitMs);
    const QString expected =
        englishText("Widget", "QVKControl  User:%3  Ip:%1  Port:%2 not answering",
                    QStringLiteral("QVKControl  User:%3  Ip:%1  Port:%2 Not answering"))
            .arg(silentAddress, QString::number(controlPort), ConfigStore::instance()->currentUser());
    QTRY_COMPARE(window->findChild<QLabel*>(QStringLiteral("connectState"))->text(), expected);
}

void TestNotAnsweringE2E::gateRefusesWithItsTip()
{
    QTRY_COMPARE_WITH_TIMEOUT(session->state()->linkState(), LinkState::NotAnswering, waitMs);
    QVERIFY(!CommandGate::isOpen());
    auto* refresh = window->findChild<QPushButton*>(QStringLiteral("refrenshBtn"));
    QVERIFY(refresh && refresh->isVisible());
    // The views are veiled with the reason.
    QCOMPARE(CommandGate::closedText(), englishText("CommandGate", "The switcher does not answer",
                                                    QStringLiteral("The switcher does not answer")));
    const auto* veil = refresh->findChild<OfflineVeil*>(QStringLiteral("offlineVeil"));
    QVERIFY(veil && veil->isVisible());

    LogCapture log;
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(),
             englishText("CommandGate", "The switcher does not answer: nothing was sent.",
                         QStringLiteral("The switcher does not answer: nothing was sent.")));
    QVERIFY(
        log.records().contains(QStringLiteral("not sent, the switcher does not answer: \"refrenshBtn\"")));
    QVERIFY2(!log.records().contains(QStringLiteral("send: \"{param=version}\"")),
             qPrintable(log.records().join('\n')));
    QToolTip::hideText();
}

void TestNotAnsweringE2E::routeMadeOnTheSwitcherShowsThroughThePoll()
{
    // Output 3 starts fed by input 3; two seconds after the start the switcher's own front panel
    // routes input 7 to it, and tells nobody.
    SimulatorProcess answering(frontPanelAddress, controlPort,
                               {QStringLiteral("--front-panel-route"), "3:7@2"});
    QVERIFY2(answering.start(), qPrintable(answering.output()));
    DeviceSession observer(shortTimings());
    observer.state()->setDeviceIp(frontPanelAddress);
    observer.state()->setDevicePort(controlPort);
    observer.connectToDevice();
    QTRY_COMPARE_WITH_TIMEOUT(observer.state()->videoRoutes().value(3), 3, waitMs);

    const QString frontPanel = QStringLiteral("front panel: video output 3 <- input 7");
    QVERIFY2(answering.waitForOutput(frontPanel, waitMs), qPrintable(answering.output()));
    QTRY_COMPARE_WITH_TIMEOUT(observer.state()->videoRoutes().value(3), 7, waitMs);
    // Nobody routed or refreshed: the poll asked.
    const QString told = answering.output();
    QVERIFY2(told.indexOf(QStringLiteral("{param=status}"), told.indexOf(frontPanel)) > 0, qPrintable(told));
    QCOMPARE(observer.state()->linkState(), LinkState::Connected);
}

QTEST_MAIN(TestNotAnsweringE2E)
#include "TestNotAnsweringE2E.moc"
