// The secret a client of the automation door sends first: its file, its renewal and its comparison.
#pragma once

#include <QByteArray>
#include <QString>

class AutomationToken
{
public:
    // The token file's name inside the configuration folder.
    static QString fileName();

    // The token in dir's token file; a missing file, or one that is not 64 lowercase hex digits or
    // that others may read, is replaced by a new token. An empty string, and the reason in error,
    // when no token could be read or stored.
    static QString loadOrCreate(const QString& dir, QString* error);
    // A new token in dir's token file, replacing the old one; empty with the reason on failure.
    static QString renew(const QString& dir, QString* error);

    // Whether a client sent the token; its time depends on the token's length only, never on how
    // much of the given bytes agree.
    static bool matches(const QByteArray& given, const QByteArray& token);
};
