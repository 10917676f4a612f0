// The broker password of the MQTT bridge: from the desktop's secret store where there is one, else
// asked of the operator at start and kept in memory only. Never in config.ini.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class MqttPassword : public QObject
{
    Q_OBJECT

public:
    // Asks the operator for the password of user at the broker host; none when they decline.
    // kept: whether the secret store will keep the answer (else it lasts until the program ends).
    // The window's dialog by default; tests hand the answer.
    using Asker = std::function<std::optional<QString>(const QString& user, const QString& host, bool kept)>;

    static const QString Service; // the secret store's service name, "QVKControl"

    explicit MqttPassword(Asker ask, QObject* parent = nullptr);

    // Finds the password of user at host and emits readySig, from the event loop. An answer the
    // secret store did not have is stored there; where there is no store, it is asked once per run.
    // However many of these fetch one user@host at once (a bridge per switcher), the operator is
    // asked once and every one of them gets that answer.
    void fetch(const QString& user, const QString& host);
    // Whether the last password is held only in memory, for want of a secret store.
    bool inMemoryOnly() const { return memoryOnly; }

signals:
    void readySig(const QString& password);

private:
    void ask(const QString& user, const QString& host, bool store);

    Asker asker;
    bool memoryOnly = false;
    int fetchNumber = 0;
};
