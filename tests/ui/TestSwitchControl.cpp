// The slide switch: its size, clicks and signals, its colours and where the thumb is drawn.
#include "SwitchControl.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {
const QColor Background = Qt::black;
// The checked colour a switch starts with: leftClickTogglesThenArrives finds it under the thumb
// without calling setCheckedColor.
const QColor DefaultChecked(15, 115, 168);
const QColor DisabledThumb(190, 190, 190);
const QColor Thumb = Qt::white;

// The track is drawn translucent; the test paints the switch over white.
QColor overWhite(const QColor& colour, double opacity)
{
    // Each channel is the colour's share plus white's. Black at 0.8 gives 51; DefaultChecked at
    // 0.6 gives (111, 171, 203), its red being 15 * 0.6 + 255 * 0.4.
    auto mix = [opacity](int c) { return qRound(c * opacity + 255 * (1 - opacity)); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

bool near(QColor actual, QColor expected)
{
    // Two steps per channel leave room for rounding in the painter's blending. Alpha is not
    // compared.
    return qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2 &&
           qAbs(actual.blue() - expected.blue()) <= 2;
}
} // namespace

class TestSwitchControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newSwitchIsOffWithThumbAtLeft();
    void leftClickTogglesThenArrives();
    void otherButtonsChangeNothing();
    void setCheckedEmitsOnlyArrival();
    void disabledSwitchIgnoresClicks();
    void twoQuickClicksEndOff();
    void colours_data();
    void colours();
    void resizeKeepsThumbAtStateEnd_data();
    void resizeKeepsThumbAtStateEnd();

private:
    QImage paintOverWhite() const;
    void switchOnAndWait();

    TestEnvironment env;
    SwitchControl* control = nullptr;
};

void TestSwitchControl::init()
{
    // Qt Test calls init and cleanup around each test and each data row, so no row inherits
    // another's state or colour. The switch has no parent, so cleanup has to delete it.
    control = new SwitchControl;
    // The pixel positions probed by the tests hold for this size, 38 by 22.
    control->resize(control->sizeHint());
    control->show();
    QVERIFY(QTest::qWaitForWindowExposed(control));
}

void TestSwitchControl::cleanup()
{
    delete control;
    control = nullptr;
}

QImage TestSwitchControl::paintOverWhite() const
{
    QImage image(control->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Empty render flags leave out the widget's own background, which the default flags would
    // paint. The white fill thus stays under the translucent track, as overWhite assumes.
    control->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

void TestSwitchControl::switchOnAndWait()
{
    // The spy exists before the state changes, so the arrival cannot slip past it. Its wait() runs
    // the event loop until the signal comes or a timeout passes.
    QSignalSpy arrived(control, &SwitchControl::toggledAfter);
    control->setChecked(true);
    QVERIFY(arrived.wait());
}

void TestSwitchControl::newSwitchIsOffWithThumbAtLeft()
{
    QCOMPARE(control->sizeHint(), QSize(38, 22));
    QCOMPARE(control->minimumSizeHint(), QSize(38, 22));
    QVERIFY(!control->isChecked());
    QCOMPARE(control->cursor().shape(), Qt::PointingHandCursor);

    const QImage image = paintOverWhite();
    // The thumb sits in a 22 px square at the left, centre (11, 11); x 30 lies beyond it on bare
    // track.
    QVERIFY(near(image.pixelColor(11, 11), Thumb));
    QVERIFY(near(image.pixelColor(30, 11), overWhite(Background, 0.8)));
}

void TestSwitchControl::leftClickTogglesThenArrives()
{
    QSignalSpy toggled(control, &SwitchControl::toggled);
    QSignalSpy arrived(control, &SwitchControl::toggledAfter);

    QTest::mouseClick(control, Qt::LeftButton);
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    QVERIFY(control->isChecked());
    // toggled comes during the click itself, toggledAfter only once the event loop has run.
    QCOMPARE(arrived.count(), 0);

    QVERIFY(arrived.wait());
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toBool(), true);
    QCOMPARE(toggled.count(), 1);
    // The thumb has reached the right end.
    QVERIFY(near(paintOverWhite().pixelColor(25, 11), DefaultChecked));
}

void TestSwitchControl::otherButtonsChangeNothing()
{
    QSignalSpy toggled(control, &SwitchControl::toggled);
    QTest::mouseClick(control, Qt::RightButton);
    QTest::mouseClick(control, Qt::MiddleButton);

    QCOMPARE(toggled.count(), 0);
    QVERIFY(!control->isChecked());
}

void TestSwitchControl::setCheckedEmitsOnlyArrival()
{
    QSignalSpy toggled(control, &SwitchControl::toggled);
    QSignalSpy arrived(control, &SwitchControl::toggledAfter);

    // The state changes at once and toggledAfter follows, but toggled stays silent, so code that
    // sets the switch does not hear its own change as a user's click.
    control->setChecked(true);
    QVERIFY(control->isChecked());
    QVERIFY(arrived.wait());
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toBool(), true);
    QCOMPARE(toggled.count(), 0);
}

void TestSwitchControl::disabledSwitchIgnoresClicks()
{
    control->setEnabled(false);
    QSignalSpy toggled(control, &SwitchControl::toggled);

    QTest::mouseClick(control, Qt::LeftButton);
    QCOMPARE(toggled.count(), 0);
    QVERIFY(!control->isChecked());
}

void TestSwitchControl::twoQuickClicksEndOff()
{
    QSignalSpy toggled(control, &SwitchControl::toggled);
    QSignalSpy arrived(control, &SwitchControl::toggledAfter);

    QTest::mouseClick(control, Qt::LeftButton);
    // The second click turns the switch back before the first change has arrived. toggled reports
    // both, yet the trip that was cut short gives no arrival of its own.
    QTest::mouseClick(control, Qt::LeftButton);
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
    QCOMPARE(toggled.at(1).at(0).toBool(), false);

    QVERIFY(arrived.wait());
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toBool(), false);
    QVERIFY(!control->isChecked());
    QVERIFY(near(paintOverWhite().pixelColor(11, 11), Thumb));
}

void TestSwitchControl::colours_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QColor>("checkedColour");
    QTest::addColumn<QColor>("track");
    QTest::addColumn<QColor>("thumb");

    const QColor buzzerGreen("#338c56");
    // An off track is black at 0.8, grey 51 over white. Switched on, it takes the checked colour
    // at 0.6, with the thumb in the full colour.
    QTest::newRow("off") << false << true << DefaultChecked << overWhite(Background, 0.8) << Thumb;
    QTest::newRow("on") << true << true << DefaultChecked << overWhite(DefaultChecked, 0.6) << DefaultChecked;
    QTest::newRow("on, own colour") << true << true << buzzerGreen << overWhite(buzzerGreen, 0.6)
                                    << buzzerGreen;
    // Disabled rows expect black at 0.26, grey 189, whether on or off: the checked colour does not
    // show while the switch is disabled.
    QTest::newRow("disabled off") << false << false << DefaultChecked << overWhite(Background, 0.26)
                                  << DisabledThumb;
    QTest::newRow("disabled on") << true << false << DefaultChecked << overWhite(Background, 0.26)
                                 << DisabledThumb;
}

void TestSwitchControl::colours()
{
    QFETCH(bool, on);
    QFETCH(bool, enabled);
    QFETCH(QColor, checkedColour);
    QFETCH(QColor, track);
    QFETCH(QColor, thumb);

    control->setCheckedColor(checkedColour);
    if (on)
        switchOnAndWait();
    control->setEnabled(enabled);

    // Thumb centre and a point of the track beside it, at the end where the state puts the thumb.
    const QPoint thumbCentre = on ? QPoint(25, 11) : QPoint(11, 11);
    // The on thumb spans x 14 to 36 and the off thumb 0 to 22, so x 6 and x 30 are clear of it.
    const QPoint trackPoint = on ? QPoint(6, 11) : QPoint(30, 11);
    const QImage image = paintOverWhite();
    QVERIFY2(near(image.pixelColor(thumbCentre), thumb), qPrintable(image.pixelColor(thumbCentre).name()));
    QVERIFY2(near(image.pixelColor(trackPoint), track), qPrintable(image.pixelColor(trackPoint).name()));
}

void TestSwitchControl::resizeKeepsThumbAtStateEnd_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QPoint>("thumbCentre");
    QTest::addColumn<QColor>("thumb");

    // At 60 px wide the on end is x 44: the thumb square spans 36 to 58.
    QTest::newRow("on") << true << QPoint(47, 11) << DefaultChecked;
    QTest::newRow("off") << false << QPoint(11, 11) << Thumb;
}

void TestSwitchControl::resizeKeepsThumbAtStateEnd()
{
    QFETCH(bool, on);
    QFETCH(QPoint, thumbCentre);
    QFETCH(QColor, thumb);

    if (on)
        switchOnAndWait();
    // The picture is taken right after the resize, with no wait, so the thumb has to be at its new
    // end at once. The on centre keeps 13 px from the right edge: 25 of 38, 47 of 60.
    control->resize(60, 22);

    QVERIFY(near(paintOverWhite().pixelColor(thumbCentre), thumb));
    QCOMPARE(control->isChecked(), on);
}

QTEST_MAIN(TestSwitchControl)
#include "TestSwitchControl.moc"
