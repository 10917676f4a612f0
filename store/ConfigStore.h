// Owner of config.ini and of the run-time state that several windows share.
#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QVariantMap>

#include <functional>

class ConfigStore
{
public:
    static ConfigStore* instance();

    // Persistent settings; each getter reads the file at the moment of the call. A value that is
    // not a number or out of range is logged once per start with the default used instead.
    QString ip();       // "NetWork/Ip", "192.168.1.188" when missing or empty
    int port();         // "NetWork/Port", 80 when missing, not a number or not a port
    QString username(); // "User/Username", "ADMIN" when missing
    int language();     // "Language/language", -1 when missing, 0 when not a number
    // "Presets/RecallInterval": milliseconds between two commands of a preset's recall, 10 to
    // 1000; 50 when missing, not a number or out of range.
    int recallInterval();
    // "Link/PollInterval": seconds between two polls of the routing status while the link is
    // idle, 1 to 3600, 0 for none; 5 when missing, not a number or out of range.
    int pollInterval();
    // The MQTT bridge: "Mqtt/Enabled" (false), "Mqtt/Host" (empty), "Mqtt/Port" (1883),
    // "Mqtt/Topic" (empty: the bridge's own prefix), "Mqtt/User" (empty: none), "Mqtt/Tls" (false),
    // "Mqtt/CaFile" (empty: the system's authorities), "Mqtt/Discovery" (true). No password here:
    // that lives in the desktop's secret store or in memory.
    struct Mqtt
    {
        bool enabled = false;
        QString host;
        int port = 1883;
        QString topic;
        QString user;
        bool tls = false;
        QString caFile;
        bool discovery = true;
    };
    Mqtt mqtt();
    // The automation door: "Automation/Enabled" (false), "Automation/Port" (9900), and
    // "Automation/Listen" (127.0.0.1), which is used as given only when it is a loopback address
    // or "Automation/AllowNetwork" is true; an unusable value is logged and the default used.
    bool automationEnabled();
    int automationPort();
    QString automationListen();
    bool automationAllowNetwork();
    void setAutomation(bool enabled, bool allowNetwork);
    // The switchers listed in the [Devices] array (size, then 1\Name, 1\Address, 1\Port, ...), in
    // order. An entry with no IPv4 address, a port that is not one (80 when missing), a name an
    // operator could not give or an address listed before is logged with the reason and left out.
    struct ListedDevice
    {
        int index = 0; // its number in the array, from 1
        QString name;  // empty: none given
        QString address;
        int port = 80;
        // Its router-protocol endpoint's port from RouterProtocolPort; 0 when unset or not a port
        // (logged), and then RouterProtocol/Port + its place in the device list - 1.
        int routerProtocolPort = 0;
        // The topic prefix of its MQTT bridge from MqttTopic; empty when unset, and then one
        // derived from Mqtt/Topic. The first switcher's prefix is always Mqtt/Topic's.
        QString mqttTopic;
    };
    QList<ListedDevice> listedDevices();
    // A listed device the administrator renamed, moved or removed in the program: its entries (found
    // by its address) follow, so that the next start's merge keeps the change instead of undoing
    // it. The entry's other keys stay; a device that no entry lists changes nothing here.
    void renameListedDevice(const QString& address, const QString& name);
    void readdressListedDevice(const QString& address, const QString& newAddress, int port);
    void removeListedDevice(const QString& address);
    QString fileName() const { return settings.fileName(); }
    // The router-protocol endpoint for control surfaces: "RouterProtocol/Enabled" (false),
    // "RouterProtocol/Port" (9990), and "RouterProtocol/Listen" (127.0.0.1), used as given only
    // when it is a loopback address or "RouterProtocol/AllowNetwork" is true (the protocol has no
    // password); an unusable value is logged and the default used.
    bool routerProtocolEnabled();
    int routerProtocolPort();
    QString routerProtocolListen();
    // The settings object writes the file when the event loop next runs; a write that does not
    // reach the file is reported through StoreProblems, and the value still holds until the end.
    // The address is kept only when isSwitcherAddress() takes it, the port only when
    // isSwitcherPort() does; false when either was not kept.
    bool setNetwork(const QString& ip, int port);
    // Four decimal numbers from 0 to 255 joined by dots, without leading zeros: the only form
    // the settings file keeps and the link connects to.
    static bool isSwitcherAddress(const QString& ip);
    // What an operator is told of an address isSwitcherAddress() refuses; empty for one it takes.
    static QString switcherAddressProblem(const QString& ip);
    static bool isSwitcherPort(int port);
    void setUsername(const QString& name);
    void setLanguage(int value);

    // Why config.ini could not be read at the start; empty when it could or when there was none.
    // The program then runs on its defaults and asks for the switcher's address rather than
    // connecting to the factory one. A file that could not be understood was first moved aside
    // (keptAs() names where), so that no write of the program replaces it.
    QString readFailure() const;
    QString keptAs() const;
    // True while config.ini could not be read and no switcher address has been stored since.
    bool addressUnknown() const;

    // Run-time state, never written to the file.
    QString currentUser() const;
    void setCurrentUser(const QString& name);
    bool logoEnabled() const;

    // Opens the settings file at iniPath; instance() uses AppPaths::configDir() + "/config.ini".
    explicit ConfigStore(const QString& iniPath);

private:
    // Each entry of [Devices], read again from the file, with all its keys.
    QList<QVariantMap> listedEntries();
    // change() edits or drops (false) the entries that list address, and the array is written
    // again when one did.
    void editListedDevice(const QString& address, const std::function<bool(QVariantMap&)>& change);
    struct ReadCheck
    {
        QString failure;
        QString keptAs;
        bool unreadable = false; // still in place, and the program's writes cannot reach it
        bool notAFile = false;   // a pipe, a device or a socket: opening it may block
    };
    static ReadCheck checkReadable(const QString& iniPath);

    // The integer stored under key when it is lowest to highest; otherwise fallback, and an unusable
    // text is logged as "is not <range>".
    int integerIn(const QString& key, int lowest, int highest, int fallback, const QString& range);
    // true/false (or 1/0) under key; fallback when missing, and logged when unusable.
    bool flagAt(const QString& key, bool fallback);
    // The address under listenKey: 127.0.0.1 when missing or unusable, and unless allowKey is true
    // also when it is not a loopback address.
    QString listenAddress(const QString& listenKey, const QString& allowKey);
    void logUnusable(const QString& key, const QString& value, const QString& why, const QString& used);
    void noteWrite();
    void confirmWrites();

    // Before the settings object, which reads the file when it is made.
    const ReadCheck readCheck;
    bool addressStored = false;
    QSettings settings;
    QSet<QString> loggedValues;
    // A change not yet checked to have reached the file. The check runs in the event loop after
    // the settings object's own write, on an object that goes away with the store.
    bool unconfirmed = false;
    QObject writeCheck;
    QString currentUserName;
    const bool logoShown = true;
};
