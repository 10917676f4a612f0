// The buttons and keys of the route desk under the signal list.
#include "DeskButtons.h"

#include "CommandGate.h"
#include "MsgDlg.h"
#include "RecallOutcomeDialog.h"
#include "RouteDesk.h"
#include "RoutingPages.h"

#include <QPushButton>
#include <QShortcut>

// Ties the buttons and their shortcuts to one desk, a button and its key ending in the same
// action. Click and key handlers look up the desk member when they run, so follow() has to move
// only the desk's own signals to another desk. Those signals call show(), which works out the
// button states afresh from the desk. Undo and Take ask the command gate before they reach the
// desk; Cancel does not.
DeskButtons::DeskButtons(RouteDesk* desk, RoutingPages* routing, const Buttons& buttons, QWidget* window)
    : QObject(window), desk(desk), routing(routing), buttons(buttons),
      escapeKey(new QShortcut(QKeySequence(Qt::Key_Escape), window))
{
    connect(buttons.undo, &QPushButton::clicked, this, &DeskButtons::undoLast);
    connect(buttons.take, &QPushButton::clicked, this, &DeskButtons::takeStaged);
    // The member is read at the click, so this reaches the desk followed last; the constructor's
    // parameter of the same name would stay the first one.
    connect(buttons.cancel, &QPushButton::clicked, this, [this] { this->desk->cancelStaged(); });
    CommandGate::greyWhileClosed(buttons.undo);
    CommandGate::greyWhileClosed(buttons.take);
    auto* undoKey = new QShortcut(QKeySequence::Undo, window);
    connect(undoKey, &QShortcut::activated, this, &DeskButtons::undoLast);
    // Ctrl+Enter takes; it never routes an armed source (the click router leaves it alone).
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* takeKey = new QShortcut(keys, window);
        connect(takeKey, &QShortcut::activated, this, &DeskButtons::takeStaged);
    }
    // Enabled only while routes are staged: otherwise Escape stays the click router's, which
    // disarms.
    connect(escapeKey, &QShortcut::activated, this, [this] {
        // One press does one thing: if a source was armed, it is disarmed and the staged routes
        // stay until the next Escape.
        if (!this->routing->disarm())
            this->desk->cancelStaged();
    });
    connectDesk();
    show();
}

void DeskButtons::connectDesk()
{
    connect(desk, &RouteDesk::stagedChangedSig, this, &DeskButtons::show);
    connect(desk, &RouteDesk::historyChangedSig, this, &DeskButtons::show);
    connect(desk, &RouteDesk::outcomeSig, this, &DeskButtons::showOutcome);
}

void DeskButtons::follow(RouteDesk* followed, RoutingPages* followedRouting)
{
    // Replaced even when the desk is the same; no signal of the pages is connected here, so
    // nothing else has to move.
    routing = followedRouting;
    if (followed != desk) {
        // Cuts only what the old desk sends to this object; the buttons and shortcuts are other
        // senders and stay connected.
        disconnect(desk, nullptr, this, nullptr);
        desk = followed;
        connectDesk();
    }
    show();
}

void DeskButtons::show()
{
    const bool staged = desk->hasStaged();
    buttons.undo->setEnabled(desk->canUndo());
    buttons.undo->setToolTip(tr("Undo the last routing action (Ctrl+Z)"));
    // Leaving Take mode with routes still staged keeps the row visible, so they can still be taken
    // or dropped.
    buttons.takeRow->setVisible(desk->takeMode() || staged);
    buttons.take->setEnabled(staged);
    buttons.cancel->setEnabled(staged);
    const int count = int(desk->stagedRoutes().size());
    buttons.take->setText(count > 0 ? tr("Take (%1)").arg(count) : tr("Take"));
    buttons.take->setToolTip(tr("Send the staged routes (Ctrl+Enter)"));
    buttons.cancel->setToolTip(tr("Drop the staged routes (Esc)"));
    escapeKey->setEnabled(staged);
}

void DeskButtons::undoLast()
{
    // Asked here as well as on the button, because Ctrl+Z arrives without passing through the
    // button's enabled state.
    if (!CommandGate::allows(buttons.undo))
        return;
    QString refusal;
    if (!desk->undo(&refusal))
        MsgDlg::showMessage(tr("Undo"), refusal);
}

void DeskButtons::takeStaged()
{
    // The Ctrl+Enter shortcuts stay enabled with nothing staged, so that case ends here without a
    // message.
    if (!desk->hasStaged() || !CommandGate::allows(buttons.take))
        return;
    QString refusal;
    if (!desk->take(&refusal))
        MsgDlg::showMessage(tr("Take"), refusal);
}

void DeskButtons::showOutcome(const QString& title, const RecallOutcome& outcome)
{
    RecallOutcomeDialog dialog(title, outcome);
    dialog.exec();
}
