// The context menus and F2 of the routing tables and the signal list, used as an operator does:
// which entries each view offers, which port each dialog gets, what reaches the switcher, and
// renames that show everywhere and survive a restart.
#include "AccountSettingsStore.h"
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "Database.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "DoviruState.h"
#include "LinkProbe.h"
#include "ListWidget.h"
#include "MainWindowDriver.h"
#include "PortNameStore.h"
#include "ScriptedPeer.h"
#include "TabPages.h"
#include "TableItemWidget.h"
#include "TableWidget.h"
#include "TestEnvironment.h"
#include "TestShard.h"
#include "TestTimings.h"
#include "Widget.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

namespace {

// The port is not fixed here: the peer listens on port 0, so the system picks a free one, and
// initTestCase writes that number into the configuration.
const QString host = QStringLiteral("127.0.0.160");
// What the window asks on connecting, in this order. startWindow compares the whole byte string,
// so adding, dropping or reordering a start-up query in the application means changing this
// constant too.
const QByteArray queries("{param=version}{param=status}{param=inputinfo}{param=netInfo}{param=resolution}");

// These are page indices handed straight to setCurrentIndex, so they must follow the order of the
// pages in the window's tab widget.
constexpr int VideoTab = 0;
constexpr int JointTab = 1;
constexpr int AudioTab = 2;
constexpr int InfraredTab = 3;

// Where the pointer goes: a table's cell, or an entry of the signal list (table "listWidget").
struct Spot
{
    // The view's object name; view() and pointOf() pass it to findChild, so a misspelt name yields
    // a null pointer there.
    QString view;
    int row = 0;    // or the entry's kind
    // Table columns count from 0 but entry numbers are port numbers counting from 1:
    // entry(ListWidget::HdmiKind, 4) is the entry labelled "[4]".
    int column = 0; // or the entry's number
};

// Row and column count from 0, while outputs count from 1 along the rows. In a grid three cells
// wide, cell(table, 1, 1) is therefore output 1*3 + 1 + 1 = 5. The expected commands and titles
// below rest on this arithmetic.
Spot cell(const char* table, int row, int column)
{
    return {QLatin1String(table), row, column};
}

Spot entry(int kind, int number)
{
    // The kind travels in row and the number in column. The lookups in pointOf and in the rename
    // cases compare them in that order, so swapping them would find no entry.
    return {QStringLiteral("listWidget"), kind, number};
}

struct CellLabel
{
    QString table;
    int row;
    int column;
    // The start of this text also selects what is read: with "out:" label() returns the cell's
    // output text, otherwise its input text. A lookup that needs just the output can pass the bare
    // prefix.
    QString label;
};

// What the dialog's operator does before closing it.
enum class InDialog
{
    // The dialog is still closed through its close button; no other control is touched.
    Nothing,
    WhiteGrid,
    ChooseFullHd,
    CopyFromSecondOutput,
    VolumeStepUp,
    EraseOverlay
};

} // namespace

// QTest::addColumn and QFETCH carry values through the meta-type system, which has to know these
// local types.
Q_DECLARE_METATYPE(Spot)
Q_DECLARE_METATYPE(CellLabel)
Q_DECLARE_METATYPE(InDialog)

class TestPortMenus : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once, while init and cleanup run around every data row, so each row gets a
    // new window, a new session and default names. The peer and the configuration are shared by
    // all rows.
    void initTestCase();
    void init();
    void cleanup();

    void menusOfferTheirEntries_data();
    void menusOfferTheirEntries();
    void noMenuWithoutAnItemUnderThePointer_data();
    void noMenuWithoutAnItemUnderThePointer();
    void clearActsOnTheCellUnderThePointer_data();
    void clearActsOnTheCellUnderThePointer();
    void entriesOpenTheirPortsDialog_data();
    void entriesOpenTheirPortsDialog();
    void videoOutputHasOneNameInThreeTables_data();
    void videoOutputHasOneNameInThreeTables();
    void audioAndInfraredOutputsHaveTheirOwnNames_data();
    void audioAndInfraredOutputsHaveTheirOwnNames();
    void inputRenameRelabelsTheRoutedCells_data();
    void inputRenameRelabelsTheRoutedCells();
    void renameTakesOnlyARealName_data();
    void renameTakesOnlyARealName();
    void f2RenamesTheCurrentVisibleItem_data();
    void f2RenamesTheCurrentVisibleItem();

private:
    // Called by init and again inside cases that restart the application. Those cases destroy the
    // window first, because this replaces the session the window was given by pointer.
    void startWindow();
    // Sends reply frames as the switcher would and waits until the window has handled them all.
    void deliver(const QByteArray& replies);
    void showTab(int tab);
    QAbstractItemView* view(const Spot& spot) const;
    QPoint pointOf(const Spot& spot) const;
    // Right-clicks the spot and runs action on the menu that opens; false when none opens.
    bool withMenuAt(const Spot& spot, std::function<void(QMenu*)> action);
    // Right-clicks the spot, chooses the entry, and renames in the dialog that opens.
    void renameAt(const Spot& spot, const QString& typed);
    QString label(const CellLabel& where) const;
    // The commands that reached the switcher since the last call, once the window is idle.
    QByteArray commands();

    // Members are destroyed in reverse order, so the window goes before the session it points to,
    // and both go before the peer and the environment. Keep this order when adding members.
    TestEnvironment env;
    ScriptedPeer peer;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestPortMenus::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    // Listening comes before writeConfig because the port is not known until the socket is bound.
    QVERIFY(peer.listen(host, 0));
    // Language 1: the menus and dialogs show the English catalogue's texts.
    env.writeConfig(host, peer.port(), 1);
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
    // Bulk cuts are asked about in tests of their own; here they go out as asked.
    AccountSettingsStore().setFlag(AccountsStore::AdminName, "AskBeforeBulkCut", false);
}

void TestPortMenus::init()
{
    // Every case starts from the default names.
    PortNameStore names;
    // The rows are deleted before startWindow, since a window takes over stored names when it is
    // built. The two input tables and three output tables are all cleared, so a name given in one
    // row cannot leak into the next.
    for (const char* table :
         {"InPortName", "InAudioName", "OutPortName", "OutAudioPortName", "OutInfarePortName"})
        Database::executeStatement(QStringLiteral("delete from %1").arg(QLatin1String(table)),
                                   env.databasePath());
    startWindow();
}

void TestPortMenus::startWindow()
{
    // The peer outlives the sessions, so earlier cases have already connected to it. A count above
    // this one shows that the new session has connected, not an old one.
    const int connectionsBefore = peer.connectionCount();
    // On a restart the assignment destroys the previous session once the new one exists. No window
    // may still be using the old one at that point.
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
    QTRY_VERIFY(peer.connectionCount() > connectionsBefore);
    QTRY_VERIFY(session->isConnected());
    // Waits until the complete set of queries has arrived. Clearing the record earlier would let a
    // late query turn up among the commands that a case expects.
    QTRY_COMPARE(peer.received(), queries);
    peer.clearReceived();
    MainWindowDriver::settle();
}

void TestPortMenus::cleanup()
{
    // The window goes first because it holds a raw pointer to the session. The peer's side is
    // dropped last, after both have been taken down and pending events have run.
    window.reset();
    session.reset();
    MainWindowDriver::settle();
    peer.dropClient();
}

void TestPortMenus::deliver(const QByteArray& replies)
{
    // A QVERIFY inside a helper returns from that helper alone: the row is marked as failed, but
    // the calling case carries on. The same holds for startWindow and renameAt.
    QVERIFY(MainWindowDriver::deliver(session->state(), peer, replies));
}

QByteArray TestPortMenus::commands()
{
    MainWindowDriver::settle();
    return LinkProbe::takeCommands(*session, peer);
}

void TestPortMenus::showTab(int tab)
{
    // Settling after the switch lets the new page take its place before callers work out pointer
    // positions with pointOf. Show the tab first, then ask for the point.
    window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
    MainWindowDriver::settle();
}

QAbstractItemView* TestPortMenus::view(const Spot& spot) const
{
    return window->findChild<QAbstractItemView*>(spot.view);
}

// Returns viewport coordinates, as the mouse helpers need. An entry that is not in the list gives
// the point (0, 0) instead of an error, so a case that must hit a certain entry has to check what
// it hit.
QPoint TestPortMenus::pointOf(const Spot& spot) const
{
    if (spot.view != QLatin1String("listWidget")) {
        auto* table = window->findChild<TableWidget*>(spot.view);
        // Going through the model index works by position alone, so the cell needs no item of its
        // own for its rectangle to be computed.
        return table->visualRect(table->model()->index(spot.row, spot.column)).center();
    }
    auto* list = window->findChild<ListWidget*>(spot.view);
    // An entry's place in the list is not its port number, and HDMI and audio entries share
    // numbers, so both roles must match.
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->data(ListWidget::KindRole).toInt() == spot.row &&
            item->data(ListWidget::NumberRole).toInt() == spot.column)
            return list->visualItemRect(item).center();
    }
    return {};
}

// The action must end the menu, by choosing an entry or closing it, because the right-click does
// not return until the menu is gone. Whatever the action opens modally also runs to its end inside
// this call.
bool TestPortMenus::withMenuAt(const Spot& spot, std::function<void(QMenu*)> action)
{
    bool shown = false;
    // The poll has to be armed before the click, as nothing after the click runs while the menu is
    // open. The callback refers to locals of this function, so a poll that has not fired must not
    // outlive it. QPointer becomes null if the timer is already gone, which makes the delete
    // harmless.
    QPointer<QTimer> poll = DialogDriver::whenMenu([&](QMenu* menu) {
        shown = true;
        action(menu);
    });
    DialogDriver::rightClick(view(spot), pointOf(spot));
    // The menu runs inside the right-click; one that has not opened by now never will.
    delete poll;
    return shown;
}

void TestPortMenus::renameAt(const Spot& spot, const QString& typed)
{
    // Armed before the menu is opened: choosing the entry opens the dialog within withMenuAt, and
    // this handler is what fills it in and closes it.
    DialogDriver::whenModal(QStringLiteral("RenameDialog"), [typed](QDialog* dialog) {
        DialogDriver::retype(dialog, QStringLiteral("RenameLineedit"), typed);
        DialogDriver::click(dialog, QStringLiteral("btnOk"));
    });
    // This proves that a menu opened, not that the name was taken. Callers check the labels or the
    // store afterwards.
    QVERIFY(
        withMenuAt(spot, [](QMenu* menu) { DialogDriver::choose(menu, {QStringLiteral("Rename(F2)")}); }));
}

QString TestPortMenus::label(const CellLabel& where) const
{
    auto* table = window->findChild<TableWidget*>(where.table);
    // A missing table or an empty cell ends in the text "<no cell>", so the comparison in the
    // caller fails with a readable value instead of a null dereference.
    const TableItemWidget* content = table ? table->itemWidget(where.row, where.column) : nullptr;
    if (!content)
        return QStringLiteral("<no cell>");
    // Labels of the form "[n] name" are output labels when they name an output of the table.
    return where.label.startsWith(QLatin1String("out:")) ? QStringLiteral("out:") + content->outputText()
                                                         : content->inputText();
}

// ---- Menus

void TestPortMenus::menusOfferTheirEntries_data()
{
    // The entries are compared as one ordered list of exact texts, so renaming, moving or adding a
    // menu entry changes the expected rows here.
    QTest::addColumn<int>("tab");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<QStringList>("entries");

    const QStringList videoOutput{"Rename(F2)", "Resolution",      "Graphics Test",
                                  "Lock",       "Previous source", "Clear"};
    // Inputs have "GraphicsTest" without a space and outputs "Graphics Test" with one. Entries are
    // looked up by their text, so the two spellings are not interchangeable.
    const QStringList hdmiInput{"Rename(F2)", "GraphicsTest",   "OSD Setting",
                                "EDID",       "Volume Setting", "Resolution"};
    QTest::newRow("video table") << VideoTab << cell("videoTableWidget", 0, 0) << videoOutput;
    QTest::newRow("joint table") << JointTab << cell("JointTableWidget", 2, 2) << videoOutput;
    // A submenu's entries are listed straight after their parent as "parent/child", so "Audio
    // Mode" is followed by "Audio Mode/Digital Audio" and "Audio Mode/Analog Audio".
    QTest::newRow("HDMI-audio table") << AudioTab << cell("audioHDMITable", 0, 0)
                                      << QStringList{"Rename(F2)",
                                                     "Resolution",
                                                     "Graphics Test",
                                                     "Audio Mode",
                                                     "Audio Mode/Digital Audio",
                                                     "Audio Mode/Analog Audio",
                                                     "Lock",
                                                     "Previous source",
                                                     "Clear"};
    // Unlike the HDMI-audio table on the same tab, this one offers neither a resolution nor a test
    // pattern.
    QTest::newRow("analog-audio table")
        << AudioTab << cell("AudioTable", 1, 2)
        << QStringList{
               "Rename(F2)",      "Audio Mode", "Audio Mode/Digital Audio", "Audio Mode/Analog Audio", "Lock",
               "Previous source", "Clear"};
    QTest::newRow("infrared table") << InfraredTab << cell("InfaredTable", 0, 1)
                                    << QStringList{"Rename(F2)", "Lock", "Previous source", "Clear"};
    // The routing entry is expected second, right after the rename entry, on the video and joint
    // tabs. The audio tab's HDMI entries use the list without it.
    QStringList routingInput = hdmiInput;
    routingInput.insert(1, "Route to all outputs");
    QTest::newRow("HDMI entry, video tab") << VideoTab << entry(ListWidget::HdmiKind, 1) << routingInput;
    QTest::newRow("HDMI entry, joint tab") << JointTab << entry(ListWidget::HdmiKind, 4) << routingInput;
    QTest::newRow("HDMI entry, audio tab") << AudioTab << entry(ListWidget::HdmiKind, 8) << hdmiInput;
    QTest::newRow("audio entry") << AudioTab << entry(ListWidget::AudioKind, 3)
                                 << QStringList{"Rename(F2)", "Volume Setting"};
    // The same kind of entry has a different menu on each of these tabs: here renaming is all that
    // remains.
    QTest::newRow("HDMI entry, infrared tab")
        << InfraredTab << entry(ListWidget::HdmiKind, 2) << QStringList{"Rename(F2)"};
}

void TestPortMenus::menusOfferTheirEntries()
{
    QFETCH(int, tab);
    QFETCH(Spot, spot);
    QFETCH(QStringList, entries);

    showTab(tab);
    QStringList offered;
    QVERIFY(withMenuAt(spot, [&offered](QMenu* menu) {
        // Descends one level into submenus. A separator among the top-level actions would add an
        // empty text to the list, so the expected rows also fix that there are none.
        for (const QAction* action : menu->actions()) {
            offered.append(action->text());
            if (action->menu()) {
                for (const QString& sub : DialogDriver::entryTexts(action->menu()))
                    offered.append(action->text() + QLatin1Char('/') + sub);
            }
        }
        // Closing without a choice lets the right-click return. The empty command list below then
        // shows that merely opening a menu sends nothing to the switcher.
        menu->close();
    }));
    QCOMPARE(offered, entries);
    QCOMPARE(commands(), QByteArray());
}

void TestPortMenus::noMenuWithoutAnItemUnderThePointer_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("viewName");
    // The item made current before the right-click on blank space. A menu built for the current
    // item, and not for the one under the pointer, would open and fail the case.
    QTest::addColumn<Spot>("selected");

    QTest::newRow("empty ninth position") << VideoTab << "videoTableWidget" << cell("videoTableWidget", 0, 0);
    QTest::newRow("below the entries") << VideoTab << "listWidget" << entry(ListWidget::HdmiKind, 8);
}

void TestPortMenus::noMenuWithoutAnItemUnderThePointer()
{
    QFETCH(int, tab);
    QFETCH(QString, viewName);
    QFETCH(Spot, selected);

    // The eight-output model: a 3 by 3 grid has no ninth cell.
    deliver(R"({"type":"QVK0808"}{"video1":0,"mode":6})");
    showTab(tab);
    QAbstractItemView* target = view(selected);
    // Selecting a real item first is what gives the case its meaning; the next check makes sure
    // the click took effect.
    QTest::mouseClick(target->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(selected));
    QVERIFY(target->currentIndex().isValid());

    QPoint blank;
    if (auto* table = qobject_cast<TableWidget*>(target)) {
        // Puts the current cell at a known, existing position before the pointer goes to the blank
        // one.
        table->setCurrentCell(0, 0);
        // Where the ninth cell would be on the nine-output model.
        blank = QPoint(table->columnViewportPosition(2) + table->columnWidth(2) / 2,
                       table->rowViewportPosition(2) + table->rowHeight(2) / 2);
        // If the grid did have an item here, the case would be testing the wrong place, so the
        // premise is checked before the click.
        QVERIFY(!table->itemAt(blank));
    } else {
        auto* list = window->findChild<ListWidget*>(viewName);
        // Five pixels above the lower edge, which is blank only while the entries do not fill the
        // list. The check below fails the case if they ever do.
        blank = QPoint(list->viewport()->width() / 2, list->viewport()->height() - 5);
        QVERIFY(!list->itemAt(blank));
    }
    // Does the work of withMenuAt by hand, because a blank point cannot be expressed as a Spot.
    // The menu is closed if one does open, so that the case fails on the flag instead of hanging
    // in the menu.
    bool shown = false;
    QPointer<QTimer> poll = DialogDriver::whenMenu([&shown](QMenu* menu) {
        shown = true;
        menu->close();
    });
    DialogDriver::rightClick(target, blank);
    delete poll;
    QVERIFY(!shown);
    QCOMPARE(commands(), QByteArray());
}

void TestPortMenus::clearActsOnTheCellUnderThePointer_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<Spot>("selected");
    QTest::addColumn<Spot>("pointed");
    // The exact bytes expected for the cell pointed at. A second command for the selected cell
    // would make the comparison fail.
    QTest::addColumn<QByteArray>("sent");

    // Cell (1, 1) is output 1*3 + 1 + 1 = 5, hence 0VIDEO5.
    QTest::newRow("video") << VideoTab << cell("videoTableWidget", 0, 0) << cell("videoTableWidget", 1, 1)
                           << QByteArray("{param=0VIDEO5}");
    QTest::newRow("infrared") << InfraredTab << cell("InfaredTable", 0, 0) << cell("InfaredTable", 0, 2)
                              << QByteArray("{param=0IR3}");
    // HDMI-audio outputs are numbered from 101 in the protocol: cell (0, 1) is output 2 and is
    // sent as 102. The selected cell (2, 2) is output 9, reported as audio109 in the routes
    // delivered below.
    QTest::newRow("HDMI audio") << AudioTab << cell("audioHDMITable", 2, 2) << cell("audioHDMITable", 0, 1)
                                << QByteArray("{param=0AUDIO102}");
}

void TestPortMenus::clearActsOnTheCellUnderThePointer()
{
    QFETCH(int, tab);
    QFETCH(Spot, selected);
    QFETCH(Spot, pointed);
    QFETCH(QByteArray, sent);

    // Routes both the selected and the pointed cell of all three rows, so that each has something
    // to lose.
    deliver(
        R"({"video1":1,"video5":5,"mode":6}{"IR1":1,"IR3":3}{"audio101":101,"audio102":102,"audio109":103})");
    showTab(tab);
    auto* table = window->findChild<TableWidget*>(selected.view);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(selected));
    // Read before the clear and required to be non-empty; otherwise the final comparison of two
    // empty texts would pass without proving anything.
    const QString untouched = table->itemWidget(selected.row, selected.column)->inputText();
    QVERIFY(!untouched.isEmpty());

    QVERIFY(withMenuAt(pointed, [](QMenu* menu) { DialogDriver::choose(menu, {QStringLiteral("Clear")}); }));
    QCOMPARE(commands(), sent);
    // The clear waits for the switcher's report on the cell pointed at; the selected one is left.
    const auto outputAt = [table](const Spot& spot) {
        // Takes the output number from the cell's own data, as routeMark is asked by output and
        // not by row and column.
        return table->item(spot.row, spot.column)->data(TableWidget::OutputRole).toInt();
    };
    QCOMPARE(table->routeMark(outputAt(pointed)), RouteMark::Pending);
    QCOMPARE(table->routeMark(outputAt(selected)), RouteMark::None);
    QCOMPARE(table->itemWidget(selected.row, selected.column)->inputText(), untouched);
}

void TestPortMenus::entriesOpenTheirPortsDialog_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<int>("tab");
    QTest::addColumn<Spot>("spot");
    // When not empty, the port is renamed first through its own menu, and the title is then
    // expected to end with " · " and that name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("path");
    // Empty for entries that act at once without a dialog; the expected title and feedback are
    // then empty as well.
    QTest::addColumn<QString>("dialogClass");
    QTest::addColumn<QString>("title");
    QTest::addColumn<InDialog>("action");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QByteArray>("sent");

    const QByteArray nine(R"({"type":"QVK0809"})");
    const int hdmi = ListWidget::HdmiKind;
    const QString told = QStringLiteral("Sent to the switcher: %1");
    // This row expects output 5 at cell (1, 0), which means four cells to a row: 1*4 + 0 + 1 = 5.
    // With three to a row the same cell would be output 4, so the row catches port numbers worked
    // out for the wrong grid.
    QTest::newRow("test pattern of the eight-output model's fifth output")
        << QByteArray(R"({"type":"QVK0808"})") << VideoTab << cell("videoTableWidget", 1, 0) << ""
        << QStringList{"Graphics Test"} << "GraphicsTestDialog"
        << "Output Graphics Test · Output 5" << InDialog::WhiteGrid << told.arg("White Grid")
        << QByteArray("{param=Out_Pattern5/8}");
    QTest::newRow("test pattern from the joint table")
        << nine << JointTab << cell("JointTableWidget", 0, 1) << "Stage" << QStringList{"Graphics Test"}
        << "GraphicsTestDialog"
        << "Output Graphics Test · Output 2 · Stage" << InDialog::WhiteGrid << told.arg("White Grid")
        << QByteArray("{param=Out_Pattern2/8}");
    QTest::newRow("resolution of a named video output")
        << nine << VideoTab << cell("videoTableWidget", 0, 2) << "Projector" << QStringList{"Resolution"}
        << "ResolutionSetDialog"
        << "Output 3 · Projector" << InDialog::ChooseFullHd << told.arg("1920x1080x60Hz")
        << QByteArray("{param=Port3/1920x1080x60Hz!}");
    // The HDMI-audio table sets the resolution of the video output itself, so the command names
    // port 2 and not 102.
    QTest::newRow("resolution from the HDMI-audio table")
        << nine << AudioTab << cell("audioHDMITable", 0, 1) << "" << QStringList{"Resolution"}
        << "ResolutionSetDialog"
        << "Output 2" << InDialog::ChooseFullHd << told.arg("1920x1080x60Hz")
        << QByteArray("{param=Port2/1920x1080x60Hz!}");
    QTest::newRow("test pattern of an input")
        << nine << VideoTab << entry(hdmi, 2) << "" << QStringList{"GraphicsTest"} << "GraphicsTestDialog"
        << "Input Graphics Test · Input 2" << InDialog::WhiteGrid << told.arg("White Grid")
        << QByteArray("{param=In_Pattern2/8}");
    // The first command is sent by opening the dialog, the second by the erase button. Both are
    // expected because commands() is read once, after the dialog has closed.
    QTest::newRow("OSD logo of an input")
        << nine << VideoTab << entry(hdmi, 6) << "" << QStringList{"OSD Setting"} << "TitleOrOsdDialog"
        << "OSD Setting · Input 6" << InDialog::EraseOverlay << ""
        << QByteArray("{param=Get_OSD6}{param=EraseOSD}");
    // The command names the receiving input first and the source output second: 4/2 copies from
    // output 2 to input 4.
    QTest::newRow("EDID of a named input")
        << nine << VideoTab << entry(hdmi, 4) << "Camera" << QStringList{"EDID"} << "EdidSettingDilog"
        << "Input 4 · Camera" << InDialog::CopyFromSecondOutput
        << told.arg("copy the EDID of output 2 to this input.") << QByteArray("{param=Copy_EDID4/2}");
    // The embedded audio of HDMI input 3 is addressed as 100 + 3 = 103, while audio input 3 in the
    // next row is plain 3. A mix-up of the two kinds shows in the command.
    QTest::newRow("volume of an HDMI input")
        << nine << VideoTab << entry(hdmi, 3) << "" << QStringList{"Volume Setting"} << "VolumnSettingDialog"
        << "Input 3, embedded audio" << InDialog::VolumeStepUp << ""
        << QByteArray("{param=Get_Volume}{param=Volume103/1}");
    QTest::newRow("volume of a named audio input")
        << nine << AudioTab << entry(ListWidget::AudioKind, 3) << "Lectern" << QStringList{"Volume Setting"}
        << "VolumnSettingDialog"
        << "Audio 3 · Lectern" << InDialog::VolumeStepUp << ""
        << QByteArray("{param=Get_Volume}{param=Volume3/1}");
    // Opening and closing this dialog without a choice must send nothing.
    QTest::newRow("resolution of an input")
        << nine << VideoTab << entry(hdmi, 5) << "" << QStringList{"Resolution"} << "ResolutionSetDialog"
        << "Input 5" << InDialog::Nothing << "" << QByteArray();
    // The path chooses "Digital Audio", which is sent as /0; the next row chooses "Analog Audio",
    // sent as /1. The number before the slash is the output: cell (0, 1) is 2 here, and cell (1,
    // 0) is 1*3 + 0 + 1 = 4 there.
    QTest::newRow("analog audio of an analog output")
        << nine << AudioTab << cell("AudioTable", 0, 1) << "" << QStringList{"Audio Mode", "Digital Audio"}
        << ""
        << "" << InDialog::Nothing << "" << QByteArray("{param=Analog_sel2/0}");
    QTest::newRow("audio mode of an HDMI-audio output")
        << nine << AudioTab << cell("audioHDMITable", 1, 0) << "" << QStringList{"Audio Mode", "Analog Audio"}
        << ""
        << "" << InDialog::Nothing << "" << QByteArray("{param=Analog_sel4/1}");
}

void TestPortMenus::entriesOpenTheirPortsDialog()
{
    QFETCH(QByteArray, model);
    QFETCH(int, tab);
    QFETCH(Spot, spot);
    QFETCH(QString, name);
    QFETCH(QStringList, path);
    QFETCH(QString, dialogClass);
    QFETCH(QString, title);
    QFETCH(InDialog, action);
    QFETCH(QString, told);
    QFETCH(QByteArray, sent);

    deliver(model + R"({"out1":"1024x768x60Hz","out2":"800x600x60Hz"})");
    showTab(tab);
    // Nothing reads the commands between this rename and the end of the case, so a rename that
    // sent something would spoil the final comparison.
    if (!name.isEmpty())
        renameAt(spot, name);
    // Filled in by the handler while withMenuAt is still running. If the expected dialog never
    // opens, these keep their initial values and the comparisons below fail.
    bool opened = false;
    QString shownTitle;
    QString shownTold;
    if (!dialogClass.isEmpty()) {
        DialogDriver::whenModal(dialogClass, [&](QDialog* dialog) {
            opened = true;
            // The dialogs keep their heading in labels of different names, so both names are tried
            // and the one found supplies the title.
            for (const char* heading : {"titleLabel", "resolutionlb"}) {
                if (auto* label = dialog->findChild<QLabel*>(QLatin1String(heading)))
                    shownTitle = label->text();
            }
            QCOMPARE(dialog->windowTitle(), shownTitle);
            switch (action) {
            case InDialog::Nothing:
                break;
            case InDialog::WhiteGrid:
                DialogDriver::click(dialog, QStringLiteral("radioButton_WhiteGrid"));
                break;
            case InDialog::ChooseFullHd:
                DialogDriver::chooseEntry(dialog->findChild<QComboBox*>(QStringLiteral("comBoxResolution")),
                                          QStringLiteral("1920x1080x60Hz"));
                break;
            case InDialog::CopyFromSecondOutput:
                DialogDriver::chooseEntry(dialog->findChild<QComboBox*>(QStringLiteral("comBoxOutPutPort")),
                                          QStringLiteral("Output Port 2"));
                // Copying needs the apply button. The test pattern and resolution steps above are
                // expected to send as soon as the choice is made.
                DialogDriver::click(dialog, QStringLiteral("btnApply"));
                break;
            case InDialog::VolumeStepUp:
                // One press moves the slider by a single step, which gives the 1 at the end of the
                // expected volume commands.
                QTest::keyClick(dialog->findChild<QSlider*>(QStringLiteral("volumnSplider")), Qt::Key_Right);
                break;
            case InDialog::EraseOverlay:
                DialogDriver::click(dialog, QStringLiteral("EraseBtn"));
                break;
            }
            // The feedback is read after the action and before the close button, while the labels
            // still exist. A dialog with neither label leaves the text empty.
            for (const char* feedback : {"sentLabel", "uploadStatus"}) {
                if (auto* label = dialog->findChild<QLabel*>(QLatin1String(feedback)))
                    shownTold = label->text();
            }
            // Closing ends the modal loop; until then withMenuAt below cannot return.
            DialogDriver::click(dialog, QStringLiteral("btnClose"));
        });
    }
    QVERIFY(withMenuAt(spot, [path](QMenu* menu) { DialogDriver::choose(menu, path); }));
    QCOMPARE(opened, !dialogClass.isEmpty());
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownTold, told);
    QCOMPARE(commands(), sent);
}

// ---- Renaming

void TestPortMenus::videoOutputHasOneNameInThreeTables_data()
{
    // All rows rename output 2, at cell (0, 1), each from a different table or by a different
    // route, and expect the same result.
    QTest::addColumn<int>("tab");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<bool>("byKey");

    QTest::newRow("video table, menu") << VideoTab << cell("videoTableWidget", 0, 1) << false;
    QTest::newRow("joint table, menu") << JointTab << cell("JointTableWidget", 0, 1) << false;
    QTest::newRow("joint table, F2") << JointTab << cell("JointTableWidget", 0, 1) << true;
    QTest::newRow("HDMI-audio table, menu") << AudioTab << cell("audioHDMITable", 0, 1) << false;
}

void TestPortMenus::videoOutputHasOneNameInThreeTables()
{
    QFETCH(int, tab);
    QFETCH(Spot, spot);
    QFETCH(bool, byKey);

    showTab(tab);
    if (byKey) {
        auto* table = window->findChild<TableWidget*>(spot.view);
        // F2 goes by the current cell and involves no pointer, so the cell is made current
        // directly.
        table->setCurrentCell(spot.row, spot.column);
        DialogDriver::whenModal(QStringLiteral("RenameDialog"), [](QDialog* dialog) {
            DialogDriver::retype(dialog, QStringLiteral("RenameLineedit"), QStringLiteral("Projector"));
            // Confirms with the Return key in the field, where renameAt uses the OK button, so
            // both ways of accepting are covered.
            QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("RenameLineedit")), Qt::Key_Return);
        });
        QTest::keyClick(table, Qt::Key_F2);
    } else {
        renameAt(spot, QStringLiteral("Projector"));
    }

    // Also checks that output 3 next to it keeps its default name. The same check runs again after
    // the restart.
    const auto shownEverywhere = [this] {
        for (const char* table : {"videoTableWidget", "JointTableWidget", "audioHDMITable"})
            QCOMPARE(label({QLatin1String(table), 0, 1, "out:"}), QStringLiteral("out:[2] Projector"));
        QCOMPARE(label({"videoTableWidget", 0, 2, "out:"}), QStringLiteral("out:[3] Output 3"));
    };
    shownEverywhere();
    // Asks the store living in the window. Further down a newly built store is asked instead,
    // which shows that the name was saved and not merely held in memory.
    QCOMPARE(window->findChild<PortNameStore*>()->nameInForce(OutputName, 2), QStringLiteral("Projector"));
    QCOMPARE(commands(), QByteArray());

    // The next rename of the output, from any of the three tables, starts from the new name.
    for (const auto& [table, at] : {std::pair<int, Spot>{VideoTab, cell("videoTableWidget", 0, 1)},
                                    {JointTab, cell("JointTableWidget", 0, 1)},
                                    {AudioTab, cell("audioHDMITable", 0, 1)}}) {
        showTab(table);
        // Declared inside the loop, so a dialog that fails to open for a later table cannot pass
        // on the text read for an earlier one.
        QString offered;
        DialogDriver::whenModal(QStringLiteral("RenameDialog"), [&offered](QDialog* dialog) {
            offered = dialog->findChild<QLineEdit*>(QStringLiteral("RenameLineedit"))->text();
            DialogDriver::click(dialog, QStringLiteral("btnCancel"));
        });
        QVERIFY(
            withMenuAt(at, [](QMenu* menu) { DialogDriver::choose(menu, {QStringLiteral("Rename(F2)")}); }));
        QCOMPARE(offered, QStringLiteral("Projector"));
    }

    QCOMPARE(PortNameStore().portNames(OutputName).value(2), QStringLiteral("Projector"));
    // The window must go before startWindow replaces the session. The names in the database stay,
    // since init is not run again.
    window.reset();
    startWindow();
    shownEverywhere();
}

void TestPortMenus::audioAndInfraredOutputsHaveTheirOwnNames_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("storedUnder"); // 0 analog audio, 1 infrared

    // Cell (0, 2) is output 3 in both rows, the number used by the label checks and the store
    // lookups.
    QTest::newRow("analog audio") << AudioTab << cell("AudioTable", 0, 2) << "Booth" << 0;
    QTest::newRow("infrared") << InfraredTab << cell("InfaredTable", 0, 2) << "Rack" << 1;
}

void TestPortMenus::audioAndInfraredOutputsHaveTheirOwnNames()
{
    QFETCH(int, tab);
    QFETCH(Spot, spot);
    QFETCH(QString, name);
    QFETCH(int, storedUnder);

    showTab(tab);
    renameAt(spot, name);

    const auto check = [&] {
        QCOMPARE(label({spot.view, 0, 2, "out:"}), QStringLiteral("out:[3] %1").arg(name));
        QCOMPARE(label({"AudioTable", 0, 1, "out:"}), QStringLiteral("out:[2] Audio 2"));
        // The third output of the other tables must not show the new name. The renamed table
        // itself is skipped, and the table's name is the failure message, as the loop would
        // otherwise not tell which one failed.
        for (const char* other : {"videoTableWidget", "audioHDMITable", "AudioTable", "InfaredTable"}) {
            if (spot.view != QLatin1String(other)) {
                QVERIFY2(!label({QLatin1String(other), 0, 2, "out:"}).contains(name), other);
            }
        }
    };
    check();
    PortNameStore store;
    QCOMPARE((storedUnder == 0 ? store.audioOutputNames() : store.irOutputNames()).value(3), name);
    // The video output with the same number has no stored name: value() gives an empty string for
    // a number without an entry.
    QCOMPARE(store.portNames(OutputName).value(3), QString());
    window.reset();
    startWindow();
    check();
}

void TestPortMenus::inputRenameRelabelsTheRoutedCells_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<QString>("name");
    // The complete list of change notices expected, so a rename announced twice or for the wrong
    // kind of input fails.
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QVector<CellLabel>>("labels");

    // Routes: video 1 from input 4, video 2 from input 5; analog audio 1 from HDMI 4 (104), 2 from
    // audio input 4; HDMI audio 101 from 104; infrared 1 from input 4.
    QTest::newRow("HDMI input") << VideoTab << entry(ListWidget::HdmiKind, 4) << "Camera"
                                << QStringList{"video input 4 Camera"}
                                << QVector<CellLabel>{{"videoTableWidget", 0, 0, "[4] Camera"},
                                                      {"JointTableWidget", 0, 0, "[4] Camera"},
                                                      {"videoTableWidget", 0, 1, "[5] Input 5"},
                                                      {"AudioTable", 0, 0, "[4] Camera"},
                                                      {"AudioTable", 0, 1, "[4] Audio 4"},
                                                      {"audioHDMITable", 0, 0, "[4] Camera"},
                                                      {"InfaredTable", 0, 0, "[4] Camera"}};
    // Input number 4 exists as HDMI and as audio. Just the analog audio cell fed by audio input 4
    // may change here; the cells fed by HDMI input 4 show "[4]" too but must keep "Input 4".
    QTest::newRow("audio input") << AudioTab << entry(ListWidget::AudioKind, 4) << "Lectern"
                                 << QStringList{"audio input 4 Lectern"}
                                 << QVector<CellLabel>{{"videoTableWidget", 0, 0, "[4] Input 4"},
                                                       {"AudioTable", 0, 0, "[4] Input 4"},
                                                       {"AudioTable", 0, 1, "[4] Lectern"},
                                                       {"audioHDMITable", 0, 0, "[4] Input 4"},
                                                       {"InfaredTable", 0, 0, "[4] Input 4"}};
}

void TestPortMenus::inputRenameRelabelsTheRoutedCells()
{
    QFETCH(int, tab);
    QFETCH(Spot, spot);
    QFETCH(QString, name);
    QFETCH(QStringList, notices);
    QFETCH(QVector<CellLabel>, labels);

    // In the audio routes a source of 104 means the sound of HDMI input 4 (100 + 4), while a
    // source of 4 is audio input 4. That is how the same digit ends up with two different names in
    // the labels.
    const QByteArray routes(R"({"video1":4,"video2":5,"mode":6}{"audio1":104,"audio2":4,"audio101":104})"
                            R"({"IR1":4})");
    deliver(routes);
    showTab(tab);

    QStringList heard;
    // The handler writes to a local list by reference, so it is disconnected as soon as the rename
    // is done. It listens to the window's own store, the one the dialog changes.
    const QMetaObject::Connection listening =
        connect(window->findChild<PortNameStore*>(), &PortNameStore::portNameChangedSig, this,
                [&](int kind, int port, const QString& given) {
                    heard << QStringLiteral("%1 %2 %3")
                                 .arg(kind == AudioInputName ? "audio input" : "video input")
                                 .arg(port)
                                 .arg(given);
                });
    renameAt(spot, name);
    disconnect(listening);

    QCOMPARE(heard, notices);
    for (const CellLabel& where : labels)
        QCOMPARE(label(where), where.label);
    // Finds the entry by kind and number and returns its text, or an empty string when there is
    // none, which fails the comparison. It looks up the list anew on each call, so it also works
    // on the window built after the restart.
    const auto entryText = [&] {
        auto* list = window->findChild<ListWidget*>(QStringLiteral("listWidget"));
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            if (item->data(ListWidget::KindRole).toInt() == spot.row &&
                item->data(ListWidget::NumberRole).toInt() == spot.column)
                return item->text();
        }
        return QString();
    };
    QCOMPARE(entryText(), QStringLiteral(" [4] %1").arg(name));
    QCOMPARE(commands(), QByteArray());

    window.reset();
    startWindow();
    QCOMPARE(entryText(), QStringLiteral(" [4] %1").arg(name));
    // The names come back from the database but the routes do not: the new session has to be told
    // them again before the cells have inputs to label.
    deliver(routes);
    for (const CellLabel& where : labels)
        QCOMPARE(label(where), where.label);
}

void TestPortMenus::renameTakesOnlyARealName_data()
{
    // Output 1 is renamed in each row; "shown" is its label afterwards in both the video and the
    // HDMI-audio table.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button"); // how the operator leaves the dialog
    QTest::addColumn<QString>("shown");

    // Blanks at the ends are expected to be cut off, in the label as well as in the stored name.
    QTest::newRow("blanks around") << "  Stage  "
                                   << "btnOk"
                                   << "out:[1] Stage";
    QTest::newRow("only blanks, Enter") << "   "
                                        << "Enter"
                                        << "out:[1] Output 1";
    QTest::newRow("cancelled") << "Stage"
                               << "btnCancel"
                               << "out:[1] Output 1";
    QTest::newRow("closed") << "Stage"
                            << "btnClose"
                            << "out:[1] Output 1";
}

void TestPortMenus::renameTakesOnlyARealName()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, shown);

    DialogDriver::whenModal(QStringLiteral("RenameDialog"), [typed, button](QDialog* dialog) {
        DialogDriver::retype(dialog, QStringLiteral("RenameLineedit"), typed);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("RenameLineedit"));
        // The other values are object names of buttons and can be clicked as they are. "Enter" is
        // not, so it is replaced by the cancel button once the key has been tried.
        QString leaveWith = button;
        if (button == QLatin1String("Enter")) {
            QTest::keyClick(field, Qt::Key_Return);
            // Enter with a blank name leaves the dialog open; the operator gives up.
            QVERIFY(dialog->isVisible());
            leaveWith = QStringLiteral("btnCancel");
        }
        DialogDriver::click(dialog, leaveWith);
    });
    QVERIFY(withMenuAt(cell("videoTableWidget", 0, 0),
                       [](QMenu* menu) { DialogDriver::choose(menu, {QStringLiteral("Rename(F2)")}); }));
    QCOMPARE(label({"videoTableWidget", 0, 0, "out:"}), shown);
    QCOMPARE(label({"audioHDMITable", 0, 0, "out:"}), shown);
    // A refused or abandoned rename must leave no stored entry at all, not even one holding the
    // default name.
    QCOMPARE(PortNameStore().portNames(OutputName).value(1),
             shown == QLatin1String("out:[1] Stage") ? QStringLiteral("Stage") : QString());
}

void TestPortMenus::f2RenamesTheCurrentVisibleItem_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<Spot>("current");
    // The text already in the field when the dialog opens. Cell (1, 1) is output 1*3 + 1 + 1 = 5
    // and cell (2, 0) is output 2*3 + 0 + 1 = 7.
    QTest::addColumn<QString>("offered"); // empty: no dialog

    QTest::newRow("video cell") << VideoTab << cell("videoTableWidget", 1, 1) << "Output 5";
    QTest::newRow("infrared cell") << InfraredTab << cell("InfaredTable", 2, 0) << "Output 7";
    QTest::newRow("HDMI entry") << VideoTab << entry(ListWidget::HdmiKind, 2) << "Input 2";
    QTest::newRow("audio entry") << AudioTab << entry(ListWidget::AudioKind, 6) << "Audio 6";
    // The audio entries are hidden outside the Audio tab; one left current there is not renamed.
    QTest::newRow("hidden audio entry") << VideoTab << entry(ListWidget::AudioKind, 6) << "";
}

void TestPortMenus::f2RenamesTheCurrentVisibleItem()
{
    QFETCH(int, tab);
    QFETCH(Spot, current);
    QFETCH(QString, offered);

    QAbstractItemView* target = view(current);
    // List entries are clicked on the audio tab, where both kinds are visible, before the row's
    // own tab is shown. That is how the last row gets a current entry that is then hidden.
    if (auto* list = qobject_cast<ListWidget*>(target)) {
        showTab(AudioTab);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(current));
        // Makes sure the click hit the wanted entry, as pointOf would have returned (0, 0) for a
        // missing one.
        QCOMPARE(list->currentItem()->data(ListWidget::NumberRole).toInt(), current.column);
    }
    // Tables are clicked after this switch, because their own page has to be showing for the click
    // to land on the cell.
    showTab(tab);
    if (auto* table = qobject_cast<TableWidget*>(target))
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(current));

    QString seen;
    // In the row without a dialog this poll never fires. It is deleted after the key press so that
    // it cannot write to the local string later or catch a dialog of the next row.
    QPointer<QTimer> poll = DialogDriver::whenModal(QStringLiteral("RenameDialog"), [&seen](QDialog* dialog) {
        seen = dialog->findChild<QLineEdit*>(QStringLiteral("RenameLineedit"))->text();
        DialogDriver::click(dialog, QStringLiteral("btnCancel"));
    });
    QTest::keyClick(target, Qt::Key_F2);
    delete poll;
    // An empty text here means that no dialog opened, since the default names offered in the other
    // rows are never empty.
    QCOMPARE(seen, offered);
}

QVK_TEST_MAIN_SHARDED(TestPortMenus)
#include "TestPortMenus.moc"
