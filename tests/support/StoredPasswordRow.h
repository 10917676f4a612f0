// Password rows in the forms the program and its earlier versions store.
#pragma once

#include "PasswordHash.h"

#include <QString>

class StoredPasswordRow
{
public:
    // An earlier version's row, "pbkdf2-sha256$<iterations>$<base64 salt>$<base64 key>": the key
    // made by Qt's own PBKDF2 at low counts, by the program's (the faster) at high ones.
    static QString pbkdf2(const QString& password, int iterations);

    // The start of an Argon2id string of cost, up to the salt.
    static QString argon2idPrefix(PasswordHash::Cost cost);
};
