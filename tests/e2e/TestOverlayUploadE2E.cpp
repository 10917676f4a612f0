// Caption and OSD logo bitmaps from the program to the switcher simulator: what the simulator
// stores is byte for byte the bitmap the program made, a valid 1-bit BMP of the expected size; a
// refused verdict shows in the dialog and the next upload arrives whole.
#include "AccountsStore.h"
#include "BmpFile.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "OverlayBitmap.h"
#include "SimulatorProcess.h"
#include "TabPages.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "TitleOrOsdDialog.h"
#include "Widget.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

const QString address = QStringLiteral("127.0.0.242");
constexpr quint16 controlPort = 5000;
constexpr int waitMs = 20000;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not stored)");
}

void click(QWidget* parent, const char* name)
{
    DialogDriver::click(parent, QLatin1String(name));
}

} // namespace

class TestOverlayUploadE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedCaptionThenCaptionArrivesWhole();
    void osdLogoPictureArrivesAsConverted();

private:
    TestEnvironment env;
    // The first upload's closing gets a wrong verdict, as a switcher that could not store it.
    SimulatorProcess simulator{address, controlPort, {QStringLiteral("--wrong-ack-once")}};
    // Before the window, so that it outlives the window.
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<Widget> window;
};

void TestOverlayUploadE2E::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    env.writeConfig(address, controlPort, 1);
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    accounts.setLoginMode(1);
    session = std::make_unique<DeviceSession>(TestTimings::link());
    window = std::make_unique<Widget>(session.get());
    QTRY_VERIFY_WITH_TIMEOUT(session->link()->isFileConnected(), waitMs);
}

void TestOverlayUploadE2E::cleanupTestCase()
{
    window.reset();
    session.reset();
    simulator.stop();
}

void TestOverlayUploadE2E::refusedCaptionThenCaptionArrivesWhole()
{
    MessageBoxRecorder boxes;
    QString firstOutcome;
    QString secondOutcome;
    OverlayBitmap::TextStyle style;
    QByteArray sent;
    DialogDriver::whenModal(QStringLiteral("TitleOrOsdDialog"), [&](QDialog* dialog) {
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("uploadStatus"));
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        QTest::keyClicks(text, QStringLiteral("Refused"));
        click(dialog, "uploadCharBtn");
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("The upload failed."), waitMs);
        firstOutcome = status->text();

        text->clear();
        QTest::keyClicks(text, QStringLiteral("Welcome to the hall"));
        click(dialog, "pushButton_Fontbold");
        style.family = dialog->findChild<QComboBox*>(QStringLiteral("comboBox_Fontfamily"))->currentText();
        style.pointSize =
            dialog->findChild<QComboBox*>(QStringLiteral("comboBox_FontSize"))->currentText().toInt();
        style.bold = true;
        click(dialog, "uploadCharBtn");
        sent = readAll(OverlayBitmap().textPath());
        QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("The caption has been uploaded."), waitMs);
        secondOutcome = status->text();
        click(dialog, "OkBtn");
    });
    window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))
        ->setCurrentWidget(window->findChild<QWidget*>(QStringLiteral("SettingTabWidget")));
    click(window.get(), "CaptionBtn");

    QCOMPARE(firstOutcome, QStringLiteral("The upload failed."));
    // In the English interface, told once, by the dialog.
    QCOMPARE(boxes.texts,
             QStringList{QStringLiteral(
                 "Network Error: An error occurred during the transmission of files, please re-upload!")});
    QCOMPARE(secondOutcome, QStringLiteral("The caption has been uploaded."));

    const QByteArray stored = readAll(QDir(simulator.storeDir()).filePath(QStringLiteral("subtitle-1.bin")));
    QCOMPARE(stored, sent);
    const BmpFile bmp(stored);
    QVERIFY2(bmp.problem().isEmpty(), qPrintable(bmp.problem()));
    QCOMPARE(QSize(bmp.width(), bmp.height()),
             OverlayBitmap::textImageSize(QStringLiteral("Welcome to the hall"), style));
}

void TestOverlayUploadE2E::osdLogoPictureArrivesAsConverted()
{
    // A photo too large for the overlay: light left half, dark right half.
    QImage picture(2400, 1200, QImage::Format_RGB32);
    picture.fill(QColor(30, 30, 30));
    {
        QPainter painter(&picture);
        painter.fillRect(0, 0, 1200, 1200, QColor(220, 220, 220));
    }
    const QString source = QDir(env.workDir()).filePath(QStringLiteral("logo.jpg"));
    QVERIFY(picture.save(source));

    MessageBoxRecorder boxes;
    // As the signal list's menu opens it for input 3.
    TitleOrOsdDialog dialog(session.get(), 3);
    session->link()->requestOsd(3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QLineEdit*>(QStringLiteral("imagePathEdit"))->setText(source);
    click(&dialog, "uploadImgBtn");
    const QByteArray sent = readAll(OverlayBitmap().picturePath());
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("uploadStatus"));
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("The logo has been uploaded."), waitMs);
    QCOMPARE(boxes.texts, QStringList());

    const QByteArray stored = readAll(QDir(simulator.storeDir()).filePath(QStringLiteral("osd-3.bin")));
    QCOMPARE(stored.size(), sent.size());
    QVERIFY(stored == sent);
    const BmpFile bmp(stored);
    QVERIFY2(bmp.problem().isEmpty(), qPrintable(bmp.problem()));
    QCOMPARE(QSize(bmp.width(), bmp.height()), QSize(1920, 960));
    QCOMPARE(qint64(stored.size()), BmpFile::expectedSize(1920, 960));
    QVERIFY(bmp.isWhite(10, 480));
    QVERIFY(!bmp.isWhite(1910, 480));
}

QTEST_MAIN(TestOverlayUploadE2E)
#include "TestOverlayUploadE2E.moc"
