// The resolution dialog: an output's timing is shown and sent when the operator chooses one, an
// input's detected timing is only shown.
#include "CommandGate.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "LinkProbe.h"
#include "ResolutionSetDialog.h"
#include "ScriptedPeer.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include <memory>

using TimingMap = QMap<int, QString>;
// Lets QTest keep such a map in a data column. The alias is needed because the preprocessor would
// split QMap<int, QString> at its comma into two macro arguments.
Q_DECLARE_METATYPE(TimingMap)

namespace {
const QString address = QStringLiteral("127.0.0.162");
} // namespace

// A scripted peer stands in for the switcher, and init() connects a new session to it. The tests
// put timings into the session's state, build the dialog on it and compare the commands taken from
// the link. The dialog gets an output and an input number, of which the unused one is -1: (2, -1)
// is "Output 2", (-1, 5) is "Input 5".
class TestResolutionSetDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outputShowsItsTiming_data();
    void outputShowsItsTiming();
    void choosingATimingSendsIt_data();
    void choosingATimingSendsIt();
    void inputShowsWhatWasDetected_data();
    void inputShowsWhatWasDetected();
    void applyAndCloseSendNothing_data();
    void applyAndCloseSendNothing();

private:
    // Tests compare this with an empty array to show that an action sent nothing.
    QByteArray takeCommands() { return LinkProbe::takeCommands(*session, *switcher); }

    TestEnvironment env;
    std::unique_ptr<ScriptedPeer> switcher;
    // Declared after the peer, so the session is destroyed first even without cleanup().
    std::unique_ptr<DeviceSession> session;
};

void TestResolutionSetDialog::init()
{
    switcher = std::make_unique<ScriptedPeer>();
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // The gate is one shared object, while the state is new for each test and row, so it has to be
    // pointed at the new state each time.
    CommandGate::instance()->follow(session->state());
    // A failed check in init() makes QTest skip the test function, so no test runs without a link.
    QVERIFY(LinkProbe::connectLink(*session, address, *switcher));
}

void TestResolutionSetDialog::cleanup()
{
    // The order matters: the gate lets go of the state before the session that owns it is
    // destroyed, and the session goes before the peer it is connected to.
    CommandGate::instance()->follow(nullptr);
    session.reset();
    switcher.reset();
}

// The maps go from port number to timing, and the dialog is opened for output 2. A timing for
// output 3 must therefore leave it without a selection.
void TestResolutionSetDialog::outputShowsItsTiming_data()
{
    QTest::addColumn<TimingMap>("timings");
    QTest::addColumn<QString>("shown");

    QTest::newRow("known") << TimingMap{{2, "1920x1080x60Hz"}} << "1920x1080x60Hz";
    QTest::newRow("last of the list") << TimingMap{{2, "4096x2160x60Hz"}} << "4096x2160x60Hz";
    // Nothing is shown as current that the switcher did not report.
    QTest::newRow("not reported") << TimingMap{{3, "1920x1080x60Hz"}} << "";
    // A reported timing that the list lacks is not added for an output; the selection stays empty.
    QTest::newRow("not in the list") << TimingMap{{2, "720x480x60Hz"}} << "";
}

void TestResolutionSetDialog::outputShowsItsTiming()
{
    QFETCH(TimingMap, timings);
    QFETCH(QString, shown);

    session->state()->setOutputResolutions(timings);
    ResolutionSetDialog dialog(session.get(), 2, -1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("comBoxResolution"));
    QCOMPARE(dialog.size(), QSize(588, 344));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("resolutionlb"))->text(),
             QStringLiteral("Output 2"));
    // The 23 entries have the indexes 0 to 22. Three of them are compared by position, so a
    // changed order is noticed as well.
    QCOMPARE(list->count(), 23);
    QCOMPARE(list->itemText(0), QStringLiteral("800x600x60Hz"));
    QCOMPARE(list->itemText(19), QStringLiteral("3840x2160x30Hz"));
    QCOMPARE(list->itemText(22), QStringLiteral("4096x2160x60Hz"));
    QVERIFY(list->isEnabled());
    QCOMPARE(list->currentText(), shown);
    // Selecting the current timing while the dialog is being built must not count as a choice;
    // otherwise opening it would already send a command.
    QCOMPARE(takeCommands(), QByteArray());
}

void TestResolutionSetDialog::choosingATimingSendsIt_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("another") << "1920x1080x60Hz"
                             << "3840x2160x30Hz";
    // Choosing the entry that is already selected must send it too. A signal for changes of the
    // index alone would stay silent here.
    QTest::newRow("the one shown") << "1920x1080x60Hz"
                                   << "1920x1080x60Hz";
    QTest::newRow("none shown") << ""
                                << "800x600x60Hz";
}

void TestResolutionSetDialog::choosingATimingSendsIt()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);

    session->state()->setOutputResolutions({{2, stored}});
    ResolutionSetDialog dialog(session.get(), 2, -1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("comBoxResolution"));
    DialogDriver::chooseEntry(list, chosen);
    // Exactly one command is expected, with the output number and the chosen timing: the first row
    // gives "{param=Port2/3840x2160x30Hz!}".
    QCOMPARE(takeCommands(), QStringLiteral("{param=Port2/%1!}").arg(chosen).toLatin1());
    // A choice takes effect at once and does not end the dialog.
    QVERIFY(dialog.isVisible());
    QCOMPARE(list->currentText(), chosen);
}

// Unlike an output, an input shows its timing as reported: "1920x1080" is not the entry
// "1920x1080x60Hz" of the first row, and still it appears. Only a missing entry for input 5 leaves
// the text empty.
void TestResolutionSetDialog::inputShowsWhatWasDetected_data()
{
    QTest::addColumn<TimingMap>("detected");
    QTest::addColumn<QString>("shown");

    QTest::newRow("timing of the list") << TimingMap{{5, "1920x1080x60Hz"}} << "1920x1080x60Hz";
    QTest::newRow("no signal") << TimingMap{{5, "noinput"}} << "noinput";
    // The switcher reports an input's timing without its refresh rate.
    QTest::newRow("as reported") << TimingMap{{5, "1920x1080"}} << "1920x1080";
    QTest::newRow("not reported") << TimingMap{{4, "1920x1080"}} << "";
}

void TestResolutionSetDialog::inputShowsWhatWasDetected()
{
    QFETCH(TimingMap, detected);
    QFETCH(QString, shown);

    session->state()->setInputResolutions(detected);
    ResolutionSetDialog dialog(session.get(), -1, 5);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("comBoxResolution"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("resolutionlb"))->text(),
             QStringLiteral("Input 5"));
    // For an input, "noinput" follows the 23 timings of the output list, at index 23.
    QCOMPARE(list->itemText(23), QStringLiteral("noinput"));
    QCOMPARE(list->currentText(), shown);
    QVERIFY(!list->isEnabled());
    // A disabled list takes no choice, from the mouse or the keyboard.
    QTest::mouseClick(list, Qt::LeftButton);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), shown);
    QCOMPARE(takeCommands(), QByteArray());
}

// The command goes out when a timing is chosen, so the buttons have nothing left to send. They
// differ only in the result of the dialog.
void TestResolutionSetDialog::applyAndCloseSendNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("apply") << "btnApply" << int(QDialog::Accepted);
    QTest::newRow("close") << "btnClose" << int(QDialog::Rejected);
}

void TestResolutionSetDialog::applyAndCloseSendNothing()
{
    QFETCH(QString, button);
    QFETCH(int, result);

    session->state()->setOutputResolutions({{2, "1920x1080x60Hz"}});
    ResolutionSetDialog dialog(session.get(), 2, -1);
    // exec() blocks until the dialog ends, so the click has to be arranged before it. The button
    // name is captured by value for the later call.
    DialogDriver::whenModal(QStringLiteral("ResolutionSetDialog"),
                            [button](QDialog* shown) { DialogDriver::click(shown, button); });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(takeCommands(), QByteArray());
}

QTEST_MAIN(TestResolutionSetDialog)
#include "TestResolutionSetDialog.moc"
