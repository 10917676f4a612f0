// Process-wide hub for notifications between windows that do not know each other.
#include "SigManager.h"

#include <QMutex>
#include <QMutexLocker>

SigManager* SigManager::instance()
{
    static QMutex mutex;
    static SigManager* hub = nullptr;
    QMutexLocker locker(&mutex);
    if (!hub) {
        // Never destroyed: listeners may still disconnect from it during shutdown.
        hub = new SigManager;
    }
    return hub;
}
