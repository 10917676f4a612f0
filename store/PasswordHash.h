// Salted PBKDF2-HMAC-SHA256 password hashes in the text form the accounts table stores.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// Text form: "pbkdf2-sha256$<iterations>$<base64 salt>$<base64 hash>". Every derivation can be
// cancelled through an optional flag: it stops within a few milliseconds of the flag being set.
class PasswordHash
{
public:
    // The program's iteration count for new hashes.
    static constexpr int DefaultIterations = 600000;
    // The most a stored hash may demand: a row altered to ask for more would keep the login
    // busy for hours. Such a row matches no password.
    static constexpr int MaxIterations = 2000000;

    // A hash of password with a fresh salt; empty when cancelled.
    static QString create(const QString& password, int iterations, const std::atomic_bool* cancel = nullptr);

    struct Check
    {
        bool matches = false;
        bool cancelled = false;
        // Set when the password matched a hash of fewer than minimumIterations iterations or a
        // stored text that is no hash: the same password's hash with minimumIterations.
        QString upgraded;
    };

    // Compares password with stored in one derivation. A stored hash of fewer iterations is
    // checked on the way to minimumIterations with the same salt, so that its replacement costs
    // no second derivation. A stored text that is no hash is compared as a typed password of an
    // older version, after a derivation of the same cost as a real check.
    static Check verify(const QString& stored, const QString& password, int minimumIterations,
                        const std::atomic_bool* cancel = nullptr);

    // The work of a check without a stored hash, so that a missing account takes as long to
    // refuse as a wrong password. False when cancelled.
    static bool spendCheck(const QString& password, int iterations, const std::atomic_bool* cancel = nullptr);

    static bool isHash(const QString& text);

    // PBKDF2-HMAC-SHA256 with one 32-byte block; empty when cancelled.
    static QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations,
                             const std::atomic_bool* cancel = nullptr);

    static bool constantTimeEqual(const QByteArray& a, const QByteArray& b);
    static QByteArray randomBytes(int count);
};
