// The rename dialog: which edits report a new name, and how each button ends the dialog.
#include "MessageBoxRecorder.h"
#include "RenameDialog.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

// Each test opens a dialog with an old name, and most attach a signal spy before acting. The
// dialog answers in two ways that the tests keep apart: its result tells which button ended it,
// and Sig_SetNewName tells whether there is a new name. Children are found by object name.
class TestRenameDialog : public QObject
{
    Q_OBJECT

private slots:
    void showsOldName();
    void okReportsOnlyChangedNames_data();
    void okReportsOnlyChangedNames();
    void typedNameReplacesTheOldOneAndEnterConfirms();
    void blankNameCannotBeConfirmed_data();
    void blankNameCannotBeConfirmed();
    void controlCharactersAreRefused();
    void captionFitsInBothLanguages_data();
    void captionFitsInBothLanguages();
    void cancelAndCloseReportNothing_data();
    void cancelAndCloseReportNothing();

private:
    TestEnvironment env;
};

void TestRenameDialog::showsOldName()
{
    RenameDialog dialog("Input 3");
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.size(), QSize(385, 222));
    QCOMPARE(dialog.windowTitle(), QString("Dialog"));
    // The test installs no translator, so the texts are compared as the dialog itself sets them,
    // Chinese and English mixed.
    QCOMPARE(dialog.findChild<QLabel*>("resolutionlb")->text(), QString("重命名"));
    QCOMPARE(dialog.findChild<QLabel*>("lblAdviceIPAddress")->text(), QString("新名称:"));
    QCOMPARE(dialog.findChild<QLineEdit*>("RenameLineedit")->text(), QString("Input 3"));
    QCOMPARE(dialog.findChild<QPushButton*>("btnOk")->text(), QString("OK"));
    QCOMPARE(dialog.findChild<QPushButton*>("btnCancel")->text(), QString("cancel"));
}

// With "edit" false the field is not touched and "typed" is not used. An empty "reported" list
// means that the signal must not be sent at all.
void TestRenameDialog::okReportsOnlyChangedNames_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("reported");

    QTest::newRow("unchanged") << false << QString() << QStringList();
    QTest::newRow("retyped the same") << true << "Input 3" << QStringList();
    // The comparison with the old name respects case, so "input 3" counts as new.
    QTest::newRow("case of one letter") << true << "input 3" << QStringList{"input 3"};
    // Outer blanks are removed before the comparison: "Input 3 " becomes "Input 3", equals the old
    // name and is not reported.
    QTest::newRow("trailing blank") << true << "Input 3 " << QStringList();
    QTest::newRow("new name") << true << "Camera left" << QStringList{"Camera left"};
    // The reported name is the trimmed one; the blank inside "Camera left" stays.
    QTest::newRow("new name between blanks") << true << "  Camera left " << QStringList{"Camera left"};
}

void TestRenameDialog::okReportsOnlyChangedNames()
{
    QFETCH(bool, edit);
    QFETCH(QString, typed);
    QFETCH(QStringList, reported);

    RenameDialog dialog("Input 3");
    // A spy records only what is sent after it is attached, so it precedes the click.
    QSignalSpy renamed(&dialog, &RenameDialog::Sig_SetNewName);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* field = dialog.findChild<QLineEdit*>("RenameLineedit");
    if (edit) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
    }
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);

    QStringList names;
    // Each entry of the spy is the argument list of one signal. Collecting the first arguments
    // lets one comparison check both the names and how often the signal was sent.
    for (const QList<QVariant>& call : renamed)
        names << call.at(0).toString();
    QCOMPARE(names, reported);
    QVERIFY(!dialog.isVisible());
    // Ok ends in Accepted even when the name is unchanged. Code that uses the dialog must rely on
    // the signal, not on the result, to learn of a new name.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestRenameDialog::typedNameReplacesTheOldOneAndEnterConfirms()
{
    RenameDialog dialog("Output 2");
    QSignalSpy renamed(&dialog, &RenameDialog::Sig_SetNewName);
    dialog.open();
    // Waits for activation, not just exposure: QApplication::focusWidget() is null as long as no
    // window of the program has the keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // Keys go to whatever has the focus, as the operator's do.
    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit*>("RenameLineedit"));
    // Nothing is selected or deleted here first. The result is "Projector" only if the dialog
    // opens with the old name selected; otherwise part of "Output 2" would remain in it.
    QTest::keyClicks(QApplication::focusWidget(), "Projector");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(renamed.count(), 1);
    QCOMPARE(renamed.at(0).at(0).toString(), QString("Projector"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestRenameDialog::blankNameCannotBeConfirmed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << "   ";
}

// A name of blanks is treated like an empty one. The button must be disabled, and neither a click
// on it nor the Return key may end the dialog.
void TestRenameDialog::blankNameCannotBeConfirmed()
{
    QFETCH(QString, typed);

    RenameDialog dialog("Input 3");
    QSignalSpy renamed(&dialog, &RenameDialog::Sig_SetNewName);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* field = dialog.findChild<QLineEdit*>("RenameLineedit");
    auto* ok = dialog.findChild<QPushButton*>("btnOk");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    QVERIFY(!ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    // Return takes another way than the mouse: it goes to the field first and can reach the
    // dialog's default button from there. So it is tried separately.
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(dialog.isVisible());

    // Typing a name again makes the button usable.
    QTest::keyClicks(field, "x");
    // In the "blanks" row the field now holds three blanks and "x", so one visible character is
    // enough.
    QVERIFY(ok->isEnabled());
    QCOMPARE(renamed.count(), 0);
}

void TestRenameDialog::captionFitsInBothLanguages_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("Chinese") << ":/Chinese";
    QTest::newRow("English") << ":/English";
}

void TestRenameDialog::captionFitsInBothLanguages()
{
    QFETCH(QString, catalogue);

    QTranslator translator;
    QVERIFY(translator.load(catalogue));
    // Installed before the dialog is constructed, so that the caption is set in the row's
    // language.
    QCoreApplication::installTranslator(&translator);
    RenameDialog dialog("Input 3");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::removeTranslator(&translator);

    auto* caption = dialog.findChild<QLabel*>("lblAdviceIPAddress");
    QVERIFY(!caption->text().isEmpty());
    // The size hint is the room the caption needs in its font. If it were wider than the label,
    // the text would be cut off; the caption is printed on failure to show which one.
    QVERIFY2(caption->sizeHint().width() <= caption->width(), qPrintable(caption->text()));
    // right() is left + width - 1, so the strict comparison means that label and field share no
    // pixel column.
    QVERIFY(caption->geometry().right() < dialog.findChild<QLineEdit*>("RenameLineedit")->geometry().left());
}

void TestRenameDialog::cancelAndCloseReportNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "btnCancel";
    QTest::newRow("close") << "btnClose";
}

void TestRenameDialog::cancelAndCloseReportNothing()
{
    QFETCH(QString, button);

    RenameDialog dialog("Output 2");
    QSignalSpy renamed(&dialog, &RenameDialog::Sig_SetNewName);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // An edit has to be pending, or there would be nothing to report in the first place. The name
    // differs from "Output 2" whether the keys replace the old text or add to it.
    QTest::keyClicks(dialog.findChild<QLineEdit*>("RenameLineedit"), " projector");
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);

    QCOMPARE(renamed.count(), 0);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestRenameDialog::controlCharactersAreRefused()
{
    RenameDialog dialog("Input 3");
    QSignalSpy renamed(&dialog, &RenameDialog::Sig_SetNewName);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // setText() puts the character straight into the field, without relying on how key events
    // treat it. The literal is split because a hex escape takes all hex digits that follow:
    // "\x07era" would read the 'e' as part of the character.
    dialog.findChild<QLineEdit*>("RenameLineedit")
        ->setText(QStringLiteral("Cam\x07"
                                 "era"));
    MessageBoxRecorder boxes;
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    // QTRY_COMPARE runs the event loop until the lists match or its time is up, so the message may
    // also come after the click has returned.
    QTRY_COMPARE(
        boxes.texts,
        QStringList{"Rename: The name holds a control character (U+0007); names take letters, digits, "
                    "signs and blanks."});
    // The dialog stays for the operator to correct the name; nothing was reported.
    QVERIFY(dialog.isVisible());
    QCOMPARE(renamed.count(), 0);
}

QTEST_MAIN(TestRenameDialog)
#include "TestRenameDialog.moc"
