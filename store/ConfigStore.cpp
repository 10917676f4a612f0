// Owner of config.ini and of the run-time state that several windows share.
#include "ConfigStore.h"

#include "AppPaths.h"

#include <QMutexLocker>

namespace {

const QString ipKey = QStringLiteral("NetWork/Ip");
const QString portKey = QStringLiteral("NetWork/Port");
const QString usernameKey = QStringLiteral("User/Username");
const QString languageKey = QStringLiteral("Language/language");

} // namespace

ConfigStore* ConfigStore::instance()
{
    static QMutex mutex;
    static ConfigStore* store = nullptr;
    QMutexLocker lock(&mutex);
    if (!store)
        store = new ConfigStore(AppPaths::applicationDir() + QStringLiteral("/config.ini"));
    return store;
}

ConfigStore::ConfigStore(const QString& iniPath) : settings(iniPath, QSettings::IniFormat) {}

// Each getter syncs first so that a file edited by hand while the program runs is seen.
QString ConfigStore::ip()
{
    settings.sync();
    const QString ip = settings.value(ipKey).toString();
    return ip.isEmpty() ? QStringLiteral("192.168.1.188") : ip;
}

int ConfigStore::port()
{
    settings.sync();
    bool numeric = false;
    const int port = settings.value(portKey).toString().toInt(&numeric, 10);
    // A port the socket cannot use is as good as none.
    if (!numeric || port < 1 || port > 65535)
        return 80;
    return port;
}

QString ConfigStore::username()
{
    settings.sync();
    const QString name = settings.value(usernameKey).toString();
    return name.isEmpty() ? QStringLiteral("ADMIN") : name;
}

int ConfigStore::language()
{
    settings.sync();
    const QString value = settings.value(languageKey).toString();
    if (value.isEmpty())
        return -1;
    return value.toInt();
}

void ConfigStore::setNetwork(const QString& ip, int port)
{
    settings.setValue(ipKey, ip);
    settings.setValue(portKey, port);
}

void ConfigStore::setUsername(const QString& name)
{
    settings.setValue(usernameKey, name);
}

void ConfigStore::setLanguage(int value)
{
    settings.setValue(languageKey, value);
}

QString ConfigStore::currentUser() const
{
    return currentUserName;
}

void ConfigStore::setCurrentUser(const QString& name)
{
    currentUserName = name;
}

int ConfigStore::linkState() const
{
    return currentLinkState;
}

void ConfigStore::setLinkState(int state)
{
    currentLinkState = state;
}

bool ConfigStore::logoEnabled() const
{
    return logoShown;
}

void ConfigStore::setInputNames(const QMap<int, QString>& names)
{
    inputNameCache = names;
}

void ConfigStore::setInputAudioNames(const QMap<int, QString>& names)
{
    inputAudioNameCache = names;
}

void ConfigStore::setOutputNames(const QMap<int, QString>& names)
{
    outputNameCache = names;
}

void ConfigStore::setInputName(int port, const QString& name)
{
    inputNameCache[port] = name;
}

void ConfigStore::setInputAudioName(int port, const QString& name)
{
    inputAudioNameCache[port] = name;
}

void ConfigStore::setOutputName(int port, const QString& name)
{
    outputNameCache[port] = name;
}

QString ConfigStore::inputName(int port)
{
    return inputNameCache[port];
}

QString ConfigStore::inputAudioName(int port)
{
    return inputAudioNameCache[port];
}

QString ConfigStore::outputName(int port)
{
    return outputNameCache[port];
}

QMap<int, QString> ConfigStore::inputNames() const
{
    return inputNameCache;
}

QMap<int, QString> ConfigStore::inputAudioNames() const
{
    return inputAudioNameCache;
}

QMap<int, QString> ConfigStore::outputNames() const
{
    return outputNameCache;
}
