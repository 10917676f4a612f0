// The dialog base: window form per kind, the shadowed panel and the left-button drag.
#define QTEST_QPA_MOUSE_HANDLING // real window-system mouse events, with the held buttons tracked
#include "FramelessDialog.h"
#include "TestEnvironment.h"

#include <QTest>

Q_DECLARE_METATYPE(FramelessDialog::Kind)
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {
const QPoint StartPos(120, 90);

class PanelDialog : public FramelessDialog
{
public:
    explicit PanelDialog(Kind kind) : panel(new QWidget(this))
    {
        resize(300, 200);
        panel->setGeometry(20, 20, 260, 160);
        panel->setAutoFillBackground(true);
        setupFrameless(panel, kind);
    }
    QWidget* panel;
};
} // namespace

class TestFramelessDialog : public QObject
{
    Q_OBJECT

private slots:
    void windowFormPerKind_data();
    void windowFormPerKind();
    void dragMovesOnlyWithLeftButton_data();
    void dragMovesOnlyWithLeftButton();

private:
    TestEnvironment env;
};

void TestFramelessDialog::windowFormPerKind_data()
{
    QTest::addColumn<FramelessDialog::Kind>("kind");
    QTest::addColumn<bool>("tool");
    QTest::newRow("tool window") << FramelessDialog::Kind::ToolWindow << true;
    QTest::newRow("top level") << FramelessDialog::Kind::TopLevel << false;
}

void TestFramelessDialog::windowFormPerKind()
{
    QFETCH(FramelessDialog::Kind, kind);
    QFETCH(bool, tool);

    PanelDialog dialog(kind);
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::FramelessWindowHint);
    QCOMPARE(dialog.windowType() == Qt::Tool, tool);
    QCOMPARE(bool(flags & Qt::WindowSystemMenuHint), !tool);
    QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), !tool);
    QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), !tool);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));

    // The dialog draws the panel's shadow beneath it: the shadow colour close to the panel, on
    // every side alike, fading towards the dialog's edge; nothing under the panel's inside.
    QImage under(dialog.size(), QImage::Format_ARGB32);
    under.fill(Qt::transparent);
    dialog.render(&under, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRgb nearPanel = under.pixel(19, 100);
    QVERIFY(qAbs(qRed(nearPanel) - 0x13) <= 8);
    QVERIFY(qAbs(qGreen(nearPanel) - 0x6a) <= 8);
    QVERIFY(qAbs(qBlue(nearPanel) - 0x67) <= 8);
    QVERIFY(qAlpha(nearPanel) > qAlpha(under.pixel(3, 100)));
    for (const QPoint& side : {QPoint(280, 100), QPoint(150, 19), QPoint(150, 180)})
        QVERIFY2(qAbs(qAlpha(under.pixel(side)) - qAlpha(nearPanel)) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(side.x()).arg(side.y())));
    QCOMPARE(qAlpha(under.pixel(150, 100)), 0);
    QVERIFY(!dialog.panel->graphicsEffect());
}

void TestFramelessDialog::dragMovesOnlyWithLeftButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("left") << Qt::LeftButton << QPoint(25, -15);
    QTest::newRow("right") << Qt::RightButton << QPoint(0, 0);
}

void TestFramelessDialog::dragMovesOnlyWithLeftButton()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, moved);

    PanelDialog dialog(FramelessDialog::Kind::TopLevel);
    dialog.move(StartPos);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The window moves under the pointer, so the pointer's window position is taken afresh each step.
    const QPoint grip = StartPos + QPoint(60, 60);
    QTest::mousePress(dialog.panel, button, {}, dialog.panel->mapFromGlobal(grip));
    QTest::mouseMove(dialog.panel, dialog.panel->mapFromGlobal(grip + QPoint(25, -15)));
    QTest::mouseRelease(dialog.panel, button, {}, dialog.panel->mapFromGlobal(grip + QPoint(25, -15)));
    QCOMPARE(dialog.pos(), StartPos + moved);

    // Without a press, moving the pointer leaves the dialog where it is.
    QTest::mouseMove(dialog.panel, dialog.panel->mapFromGlobal(grip + QPoint(80, 40)));
    QCOMPARE(dialog.pos(), StartPos + moved);
}

QTEST_MAIN(TestFramelessDialog)
#include "TestFramelessDialog.moc"
