// Choices each account makes for itself, in project.db.
#include "AccountSettingsStore.h"

#include "Database.h"
#include "DatabasePath.h"

#include <QVariantList>

// Keeps yes-or-no choices as the text 1 or 0 in the account_setting table, one row for each pair
// of account name and key. The constructor makes sure the table exists, flag() reads a row or
// gives the caller's fallback, and setFlag() writes one. The database path is asked for at each
// statement and not kept.
const QString AccountSettingsStore::TakeModeKey = QStringLiteral("TakeMode");
const QString AccountSettingsStore::AskBeforeBulkCutKey = QStringLiteral("AskBeforeBulkCut");

namespace {

QString dbPath()
{
    return DatabasePath::instance()->path();
}

} // namespace

AccountSettingsStore::AccountSettingsStore()
{
    createTable();
}

// Static, so that AccountsStore can make sure of the table before it deletes or renames rows
// there.
bool AccountSettingsStore::createTable()
{
    return Database::executeStatement(QStringLiteral("create table if not exists account_setting("
                                                     "username text not null, key text not null, value text, "
                                                     "primary key(username, key))"),
                                      dbPath());
}

bool AccountSettingsStore::flag(const QString& account, const QString& key, bool fallback) const
{
    const auto rows =
        Database::queryRows(QStringLiteral("select value from account_setting where username=? and key=?"),
                            dbPath(), 1, {account, key});
    if (rows.isEmpty() || rows.first().value(0).isNull())
        return fallback;
    const QString value = rows.first().value(0).toString();
    // Written as 1 and 0; anything else was not written by this store.
    if (value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("0"))
        return false;
    return fallback;
}

bool AccountSettingsStore::setFlag(const QString& account, const QString& key, bool value) const
{
    // Nobody signed in: there is no one to keep the choice for.
    if (account.isEmpty())
        return false;
    // The primary key covers name and key, so a second choice replaces the first and no duplicates
    // arise.
    return Database::executeStatement(
        QStringLiteral("insert or replace into account_setting(username,key,value) values(?,?,?)"), dbPath(),
        {account, key, value ? QStringLiteral("1") : QStringLiteral("0")});
}
