// The user's runtime folder, which Qt's platform start-up asks for, made known before the
// application object exists.
#pragma once

#include <QString>

// Outside a desktop session (a service, su, ssh with a forwarded or virtual display) nobody has set
// XDG_RUNTIME_DIR, and Qt then warns on every start although the program needs nothing there. The
// program names the folder itself: the session's /run/user/<uid> when it is there and the user's
// alone, or Qt's own stand-in <temp>/runtime-<user>, made owner-only. A folder that another user
// owns or opens to others is left alone, and Qt's warning then tells of a real problem.
class RuntimeDir
{
public:
    // Sets XDG_RUNTIME_DIR where it is unset or empty and a folder fit for it is found. Call it
    // before the application object. Not on Windows or macOS, where Qt asks no such folder.
    static void provide();

    // The folder to use below systemRoot (normally /run/user) or tempRoot (normally the temporary
    // folder), made if needed; empty when neither is the user's alone.
    static QString choose(const QString& systemRoot, const QString& tempRoot);
};
