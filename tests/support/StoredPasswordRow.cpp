// Password rows in the forms the program and its earlier versions store.
#include "StoredPasswordRow.h"

#include <QPasswordDigestor>

// Builds password rows as text for tests, either a complete PBKDF2 row with its own salt or just
// the opening parameters of an Argon2id string.
QString StoredPasswordRow::pbkdf2(const QString& password, int iterations)
{
    const QByteArray salt = PasswordHash::randomBytes(16);
    // Exactly 100000 iterations still go to Qt and 100001 to PasswordHash; both paths must give
    // the same 32-byte key.
    const QByteArray key = iterations <= 100000
                               ? QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                                    password.toUtf8(), salt, iterations, 32)
                               : PasswordHash::derive(password.toUtf8(), salt, iterations);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

QString StoredPasswordRow::argon2idPrefix(PasswordHash::Cost cost)
{
    return QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1$").arg(cost.memoryKiB).arg(cost.passes);
}
