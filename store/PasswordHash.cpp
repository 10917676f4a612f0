// Salted PBKDF2-HMAC-SHA256 password hashes in the text form the accounts table stores.
#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>
#include <QStringList>

#include <cstring>

namespace {

const QString scheme = QStringLiteral("pbkdf2-sha256");
constexpr int saltBytes = 16;
constexpr int keyBytes = 32;
constexpr int blockBytes = 64;
// How often a derivation looks at its cancel flag: a few milliseconds of work.
constexpr int cancelCheckInterval = 2048;

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString& text, Parsed* out)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != scheme)
        return false;
    bool numeric = false;
    const int iterations = parts[1].toInt(&numeric);
    if (!numeric || iterations < 1)
        return false;
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), strict);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != keyBytes)
        return false;
    out->iterations = iterations;
    out->salt = salt.decoded;
    out->hash = hash.decoded;
    return true;
}

QString format(int iterations, const QByteArray& salt, const QByteArray& hash)
{
    return QStringLiteral("%1$%2$%3$%4")
        .arg(scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

// HMAC-SHA256 with the key's pads computed once for the many rounds of one derivation.
class Hmac
{
public:
    explicit Hmac(const QByteArray& key)
    {
        QByteArray block =
            key.size() > blockBytes ? QCryptographicHash::hash(key, QCryptographicHash::Sha256) : key;
        block.append(QByteArray(blockBytes - block.size(), '\0'));
        for (int i = 0; i < blockBytes; ++i) {
            innerPad[i] = static_cast<char>(block[i] ^ 0x36);
            outerPad[i] = static_cast<char>(block[i] ^ 0x5c);
        }
    }

    QByteArray mac(const char* data, int size)
    {
        inner.reset();
        inner.addData(innerPad, blockBytes);
        inner.addData(data, size);
        const QByteArray innerDigest = inner.result();
        outer.reset();
        outer.addData(outerPad, blockBytes);
        outer.addData(innerDigest);
        return outer.result();
    }

private:
    char innerPad[blockBytes];
    char outerPad[blockBytes];
    QCryptographicHash inner{QCryptographicHash::Sha256};
    QCryptographicHash outer{QCryptographicHash::Sha256};
};

bool cancelled(const std::atomic_bool* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// One PBKDF2 block that can be taken further: a check at the stored count goes on to a higher
// count without starting again.
class Chain
{
public:
    Chain(const QByteArray& password, const QByteArray& salt) : hmac(password)
    {
        const QByteArray first = salt + QByteArray("\0\0\0\1", 4);
        u = hmac.mac(first.constData(), first.size());
        key = u;
    }

    // False when cancelled on the way.
    bool advanceTo(int iterations, const std::atomic_bool* cancel)
    {
        for (; done < iterations; ++done) {
            if (done % cancelCheckInterval == 0 && cancelled(cancel))
                return false;
            u = hmac.mac(u.constData(), keyBytes);
            // Through raw pointers: QByteArray's element access checks for sharing every time.
            char* k = key.data();
            const char* next = u.constData();
            for (int i = 0; i < keyBytes; ++i)
                k[i] = static_cast<char>(k[i] ^ next[i]);
        }
        return !cancelled(cancel);
    }

    QByteArray result() const { return key; }

private:
    Hmac hmac;
    QByteArray u;
    QByteArray key;
    int done = 1;
};

} // namespace

QByteArray PasswordHash::derive(const QByteArray& password, const QByteArray& salt, int iterations,
                                const std::atomic_bool* cancel)
{
    Chain chain(password, salt);
    return chain.advanceTo(iterations, cancel) ? chain.result() : QByteArray();
}

QString PasswordHash::create(const QString& password, int iterations, const std::atomic_bool* cancel)
{
    const QByteArray salt = randomBytes(saltBytes);
    const QByteArray key = derive(password.toUtf8(), salt, iterations, cancel);
    return key.isEmpty() ? QString() : format(iterations, salt, key);
}

PasswordHash::Check PasswordHash::verify(const QString& stored, const QString& password,
                                         int minimumIterations, const std::atomic_bool* cancel)
{
    Check check;
    Parsed parsed;
    if (!parse(stored, &parsed)) {
        // A row that could not be converted at start-up (database read-only) still holds the
        // typed password of an older version.
        const QString replacement = create(password, minimumIterations, cancel);
        check.cancelled = replacement.isEmpty();
        check.matches = !check.cancelled && constantTimeEqual(stored.toUtf8(), password.toUtf8());
        if (check.matches)
            check.upgraded = replacement;
        return check;
    }
    if (parsed.iterations > MaxIterations) {
        qDebug() << "stored password hash unusable: it asks for" << parsed.iterations
                 << "iterations, more than" << MaxIterations;
        return check;
    }
    Chain chain(password.toUtf8(), parsed.salt);
    if (!chain.advanceTo(parsed.iterations, cancel)) {
        check.cancelled = true;
        return check;
    }
    check.matches = constantTimeEqual(chain.result(), parsed.hash);
    // A wrong password costs no more than the stored count.
    if (!check.matches || parsed.iterations >= minimumIterations)
        return check;
    if (!chain.advanceTo(minimumIterations, cancel)) {
        check.cancelled = true;
        return check;
    }
    check.upgraded = format(minimumIterations, parsed.salt, chain.result());
    return check;
}

bool PasswordHash::spendCheck(const QString& password, int iterations, const std::atomic_bool* cancel)
{
    static const QByteArray salt(saltBytes, '\x5a');
    return !derive(password.toUtf8(), salt, iterations, cancel).isEmpty();
}

bool PasswordHash::isHash(const QString& text)
{
    Parsed parsed;
    return parse(text, &parsed);
}

bool PasswordHash::constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray PasswordHash::randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator* generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(generator->bounded(256));
    return bytes;
}
