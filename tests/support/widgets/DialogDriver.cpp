// Drives popup menus, combo boxes and modal dialogs as an operator does, from inside the event
// loops they run.
#include "DialogDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

namespace {

constexpr int waitMs = 10000;

// Polls until widget() yields something, then runs action on it once.
template <typename T> QPointer<QTimer> whenFound(std::function<T*()> widget, std::function<void(T*)> action)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, widget, action] {
        T* found = widget();
        if (!found)
            return;
        poll->stop();
        poll->deleteLater();
        action(found);
        // A check that failed inside the action may have left the popup or dialog open; the
        // test goes on to report the failure instead of waiting for an operator.
        if (QTest::currentTestFailed() && found->isVisible())
            found->close();
    });
    poll->start();
    return poll;
}

} // namespace

QPointer<QTimer> DialogDriver::whenModal(const QString& className, std::function<void(QDialog*)> action)
{
    return whenFound<QDialog>(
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
