// The dialog and menu driver gives up: a dialog or menu that is left open or never appears fails
// its test within the deadline, and the test program goes on with the next test.
#include <QProcess>
#include <QtTest>

class TestDialogDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failsInTimeAndGoesOn_data();
    void failsInTimeAndGoesOn();

private:
    QString output;
    int exitCode = -1;
};

void TestDialogDriver::initTestCase()
{
    QProcess fixture;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    fixture.setProcessEnvironment(environment);
    fixture.setProcessChannelMode(QProcess::MergedChannels);
    fixture.start(QStringLiteral(QVK_DRIVER_FIXTURE), QStringList());
    QVERIFY2(fixture.waitForFinished(60000), "the fixture still runs after 60 s");
    output = QString::fromUtf8(fixture.readAll());
    exitCode = fixture.exitCode();
}

void TestDialogDriver::failsInTimeAndGoesOn_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("dialog left open")
        << "FAIL!  : DialogDriverFixture::answerLeavesTheDialogOpen() QDialog was still open 300 ms after "
           "the test answered it";
    QTest::newRow("menu left open")
        << "FAIL!  : DialogDriverFixture::answerLeavesTheMenuOpen() the menu was still open 300 ms after "
           "the test answered it";
    QTest::newRow("dialog never shown")
        << "FAIL!  : DialogDriverFixture::dialogNeverAppears() QDialog did not appear within 300 ms";
    QTest::newRow("next test") << "PASS   : DialogDriverFixture::laterTestsRun()";
}

void TestDialogDriver::failsInTimeAndGoesOn()
{
    QFETCH(QString, line);
    QVERIFY2(output.contains(line), qPrintable(output));
    // QTest's exit code counts the failed tests.
    QCOMPARE(exitCode, 3);
}

QTEST_GUILESS_MAIN(TestDialogDriver)
#include "TestDialogDriver.moc"
