// An exclusive lock on a database file, held as another program would hold it.
#pragma once

#include <QString>

class DatabaseLock
{
public:
    // Takes the lock on its own connection; isHeld() says whether that worked.
    explicit DatabaseLock(const QString& path);
    ~DatabaseLock();

    bool isHeld() const { return held; }
    void release();

private:
    QString connection;
    bool held = false;
};
