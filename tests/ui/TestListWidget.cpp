// The signal list: its video and audio presentations and the drag data it gives the tables.
#include "ListWidget.h"

#include <QMimeData>
#include <QtTest>

using SignalMap = QMap<int, bool>;
// The alias keeps the comma of QMap<int, bool> out of the macro's argument. The declaration lets
// the map travel in a QVariant, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(SignalMap)

class TestListWidget : public QObject
{
    Q_OBJECT

private slots:
    void presentationShowsKindsAndHeights_data();
    void presentationShowsKindsAndHeights();
    void entryColoursFollowSignals_data();
    void entryColoursFollowSignals();
    void dragDataCarriesSourceNumber_data();
    void dragDataCarriesSourceNumber();

private:
    // Three HDMI inputs followed by three analog audio inputs, as the main window fills the list.
    static void fill(ListWidget& list);
    // Null when the list has no such entry. The tests use the result unchecked, so they ask only
    // for kinds and numbers that fill() adds.
    static QListWidgetItem* entry(ListWidget& list, int kind, int number);
};

void TestListWidget::fill(ListWidget& list)
{
    // Both loops use the numbers 1 to 3, so a number alone does not identify an entry: HDMI 2 and
    // audio 2 share it. That is why entry() compares the kind as well.
    for (int n = 1; n <= 3; ++n)
        list.addEntry(QStringLiteral(" [%1] Input %1").arg(n), n, QStringLiteral("Input %1").arg(n),
                      ListWidget::HdmiKind);
    for (int n = 1; n <= 3; ++n)
        list.addEntry(QStringLiteral(" [%1] Audio %1").arg(n), n, QStringLiteral("Audio %1").arg(n),
                      ListWidget::AudioKind);
}

QListWidgetItem* TestListWidget::entry(ListWidget& list, int kind, int number)
{
    for (int i = 0; i < list.count(); ++i) {
        QListWidgetItem* item = list.item(i);
        if (item->data(ListWidget::KindRole).toInt() == kind &&
            item->data(ListWidget::NumberRole).toInt() == number)
            return item;
    }
    return nullptr;
}

void TestListWidget::presentationShowsKindsAndHeights_data()
{
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<bool>("audioVisible");
    QTest::addColumn<int>("height");
    // The modes are set in turn and the last one decides. The two-step rows expect the same as the
    // single-step rows, so they fail if a switch leaves hidden entries or row heights behind from
    // the mode before.
    QTest::newRow("video") << QList<int>{0} << false << 50;
    QTest::newRow("audio") << QList<int>{1} << true << 30;
    QTest::newRow("video then audio") << QList<int>{0, 1} << true << 30;
    QTest::newRow("audio then video") << QList<int>{1, 0} << false << 50;
}

void TestListWidget::presentationShowsKindsAndHeights()
{
    QFETCH(QList<int>, modes);
    QFETCH(bool, audioVisible);
    QFETCH(int, height);
    ListWidget list;
    list.resize(300, 600);
    fill(list);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int mode : modes)
        list.setMode(mode);
    // Qt may postpone the layout of items after a change. Running it here makes the rectangles
    // read below belong to the last mode.
    list.doItemsLayout();

    QCOMPARE(list.iconSize(), QSize(8, 8));
    for (int n = 1; n <= 3; ++n) {
        QListWidgetItem* hdmi = entry(list, ListWidget::HdmiKind, n);
        QListWidgetItem* audio = entry(list, ListWidget::AudioKind, n);
        QVERIFY(!hdmi->isHidden());
        QCOMPARE(list.visualItemRect(hdmi).height(), height);
        QCOMPARE(!audio->isHidden(), audioVisible);
        // A hidden entry has no row to measure, so the audio height is compared only in the mode
        // that shows it.
        if (audioVisible)
            QCOMPARE(list.visualItemRect(audio).height(), height);
    }
}

void TestListWidget::entryColoursFollowSignals_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<SignalMap>("signalMap");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("marker");

    const QColor green(QStringLiteral("#338c56"));
    const QColor dark(QStringLiteral("#2c3e50"));
    const QColor audioMarker(QStringLiteral("#3f5a70"));
    const QColor hdmiMarker(QStringLiteral("#445f4f"));
    const int hdmi = ListWidget::HdmiKind;
    const int audio = ListWidget::AudioKind;

    // Input 2 is looked at in all three rows. A map that lacks it, as {1, true} does, has to look
    // the same as one that holds false for it.
    QTest::newRow("video, signal") << 0 << SignalMap{{2, true}} << hdmi << 2 << green << green;
    QTest::newRow("video, flag off") << 0 << SignalMap{{2, false}} << hdmi << 2 << dark << dark;
    QTest::newRow("video, missing") << 0 << SignalMap{{1, true}} << hdmi << 2 << dark << dark;
    // The embedded audio has the signal of its input's video; analog audio has no report at all.
    const QColor unreported(QStringLiteral("#666666"));
    // In mode 1 text and marker part ways: the text still follows the signal, while the marker
    // keeps one colour per kind, whatever the signal. In mode 0 both follow the signal.
    QTest::newRow("audio, HDMI with video") << 1 << SignalMap{{2, true}} << hdmi << 2 << green << hdmiMarker;
    QTest::newRow("audio, HDMI without video")
        << 1 << SignalMap{{2, false}} << hdmi << 2 << dark << hdmiMarker;
    // The map's key 2 is also this audio entry's number. A lookup by number alone would turn the
    // text green here, or dark in the next row, instead of the unreported grey.
    QTest::newRow("audio, analog beside a video signal")
        << 1 << SignalMap{{2, true}} << audio << 2 << unreported << audioMarker;
    QTest::newRow("audio, analog beside no video signal")
        << 1 << SignalMap{{2, false}} << audio << 2 << unreported << audioMarker;
}

void TestListWidget::entryColoursFollowSignals()
{
    QFETCH(int, mode);
    QFETCH(SignalMap, signalMap);
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(QColor, text);
    QFETCH(QColor, marker);
    ListWidget list;
    fill(list);
    // The signals come before the mode, so setMode() has to colour the entries from signals the
    // list already holds.
    list.setInputSignals(signalMap);
    list.setMode(mode);

    QListWidgetItem* item = entry(list, kind, number);
    QCOMPARE(item->foreground().color(), text);
    const QImage disc = item->icon().pixmap(40, 40).toImage();
    // The pixel positions below assume exactly 40 by 40: (20, 20) is then the middle of the disc
    // and (0, 0) a corner outside it, which must be transparent.
    QCOMPARE(disc.size(), QSize(40, 40));
    QCOMPARE(disc.pixelColor(20, 20), marker);
    QCOMPARE(disc.pixelColor(0, 0).alpha(), 0);
}

void TestListWidget::dragDataCarriesSourceNumber_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typed");
    // The text tells the two kinds apart: an HDMI entry gives 100 plus its number, so 3 becomes
    // 103, and an analog audio entry gives the bare 3. The extra type format goes with HDMI
    // entries alone.
    QTest::newRow("HDMI 3") << int(ListWidget::HdmiKind) << 3 << QStringLiteral("103") << true;
    QTest::newRow("audio 3") << int(ListWidget::AudioKind) << 3 << QStringLiteral("3") << false;
    QTest::newRow("HDMI 1") << int(ListWidget::HdmiKind) << 1 << QStringLiteral("101") << true;
}

void TestListWidget::dragDataCarriesSourceNumber()
{
    QFETCH(int, kind);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(bool, typed);
    ListWidget list;
    fill(list);
    // Mode 1 shows both kinds, so HDMI and audio entries can be made current in the same way.
    list.setMode(1);
    QListWidgetItem* item = entry(list, kind, number);
    list.setCurrentItem(item);

    // The view asks its model for the drag data when a drag starts.
    std::unique_ptr<QMimeData> data(list.model()->mimeData({list.currentIndex()}));
    QVERIFY(data);
    QCOMPARE(data->text(), text);
    QCOMPARE(data->hasFormat(QStringLiteral("application/type")), typed);
    if (typed)
        QCOMPARE(data->data(QStringLiteral("application/type")), QByteArray("1"));
    // This is the format Qt's own item models write. It has to stay beside the added text and
    // type.
    QVERIFY(data->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")));
    // Only copies: a drop must never take the entry out of the list.
    QCOMPARE(list.model()->supportedDragActions(), Qt::DropActions(Qt::CopyAction));
}

QTEST_MAIN(TestListWidget)
#include "TestListWidget.moc"
