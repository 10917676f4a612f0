// The cell content of the routing tables: source label, output bar, route mark and their styles.
#include "ElidedLabel.h"
#include "TableItemWidget.h"
#include "TestEnvironment.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QtTest>

// Lets a RouteMark travel through a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(RouteMark)

class TestTableItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void startsWithGreyBarAndEmptyLabels();
    void barStyleColoursBarAndSizesOutputLabel();
    void inputFontSizeLeavesTheBarAlone();
    void longTextsEndInAnEllipsisWithTheirTooltip_data();
    void longTextsEndInAnEllipsisWithTheirTooltip();
    void routeMarkShowsBadgeAndTooltip_data();
    void routeMarkShowsBadgeAndTooltip();

private:
    static QColor barColour(TableItemWidget& cell);

    // Built with the test object, after QTEST_MAIN has made the application and before the first
    // test runs.
    TestEnvironment env;
};

QColor TestTableItemWidget::barColour(TableItemWidget& cell)
{
    const auto* bar = cell.findChild<QWidget*>(QStringLiteral("outportWidget"));
    // grab() also lays out a cell that was never shown, so the bar's geometry is read only after
    // it. That geometry is in the parent's coordinates, which fits the picture for a direct child
    // of the cell.
    const QImage picture = cell.grab().toImage();
    // The left end of the bar: the centred label text never reaches it.
    return picture.pixelColor(bar->geometry().left() + 1, bar->geometry().center().y());
}

void TestTableItemWidget::startsWithGreyBarAndEmptyLabels()
{
    TableItemWidget cell;
    cell.resize(200, 150);
    QCOMPARE(barColour(cell), QColor(QStringLiteral("#555555")));
    QVERIFY(cell.inputText().isEmpty());
    QVERIFY(cell.outputText().isEmpty());
    auto* output = cell.findChild<QLabel*>(QStringLiteral("OutputName"));
    // Fonts given by a style sheet take effect when a widget is polished; this call also polishes
    // the labels inside the cell before their font is read.
    cell.ensurePolished();
    QCOMPARE(output->font().pointSize(), 12);
    QVERIFY(output->font().bold());
}

void TestTableItemWidget::barStyleColoursBarAndSizesOutputLabel()
{
    TableItemWidget cell;
    cell.resize(200, 150);
    cell.setBarStyle(QStringLiteral("#6988a0"), 6);
    cell.setOutputText(QStringLiteral("[1] Output 1"));

    QCOMPARE(barColour(cell), QColor(QStringLiteral("#6988a0")));
    auto* output = cell.findChild<QLabel*>(QStringLiteral("OutputName"));
    QCOMPARE(output->text(), QStringLiteral("[1] Output 1"));
    QCOMPARE(output->font().pointSize(), 6);
    QVERIFY(output->font().bold());
    QCOMPARE(output->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void TestTableItemWidget::inputFontSizeLeavesTheBarAlone()
{
    TableItemWidget cell;
    cell.resize(200, 150);
    cell.setBarStyle(QStringLiteral("#6988a0"), 6);
    // The input size is set after the bar style, so a call that reset the bar's colour or its 6 pt
    // text would show in the checks below.
    cell.setInputFontSize(8);
    cell.setInputText(QStringLiteral("[3] Audio 3"));

    QCOMPARE(barColour(cell), QColor(QStringLiteral("#6988a0")));
    auto* input = cell.findChild<QLabel*>(QStringLiteral("InputName"));
    auto* output = cell.findChild<QLabel*>(QStringLiteral("OutputName"));
    QCOMPARE(input->text(), QStringLiteral("[3] Audio 3"));
    QCOMPARE(input->font().pointSize(), 8);
    QVERIFY(input->font().bold());
    QCOMPARE(output->font().pointSize(), 6);
}

void TestTableItemWidget::longTextsEndInAnEllipsisWithTheirTooltip_data()
{
    // label is the object name of the label under test; shortened says whether the text is too
    // wide for it.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("short source") << "InputName"
                                  << "[1] Camera" << false;
    QTest::newRow("long source") << "InputName"
                                 << "[1] Conference Camera Left" << true;
    QTest::newRow("short output") << "OutputName"
                                  << "[2] Output 2" << false;
    QTest::newRow("long output") << "OutputName"
                                 << "[2] Auditorium Projector Main Screen" << true;
}

void TestTableItemWidget::longTextsEndInAnEllipsisWithTheirTooltip()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(bool, shortened);

    // A cell of a three-column video table in the window's size.
    TableItemWidget cell(QStringLiteral("#969696"), 12, 18);
    cell.resize(245, 168);
    cell.setInputText(text);
    // Both labels get the text, and the row checks one of them.
    cell.setOutputText(text);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));

    auto* shown = cell.findChild<ElidedLabel*>(label);
    QVERIFY(shown);
    // text() keeps the full name: the ellipsis is only in what is drawn, and the tooltip gives the
    // whole name only when something was cut.
    QCOMPARE(shown->text(), text);
    QCOMPARE(shown->isElided(), shortened);
    QCOMPARE(shown->toolTip(), shortened ? text : QString());
    if (!shortened)
        return;
    // The start of the name stays and the end gives way to the ellipsis, within the cell.
    const QString elided =
        shown->fontMetrics().elidedText(text, Qt::ElideRight, shown->contentsRect().width());
    // U+2026 is a single character, so chopped(1) leaves just the kept part of the name, which has
    // to be its beginning.
    QVERIFY2(elided.endsWith(QChar(0x2026)), qPrintable(elided));
    QVERIFY(text.startsWith(elided.chopped(1)));
    QVERIFY(shown->geometry().right() < cell.width());
}

void TestTableItemWidget::routeMarkShowsBadgeAndTooltip_data()
{
    QTest::addColumn<RouteMark>("mark");
    QTest::addColumn<QString>("tooltip"); // what the cell shows
    QTest::addColumn<QColor>("colour");   // the badge's; invalid where none shows

    QTest::newRow("none") << RouteMark::None << QString() << QColor();
    QTest::newRow("pending") << RouteMark::Pending << QStringLiteral("Waiting for the switcher")
                             << QColor(0x5b, 0x76, 0x94);
    QTest::newRow("not taken") << RouteMark::NotTaken
                               << QStringLiteral("Input 3 was not taken by the switcher")
                               << QColor(0xe8, 0xa3, 0x17);
}

void TestTableItemWidget::routeMarkShowsBadgeAndTooltip()
{
    QFETCH(RouteMark, mark);
    QFETCH(QString, tooltip);
    QFETCH(QColor, colour);
    TableItemWidget cell(QStringLiteral("#969696"), 12, 18);
    cell.resize(245, 168);
    cell.setInputText(QStringLiteral("[3] Input 3"));
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    auto* badge = cell.findChild<QWidget*>(QStringLiteral("routeMark"));
    QVERIFY(badge);
    // The badge widget is there from the start, only hidden, so the pointer found here serves the
    // whole test.
    QVERIFY(!badge->isVisible());

    // A tooltip given with no mark is not shown.
    cell.setRouteMark(mark, tooltip.isEmpty() ? QStringLiteral("Input 3") : tooltip);

    QCOMPARE(cell.routeMark(), mark);
    QCOMPARE(cell.toolTip(), tooltip);
    QCOMPARE(badge->isVisible(), colour.isValid());
    QCOMPARE(cell.inputText(), QStringLiteral("[3] Input 3"));
    if (!colour.isValid())
        return;
    // A small badge in the top right corner of the source area, clear of the output bar.
    const QRect shown(badge->mapTo(&cell, QPoint()), badge->size());
    // mapTo gave the badge's place in the cell's coordinates, however deep it is nested. The
    // geometry of widget_2 is in the same coordinates as a direct child of the cell, so the two
    // can be compared.
    const QRect source = cell.findChild<QWidget*>(QStringLiteral("widget_2"))->geometry();
    QVERIFY(shown.width() >= 10 && shown.width() <= 14);
    QCOMPARE(shown.height(), shown.width());
    QVERIFY(source.contains(shown));
    QVERIFY(shown.left() > source.center().x());
    QVERIFY(shown.bottom() < source.center().y());
    // Left of the middle, where the not-taken badge has its exclamation mark.
    const QPoint beside = shown.center() - QPoint(shown.width() / 4, 0);
    // For a badge 12 px wide the point is 3 px left of the centre. The colour must match exactly,
    // with no tolerance.
    QCOMPARE(cell.grab().toImage().pixelColor(beside), colour);

    // Hovering the badge shows the mark's tooltip.
    QHelpEvent hover(QEvent::ToolTip, badge->rect().center(), badge->mapToGlobal(badge->rect().center()));
    // QApplication offers a tooltip event that a widget leaves unaccepted to its parents in turn,
    // so the cell's tooltip can answer for the badge. Acceptance shows that one of them did.
    QApplication::sendEvent(badge, &hover);
    QVERIFY(hover.isAccepted());
    QCOMPARE(QToolTip::text(), tooltip);
    // Takes the shown tooltip down, so it is not left on screen for the next row.
    QToolTip::hideText();

    // Taking the mark back hides the badge and the tooltip.
    cell.setRouteMark(RouteMark::None, tooltip);
    QCOMPARE(cell.routeMark(), RouteMark::None);
    QVERIFY(!badge->isVisible());
    QCOMPARE(cell.toolTip(), QString());
}

QTEST_MAIN(TestTableItemWidget)
#include "TestTableItemWidget.moc"
