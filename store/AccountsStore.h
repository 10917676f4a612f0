// Local accounts, their roles, the login mode and the remembered login, in project.db.
#pragma once

#include "AccountRole.h"
#include "PasswordHash.h"
#include "StoreConfig.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <atomic>

// Passwords are never stored: the password column holds a salted Argon2id hash (see
// PasswordHash). A database written with plain passwords is converted in place when the store
// is constructed; a PBKDF2 hash of an earlier version, and an Argon2id hash weaker than the
// store's cost, is replaced at the next login that proves the password. A stored hash that
// demands more than PasswordHash's bounds matches no password and is logged at each attempt.
//
// Remembered login. The PasswordTable row keeps the remember flag and, instead of a password,
// a credential from which the password cannot be recovered: a random nonce and a MAC over it
// keyed with the account's stored hash, bound to the account name. Changing that account's
// password, renaming or deleting it drops the credential. The login dialog uses it like this:
//  - on opening: tick the remember box when isRemember(); when also
//    hasRememberedLogin(userName) for the name in the user field, fill the password field with
//    a mask (not the password) and remember that the mask stands for the stored credential;
//  - on login: logIn() with the mask's use, the typed password otherwise, and the box's state;
//    any edit of either field drops the mask and needs the password.
//
// Roles. Every account is an administrator or an operator (AccountRole), kept in account_role
// beside the user table, which stays as older versions wrote it. "ADMIN" is an administrator
// whatever the table holds and can be neither demoted nor deleted, so an administrator always
// remains; an account without a row, as an older version adds them, is an operator. When a
// database first gets the table, every account it already holds becomes an administrator: each
// of them could do everything before.
//
// Changes to accounts and to the login mode are made on behalf of the acting account: they are
// refused (NotPermitted) unless project.db, at the moment of the call, has that account as an
// administrator, whichever window or door calls. A rename carries the account's role, its
// per-account settings and its output locks to the new name; a delete drops its role and its
// settings, its locks stay for an administrator to lift. The names the program's own doors use
// ("automation", "router" and "router ..." in any case) are no account names.
//
// The store keeps no state but its settings and the acting account, so a copy may run an
// operation on another thread; every statement uses that thread's own connection. Derivations
// (add, update, check) take an optional cancel flag; a cancelled operation changes nothing.
class AccountsStore
{
public:
    // What an account change did, or why it did nothing.
    struct Change
    {
        enum Outcome
        {
            Done,
            EmptyName,
            EmptyPassword,
            NameTaken,        // another account has the name
            ProtectedAccount, // "ADMIN" is neither renamed, deleted nor demoted
            NoSuchAccount,
            DatabaseFailure,
            Cancelled,
            NotPermitted,      // the acting account is no administrator
            LastAdministrator, // no administrator would remain
            ReservedName       // a name of the program's own doors
        };
        Outcome outcome = Done;
        explicit operator bool() const { return outcome == Done; }
    };

    struct LoginCheck
    {
        enum Result
        {
            Accepted,
            Refused,
            DatabaseUnreadable,
            Cancelled
        };
        Result result = Refused;
        // Accepted as "ADMIN" with the built-in initial password typed.
        bool initialAdminPassword = false;
    };

    // One attempt of the login dialog.
    struct LoginAttempt
    {
        QString name;
        QString password; // not used with the remembered login
        bool useRememberedLogin = false;
        bool rememberBoxTicked = false;
        // The login button stores the remember box's state whatever the outcome; the check made
        // when the link connects stores it only with a login that succeeds.
        bool storeRememberStateWhenRefused = true;
    };

    static const QString AdminName;

    explicit AccountsStore(const QString& initialAdminPassword = QStringLiteral(QVK_INITIAL_ADMIN_PASSWORD),
                           PasswordHash::Cost hashCost = PasswordHash::DefaultCost);

    // The account on whose behalf the changes below are made; none refuses them all.
    void setActingAccount(const QString& name) { acting = name; }
    QString actingAccount() const { return acting; }
    // Done when project.db has the account as an administrator at this moment, NotPermitted when
    // not (none given included), DatabaseFailure when it cannot tell: the check each change below
    // makes, for the other stores whose changes are an administrator's.
    static Change::Outcome permission(const QString& acting);

    Change addUser(const QString& name, const QString& password, const std::atomic_bool* cancel = nullptr,
                   AccountRole role = AccountRole::Operator) const;
    // New name and password; "ADMIN" may get a new password under its own name.
    Change updateUser(int id, const QString& name, const QString& password,
                      const std::atomic_bool* cancel = nullptr) const;
    // New name, password kept.
    Change renameUser(int id, const QString& name) const;
    // Done also when no account has the id.
    Change deleteUser(int id) const;
    QList<QVariantList> listUsers() const; // id, username, type, password hash

    // The role project.db gives the name; a name without a role row is an operator, "ADMIN" is
    // always an administrator.
    AccountRole role(const QString& name) const;
    Change setRole(int id, AccountRole role) const;
    // True for the names the program's own doors use.
    static bool isReservedName(const QString& name);

    // One derivation, two when the hash is replaced: a right password whose hash is of the
    // older form or weaker than the store's cost gets a new hash; a remembered login of that
    // account stays valid.
    LoginCheck checkPassword(const QString& name, const QString& password,
                             const std::atomic_bool* cancel = nullptr) const;
    bool checkLogin(const QString& name, const QString& password) const;
    // The check of a login attempt and the remember row it leaves (see the class comment).
    LoginCheck logIn(const LoginAttempt& attempt, const std::atomic_bool* cancel = nullptr) const;

    // Only 0 and 1 are written; false when nothing was, the acting account being no administrator
    // among the reasons.
    bool setLoginMode(unsigned int mode) const;
    int loginMode() const;

    // Replaces the remember row: flag as given, no credential.
    bool setRemember(bool remember) const;
    bool isRemember() const;
    // Stores flag 1 and a credential for name when password is right for it; otherwise
    // stores flag 1 without a credential and returns false.
    bool rememberLogin(const QString& name, const QString& password) const;
    bool hasRememberedLogin(const QString& name) const;
    bool checkRememberedLogin(const QString& name) const;

    PasswordHash::Cost hashCost() const { return cost; }

private:
    LoginCheck checkPassword(const QString& name, const QString& password, const std::atomic_bool* cancel,
                             QString* currentHash) const;

    QString initialPassword;
    PasswordHash::Cost cost;
    QString acting;
};
