// The EDID dialog: copying an output's EDID, choosing a file, uploading it only when it is an
// EDID the switcher can take, and telling the operator how the upload went.
#include "CommandGate.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "EdidFile.h"
#include "EdidSettingDilog.h"
#include "LinkProbe.h"
#include "MessageBoxRecorder.h"
#include "ScriptedPeer.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

// Plays an operator at the EDID dialog while two scripted peers take the switcher's side, one for
// commands and one for file data, with a DeviceSession connecting the dialog to both. Before a
// test, init links a fresh session to fresh peers; cleanup takes them down again. An upload shows
// up as an Update_EDID command, data on the file port, an OK from the peer, a Done command and
// finally the verdict, <ACK_1> for success. The tests send those answers by hand and compare the
// received bytes, the status label and the message boxes at each stage.
const QString address = QStringLiteral("127.0.0.164");

// A block is 128 bytes, so edid(2) gives the 256 bytes that the progress text counts and edid(4)
// the 512 that are the most a file may hold.
QByteArray edid(int blocks)
{
    return EdidFile::wellFormed(blocks, 13);
}

} // namespace

class TestEdidSettingDilog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outputListFollowsTheModel_data();
    void outputListFollowsTheModel();
    void applyCopiesTheChosenOutput();
    void browsingFillsThePath_data();
    void browsingFillsThePath();
    void edidFileIsUploadedUnchanged();
    void failedUploadIsToldOnce();
    void dialogClosedMidUploadLeavesNothingBehind();
    void otherFilesAreRefused_data();
    void otherFilesAreRefused();
    void noUploadWithoutTheFileConnection();

private:
    QString writeFile(const QString& name, const QByteArray& data);
    // Hands over the commands received so far and leaves the switcher's record empty, so a later
    // comparison sees only what came after this call.
    QByteArray takeCommands() { return LinkProbe::takeCommands(*session, *switcher); }

    TestEnvironment env;
    // Each test its own switcher and session: one that takes a connection down leaves it to itself.
    std::unique_ptr<ScriptedPeer> switcher;
    std::unique_ptr<ScriptedPeer> filePort;
    std::unique_ptr<DeviceSession> session;
};

void TestEdidSettingDilog::init()
{
    switcher = std::make_unique<ScriptedPeer>();
    filePort = std::make_unique<ScriptedPeer>();
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // The gate is reached through a static instance and not owned by the test, so it has to be
    // pointed at the state of each new session.
    CommandGate::instance()->follow(session->state());
    QVERIFY(LinkProbe::connectLink(*session, address, *switcher, filePort.get()));
}

void TestEdidSettingDilog::cleanup()
{
    // Detached first: the state it follows belongs to the session that the next line destroys.
    CommandGate::instance()->follow(nullptr);
    // The session goes before the peers, so it never sees its connections drop during the
    // teardown.
    session.reset();
    filePort.reset();
    switcher.reset();
}

// Returns the full path, or an empty string if the file could not be opened or completely written.
// The file is closed when the function returns, so its data is on disk before a dialog reads it.
QString TestEdidSettingDilog::writeFile(const QString& name, const QByteArray& data)
{
    const QString path = env.workDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

void TestEdidSettingDilog::outputListFollowsTheModel_data()
{
    QTest::addColumn<int>("nineOutputs");
    QTest::addColumn<QString>("last");
    QTest::newRow("QVK0808") << 0 << "Output Port 8";
    QTest::newRow("QVK0809") << 1 << "Output Port 9";
}

void TestEdidSettingDilog::outputListFollowsTheModel()
{
    QFETCH(int, nineOutputs);
    QFETCH(QString, last);

    // Set before the dialog is built, so that its list is filled from this model.
    session->state()->setNineOutputs(nineOutputs);
    EdidSettingDilog dialog(session.get(), 3);
    auto* outputs = dialog.findChild<QComboBox*>(QStringLiteral("comBoxOutPutPort"));
    QCOMPARE(dialog.size(), QSize(596, 398));
    QCOMPARE(outputs->itemText(0), QStringLiteral("Output Port 1"));
    // Looking at the last entry catches a list that is too long as well as one that is too short.
    QCOMPARE(outputs->itemText(outputs->count() - 1), last);
}

void TestEdidSettingDilog::applyCopiesTheChosenOutput()
{
    EdidSettingDilog dialog(session.get(), 3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DialogDriver::chooseEntry(dialog.findChild<QComboBox*>(QStringLiteral("comBoxOutPutPort")),
                              QStringLiteral("Output Port 2"));
    DialogDriver::click(&dialog, QStringLiteral("btnApply"));
    DialogDriver::click(&dialog, QStringLiteral("btnApply"));
    // In Copy_EDID3/2 the 3 is the port the dialog was opened for and the 2 is the output chosen
    // in the list. Two clicks must give two commands, so a repeated request is not swallowed, and
    // the dialog stays open after it.
    QCOMPARE(takeCommands(), QByteArray("{param=Copy_EDID3/2}{param=Copy_EDID3/2}"));
    QVERIFY(dialog.isVisible());
}

void TestEdidSettingDilog::browsingFillsThePath_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("chosen") << true;
    QTest::newRow("cancelled") << false;
}

void TestEdidSettingDilog::browsingFillsThePath()
{
    QFETCH(bool, choose);

    const QString chosen = writeFile(QStringLiteral("monitor.bin"), edid(1));
    EdidSettingDilog dialog(session.get(), 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* path = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_UpdataUrl"));
    // An earlier path makes the cancelled case meaningful: with an empty field, keeping the text
    // and clearing it would look the same.
    path->setText(QStringLiteral("/earlier/choice.bin"));

    bool filterOffered = false;
    // Has to be arranged before the click, because the click does not return until the file dialog
    // is closed. The references to local variables stay valid for the same reason.
    DialogDriver::whenModal(QStringLiteral("QFileDialog"), [&](QDialog* shown) {
        auto* files = static_cast<QFileDialog*>(shown);
        filterOffered = files->nameFilters().contains(QStringLiteral("支持文件 (*.bin)"));
        if (choose) {
            files->selectFile(chosen);
            shown->accept();
        } else {
            files->reject();
        }
    });
    DialogDriver::click(&dialog, QStringLiteral("BrowserBtn"));
    // Also fails if no file dialog appeared, since the flag starts as false and only the handler
    // sets it.
    QVERIFY(filterOffered);
    QCOMPARE(path->text(), choose ? chosen : QStringLiteral("/earlier/choice.bin"));
}

void TestEdidSettingDilog::edidFileIsUploadedUnchanged()
{
    const QByteArray data = edid(2);
    EdidSettingDilog dialog(session.get(), 5);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* upload = dialog.findChild<QPushButton*>(QStringLiteral("UploadBtn"));
    auto* progress = dialog.findChild<QProgressBar*>(QStringLiteral("uploadProgress"));
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("uploadStatus"));
    QVERIFY(!progress->isVisible());
    DialogDriver::retype(&dialog, QStringLiteral("lineEdit_UpdataUrl"),
                         writeFile(QStringLiteral("two.bin"), data));
    DialogDriver::click(&dialog, QStringLiteral("UploadBtn"));

    // Only the announcement may have gone out at this stage; Done has to wait until the peer
    // confirms the data.
    QCOMPARE(takeCommands(), QByteArray("{param=Update_EDID5}"));
    QTRY_COMPARE(filePort->received(), data);
    QTRY_COMPARE(status->text(), QStringLiteral("Uploading: 256 of 256 bytes"));
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->value(), 256);
    // All the bytes are out, yet the button stays disabled, because the upload lasts until the
    // verdict arrives.
    QVERIFY(!upload->isEnabled());

    filePort->send("OK\r\n");
    QTRY_COMPARE(switcher->received(), QByteArray("{param=Done}"));
    // Forgets the Done just checked, so that the last comparison proves the acknowledgement brings
    // no further command.
    switcher->clearReceived();
    filePort->send("<ACK_1>\r\n");
    QTRY_COMPARE(status->text(), QStringLiteral("The EDID has been uploaded."));
    QVERIFY(upload->isEnabled());
    QCOMPARE(takeCommands(), QByteArray());
}

void TestEdidSettingDilog::failedUploadIsToldOnce()
{
    const QByteArray data = edid(1);
    EdidSettingDilog dialog(session.get(), 2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DialogDriver::retype(&dialog, QStringLiteral("lineEdit_UpdataUrl"),
                         writeFile(QStringLiteral("one.bin"), data));
    DialogDriver::click(&dialog, QStringLiteral("UploadBtn"));
    QTRY_COMPARE(filePort->received(), data);
    filePort->send("OK\r\n");
    // The announcement has not been taken from the record here, so only the end of it is compared.
    QTRY_VERIFY(switcher->received().endsWith("{param=Done}"));

    MessageBoxRecorder boxes;
    // Anything but the acknowledgement is a failed transfer.
    filePort->send("OK\r\n");
    auto* status = dialog.findChild<QLabel*>(QStringLiteral("uploadStatus"));
    QTRY_COMPARE(status->text(), QStringLiteral("The EDID upload failed."));
    QTRY_COMPARE(boxes.texts, QStringList{QStringLiteral("error: 传输文件过程网络发生错误！请重新上传")});
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("UploadBtn"))->isEnabled());
    // Both the button and the link must be free again after a failure, or the operator could not
    // try once more.
    QVERIFY(!session->link()->isUploading());
}

void TestEdidSettingDilog::dialogClosedMidUploadLeavesNothingBehind()
{
    // Four blocks are 512 bytes, more than the 500 that are sent before the first OK. The
    // remaining 12 are still waiting when the dialog closes.
    const QByteArray data = edid(4);
    // Lives outside the inner scope so that it also records boxes raised after the dialog is gone.
    MessageBoxRecorder boxes;
    {
        EdidSettingDilog dialog(session.get(), 7);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DialogDriver::retype(&dialog, QStringLiteral("lineEdit_UpdataUrl"),
                             writeFile(QStringLiteral("four.bin"), data));
        DialogDriver::click(&dialog, QStringLiteral("UploadBtn"));
        QTRY_COMPARE(filePort->received(), data.left(500));
        DialogDriver::click(&dialog, QStringLiteral("btnClose"));
    }
    // The transfer goes on without the dialog, to a failed verdict that nobody is left to tell.
    filePort->send("OK\r\n");
    QTRY_COMPARE(filePort->received(), data);
    filePort->send("OK\r\n");
    QTRY_VERIFY(switcher->received().endsWith("{param=Done}"));
    filePort->send("OK\r\n");
    // Waiting for the link to become idle makes the command list complete before it is compared.
    QTRY_VERIFY(!session->link()->isUploading());
    // The three OK answers lead to two Done commands, and the last OK stands where <ACK_1> was
    // due, which makes the transfer fail.
    QCOMPARE(takeCommands(), QByteArray("{param=Update_EDID7}{param=Done}{param=Done}"));
    QCOMPARE(boxes.texts, QStringList());

    // The next dialog uploads as if nothing had happened.
    filePort->clearReceived();
    EdidSettingDilog dialog(session.get(), 7);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DialogDriver::retype(&dialog, QStringLiteral("lineEdit_UpdataUrl"),
                         writeFile(QStringLiteral("one.bin"), edid(1)));
    DialogDriver::click(&dialog, QStringLiteral("UploadBtn"));
    QTRY_COMPARE(filePort->received(), edid(1));
    filePort->send("OK\r\n");
    QTRY_VERIFY(switcher->received().endsWith("{param=Done}"));
    filePort->send("<ACK_1>\r\n");
    QTRY_COMPARE(dialog.findChild<QLabel*>(QStringLiteral("uploadStatus"))->text(),
                 QStringLiteral("The EDID has been uploaded."));
    QCOMPARE(boxes.texts, QStringList());
}

void TestEdidSettingDilog::otherFilesAreRefused_data()
{
    QTest::addColumn<QString>("name"); // empty: no path typed; "missing": a path with no file
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    QByteArray noHeader = edid(1);
    // An EDID begins with a zero byte. The change upsets the block's checksum as well, yet the row
    // expects the header message, so the header has to be judged before the checksum.
    noHeader[0] = '\x01';
    QByteArray damaged = edid(2);
    // Byte 200 lies in the second block, which covers bytes 128 to 255, and the message counts
    // blocks from one.
    damaged[200] = char(damaged.at(200) + 1);

    QTest::newRow("no path") << "" << QByteArray() << "Please choose an EDID file first.";
    QTest::newRow("missing file") << "missing" << QByteArray() << "does not exist";
    // Read whole, a pipe would hold the window until another program writes to it, and /dev/zero
    // or a huge file would fill the memory before the size is judged.
    QTest::newRow("a named pipe") << "fifo" << QByteArray()
                                  << "is not a file but a folder, a pipe or a device";
    QTest::newRow("a device") << "/dev/zero" << QByteArray()
                              << "is not a file but a folder, a pipe or a device";
    QTest::newRow("a huge file") << "huge.bin" << QByteArray(4 * 1024 * 1024, '\0')
                                 << "holds more than 512 bytes";
    QTest::newRow("empty file") << "empty.bin" << QByteArray() << "File is empty";
    // 200 bytes are one whole block and 72 bytes of the next.
    QTest::newRow("not whole blocks") << "short.bin" << edid(2).left(200) << "this one holds 200 bytes";
    QTest::newRow("five blocks") << "long.bin" << edid(4) + edid(1) << "holds more than 512 bytes";
    QTest::newRow("no header") << "header.bin" << noHeader << "EDID header";
    // Each half is a valid block, but the first one announces no extension, which contradicts the
    // second block that follows it.
    QTest::newRow("extension count") << "count.bin" << edid(1) + edid(1) << "holds 2 blocks";
    QTest::newRow("checksum") << "sum.bin" << damaged << "Block 2 of the file";
}

void TestEdidSettingDilog::otherFilesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QString, message);

    // Turns the row's name into a path: an empty name stays empty, "missing" and "fifo" get
    // special paths, a leading slash means an existing path used as it is, and anything else is
    // written to the work directory with the row's data.
    QString path = name;
    if (name == QLatin1String("missing")) {
        path = env.workDir() + QStringLiteral("/nothing-here.bin");
    } else if (name == QLatin1String("fifo")) {
        path = env.workDir() + QStringLiteral("/edid.pipe");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (name.startsWith(QLatin1Char('/'))) {
        path = name;
    } else if (!name.isEmpty()) {
        path = writeFile(name, data);
    }

    EdidSettingDilog dialog(session.get(), 4);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DialogDriver::retype(&dialog, QStringLiteral("lineEdit_UpdataUrl"), path);

    QString shown;
    DialogDriver::whenModal(QStringLiteral("MsgDlg"), [&shown](QDialog* box) {
        // The text is copied before the click closes the box. If no box appears, shown stays empty
        // and the check for the message fails.
        shown = box->findChild<QLabel*>(QStringLiteral("label"))->text();
        DialogDriver::click(box, QStringLiteral("btnOk"));
    });
    DialogDriver::click(&dialog, QStringLiteral("UploadBtn"));
    QVERIFY2(shown.contains(message), qPrintable(shown));
    // Neither an announcement nor data may leave for a refused file, so the file has to be judged
    // before the switcher hears of an upload.
    QCOMPARE(takeCommands(), QByteArray());
    QCOMPARE(filePort->received(), QByteArray());
}

void TestEdidSettingDilog::noUploadWithoutTheFileConnection()
{
    // Only the file connection is cut. The command connection is still up and could carry an
    // announcement, which the last comparison rules out.
    filePort->close();
    // The session learns of the closed connection through the event loop; a click before that
    // would still find it open.
    QTRY_VERIFY(!session->link()->isFileConnected());
    EdidSettingDilog dialog(session.get(), 6);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    DialogDriver::retype(&dialog, QStringLiteral("lineEdit_UpdataUrl"),
                         writeFile(QStringLiteral("six.bin"), edid(1)));

    QString shown;
    DialogDriver::whenModal(QStringLiteral("MsgDlg"), [&shown](QDialog* box) {
        shown = box->findChild<QLabel*>(QStringLiteral("label"))->text();
        DialogDriver::click(box, QStringLiteral("btnOk"));
    });
    DialogDriver::click(&dialog, QStringLiteral("UploadBtn"));
    QVERIFY2(shown.contains(QStringLiteral("connection")), qPrintable(shown));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("uploadStatus"))->text(),
             QStringLiteral("The EDID was not uploaded."));
    QCOMPARE(takeCommands(), QByteArray());
}

QTEST_MAIN(TestEdidSettingDilog)
#include "TestEdidSettingDilog.moc"
