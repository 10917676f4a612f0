// The device list of the Setting page and the administrator's buttons that change it.
#include "DevicesPanel.h"
#include "ui_DevicesPanel.h"

#include "AccessControl.h"
#include "DeviceDialog.h"
#include "DisplayName.h"
#include "MsgDlg.h"

#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QTableWidgetItem>

namespace {

// Fills the device table from the store and turns the button clicks into store changes. The cells
// of a row carry the device's id, so the selection names a device rather than a row and survives a
// refill. A click passes the account check, which also tells the store for whom it acts, and then
// a dialog or a question leads to the store call. Only once the store has taken the change is the
// table refilled and a signal emitted. Selection and sign-in changes both end in the same greying
// routine.
enum Column
{
    NameColumn,
    AddressColumn,
    ModelColumn
};

// The id goes into the item of every column, so whichever selected cell selectedDevice() finds
// first names the device.
QTableWidgetItem* cell(const QString& text, int id)
{
    auto* item = new QTableWidgetItem(text);
    item->setData(Qt::UserRole, id);
    return item;
}

} // namespace

DevicesPanel::DevicesPanel(DeviceStore* store, AccessControl* access, QWidget* parent)
    : QWidget(parent), form(std::make_unique<Ui::DevicesPanel>()), store(store), access(access)
{
    // Lets deviceAddedSig carry its Device through a queued connection as well, which needs the
    // type registered by then.
    qRegisterMetaType<DeviceStore::Device>();
    form->setupUi(this);
    QHeaderView* header = form->devicesTable->horizontalHeader();
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(AddressColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ModelColumn, QHeaderView::ResizeToContents);
    connect(form->devicesTable, &QTableWidget::itemSelectionChanged, this, &DevicesPanel::showPermissions);
    connect(access, &AccessControl::changedSig, this, &DevicesPanel::showPermissions);
    refresh();
}

// Defined here because the unique_ptr's deleter needs the complete Ui class, which the header only
// declares.
DevicesPanel::~DevicesPanel() = default;

void DevicesPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        form->retranslateUi(this);
        // The "not seen yet" text and the tooltips are set by code, so retranslateUi() alone would
        // leave them in the old language.
        refresh();
    }
    QWidget::changeEvent(event);
}

void DevicesPanel::refresh()
{
    // Read before the rows are touched: the id is taken from the table's own cells, which the
    // refill replaces.
    const int selected = selectedDevice();
    const QList<DeviceStore::Device> devices = store->devices();
    QTableWidget* table = form->devicesTable;
    {
        // Without the blocker a shrinking table could report a selection change, and run
        // showPermissions(), while its rows are half refilled.
        const QSignalBlocker blocker(table);
        table->setRowCount(devices.size());
        for (int row = 0; row < devices.size(); ++row) {
            const DeviceStore::Device& device = devices.at(row);
            table->setItem(row, NameColumn, cell(DisplayName::shown(device.name), device.id));
            table->setItem(row, AddressColumn,
                           cell(QStringLiteral("%1:%2").arg(device.address).arg(device.port), device.id));
            // Until its switcher has answered once, nobody knows what it is.
            table->setItem(row, ModelColumn,
                           cell(device.model.isEmpty() ? tr("not seen yet") : device.model, device.id));
        }
    }
    // With nothing selected, as on the first fill, the first device is chosen. After a removal the
    // id read above belongs to the device just removed, so select() finds no row and clears the
    // selection.
    select(selected != 0 ? selected : DeviceStore::FirstDevice);
    // Called explicitly because selecting the row that is already selected emits no signal, while
    // the texts or permissions may still need refreshing.
    showPermissions();
}

int DevicesPanel::selectedDevice() const
{
    const QList<QTableWidgetItem*> chosen = form->devicesTable->selectedItems();
    return chosen.isEmpty() ? 0 : chosen.first()->data(Qt::UserRole).toInt();
}

void DevicesPanel::select(int id)
{
    QTableWidget* table = form->devicesTable;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, NameColumn)->data(Qt::UserRole).toInt() == id) {
            table->selectRow(row);
            return;
        }
    }
    table->clearSelection();
}

void DevicesPanel::showPermissions()
{
    // Greyed, not hidden: the tooltip tells an operator who may.
    const bool allowed = access->allows(Privilege::ManageDevices);
    // Empty when allowed, so that setting it below also removes a refusal left from an earlier
    // account.
    const QString why = allowed ? QString() : AccessControl::refusalText(Privilege::ManageDevices);
    const int selected = selectedDevice();
    form->addDeviceBtn->setEnabled(allowed);
    for (QPushButton* button : {form->renameDeviceBtn, form->readdressDeviceBtn, form->removeDeviceBtn}) {
        button->setEnabled(allowed && selected != 0);
        button->setToolTip(why);
    }
    form->addDeviceBtn->setToolTip(why);
    // Has to follow the loop, which has just enabled the button for any selected device. The test
    // for allowed keeps the refusal text in place for an account that may change nothing.
    if (allowed && selected == DeviceStore::FirstDevice) {
        form->removeDeviceBtn->setEnabled(false);
        form->removeDeviceBtn->setToolTip(
            tr("The first device, the one the connection settings name, stays."));
    }
}

bool DevicesPanel::permits(const char* what)
{
    // Set on each attempt and before the check, so the store change that follows is made for the
    // account signed in now.
    store->setActingAccount(access->account());
    if (access->allows(Privilege::ManageDevices))
        return true;
    qDebug() << "refused, the signed-in account is no administrator:" << what << access->account();
    return false;
}

void DevicesPanel::on_addDeviceBtn_clicked()
{
    if (!permits("add device"))
        return;
    // Filled by the dialog's callback. The store's own result is kept because it brings the new
    // device's id, which the selection and the signal need.
    std::optional<DeviceStore::Device> added;
    DeviceDialog dialog(tr("Add Device"), DeviceDialog::Fields::NameAndAddress,
                        [this, &added](const DeviceDialog& typed, QString* problem) {
                            added = store->add(typed.name(), typed.address(), typed.port(), problem);
                            return added.has_value();
                        });
    // The port most switchers listen on.
    dialog.setValues(QString(), QString(), 80);
    if (dialog.exec() != QDialog::Accepted || !added)
        return;
    refresh();
    // The refill kept the earlier selection; this moves it to the new device.
    select(added->id);
    emit deviceAddedSig(*added);
}

void DevicesPanel::on_renameDeviceBtn_clicked()
{
    // A copy taken before the dialog opens, so it still holds the old name after the store has
    // changed. With no selection the id is 0.
    const std::optional<DeviceStore::Device> device = store->device(selectedDevice());
    if (!device || !permits("rename device"))
        return;
    QString renamed;
    DeviceDialog dialog(tr("Rename Device"), DeviceDialog::Fields::Name,
                        [this, &renamed, id = device->id](const DeviceDialog& typed, QString* problem) {
                            renamed = typed.name();
                            return store->rename(id, renamed, problem);
                        });
    dialog.setValues(device->name, device->address, device->port);
    // An accepted dialog with the name unchanged ends here, without a refill or a signal.
    if (dialog.exec() != QDialog::Accepted || renamed == device->name)
        return;
    refresh();
    emit deviceRenamedSig(device->id, renamed);
}

void DevicesPanel::on_readdressDeviceBtn_clicked()
{
    const std::optional<DeviceStore::Device> device = store->device(selectedDevice());
    if (!device || !permits("re-address device"))
        return;
    QString address;
    int port = 0;
    DeviceDialog dialog(tr("Change Address of \"%1\"").arg(DisplayName::shown(device->name)),
                        DeviceDialog::Fields::Address,
                        [&, id = device->id](const DeviceDialog& typed, QString* problem) {
                            address = typed.address();
                            port = typed.port();
                            return store->setAddress(id, address, port, problem);
                        });
    dialog.setValues(device->name, device->address, device->port);
    // Either value differing is enough: the same address with another port still counts as a
    // change and is announced.
    if (dialog.exec() != QDialog::Accepted || (address == device->address && port == device->port))
        return;
    refresh();
    emit deviceReaddressedSig(device->id, address, port);
}

void DevicesPanel::on_removeDeviceBtn_clicked()
{
    const std::optional<DeviceStore::Device> device = store->device(selectedDevice());
    if (!device || !permits("remove device"))
        return;
    // Its presets, port names and locks cannot be brought back.
    if (!MsgDlg::askQuestion(tr("Remove Device"),
                             tr("Remove the device \"%1\" (%2:%3)? Its presets, port names and output "
                                "locks are removed with it.")
                                 .arg(DisplayName::shown(device->name), device->address)
                                 .arg(device->port)))
        return;
    QString problem;
    // No dialog is open to show a refusal here, so the store's problem text gets its own message
    // and the row stays.
    if (!store->remove(device->id, &problem)) {
        MsgDlg::showMessage(tr("Remove Device"), problem);
        return;
    }
    refresh();
    emit deviceRemovedSig(device->id);
}
