// Whether commands can reach the switcher now, and what the operator is told when they cannot.
#include "CommandGate.h"

#include "ConfigStore.h"
#include "OfflineVeil.h"

#include <QDebug>
#include <QMutex>
#include <QToolTip>
#include <QWidget>

namespace {
constexpr int Connected = 2;
} // namespace

CommandGate* CommandGate::instance()
{
    static QMutex lock;
    QMutexLocker locker(&lock);
    static CommandGate* gate = new CommandGate;
    return gate;
}

CommandGate::CommandGate() = default;

bool CommandGate::isOpen()
{
    return ConfigStore::instance()->linkState() == Connected;
}

bool CommandGate::allows(QWidget* origin, const QPoint& at)
{
    if (isOpen())
        return true;
    qDebug() << "not sent, the switcher is not connected:" << (origin ? origin->objectName() : QString());
    if (origin) {
        const QPoint local = at.isNull() ? origin->rect().center() : at;
        QToolTip::showText(origin->mapToGlobal(local), refusalText(), origin);
    }
    return false;
}

QString CommandGate::refusalText()
{
    return tr("The switcher is not connected: nothing was sent.");
}

QString CommandGate::closedText()
{
    return tr("Switcher not connected");
}

void CommandGate::greyWhileClosed(QWidget* widget, bool withText)
{
    new OfflineVeil(widget, withText);
}

void CommandGate::linkStateChanged()
{
    // Also set directly (tests, a new window after an old one's link), so every report is passed on.
    emit openChanged(isOpen());
}
