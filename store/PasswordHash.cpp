// Salted password hashes in the text forms the accounts table stores: Argon2id through libsodium
// for every new hash, PBKDF2-HMAC-SHA256 as earlier versions wrote it.
#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <sodium.h>

#include <algorithm>
#include <limits>

namespace {

const QString pbkdf2Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int keyBytes = 32;
constexpr int blockBytes = 64;
// How often a PBKDF2 derivation looks at its cancel flag: a few milliseconds of work.
constexpr int cancelCheckInterval = 2048;
constexpr unsigned argon2Version = 19;

bool cancelled(const std::atomic_bool* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

bool sodiumReady()
{
    // sodium_init() may be called from several threads; once is enough.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A decimal count of the stored text. One too long for the type is still a count, and a large
// one: it must be refused as beyond the bound rather than read as a plain password.
bool parseCount(const QString& text, qint64* out)
{
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), isDigit))
        return false;
    bool fits = false;
    const qint64 value = text.toLongLong(&fits);
    *out = fits ? value : std::numeric_limits<qint64>::max();
    return true;
}

struct Pbkdf2
{
    qint64 iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parsePbkdf2(const QString& text, Pbkdf2* out)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != pbkdf2Scheme)
        return false;
    qint64 iterations = 0;
    if (!parseCount(parts[1], &iterations) || iterations < 1)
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

struct Argon2
{
    qint64 version = 0;
    qint64 memoryKiB = 0;
    qint64 passes = 0;
    qint64 lanes = 0;
};

// The shape of libsodium's string; the values are left to the bounds and to libsodium.
bool parseArgon2(const QString& text, Argon2* out)
{
    // Made per call, a few per login: one shared object would be matched from several threads.
    const QRegularExpression form(QStringLiteral(
        "^\\$argon2id\\$v=(\\d+)\\$m=(\\d+),t=(\\d+),p=(\\d+)\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+$"));
    const QRegularExpressionMatch match = form.match(text);
    return match.hasMatch() && parseCount(match.captured(1), &out->version) &&
           parseCount(match.captured(2), &out->memoryKiB) && parseCount(match.captured(3), &out->passes) &&
           parseCount(match.captured(4), &out->lanes);
}

// Why a stored Argon2id hash cannot be used, or empty.
QString argon2Unusable(const QString& text, const Argon2& parsed)
{
    if (text.size() >= int(crypto_pwhash_STRBYTES))
        return QStringLiteral("it is %1 characters long, more than %2")
            .arg(text.size())
            .arg(crypto_pwhash_STRBYTES - 1);
    if (parsed.version != argon2Version)
        return QStringLiteral("it is of version %1, not %2").arg(parsed.version).arg(argon2Version);
    if (parsed.memoryKiB > PasswordHash::MaxMemoryKiB)
        return QStringLiteral("it asks for %1 KiB of memory, more than %2")
            .arg(parsed.memoryKiB)
            .arg(PasswordHash::MaxMemoryKiB);
    if (parsed.passes > PasswordHash::MaxPasses)
        return QStringLiteral("it asks for %1 passes, more than %2")
            .arg(parsed.passes)
            .arg(PasswordHash::MaxPasses);
    if (parsed.lanes > PasswordHash::MaxLanes)
        return QStringLiteral("it asks for %1 lanes, more than %2")
            .arg(parsed.lanes)
            .arg(PasswordHash::MaxLanes);
    return {};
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

// libsodium reads the string as an array of crypto_pwhash_STRBYTES characters.
struct StoredString
{
    explicit StoredString(const QString& text)
    {
        const QByteArray bytes = text.toLatin1();
        std::copy_n(bytes.constData(), std::min<int>(bytes.size(), crypto_pwhash_STRBYTES - 1), chars);
    }
    char chars[crypto_pwhash_STRBYTES] = {};
};

} // namespace

QByteArray PasswordHash::derive(const QByteArray& password, const QByteArray& salt, int iterations,
                                const std::atomic_bool* cancel)
{
    Hmac hmac(password);
    const QByteArray first = salt + QByteArray("\0\0\0\1", 4);
    QByteArray u = hmac.mac(first.constData(), first.size());
    QByteArray key = u;
    for (int done = 1; done < iterations; ++done) {
        if (done % cancelCheckInterval == 0 && cancelled(cancel))
            return {};
        u = hmac.mac(u.constData(), keyBytes);
        // Through raw pointers: QByteArray's element access checks for sharing every time.
        char* k = key.data();
        const char* next = u.constData();
        for (int i = 0; i < keyBytes; ++i)
            k[i] = static_cast<char>(k[i] ^ next[i]);
    }
    return cancelled(cancel) ? QByteArray() : key;
}

QString PasswordHash::create(const QString& password, Cost cost, const std::atomic_bool* cancel)
{
    if (cancelled(cancel))
        return {};
    if (!sodiumReady()) {
        qDebug() << "no password hash made: libsodium could not be initialised";
        return {};
    }
    const QByteArray typed = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, typed.constData(), static_cast<unsigned long long>(typed.size()), cost.passes,
                          size_t(cost.memoryKiB) * 1024) != 0) {
        qDebug() << "no password hash made: Argon2id with" << cost.memoryKiB << "KiB and" << cost.passes
                 << "passes failed (out of memory?)";
        return {};
    }
    return cancelled(cancel) ? QString() : QString::fromLatin1(out);
}

PasswordHash::Check PasswordHash::verify(const QString& stored, const QString& password, Cost cost,
                                         const std::atomic_bool* cancel)
{
    Check check;
    const QByteArray typed = password.toUtf8();
    Argon2 argon2;
    if (parseArgon2(stored, &argon2)) {
        check.unusable = argon2Unusable(stored, argon2);
        if (!check.unusable.isEmpty())
            return check;
        if (cancelled(cancel)) {
            check.cancelled = true;
            return check;
        }
        if (!sodiumReady())
            return check;
        const StoredString text(stored);
        const bool matches = crypto_pwhash_str_verify(text.chars, typed.constData(),
                                                      static_cast<unsigned long long>(typed.size())) == 0;
        if (cancelled(cancel)) {
            check.cancelled = true;
            return check;
        }
        check.matches = matches;
        // libsodium tells a hash of other parameters than cost; one that asks for at least as much
        // memory and as many passes is kept all the same, so that a store of lesser cost weakens
        // nothing.
        const bool otherCost =
            crypto_pwhash_str_needs_rehash(text.chars, cost.passes, size_t(cost.memoryKiB) * 1024) != 0;
        const bool weaker = argon2.memoryKiB < cost.memoryKiB || argon2.passes < cost.passes;
        if (matches && otherCost && weaker) {
            check.upgraded = create(password, cost, cancel);
            check.cancelled = check.upgraded.isEmpty() && cancelled(cancel);
            check.matches = !check.cancelled;
        }
        return check;
    }

    Pbkdf2 pbkdf2;
    if (parsePbkdf2(stored, &pbkdf2)) {
        if (pbkdf2.iterations > MaxIterations) {
            check.unusable = QStringLiteral("it asks for %1 iterations, more than %2")
                                 .arg(pbkdf2.iterations)
                                 .arg(MaxIterations);
            return check;
        }
        const QByteArray key = derive(typed, pbkdf2.salt, int(pbkdf2.iterations), cancel);
        if (key.isEmpty()) {
            check.cancelled = true;
            return check;
        }
        if (!constantTimeEqual(key, pbkdf2.hash))
            return check;
        check.upgraded = create(password, cost, cancel);
        check.cancelled = check.upgraded.isEmpty() && cancelled(cancel);
        check.matches = !check.cancelled;
        return check;
    }

    // A row that could not be converted at start-up (database read-only) still holds the typed
    // password of an older version.
    const QString replacement = create(password, cost, cancel);
    check.cancelled = replacement.isEmpty() && cancelled(cancel);
    check.matches = !check.cancelled && constantTimeEqual(stored.toUtf8(), typed);
    if (check.matches)
        check.upgraded = replacement;
    return check;
}

bool PasswordHash::spendCheck(const QString& password, Cost cost, const std::atomic_bool* cancel)
{
    create(password, cost, cancel);
    return !cancelled(cancel);
}

bool PasswordHash::isHash(const QString& text)
{
    Argon2 argon2;
    Pbkdf2 pbkdf2;
    return parseArgon2(text, &argon2) || parsePbkdf2(text, &pbkdf2);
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
