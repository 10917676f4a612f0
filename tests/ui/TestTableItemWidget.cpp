// The cell content of the routing tables: source label, output bar and their styles.
#include "ElidedLabel.h"
#include "TableItemWidget.h"
#include "TestEnvironment.h"

#include <QLabel>
#include <QtTest>

class TestTableItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void startsWithGreyBarAndEmptyLabels();
    void barStyleColoursBarAndSizesOutputLabel();
    void inputFontSizeLeavesTheBarAlone();
    void longTextsEndInAnEllipsisWithTheirTooltip_data();
    void longTextsEndInAnEllipsisWithTheirTooltip();

private:
    static QColor barColour(TableItemWidget& cell);

    TestEnvironment env;
};

QColor TestTableItemWidget::barColour(TableItemWidget& cell)
{
    const auto* bar = cell.findChild<QWidget*>(QStringLiteral("outportWidget"));
    const QImage picture = cell.grab().toImage();
    // The left end of the bar: the centred label text never reaches it.
    return picture.pixelColor(bar->geometry().left() + 1, bar->geometry().center().y());
}

void TestTableItemWidget::startsWithGreyBarAndEmptyLabels()
{
    TableItemWidget cell;
    cell.resize(200, 150);
    QCOMPARE(barColour(cell), QColor(150, 150, 150));
    QVERIFY(cell.inputText().isEmpty());
    QVERIFY(cell.outputText().isEmpty());
    auto* output = cell.findChild<QLabel*>(QStringLiteral("OutputName"));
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
    cell.setOutputText(text);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));

    auto* shown = cell.findChild<ElidedLabel*>(label);
    QVERIFY(shown);
    QCOMPARE(shown->text(), text);
    QCOMPARE(shown->isElided(), shortened);
    QCOMPARE(shown->toolTip(), shortened ? text : QString());
    if (!shortened)
        return;
    // The start of the name stays and the end gives way to the ellipsis, within the cell.
    const QString elided =
        shown->fontMetrics().elidedText(text, Qt::ElideRight, shown->contentsRect().width());
    QVERIFY2(elided.endsWith(QChar(0x2026)), qPrintable(elided));
    QVERIFY(text.startsWith(elided.chopped(1)));
    QVERIFY(shown->geometry().right() < cell.width());
}

QTEST_MAIN(TestTableItemWidget)
#include "TestTableItemWidget.moc"
