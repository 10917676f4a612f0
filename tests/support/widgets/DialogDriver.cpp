// Drives popup menus, combo boxes and modal dialogs as an operator does, from inside the event
// loops they run.
#include "DialogDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

namespace {

int waitMs = 10000;

// Closes what a test opened and left: a dialog by rejecting it, so that its exec() returns.
void closeLeftOpen(QWidget* widget)
{
    if (auto* dialog = qobject_cast<QDialog*>(widget))
        dialog->reject();
    else
        widget->close();
}

// Fails the test that asked with what, or only says so once that test has ended.
void giveUp(const QByteArray& testFunction, const QString& what)
{
    const QByteArray message = what.toUtf8();
    const char* current = QTest::currentTestFunction();
    if (current && testFunction == current)
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    else
        qWarning("%s (in %s)", message.constData(), testFunction.constData());
}

// Watches what the action was given until it has gone; one still open after the deadline fails
// the test and is closed, so that the test program goes on.
template <typename T> void watchClosing(T* found, const QString& name, const QByteArray& testFunction)
{
    if (!found->isVisible())
        return;
    QPointer<T> watched(found);
    auto* watch = new QTimer;
    watch->setInterval(10);
    QElapsedTimer since;
    since.start();
    QObject::connect(watch, &QTimer::timeout, [watch, watched, name, testFunction, since] {
        if (!watched || !watched->isVisible()) {
            watch->deleteLater();
            return;
        }
        if (since.elapsed() < waitMs)
            return;
        watch->stop();
        watch->deleteLater();
        giveUp(testFunction, QStringLiteral("%1 was still open %2 ms after the test answered it")
                                 .arg(name, QString::number(waitMs)));
        closeLeftOpen(watched);
    });
    watch->start();
}

// Polls until widget() yields something, then runs action on it once. Gives up after the
// deadline when nothing appeared.
template <typename T>
QPointer<QTimer> whenFound(const QString& name, std::function<T*()> widget, std::function<void(T*)> action)
{
    const QByteArray testFunction = QTest::currentTestFunction();
    auto* poll = new QTimer;
    poll->setInterval(10);
    QElapsedTimer since;
    since.start();
    QObject::connect(poll, &QTimer::timeout, [poll, name, widget, action, testFunction, since] {
        T* found = widget();
        if (!found) {
            if (since.elapsed() < waitMs)
                return;
            poll->stop();
            poll->deleteLater();
            giveUp(testFunction,
                   QStringLiteral("%1 did not appear within %2 ms").arg(name, QString::number(waitMs)));
            return;
        }
        poll->stop();
        poll->deleteLater();
        action(found);
        // A check that failed inside the action may have left the popup or dialog open; the
        // test goes on to report the failure instead of waiting for an operator.
        if (QTest::currentTestFailed() && found->isVisible())
            closeLeftOpen(found);
        watchClosing(found, name, testFunction);
    });
    poll->start();
    return poll;
}

} // namespace

void DialogDriver::setDeadline(int milliseconds)
{
    waitMs = milliseconds;
}

QPointer<QTimer> DialogDriver::whenModal(const QString& className, std::function<void(QDialog*)> action)
{
    return whenFound<QDialog>(
        className,
        [className]() -> QDialog* {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return dialog && dialog->inherits(className.toLatin1().constData()) && dialog->isVisible()
                       ? dialog
                       : nullptr;
        },
        std::move(action));
}

QPointer<QTimer> DialogDriver::whenMenu(std::function<void(QMenu*)> action)
{
    return whenFound<QMenu>(
        QStringLiteral("the menu"),
        []() -> QMenu* {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible() ? menu : nullptr;
        },
        std::move(action));
}

QStringList DialogDriver::entryTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

void DialogDriver::choose(QMenu* menu, const QStringList& path)
{
    QAction* entry = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == path.value(0))
            entry = action;
    }
    QVERIFY2(entry, qPrintable(path.value(0)));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    if (path.size() > 1) {
        QMenu* sub = entry->menu();
        QVERIFY2(sub, qPrintable(path.value(0)));
        QVERIFY(QTest::qWaitFor([sub] { return sub->isVisible(); }, waitMs));
        choose(sub, path.mid(1));
    }
}

void DialogDriver::rightClick(QAbstractItemView* view, const QPoint& pos)
{
    QWidget* viewport = view->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, pos);
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &request);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, pos);
}

void DialogDriver::chooseEntry(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitFor([list] { return list->isVisible(); }, waitMs));
    const QModelIndex entry = combo->model()->index(index, combo->modelColumn());
    list->scrollTo(entry);
    // The pointer travels to the entry first: the list takes no release right after the click
    // that opened it unless the pointer has moved.
    const QPoint at = list->visualRect(entry).center();
    moveTo(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void DialogDriver::moveTo(QWidget* widget, const QPoint& pos, Qt::MouseButtons held)
{
    // QTest's own move only places the cursor, which reaches no widget on the offscreen platform.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void DialogDriver::click(QWidget* parent, const QString& name)
{
    auto* button = parent->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

void DialogDriver::retype(QWidget* parent, const QString& name, const QString& text)
{
    auto* field = parent->findChild<QLineEdit*>(name);
    QVERIFY2(field, qPrintable(name));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}
