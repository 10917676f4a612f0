// The routing tables: cell numbering, output labels, drops from the signal list, clearing,
// click-routing, the route marks, the highlighted output and the relabelling after input renames.
#include "ClickRouter.h"
#include "CommandGate.h"
#include "ListWidget.h"
#include "Styles.h"
#include "TableItemWidget.h"
#include "TableWidget.h"

#include <QHash>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>
#include <QtTest>

#include <cmath>

using NameMap = QMap<int, QString>;
// The alias keeps the comma of QMap<int, QString> out of the macro, whose argument would be split
// there. Both types are declared so that test data columns can hold them.
Q_DECLARE_METATYPE(NameMap)
Q_DECLARE_METATYPE(RouteMark)

namespace {

// Picks which rename method renameRelabelsMatchingCells calls; the data rows carry it as an int,
// which needs no metatype.
enum Rename
{
    VideoRename,
    AudioRename,
    HdmiAudioRename
};

// The table's answers to the three events dropOn sends. The defaults stand for refusal until an
// event has been answered.
struct DropOutcome
{
    bool entered = false;
    bool moved = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// The input names the main window hands to its tables.
RoutingModel::SourceNames defaultNames()
{
    RoutingModel::SourceNames names;
    for (int n = 1; n <= 8; ++n) {
        names.video.insert(n, QStringLiteral("Input %1").arg(n));
        names.audio.insert(n, QStringLiteral("Audio %1").arg(n));
    }
    return names;
}

// The routing tables as the main window's form and table builder set them up.
void configure(TableWidget& table, bool video)
{
    table.setSourceNames(defaultNames());
    table.setAcceptDrops(true);
    table.setDragDropMode(QAbstractItemView::DropOnly);
    table.setDefaultDropAction(Qt::IgnoreAction);
    table.setDragEnabled(false);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    // A video table keeps its built-in style and mode; these calls turn the table into the analog
    // audio one, whose #6988a0 bar selectionHighlightsOneBar expects.
    if (!video) {
        table.setCellStyle(QStringLiteral("#6988a0"), 6);
        table.setVideoMode(false);
        table.setStripSourceOffset(false);
        table.setInputFontSize(8);
    }
    // Drops are aimed at cell centres, which have to lie inside the viewport.
    table.resize(800, 400);
}

// What the signal list hands to a drag of one of its entries.
std::unique_ptr<QMimeData> dragOf(int kind, int number)
{
    // The entry goes through a real list and its model, so the tests drop the payload the program
    // would. The list is gone on return: the caller owns the MIME data, which has to stand on its
    // own.
    ListWidget list;
    QListWidgetItem* entry = list.addEntry(QStringLiteral(" [%1] x").arg(number), number, QString(), kind);
    list.setCurrentItem(entry);
    return std::unique_ptr<QMimeData>(list.model()->mimeData({list.currentIndex()}));
}

// Plays a whole drag over one position and records the table's answers. All three events are sent
// whatever the answer to the one before, so a test can check each by itself. They go to the
// viewport, and visualRect gives viewport coordinates, also for a position that has no item.
DropOutcome dropOn(TableWidget& table, int row, int column, const QMimeData* data,
                   Qt::DropActions actions = Qt::CopyAction, Qt::DropAction proposed = Qt::CopyAction)
{
    const QPoint pos = table.visualRect(table.model()->index(row, column)).center();
    DropOutcome outcome;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    QApplication::sendEvent(table.viewport(), &enter);
    outcome.entered = enter.isAccepted();
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(proposed);
    QApplication::sendEvent(table.viewport(), &move);
    outcome.moved = move.isAccepted();
    QDropEvent drop(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(proposed);
    QApplication::sendEvent(table.viewport(), &drop);
    outcome.dropped = drop.isAccepted();
    outcome.action = drop.dropAction();
    return outcome;
}

// The outputs whose routed-source label, and those whose output bar, received a paint event
// while it watched; and every other widget of the table (its viewport, the cells and what they
// hold) that was painted or asked to lay out again.
class SourcePaintWatch : public QObject
{
public:
    // Tags each cell's source label and output bar with the output number and watches the
    // viewport, the cells and what they hold. Every grid position must have a cell widget, since
    // each is used unchecked; an eight-output 3 by 3 grid would not do.
    explicit SourcePaintWatch(TableWidget& table)
    {
        table.viewport()->installEventFilter(this);
        for (int output = 1; output <= table.rowCount() * table.columnCount(); ++output) {
            const int row = (output - 1) / table.columnCount();
            // Outputs run row by row from 1: in three columns output 5 is row 1, column 1.
            TableItemWidget* cell = table.itemWidget(row, (output - 1) % table.columnCount());
            cell->installEventFilter(this);
            for (QWidget* part : cell->findChildren<QWidget*>())
                part->installEventFilter(this);
            auto* label = cell->findChild<QLabel*>(QStringLiteral("InputName"));
            label->setProperty("output", output);
            auto* bar = cell->findChild<QWidget*>(QStringLiteral("outportWidget"));
            bar->setProperty("output", output);
            // This tag sends a paint to barsPainted rather than to painted.
            bar->setProperty("bar", true);
        }
    }
    QList<int> painted;
    QList<int> barsPainted;
    QStringList othersTouched;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter returns false on every path, so each event still reaches its widget and the
        // watch changes nothing.
        if (event->type() != QEvent::Paint && event->type() != QEvent::LayoutRequest)
            return false;
        // A widget without the tag reads as 0, a number no output uses, and so counts among the
        // others. A layout request counts there even when it comes from a tagged label or bar.
        const int output = watched->property("output").toInt();
        if (output == 0 || event->type() == QEvent::LayoutRequest) {
            const QString name = QStringLiteral("%1 %2").arg(
                watched->objectName(), event->type() == QEvent::Paint ? "painted" : "laid out");
            if (!othersTouched.contains(name))
                othersTouched.append(name);
            return false;
        }
        QList<int>& list = watched->property("bar").toBool() ? barsPainted : painted;
        // An output is listed once, in the order of first paints, however often it is painted.
        if (!list.contains(output))
            list.append(output);
        return false;
    }
};

QColor barColour(TableItemWidget* cell)
{
    const auto* bar = cell->findChild<QWidget*>(QStringLiteral("outportWidget"));
    return cell->grab().toImage().pixelColor(bar->geometry().left() + 1, bar->geometry().center().y());
}

// A pixel of the source label's corner, where no text is.
QColor sourceColour(TableItemWidget* cell)
{
    const auto* label = cell->findChild<QWidget*>(QStringLiteral("InputName"));
    // mapTo climbs from the label to the cell, so the label may sit inside another widget of the
    // cell.
    return cell->grab().toImage().pixelColor(label->mapTo(cell, QPoint(2, 2)));
}

QWidget* badgeOf(TableItemWidget* cell)
{
    return cell->findChild<QWidget*>(QStringLiteral("routeMark"));
}

// The colour of the cell's mark badge as the screen shows it, left of the middle where the
// not-taken badge has its exclamation mark.
QColor badgeColour(TableItemWidget* cell)
{
    const QWidget* badge = badgeOf(cell);
    const QPoint beside = badge->rect().center() - QPoint(badge->width() / 4, 0);
    return cell->grab().toImage().pixelColor(badge->mapTo(cell, beside));
}

// WCAG's relative luminance and contrast ratio of two colours.
double luminance(const QColor& colour)
{
    // Turns an sRGB channel from 0 to 1 into linear light: a straight line for the darkest values,
    // a power curve above. The weights below add up to 1, so black comes out as 0 and white as 1.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top whichever argument it is, so the ratio is at least 1. The
    // 0.05 keeps black from dividing by zero; white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a label's text as the screen shows it: within the box its text takes, the
// commonest colour is the background and the colour farthest from it the text's core.
double shownContrast(const QImage& screen, const QWidget* onScreen, const QLabel* label)
{
    const QSize text = label->fontMetrics().size(Qt::TextSingleLine, label->text());
    // The box has the size of the text, cut to the label and centred in it, so this fits labels
    // whose text is centred. It is then moved into the picture's coordinates by way of the window
    // both widgets share.
    QRect box(QPoint(), text.boundedTo(label->size()));
    box.moveCenter(label->rect().center());
    box.translate(label->mapTo(onScreen->window(), QPoint()) - onScreen->mapTo(onScreen->window(), QPoint()));
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ++counts[screen.pixel(x, y)];
    // A colour that was not counted has the value 0, so the first colour met beats this start
    // value.
    QRgb background = 0;
    for (auto count = counts.constBegin(); count != counts.constEnd(); ++count)
        if (count.value() > counts.value(background))
            background = count.key();
    // 1 is the lowest ratio there is, so text in the very colour of its background yields 1.
    // Smoothed glyph edges lie between the two colours and do not raise the maximum beyond the
    // text's core.
    double best = 1.0;
    for (auto count = counts.constBegin(); count != counts.constEnd(); ++count)
        best = std::max(best, contrast(QColor(background), QColor(count.key())));
    return best;
}

// What a cell shows once the switcher has reported input 7 on its output.
const QString reportedLabel = QStringLiteral("[7] Input 7");

void reportRoute(TableWidget& table, int output)
{
    // Input 7 is none of the sources the tests drop or click afterwards, so a label still reading
    // [7] Input 7 shows that the drop or click did not change it.
    table.setRoutedSource(output, 7, reportedLabel);
}

} // namespace

// A slot ending in _data fills the rows for the slot it is named after, which Qt Test then runs
// once per row. Each run builds its own table, so no grid, route or mark carries over from one to
// the next.
class TestTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void gridNumbersCells_data();
    void gridNumbersCells();
    void outputLabelsFollowCellNames_data();
    void outputLabelsFollowCellNames();
    void missingCellNameStaysMissing();
    void labelsWaitForTheFirstShow();
    void hiddenTableShowsTheLatestRoutes_data();
    void hiddenTableShowsTheLatestRoutes();
    void dropRoutesSource_data();
    void dropRoutesSource();
    void movingDropIsTakenAsCopy();
    void dragThatIsNoSourceIsRefused_data();
    void dragThatIsNoSourceIsRefused();
    void dropOnEmptyPositionDoesNothing();
    void doubleClickClearsCell();
    void clickRouteLeavesLabel_data();
    void clickRouteLeavesLabel();
    void routeMarksShowOnCells_data();
    void routeMarksShowOnCells();
    void routeMarksOutliveRelabelAndLazyBuild();
    void routeMarksEndWithClearOrRebuild_data();
    void routeMarksEndWithClearOrRebuild();
    void selectionHighlightsOneBar_data();
    void selectionHighlightsOneBar();
    void cellTextsKeepAaContrast_data();
    void cellTextsKeepAaContrast();
    void renameRelabelsMatchingCells_data();
    void renameRelabelsMatchingCells();
    void reportRepaintsOnlyChangedCells_data();
    void reportRepaintsOnlyChangedCells();
};

void TestTableWidget::gridNumbersCells_data()
{
    QTest::addColumn<int>("nine");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("numbers"); // row by row; 0 where the position stays empty

    QTest::newRow("nine outputs, 3 by 3") << 1 << 0 << 3 << 3 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // In 3 by 3 the eight-output grid keeps its ninth position, but with neither an item nor a
    // widget.
    QTest::newRow("eight outputs, 3 by 3") << 0 << 0 << 3 << 3 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0};
    QTest::newRow("eight outputs, 4 by 2") << 0 << 0 << 4 << 2 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    // The offset is part of a cell's number: with 100 the first cell is output 101.
    QTest::newRow("HDMI audio, 4 by 2")
        << 0 << 100 << 4 << 2 << QList<int>{101, 102, 103, 104, 105, 106, 107, 108};
    QTest::newRow("splice, 2 by 1") << 1 << 0 << 2 << 1 << QList<int>{1, 2};
}

void TestTableWidget::gridNumbersCells()
{
    QFETCH(int, nine);
    QFETCH(int, offset);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QList<int>, numbers);
    TableWidget table;
    // Both settings come before buildGrid, which hands out the output numbers.
    table.setNineOutputs(nine != 0);
    table.setOutputOffset(offset);
    QSignalSpy layoutChanged(&table, &TableWidget::layoutChangedSig);
    table.buildGrid(4, 4);
    // The widgets of the earlier grid exist; none of them may outlive it.
    QVERIFY(table.itemWidget(3, 3));
    table.buildGrid(columns, rows);

    // One signal for each of the two builds.
    QCOMPARE(layoutChanged.count(), 2);
    QCOMPARE(table.columnCount(), columns);
    QCOMPARE(table.rowCount(), rows);
    for (int i = 0; i < numbers.size(); ++i) {
        const int r = i / columns;
        const int c = i % columns;
        QTableWidgetItem* cell = table.item(r, c);
        if (numbers.at(i) == 0) {
            QVERIFY(!cell);
            QVERIFY(!table.itemWidget(r, c));
            continue;
        }
        QVERIFY(cell);
        QCOMPARE(cell->data(TableWidget::OutputRole).toInt(), numbers.at(i));
        QVERIFY(table.itemWidget(r, c));
    }
}

void TestTableWidget::outputLabelsFollowCellNames_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<NameMap>("names");
    QTest::addColumn<QStringList>("labels"); // first row of a 4 by 2 grid

    QTest::newRow("video outputs") << 0
                                   << NameMap{{1, QStringLiteral("Output 1")},
                                              {2, QStringLiteral("Projector")}}
                                   << QStringList{QStringLiteral("[1] Output 1"),
                                                  QStringLiteral("[2] Projector"), QString(), QString()};
    // Names are keyed by the full number, and labels show it without the offset: 101 gives [1]
    // Output 1, 103 gives [3] Hall. In the next row the key 1 matches no cell, so the labels stay
    // empty.
    QTest::newRow("HDMI audio outputs")
        << 100 << NameMap{{101, QStringLiteral("Output 1")}, {103, QStringLiteral("Hall")}}
        << QStringList{QStringLiteral("[1] Output 1"), QString(), QStringLiteral("[3] Hall"), QString()};
    QTest::newRow("names without the offset") << 100 << NameMap{{1, QStringLiteral("Output 1")}}
                                              << QStringList{QString(), QString(), QString(), QString()};
}

void TestTableWidget::outputLabelsFollowCellNames()
{
    QFETCH(int, offset);
    QFETCH(NameMap, names);
    QFETCH(QStringList, labels);
    TableWidget table;
    table.setOutputOffset(offset);
    table.setCellNames(names);
    table.buildGrid(4, 2);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(table.itemWidget(0, c)->outputText(), labels.at(c));

    // A rename of one output relabels its cell and leaves the others.
    table.setCellName(offset + 4, QStringLiteral("Stage"));
    // With offset 100 the renamed output is 104, the fourth cell, still labelled [4].
    QCOMPARE(table.itemWidget(0, 3)->outputText(), QStringLiteral("[4] Stage"));
    QCOMPARE(table.cellName(offset + 4), QStringLiteral("Stage"));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(table.itemWidget(0, c)->outputText(), labels.at(c));
}

// Asking for a name that is not there must not create one. Output 7 sits at row 1, column 2 of the
// 4 by 2 grid; after the refresh its label is still empty, not a bare [7], while output 1 has
// taken the name given after the build.
void TestTableWidget::missingCellNameStaysMissing()
{
    TableWidget table;
    table.buildGrid(4, 2);
    table.setCellNames({{1, QStringLiteral("Output 1")}});
    QCOMPARE(table.cellName(7), QString());
    table.refreshCellLabels();
    QCOMPARE(table.itemWidget(1, 2)->outputText(), QString());
    QCOMPARE(table.itemWidget(0, 0)->outputText(), QStringLiteral("[1] Output 1"));
}

// cellWidget only looks whether a widget exists, while itemWidget gives one even in a table that
// was never shown, as gridNumbersCells relies on. So the check before the show has to use
// cellWidget. Names and routes given until then must appear in the widgets once the table is
// shown.
void TestTableWidget::labelsWaitForTheFirstShow()
{
    TableWidget table;
    configure(table, true);
    table.buildGrid(3, 3);
    table.setCellNames({{2, QStringLiteral("Stage")}});
    table.setRoutedSource(2, 4, QStringLiteral("[4] Input 4"));
    // A table that was never shown has built no cell widgets, but its cells know what to show.
    QVERIFY(!table.cellWidget(0, 1));
    QCOMPARE(table.routedSource(2), 4);

    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QVERIFY(table.cellWidget(0, 1));
    QCOMPARE(table.itemWidget(0, 1)->inputText(), QStringLiteral("[4] Input 4"));
    QCOMPARE(table.itemWidget(0, 1)->outputText(), QStringLiteral("[2] Stage"));
    // Once built, a rebuilt grid of a shown table has its widgets at once.
    table.buildGrid(2, 1);
    QVERIFY(table.cellWidget(0, 1));
}

void TestTableWidget::hiddenTableShowsTheLatestRoutes_data()
{
    QTest::addColumn<bool>("showAgain"); // else the cell widget is asked for while hidden
    QTest::newRow("shown again") << true;
    QTest::newRow("asked for while hidden") << false;
}

// A built cell catches up in two ways: with the next show, or when itemWidget is called for it
// while the table is still hidden.
void TestTableWidget::hiddenTableShowsTheLatestRoutes()
{
    QFETCH(bool, showAgain);
    TableWidget table;
    configure(table, true);
    table.buildGrid(3, 3);
    table.setRoutedSource(2, 4, QStringLiteral("[4] Input 4"));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // The same widget has to survive the hiding and take the new text: the label is read through
    // this pointer after the table has been shown again.
    const TableItemWidget* cell = table.cellWidget(0, 1) ? table.itemWidget(0, 1) : nullptr;
    QVERIFY(cell);
    // The operator is on another tab; two reports change the route, one clears another.
    table.hide();
    table.setRoutedSource(2, 5, QStringLiteral("[5] Input 5"));
    table.setRoutedSource(2, 6, QStringLiteral("[6] Input 6"));
    // Source 0 with an empty label reports that nothing is routed to the output.
    table.setRoutedSource(1, 0, QString());
    if (showAgain) {
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
    } else {
        // This call has to bring the cell up to date by itself, so it comes before the label is
        // read below.
        QCOMPARE(table.itemWidget(0, 1), cell);
    }
    QCOMPARE(cell->inputText(), QStringLiteral("[6] Input 6"));
    QCOMPARE(table.itemWidget(0, 0)->inputText(), QString());
    QCOMPARE(table.routedSource(2), 6);
}

void TestTableWidget::dropRoutesSource_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("reported");

    const int hdmi = ListWidget::HdmiKind;
    const int audio = ListWidget::AudioKind;
    QTest::newRow("HDMI 5 on a video table") << true << hdmi << 5 << 5;
    // On an audio table an HDMI source is numbered from 101, so 5 is reported as 105 and cannot be
    // mistaken for analog input 5. Analog numbers pass unchanged on both tables.
    QTest::newRow("HDMI 5 on an audio table") << false << hdmi << 5 << 105;
    QTest::newRow("audio 3 on a video table") << true << audio << 3 << 3;
    QTest::newRow("audio 3 on an audio table") << false << audio << 3 << 3;
}

// Row 1, column 0 of four columns is output 5, the second value in the signal; the first is the
// source. The drop only asks for the route, so no report follows here.
void TestTableWidget::dropRoutesSource()
{
    QFETCH(bool, video);
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(int, reported);
    TableWidget table;
    configure(table, video);
    table.buildGrid(4, 2);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    reportRoute(table, 5);
    QSignalSpy routed(&table, &TableWidget::dropPortToItemSig);

    const auto drag = dragOf(kind, number);
    const DropOutcome outcome = dropOn(table, 1, 0, drag.get());

    QVERIFY(outcome.entered);
    QVERIFY(outcome.moved);
    QVERIFY(outcome.dropped);
    QCOMPARE(outcome.action, Qt::CopyAction);
    QCOMPARE(routed.count(), 1);
    QCOMPARE(routed.at(0), (QVariantList{reported, 5}));
    // The cell shows what the switcher reported until it reports the new route.
    QCOMPARE(table.itemWidget(1, 0)->inputText(), reportedLabel);
    QCOMPARE(table.routedSource(5), 7);
}

void TestTableWidget::movingDropIsTakenAsCopy()
{
    TableWidget table;
    configure(table, true);
    table.buildGrid(4, 2);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy routed(&table, &TableWidget::dropPortToItemSig);

    // What a drag with Shift held proposes when the source would allow a move.
    const auto drag = dragOf(ListWidget::HdmiKind, 6);
    const DropOutcome outcome =
        dropOn(table, 0, 3, drag.get(), Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);

    QVERIFY(outcome.dropped);
    // The proposed move has to end as a copy. A Qt item view that starts a drag by default removes
    // the dragged entry when the drop ends in a move, which would cost the signal list its input.
    QCOMPARE(outcome.action, Qt::CopyAction);
    QCOMPARE(routed.count(), 1);
    QCOMPARE(routed.at(0), (QVariantList{6, 4}));
}

// None of these texts names an input: no number at all, nothing, a number behind other characters,
// zero and a negative one.
void TestTableWidget::dragThatIsNoSourceIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << QStringLiteral("abc");
    QTest::newRow("empty") << QString();
    QTest::newRow("kind and number") << QStringLiteral("0VIDEO5");
    QTest::newRow("zero") << QStringLiteral("0");
    QTest::newRow("negative") << QStringLiteral("-3");
}

void TestTableWidget::dragThatIsNoSourceIsRefused()
{
    QFETCH(QString, text);
    TableWidget table;
    configure(table, true);
    table.buildGrid(4, 2);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    reportRoute(table, 2);
    QSignalSpy routed(&table, &TableWidget::dropPortToItemSig);

    auto drag = dragOf(ListWidget::HdmiKind, 4);
    // The drag is a genuine one except for its text, so the refusal can only come from that.
    drag->setText(text);
    // Only the drop itself has to be refused here; the answers to enter and move are left open.
    const DropOutcome outcome = dropOn(table, 0, 1, drag.get());

    // The drag source learns that nothing happened, and the output keeps its route.
    QVERIFY(!outcome.dropped);
    QCOMPARE(routed.count(), 0);
    QCOMPARE(table.itemWidget(0, 1)->inputText(), reportedLabel);
    QCOMPARE(table.routedSource(2), 7);
}

void TestTableWidget::dropOnEmptyPositionDoesNothing()
{
    TableWidget table;
    configure(table, true);
    table.setNineOutputs(false);
    table.buildGrid(3, 3);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QSignalSpy routed(&table, &TableWidget::dropPortToItemSig);

    const auto drag = dragOf(ListWidget::HdmiKind, 2);
    // Row 2, column 2 is the ninth position, which has no output. The drop is accepted there, yet
    // no signal goes out.
    QVERIFY(dropOn(table, 2, 2, drag.get()).dropped);
    QCOMPARE(routed.count(), 0);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(table.itemWidget(i / 3, i % 3)->inputText(), QString());
}

void TestTableWidget::doubleClickClearsCell()
{
    TableWidget table;
    configure(table, false);
    table.buildGrid(4, 2);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setRoutedSource(3, 2, QStringLiteral("[2] Audio 2"));
    QSignalSpy routed(&table, &TableWidget::dropPortToItemSig);

    // A double click reaches a widget as a click followed by the double-click event.
    QTest::mouseClick(table.itemWidget(0, 2), Qt::LeftButton);
    QTest::mouseDClick(table.itemWidget(0, 2), Qt::LeftButton);

    // One signal for the pair: the click before the double click must not send a route of its own.
    // Source 0 asks to clear output 3, the cell at row 0, column 2.
    QCOMPARE(routed.count(), 1);
    QCOMPARE(routed.at(0), (QVariantList{0, 3}));
    QCOMPARE(table.itemWidget(0, 2)->inputText(), QStringLiteral("[2] Audio 2"));

    // Until the switcher reports the clear, the output still carries audio input 2 and takes its
    // new name; once it has, a rename leaves the cell empty.
    RoutingModel::SourceNames renamed = defaultNames();
    renamed.audio.insert(2, QStringLiteral("Microphone"));
    // The new names go in first, because the rename call gets only the input's number and takes
    // the name from those the table holds.
    table.setSourceNames(renamed);
    table.renameAudioInput(2);
    QCOMPARE(table.itemWidget(0, 2)->inputText(), QStringLiteral("[2] Microphone"));
    table.setRoutedSource(3, 0, QString());
    renamed.audio.insert(2, QStringLiteral("Lectern"));
    table.setSourceNames(renamed);
    table.renameAudioInput(2);
    QCOMPARE(table.itemWidget(0, 2)->inputText(), QString());
}

void TestTableWidget::clickRouteLeavesLabel_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("clicks") << false;
    QTest::newRow("Enter keys") << true;
}

void TestTableWidget::clickRouteLeavesLabel()
{
    QFETCH(bool, keyboard);
    TableWidget table;
    configure(table, true);
    table.buildGrid(4, 2);
    ListWidget list;
    QListWidgetItem* entry =
        list.addEntry(QStringLiteral(" [4] Input 4"), 4, QStringLiteral("Input 4"), ListWidget::HdmiKind);
    // The router joins the list and the table: an entry chosen in the list is armed, and the cell
    // chosen next asks for that entry's input.
    ClickRouter router(&list, {&table});
    list.show();
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    reportRoute(table, 2);
    QSignalSpy routed(&table, &TableWidget::dropPortToItemSig);

    if (keyboard) {
        list.setCurrentItem(entry);
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(router.armedEntry(), entry);
        table.setCurrentCell(0, 1);
        // Return routes at once, as the count is checked below without any waiting; only a mouse
        // click has to be held back for a possible double click.
        QTest::keyClick(&table, Qt::Key_Return);
    } else {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(entry).center());
        QCOMPARE(router.armedEntry(), entry);
        QTest::mouseClick(table.itemWidget(0, 1), Qt::LeftButton);
        // A clicked cell routes once the click can no longer become a double click.
        QVERIFY(routed.wait());
    }

    QCOMPARE(routed.count(), 1);
    QCOMPARE(routed.at(0), (QVariantList{4, 2}));
    QCOMPARE(table.itemWidget(0, 1)->inputText(), reportedLabel);
    QCOMPARE(table.routedSource(2), 7);
}

void TestTableWidget::routeMarksShowOnCells_data()
{
    QTest::addColumn<RouteMark>("mark");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<QString>("tooltip"); // what the cell shows
    QTest::addColumn<QColor>("colour");   // the badge's; invalid where none shows

    const QString waiting = QStringLiteral("Waiting for the switcher");
    const QString notTaken = QStringLiteral("Input 3 was not taken by the switcher");
    const QColor blueGrey(0x5b, 0x76, 0x94);
    const QColor amber(0xe8, 0xa3, 0x17);
    QTest::newRow("pending") << RouteMark::Pending << false << waiting << blueGrey;
    // The badge keeps its colour on a highlighted cell, so the mark reads the same in both states.
    QTest::newRow("pending, highlighted") << RouteMark::Pending << true << waiting << blueGrey;
    QTest::newRow("not taken") << RouteMark::NotTaken << false << notTaken << amber;
    QTest::newRow("not taken, highlighted") << RouteMark::NotTaken << true << notTaken << amber;
    QTest::newRow("none") << RouteMark::None << false << QString() << QColor();
}

void TestTableWidget::routeMarksShowOnCells()
{
    QFETCH(RouteMark, mark);
    QFETCH(bool, highlighted);
    QFETCH(QString, tooltip);
    QFETCH(QColor, colour);
    TableWidget table;
    configure(table, true);
    table.buildGrid(4, 2);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    reportRoute(table, 2);
    TableItemWidget* cell = table.itemWidget(0, 1);
    // The highlight is in place before the mark is set, through the same click a user would make.
    if (highlighted)
        QTest::mouseClick(cell, Qt::LeftButton);

    // A tooltip given with no mark is not shown.
    table.setRouteMark(2, mark, tooltip.isEmpty() ? QStringLiteral("Input 3") : tooltip);

    QCOMPARE(table.routeMark(2), mark);
    QCOMPARE(cell->routeMark(), mark);
    QCOMPARE(badgeOf(cell)->isVisible(), colour.isValid());
    if (colour.isValid())
        QCOMPARE(badgeColour(cell), colour);
    QCOMPARE(cell->toolTip(), tooltip);
    // The tooltip is kept on the table's item as well as on the cell's widget.
    QCOMPARE(table.item(0, 1)->toolTip(), tooltip);
    // The mark is the cell's alone and leaves its label.
    QCOMPARE(cell->inputText(), reportedLabel);
    QCOMPARE(table.routeMark(1), RouteMark::None);
    QVERIFY(!badgeOf(table.itemWidget(0, 0))->isVisible());
    QCOMPARE(table.itemWidget(0, 0)->toolTip(), QString());
}

void TestTableWidget::routeMarksOutliveRelabelAndLazyBuild()
{
    const QString waiting = QStringLiteral("Waiting for the switcher");
    const QString notTaken = QStringLiteral("Input 3 was not taken by the switcher");
    TableWidget table;
    configure(table, true);
    table.setNineOutputs(false);
    table.buildGrid(3, 3);
    // Marks are set before any cell widget exists, so the table has to keep them until the show
    // builds the cells. Output 9 has no cell to keep one for, and asking for its mark gives None.
    table.setRouteMark(2, RouteMark::Pending, waiting);
    table.setRouteMark(3, RouteMark::NotTaken, notTaken);
    // The eight-output grid has no cell for output 9.
    table.setRouteMark(9, RouteMark::NotTaken, notTaken);
    table.setRoutedSource(2, 4, QStringLiteral("[4] Input 4"));
    QVERIFY(!table.cellWidget(0, 1));
    QCOMPARE(table.routeMark(2), RouteMark::Pending);
    QCOMPARE(table.routeMark(9), RouteMark::None);

    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    TableItemWidget* pending = table.itemWidget(0, 1);
    TableItemWidget* refused = table.itemWidget(0, 2);
    QCOMPARE(pending->inputText(), QStringLiteral("[4] Input 4"));
    QCOMPARE(pending->routeMark(), RouteMark::Pending);
    QVERIFY(badgeOf(pending)->isVisible());
    QCOMPARE(pending->toolTip(), waiting);
    QCOMPARE(refused->routeMark(), RouteMark::NotTaken);
    QVERIFY(badgeOf(refused)->isVisible());
    QCOMPARE(refused->toolTip(), notTaken);

    // A report and a rename relabel the built cell and leave its mark.
    table.setRoutedSource(3, 5, QStringLiteral("[5] Input 5"));
    RoutingModel::SourceNames renamed = defaultNames();
    renamed.video.insert(4, QStringLiteral("Camera"));
    table.setSourceNames(renamed);
    // Input 4 feeds output 2 and input 5 feeds output 3, so only the pending cell takes the name
    // Camera.
    table.renameVideoInput(4);
    // The same pointer means that the cell was relabelled, not replaced.
    QCOMPARE(table.itemWidget(0, 2), refused);
    QCOMPARE(refused->inputText(), QStringLiteral("[5] Input 5"));
    QCOMPARE(pending->inputText(), QStringLiteral("[4] Camera"));
    QCOMPARE(table.routeMark(3), RouteMark::NotTaken);
    QVERIFY(badgeOf(refused)->isVisible());
    QCOMPARE(refused->toolTip(), notTaken);
    QVERIFY(badgeOf(pending)->isVisible());
    QCOMPARE(pending->toolTip(), waiting);

    // Taking one mark back leaves the other.
    table.setRouteMark(2, RouteMark::None);
    QCOMPARE(table.routeMark(2), RouteMark::None);
    QVERIFY(!badgeOf(pending)->isVisible());
    // The call gave no tooltip, and the earlier one must not linger on the widget or the item.
    QCOMPARE(pending->toolTip(), QString());
    QCOMPARE(table.item(0, 1)->toolTip(), QString());
    QVERIFY(badgeOf(refused)->isVisible());
}

void TestTableWidget::routeMarksEndWithClearOrRebuild_data()
{
    QTest::addColumn<bool>("rebuild");
    QTest::newRow("marks cleared") << false;
    QTest::newRow("grid rebuilt") << true;
}

void TestTableWidget::routeMarksEndWithClearOrRebuild()
{
    QFETCH(bool, rebuild);
    TableWidget table;
    configure(table, true);
    table.buildGrid(4, 2);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    reportRoute(table, 2);
    table.setRouteMark(2, RouteMark::Pending, QStringLiteral("Waiting for the switcher"));
    // Output 8 is the last cell, row 1, column 3, so clearing has to reach the end of the grid.
    table.setRouteMark(8, RouteMark::NotTaken, QStringLiteral("Input 3 was not taken by the switcher"));

    if (rebuild)
        table.buildGrid(4, 2);
    else
        table.clearRouteMarks();

    for (int i = 0; i < 8; ++i) {
        // The cells are fetched only now, since buildGrid replaces the widgets and a pointer taken
        // before it would dangle.
        TableItemWidget* cell = table.itemWidget(i / 4, i % 4);
        QCOMPARE(table.routeMark(i + 1), RouteMark::None);
        QCOMPARE(cell->routeMark(), RouteMark::None);
        QVERIFY(!badgeOf(cell)->isVisible());
        QCOMPARE(cell->toolTip(), QString());
        QCOMPARE(table.item(i / 4, i % 4)->toolTip(), QString());
    }
    // Clearing the marks leaves the labels; a rebuilt grid waits for new reports.
    QCOMPARE(table.itemWidget(0, 1)->inputText(), rebuild ? QString() : reportedLabel);
}

void TestTableWidget::selectionHighlightsOneBar_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<QColor>("barColour");
    QTest::newRow("video table") << true << QColor(QLatin1String(Styles::outputBarColour()));
    QTest::newRow("analog audio table") << false << QColor(QStringLiteral("#6988a0"));
}

void TestTableWidget::selectionHighlightsOneBar()
{
    QFETCH(bool, video);
    QFETCH(QColor, barColour);
    // In a tab under the main window's sheet, as the program shows it.
    QWidget frame;
    frame.setStyleSheet(Styles::mainWindow());
    auto* tabs = new QTabWidget(&frame);
    // A style sheet can select widgets by object name, so rules of the main window's sheet written
    // for this name reach the test's tab widget only when it is set.
    tabs->setObjectName(QStringLiteral("tabWidget"));
    // The tab widget owns it.
    auto& table = *new TableWidget;
    configure(table, video);
    tabs->addTab(&table, QStringLiteral("Video"));
    tabs->resize(840, 460);
    table.buildGrid(4, 2);
    frame.resize(860, 480);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QColor highlight(QLatin1String(Styles::selectedCellColour()));
    const QColor cellColour(QLatin1String(Styles::cellColour()));
    for (int i = 0; i < 8; ++i) {
        // The leading :: picks the helper function; the plain name is the colour fetched from the
        // data row.
        QCOMPARE(::barColour(table.itemWidget(i / 4, i % 4)), barColour);
        QCOMPARE(sourceColour(table.itemWidget(i / 4, i % 4)), cellColour);
    }

    // The points hold column and row: (1, 0) is output 2 and (2, 1) is output 7. The second click
    // has to take the highlight off the first cell, or the comparison with barColour fails there.
    for (const QPoint& clicked : {QPoint(1, 0), QPoint(2, 1)}) {
        QTest::mouseClick(table.itemWidget(clicked.y(), clicked.x()), Qt::LeftButton);
        int highlighted = 0;
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 4; ++c) {
                const QColor shown = ::barColour(table.itemWidget(r, c));
                if (r == clicked.y() && c == clicked.x()) {
                    QCOMPARE(shown, highlight);
                    ++highlighted;
                } else {
                    QCOMPARE(shown, barColour);
                }
            }
        }
        QCOMPARE(highlighted, 1);
    }
}

void TestTableWidget::cellTextsKeepAaContrast_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("state");
    // Six states on both kinds of table make twelve rows.
    for (const bool video : {true, false}) {
        for (const char* state : {"normal", "highlighted", "offline", "pending", "not taken", "staged"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(video ? "video" : "audio", state)))
                << video << QString::fromLatin1(state);
    }
}

void TestTableWidget::cellTextsKeepAaContrast()
{
    QFETCH(bool, video);
    QFETCH(QString, state);
    // The cells' colours come from the main window's sheet, which reaches the tables in its tabs.
    QWidget frame;
    frame.setStyleSheet(Styles::mainWindow());
    auto* tabs = new QTabWidget(&frame);
    tabs->setObjectName(QStringLiteral("tabWidget"));
    auto* table = new TableWidget;
    configure(*table, video);
    // This replaces the bar style from configure. White text has a contrast of about 7.2 to 1 on
    // #3f5a70, against about 3.7 to 1 on #6988a0, and the test asks for 4.5.
    if (!video)
        table->setCellStyle(QStringLiteral("#3f5a70"), 10);
    tabs->addTab(table, QStringLiteral("Video"));
    tabs->resize(840, 460);
    table->buildGrid(4, 2);
    // The gate follows no switcher and stays closed: the veil shows as it does offline.
    if (state == QLatin1String("offline"))
        CommandGate::greyWhileClosed(table, true);
    frame.resize(860, 480);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Output 2 gets a source and a name, so both labels of the cell at row 0, column 1 have text
    // to measure.
    reportRoute(*table, 2);
    table->setCellName(2, QStringLiteral("Projector"));
    if (state == QLatin1String("highlighted"))
        QTest::mouseClick(table->itemWidget(0, 1), Qt::LeftButton);
    else if (state == QLatin1String("pending"))
        table->setRouteMark(2, RouteMark::Pending, QStringLiteral("Input 3"));
    else if (state == QLatin1String("not taken"))
        table->setRouteMark(2, RouteMark::NotTaken, QStringLiteral("Input 3"));
    else if (state == QLatin1String("staged"))
        table->setStagedSource(2, QStringLiteral("[3] Input 3"));
    // Cells take new labels after the current turn of the event loop, so pending events have to
    // run before the picture is taken.
    QCoreApplication::processEvents();

    TableItemWidget* cell = table->itemWidget(0, 1);
    // The whole frame is grabbed, not the cell alone, so that whatever lies over the cells, such
    // as the offline veil, counts in the contrast.
    const QImage screen = frame.grab().toImage();
    QList<const QLabel*> labels{cell->findChild<QLabel*>(QStringLiteral("InputName")),
                                cell->findChild<QLabel*>(QStringLiteral("OutputName"))};
    // The staged label is measured only in the state that gives it text.
    if (state == QLatin1String("staged"))
        labels.append(cell->findChild<QLabel*>(QStringLiteral("stagedLabel")));
    for (const QLabel* label : labels) {
        // A hidden or empty label would give a ratio that says nothing about its text, so it fails
        // here first.
        QVERIFY(label->isVisible() && !label->text().isEmpty());
        const double ratio = shownContrast(screen, &frame, label);
        // 4.5 to 1 is the WCAG AA minimum for text of normal size.
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 \"%2\": %3:1")
                                              .arg(label->objectName(), label->text())
                                              .arg(ratio, 0, 'f', 2)));
    }
}

void TestTableWidget::renameRelabelsMatchingCells_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("rename");
    QTest::addColumn<QStringList>("labels"); // cells routed from 2, 3 and 102

    // A rename writes labels of the form [2] Camera, so a cell that still shows one of these texts
    // was not relabelled.
    const QString routedFrom2 = QStringLiteral("from 2");
    const QString routedFrom3 = QStringLiteral("from 3");
    const QString routedFrom102 = QStringLiteral("from 102");
    // Renaming input 2 reaches source 2 only on the table of the same kind. An HDMI audio rename
    // looks for 100 + 2 = 102 on an audio table, where the label takes the video name and drops
    // the 100: [2] Camera.
    QTest::newRow("video rename on a video table")
        << true << int(VideoRename) << QStringList{QStringLiteral("[2] Camera"), routedFrom3, routedFrom102};
    QTest::newRow("audio rename on a video table")
        << true << int(AudioRename) << QStringList{routedFrom2, routedFrom3, routedFrom102};
    QTest::newRow("HDMI audio rename on a video table")
        << true << int(HdmiAudioRename) << QStringList{routedFrom2, routedFrom3, routedFrom102};
    QTest::newRow("video rename on an audio table")
        << false << int(VideoRename) << QStringList{routedFrom2, routedFrom3, routedFrom102};
    QTest::newRow("audio rename on an audio table")
        << false << int(AudioRename)
        << QStringList{QStringLiteral("[2] Microphone"), routedFrom3, routedFrom102};
    QTest::newRow("HDMI audio rename on an audio table")
        << false << int(HdmiAudioRename)
        << QStringList{routedFrom2, routedFrom3, QStringLiteral("[2] Camera")};
}

void TestTableWidget::renameRelabelsMatchingCells()
{
    QFETCH(bool, video);
    QFETCH(int, rename);
    QFETCH(QStringList, labels);
    TableWidget table;
    configure(table, video);
    table.buildGrid(4, 2);
    // The main window's rebuild from the device state leaves the sources in the cells.
    const QList<int> sources{2, 3, 102};
    for (int c = 0; c < sources.size(); ++c) {
        // The source goes straight into the item, past setRoutedSource, which would bring a label
        // of its own.
        table.item(0, c)->setData(TableWidget::SourceRole, sources.at(c));
        table.itemWidget(0, c)->setInputText(QStringLiteral("from %1").arg(sources.at(c)));
    }

    RoutingModel::SourceNames renamed = defaultNames();
    renamed.video.insert(2, QStringLiteral("Camera"));
    renamed.audio.insert(2, QStringLiteral("Microphone"));
    // Setting the names relabels nothing by itself: the rows with no matching cell expect the old
    // texts to stay.
    table.setSourceNames(renamed);
    if (rename == VideoRename)
        table.renameVideoInput(2);
    else if (rename == AudioRename)
        table.renameAudioInput(2);
    else
        table.renameHdmiAudioInput(2);

    for (int c = 0; c < sources.size(); ++c)
        QCOMPARE(table.itemWidget(0, c)->inputText(), labels.at(c));
}

// main may stand ahead of the last test's definitions, since the class above already declares
// them.
QTEST_MAIN(TestTableWidget)
void TestTableWidget::reportRepaintsOnlyChangedCells_data()
{
    QTest::addColumn<int>("source");
    // Reports in one turn of the event loop, output 2's source rising to the last one's.
    QTest::addColumn<int>("reports");
    QTest::addColumn<QList<int>>("repainted");
    // Input 4 is what every output already shows, so nothing may be painted.
    QTest::newRow("the same route") << 4 << 1 << QList<int>{};
    QTest::newRow("another source on output 2") << 5 << 1 << QList<int>{2};
    QTest::newRow("three sources on output 2 in one turn") << 7 << 3 << QList<int>{2};
}

void TestTableWidget::reportRepaintsOnlyChangedCells()
{
    QFETCH(int, source);
    QFETCH(int, reports);
    QFETCH(QList<int>, repainted);
    TableWidget table;
    configure(table, true);
    table.buildGrid(3, 3);
    // arg() replaces both places marked %1 at once: 4 gives [4] Input 4.
    const auto label = [](int input) { return QStringLiteral("[%1] Input %1").arg(input); };
    // The routes are set before the show, so all nine outputs start out on input 4.
    for (int output = 1; output <= 9; ++output)
        table.setRoutedSource(output, 4, label(4));
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Whatever the first show left to paint or lay out is done before the watch begins; a layout
    // that changes asks its parent's in a posted event of its own, a level at a time.
    // (label, source area, cell, table).
    for (int level = 0; level < 4; ++level)
        QCoreApplication::sendPostedEvents();
    // The watch starts once the cells have been built and shown. Declared after the table, it is
    // destroyed first and takes its event filters along.
    SourcePaintWatch watch(table);

    // A report names every output; only output 2 may have changed. The cells take their new
    // labels after the turn, together: one repaint of the last.
    for (int report = reports - 1; report >= 0; --report) {
        // With source 7 and three reports, second runs through 5, 6 and 7. The event loop does not
        // run in between, so all of them fall in one turn.
        const int second = source - report;
        for (int output = 1; output <= 9; ++output)
            table.setRoutedSource(output, output == 2 ? second : 4, label(output == 2 ? second : 4));
    }
    // The wait runs the event loop for the relabelling and painting, and in the row without
    // changes it gives an unwanted paint time to show up.
    QTest::qWait(100);
    QCOMPARE(watch.painted, repainted);
    // A new source relabels its cell: the output's bar below shows nothing that changed, and the
    // cell, the table under it and their layouts have nothing to do.
    QCOMPARE(watch.barsPainted, QList<int>{});
    QCOMPARE(watch.othersTouched, QStringList{});
    QCOMPARE(table.itemWidget(0, 1)->inputText(), label(source));
}

#include "TestTableWidget.moc"
