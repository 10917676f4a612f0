// The location of project.db, fixed on first use.
#pragma once

#include <QString>

class DatabasePath
{
public:
    static DatabasePath* instance();
    QString path() const;

private:
    DatabasePath();
    const QString dbPath;
};
