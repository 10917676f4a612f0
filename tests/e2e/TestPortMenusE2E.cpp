// The context menus against the switcher simulator: an EDID file chosen from the signal list's
// menu arrives intact, a volume round trip, and names that survive a restart of the program.
#include "AccountsStore.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "EdidFile.h"
#include "ListWidget.h"
#include "SimulatorProcess.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QtTest>

namespace {

// Works the program's main window as a user would, by right-clicks, menu entries and modal
// dialogs, while a simulator process plays the switcher. A modal dialog holds up the code that
// opened it, so each test first registers a handler for the dialog, then opens it through
// choose(); the handler leaves its findings in local variables that are checked once the dialog
// has closed. startWindow() and stopWindow() stand for a start and an end of the program, and the
// last test uses them to restart it over the same environment and the same running simulator.
const QString address = QStringLiteral("127.0.0.165");
constexpr quint16 controlPort = 5000;
// Many retry periods of the test link, so that a reconnect is never cut short.
constexpr int waitMs = 10000;

QByteArray edid(int blocks)
{
    return EdidFile::wellFormed(blocks, 31);
}

} // namespace

class TestPortMenusE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void edidFileArrivesIntact();
    void volumeComesFromTheSwitcherAndGoesBack();
    void renamesSurviveARestart();
    void cleanupTestCase();

private:
    // A start of the program: a session of its own and the window.
    void startWindow();
    void stopWindow();
    QPoint entryPoint(int kind, int number) const;
    // Right-clicks at pos of the view and chooses the entry.
    void choose(QAbstractItemView* view, const QPoint& pos, const QString& entry);
    void rename(QAbstractItemView* view, const QPoint& pos, const QString& name);

    TestEnvironment env;
    SimulatorProcess simulator{address, controlPort};
    // Before the window, so that it outlives the window.
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestPortMenusE2E::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    // Nothing passes the address to the session or the window here, so the configuration has to be
    // in place before startWindow().
    env.writeConfig(address, controlPort, 1);
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
    startWindow();
}

void TestPortMenusE2E::cleanupTestCase()
{
    stopWindow();
    simulator.stop();
}

void TestPortMenusE2E::startWindow()
{
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
    // A connection alone is not enough for the tests: the cells name their inputs only after the
    // routing report, so the first cell is waited for too.
    QTRY_VERIFY_WITH_TIMEOUT(session->isConnected(), waitMs);
    // The simulator's routing report: output 1 is fed by input 1.
    auto* video = window->findChild<TableWidget*>(QStringLiteral("videoTableWidget"));
    QTRY_VERIFY_WITH_TIMEOUT(!video->itemWidget(0, 0)->inputText().isEmpty(), waitMs);
}

void TestPortMenusE2E::stopWindow()
{
    // The window holds a raw pointer to the session and therefore goes first.
    window.reset();
    session.reset();
}

// Finds the entry by its kind and number, so the tests do not depend on the row it stands in. The
// result is in the coordinates of the list's viewport; without a match it is the point (0, 0).
QPoint TestPortMenusE2E::entryPoint(int kind, int number) const
{
    auto* list = window->findChild<ListWidget*>(QStringLiteral("listWidget"));
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->data(ListWidget::KindRole).toInt() == kind &&
            item->data(ListWidget::NumberRole).toInt() == number)
            return list->visualItemRect(item).center();
    }
    return {};
}

// The menu has its own event loop, so the handler has to be waiting before the right-click. The
// flag then tells a menu that never opened from one whose entry was chosen.
void TestPortMenusE2E::choose(QAbstractItemView* view, const QPoint& pos, const QString& entry)
{
    bool shown = false;
    // The pointer is guarded because the timer may be gone once the menu was found; deleting null
    // does nothing. A timer still polling must not outlive this function, as its handler refers to
    // the local flag.
    QPointer<QTimer> poll = DialogDriver::whenMenu([&](QMenu* menu) {
        shown = true;
        DialogDriver::choose(menu, {entry});
    });
    DialogDriver::rightClick(view, pos);
    delete poll;
    QVERIFY(shown);
}

// The dialog's handler is registered before the menu is opened, since choosing the entry brings
// the dialog up at once. The name is captured by value, so the handler does not depend on the
// caller's string.
void TestPortMenusE2E::rename(QAbstractItemView* view, const QPoint& pos, const QString& name)
{
    DialogDriver::whenModal(QStringLiteral("RenameDialog"), [name](QDialog* dialog) {
        DialogDriver::retype(dialog, QStringLiteral("RenameLineedit"), name);
        DialogDriver::click(dialog, QStringLiteral("btnOk"));
    });
    choose(view, pos, QStringLiteral("Rename(F2)"));
}

void TestPortMenusE2E::edidFileArrivesIntact()
{
    const QByteArray data = edid(2);
    const QString path = env.workDir() + QStringLiteral("/monitor.bin");
    {
        // The inner block closes the file, which writes out what is still buffered before the
        // dialog reads it from disk.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(data), qint64(data.size()));
    }

    QString outcome;
    DialogDriver::whenModal(QStringLiteral("EdidSettingDilog"), [&](QDialog* dialog) {
        DialogDriver::retype(dialog, QStringLiteral("lineEdit_UpdataUrl"), path);
        DialogDriver::click(dialog, QStringLiteral("UploadBtn"));
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("uploadStatus"));
        // A failed wait returns from the handler only. The outcome then stays empty, and the
        // comparison after choose() fails the test.
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("The EDID has been uploaded."), waitMs);
        outcome = status->text();
        DialogDriver::click(dialog, QStringLiteral("btnClose"));
    });
    auto* list = window->findChild<ListWidget*>(QStringLiteral("listWidget"));
    choose(list, entryPoint(ListWidget::HdmiKind, 5), QStringLiteral("EDID"));
    QCOMPARE(outcome, QStringLiteral("The EDID has been uploaded."));

    // The simulator's file carries the number of the input whose menu was used, here 5.
    QFile stored(simulator.storeDir() + QStringLiteral("/edid-5.bin"));
    QVERIFY2(stored.open(QIODevice::ReadOnly), qPrintable(stored.fileName()));
    QCOMPARE(stored.readAll(), data);
}

void TestPortMenusE2E::volumeComesFromTheSwitcherAndGoesBack()
{
    // Drops the earlier log, so that the volume line waited for below can only come from this
    // test.
    simulator.clearOutput();
    // A slider value cannot be mistaken for -1, so it shows that the handler did not get to its
    // end.
    int shown = -1;
    DialogDriver::whenModal(QStringLiteral("VolumnSettingDialog"), [&](QDialog* dialog) {
        auto* slider = dialog->findChild<QSlider*>(QStringLiteral("volumnSplider"));
        // The simulator's volumes start at 50.
        QTRY_COMPARE_WITH_TIMEOUT(slider->value(), 50, waitMs);
        // One step to the right takes the slider from 50 to 51. The wait above comes first because
        // the step must start from the switcher's value and not from what the dialog opened with.
        QTest::keyClick(slider, Qt::Key_Right);
        // HDMI input 3 appears in the simulator's log as 103, that is 100 plus its number.
        QVERIFY(simulator.waitForOutput(QStringLiteral("volume 103 = 51"), waitMs));
        // The switcher's answer to the new volume shows the same value.
        QTRY_COMPARE(dialog->findChild<QLabel*>(QStringLiteral("volumnLabel"))->text(), QStringLiteral("51"));
        shown = slider->value();
        DialogDriver::click(dialog, QStringLiteral("btnApply"));
    });
    auto* list = window->findChild<ListWidget*>(QStringLiteral("listWidget"));
    choose(list, entryPoint(ListWidget::HdmiKind, 3), QStringLiteral("Volume Setting"));
    QCOMPARE(shown, 51);
}

// Renames one output and one input, because the two names show in different places: an output's in
// the table cells, an input's in the signal list and in each cell it feeds.
void TestPortMenusE2E::renamesSurviveARestart()
{
    auto* video = window->findChild<TableWidget*>(QStringLiteral("videoTableWidget"));
    // Columns count from 0 and outputs from 1, so column 1 is output 2.
    rename(video, video->visualRect(video->model()->index(0, 1)).center(), QStringLiteral("Projector"));
    auto* list = window->findChild<ListWidget*>(QStringLiteral("listWidget"));
    rename(list, entryPoint(ListWidget::HdmiKind, 3), QStringLiteral("Camera"));
    // Output 3 is fed by input 3.
    QCOMPARE(video->itemWidget(0, 2)->inputText(), QStringLiteral("[3] Camera"));

    // Session and window are built anew, so the names seen afterwards must come from what the
    // first run stored.
    stopWindow();
    startWindow();
    // The widgets found earlier died with the old window and have to be looked up again.
    video = window->findChild<TableWidget*>(QStringLiteral("videoTableWidget"));
    QCOMPARE(video->itemWidget(0, 1)->outputText(), QStringLiteral("[2] Projector"));
    auto* hdmiAudio = window->findChild<TableWidget*>(QStringLiteral("audioHDMITable"));
    QCOMPARE(hdmiAudio->itemWidget(0, 1)->outputText(), QStringLiteral("[2] Projector"));
    // This text needs the route of output 3 as well as the name. startWindow() waited for the cell
    // of output 1 only, so this one gets a wait of its own.
    QTRY_COMPARE_WITH_TIMEOUT(video->itemWidget(0, 2)->inputText(), QStringLiteral("[3] Camera"), waitMs);
    bool named = false;
    list = window->findChild<ListWidget*>(QStringLiteral("listWidget"));
    for (int i = 0; i < list->count(); ++i)
        named = named || list->item(i)->text() == QLatin1String(" [3] Camera");
    QVERIFY(named);
}

QTEST_MAIN(TestPortMenusE2E)
#include "TestPortMenusE2E.moc"
