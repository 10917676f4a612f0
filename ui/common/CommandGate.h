// Whether commands can reach the switcher now, and what the operator is told when they cannot.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

class DoviruState;
class QWidget;

// The gate is open while the followed switcher's link is connected and no paced
// routing sequence (a preset's recall) holds it. A switcher that does not answer closes it as a
// lost one does; the tip and the greyed views then say so.
//
// Every control that sends a command asks allows() first and sends nothing, and changes no view,
// when it answers false; the operator has then been told why in a tip at that control. Views and
// buttons whose only job is sending can also be greyed while the gate is closed: greyWhileClosed()
// lays a veil over them that lets every click, key and drop through, so that the control itself
// still refuses with its tip. A dialog does both for its own send buttons:
//
//     CommandGate::greyWhileClosed(ui->btnApply);
//     void Dialog::on_btnApply_clicked() { if (CommandGate::allows(ui->btnApply)) send(); }
class CommandGate : public QObject
{
    Q_OBJECT

public:
    static CommandGate* instance();

    static bool isOpen();
    // True when commands can go out now. Otherwise shows the reason in a tip at `at` (in origin's
    // coordinates; origin's centre when null), logs it and returns false.
    static bool allows(QWidget* origin, const QPoint& at = QPoint());
    // The tip's text, in the current language.
    static QString refusalText();
    // Another refusal of an operator's action (a locked output's), told at `at` as allows() tells
    // its own: once the mouse button is up.
    static void refuse(QWidget* origin, const QPoint& at, const QString& text);
    // The text on a greyed view, in the current language.
    static QString closedText();

    // Greys the widget while the gate is closed; withText also writes closedText() in its middle.
    static void greyWhileClosed(QWidget* widget, bool withText = false);

    // The switcher whose link state opens and closes the gate; none keeps it closed.
    void follow(DoviruState* state);
    // A paced routing sequence starts (true) or has ended (false): while it runs nothing else may
    // send, and the greyed views say why.
    void setHeld(bool held);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // After every change of the link state or the hold; the value may repeat.
    void openChanged(bool open);

private:
    CommandGate();
    void linkStateChanged();
    bool notAnswering() const;
    void showRefusal(QWidget* origin, const QPoint& at, const QString& text = QString());
    void showPendingRefusal();

    // A tip waiting for the mouse button to come up: a tip shown while it is held would go again
    // with its release (the second click of a double click that clears a cell).
    QPointer<QWidget> pendingOrigin;
    QPointer<DoviruState> state;
    bool held = false;
    QPoint pendingAt;
    QString pendingText; // empty: the gate's own refusal
    QTimer pendingFallback;
};
