// The splice-layout buttons: their miniature grid, the colours of the checked state and the face around it.
#include "CheckPushButton.h"
#include "TestEnvironment.h"

#include <QFrame>
#include <QtTest>

// Clicks and paints real buttons, then judges them by the geometry of their cells and the colour
// of single pixels in a grabbed image. A slot ending in _data supplies the rows with which Qt Test
// runs the slot of the same name, once per row. Tests that measure visibility, layout or pixels
// set size and grid, show the window and wait until it is exposed first. The tests build their own
// buttons, so only env outlives a single test.
class TestCheckPushButton : public QObject
{
    Q_OBJECT

private slots:
    void gridHasEqualCells_data();
    void gridHasEqualCells();
    void newGridReplacesTheOldOne();
    void toggleSwitchesCellColour();
    void faceShowsWhatIsBehindIt_data();
    void faceShowsWhatIsBehindIt();

private:
    static QColor colourAt(CheckPushButton& button, QWidget* inside, const QPoint& point);

    TestEnvironment env;
};

// Grabbing the button renders its children too, so the pixel is what ends up on top at that spot.
// The point is in the coordinates of inside and may lie beyond its edges, as the line between two
// cells does. It indexes the image directly after mapping, which needs one image pixel per logical
// pixel.
QColor TestCheckPushButton::colourAt(CheckPushButton& button, QWidget* inside, const QPoint& point)
{
    return button.grab().toImage().pixelColor(inside->mapTo(&button, point));
}

void TestCheckPushButton::gridHasEqualCells_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("single") << 1 << 1;
    QTest::newRow("three by two") << 3 << 2;
    QTest::newRow("two by three") << 2 << 3;
    QTest::newRow("eight outputs") << 4 << 2;
}

void TestCheckPushButton::gridHasEqualCells()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    CheckPushButton button;
    button.resize(150, 100);
    button.setGrid(columns, rows);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    const QList<QWidget*> cells = button.gridCells();
    QCOMPARE(cells.size(), columns * rows);
    QSet<int> lefts;
    QSet<int> tops;
    for (QWidget* cell : cells) {
        QVERIFY(cell->isVisible());
        // Space that does not divide evenly leaves a remainder: 100 pixels over three columns
        // would come out as 33, 33 and 34, hence the tolerance of one.
        QVERIFY(qAbs(cell->width() - cells.first()->width()) <= 1);
        QVERIFY(qAbs(cell->height() - cells.first()->height()) <= 1);
        lefts.insert(cell->x());
        tops.insert(cell->y());
    }
    // The number of cells would not reveal swapped arguments, as 3 by 2 and 2 by 3 both give six.
    // Distinct left edges count the columns, distinct top edges the rows.
    QCOMPARE(lefts.size(), columns);
    QCOMPARE(tops.size(), rows);
}

void TestCheckPushButton::newGridReplacesTheOldOne()
{
    CheckPushButton button;
    button.setGrid(3, 2);
    button.setGrid(1, 1);
    auto* content = button.findChild<QWidget*>(QStringLiteral("contentWidget"));
    QVERIFY(content);
    // Counts the widgets themselves, not just the list from gridCells. No events are processed
    // after the second setGrid, so an old cell still waiting under this parent for deleteLater
    // would be counted.
    QCOMPARE(content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    QCOMPARE(button.gridCells().size(), 1);
}

void TestCheckPushButton::toggleSwitchesCellColour()
{
    CheckPushButton button;
    button.resize(150, 100);
    button.setGrid(2, 1);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QWidget* left = button.gridCells().at(0);
    const QPoint middle = left->rect().center();
    // The first column of spacing between the two cells.
    const QPoint gridLine(left->width(), left->height() / 2);

    const QColor grey(QStringLiteral("#c9caca"));
    const QColor green(QStringLiteral("#338c56"));
    QCOMPARE(colourAt(button, left, middle), grey);

    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(button.isChecked());
    QCOMPARE(colourAt(button, left, middle), green);
    // The gap must stay white while checked: the state colours the cells, not the space between
    // them.
    QCOMPARE(colourAt(button, left, gridLine), QColor(Qt::white));

    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(!button.isChecked());
    QCOMPARE(colourAt(button, left, middle), grey);
    QCOMPARE(colourAt(button, left, gridLine), QColor(Qt::white));
}

void TestCheckPushButton::faceShowsWhatIsBehindIt_data()
{
    QTest::addColumn<bool>("checked");
    QTest::newRow("unchecked") << false;
    QTest::newRow("checked") << true;
}

void TestCheckPushButton::faceShowsWhatIsBehindIt()
{
    QFETCH(bool, checked);
    // As in the main window: white contents in a black body of a translucent window.
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setWindowFlags(Qt::FramelessWindowHint);
    auto* body = new QFrame(&window);
    body->setObjectName(QStringLiteral("body"));
    body->setStyleSheet(QStringLiteral("QWidget#body{background-color:black;}"));
    body->setGeometry(15, 15, 200, 160);
    auto* contents = new QWidget(body);
    contents->setStyleSheet(QStringLiteral("background:white"));
    contents->setGeometry(10, 10, 180, 140);
    auto* button = new CheckPushButton(contents);
    button->setGeometry(10, 10, 150, 100);
    button->setGrid(2, 1);
    window.resize(230, 190);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (checked)
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->isChecked(), checked);

    // The window is grabbed instead of the button, because the face has to be judged together with
    // the parents behind it.
    const QImage image = window.grab().toImage();
    const QColor white(Qt::white);
    // Beside the miniature, above it, and the button's corner.
    QCOMPARE(image.pixelColor(button->mapTo(&window, QPoint(10, 50))), white);
    QCOMPARE(image.pixelColor(button->mapTo(&window, QPoint(75, 5))), white);
    QCOMPARE(image.pixelColor(button->mapTo(&window, QPoint(1, 1))), white);
    const QColor cell(checked ? QStringLiteral("#338c56") : QStringLiteral("#c9caca"));
    QWidget* left = button->gridCells().at(0);
    QCOMPARE(image.pixelColor(left->mapTo(&window, left->rect().center())), cell);
}

QTEST_MAIN(TestCheckPushButton)
#include "TestCheckPushButton.moc"
