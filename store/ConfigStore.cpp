// Owner of config.ini and of the run-time state that several windows share.
#include "ConfigStore.h"

#include "AppPaths.h"
#include "StoreProblems.h"

#include <QDebug>
#include <QDir>
#include <QHostAddress>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

const QString ipKey = QStringLiteral("NetWork/Ip");
const QString portKey = QStringLiteral("NetWork/Port");
const QString usernameKey = QStringLiteral("User/Username");
const QString languageKey = QStringLiteral("Language/language");
const QString recallIntervalKey = QStringLiteral("Presets/RecallInterval");
constexpr int defaultRecallInterval = 50;
const QString pollIntervalKey = QStringLiteral("Link/PollInterval");
const QString automationEnabledKey = QStringLiteral("Automation/Enabled");
const QString automationPortKey = QStringLiteral("Automation/Port");
const QString automationListenKey = QStringLiteral("Automation/Listen");
const QString automationAllowNetworkKey = QStringLiteral("Automation/AllowNetwork");
constexpr int defaultPollInterval = 5;

} // namespace

ConfigStore* ConfigStore::instance()
{
    static QMutex mutex;
    static ConfigStore* store = nullptr;
    QMutexLocker lock(&mutex);
    if (!store)
        store = new ConfigStore(AppPaths::configDir() + QStringLiteral("/config.ini"));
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

int ConfigStore::integerIn(const QString& key, int lowest, int highest, int fallback, const QString& range)
{
    settings.sync();
    const QString text = settings.value(key).toString();
    bool numeric = false;
    const int value = text.toInt(&numeric, 10);
    if (numeric && value >= lowest && value <= highest)
        return value;
    if (!text.isEmpty())
        logUnusable(key, text,
                    numeric ? QStringLiteral("is not %1").arg(range) : QStringLiteral("is not a number"),
                    QString::number(fallback));
    return fallback;
}

int ConfigStore::port()
{
    // A port the socket cannot use is as good as none.
    return integerIn(portKey, 1, 65535, 80, QStringLiteral("a port (1 to 65535)"));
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
    bool numeric = false;
    const int language = value.toInt(&numeric);
    if (!numeric)
        logUnusable(languageKey, value, QStringLiteral("is not a number"), QStringLiteral("0 (Chinese)"));
    else if (language < -1 || language > 1)
        // The main window shows the English texts for any value but 0, and leaves the file alone.
        logUnusable(languageKey, value, QStringLiteral("is neither 0 (Chinese) nor 1 (English)"),
                    QStringLiteral("1 (English)"));
    return language;
}

int ConfigStore::recallInterval()
{
    // Below 10 ms a recall floods the switcher; above a second it only keeps the operator waiting.
    return integerIn(recallIntervalKey, 10, 1000, defaultRecallInterval, QStringLiteral("10 to 1000 (ms)"));
}

int ConfigStore::pollInterval()
{
    // An hour between polls no longer notices a silent switcher; 0 is the operator's choice.
    return integerIn(pollIntervalKey, 0, 3600, defaultPollInterval,
                     QStringLiteral("0 (no poll) or 1 to 3600 (s)"));
}

bool ConfigStore::flagAt(const QString& key, bool fallback)
{
    settings.sync();
    const QString value = settings.value(key).toString().trimmed().toLower();
    if (value.isEmpty())
        return fallback;
    if (value == QLatin1String("true") || value == QLatin1String("1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return false;
    logUnusable(key, value, QStringLiteral("is neither true nor false"),
                fallback ? QStringLiteral("true") : QStringLiteral("false"));
    return fallback;
}

bool ConfigStore::automationEnabled()
{
    return flagAt(automationEnabledKey, false);
}

int ConfigStore::automationPort()
{
    return integerIn(automationPortKey, 1, 65535, 9900, QStringLiteral("a port (1 to 65535)"));
}

QString ConfigStore::automationListen()
{
    settings.sync();
    const QString value = settings.value(automationListenKey).toString().trimmed();
    if (value.isEmpty())
        return QStringLiteral("127.0.0.1");
    QHostAddress address;
    if (!address.setAddress(value)) {
        logUnusable(automationListenKey, value, QStringLiteral("is not an address"),
                    QStringLiteral("127.0.0.1"));
        return QStringLiteral("127.0.0.1");
    }
    if (!address.isLoopback() && !flagAt(automationAllowNetworkKey, false)) {
        logUnusable(automationListenKey, value,
                    QStringLiteral("is not a loopback address and Automation/AllowNetwork is not true"),
                    QStringLiteral("127.0.0.1"));
        return QStringLiteral("127.0.0.1");
    }
    return value;
}

bool ConfigStore::automationAllowNetwork()
{
    return flagAt(automationAllowNetworkKey, false);
}

void ConfigStore::setAutomation(bool enabled, bool allowNetwork)
{
    settings.setValue(automationEnabledKey, enabled);
    settings.setValue(automationAllowNetworkKey, allowNetwork);
    noteWrite();
}

bool ConfigStore::setNetwork(const QString& ip, int port)
{
    // A typed address that is no IPv4 address would be read back at the next start and connected
    // to; the one stored before stays.
    const bool addressKept = isSwitcherAddress(ip);
    if (addressKept)
        settings.setValue(ipKey, ip);
    else
        qDebug() << "not stored as the switcher's address, not an IPv4 address:" << ip;
    const bool portKept = isSwitcherPort(port);
    if (portKept)
        settings.setValue(portKey, port);
    else
        qDebug() << "not stored as the switcher's port, not a port:" << port;
    noteWrite();
    return addressKept && portKept;
}

bool ConfigStore::isSwitcherAddress(const QString& ip)
{
    static const QRegularExpression dottedQuad(
        QStringLiteral("^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])\\.){3}"
                       "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])$"));
    return dottedQuad.match(ip).hasMatch();
}

bool ConfigStore::isSwitcherPort(int port)
{
    return port >= 1 && port <= 65535;
}

void ConfigStore::setUsername(const QString& name)
{
    settings.setValue(usernameKey, name);
    noteWrite();
}

void ConfigStore::setLanguage(int value)
{
    settings.setValue(languageKey, value);
    noteWrite();
}

void ConfigStore::logUnusable(const QString& key, const QString& value, const QString& why,
                              const QString& used)
{
    const QString entry = key + QLatin1Char('=') + value;
    if (loggedValues.contains(entry))
        return;
    loggedValues.insert(entry);
    qDebug().noquote() << QStringLiteral("%1: %2 \"%3\" %4; using %5")
                              .arg(QDir::toNativeSeparators(settings.fileName()), key, value, why, used);
}

void ConfigStore::noteWrite()
{
    if (unconfirmed)
        return;
    unconfirmed = true;
    QMetaObject::invokeMethod(
        &writeCheck, [this] { confirmWrites(); }, Qt::QueuedConnection);
}

void ConfigStore::confirmWrites()
{
    unconfirmed = false;
    // A settings object keeps the first error it met for good, a format error of a file edited by
    // hand included. A fresh one on the same file shares the changes not yet written and retries
    // them, so its status says whether they can be written now.
    QSettings check(settings.fileName(), QSettings::IniFormat);
    check.sync();
    if (check.status() == QSettings::AccessError)
        StoreProblems::report(StoreProblems::Kind::FileUnwritable, settings.fileName(),
                              QStringLiteral("the settings could not be saved"));
}

QString ConfigStore::currentUser() const
{
    return currentUserName;
}

void ConfigStore::setCurrentUser(const QString& name)
{
    currentUserName = name;
}

bool ConfigStore::logoEnabled() const
{
    return logoShown;
}
