// Local accounts, their roles, the login mode and the remembered login, in project.db.
#include "AccountsStore.h"

#include "AccountSettingsStore.h"
#include "Database.h"
#include "DatabasePath.h"
#include "StoreProblems.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QMessageAuthenticationCode>
#include <QStringList>

// Keeps the accounts, their roles, the login mode and one remembered login in project.db. Adding,
// editing, renaming, deleting and changing a role ask permissionOf() before they read or write the
// account concerned. The remembered login is a single row whose credential is a MAC keyed with the
// account's stored password hash, so a new password or name makes it invalid. checkPassword()
// verifies a typed password and may upgrade its hash; logIn() builds on it and decides what
// becomes of the remember row.
const QString AccountsStore::AdminName = QStringLiteral("ADMIN");

namespace {

// Heads every credential issued here; parseCredential() refuses any other, so a changed format
// needs a new scheme name.
const QString rememberScheme = QStringLiteral("hmac-sha256");
// The length of a SHA-256 result.
constexpr int macBytes = 32;
// Changing this makes the credentials already stored unreadable, as parseCredential() wants
// exactly this length.
constexpr int nonceBytes = 16;

QString dbPath()
{
    return DatabasePath::instance()->path();
}

// Every read of the store. A statement that fails on a file that opened means tables of
// another layout; the file-level problems are reported by Database itself.
QList<QVariantList> read(const QString& statement, int columns, const QVariantList& values = {},
                         bool* failed = nullptr)
{
    Database::Failure failure;
    const auto rows = Database::queryRows(statement, dbPath(), columns, values, &failure);
    if (failure.kind == Database::Failure::Statement || failure.kind == Database::Failure::CannotOpen)
        StoreProblems::report(StoreProblems::Kind::DatabaseUnreadable, dbPath(), failure.text);
    // Set after a success too, so a later read clears an earlier failure. Callers that share one
    // flag between reads must test it in between.
    if (failed)
        *failed = static_cast<bool>(failure);
    return rows;
}

bool write(const QString& statement, const QVariantList& values = {})
{
    return Database::executeStatement(statement, dbPath(), values);
}

// A copy of the user row as it was read; it does not follow later writes. A negative id means that
// no account was found.
struct Account
{
    int id = -1;
    QString name;
    QString hash;
    bool exists() const { return id >= 0; }
};

// No account comes back both for an unknown name and for a read that brought no row because it
// failed. Only *failed tells the two apart.
Account accountNamed(const QString& name, bool* failed)
{
    const auto rows =
        read(QStringLiteral("select id,password from user where username=?"), 2, {name}, failed);
    if (rows.isEmpty())
        return {};
    return {rows.first().value(0).toInt(), name, rows.first().value(1).toString()};
}

Account accountWithId(int id, bool* failed)
{
    const auto rows = read(QStringLiteral("select username,password from user where id=?"), 2, {id}, failed);
    if (rows.isEmpty())
        return {};
    return {id, rows.first().value(0).toString(), rows.first().value(1).toString()};
}

// Keyed with the stored hash, so the row need not hold the password and a changed password makes
// the old credential fail. The name is part of the data, so a rename does the same.
QByteArray rememberMac(const QString& storedHash, const QString& name, const QByteArray& nonce)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, storedHash.toUtf8());
    mac.addData("remembered login", 17); // with its terminating zero as separator
    mac.addData(name.toUtf8());
    // One zero byte, the end of an empty literal, marks where the name stops and the nonce begins.
    mac.addData("", 1);
    mac.addData(nonce);
    return mac.result();
}

// Expects scheme$nonce$mac. Base64 has no dollar sign, so a whole credential splits into exactly
// three parts. The results are written only after every check has passed.
bool parseCredential(const QString& text, QByteArray* nonce, QByteArray* mac)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != rememberScheme)
        return false;
    // By default Qt skips characters that are not Base64; here they make the credential invalid.
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const auto decodedNonce = QByteArray::fromBase64Encoding(parts[1].toLatin1(), strict);
    const auto decodedMac = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    if (!decodedNonce || !decodedMac || decodedNonce.decoded.size() != nonceBytes ||
        decodedMac.decoded.size() != macBytes)
        return false;
    *nonce = decodedNonce.decoded;
    *mac = decodedMac.decoded;
    return true;
}

// The row does not say whose credential it is. The MAC is computed again from this account's name
// and hash, and only a match makes it this account's.
bool credentialValidFor(const Account& account, bool* failed = nullptr)
{
    // Read before the account is looked at, so that *failed is set even when there is no account.
    const auto rows =
        read(QStringLiteral("select isRemember,password from PasswordTable where id=1"), 2, {}, failed);
    if (!account.exists() || !PasswordHash::isHash(account.hash) || rows.isEmpty() ||
        rows.first().value(0).toInt() == 0)
        return false;
    QByteArray nonce, mac;
    if (!parseCredential(rows.first().value(1).toString(), &nonce, &mac))
        return false;
    return PasswordHash::constantTimeEqual(rememberMac(account.hash, account.name, nonce), mac);
}

// The fresh nonce makes two credentials for the same account differ. The text has 11 + 1 + 24 + 1
// + 44 = 81 characters: scheme, 16 bytes and 32 bytes in Base64, and two separators.
bool issueCredential(const Account& account)
{
    const QByteArray nonce = PasswordHash::randomBytes(nonceBytes);
    const QString credential =
        QStringLiteral("%1$%2$%3")
            .arg(rememberScheme, QString::fromLatin1(nonce.toBase64()),
                 QString::fromLatin1(rememberMac(account.hash, account.name, nonce).toBase64()));
    // There is one row for the whole database, so this replaces a credential of any other account
    // and ticks the box as well.
    return write(
        QStringLiteral("INSERT OR REPLACE INTO PasswordTable (id,isRemember,password) values(1,1,?)"),
        {credential});
}

// The remember box stays as the operator left it; only the credential goes.
void dropCredential()
{
    write(QStringLiteral("update PasswordTable set password=NULL where id=1"));
}

// REPLACE removes the old row, and the password column is not named here, so it becomes null:
// storing the box this way also discards the credential.
const QString setRememberStatement =
    QStringLiteral("INSERT OR REPLACE INTO PasswordTable (id,isRemember) values(1,?)");

void convertPlainPasswords(PasswordHash::Cost cost)
{
    // Rows already hashed are skipped, so once all are converted a start costs only this read.
    const auto users = read(QStringLiteral("select id,password from user"), 2);
    for (const QVariantList& user : users) {
        const QString stored = user.value(1).toString();
        if (PasswordHash::isHash(stored))
            continue;
        // One that cannot be made now stays as it is, to be checked as typed and converted later.
        const QString hash = PasswordHash::create(stored, cost);
        if (!hash.isEmpty())
            write(QStringLiteral("update user set password=? where id=?"), {hash, user.value(0)});
    }
}

// An older version kept the remembered password itself in this row.
void dropPlainRememberedPassword()
{
    const auto rows = read(QStringLiteral("select isRemember,password from PasswordTable where id=1"), 2);
    if (rows.isEmpty())
        return;
    const QVariant credential = rows.first().value(1);
    QByteArray nonce, mac;
    // Text that parses as a credential stays; anything else is taken for a plain password.
    if (credential.isNull() || parseCredential(credential.toString(), &nonce, &mac))
        return;
    // Keeps the box as it was while the replaced row loses its password.
    write(setRememberStatement, {rows.first().value(0).toInt() != 0 ? 1 : 0});
}

AccountsStore::Change change(AccountsStore::Change::Outcome outcome)
{
    return AccountsStore::Change{outcome};
}

// The table as OutputLockStore defines it: whichever of the two stores comes first creates it.
const QString createOutputLockStatement =
    QStringLiteral("create table if not exists output_lock(device integer, level integer, output integer, "
                   "owner text not null, locked_at text not null, primary key(device, level, output))");

bool tableExists(const QString& table, bool* failed)
{
    const auto rows = read(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"),
                           1, {table}, failed);
    return !rows.isEmpty() && rows.first().value(0).toInt() > 0;
}

// Every account an existing database holds could do everything so far, and keeps that. The table
// is filled under another name and renamed at the end: a start that stops half-way leaves no role
// table behind, and the next start makes the upgrade again.
void createRoleTable()
{
    bool failed = false;
    // A failed look-up stops here too, since it does not show that the table is missing.
    if (tableExists(QStringLiteral("account_role"), &failed) || failed)
        return;
    // What a start that stopped before the rename left behind; the create below would fail on it.
    write(QStringLiteral("drop table if exists account_role_upgrade"));
    // The conditions chain the statements, so the rename happens only after both the create and
    // the copy have worked.
    if (write(QStringLiteral(
            "create table account_role_upgrade(username text primary key, role integer not null)")) &&
        write(QStringLiteral("insert or ignore into account_role_upgrade(username,role) "
                             "select username,? from user where username is not null"),
              {int(AccountRole::Administrator)}))
        write(QStringLiteral("alter table account_role_upgrade rename to account_role"));
}

AccountRole roleOf(const QString& name, bool* failed)
{
    // ADMIN needs no row in account_role, and *failed stays as the caller set it, since nothing is
    // read.
    if (name == AccountsStore::AdminName)
        return AccountRole::Administrator;
    const auto rows =
        read(QStringLiteral("select role from account_role where username=?"), 1, {name}, failed);
    // Anything but the administrator's value, a row missing included, gives the lesser role.
    if (!rows.isEmpty() && rows.first().value(0).toInt() == int(AccountRole::Administrator))
        return AccountRole::Administrator;
    return AccountRole::Operator;
}

// Asked of the database at every change, so that a role changed meanwhile (in another window or
// another program) counts at once.
AccountsStore::Change::Outcome permissionOf(const QString& acting)
{
    if (acting.isEmpty())
        return AccountsStore::Change::NotPermitted;
    bool failed = false;
    const bool exists = accountNamed(acting, &failed).exists();
    // roleOf() runs only after a read that worked, as its own read would overwrite the failure. An
    // acting account that is gone counts as an operator, even ADMIN.
    const AccountRole role = failed || !exists ? AccountRole::Operator : roleOf(acting, &failed);
    if (failed)
        return AccountsStore::Change::DatabaseFailure;
    // Done means permitted here, not that something was changed; callers hand any other outcome on
    // as their own.
    return role == AccountRole::Administrator ? AccountsStore::Change::Done
                                              : AccountsStore::Change::NotPermitted;
}

// The condition is one OR over the user table, so ADMIN counts once even with a role row of its
// own, and role rows without an account do not count.
int administratorCount(bool* failed)
{
    const auto rows = read(QStringLiteral("select count(*) from user where username=? or username in "
                                          "(select username from account_role where role=?)"),
                           1, {AccountsStore::AdminName, int(AccountRole::Administrator)}, failed);
    return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

// Rows a name kept after its account went under an older version belong to no one.
void dropRowsOf(const QString& name)
{
    write(QStringLiteral("delete from account_role where username=?"), {name});
    AccountSettingsStore::createTable();
    write(QStringLiteral("delete from account_setting where username=?"), {name});
}

// After the user row has its new name. Whatever fails here leaves the account with less, never
// more: the operator's role, the default settings, locks that an administrator can lift.
void carryAccount(const QString& from, const QString& to)
{
    // Rows left under the new name would break the primary keys and make the updates below fail,
    // or mix with the settings carried over.
    dropRowsOf(to);
    write(QStringLiteral("update account_role set username=? where username=?"), {to, from});
    write(QStringLiteral("update account_setting set username=? where username=?"), {to, from});
    // OutputLockStore may not have run on this file yet, and the update needs the table.
    write(createOutputLockStatement);
    write(QStringLiteral("update output_lock set owner=? where owner=?"), {to, from});
}

} // namespace

// Brings the file to the present layout. The user table and ADMIN come first because the role
// upgrade copies the names found there. The initial password stays in the object so that
// checkPassword() can tell when ADMIN still uses it.
AccountsStore::AccountsStore(const QString& initialAdminPassword, PasswordHash::Cost hashCost)
    : initialPassword(initialAdminPassword), cost(hashCost)
{
    write(QStringLiteral("create table if not exists user("
                         "                          id integer primary key,"
                         "                          username text unique,"
                         "                          type integer,"
                         "                          password text not null)"));
    // A derivation is not free: an existing ADMIN keeps its password anyway. A file whose user
    // table cannot be read gets nothing added, neither the row nor the other tables. Without a
    // hash (libsodium failed, logged) no row is added: the next start tries again.
    bool failed = false;
    const bool adminExists = accountNamed(AdminName, &failed).exists();
    if (failed)
        return;
    if (!adminExists) {
        const QString hash = PasswordHash::create(initialPassword, cost);
        if (!hash.isEmpty())
            write(QStringLiteral("insert or ignore into user(username,type,password) values(?,?,?)"),
                  {AdminName, 0, hash});
    }
    write(QStringLiteral("create table if not exists loginmodel("
                         "                                  id integer primary key,"
                         "                                  model integer not null)"));
    write(QStringLiteral("create table if not exists PasswordTable("
                         "                             id integer primary key,"
                         "                            isRemember integer,"
                         "                            password"
                         "   text"
                         "                           )"));
    // After ADMIN has its row, so that on a new file the copy includes it.
    createRoleTable();
    AccountSettingsStore::createTable();
    // Takes one derivation for each password still plain, so a first start on a file with ten of
    // them makes ten.
    convertPlainPasswords(cost);
    dropPlainRememberedPassword();
}

// Goes from the cheap checks to the costly one: the arguments, the permission, the name, then the
// derivation. Nothing is written before the hash exists, so cancelling leaves no trace.
AccountsStore::Change AccountsStore::addUser(const QString& name, const QString& password,
                                             const std::atomic_bool* cancel, AccountRole role) const
{
    if (name.isEmpty())
        return change(Change::EmptyName);
    if (password.isEmpty())
        return change(Change::EmptyPassword);
    if (isReservedName(name))
        return change(Change::ReservedName);
    const Change::Outcome permission = permissionOf(acting);
    if (permission != Change::Done)
        return change(permission);
    bool failed = false;
    // Asked first: the derivation is the expensive part.
    if (accountNamed(name, &failed).exists())
        return change(Change::NameTaken);
    if (failed)
        return change(Change::DatabaseFailure);
    const QString hash = PasswordHash::create(password, cost, cancel);
    if (hash.isEmpty())
        return change(Change::Cancelled);
    // The name may have been taken during the derivation. The unique column then refuses the row,
    // and looking again tells that case from a database failure.
    if (!write(QStringLiteral("insert into user(username,password) values(?,?)"), {name, hash}))
        return change(accountNamed(name, nullptr).exists() ? Change::NameTaken : Change::DatabaseFailure);
    // The new account must not inherit a role or settings left under its name.
    dropRowsOf(name);
    if (write(QStringLiteral("insert or replace into account_role(username,role) values(?,?)"),
              {name, int(role)}))
        return change(Change::Done);
    // Without its role the account would be one the administrator did not ask for.
    write(QStringLiteral("delete from user where username=? and username<>?"), {name, AdminName});
    return change(Change::DatabaseFailure);
}

// Sets the name and the password in one statement, so neither changes without the other. The role
// stays; a new name takes it along through carryAccount().
AccountsStore::Change AccountsStore::updateUser(int id, const QString& name, const QString& password,
                                                const std::atomic_bool* cancel) const
{
    if (password.isEmpty())
        return change(Change::EmptyPassword);
    if (name.isEmpty())
        return change(Change::EmptyName);
    const Change::Outcome permission = permissionOf(acting);
    if (permission != Change::Done)
        return change(permission);
    bool failed = false;
    const Account account = accountWithId(id, &failed);
    if (failed)
        return change(Change::DatabaseFailure);
    if (!account.exists())
        return change(Change::NoSuchAccount);
    if (account.name == AdminName && name != AdminName)
        return change(Change::ProtectedAccount);
    // An account an older version created under such a name may still get a new password.
    if (name != account.name && isReservedName(name))
        return change(Change::ReservedName);
    const Account other = accountNamed(name, &failed);
    // The account's own row is no conflict, so the password can change while the name stays.
    if (other.exists() && other.id != id)
        return change(Change::NameTaken);
    const QString hash = PasswordHash::create(password, cost, cancel);
    if (hash.isEmpty())
        return change(Change::Cancelled);
    // Compared with the name and hash as read above. The remember row may belong to another
    // account, whose credential must survive this change.
    const bool remembered = credentialValidFor(account);
    if (!write(QStringLiteral("update user set username=?,password=? where id=?"), {name, hash, id}))
        return change(accountNamed(name, nullptr).exists() ? Change::NameTaken : Change::DatabaseFailure);
    if (name != account.name)
        carryAccount(account.name, name);
    // Only after the write has worked, so a failed change leaves the remembered login usable.
    if (remembered)
        dropCredential();
    return change(Change::Done);
}

// Leaves the password alone, so there is no derivation and nothing to cancel.
AccountsStore::Change AccountsStore::renameUser(int id, const QString& name) const
{
    if (name.isEmpty())
        return change(Change::EmptyName);
    const Change::Outcome permission = permissionOf(acting);
    if (permission != Change::Done)
        return change(permission);
    bool failed = false;
    const Account account = accountWithId(id, &failed);
    if (failed)
        return change(Change::DatabaseFailure);
    if (!account.exists())
        return change(Change::NoSuchAccount);
    // Ahead of the checks below, so that keeping the same name succeeds even for ADMIN or a
    // reserved name.
    if (account.name == name)
        return change(Change::Done);
    if (account.name == AdminName)
        return change(Change::ProtectedAccount);
    if (isReservedName(name))
        return change(Change::ReservedName);
    if (accountNamed(name, &failed).exists())
        return change(Change::NameTaken);
    const bool remembered = credentialValidFor(account);
    if (!write(QStringLiteral("update user set username=? where id=?"), {name, id}))
        return change(accountNamed(name, nullptr).exists() ? Change::NameTaken : Change::DatabaseFailure);
    carryAccount(account.name, name);
    // The MAC covers the old name, so the credential could no longer match; the box itself stays
    // ticked.
    if (remembered)
        dropCredential();
    return change(Change::Done);
}

AccountsStore::Change AccountsStore::deleteUser(int id) const
{
    const Change::Outcome permission = permissionOf(acting);
    if (permission != Change::Done)
        return change(permission);
    bool failed = false;
    const Account account = accountWithId(id, &failed);
    if (failed)
        return change(Change::DatabaseFailure);
    // Deleting an account that is already gone counts as done, so a repeated request succeeds.
    if (!account.exists())
        return change(Change::Done);
    if (account.name == AdminName)
        return change(Change::ProtectedAccount);
    const bool administrator = roleOf(account.name, &failed) == AccountRole::Administrator;
    // The short circuit keeps a failure of roleOf() from being overwritten by the count. ADMIN
    // counts while it has a row, so another administrator can be the last only where ADMIN has
    // none.
    const bool last = !failed && administrator && administratorCount(&failed) <= 1;
    if (failed)
        return change(Change::DatabaseFailure);
    if (last)
        return change(Change::LastAdministrator);
    const bool remembered = credentialValidFor(account);
    // The name in the statement as well: whatever happened since the row was read, ADMIN stays.
    if (!write(QStringLiteral("delete from user where id=? and username<>?"), {id, AdminName}))
        return change(Change::DatabaseFailure);
    // Its output locks stay: an administrator lifts them.
    dropRowsOf(account.name);
    if (remembered)
        dropCredential();
    return change(Change::Done);
}

// With the table as created above the columns are id, username, type and password, so callers
// receive the stored hash too. The role is not among them.
QList<QVariantList> AccountsStore::listUsers() const
{
    return read(QStringLiteral("Select * from user "), 4);
}

// The check the changes here make, for callers that hold no store object; Done means permitted.
AccountsStore::Change::Outcome AccountsStore::permission(const QString& acting)
{
    return permissionOf(acting);
}

// A failed read is not told apart: the answer is then the operator's role, except for ADMIN.
AccountRole AccountsStore::role(const QString& name) const
{
    return roleOf(name, nullptr);
}

AccountsStore::Change AccountsStore::setRole(int id, AccountRole role) const
{
    const Change::Outcome permission = permissionOf(acting);
    if (permission != Change::Done)
        return change(permission);
    bool failed = false;
    const Account account = accountWithId(id, &failed);
    if (failed)
        return change(Change::DatabaseFailure);
    if (!account.exists())
        return change(Change::NoSuchAccount);
    // ADMIN is an administrator by its name, so that role is already in force and the other one
    // cannot be given.
    if (account.name == AdminName)
        return change(role == AccountRole::Administrator ? Change::Done : Change::ProtectedAccount);
    const AccountRole current = roleOf(account.name, &failed);
    if (failed)
        return change(Change::DatabaseFailure);
    if (current == role)
        return change(Change::Done);
    // Reached only when an administrator would become an operator. A count that brought no row is
    // 0 and lands here as well, which is why the failure is asked for first.
    if (role == AccountRole::Operator && administratorCount(&failed) <= 1)
        return change(failed ? Change::DatabaseFailure : Change::LastAdministrator);
    if (!write(QStringLiteral("insert or replace into account_role(username,role) values(?,?)"),
               {account.name, int(role)}))
        return change(Change::DatabaseFailure);
    return change(Change::Done);
}

// Case does not matter, and the blank belongs to the last test: "Router 2" and "AUTOMATION" are
// reserved, "router2" and "routers" are not.
bool AccountsStore::isReservedName(const QString& name)
{
    return name.compare(QLatin1String("automation"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("router"), Qt::CaseInsensitive) == 0 ||
           name.startsWith(QLatin1String("router "), Qt::CaseInsensitive);
}

AccountsStore::LoginCheck AccountsStore::checkPassword(const QString& name, const QString& password,
                                                       const std::atomic_bool* cancel) const
{
    return checkPassword(name, password, cancel, nullptr);
}

// Verifies the typed password and, on a match, may store a hash made at the present cost.
// *currentHash is written only on acceptance, so that the caller can issue a credential without
// reading the account again.
AccountsStore::LoginCheck AccountsStore::checkPassword(const QString& name, const QString& password,
                                                       const std::atomic_bool* cancel,
                                                       QString* currentHash) const
{
    LoginCheck check;
    // Refused before the database is touched, so an empty password never leads to
    // DatabaseUnreadable.
    if (password.isEmpty())
        return check;
    bool failed = false;
    Account account = accountNamed(name, &failed);
    if (failed) {
        check.result = LoginCheck::DatabaseUnreadable;
        return check;
    }
    // An unknown name does not return at once: the typed password still goes through PasswordHash
    // at the same cost, and cancelling that is reported like any other.
    if (!account.exists()) {
        if (!PasswordHash::spendCheck(password, cost, cancel))
            check.result = LoginCheck::Cancelled;
        return check;
    }
    const PasswordHash::Check verified = PasswordHash::verify(account.hash, password, cost, cancel);
    if (!verified.unusable.isEmpty())
        qDebug().noquote() << QStringLiteral("stored password hash of account \"%1\" unusable: %2; an "
                                             "administrator must set its password again")
                                  .arg(name, verified.unusable);
    // Tested before the match, so that a check that was broken off is not told as a wrong
    // password.
    if (verified.cancelled) {
        check.result = LoginCheck::Cancelled;
        return check;
    }
    if (!verified.matches)
        return check;
    if (!verified.upgraded.isEmpty()) {
        // Must come before account.hash changes below, because the stored credential is keyed with
        // the old hash.
        const bool remembered = credentialValidFor(account);
        // Only over the hash just checked: a password changed meanwhile stays changed.
        if (write(QStringLiteral("update user set password=? where id=? and password=?"),
                  {verified.upgraded, account.id, account.hash})) {
            account.hash = verified.upgraded;
            // The new hash is a new key, so the credential is issued again; otherwise the upgrade
            // would end the remembered login.
            if (remembered)
                issueCredential(account);
        }
    }
    check.result = LoginCheck::Accepted;
    // Compares the typed text with the constructor's password, so it can be true only for an
    // accepted ADMIN login.
    check.initialAdminPassword = name == AdminName && password == initialPassword;
    if (currentHash)
        *currentHash = account.hash;
    return check;
}

// Not a pure query: a match can upgrade the stored hash and renew the credential.
bool AccountsStore::checkLogin(const QString& name, const QString& password) const
{
    return checkPassword(name, password).result == LoginCheck::Accepted;
}

// Has two paths, the stored credential or a typed password. On both, a cancelled check or an
// unreadable database leaves the remember row as it was.
AccountsStore::LoginCheck AccountsStore::logIn(const LoginAttempt& attempt,
                                               const std::atomic_bool* cancel) const
{
    LoginCheck check;
    if (attempt.useRememberedLogin) {
        bool failed = false;
        const Account account = accountNamed(attempt.name, &failed);
        // The second read is skipped after a failed first one, so the shared flag keeps the
        // failure.
        const bool valid = !failed && credentialValidFor(account, &failed);
        if (failed) {
            check.result = LoginCheck::DatabaseUnreadable;
            return check;
        }
        // No password was typed, so none is derived: whether ADMIN still has the initial
        // password is told after typed logins only.
        check.result = valid ? LoginCheck::Accepted : LoginCheck::Refused;
        // Ticked: the credential already stored stays.
        if (!attempt.rememberBoxTicked && (valid || attempt.storeRememberStateWhenRefused))
            setRemember(false);
        return check;
    }

    QString hash;
    check = checkPassword(attempt.name, attempt.password, cancel, &hash);
    if (check.result == LoginCheck::Cancelled || check.result == LoginCheck::DatabaseUnreadable)
        return check;
    const bool accepted = check.result == LoginCheck::Accepted;
    // A refused login touches the remember row only when the attempt asks for it.
    if (!accepted && !attempt.storeRememberStateWhenRefused)
        return check;
    // Acceptance with the box ticked stores a new credential. In the other cases setRemember()
    // stores the box alone and so drops the old credential, even when the box is ticked after a
    // refusal.
    if (accepted && attempt.rememberBoxTicked)
        issueCredential({0, attempt.name, hash});
    else
        setRemember(attempt.rememberBoxTicked);
    return check;
}

// Only 0 and 1 are modes. The statement updates row 1 and does not create it; loginMode() does
// that.
bool AccountsStore::setLoginMode(unsigned int mode) const
{
    if (mode != 0 && mode != 1)
        return false;
    if (permissionOf(acting) != Change::Done)
        return false;
    return write(QStringLiteral("update loginmodel set model=? where id=1"), {mode});
}

int AccountsStore::loginMode() const
{
    const auto rows = read(QStringLiteral("Select * from loginmodel where id=1 "), 2);
    // When no row comes back the mode is 0, whether or not the insert works.
    if (rows.isEmpty()) {
        write(QStringLiteral("Insert into loginmodel(id,model) values(1,0)"));
        return 0;
    }
    return rows.first().value(1).toInt();
}

// Also discards the stored credential, because the statement replaces the row without its password
// column.
bool AccountsStore::setRemember(bool remember) const
{
    return write(setRememberStatement, {remember ? 1 : 0});
}

// Tells only whether the box is ticked; it can be true with no credential stored, for example
// after a password change.
bool AccountsStore::isRemember() const
{
    const auto rows = read(QStringLiteral("select isRemember from PasswordTable where id=1"), 1);
    return !rows.isEmpty() && rows.first().value(0).toInt() != 0;
}

// On a refusal the box is still stored as ticked, and any earlier credential goes with the
// replaced row.
bool AccountsStore::rememberLogin(const QString& name, const QString& password) const
{
    QString hash;
    if (checkPassword(name, password, nullptr, &hash).result != LoginCheck::Accepted) {
        setRemember(true);
        return false;
    }
    // The id 0 only marks the account as existing; the credential is made from the name and the
    // hash.
    return issueCredential({0, name, hash});
}

bool AccountsStore::hasRememberedLogin(const QString& name) const
{
    return checkRememberedLogin(name);
}

// Changes nothing, neither the box nor the credential, so it can be asked before logIn(). A failed
// read of the account counts as no remembered login.
bool AccountsStore::checkRememberedLogin(const QString& name) const
{
    bool failed = false;
    const Account account = accountNamed(name, &failed);
    return !failed && credentialValidFor(account);
}
