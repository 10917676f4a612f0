// The two primitives through which every SQL statement of the program runs.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Database
{
public:
    // Runs one statement that returns no rows; values are bound to its positional
    // placeholders in order. True only when the file opened and the statement ran.
    static bool executeStatement(const QString& statement, const QString& dbPath,
                                 const QVariantList& values = {});

    // Runs one select; every row holds exactly columnCount values. Empty on any failure.
    static QList<QVariantList> queryRows(const QString& statement, const QString& dbPath, int columnCount,
                                         const QVariantList& values = {});
};
