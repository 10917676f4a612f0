// The test pattern dialog: every pattern button sends its number for the dialog's port at once,
// the Ok and close buttons send nothing.
#include "CommandGate.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "GraphicsTestDialog.h"
#include "LinkProbe.h"
#include "ScriptedPeer.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace {
// Opens the pattern dialog on a session linked to a scripted switcher, clicks its buttons and
// compares the exact commands that arrive. Before a test, init builds the peer and the session and
// connects them; cleanup detaches the gate and then takes both down. The port and the input flag
// given to the dialog decide the command's name and first number, and the button decides the
// number after the slash.
const QString address = QStringLiteral("127.0.0.161");
} // namespace

class TestGraphicsTestDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensWithNoPatternChosen();
    void patternButtonSendsItsNumber_data();
    void patternButtonSendsItsNumber();
    void samePatternTwiceSendsTwice();
    void okAndCloseSendNothing_data();
    void okAndCloseSendNothing();

private:
    // Empties the switcher's record as it reads it, so a result covers only the commands since the
    // last call.
    QByteArray takeCommands() { return LinkProbe::takeCommands(*session, *switcher); }

    TestEnvironment env;
    std::unique_ptr<ScriptedPeer> switcher;
    std::unique_ptr<DeviceSession> session;
};

void TestGraphicsTestDialog::init()
{
    switcher = std::make_unique<ScriptedPeer>();
    session = std::make_unique<DeviceSession>(TestTimings::link());
    CommandGate::instance()->follow(session->state());
    // No peer is passed for the file connection, as patterns need only the command connection.
    QVERIFY(LinkProbe::connectLink(*session, address, *switcher));
}

void TestGraphicsTestDialog::cleanup()
{
    // The gate is shared by all the tests and has to let go of the session's state before that is
    // destroyed.
    CommandGate::instance()->follow(nullptr);
    session.reset();
    switcher.reset();
}

void TestGraphicsTestDialog::opensWithNoPatternChosen()
{
    GraphicsTestDialog dialog(session.get(), 2, true);
    dialog.setTitle(QStringLiteral("Input Graphics test"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.size(), QSize(630, 337));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
             QStringLiteral("Input Graphics test"));
    const QList<QRadioButton*> patterns = dialog.findChildren<QRadioButton*>();
    QCOMPARE(patterns.size(), 12);
    for (const QRadioButton* pattern : patterns)
        QVERIFY2(!pattern->isChecked(), qPrintable(pattern->objectName()));
    // Showing the dialog must not send a pattern by itself, or merely opening it would change the
    // picture.
    QCOMPARE(takeCommands(), QByteArray());
}

void TestGraphicsTestDialog::patternButtonSendsItsNumber_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("isInput");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("sent");

    // The order matters: a button's position in this array is the number expected in its command.
    // radioButton_RedGrid stands at index 5, so its row expects {param=In_Pattern2/5}.
    const char* const buttons[] = {"radioButton_Through",           "radioButton_RGB_bars",
                                   "radioButton_16levelsofgray",    "radioButton_32levelsofgray",
                                   "radioButton_64levelsofgray",    "radioButton_RedGrid",
                                   "radioButton_GreenGrid",         "radioButton_BlueGrid",
                                   "radioButton_WhiteGrid",         "radioButton_HorizontalScrollBar",
                                   "radioButton_VerticalScrollBar", "radioButton_SolidColor"};
    for (int pattern = 0; pattern < 12; ++pattern) {
        QTest::addRow("input 2, %s", buttons[pattern])
            << 2 << true << buttons[pattern]
            << QStringLiteral("{param=In_Pattern2/%1}").arg(pattern).toLatin1();
    }
    // Outputs use Out_Pattern instead of In_Pattern. The first and the last pattern are enough
    // here, since the rows above go through all twelve numbers.
    QTest::newRow("output 4, by pass")
        << 4 << false << "radioButton_Through" << QByteArray("{param=Out_Pattern4/0}");
    QTest::newRow("output 9, pure colour")
        << 9 << false << "radioButton_SolidColor" << QByteArray("{param=Out_Pattern9/11}");
}

void TestGraphicsTestDialog::patternButtonSendsItsNumber()
{
    QFETCH(int, port);
    QFETCH(bool, isInput);
    QFETCH(QString, button);
    QFETCH(QByteArray, sent);

    GraphicsTestDialog dialog(session.get(), port, isInput);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DialogDriver::click(&dialog, button);
    QCOMPARE(takeCommands(), sent);
    // The command alone is not enough: the button must also stay marked as the current choice.
    QVERIFY(dialog.findChild<QRadioButton*>(button)->isChecked());
}

void TestGraphicsTestDialog::samePatternTwiceSendsTwice()
{
    GraphicsTestDialog dialog(session.get(), 3, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DialogDriver::click(&dialog, QStringLiteral("radioButton_RedGrid"));
    DialogDriver::click(&dialog, QStringLiteral("radioButton_RedGrid"));
    // The second click finds the radio button already checked, so its state does not change. A
    // command tied to that change would be sent once; the test demands one for each click.
    QCOMPARE(takeCommands(), QByteArray("{param=Out_Pattern3/5}{param=Out_Pattern3/5}"));
}

void TestGraphicsTestDialog::okAndCloseSendNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    // The result is cast to int because the type of a value has to match the column declared for
    // it.
    QTest::newRow("ok") << "btnApply" << int(QDialog::Accepted);
    QTest::newRow("close") << "btnClose" << int(QDialog::Rejected);
}

void TestGraphicsTestDialog::okAndCloseSendNothing()
{
    QFETCH(QString, button);
    QFETCH(int, result);

    GraphicsTestDialog dialog(session.get(), 1, true);
    // Arranged before exec, which blocks until the dialog closes; the handler then clicks the
    // button from inside that loop.
    DialogDriver::whenModal(QStringLiteral("GraphicsTestDialog"),
                            [button](QDialog* shown) { DialogDriver::click(shown, button); });
    // The result tells the two ways out apart, although neither sends a command.
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(takeCommands(), QByteArray());
}

QTEST_MAIN(TestGraphicsTestDialog)
#include "TestGraphicsTestDialog.moc"
