// The caption button of the Setting page, and Qt's own dialogs speaking the interface language.
#include "AccountsStore.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "MainWindowDriver.h"
#include "ScriptedPeer.h"
#include "TabPages.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "TitleOrOsdDialog.h"
#include "Widget.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// The peer listens on this address, and writeConfig() hands the window the same address with the
// port the peer was given.
const QString host = QStringLiteral("127.0.0.241");
// The overlay report as the switcher sends it, values bare.
const QByteArray captionReport =
    "{\"Switch\":true,\"Speed\":6,\"Color\":255,255,0,\"Position_x\":3,\"Position_y\":4,"
    "\"Bg_switch\":true,\"Bg_Color\":0,0,0,\"Move_dir\":left}";

void setLoginMode(int mode)
{
    AccountsStore accounts(QStringLiteral("unused-initial"), {1, 8});
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(mode);
}

// What the operator sees of the caption dialog the button opens.
struct Seen
{
    QString title;
    QString fontSize;
    QString firstChannel;
    QString speed;
    QStringList colourDialogButtons;
};

} // namespace

// The peer belongs to the test object and keeps its port throughout, while each test function
// builds its own session and window against it.
class TestMainWindowOverlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void captionButtonOpensTheCaptionDialog_data();
    void captionButtonOpensTheCaptionDialog();
    void qtDialogsFollowALanguageSwitch();

private:
    // Opens the caption dialog from the Setting page, looks at it and its colour picker, closes both.
    Seen openCaptionDialog(Widget* window);

    TestEnvironment env;
    ScriptedPeer peer;
};

void TestMainWindowOverlay::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    // Port 0 lets the system pick a free port, so later code has to ask peer.port() for the real
    // one.
    QVERIFY(peer.listen(host, 0));
    setLoginMode(1);
    // The answer is sent from the event loop, so code waiting for the report must keep events
    // running, as the QTRY macros do.
    connect(&peer, &ScriptedPeer::bytesReceived, this, [this](const QByteArray& bytes) {
        if (bytes.contains("{param=Get_Subtitle}"))
            peer.send(captionReport);
    });
}

Seen TestMainWindowOverlay::openCaptionDialog(Widget* window)
{
    window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))
        ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("SettingTabWidget")));
    Seen seen;
    // The handler is set up before the click that opens the dialog. It fills seen by reference,
    // and seen is returned right after that click, so the dialog has to be finished by then.
    DialogDriver::whenModal(QStringLiteral("TitleOrOsdDialog"), [&seen](QDialog* dialog) {
        seen.title = dialog->findChild<QLabel*>(QStringLiteral("titleLabel"))->text();
        seen.fontSize = dialog->findChild<QComboBox*>(QStringLiteral("comboBox_FontSize"))->currentText();
        seen.firstChannel = dialog->findChild<QComboBox*>(QStringLiteral("comboBox_Channel"))->itemText(0);
        // The switcher answers the query the button sent.
        auto* speed = dialog->findChild<QLabel*>(QStringLiteral("speedLabel"));
        // The label shows 6 only once the peer's report has come in and been read, so the text is
        // waited for and not compared at once.
        QTRY_COMPARE(speed->text(), QStringLiteral("6"));
        seen.speed = speed->text();
        // The picker's handler has to be in place before ColorSetting is clicked. It reads the
        // button texts first and then rejects, so no colour is chosen.
        DialogDriver::whenModal(QStringLiteral("QColorDialog"), [&seen](QDialog* picker) {
            for (QPushButton* button : picker->findChildren<QPushButton*>())
                seen.colourDialogButtons.append(button->text());
            picker->reject();
        });
        DialogDriver::click(dialog, QStringLiteral("ColorSetting"));
        DialogDriver::click(dialog, QStringLiteral("btnClose"));
    });
    MainWindowDriver::clickChild(window, QStringLiteral("CaptionBtn"));
    return seen;
}

void TestMainWindowOverlay::captionButtonOpensTheCaptionDialog_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("channel");

    QTest::newRow("Chinese") << 0 << QStringLiteral("字幕设置") << QStringLiteral("输出1");
    QTest::newRow("English") << 1 << QStringLiteral("Caption Setting") << QStringLiteral("Out1");
}

void TestMainWindowOverlay::captionButtonOpensTheCaptionDialog()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, channel);

    // The configuration is written before the window exists, so the window starts in the row's
    // language.
    env.writeConfig(host, peer.port(), language);
    DeviceSession session(TestTimings::link());
    Widget window(&session);
    // The startup queries must be over before the record is cleared; otherwise they would turn up
    // in the exact comparison after the dialog.
    QTRY_VERIFY(peer.received().contains("{param=resolution}"));
    peer.clearReceived();

    const Seen seen = openCaptionDialog(&window);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.fontSize, QStringLiteral("200"));
    QCOMPARE(seen.firstChannel, channel);
    QCOMPARE(seen.speed, QStringLiteral("6"));
    // Showing the report and closing send nothing; the cancelled colour picker neither.
    QCOMPARE(peer.received(), QByteArray("{param=Get_Subtitle}"));
    // Objects released with deleteLater() go only when their deferred delete event is handled.
    // Forcing that here means a caption dialog still among the top-level widgets really was left
    // behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TitleOrOsdDialog*>(top));
}

void TestMainWindowOverlay::qtDialogsFollowALanguageSwitch()
{
    env.writeConfig(host, peer.port(), 0);
    DeviceSession session(TestTimings::link());
    Widget window(&session);
    // Both texts belong to a button of QColorDialog itself, so they show which of Qt's own
    // translations is in use, not the program's.
    const QString chinese = QStringLiteral("添加到自定义颜色(&A)");
    const QString english = QStringLiteral("&Add to Custom Colors");
    QVERIFY2(openCaptionDialog(&window).colourDialogButtons.contains(chinese),
             "Qt's Chinese catalogue (Debian package qttranslations5-l10n) is not in use");

    auto* languages = window.findChild<QComboBox*>(QStringLiteral("languageComboBox"));
    // The index matches the configured language: 1 is English, 0 Chinese. Each look opens the
    // dialogs afresh, and switching back shows that the change works in both directions.
    languages->setCurrentIndex(1);
    QVERIFY(openCaptionDialog(&window).colourDialogButtons.contains(english));
    languages->setCurrentIndex(0);
    QVERIFY(openCaptionDialog(&window).colourDialogButtons.contains(chinese));
}

QTEST_MAIN(TestMainWindowOverlay)
#include "TestMainWindowOverlay.moc"
