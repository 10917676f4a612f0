// The connection settings dialog: what it shows, what OK stores in the device state, what close keeps.
#include "DeviceSession.h"
#include "LoginSettingDialog.h"
#include "MessageBoxRecorder.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {
// The rows below use other hosts and ports than this pair, so a value left over from the state
// cannot pass for one that was typed.
const QString StoredHost = QStringLiteral("127.0.0.62");
constexpr int StoredPort = 47062;
} // namespace

// Each test builds a dialog on the session that init() made, types into it with field() and
// type(), presses a button and compares the device state. Fields and buttons are found by object
// name, so renaming one in the dialog breaks the tests. Whatever changes the state has to be
// undone by a new session, which is why the session is a pointer and not a plain member.
class TestLoginSettingDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheStoredAddress();
    void okStoresTheFields_data();
    void okStoresTheFields();
    void okRefusesWhatCannotBeStored_data();
    void okRefusesWhatCannotBeStored();
    void closeKeepsTheStoredAddress();
    void fieldsTakeAtMostTwentyCharacters_data();
    void fieldsTakeAtMostTwentyCharacters();

private:
    static QLineEdit* field(QWidget* dialog, const char* name);
    static void type(QLineEdit* edit, const QString& text);

    TestEnvironment environment;
    // Never connected: the dialog only reads and writes the address in its state.
    std::unique_ptr<DeviceSession> session;
};

// Finds a field by its object name and gives a pointer that callers use without a check.
QLineEdit* TestLoginSettingDialog::field(QWidget* dialog, const char* name)
{
    auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name));
    // QVERIFY leaves a function with a bare return, which does not fit one that returns a pointer.
    // qFatal ends the whole program instead, so a null pointer is not handed on.
    if (!edit)
        qFatal("no field %s", name);
    return edit;
}

// Replaces the text of a field by key events, as an operator would. They pass through the line
// edit's own input handling, where a length limit applies; fieldsTakeAtMostTwentyCharacters()
// depends on that.
void TestLoginSettingDialog::type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Selecting all and deleting removes the stored text, which the typed one would otherwise
    // join. With an empty text the field then stays empty, as the "empty port" row needs.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Runs once, before the first init(). The configuration gets the same pair as the device state, so
// both sources agree on the address.
void TestLoginSettingDialog::initTestCase()
{
    environment.writeConfig(StoredHost, StoredPort);
}

// QTest calls this before each test function and again before each data row. An address stored by
// one row of okStoresTheFields() is therefore gone in the next.
void TestLoginSettingDialog::init()
{
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // The address must be in the state before a test constructs its dialog, because the tests
    // expect the fields to hold it from then on.
    session->state()->setDeviceIp(StoredHost);
    session->state()->setDevicePort(StoredPort);
}

void TestLoginSettingDialog::cleanup()
{
    // The dialogs are locals of the test functions and hold a plain pointer to the session. They
    // are destroyed when the test function returns, before this releases the session.
    session.reset();
}

void TestLoginSettingDialog::showsTheStoredAddress()
{
    LoginSettingDialog dialog(session.get());
    dialog.show();
    QCOMPARE(field(&dialog, "DeviceIP")->text(), StoredHost);
    QCOMPARE(field(&dialog, "DevicePort")->text(), QString::number(StoredPort));
}

// A row gives the port twice: as the text to type and as the number the state must hold
// afterwards. The host has one column, since its expected form is worked out in the test.
void TestLoginSettingDialog::okStoresTheFields_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<int>("port");

    QTest::newRow("address and port") << "127.0.6.3"
                                      << "5000" << 5000;
    QTest::newRow("spaces around") << " 127.0.6.4 "
                                   << " 81" << 81;
}

void TestLoginSettingDialog::okStoresTheFields()
{
    QFETCH(QString, host);
    QFETCH(QString, portText);
    QFETCH(int, port);

    LoginSettingDialog dialog(session.get());
    dialog.show();
    type(field(&dialog, "DeviceIP"), host);
    type(field(&dialog, "DevicePort"), portText);
    // The click is delivered before mouseClick() returns, so the result and the state can be
    // compared straight away.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(session->state()->deviceIp(), host.trimmed());
    QCOMPARE(session->state()->devicePort(), port);
}

// Each row has one wrong field and a good value in the other: three bad addresses with port 81,
// then four bad ports with address 127.0.6.5. The expected message and focus are thus unambiguous.
void TestLoginSettingDialog::okRefusesWhatCannotBeStored_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("wrongField");
    QTest::addColumn<QString>("message");

    const QString addressText = QStringLiteral(
        "Connection Settings: \"%1\" is not an IPv4 address. Type four numbers from 0 to 255 separated "
        "by dots, for example 192.168.1.188.");
    const QString portMessage =
        QStringLiteral("Connection Settings: \"%1\" is not a port. Type a number from 1 to 65535.");
    QTest::newRow("host name") << "switcher.local"
                               << "81"
                               << "DeviceIP" << addressText.arg("switcher.local");
    QTest::newRow("number above 255") << "999.1.1.1"
                                      << "81"
                                      << "DeviceIP" << addressText.arg("999.1.1.1");
    QTest::newRow("incomplete address") << "127.0.6."
                                        << "81"
                                        << "DeviceIP" << addressText.arg("127.0.6.");
    QTest::newRow("letters as port") << "127.0.6.5"
                                     << "abc"
                                     << "DevicePort" << portMessage.arg("abc");
    // An empty port is refused like a wrong one; the message then shows two quotes with nothing
    // between them.
    QTest::newRow("empty port") << "127.0.6.5"
                                << ""
                                << "DevicePort" << portMessage.arg("");
    // 0 is just below the lowest port, 1. The next row's 70000 is above 65535, the largest number
    // 16 bits hold, so it must not be cut down to fit.
    QTest::newRow("port 0") << "127.0.6.5"
                            << "0"
                            << "DevicePort" << portMessage.arg("0");
    QTest::newRow("port above 65535") << "127.0.6.5"
                                      << "70000"
                                      << "DevicePort" << portMessage.arg("70000");
}

void TestLoginSettingDialog::okRefusesWhatCannotBeStored()
{
    QFETCH(QString, host);
    QFETCH(QString, portText);
    QFETCH(QString, wrongField);
    QFETCH(QString, message);

    LoginSettingDialog dialog(session.get());
    dialog.show();
    type(field(&dialog, "DeviceIP"), host);
    type(field(&dialog, "DevicePort"), portText);
    {
        // The recorder has to exist before the click, since the refusal appears while the click is
        // handled.
        MessageBoxRecorder boxes;
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        // Comparing the whole list also proves that exactly one box appeared.
        QCOMPARE(boxes.texts, QStringList{message});
    }
    // The dialog stays open on the wrong field; nothing reaches the device state.
    QVERIFY(dialog.isVisible());
    // The typing ended in DevicePort, so the address rows pass only if the focus goes back to
    // DeviceIP. QWidget::focusWidget() asks the dialog itself and does not need an active window.
    QCOMPARE(dialog.focusWidget(), field(&dialog, wrongField.toLatin1().constData()));
    QCOMPARE(session->state()->deviceIp(), StoredHost);
    QCOMPARE(session->state()->devicePort(), StoredPort);
}

void TestLoginSettingDialog::closeKeepsTheStoredAddress()
{
    {
        // The block destroys this dialog before the state is compared, so a store on destruction
        // would be noticed too.
        LoginSettingDialog dialog(session.get());
        dialog.show();
        // Both new values could be stored, so it is the button alone that decides they are
        // dropped.
        type(field(&dialog, "DeviceIP"), QStringLiteral("127.0.0.64"));
        type(field(&dialog, "DevicePort"), QStringLiteral("6000"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // A new QDialog already has the result Rejected. The hidden dialog is what shows that the
        // button ended it.
        QVERIFY(!dialog.isVisible());
    }
    QCOMPARE(session->state()->deviceIp(), StoredHost);
    QCOMPARE(session->state()->devicePort(), StoredPort);

    // This dialog is not shown, so its constructor must have filled the fields.
    LoginSettingDialog reopened(session.get());
    QCOMPARE(field(&reopened, "DeviceIP")->text(), StoredHost);
    QCOMPARE(field(&reopened, "DevicePort")->text(), QString::number(StoredPort));
}

void TestLoginSettingDialog::fieldsTakeAtMostTwentyCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("address") << "DeviceIP";
    QTest::newRow("port") << "DevicePort";
}

void TestLoginSettingDialog::fieldsTakeAtMostTwentyCharacters()
{
    QFETCH(QString, name);
    LoginSettingDialog dialog(session.get());
    dialog.show();
    QLineEdit* edit = field(&dialog, name.toLatin1().constData());
    // 25 digits are typed: "1234567890" twice and then "12345". The first 20 stay and the last
    // five are ignored.
    type(edit, QStringLiteral("1234567890123456789012345"));
    QCOMPARE(edit->text(), QStringLiteral("12345678901234567890"));
    // With this policy a right click does not open the line edit's standard menu, which offers
    // cut, copy and paste.
    QCOMPARE(edit->contextMenuPolicy(), Qt::NoContextMenu);
}

QTEST_MAIN(TestLoginSettingDialog)
#include "TestLoginSettingDialog.moc"
