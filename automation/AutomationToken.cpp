// The automation door's token file: 64 lowercase hex digits that only the owner can read.
#include "AutomationToken.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <array>

namespace {

constexpr int TokenBytes = 32;

const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                        QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteOther | QFileDevice::ExeOther;

void fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
}

bool isToken(const QByteArray& text)
{
    if (text.size() != 2 * TokenBytes)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Others may not read the token; a file they could read may have given it away already.
bool isOwnerOnly(const QString& path)
{
#ifdef Q_OS_UNIX
    return (QFile::permissions(path) & Others) == 0;
#else
    Q_UNUSED(path);
    return true;
#endif
}

QString path(const QString& dir)
{
    return QDir(dir).filePath(AutomationToken::fileName());
}

} // namespace

QString AutomationToken::fileName()
{
    return QStringLiteral("automation-token");
}

QString AutomationToken::loadOrCreate(const QString& dir, QString* error)
{
    QFile file(path(dir));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.read(2 * TokenBytes + 1);
        file.close();
        if (isToken(text) && isOwnerOnly(file.fileName()))
            return QString::fromLatin1(text);
    }
    return renew(dir, error);
}

QString AutomationToken::renew(const QString& dir, QString* error)
{
    if (!QDir().mkpath(dir)) {
        fail(error, QStringLiteral("the folder %1 could not be created").arg(QDir::toNativeSeparators(dir)));
        return QString();
    }
    std::array<quint32, TokenBytes / sizeof(quint32)> random;
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    const QByteArray token = QByteArray(reinterpret_cast<const char*>(random.data()), TokenBytes).toHex();

    // The temporary file is restricted before the token is in it, so the token is never readable
    // by others, not even for a moment and whatever the umask.
    QSaveFile file(path(dir));
    if (!file.open(QIODevice::WriteOnly)) {
        fail(error, QStringLiteral("the token file %1 could not be written: %2")
                        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        return QString();
    }
    if (!file.setPermissions(OwnerOnly) || file.write(token) != token.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        fail(error, QStringLiteral("the token file %1 could not be written: %2")
                        .arg(QDir::toNativeSeparators(file.fileName()), reason));
        return QString();
    }
    if (!isOwnerOnly(file.fileName())) {
        QFile::remove(file.fileName());
        fail(error, QStringLiteral("the token file %1 could not be made readable by its owner only")
                        .arg(QDir::toNativeSeparators(file.fileName())));
        return QString();
    }
    return QString::fromLatin1(token);
}

bool AutomationToken::matches(const QByteArray& given, const QByteArray& token)
{
    // Every byte of the token is compared whatever came before, and a shorter given is read as
    // zeros, so neither the content nor the length of the given leaks through the time taken.
    const int length = token.size();
    unsigned difference = unsigned(given.size() ^ length);
    for (int i = 0; i < length; ++i) {
        const unsigned char offered = i < given.size() ? static_cast<unsigned char>(given.at(i)) : 0;
        difference |= offered ^ static_cast<unsigned char>(token.at(i));
    }
    // An empty token is one that could not be loaded: nothing matches it.
    return difference == 0 && length > 0;
}
