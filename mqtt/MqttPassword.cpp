// The broker password of the MQTT bridge: the secret store, else asked and kept in memory.
#include "MqttPassword.h"

#include <qt5keychain/keychain.h>

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <algorithm>

const QString MqttPassword::Service = QStringLiteral("QVKControl");

namespace {

QString keyOf(const QString& user, const QString& host)
{
    return QStringLiteral("mqtt:%1@%2").arg(user, host);
}

// The answers given this run, by key, for the whole program: the operator gives one once for all
// its bridges.
struct Answer
{
    QString password;
    bool kept; // by the secret store, which is asked first the next time
};
QHash<QString, Answer>& answers()
{
    static QHash<QString, Answer> given;
    return given;
}

// A question on screen or about to be, and every fetch that waits for its answer.
struct Waiter
{
    QPointer<MqttPassword> fetcher;
    int number;
};
QHash<QString, QList<Waiter>>& openQuestions()
{
    static QHash<QString, QList<Waiter>> questions;
    return questions;
}

} // namespace

MqttPassword::MqttPassword(Asker ask, QObject* parent) : QObject(parent), asker(std::move(ask)) {}

void MqttPassword::fetch(const QString& user, const QString& host)
{
    const int number = ++fetchNumber;
    const QString key = keyOf(user, host);
    if (answers().contains(key) && !answers().value(key).kept) {
        QTimer::singleShot(0, this, [this, number, key] {
            if (number == fetchNumber)
                emit readySig(answers().value(key).password);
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
    const QString key = keyOf(user, host);
    // Given while this fetch read the store.
    if (answers().contains(key)) {
        const int number = fetchNumber;
        QTimer::singleShot(0, this, [this, number, key] {
            if (number == fetchNumber)
                emit readySig(answers().value(key).password);
        });
        return;
    }
    QList<Waiter>& waiting = openQuestions()[key];
    const bool asked = !waiting.isEmpty();
    waiting.append({this, fetchNumber});
    // The question already asked answers this fetch too.
    if (asked)
        return;
    // Outside the store's signal: the asking may run a dialog of its own. Not tied to this object,
    // which may go while others still wait for the answer.
    QTimer::singleShot(0, QCoreApplication::instance(), [asker = asker, key, user, host, store] {
        const auto current = [](const Waiter& waiter) {
            return waiter.fetcher && waiter.number == waiter.fetcher->fetchNumber;
        };
        const QList<Waiter> before = openQuestions().value(key);
        if (std::none_of(before.begin(), before.end(), current)) {
            openQuestions().remove(key);
            return;
        }
        const std::optional<QString> answer = asker ? asker(user, host, store) : std::nullopt;
        const QString password = answer.value_or(QString());
        if (!answer) {
            qDebug().noquote() << "mqtt: no password given for" << user << "at" << host;
        } else if (store) {
            auto* job = new QKeychain::WritePasswordJob(Service, QCoreApplication::instance());
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            job->setKey(key);
            job->setTextData(password);
            QObject::connect(job, &QKeychain::Job::finished, job, [job](QKeychain::Job*) {
                if (job->error() != QKeychain::NoError)
                    qDebug().noquote()
                        << "mqtt: the secret store did not keep the broker password:" << job->errorString();
            });
            job->start();
        }
        if (answer)
            answers().insert(key, {password, store});
        // Those that came while the question was on screen included.
        for (const Waiter& waiter : openQuestions().take(key)) {
            if (current(waiter))
                emit waiter.fetcher->readySig(password);
        }
    });
}
