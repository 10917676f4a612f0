// A test's own application directory and working directory.
#include "TestEnvironment.h"

#include "AppPaths.h"

#include <QDir>
#include <QSettings>

// Gives a test two temporary folders; the old working directory is noted in the initializer,
// before setCurrent() replaces it, so that the destructor can restore it.
TestEnvironment::TestEnvironment() : previousDir(QDir::currentPath())
{
    AppPaths::setApplicationDir(app.path());
    QDir::setCurrent(work.path());
}

TestEnvironment::~TestEnvironment()
{
    // Runs before the members remove their folders, so the process does not stand in a deleted
    // directory.
    QDir::setCurrent(previousDir);
}

QString TestEnvironment::appDir() const
{
    return app.path();
}

QString TestEnvironment::workDir() const
{
    return work.path();
}

QString TestEnvironment::configPath() const
{
    return app.path() + "/config.ini";
}

QString TestEnvironment::databasePath() const
{
    return app.path() + "/project.db";
}

void TestEnvironment::writeConfig(const QString& host, int port, int language, const QString& user)
{
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.setValue("NetWork/Ip", host);
    settings.setValue("NetWork/Port", port);
    settings.setValue("User/Username", user);
    settings.setValue("Language/language", language);
    // Writes the file now, for whoever reads it next.
    settings.sync();
}
