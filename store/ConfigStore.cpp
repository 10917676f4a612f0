// Owner of config.ini and of the run-time state that several windows share.
#include "ConfigStore.h"

#include "AppPaths.h"
#include "DisplayName.h"
#include "InputFile.h"
#include "OwnerOnlyFile.h"
#include "RoutingPreset.h"
#include "StoreProblems.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
// Far beyond any settings file the program writes; a larger one is not read into memory.
constexpr qint64 largestSettingsFile = 4 * 1024 * 1024;

// Why the bytes of a settings file are not text the program could have written or an operator
// typed: the settings object would read keys out of them and write those back in their place.
// Bytes above 127 pass: an editor may have saved a name in a local 8-bit encoding.
QString unparsable(const QByteArray& bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f)
            return QStringLiteral("holds control character 0x%1").arg(int(byte), 2, 16, QLatin1Char('0'));
    }
    return QString();
}

// The first free name beside path for keeping a file that could not be used.
QString keepingName(const QString& path)
{
    QString name = path + QStringLiteral(".bad");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = path + QStringLiteral(".bad.") + QString::number(n);
    return name;
}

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

ConfigStore::ConfigStore(const QString& iniPath)
    : readCheck(checkReadable(iniPath)),
      // A pipe or a device in the file's place would block the settings object's read, so it is
      // given a path below it, which no one can open: the values live in memory only.
      settings(readCheck.notAFile ? iniPath + QStringLiteral("/unreadable") : iniPath, QSettings::IniFormat)
{
    // The settings name the switcher and the user; they are nobody else's to read.
    OwnerOnlyFile::tighten(iniPath);
    if (readCheck.failure.isEmpty())
        return;
    if (readCheck.unreadable)
        StoreProblems::report(StoreProblems::Kind::SettingsUnreadable, iniPath, readCheck.failure);
    else
        StoreProblems::report(StoreProblems::Kind::SettingsUnparsable, iniPath, readCheck.failure,
                              readCheck.keptAs);
}

ConfigStore::ReadCheck ConfigStore::checkReadable(const QString& iniPath)
{
    ReadCheck check;
    if (!QFileInfo::exists(iniPath))
        return check;
    // Opening a pipe or a device would block the start until another program writes to it.
    check.failure = InputFile::problem(iniPath);
    check.notAFile = !check.failure.isEmpty() && !QFileInfo(iniPath).isDir();
    QFile file(iniPath);
    if (check.failure.isEmpty() && !file.open(QIODevice::ReadOnly))
        check.failure = file.errorString();
    if (!check.failure.isEmpty()) {
        check.unreadable = true;
        return check;
    }
    if (file.size() > largestSettingsFile) {
        check.failure = QStringLiteral("is larger than %1 bytes").arg(largestSettingsFile);
    } else {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            check.failure = file.errorString();
            check.unreadable = true;
            return check;
        }
        check.failure = unparsable(bytes);
    }
    if (check.failure.isEmpty())
        return check;
    // Put aside before the settings object reads keys out of it and writes them back in its place.
    file.close();
    const QString kept = keepingName(iniPath);
    if (QFile::rename(iniPath, kept))
        check.keptAs = kept;
    else
        check.unreadable = true;
    return check;
}

QString ConfigStore::readFailure() const
{
    return readCheck.failure;
}

QString ConfigStore::keptAs() const
{
    return readCheck.keptAs;
}

bool ConfigStore::addressUnknown() const
{
    return !readCheck.failure.isEmpty() && !addressStored;
}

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

ConfigStore::Mqtt ConfigStore::mqtt()
{
    Mqtt mqtt;
    mqtt.enabled = flagAt(QStringLiteral("Mqtt/Enabled"), mqtt.enabled);
    mqtt.host = settings.value(QStringLiteral("Mqtt/Host")).toString().trimmed();
    mqtt.port =
        integerIn(QStringLiteral("Mqtt/Port"), 1, 65535, mqtt.port, QStringLiteral("a port (1 to 65535)"));
    mqtt.topic = settings.value(QStringLiteral("Mqtt/Topic")).toString().trimmed();
    mqtt.user = settings.value(QStringLiteral("Mqtt/User")).toString();
    mqtt.tls = flagAt(QStringLiteral("Mqtt/Tls"), mqtt.tls);
    mqtt.caFile = settings.value(QStringLiteral("Mqtt/CaFile")).toString().trimmed();
    mqtt.discovery = flagAt(QStringLiteral("Mqtt/Discovery"), mqtt.discovery);
    return mqtt;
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
    return listenAddress(automationListenKey, automationAllowNetworkKey);
}

QString ConfigStore::listenAddress(const QString& listenKey, const QString& allowKey)
{
    settings.sync();
    const QString value = settings.value(listenKey).toString().trimmed();
    if (value.isEmpty())
        return QStringLiteral("127.0.0.1");
    QHostAddress address;
    if (!address.setAddress(value)) {
        logUnusable(listenKey, value, QStringLiteral("is not an address"), QStringLiteral("127.0.0.1"));
        return QStringLiteral("127.0.0.1");
    }
    if (!address.isLoopback() && !flagAt(allowKey, false)) {
        logUnusable(listenKey, value,
                    QStringLiteral("is not a loopback address and %1 is not true").arg(allowKey),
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

QList<QVariantMap> ConfigStore::listedEntries()
{
    settings.sync();
    QList<QVariantMap> entries;
    const int size = settings.beginReadArray(QStringLiteral("Devices"));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        QVariantMap entry;
        for (const QString& key : settings.childKeys())
            entry.insert(key, settings.value(key));
        entries.append(entry);
    }
    settings.endArray();
    return entries;
}

QList<ConfigStore::ListedDevice> ConfigStore::listedDevices()
{
    const QList<QVariantMap> entries = listedEntries();
    QList<ListedDevice> listed;
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap& raw = entries.at(i);
        ListedDevice entry;
        entry.index = i + 1;
        entry.name = raw.value(QStringLiteral("Name")).toString().trimmed();
        entry.address = raw.value(QStringLiteral("Address")).toString().trimmed();
        const QString portText = raw.value(QStringLiteral("Port")).toString().trimmed();
        QString why;
        QHostAddress address;
        bool numeric = true;
        if (!portText.isEmpty())
            entry.port = portText.toInt(&numeric, 10);
        if (entry.address.isEmpty())
            why = QStringLiteral("it has no Address");
        else if (!address.setAddress(entry.address) || address.protocol() != QAbstractSocket::IPv4Protocol)
            why = QStringLiteral("Address \"%1\" is not an IPv4 address").arg(entry.address);
        else if (!numeric || entry.port < 1 || entry.port > 65535)
            why = QStringLiteral("Port \"%1\" is not a port (1 to 65535)").arg(portText);
        else if (entry.name.size() > RoutingPreset::MaxNameLength)
            why = QStringLiteral("the Name is longer than %1 characters").arg(RoutingPreset::MaxNameLength);
        else if (!DisplayName::problem(entry.name).isEmpty())
            why = QStringLiteral("Name: ") + DisplayName::problem(entry.name);
        for (const ListedDevice& before : qAsConst(listed)) {
            if (why.isEmpty() && before.address == entry.address)
                why = QStringLiteral("entry %1 lists the address already").arg(before.index);
        }
        const QString routerPortText = raw.value(QStringLiteral("RouterProtocolPort")).toString().trimmed();
        if (why.isEmpty() && !routerPortText.isEmpty()) {
            bool routerNumeric = false;
            const int routerPort = routerPortText.toInt(&routerNumeric, 10);
            if (routerNumeric && routerPort >= 1 && routerPort <= 65535)
                entry.routerProtocolPort = routerPort;
            else
                qDebug().noquote() << QStringLiteral(
                                          "%1: Devices entry %2: RouterProtocolPort \"%3\" is not a "
                                          "port (1 to 65535); the endpoint takes its place's port")
                                          .arg(QDir::toNativeSeparators(settings.fileName()))
                                          .arg(entry.index)
                                          .arg(routerPortText);
        }
        entry.mqttTopic = raw.value(QStringLiteral("MqttTopic")).toString().trimmed();
        if (why.isEmpty())
            listed.append(entry);
        else
            qDebug().noquote() << QStringLiteral("%1: Devices entry %2 skipped: %3")
                                      .arg(QDir::toNativeSeparators(settings.fileName()))
                                      .arg(entry.index)
                                      .arg(why);
    }
    return listed;
}

bool ConfigStore::routerProtocolEnabled()
{
    return flagAt(QStringLiteral("RouterProtocol/Enabled"), false);
}

int ConfigStore::routerProtocolPort()
{
    return integerIn(QStringLiteral("RouterProtocol/Port"), 1, 65535, 9990,
                     QStringLiteral("a port (1 to 65535)"));
}

QString ConfigStore::routerProtocolListen()
{
    return listenAddress(QStringLiteral("RouterProtocol/Listen"),
                         QStringLiteral("RouterProtocol/AllowNetwork"));
}

void ConfigStore::renameListedDevice(const QString& address, const QString& name)
{
    editListedDevice(address, [&](QVariantMap& entry) {
        entry.insert(QStringLiteral("Name"), name);
        return true;
    });
}

void ConfigStore::readdressListedDevice(const QString& address, const QString& newAddress, int port)
{
    editListedDevice(address, [&](QVariantMap& entry) {
        entry.insert(QStringLiteral("Address"), newAddress);
        entry.insert(QStringLiteral("Port"), port);
        return true;
    });
}

void ConfigStore::removeListedDevice(const QString& address)
{
    editListedDevice(address, [](QVariantMap&) { return false; });
}

void ConfigStore::editListedDevice(const QString& address, const std::function<bool(QVariantMap&)>& change)
{
    QList<QVariantMap> entries = listedEntries();
    // Every entry of the address: one the merge skipped as listed twice would come back otherwise.
    bool changed = false;
    for (int i = entries.size() - 1; i >= 0; --i) {
        if (entries[i].value(QStringLiteral("Address")).toString().trimmed() != address)
            continue;
        changed = true;
        if (!change(entries[i]))
            entries.removeAt(i);
    }
    if (!changed)
        return;
    settings.remove(QStringLiteral("Devices"));
    if (!entries.isEmpty()) {
        settings.beginWriteArray(QStringLiteral("Devices"), entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            settings.setArrayIndex(i);
            for (auto key = entries[i].constBegin(); key != entries[i].constEnd(); ++key)
                settings.setValue(key.key(), key.value());
        }
        settings.endArray();
    }
    noteWrite();
}

bool ConfigStore::setNetwork(const QString& ip, int port)
{
    // A typed address that is no IPv4 address would be read back at the next start and connected
    // to; the one stored before stays.
    const bool addressKept = isSwitcherAddress(ip);
    if (addressKept) {
        settings.setValue(ipKey, ip);
        addressStored = true;
    } else {
        qDebug() << "not stored as the switcher's address, not an IPv4 address:" << ip;
    }
    const bool portKept = isSwitcherPort(port);
    if (portKept)
        settings.setValue(portKey, port);
    else
        qDebug() << "not stored as the switcher's port, not a port:" << port;
    noteWrite();
    return addressKept && portKept;
}

QString ConfigStore::switcherAddressProblem(const QString& ip)
{
    if (isSwitcherAddress(ip))
        return QString();
    return QCoreApplication::translate("ConfigStore",
                                       "\"%1\" is not an IPv4 address. Type four numbers from 0 to "
                                       "255 separated by dots, for example 192.168.1.188.")
        .arg(ip);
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
    // A file that could not even be read was told as such at the start.
    if (check.status() == QSettings::AccessError && !readCheck.unreadable)
        StoreProblems::report(StoreProblems::Kind::FileUnwritable, settings.fileName(),
                              QStringLiteral("the settings could not be saved"));
    else
        // A file the settings object made has the usual permissions of a new file.
        OwnerOnlyFile::tighten(settings.fileName());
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
