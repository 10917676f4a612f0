// The dialog base: window form per kind, the shadowed panel and the left-button drag.
#define QTEST_QPA_MOUSE_HANDLING // real window-system mouse events, with the held buttons tracked
#include "FramelessDialog.h"
#include "TestEnvironment.h"

#include <QGraphicsDropShadowEffect>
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

    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(dialog.panel->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->offset(), QPointF(0, 0));
    QCOMPARE(shadow->color(), QColor("#136a67"));
    QCOMPARE(shadow->blurRadius(), 35.0);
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
