// The main window base: left-button drag, no drag while maximised, body style per window state.
#define QTEST_QPA_MOUSE_HANDLING // real window-system mouse events, with the held buttons tracked
#include "BaseWidget.h"
#include "TestEnvironment.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {
const QString RoundedStyle =
    QStringLiteral("QWidget#Widget{ background-color:black;                                    "
                   "border-radius:8px;border-radius: 10px;}");
const QString SquareStyle =
    QStringLiteral("QWidget#Widget{ background-color:black;                                        }");
const QPoint StartPos(100, 80);
} // namespace

Q_DECLARE_METATYPE(Qt::MouseButton)

class TestBaseWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void leftDragMovesWindow();
    void otherButtonsDoNotDrag_data();
    void otherButtonsDoNotDrag();
    void moveAfterReleaseDoesNotDrag();
    void maximisedWindowIsNotDragged();
    void titleRowStaysOnTheScreen_data();
    void titleRowStaysOnTheScreen();
    void maximisedBodyIsSquareAndRestoreRoundsIt();
    void marginCarriesShadowOnlyWhenNotMaximised();

private:
    QFrame* body() const { return window->contentFrame(); }
    // The pointer is placed on the screen: a dragged window moves along under it.
    void press(Qt::MouseButton button, QPoint screenPos)
    {
        pointer = screenPos;
        QTest::mousePress(body(), button, {}, body()->mapFromGlobal(pointer));
    }
    void moveTo(QPoint screenPos)
    {
        pointer = screenPos;
        QTest::mouseMove(body(), body()->mapFromGlobal(pointer));
    }
    void release(Qt::MouseButton button)
    {
        QTest::mouseRelease(body(), button, {}, body()->mapFromGlobal(pointer));
    }
    // Lets the window system deliver the geometry of a state change.
    static void settle() { QCoreApplication::processEvents(); }
    QRgb pixelAt(QPoint windowPos) const { return window->grab().toImage().pixel(windowPos); }
    // What the window draws beneath its body, without the body.
    QImage underBody() const
    {
        QImage image(window->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    }

    TestEnvironment env;
    BaseWidget* window = nullptr;
    QPoint pointer;
};

void TestBaseWidget::init()
{
    window = new BaseWidget;
    // As the main window's form does when it is built into the frame.
    body()->setObjectName("Widget");
    new QLabel("QVKControl", body());
    window->setupFrameless();
    window->setBackgroundColor("black");
    window->resize(400, 300);
    window->move(StartPos);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestBaseWidget::cleanup()
{
    delete window;
    window = nullptr;
}

void TestBaseWidget::leftDragMovesWindow()
{
    press(Qt::LeftButton, StartPos + QPoint(50, 50));
    moveTo(StartPos + QPoint(80, 70));
    release(Qt::LeftButton);

    QCOMPARE(window->pos(), StartPos + QPoint(30, 20));
}

void TestBaseWidget::otherButtonsDoNotDrag_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestBaseWidget::otherButtonsDoNotDrag()
{
    QFETCH(Qt::MouseButton, button);
    press(button, StartPos + QPoint(50, 50));
    moveTo(StartPos + QPoint(80, 70));
    release(button);

    QCOMPARE(window->pos(), StartPos);
}

void TestBaseWidget::moveAfterReleaseDoesNotDrag()
{
    press(Qt::LeftButton, StartPos + QPoint(50, 50));
    moveTo(StartPos + QPoint(60, 50));
    release(Qt::LeftButton);
    QCOMPARE(window->pos(), StartPos + QPoint(10, 0));

    moveTo(StartPos + QPoint(120, 100));
    QCOMPARE(window->pos(), StartPos + QPoint(10, 0));
}

void TestBaseWidget::titleRowStaysOnTheScreen_data()
{
    QTest::addColumn<QPoint>("by");
    QTest::newRow("up and left") << QPoint(-3000, -3000);
    QTest::newRow("down and right") << QPoint(3000, 3000);
    QTest::newRow("up only") << QPoint(0, -500);
    QTest::newRow("down and left") << QPoint(-3000, 3000);
}

void TestBaseWidget::titleRowStaysOnTheScreen()
{
    QFETCH(QPoint, by);
    // Grabbed by the bottom-right corner of its body, as an operator reaching for a corner does.
    const QPoint grip = window->mapToGlobal(body()->geometry().bottomRight() - QPoint(2, 2));
    press(Qt::LeftButton, grip);
    moveTo(grip + by);
    release(Qt::LeftButton);

    // The title row, with enough of the window's width to take hold of it again.
    const QRect area = window->screen()->availableGeometry();
    const QRect titleRow(window->pos() + body()->pos(), QSize(window->width(), 45));
    const QRect shown = titleRow.intersected(area);
    QCOMPARE(shown.height(), titleRow.height());
    QVERIFY2(shown.width() >= 100,
             qPrintable(QStringLiteral("%1 pixels of the title row on the screen").arg(shown.width())));
}

void TestBaseWidget::maximisedWindowIsNotDragged()
{
    window->showMaximized();
    settle();
    QVERIFY(window->isMaximized());
    const QPoint maximisedPos = window->pos();

    press(Qt::LeftButton, maximisedPos + QPoint(50, 50));
    moveTo(maximisedPos + QPoint(80, 70));
    release(Qt::LeftButton);
    QCOMPARE(window->pos(), maximisedPos);

    window->showNormal();
    settle();
    QCOMPARE(window->pos(), StartPos);
    press(Qt::LeftButton, StartPos + QPoint(50, 50));
    moveTo(StartPos + QPoint(80, 70));
    release(Qt::LeftButton);
    QCOMPARE(window->pos(), StartPos + QPoint(30, 20));
}

void TestBaseWidget::maximisedBodyIsSquareAndRestoreRoundsIt()
{
    QCOMPARE(body()->geometry(), QRect(15, 15, 370, 270));
    QCOMPARE(body()->styleSheet(), RoundedStyle);
    // The rounded corner leaves the body's corner pixel uncovered; its middle is black.
    QVERIFY(pixelAt(QPoint(15, 15)) != qRgb(0, 0, 0));
    QCOMPARE(pixelAt(QPoint(200, 150)), qRgb(0, 0, 0));

    window->showMaximized();
    settle();
    const QSize screenSize = window->screen()->availableGeometry().size();
    QCOMPARE(window->size(), screenSize);
    QCOMPARE(body()->geometry(), QRect(QPoint(0, 0), screenSize));
    QCOMPARE(body()->styleSheet(), SquareStyle);
    QCOMPARE(pixelAt(QPoint(0, 0)), qRgb(0, 0, 0));

    window->showNormal();
    settle();
    QCOMPARE(window->size(), QSize(400, 300));
    QCOMPARE(body()->geometry(), QRect(15, 15, 370, 270));
    QCOMPARE(body()->styleSheet(), RoundedStyle);
    QVERIFY(pixelAt(QPoint(15, 15)) != qRgb(0, 0, 0));
}

void TestBaseWidget::marginCarriesShadowOnlyWhenNotMaximised()
{
    // Beside the body the shadow is nearly the shadow colour and fades out towards the window edge.
    const QImage normal = underBody();
    const QRgb nearBody = normal.pixel(14, 150);
    const QRgb nearEdge = normal.pixel(1, 150);
    QVERIFY(qAbs(qRed(nearBody) - 0x13) <= 8);
    QVERIFY(qAbs(qGreen(nearBody) - 0x6a) <= 8);
    QVERIFY(qAbs(qBlue(nearBody) - 0x67) <= 8);
    QVERIFY(qAlpha(nearBody) > qAlpha(nearEdge));
    QVERIFY(qAlpha(nearEdge) > 0);
    // Nothing the body holds covers it.
    QCOMPARE(window->grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(14, 150), nearBody);
    // The same on every side of the body, but for the blur's rounding.
    for (const QPoint& side : {QPoint(385, 150), QPoint(200, 14), QPoint(200, 285)})
        QVERIFY2(qAbs(qAlpha(normal.pixel(side)) - qAlpha(nearBody)) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(side.x()).arg(side.y())));

    window->showMaximized();
    settle();
    const QImage maximised = underBody();
    QCOMPARE(maximised.size(), window->screen()->availableGeometry().size());
    for (int y = 0; y < maximised.height(); ++y)
        for (int x = 0; x < maximised.width(); ++x)
            if (qAlpha(maximised.pixel(x, y)) != 0)
                QFAIL(qPrintable(QStringLiteral("drawn at %1,%2 while maximised").arg(x).arg(y)));

    window->showNormal();
    settle();
    QCOMPARE(underBody().pixel(14, 150), nearBody);
}

QTEST_MAIN(TestBaseWidget)
#include "TestBaseWidget.moc"
