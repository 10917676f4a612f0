// Whether commands can reach the switcher now, and what the operator is told when they cannot.
#include "CommandGate.h"

#include "DoviruState.h"
#include "OfflineVeil.h"

#include <QApplication>
#include <QDebug>
#include <QMutex>
#include <QToolTip>
#include <QWidget>

// One gate object, created on first use and not deleted here, combines the followed switcher's
// link state with a hold flag into a single open or closed answer. Callers ask through the static
// functions; a refusal is stored as a pending tip and shown at once, or after the mouse button
// comes up. Changes of the link or the hold end in openChanged, which carries the freshly computed
// answer.
CommandGate* CommandGate::instance()
{
    static QMutex lock;
    QMutexLocker locker(&lock);
    static CommandGate* gate = new CommandGate;
    return gate;
}

CommandGate::CommandGate()
{
    // Should no release come (the button went up outside the program), the tip still shows.
    pendingFallback.setSingleShot(true);
    pendingFallback.setInterval(1000);
    connect(&pendingFallback, &QTimer::timeout, this, &CommandGate::showPendingRefusal);
}

bool CommandGate::isOpen()
{
    const CommandGate* gate = instance();
    // The state pointer is a QPointer, so a followed object that has been destroyed reads as null
    // and the gate counts as closed.
    return gate->state && gate->state->linkState() == LinkState::Connected && !gate->held;
}

bool CommandGate::allows(QWidget* origin, const QPoint& at)
{
    if (isOpen())
        return true;
    const CommandGate* gate = instance();
    const char* why = "not sent, the switcher is not connected:";
    // The hold is tested before the link, in the same order as in refusalText() and closedText(),
    // so log, tip and veil name the same reason.
    if (gate->held)
        why = "not sent, routes are being sent:";
    else if (gate->notAnswering())
        why = "not sent, the switcher does not answer:";
    qDebug() << why << (origin ? origin->objectName() : QString());
    if (origin)
        instance()->showRefusal(origin, at.isNull() ? origin->rect().center() : at);
    return false;
}

void CommandGate::refuse(QWidget* origin, const QPoint& at, const QString& text)
{
    qDebug() << "refused:" << text;
    if (origin)
        instance()->showRefusal(origin, at.isNull() ? origin->rect().center() : at, text);
}

void CommandGate::showRefusal(QWidget* origin, const QPoint& at, const QString& text)
{
    // There is one pending slot: a second refusal before the button comes up replaces the first,
    // and its start() gives the fallback timer a full second again.
    pendingOrigin = origin;
    pendingAt = at;
    pendingText = text;
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        showPendingRefusal();
        return;
    }
    qApp->installEventFilter(this);
    pendingFallback.start();
}

bool CommandGate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        qApp->removeEventFilter(this);
        // After the release has reached every receiver.
        QTimer::singleShot(0, this, &CommandGate::showPendingRefusal);
    }
    return QObject::eventFilter(watched, event);
}

void CommandGate::showPendingRefusal()
{
    pendingFallback.stop();
    qApp->removeEventFilter(this);
    // The origin is null if its widget was destroyed while the tip waited, if the gate reopened,
    // or if the tip was already shown. That makes a second call, from the timer or the queued
    // release, harmless.
    if (!pendingOrigin)
        return;
    // The gate's own reason is worked out now, not when the refusal was made, so it names the
    // state at the moment of showing.
    QToolTip::showText(pendingOrigin->mapToGlobal(pendingAt),
                       pendingText.isEmpty() ? refusalText() : pendingText, pendingOrigin);
    pendingOrigin = nullptr;
}

QString CommandGate::refusalText()
{
    if (instance()->held)
        return tr("Routes are being sent to the switcher: nothing else was sent.");
    if (instance()->notAnswering())
        return tr("The switcher does not answer: nothing was sent.");
    return tr("The switcher is not connected: nothing was sent.");
}

QString CommandGate::closedText()
{
    if (instance()->held)
        return tr("Sending routes");
    if (instance()->notAnswering())
        return tr("The switcher does not answer");
    return tr("Switcher not connected");
}

bool CommandGate::notAnswering() const
{
    return state && state->linkState() == LinkState::NotAnswering;
}

void CommandGate::greyWhileClosed(QWidget* widget, bool withText)
{
    new OfflineVeil(widget, withText);
}

void CommandGate::setHeld(bool hold)
{
    if (held == hold)
        return;
    held = hold;
    emit openChanged(isOpen());
}

void CommandGate::follow(DoviruState* followed)
{
    if (state)
        disconnect(state, nullptr, this, nullptr);
    state = followed;
    if (state)
        connect(state, &DoviruState::linkStateChangedSig, this, &CommandGate::linkStateChanged);
    // Called even for a null switcher, so listeners learn the new answer at once without waiting
    // for a link change.
    linkStateChanged();
}

void CommandGate::linkStateChanged()
{
    const bool open = isOpen();
    if (open) {
        // A refusal still on screen would now be wrong.
        if (pendingText.isEmpty())
            pendingOrigin = nullptr;
        if (QToolTip::isVisible() && QToolTip::text() == refusalText())
            QToolTip::hideText();
    }
    emit openChanged(open);
}
