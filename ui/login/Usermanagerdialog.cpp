// The dialog in which an administrator lists, adds, renames, re-passwords and deletes local
// accounts and gives each its role.
#include "Usermanagerdialog.h"

#include "AccessControl.h"
#include "ConfigStore.h"

#include "ui_Usermanagerdialog.h"

#include <QHeaderView>
#include <QTimer>

namespace {
constexpr int TipMilliseconds = 2000;
constexpr int RoleColumn = 2;
} // namespace

Usermanagerdialog::Usermanagerdialog(QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::Usermanagerdialog>()), tipTimer(new QTimer(this))
{
    ui->setupUi(this);
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setupFrameless(ui->widget, Kind::ToolWindow);
    ui->titleLabel->setText(tr("User Management"));
    setWindowTitle(ui->titleLabel->text());
    ui->roleComboBox->addItem(tr("Administrator"), int(AccountRole::Administrator));
    ui->roleComboBox->addItem(tr("Operator"), int(AccountRole::Operator));

    enterMode(Mode::Idle);

    connect(ui->tableWidget, &QTableWidget::cellClicked, this, &Usermanagerdialog::userChosenSlot);
    tipTimer->setObjectName(QStringLiteral("tipTimer"));
    tipTimer->setInterval(TipMilliseconds);
    tipTimer->setSingleShot(true);
    connect(tipTimer, &QTimer::timeout, ui->tipLabel, &QLabel::clear);
}

Usermanagerdialog::~Usermanagerdialog() = default;

void Usermanagerdialog::run(AccountsStore* store, AccessControl* access)
{
    Usermanagerdialog dialog;
    dialog.setAccountsStore(store);
    dialog.setAccessControl(access);
    dialog.loadUsers();
    dialog.exec();
}

void Usermanagerdialog::setAccountsStore(AccountsStore* store)
{
    accounts = store;
}

void Usermanagerdialog::setAccessControl(AccessControl* control)
{
    access = control;
}

void Usermanagerdialog::loadUsers()
{
    const QList<QVariantList> users = accounts ? accounts->listUsers() : QList<QVariantList>();
    ui->tableWidget->setRowCount(users.size());
    userNames.clear();
    ui->tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int row = 0; row < users.size(); ++row) {
        const QString name = users[row].value(1).toString();
        userNames.append(name);
        ui->tableWidget->setItem(row, 0, new QTableWidgetItem(QString::number(users[row].value(0).toInt())));
        ui->tableWidget->setItem(row, 1, new QTableWidgetItem(name));
        const AccountRole role = accounts->role(name);
        auto* roleItem =
            new QTableWidgetItem(role == AccountRole::Administrator ? tr("Administrator") : tr("Operator"));
        roleItem->setData(Qt::UserRole, int(role));
        ui->tableWidget->setItem(row, RoleColumn, roleItem);
    }
}

void Usermanagerdialog::done(int result)
{
    if (saves.isRunning()) {
        saves.cancel();
        showSaving(false);
    }
    FramelessDialog::done(result);
}

void Usermanagerdialog::on_btnClose_clicked()
{
    reject();
}

void Usermanagerdialog::on_btnEdit_clicked()
{
    adding = false;
    enterMode(Mode::Entering);
}

void Usermanagerdialog::on_btnAdd_clicked()
{
    ui->usernameEdit->clear();
    adding = true;
    // A new account may do what an operator does until the administrator chooses more.
    showRole(AccountRole::Operator);
    enterMode(Mode::Entering);
}

void Usermanagerdialog::on_btnDel_clicked()
{
    if (!accounts || chosenId < 0)
        return;
    if (chosenName == ConfigStore::instance()->currentUser()) {
        showTip(tr("the logged-in user cannot be deleted!"));
        return;
    }
    const AccountsStore::Change change = accounts->deleteUser(chosenId);
    if (!change) {
        showTip(reasonOf(change.outcome));
        return;
    }
    clearTip();
    choose(-1, QString(), AccountRole::Operator);
    enterMode(Mode::Idle);
    loadUsers();
}

void Usermanagerdialog::on_btnSave_clicked()
{
    if (!accounts || saves.isRunning())
        return;
    const QString password = ui->passwordEdit->text();
    const QString repeat = ui->repeatEdit->text();
    // Exactly what is stored: a blank the operator typed is part of the password.
    if (password != repeat) {
        showTip(tr("two password not equation!"));
        return;
    }
    const QString name = ui->usernameEdit->text();
    if (adding && userNames.contains(name)) {
        showTip(tr("user have exsits!"));
        return;
    }
    if (!adding && chosenId < 0)
        return;

    // A copy: the save may outlive the dialog by the moment it takes to see it was abandoned.
    const AccountsStore store = *accounts;
    const bool add = adding;
    const int id = chosenId;
    const QString previousName = chosenName;
    // Both fields left empty: a rename that keeps the password.
    const bool keepPassword = password.isEmpty() && repeat.isEmpty();
    const AccountRole role = roleShown();
    const bool roleChanged = !add && role != chosenRole;
    saves.start<Saved>(
        [store, add, id, keepPassword, name, repeat, role, roleChanged,
         previousName](const std::atomic_bool& cancelled) {
            Saved saved;
            if (add) {
                saved.change = store.addUser(name, repeat, &cancelled, role);
                return saved;
            }
            saved.change =
                keepPassword ? store.renameUser(id, name) : store.updateUser(id, name, repeat, &cancelled);
            if (!saved.change || !roleChanged)
                return saved;
            // A save of the role alone has changed nothing yet.
            saved.accountChanged = !keepPassword || name != previousName;
            // The role last: an administrator who makes itself an operator may still rename itself
            // in the same save. Under its new name the acting account is still the same one.
            AccountsStore renamed = store;
            if (renamed.actingAccount() == previousName)
                renamed.setActingAccount(name);
            saved.change = renamed.setRole(id, role);
            return saved;
        },
        [this, name, roleChanged](const Saved& saved) {
            showSaving(false);
            saveFinished(saved, name, roleChanged);
        });
    // After the start, which the controls' states look at; the result comes by a later event.
    showSaving(true);
}

void Usermanagerdialog::saveFinished(const Saved& saved, const QString& name, bool roleChanged)
{
    const AccountsStore::Change& change = saved.change;
    if (change.outcome == AccountsStore::Change::Cancelled)
        return;
    if (!change && !saved.accountChanged) {
        // The entries stay for the operator to correct.
        showTip(reasonOf(change.outcome));
        return;
    }
    // A tip of an earlier failed try would now say something that is no longer so.
    clearTip();
    if (!adding)
        followSignedInAccount(name, roleChanged && change);
    loadUsers();
    const int row = userNames.indexOf(name);
    choose(row < 0 ? -1 : ui->tableWidget->item(row, 0)->text().toInt(), name,
           row < 0 ? AccountRole::Operator
                   : AccountRole(ui->tableWidget->item(row, RoleColumn)->data(Qt::UserRole).toInt()));
    if (row >= 0)
        ui->tableWidget->selectRow(row);
    enterMode(Mode::UserChosen);
    // The account has changed, its role has not: the table shows both as they are now.
    if (!change)
        showTip(reasonOf(change.outcome));
}

void Usermanagerdialog::followSignedInAccount(const QString& name, bool roleChanged)
{
    if (accounts->actingAccount() == chosenName)
        accounts->setActingAccount(name);
    if (chosenName != ConfigStore::instance()->currentUser() || (name == chosenName && !roleChanged))
        return;
    // The signed-in account stays signed in under its new name, with what its new role allows.
    if (access)
        access->signIn(name);
    else
        ConfigStore::instance()->setCurrentUser(name);
}

void Usermanagerdialog::userChosenSlot(int row, int)
{
    if (saves.isRunning() || !ui->tableWidget->item(row, 1))
        return;
    const QString name = ui->tableWidget->item(row, 1)->text();
    choose(ui->tableWidget->item(row, 0)->text().toInt(), name,
           AccountRole(ui->tableWidget->item(row, RoleColumn)->data(Qt::UserRole).toInt()));
    ui->usernameEdit->setText(name);
    enterMode(Mode::UserChosen);
}

void Usermanagerdialog::choose(int id, const QString& name, AccountRole role)
{
    chosenId = id;
    chosenName = name;
    chosenRole = role;
    showRole(role);
}

void Usermanagerdialog::showRole(AccountRole role)
{
    ui->roleComboBox->setCurrentIndex(ui->roleComboBox->findData(int(role)));
}

AccountRole Usermanagerdialog::roleShown() const
{
    return AccountRole(ui->roleComboBox->currentData().toInt());
}

void Usermanagerdialog::enterMode(Mode next)
{
    mode = next;
    showControls();
    if (next == Mode::Idle) {
        ui->usernameEdit->clear();
        showRole(AccountRole::Operator);
    }
    ui->passwordEdit->clear();
    ui->repeatEdit->clear();
}

void Usermanagerdialog::showControls()
{
    const bool saving = saves.isRunning();
    const bool entering = mode == Mode::Entering;
    const bool chosen = mode == Mode::UserChosen;
    const bool admin = chosenName == AccountsStore::AdminName;
    ui->btnAdd->setEnabled(!saving && !entering);
    ui->btnEdit->setEnabled(!saving && chosen);
    // ADMIN can never be deleted; its password can be changed under its own name.
    ui->btnDel->setEnabled(!saving && chosen && !admin);
    ui->btnSave->setEnabled(!saving && entering);
    ui->usernameEdit->setEnabled(entering && (adding || !admin));
    ui->passwordEdit->setEnabled(entering);
    ui->repeatEdit->setEnabled(entering);
    // ADMIN stays an administrator.
    ui->roleComboBox->setEnabled(!saving && entering && (adding || !admin));
}

void Usermanagerdialog::showSaving(bool saving)
{
    showControls();
    // Read-only rather than disabled: the entries keep their look while the save runs.
    ui->usernameEdit->setReadOnly(saving);
    ui->passwordEdit->setReadOnly(saving);
    ui->repeatEdit->setReadOnly(saving);
    if (saving)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void Usermanagerdialog::showTip(const QString& text)
{
    ui->tipLabel->setText(text);
    tipTimer->start();
}

void Usermanagerdialog::clearTip()
{
    tipTimer->stop();
    ui->tipLabel->clear();
}

QString Usermanagerdialog::reasonOf(AccountsStore::Change::Outcome outcome) const
{
    switch (outcome) {
    case AccountsStore::Change::EmptyName:
        return tr("username is empty!");
    case AccountsStore::Change::EmptyPassword:
        return tr("password is empty!");
    case AccountsStore::Change::NameTaken:
        return tr("user have exsits!");
    case AccountsStore::Change::ProtectedAccount:
        return tr("ADMIN keeps its name!");
    case AccountsStore::Change::NoSuchAccount:
        return tr("user no longer exists!");
    case AccountsStore::Change::DatabaseFailure:
        return tr("account database cannot be written!");
    case AccountsStore::Change::NotPermitted:
        return tr("only an administrator may change accounts!");
    case AccountsStore::Change::LastAdministrator:
        return tr("one administrator at least must remain!");
    case AccountsStore::Change::ReservedName:
        return tr("this name is reserved for the program!");
    case AccountsStore::Change::Done:
    case AccountsStore::Change::Cancelled:
        break;
    }
    return QString();
}
