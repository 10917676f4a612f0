// A test's own application directory (config.ini, project.db) and working directory (log/).
#pragma once

#include <QString>
#include <QTemporaryDir>

class TestEnvironment
{
public:
    // Points AppPaths at a fresh temporary folder and makes another one the current working
    // directory. Create it before anything touches ConfigStore or DatabasePath.
    TestEnvironment();
    ~TestEnvironment();

    QString appDir() const;
    QString workDir() const;
    QString configPath() const;   // appDir()/config.ini
    QString databasePath() const; // appDir()/project.db

    // Writes config.ini so that the program talks to host:port (a 127.x address).
    void writeConfig(const QString& host, int port, int language = 1, const QString& user = "ADMIN");

private:
    QTemporaryDir app;
    QTemporaryDir work;
    QString previousDir;
};
