// The dialog in which the operator lists, adds, renames, re-passwords and deletes local accounts.
#include "Usermanagerdialog.h"

#include "ConfigStore.h"

#include "ui_Usermanagerdialog.h"

#include <QHeaderView>
#include <QTimer>

namespace {
constexpr int TipMilliseconds = 2000;
} // namespace

Usermanagerdialog::Usermanagerdialog(QWidget* parent)
    : FramelessDialog(parent), ui(std::make_unique<Ui::Usermanagerdialog>()), tipTimer(new QTimer(this))
{
    ui->setupUi(this);
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->tableWidget->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setupFrameless(ui->widget, Kind::ToolWindow);

    enterMode(Mode::Idle);

    connect(ui->tableWidget, &QTableWidget::cellClicked, this, &Usermanagerdialog::userChosenSlot);
    tipTimer->setObjectName(QStringLiteral("tipTimer"));
    tipTimer->setInterval(TipMilliseconds);
    tipTimer->setSingleShot(true);
    connect(tipTimer, &QTimer::timeout, ui->tipLabel, &QLabel::clear);
}

Usermanagerdialog::~Usermanagerdialog() = default;

void Usermanagerdialog::run(AccountsStore* store)
{
    Usermanagerdialog dialog;
    dialog.setAccountsStore(store);
    dialog.loadUsers();
    dialog.exec();
}

void Usermanagerdialog::setAccountsStore(AccountsStore* store)
{
    accounts = store;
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
    choose(-1, QString());
    enterMode(Mode::Idle);
    loadUsers();
}

void Usermanagerdialog::on_btnSave_clicked()
{
    if (!accounts || saves.isRunning())
        return;
    const QString password = ui->passwordEdit->text();
    const QString repeat = ui->repeatEdit->text();
    if (password.trimmed() != repeat.trimmed()) {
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
    // Both fields left empty: a rename that keeps the password.
    const bool keepPassword = password.isEmpty() && repeat.isEmpty();
    saves.start<AccountsStore::Change>(
        [store, add, id, keepPassword, name, repeat](const std::atomic_bool& cancelled) {
            if (add)
                return store.addUser(name, repeat, &cancelled);
            if (keepPassword)
                return store.renameUser(id, name);
            return store.updateUser(id, name, repeat, &cancelled);
        },
        [this, name](const AccountsStore::Change& change) {
            showSaving(false);
            saveFinished(change, name);
        });
    // After the start, which the controls' states look at; the result comes by a later event.
    showSaving(true);
}

void Usermanagerdialog::saveFinished(const AccountsStore::Change& change, const QString& name)
{
    if (change.outcome == AccountsStore::Change::Cancelled)
        return;
    if (!change) {
        // The entries stay for the operator to correct.
        showTip(reasonOf(change.outcome));
        return;
    }
    // A tip of an earlier failed try would now say something that is no longer so.
    clearTip();
    ConfigStore* config = ConfigStore::instance();
    // The logged-in account stays the logged-in account under its new name.
    if (!adding && chosenName == config->currentUser())
        config->setCurrentUser(name);
    loadUsers();
    const int row = userNames.indexOf(name);
    choose(row < 0 ? -1 : ui->tableWidget->item(row, 0)->text().toInt(), name);
    if (row >= 0)
        ui->tableWidget->selectRow(row);
    enterMode(Mode::UserChosen);
}

void Usermanagerdialog::userChosenSlot(int row, int)
{
    if (saves.isRunning() || !ui->tableWidget->item(row, 1))
        return;
    const QString name = ui->tableWidget->item(row, 1)->text();
    choose(ui->tableWidget->item(row, 0)->text().toInt(), name);
    ui->usernameEdit->setText(name);
    enterMode(Mode::UserChosen);
}

void Usermanagerdialog::choose(int id, const QString& name)
{
    chosenId = id;
    chosenName = name;
}

void Usermanagerdialog::enterMode(Mode next)
{
    mode = next;
    showControls();
    if (next == Mode::Idle)
        ui->usernameEdit->clear();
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
    case AccountsStore::Change::Done:
    case AccountsStore::Change::Cancelled:
        break;
    }
    return QString();
}
