// The broker password of the MQTT bridge: the secret store, else asked and kept in memory.
#include "MqttPassword.h"

#include <qt5keychain/keychain.h>

#include <QDebug>
#include <QTimer>

const QString MqttPassword::Service = QStringLiteral("QVKControl");

namespace {

QString keyOf(const QString& user, const QString& host)
{
    return QStringLiteral("mqtt:%1@%2").arg(user, host);
}

} // namespace

MqttPassword::MqttPassword(Asker ask, QObject* parent) : QObject(parent), asker(std::move(ask)) {}

void MqttPassword::fetch(const QString& user, const QString& host)
{
    const int number = ++fetchNumber;
    const QString key = keyOf(user, host);
    if (remembered.contains(key)) {
        QTimer::singleShot(0, this, [this, number, key] {
            if (number == fetchNumber)
                emit readySig(remembered.value(key));
        });
        return;
    }
    auto* job = new QKeychain::ReadPasswordJob(Service, this);
    job->setAutoDelete(true);
    // Never a file beside config.ini in place of the store.
    job->setInsecureFallback(false);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [this, job, number, user, host](QKeychain::Job*) {
        if (number != fetchNumber)
            return;
        switch (job->error()) {
        case QKeychain::NoError:
            memoryOnly = false;
            emit readySig(job->textData());
            return;
        case QKeychain::EntryNotFound:
            memoryOnly = false;
            ask(user, host, true);
            return;
        default:
            qDebug().noquote() << "mqtt: no secret store for the broker password:" << job->errorString()
                               << "- it is asked for and kept in memory until the program ends";
            memoryOnly = true;
            ask(user, host, false);
            return;
        }
    });
    job->start();
}

void MqttPassword::ask(const QString& user, const QString& host, bool store)
{
    const int number = fetchNumber;
    // Outside the store's signal: the asking may run a dialog of its own.
    QTimer::singleShot(0, this, [this, number, user, host, store] {
        if (number != fetchNumber)
            return;
        const std::optional<QString> answer = asker ? asker(user, host, store) : std::nullopt;
        const QString password = answer.value_or(QString());
        if (!answer) {
            qDebug().noquote() << "mqtt: no password given for" << user << "at" << host;
        } else if (store) {
            auto* job = new QKeychain::WritePasswordJob(Service, this);
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            job->setKey(keyOf(user, host));
            job->setTextData(password);
            connect(job, &QKeychain::Job::finished, this, [job](QKeychain::Job*) {
                if (job->error() != QKeychain::NoError)
                    qDebug().noquote()
                        << "mqtt: the secret store did not keep the broker password:" << job->errorString();
            });
            job->start();
        } else {
            remembered.insert(keyOf(user, host), password);
        }
        emit readySig(password);
    });
}
