// Local operator accounts, the login mode and the remembered login, in project.db.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "StoreConfig.h"

// Passwords are never stored: the password column holds a salted PBKDF2-HMAC-SHA256 hash in
// the form "pbkdf2-sha256$<iterations>$<base64 salt>$<base64 hash>". A database written with
// plain passwords is converted in place when the store is constructed.
//
// Remembered login. The PasswordTable row keeps the remember flag and, instead of a password,
// a credential from which the password cannot be recovered: a random nonce and a MAC over it
// keyed with the account's stored hash, bound to the account name. Changing that account's
// password (or renaming it) makes the credential invalid. The login dialog uses it like this:
//  - on opening: tick the remember box when isRemember(); when also
//    hasRememberedLogin(userName) for the name in the user field, fill the password field with
//    a mask (not the password) and remember that the mask stands for the stored credential;
//  - on login with the mask untouched and the same user name: checkRememberedLogin(userName)
//    instead of checkLogin; any edit of either field drops the mask and needs the password;
//  - after every login attempt: when the box is ticked and the mask was used, leave the row as
//    it is (the stored credential stays); otherwise setRemember(ticked) and, when ticked,
//    rememberLogin(name, typedPassword), which stores a credential only when the password is
//    right.
class AccountsStore
{
public:
    explicit AccountsStore(const QString& initialAdminPassword = QStringLiteral(QVK_INITIAL_ADMIN_PASSWORD));

    bool addUser(const QString& name, const QString& password);
    bool deleteUser(int id);
    bool updateUser(int id, const QString& name, const QString& password);
    QList<QVariantList> listUsers(); // id, username, type, password hash
    bool checkLogin(const QString& name, const QString& password);

    void setLoginMode(unsigned int mode); // only 0 and 1 are written
    int loginMode();

    // Replaces the remember row: flag as given, no credential.
    bool setRemember(bool remember);
    bool isRemember();
    // Stores flag 1 and a credential for name when password is right for it; otherwise
    // stores flag 1 without a credential and returns false.
    bool rememberLogin(const QString& name, const QString& password);
    bool hasRememberedLogin(const QString& name);
    bool checkRememberedLogin(const QString& name);
};
