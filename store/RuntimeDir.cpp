// The user's runtime folder, which Qt's platform start-up asks for, made known before the
// application object exists.
#include "RuntimeDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#define QVK_XDG_RUNTIME 1
#endif

namespace {

#ifdef QVK_XDG_RUNTIME
// What the XDG base directories ask of the folder: the user's, and only the user's.
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

bool ownedByUser(const QFileInfo& info)
{
    // A link could point anywhere; the folder itself must be a folder of this user's.
    return info.isDir() && !info.isSymLink() && info.ownerId() == uint(::geteuid());
}

QString userName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_name && *entry->pw_name ? QFile::decodeName(entry->pw_name)
                                                      : QString::number(::geteuid());
}
#endif

} // namespace

QString RuntimeDir::choose(const QString& systemRoot, const QString& tempRoot)
{
#ifdef QVK_XDG_RUNTIME
    const QFileInfo session(systemRoot + QLatin1Char('/') + QString::number(::geteuid()));
    if (ownedByUser(session) && session.permissions() == ownerOnly)
        return session.absoluteFilePath();

    // Qt's own stand-in, so that the program and Qt would agree on it anyway.
    const QString fallback = QDir::cleanPath(tempRoot) + QStringLiteral("/runtime-") + userName();
    // Made owner-only at once: nobody may slip in between the making and a change of its mode.
    if (::mkdir(QFile::encodeName(fallback).constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    const QFileInfo made(fallback);
    if (!ownedByUser(made))
        return QString();
    if (made.permissions() != ownerOnly && !QFile::setPermissions(fallback, ownerOnly))
        return QString();
    return fallback;
#else
    Q_UNUSED(systemRoot)
    Q_UNUSED(tempRoot)
    return QString();
#endif
}

void RuntimeDir::provide()
{
#ifdef QVK_XDG_RUNTIME
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString dir = choose(QStringLiteral("/run/user"), QDir::tempPath());
    if (!dir.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
#endif
}
