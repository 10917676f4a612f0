// The volume dialog: the volume asked for on opening and shown when reported, and every change
// the operator makes sent exactly once.
#include "CommandGate.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "LinkProbe.h"
#include "ScriptedPeer.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "VolumnSettingDialog.h"

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QtTest>

#include <memory>

namespace {

// Drives the dialog with synthesized input against a scripted peer, then compares the slider, the
// label and the bytes the peer received. init links a fresh session before each test and cleanup
// takes it down. openShowing40 hands out a dialog at a known volume with its opening query already
// consumed, and perform turns an Action into events on the slider. takeCommands drains what has
// arrived, so each comparison covers only the commands since the previous call.
const QString address = QStringLiteral("127.0.0.163");

enum class Action
{
    GrooveRightOfHandle,
    GrooveLeftOfHandle,
    DragHandle,
    KeyRight,
    KeyPageDown,
    KeyEnd,
    WheelUp
};

// Asks the style for the handle's rectangle in slider coordinates, because the position follows
// from the style, the range and the current value. The option is filled by hand since QSlider's
// own initStyleOption is protected.
QRect handleRect(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    // Set whatever the orientation, so this helper fits horizontal sliders only.
    option.state |= QStyle::State_Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

void perform(QSlider* slider, Action action)
{
    // Measured once before the action: the drag offsets below stay relative to where the handle
    // started, although it moves meanwhile.
    const QRect handle = handleRect(slider);
    const int y = slider->height() / 2;
    switch (action) {
    case Action::GrooveRightOfHandle:
        // 40 pixels past the handle's edge lands in the groove, as long as the slider has that
        // much room on this side.
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(handle.right() + 40, y));
        break;
    case Action::GrooveLeftOfHandle:
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(handle.left() - 40, y));
        break;
    case Action::DragHandle:
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
        // Two moves pass through an intermediate value, so a dialog that sent a command for each
        // value on the way would fail the single-command check.
        DialogDriver::moveTo(slider, handle.center() + QPoint(30, 0), Qt::LeftButton);
        DialogDriver::moveTo(slider, handle.center() + QPoint(60, 0), Qt::LeftButton);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle.center() + QPoint(60, 0));
        break;
    case Action::KeyRight:
        QTest::keyClick(slider, Qt::Key_Right);
        break;
    case Action::KeyPageDown:
        QTest::keyClick(slider, Qt::Key_PageDown);
        break;
    case Action::KeyEnd:
        QTest::keyClick(slider, Qt::Key_End);
        break;
    case Action::WheelUp: {
        const QPoint at = handle.center();
        // An angle delta of 120 is one notch of an ordinary wheel.
        QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        break;
    }
    }
}

} // namespace

// Lets the enum travel through QVariant for addColumn and QFETCH; it has to stand outside the
// namespace.
Q_DECLARE_METATYPE(Action)

class TestVolumnSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openingAsksAndTheReportShows();
    void everyOperatorActionSendsOnce_data();
    void everyOperatorActionSendsOnce();
    void reportLeavesAHeldSliderAlone();
    void okAndCloseSendNothing_data();
    void okAndCloseSendNothing();

private:
    // Opens the dialog for port 3 showing the reported volume 40, with the asking handled.
    std::unique_ptr<VolumnSettingDialog> openShowing40();
    void report(const QMap<int, int>& volumes);

    QByteArray takeCommands() { return LinkProbe::takeCommands(*session, *switcher); }

    TestEnvironment env;
    // Each test its own switcher and session, so no volume or link state carries over.
    std::unique_ptr<ScriptedPeer> switcher;
    // Declared after the switcher, so it is also destroyed before it.
    std::unique_ptr<DeviceSession> session;
};

void TestVolumnSettingDialog::init()
{
    switcher = std::make_unique<ScriptedPeer>();
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // The gate is shared by the whole process, so each test must point it at its own session's
    // state.
    CommandGate::instance()->follow(session->state());
    QVERIFY(LinkProbe::connectLink(*session, address, *switcher));
}

void TestVolumnSettingDialog::cleanup()
{
    // Detached first, so the gate is not left following the state of a session that is gone.
    CommandGate::instance()->follow(nullptr);
    session.reset();
    switcher.reset();
}

void TestVolumnSettingDialog::report(const QMap<int, int>& volumes)
{
    // What the session does with the switcher's volume reply.
    session->state()->setVolumes(volumes);
}

// Returns null if the window is never exposed; QVERIFY cannot be used here because it returns
// without a value, so callers check the result.
std::unique_ptr<VolumnSettingDialog> TestVolumnSettingDialog::openShowing40()
{
    auto dialog = std::make_unique<VolumnSettingDialog>(session.get(), 3);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        return nullptr;
    // Port 103 carries a different volume, so a dialog reading the wrong port would show 70
    // instead of 40.
    report({{3, 40}, {103, 70}});
    takeCommands();
    return dialog;
}

void TestVolumnSettingDialog::openingAsksAndTheReportShows()
{
    VolumnSettingDialog dialog(session.get(), 3);
    dialog.show();
    // Waits for activation, not just exposure, because the focus check below needs an active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* slider = dialog.findChild<QSlider*>(QStringLiteral("volumnSplider"));
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("volumnLabel"));
    QCOMPARE(QApplication::focusWidget(), slider);
    QCOMPARE(dialog.size(), QSize(552, 206));
    QCOMPARE(slider->value(), 0);
    QCOMPARE(label->text(), QStringLiteral("0"));
    QCOMPARE(takeCommands(), QByteArray("{param=Get_Volume}"));

    report({{3, 40}, {103, 70}});
    QCOMPARE(slider->value(), 40);
    QCOMPARE(label->text(), QStringLiteral("40"));
    // A port the report leaves out reads as 0.
    report({{103, 70}});
    QCOMPARE(slider->value(), 0);
    // Moving the slider from a report must not send the value back as a command.
    QCOMPARE(takeCommands(), QByteArray());
}

void TestVolumnSettingDialog::everyOperatorActionSendsOnce_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("volume"); // -1: wherever the drag ends, but moved

    QTest::newRow("click in the groove, right") << Action::GrooveRightOfHandle << 41;
    QTest::newRow("click in the groove, left") << Action::GrooveLeftOfHandle << 39;
    QTest::newRow("drag of the handle") << Action::DragHandle << -1;
    QTest::newRow("arrow key") << Action::KeyRight << 41;
    QTest::newRow("page key") << Action::KeyPageDown << 39;
    QTest::newRow("end key") << Action::KeyEnd << 100;
    // The wheel never moves more than a page, which is one step here.
    QTest::newRow("wheel step") << Action::WheelUp << 41;
}

void TestVolumnSettingDialog::everyOperatorActionSendsOnce()
{
    QFETCH(Action, action);
    QFETCH(int, volume);

    const auto dialog = openShowing40();
    QVERIFY(dialog);
    auto* slider = dialog->findChild<QSlider*>(QStringLiteral("volumnSplider"));
    perform(slider, action);

    // The drag's end value depends on the slider's width and style, so it is read back. Requiring
    // more than 40 catches a drag that missed the handle.
    if (volume == -1) {
        QVERIFY(slider->value() > 40);
        volume = slider->value();
    }
    QCOMPARE(slider->value(), volume);
    // Compares everything received: a step to 41 must give exactly {param=Volume3/41}, and a
    // repeated command would make the bytes differ.
    QCOMPARE(takeCommands(), QStringLiteral("{param=Volume3/%1}").arg(volume).toLatin1());
    QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("volumnLabel"))->text(), QString::number(volume));
}

void TestVolumnSettingDialog::reportLeavesAHeldSliderAlone()
{
    const auto dialog = openShowing40();
    QVERIFY(dialog);
    auto* slider = dialog->findChild<QSlider*>(QStringLiteral("volumnSplider"));
    const QPoint handle = handleRect(slider).center();

    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle);
    DialogDriver::moveTo(slider, handle + QPoint(50, 0), Qt::LeftButton);
    const int held = slider->value();
    QVERIFY(held > 40);
    // Arrives with the button still down; applying it would pull the handle to 10 under the
    // pointer.
    report({{3, 10}});
    QCOMPARE(slider->value(), held);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, handle + QPoint(50, 0));
    // Press, move, report and release together yield one command, carrying the held value and not
    // the reported 10.
    QCOMPARE(takeCommands(), QStringLiteral("{param=Volume3/%1}").arg(held).toLatin1());

    // Released, the slider follows the switcher again.
    report({{3, 10}});
    QCOMPARE(slider->value(), 10);
}

void TestVolumnSettingDialog::okAndCloseSendNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("ok") << "btnApply" << int(QDialog::Accepted);
    QTest::newRow("close") << "btnClose" << int(QDialog::Rejected);
}

void TestVolumnSettingDialog::okAndCloseSendNothing()
{
    QFETCH(QString, button);
    QFETCH(int, result);

    VolumnSettingDialog dialog(session.get(), 103);
    // Arranged before exec, which blocks in its own event loop until the click closes the dialog.
    DialogDriver::whenModal(QStringLiteral("VolumnSettingDialog"),
                            [button](QDialog* shown) { DialogDriver::click(shown, button); });
    QCOMPARE(dialog.exec(), result);
    // Only the opening query was sent, so neither button repeats the volume.
    QCOMPARE(takeCommands(), QByteArray("{param=Get_Volume}"));
}

QTEST_MAIN(TestVolumnSettingDialog)
#include "TestVolumnSettingDialog.moc"
