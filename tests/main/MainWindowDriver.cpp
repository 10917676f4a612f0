// Drives the main window as an operator does: modal dialogs, drags from the signal list, drops.
#include "MainWindowDriver.h"

#include "DialogDriver.h"

#include "DoviruState.h"
#include "ListWidget.h"
#include "ScriptedPeer.h"
#include "TableWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

// Turns an operator's actions into Qt events and waits for their results. Clicks and key strokes
// go through QTest to child widgets found by object name, and drags are replayed as enter, move
// and drop events carrying the list's own data. clickChild() first lets pending layout finish
// through settle(), and deliver() waits until the device state shows a marker sent behind the
// replies. A modal action has to be registered before the step that opens its dialog.
void MainWindowDriver::whenModal(const QString& className, std::function<void(QDialog*)> action)
{
    DialogDriver::whenModal(className, std::move(action));
}

void MainWindowDriver::logIn(QDialog* dialog, const QString& user, const QString& password)
{
    auto* userEdit = dialog->findChild<QLineEdit*>(QStringLiteral("usernameEdit"));
    auto* passwordEdit = dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    // keyClicks() types into whatever the field holds already, so both fields are emptied first.
    userEdit->clear();
    QTest::keyClicks(userEdit, user);
    passwordEdit->clear();
    QTest::keyClicks(passwordEdit, password);
    clickChild(dialog, QStringLiteral("btnLogin"));
}

void MainWindowDriver::clickChild(QWidget* parent, const QString& name)
{
    auto* button = parent->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    // A page that has just become current is laid out by posted events; until then the button
    // has no area to click on.
    settle();
    QVERIFY2(button->isVisible() && !button->rect().isEmpty(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

std::unique_ptr<QMimeData> MainWindowDriver::dragOf(ListWidget* list, int kind, int number)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* entry = list->item(i);
        if (entry->data(ListWidget::KindRole).toInt() == kind &&
            entry->data(ListWidget::NumberRole).toInt() == number) {
            list->setCurrentItem(entry);
            // The caller owns the data the model creates, hence the unique_ptr. An entry that is
            // not in the list gives a null pointer instead.
            return std::unique_ptr<QMimeData>(list->model()->mimeData({list->currentIndex()}));
        }
    }
    return nullptr;
}

bool MainWindowDriver::dropOn(TableWidget* table, int row, int column, const QMimeData* data)
{
    const QPoint pos = table->visualRect(table->model()->index(row, column)).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    // Item views receive drag events on their viewport, and visualRect() gives the cell in the
    // viewport's coordinates.
    QApplication::sendEvent(table->viewport(), &enter);
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &move);
    QDropEvent drop(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &drop);
    return drop.isAccepted();
}

void MainWindowDriver::settle()
{
    // Handling one event may post others, such as a layout that resizes children, so a single pass
    // could stop too early.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool MainWindowDriver::deliver(const DoviruState* state, ScriptedPeer& peer, const QByteArray& replies)
{
    // Counts across all calls, so the value a previous call left at output 99 cannot end this
    // wait: the second call looks for "sync2" while "sync1" is still there.
    static int round = 0;
    const QString token = QStringLiteral("sync%1").arg(++round);
    peer.send(replies + QStringLiteral(R"({"out99":"%1"})").arg(token).toUtf8());
    return QTest::qWaitFor([&] { return state->outputResolutions().value(99) == token; });
}
