// Tests whose answers leave a dialog or menu open, or wait for one that never comes: run by
// TestDialogDriver, which expects each of them to fail in time and the last one to pass.
#include "DialogDriver.h"

#include <QDialog>
#include <QMenu>
#include <QtTest>

class DialogDriverFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DialogDriver::setDeadline(300); }

    void answerLeavesTheDialogOpen()
    {
        DialogDriver::whenModal(QStringLiteral("QDialog"), [](QDialog*) {});
        QDialog dialog;
        dialog.exec();
    }

    void answerLeavesTheMenuOpen()
    {
        DialogDriver::whenMenu([](QMenu*) {});
        QMenu menu;
        menu.addAction(QStringLiteral("Entry"));
        menu.exec(QPoint(20, 20));
    }

    void dialogNeverAppears()
    {
        DialogDriver::whenModal(QStringLiteral("QDialog"), [](QDialog*) {});
        QTRY_VERIFY_WITH_TIMEOUT(QTest::currentTestFailed(), 5000);
    }

    void laterTestsRun() {}
};

QTEST_MAIN(DialogDriverFixture)
#include "DialogDriverFixture.moc"
