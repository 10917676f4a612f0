// Salted password hashes in the text forms the accounts table stores: Argon2id through libsodium
// for every new hash, PBKDF2-HMAC-SHA256 as earlier versions wrote it.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// New hashes are libsodium's standard string "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>".
// Earlier versions stored "pbkdf2-sha256$<iterations>$<base64 salt>$<base64 hash>"; such a hash
// is still checked and, with the right password, replaced by an Argon2id one.
//
// Cancelling: a derivation looks at an optional flag. A PBKDF2 derivation stops within a few
// milliseconds of the flag being set; libsodium cannot stop an Argon2id derivation under way, so
// one is looked at before and after and its result dropped, which bounds the wait by one
// derivation (a tenth of a second at the program's cost).
class PasswordHash
{
public:
    // The cost of an Argon2id hash: passes over memoryKiB KiB, one lane.
    struct Cost
    {
        unsigned passes;
        unsigned memoryKiB;
    };
    // libsodium's interactive limits: 64 MiB and 2 passes, above OWASP's minimum for Argon2id
    // (19 MiB, 2 passes, 1 lane).
    static constexpr Cost DefaultCost{2, 64 * 1024};

    // The most a stored hash may demand: a row altered to ask for more would keep a login busy
    // for minutes or hours, or take the memory of the machine. Such a row matches no password.
    static constexpr int MaxIterations = 2000000;
    static constexpr unsigned MaxPasses = 10;
    static constexpr unsigned MaxMemoryKiB = 256 * 1024;
    static constexpr unsigned MaxLanes = 4;

    // An Argon2id hash of password with a fresh salt; empty when cancelled or when libsodium
    // could not make one (logged).
    static QString create(const QString& password, Cost cost, const std::atomic_bool* cancel = nullptr);

    struct Check
    {
        bool matches = false;
        bool cancelled = false;
        // Set when the password matched a PBKDF2 hash, a stored text that is no hash, or an
        // Argon2id hash weaker than the asked cost: the same password's hash at that cost.
        QString upgraded;
        // Why the stored hash cannot be used (it demands more than the bounds above); empty
        // otherwise.
        QString unusable;
    };

    // Compares password with stored. A stored text that is no hash is compared as a typed
    // password of an older version, after a derivation of the same cost as a real check. An
    // Argon2id hash that asks for at least cost's memory and passes is kept as it is.
    static Check verify(const QString& stored, const QString& password, Cost cost,
                        const std::atomic_bool* cancel = nullptr);

    // The work of a check without a stored hash, so that a missing account takes as long to
    // refuse as a wrong password. False when cancelled.
    static bool spendCheck(const QString& password, Cost cost, const std::atomic_bool* cancel = nullptr);

    // True for the text of either form, also one beyond the bounds.
    static bool isHash(const QString& text);

    // PBKDF2-HMAC-SHA256 with one 32-byte block, as the older form stores it; empty when cancelled.
    static QByteArray derive(const QByteArray& password, const QByteArray& salt, int iterations,
                             const std::atomic_bool* cancel = nullptr);

    static bool constantTimeEqual(const QByteArray& a, const QByteArray& b);
    static QByteArray randomBytes(int count);
};
