// The Setting page's device list as an administrator uses it: each change goes through its dialog,
// which names a refusal and stays open; a removal asks first and takes the device's presets, names
// and locks only after a Yes; an operator finds the buttons greyed with the reason.
#include "AccessControl.h"
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "DeviceKeepings.h"
#include "DeviceStore.h"
#include "DevicesPanel.h"
#include "DialogDriver.h"
#include "TestEnvironment.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// Runs the real panel on real stores and works its buttons and dialogs. init() builds accounts,
// access control and device store, adds the device "Hall" beside the configured one and then opens
// the panel on them. Tests register what to do in a dialog, click the button that opens it and
// compare three views of the outcome: the panel's signals, the rows of its table and the store.
// The environment is shared by all tests, so cleanup() removes the devices a test leaves behind.
constexpr PasswordHash::Cost cheapCost{1, 8};
constexpr int port = 5000;

// Each row as the operator reads it: "name | address:port | model".
QStringList rowsOf(QTableWidget* table)
{
    QStringList rows;
    // The three texts go into a single arg() call, which fills all places at once, so a "%1"
    // inside a device name would stay as it is.
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append(
            QStringLiteral("%1 | %2 | %3")
                .arg(table->item(row, 0)->text(), table->item(row, 1)->text(), table->item(row, 2)->text()));
    return rows;
}

} // namespace

class TestDevicesPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addingNamesARefusalAndStaysOpen();
    void renamingAndReaddressingAreTold_data();
    void renamingAndReaddressingAreTold();
    void removingAsksFirst_data();
    void removingAsksFirst();
    void anOperatorFindsTheButtonsGreyed();

private:
    // Looked up at each call because init() builds a new panel for every test and data row.
    QTableWidget* table() const { return panel->findChild<QTableWidget*>(QStringLiteral("devicesTable")); }
    QPushButton* button(const char* name) const
    {
        return panel->findChild<QPushButton*>(QLatin1String(name));
    }

    TestEnvironment env;
    std::unique_ptr<AccountsStore> accounts;
    std::unique_ptr<AccessControl> access;
    std::unique_ptr<DeviceStore> store;
    // Declared last and so destroyed first, before the store and the access control it was given
    // pointers to.
    std::unique_ptr<DevicesPanel> panel;
};

void TestDevicesPanel::init()
{
    // Must come before mergeConfig() below, which takes the first device from this file. It has no
    // other name, so its row shows the address twice.
    env.writeConfig(QStringLiteral("127.0.17.30"), port);
    accounts = std::make_unique<AccountsStore>(QStringLiteral("initial"), cheapCost);
    accounts->setActingAccount(AccountsStore::AdminName);
    accounts->addUser(QStringLiteral("olga"), QStringLiteral("olga-pass"));
    access = std::make_unique<AccessControl>(accounts.get());
    access->signIn(AccountsStore::AdminName);
    store = std::make_unique<DeviceStore>();
    ConfigStore config(env.configPath());
    store->mergeConfig(config);
    store->setActingAccount(AccountsStore::AdminName);
    QString problem;
    const std::optional<DeviceStore::Device> hall =
        store->add(QStringLiteral("Hall"), QStringLiteral("127.0.17.31"), port, &problem);
    // A refused device comes back as an empty optional, with the reason in problem.
    QVERIFY2(hall, qPrintable(problem));
    // Gives the hall a model to show. The first device is never noted as seen, so the tables below
    // hold both a model and "not seen yet".
    QVERIFY(store->noteSeen(hall->id, QStringLiteral("QVK0808"), QString()));
    panel = std::make_unique<DevicesPanel>(store.get(), access.get());
    panel->show();
    // The tests click on real widgets, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
}

void TestDevicesPanel::cleanup()
{
    // The panel goes first, so that it does not follow the removals below.
    panel.reset();
    // Every test starts from the first device and the hall.
    store->setActingAccount(AccountsStore::AdminName);
    // Also removes a hall that a test has renamed: "Main hall" no longer matches the name kept
    // here.
    for (const DeviceStore::Device& device : store->devices()) {
        if (device.id != DeviceStore::FirstDevice && device.name != QLatin1String("Hall"))
            store->remove(device.id, nullptr);
    }
    // value() and not at(), because a test may have removed or renamed the hall. The list then
    // holds the first device alone, and value(1) yields a default Device where at(1) would be out
    // of range.
    const DeviceStore::Device hall = store->devices().value(1);
    store->remove(hall.id, nullptr);
}

void TestDevicesPanel::addingNamesARefusalAndStaysOpen()
{
    QSignalSpy added(panel.get(), &DevicesPanel::deviceAddedSig);
    QStringList tips;
    // Registered before the click, since the click returns only when the dialog it opened has
    // closed.
    DialogDriver::whenModal(QStringLiteral("DeviceDialog"), [&tips](QDialog* dialog) {
        // Differs from the existing "Hall" only in case, so the refusal shows that names are
        // compared without regard to case. The tip repeats the name as typed.
        DialogDriver::retype(dialog, QStringLiteral("nameEdit"), QStringLiteral("hall"));
        DialogDriver::retype(dialog, QStringLiteral("addressEdit"), QStringLiteral("127.0.17.32"));
        DialogDriver::retype(dialog, QStringLiteral("portEdit"), QStringLiteral("23"));
        DialogDriver::click(dialog, QStringLiteral("btnOk"));
        QVERIFY(dialog->isVisible());
        tips.append(dialog->findChild<QLabel*>(QStringLiteral("tipLabel"))->text());
        DialogDriver::retype(dialog, QStringLiteral("nameEdit"), QStringLiteral(" Room A "));
        DialogDriver::click(dialog, QStringLiteral("btnOk"));
    });
    DialogDriver::click(panel.get(), QStringLiteral("addDeviceBtn"));

    QCOMPARE(tips, QStringList{"Another device is called \"hall\" already."});
    // OK was clicked twice, but the refused attempt must not be announced.
    QCOMPARE(added.size(), 1);
    const auto device = added.first().first().value<DeviceStore::Device>();
    QCOMPARE(device, store->devices().last());
    QCOMPARE(device.name, QStringLiteral("Room A"));
    // The extra parentheses around the list keep the commas inside its braces from being taken as
    // separators of the macro's arguments.
    QCOMPARE(rowsOf(table()),
             (QStringList{"127.0.17.30 | 127.0.17.30:5000 | not seen yet",
                          "Hall | 127.0.17.31:5000 | QVK0808", "Room A | 127.0.17.32:23 | not seen yet"}));
    // The new device is the one selected.
    QCOMPARE(panel->selectedDevice(), device.id);
}

void TestDevicesPanel::renamingAndReaddressingAreTold_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told"); // the signal's arguments; empty: none
    QTest::addColumn<QString>("row");  // the hall's row afterwards

    QTest::newRow("rename") << "renameDeviceBtn"
                            << "nameEdit"
                            << "Main hall"
                            << "renamed Main hall"
                            << "Main hall | 127.0.17.31:5000 | QVK0808";
    // A device's own name does not count as taken: the dialog closes without a refusal, and as
    // nothing changed, no signal is sent.
    QTest::newRow("rename to the same name") << "renameDeviceBtn"
                                             << "nameEdit"
                                             << "Hall" << QString() << "Hall | 127.0.17.31:5000 | QVK0808";
    // Only the address is typed, so the port stays 5000. The model survives the move as well.
    QTest::newRow("readdress") << "readdressDeviceBtn"
                               << "addressEdit"
                               << "127.0.17.33"
                               << "readdressed 127.0.17.33:5000"
                               << "Hall | 127.0.17.33:5000 | QVK0808";
    QTest::newRow("readdress to the same place")
        << "readdressDeviceBtn"
        << "addressEdit"
        << "127.0.17.31" << QString() << "Hall | 127.0.17.31:5000 | QVK0808";
}

void TestDevicesPanel::renamingAndReaddressingAreTold()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, told);
    QFETCH(QString, row);

    // The hall is second in the store and second in the table, so index 1 here and row 1 below
    // mean the same device.
    const int hall = store->devices().at(1).id;
    // Both signals write into one list, so a rename that also announced a new address would show
    // up as an extra entry.
    QStringList heard;
    connect(panel.get(), &DevicesPanel::deviceRenamedSig, this, [&](int id, const QString& name) {
        heard.append(QStringLiteral("%1 renamed %2").arg(id).arg(name));
    });
    connect(panel.get(), &DevicesPanel::deviceReaddressedSig, this,
            [&](int id, const QString& address, int newPort) {
                heard.append(QStringLiteral("%1 readdressed %2:%3").arg(id).arg(address).arg(newPort));
            });
    // The rename and readdress buttons act on the selected row.
    table()->selectRow(1);
    DialogDriver::whenModal(QStringLiteral("DeviceDialog"), [&](QDialog* dialog) {
        DialogDriver::retype(dialog, field, typed);
        DialogDriver::click(dialog, QStringLiteral("btnOk"));
    });
    DialogDriver::click(panel.get(), buttonName);

    // The id is put in front of the expected text, so with id 7 the first row expects "7 renamed
    // Main hall". An empty told expects no signal at all.
    QCOMPARE(heard,
             told.isEmpty() ? QStringList() : QStringList{QStringLiteral("%1 %2").arg(hall).arg(told)});
    QCOMPARE(rowsOf(table()).value(1), row);
    QCOMPARE(panel->selectedDevice(), hall);
}

void TestDevicesPanel::removingAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps everything") << false;
    QTest::newRow("Yes removes the device and its data") << true;
}

void TestDevicesPanel::removingAsksFirst()
{
    QFETCH(bool, yes);
    const int hall = store->devices().at(1).id;
    // Gives the hall data of its own, so that the test can tell whether the data goes or stays
    // along with the device.
    QVERIFY(DeviceKeepings::give(hall, QStringLiteral("hall")));
    const QStringList before = rowsOf(table());
    QSignalSpy removed(panel.get(), &DevicesPanel::deviceRemovedSig);

    // The first device stays whatever is asked.
    table()->selectRow(0);
    // A greyed button has to say why, so the tooltip must not be empty.
    QVERIFY(!button("removeDeviceBtn")->isEnabled());
    QVERIFY(!button("removeDeviceBtn")->toolTip().isEmpty());

    table()->selectRow(1);
    QString question;
    DialogDriver::whenModal(QStringLiteral("MsgDlg"), [&](QDialog* box) {
        question = box->findChild<QLabel*>(QStringLiteral("label"))->text();
        // Nothing is gone while the question is open.
        QCOMPARE(DeviceKeepings::of(hall), QStringLiteral("hall hall hall"));
        DialogDriver::click(box, yes ? QStringLiteral("btnYes") : QStringLiteral("btnNo"));
    });
    DialogDriver::click(panel.get(), QStringLiteral("removeDeviceBtn"));

    QCOMPARE(question,
             QStringLiteral("Remove the device \"Hall\" (127.0.17.31:5000)? Its presets, port names and "
                            "output locks are removed with it."));
    // After a No there is no signal, and both the table and the device's data are as before.
    if (!yes) {
        QCOMPARE(removed.size(), 0);
        QCOMPARE(rowsOf(table()), before);
        QCOMPARE(DeviceKeepings::of(hall), QStringLiteral("hall hall hall"));
        return;
    }
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().first().toInt(), hall);
    QCOMPARE(rowsOf(table()), QStringList{before.first()});
    QVERIFY(!store->device(hall));
    // The three kept texts are joined by spaces, so with all of them gone only the two spaces
    // remain.
    QCOMPARE(DeviceKeepings::of(hall), QStringLiteral("  "));
}

void TestDevicesPanel::anOperatorFindsTheButtonsGreyed()
{
    const char* buttons[] = {"addDeviceBtn", "renameDeviceBtn", "readdressDeviceBtn", "removeDeviceBtn"};
    // With the hall selected an administrator could use all four buttons. On the first row the
    // remove button would be grey for another reason and prove nothing about the operator.
    table()->selectRow(1);
    // Signs in while the panel is open, so the panel has to follow the change of account without
    // being built again.
    access->signIn(QStringLiteral("olga"));
    for (const char* name : buttons) {
        QVERIFY2(!button(name)->isEnabled(), name);
        QCOMPARE(button(name)->toolTip(), AccessControl::refusalText(Privilege::ManageDevices));
    }
    // The list itself is everyone's to read.
    QCOMPARE(rowsOf(table()).size(), 2);
    // The way back is checked too: the buttons work again and the refusal is gone from their
    // tooltips, with no new selection made.
    access->signIn(AccountsStore::AdminName);
    for (const char* name : buttons) {
        QVERIFY2(button(name)->isEnabled(), name);
        QCOMPARE(button(name)->toolTip(), QString());
    }
}

QTEST_MAIN(TestDevicesPanel)
#include "TestDevicesPanel.moc"
