// The OSD and caption dialog as an operator uses it: the form in either mode, the switcher's report
// shown without an answer, one command per action, the colour pickers, and the bitmap uploads with
// their progress, outcome and messages, checked at a scripted switcher.
#include "BmpFile.h"
#include "CommandGate.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "FontSubstitutes.h"
#include "LinkProbe.h"
#include "LogCapture.h"
#include "MessageBoxRecorder.h"
#include "OverlayBitmap.h"
#include "ScriptedPeer.h"
#include "TestEnvironment.h"
#include "TestShard.h"
#include "TestTimings.h"
#include "TitleOrOsdDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Each share of the program (tests/ui/CMakeLists.txt) its own address.
QString switcherAddress()
{
    return QStringLiteral("127.0.0.%1").arg(TestShard::share() == 2 ? 243 : 240);
}
// settle() sends this as the last command and waits until it has arrived; commands() takes it out
// again. It must differ from the commands the dialog sends, or a real one would vanish from the
// comparison.
const QByteArray probe = "{param=probe}";
// The closing command of an upload. FilePortScript gives its verdict on seeing it, and the upload
// tests expect it directly after the announcement.
const QByteArray done = "{param=Done}";
const QByteArray ack = "<ACK_1>\r\n";
// The piece in which the link sends a bitmap, as the tests assume it. The script answers once per
// this many bytes and the first progress text is worked out from it, so both depend on the link
// using the same size.
constexpr int chunkSize = 500;

using Action = std::function<void(TitleOrOsdDialog*)>;

// Returns null after the warning when the name or the type does not match. Callers use the result
// at once, so with a misspelt name the warning is the last hint before the crash.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

void click(QWidget* parent, const char* name)
{
    DialogDriver::click(parent, QLatin1String(name));
}

// Port 6666 of the switcher: answers each chunk of an upload once it has arrived whole and gives
// one verdict after the closing command, while answering is on; like the switcher, it does not
// answer a closing command that the link repeats after a refused verdict.
class FilePortScript : public QObject
{
public:
    FilePortScript(ScriptedPeer* control, ScriptedPeer* file) : file(file)
    {
        // received counts the whole upload and decides when it is complete; unanswered counts only
        // what still waits for an OK. Both grow by whatever arrives, because a chunk may come in
        // several pieces.
        connect(file, &ScriptedPeer::bytesReceived, this, [this](const QByteArray& bytes) {
            received += bytes.size();
            unanswered += bytes.size();
            answerChunks();
        });
        // The closing command arrives on the control connection, but the verdict goes out on the
        // file connection. One that comes while answering is off gets no verdict later either,
        // since setAnswering() only catches up on chunks.
        connect(control, &ScriptedPeer::bytesReceived, this, [this](const QByteArray& bytes) {
            if (bytes.contains(done) && answering && !verdictGiven && received > 0) {
                verdictGiven = true;
                // this-> is needed: plain file would name the constructor's parameter, which the
                // lambda does not capture.
                this->file->send(verdict);
            }
        });
    }

    // Before an upload starts.
    void reset()
    {
        // With -1 the total is unknown and never equals received, so a short last chunk stays
        // unanswered until expect() is called. The verdict text and the answering switch are left
        // as they are.
        expected = -1;
        received = 0;
        unanswered = 0;
        verdictGiven = false;
    }
    // The upload that has started holds total bytes.
    void expect(qint64 total)
    {
        // May be called after bytes have already arrived, which is why the chunks are looked at
        // again. With 1234 bytes in, two OKs have gone out and 234 bytes wait; expect(1234)
        // releases the third OK.
        expected = total;
        answerChunks();
    }
    void setAnswering(bool on)
    {
        // Switching on answers everything held back at once; switching off keeps the counts, so
        // nothing that arrives meanwhile is lost.
        answering = on;
        answerChunks();
    }

    // Read when the closing command arrives, so a test sets it before it starts the upload.
    QByteArray verdict = ack;

private:
    void answerChunks()
    {
        if (!answering)
            return;
        // A full chunk is answered at any time, a shorter one only when it ends the upload. A
        // total of 1000 gives exactly two OKs: after the second nothing is unanswered and the loop
        // stops, with no extra answer for an empty rest.
        while (unanswered >= chunkSize || (unanswered > 0 && received == expected)) {
            // The minimum keeps the count from going below zero on the last, shorter chunk: 234
            // waiting bytes are reduced by 234, not by 500.
            unanswered -= qMin<qint64>(unanswered, chunkSize);
            file->send("OK\r\n");
        }
    }

    // Not owned. cleanup() destroys this script before the peers it points to.
    ScriptedPeer* file;
    qint64 expected = -1;
    qint64 received = 0;
    qint64 unanswered = 0;
    bool answering = true;
    bool verdictGiven = false;
};

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file, so callers that
    // need the bitmap have to check its content or size themselves.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QPoint handleCentre(QSlider* slider)
{
    // QSlider keeps its own initStyleOption() protected, so the fields that place the handle are
    // filled in by hand. Leaving out the range or the position would give the centre of a handle
    // drawn somewhere else.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

// What the dialog shows of the overlay: checked buttons, the slider, labels, positions, colours.
QStringList controlsShown(QWidget* dialog)
{
    // One flat list, so that a single comparison before and after an action covers the overlay's
    // controls. The caption text and the picture path are left out on purpose: the offline upload
    // rows fill them in, and that input is not undone.
    QStringList shown;
    // QAbstractButton takes in check boxes, push buttons and tool buttons alike. Only checked ones
    // are listed, so a button that loses its check shows up as a missing name.
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isChecked())
            shown << button->objectName();
    }
    // Value and position are both recorded because they can differ while a handle is dragged; a
    // slider whose handle was not put back would be missed by the value alone.
    for (QSlider* slider : dialog->findChildren<QSlider*>())
        shown << QStringLiteral("%1 %2 %3")
                     .arg(slider->objectName())
                     .arg(slider->value())
                     .arg(slider->sliderPosition());
    for (const char* name : {"speedLabel", "uploadStatus"})
        shown << child<QLabel>(dialog, name)->text();
    for (const char* name : {"positionxEdit", "positionyEdit"})
        shown << child<QLineEdit>(dialog, name)->text();
    for (const char* name : {"ColorSetting", "BgColorSetting"})
        shown << child<QToolButton>(dialog, name)->styleSheet();
    return shown;
}

// A record with both positions 0 and the background off. The two colours differ, so mixing them up
// in the dialog shows, and the cancelled rows of colourPickers() expect exactly these values to
// remain.
OsdSettings settings(bool displayOn, int speed, const QString& direction)
{
    OsdSettings record;
    record.displayOn = displayOn;
    record.speed = speed;
    record.textColor = QStringLiteral("1,2,3");
    record.positionX = 0;
    record.positionY = 0;
    record.backgroundOn = false;
    record.backgroundColor = QStringLiteral("4,5,6");
    record.moveDirection = direction;
    return record;
}

} // namespace

// QTest::addColumn() and QFETCH need the types known to the meta-type system. The declarations
// have to stand at global scope and before the first use as a column.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(OsdSettings)

class TestTitleOrOsdDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so no row sees the commands or the upload state of the one before.
    void init();
    void cleanup();
    void formInEitherMode_data();
    void formInEitherMode();
    void fontListDefaultsToTheFamilyDrawnWithoutStandIn();
    void settingsAreShownWithoutSending_data();
    void settingsAreShownWithoutSending();
    void switcherReportIsShownWithoutAnswer();
    void eachActionSendsOneCommand_data();
    void eachActionSendsOneCommand();
    void offlineActionsAreRefusedAndUndone_data();
    void offlineActionsAreRefusedAndUndone();
    void colourPickers_data();
    void colourPickers();
    void uploadIsFollowedToItsEnd_data();
    void uploadIsFollowedToItsEnd();
    void osdTextLimitOnTheRealBitmaps_data();
    void osdTextLimitOnTheRealBitmaps();
    void conversionProblemsAreToldAndNothingIsSent_data();
    void conversionProblemsAreToldAndNothingIsSent();
    void uploadWithoutFileConnectionIsToldOnce_data();
    void uploadWithoutFileConnectionIsToldOnce();
    void refusedVerdictIsShownAndTheNextUploadWorks();
    void cancelledBrowseEmptiesThePath();

private:
    // Operator actions and the commands they send while the switcher is connected; offline, the
    // rows that close the dialog are left out and those refused before anything opens are added.
    void actionRows(bool offline);
    // Lets the link send everything so far and the switcher's answers arrive.
    void settle();
    QByteArray commands() const;
    void open(TitleOrOsdDialog* dialog);

    // Declared before the peers and the session, so it is built before them and destroyed after
    // them. It lasts for the whole run, which means files left in its working folder are still
    // there for later rows.
    TestEnvironment env;
    // Each test its own switcher and session: one that takes the file-transfer connection down or
    // goes offline leaves it to itself.
    std::unique_ptr<ScriptedPeer> switcher;
    std::unique_ptr<ScriptedPeer> filePort;
    std::unique_ptr<FilePortScript> script;
    std::unique_ptr<DeviceSession> session;
    // Borrowed from session and set to null in cleanup() before the session goes.
    MessageDistance* link = nullptr;
};

void TestTitleOrOsdDialog::initTestCase()
{
    // The fonts the program runs with.
    FontSubstitutes::install();
}

void TestTitleOrOsdDialog::init()
{
    // Order matters here: the script connects to both peers, so they must exist first, and the
    // link is taken from the session that owns it.
    switcher = std::make_unique<ScriptedPeer>();
    filePort = std::make_unique<ScriptedPeer>();
    script = std::make_unique<FilePortScript>(switcher.get(), filePort.get());
    session = std::make_unique<DeviceSession>(TestTimings::link());
    link = session->link();
    // The starting state for each test; formInEitherMode() sets its own value before it builds the
    // dialog.
    session->state()->setNineOutputs(1);
    // The gate is one instance for the whole program. It has to be pointed at the state of this
    // test's session, and cleanup() detaches it before that state is destroyed.
    CommandGate::instance()->follow(session->state());
    // Connected, with the status queries of the connection taken off.
    QVERIFY(LinkProbe::connectLink(*session, switcherAddress(), *switcher, filePort.get()));
}

void TestTitleOrOsdDialog::cleanup()
{
    // An upload still running gets time to finish before its connections are taken away. The
    // outcome is kept and checked last, because a failing QVERIFY returns at once and would leave
    // the objects standing for the next test.
    const bool idle = QTest::qWaitFor([this] { return !link->isUploading(); });
    // Taken down before the check, which ends the function when it fails.
    CommandGate::instance()->follow(nullptr);
    link = nullptr;
    // The session goes first, while the peers it is connected to still exist; the script follows
    // before the peers, whose raw pointer it holds.
    session.reset();
    script.reset();
    filePort.reset();
    switcher.reset();
    QVERIFY(idle);
}

void TestTitleOrOsdDialog::settle()
{
    // The probe takes the same way as the dialog's commands, so once it stands at the end of what
    // the switcher received, anything sent earlier has arrived too. This is what lets a test claim
    // that nothing was sent without waiting for a fixed time.
    link->sendCommand(QString::fromLatin1(probe));
    // A failure here is recorded but returns only from settle(); the calling test goes on to its
    // next line.
    QTRY_VERIFY(switcher->received().endsWith(probe));
    // Gives events already waiting on this side, such as answers from the switcher, a turn before
    // the caller compares.
    QCoreApplication::processEvents();
}

QByteArray TestTitleOrOsdDialog::commands() const
{
    // Works on a copy, so the peer's record keeps its probes. Several settle() calls in one test
    // leave no trace in the result, and the commands stay in the order of arrival.
    return QByteArray(switcher->received()).replace(probe, "");
}

void TestTitleOrOsdDialog::open(TitleOrOsdDialog* dialog)
{
    // Visibility checks and simulated input need a window that is really on screen, so the tests
    // wait for that before they touch the dialog.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
}

void TestTitleOrOsdDialog::formInEitherMode_data()
{
    // A port of -1 stands for caption mode throughout these tests; other values are the number of
    // the input whose OSD is edited.
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("nine");
    QTest::addColumn<QString>("firstSize");
    QTest::addColumn<QString>("lastSize");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QStringList>("channels");

    const QStringList eight{"Out1", "Out2", "Out3", "Out4", "Out5", "Out6", "Out7", "Out8"};
    QTest::newRow("caption, nine outputs") << -1 << 1 << "100"
                                           << "500"
                                           << "200" << QStringList(eight + QStringList{"Out9"});
    QTest::newRow("caption, eight outputs") << -1 << 0 << "100"
                                            << "500"
                                            << "200" << eight;
    QTest::newRow("OSD of input 3") << 3 << 1 << "1"
                                    << "100"
                                    << "35" << QStringList();
}

void TestTitleOrOsdDialog::formInEitherMode()
{
    QFETCH(int, port);
    QFETCH(int, nine);
    QFETCH(QString, firstSize);
    QFETCH(QString, lastSize);
    QFETCH(QString, size);
    QFETCH(QStringList, channels);

    // Set before the dialog is built, so that it fills its channel list for this number of
    // outputs.
    session->state()->setNineOutputs(nine);
    TitleOrOsdDialog dialog(session.get(), port);
    dialog.setTitle(QStringLiteral("Caption Setting"));
    open(&dialog);

    // Sizes and positions here are exact pixels. A change to the form has to be made in these
    // numbers as well.
    QCOMPARE(dialog.size(), QSize(562, 730));
    // The task bar names the dialog as its title row does.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Caption Setting"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Qt::Tool is a window type made of several bits that overlap with other types, so the type is
    // masked out and compared whole; testing a single flag would also accept other kinds of
    // window.
    QVERIFY((dialog.windowFlags() & Qt::WindowType_Mask) == Qt::Tool);
    QCOMPARE(child<QLabel>(&dialog, "titleLabel")->text(), QStringLiteral("Caption Setting"));

    // The channel group is hidden and everything below it moved up into its room.
    QVERIFY(!child<QGroupBox>(&dialog, "groupBox_outChannel")->isVisible());
    QCOMPARE(child<QWidget>(&dialog, "groupBox")->y(), 55);
    QCOMPARE(child<QWidget>(&dialog, "groupBox_2")->y(), 305);
    QCOMPARE(child<QWidget>(&dialog, "groupBox_3")->y(), 415);
    QCOMPARE(child<QWidget>(&dialog, "OkBtn")->y(), 575);
    QCOMPARE(child<QWidget>(&dialog, "widget")->geometry(), QRect(20, 10, 531, 616));

    auto* sizes = child<QComboBox>(&dialog, "comboBox_FontSize");
    QCOMPARE(sizes->itemText(0), firstSize);
    QCOMPARE(sizes->itemText(sizes->count() - 1), lastSize);
    // Together with the first and last entry, the count shows that no whole size is skipped: 500 -
    // 100 + 1 = 401 entries for a caption, 100 - 1 + 1 = 100 for an OSD.
    QCOMPARE(sizes->count(), lastSize.toInt() - firstSize.toInt() + 1);
    QCOMPARE(sizes->currentText(), size);

    auto* families = child<QComboBox>(&dialog, "comboBox_Fontfamily");
    QStringList listed;
    for (int i = 0; i < families->count(); ++i)
        listed.append(families->itemText(i));
    // Compares order as well as content: the list must follow the font database exactly.
    QCOMPARE(listed, QFontDatabase().families());
    // The preferred family, or where it is missing the family the program draws it with.
    QStringList preferred{QStringLiteral("Microsoft YaHei UI")};
    preferred += QFont::substitutes(preferred.first());
    // Takes the first name that is installed, with the preferred family ahead of its substitutes,
    // so the order of the substitutes decides between several installed ones.
    const auto chosen = std::find_if(preferred.begin(), preferred.end(),
                                     [&listed](const QString& family) { return listed.contains(family); });
    if (chosen != preferred.end())
        QCOMPARE(families->currentText(), *chosen);
    else
        QCOMPARE(QFontInfo(QFont(families->currentText())).family(),
                 QFontInfo(QFont(preferred.first())).family());

    auto* channel = child<QComboBox>(&dialog, "comboBox_Channel");
    QStringList shown;
    for (int i = 0; i < channel->count(); ++i) {
        shown.append(channel->itemText(i));
        // The data behind each entry is the output number counted from 1: Out1 carries 1 and Out9
        // carries 9. For an OSD the list is empty and the loop does not run.
        QCOMPARE(channel->itemData(i).toInt(), i + 1);
    }
    QCOMPARE(shown, channels);
    for (const char* name :
         {"pushButton_Fontbold", "pushButton_Fontltalic", "pushButton_FontUnderline", "leftBtn", "RightBtn"})
        QVERIFY2(child<QPushButton>(&dialog, name)->isCheckable(), name);
    QVERIFY(!child<QProgressBar>(&dialog, "uploadProgress")->isVisible());
}

void TestTitleOrOsdDialog::fontListDefaultsToTheFamilyDrawnWithoutStandIn()
{
    // A machine without the preferred family and without its stand-in: the list still starts on
    // the family the text is drawn with, not on the first one installed.
    const QString preferred = QStringLiteral("Microsoft YaHei UI");
    // Substitutions apply to the whole program, not just to this dialog, so they have to be put
    // back before the test ends.
    QFont::removeSubstitutions(preferred);
    TitleOrOsdDialog dialog(session.get(), -1);
    // Has to be asked while the substitution is missing; after the reinstall the same question
    // could give another family.
    const QString drawn = QFontInfo(QFont(preferred)).family();
    const QString chosen = child<QComboBox>(&dialog, "comboBox_Fontfamily")->currentText();
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // later tests without the fonts.
    FontSubstitutes::install();
    QCOMPARE(QFontInfo(QFont(chosen)).family(), drawn);
}

void TestTitleOrOsdDialog::settingsAreShownWithoutSending_data()
{
    QTest::addColumn<OsdSettings>("before");
    QTest::addColumn<OsdSettings>("record");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");

    // The full record differs from the one shown before it in each field, so a field the dialog
    // fails to take over cannot pass by chance. The negative x checks that the sign survives.
    OsdSettings full = settings(true, 7, "right");
    full.positionX = -12;
    full.positionY = 40;
    full.backgroundOn = true;
    full.textColor = QStringLiteral("255,0,0");
    full.backgroundColor = QStringLiteral("0,0,255");
    QTest::newRow("display on, 7, right") << settings(false, 0, "left") << full << false << true;
    QTest::newRow("left") << settings(false, 0, "right") << settings(false, 3, "left") << true << false;
    QTest::newRow("unknown direction keeps the buttons")
        << settings(false, 0, "left") << settings(false, 2, "up") << true << false;
    // The comparison of directions is exact: "Left" is not "left", so the right button set by the
    // earlier record stays checked.
    QTest::newRow("direction in capitals keeps the buttons")
        << settings(false, 0, "right") << settings(false, 2, "Left") << false << true;
}

void TestTitleOrOsdDialog::settingsAreShownWithoutSending()
{
    QFETCH(OsdSettings, before);
    QFETCH(OsdSettings, record);
    QFETCH(bool, left);
    QFETCH(bool, right);

    TitleOrOsdDialog dialog(session.get(), 2);
    open(&dialog);
    // The first record gives the direction buttons a known state, without which the rows that keep
    // the buttons would have nothing to keep. Neither of the two calls may send a command.
    dialog.setSettings(before);
    dialog.setSettings(record);
    settle();
    QCOMPARE(commands(), QByteArray());

    QCOMPARE(child<QCheckBox>(&dialog, "IsShowCheck")->isChecked(), record.displayOn);
    QCOMPARE(child<QSlider>(&dialog, "speedSplider")->value(), record.speed);
    QCOMPARE(child<QLabel>(&dialog, "speedLabel")->text(), QString::number(record.speed));
    QCOMPARE(child<QLineEdit>(&dialog, "positionxEdit")->text(), QString::number(record.positionX));
    QCOMPARE(child<QLineEdit>(&dialog, "positionyEdit")->text(), QString::number(record.positionY));
    QCOMPARE(child<QCheckBox>(&dialog, "BgColorSwitch")->isChecked(), record.backgroundOn);
    // The whole style text is compared. A colour taken from a record is written in this short
    // form, while one chosen in the picker gets a QToolButton rule, as colourPickers() expects.
    QCOMPARE(child<QToolButton>(&dialog, "ColorSetting")->styleSheet(),
             "background:rgb(" + record.textColor + ")");
    QCOMPARE(child<QToolButton>(&dialog, "BgColorSetting")->styleSheet(),
             "background:rgb(" + record.backgroundColor + ")");
    QCOMPARE(child<QPushButton>(&dialog, "leftBtn")->isChecked(), left);
    QCOMPARE(child<QPushButton>(&dialog, "RightBtn")->isChecked(), right);
}

void TestTitleOrOsdDialog::switcherReportIsShownWithoutAnswer()
{
    TitleOrOsdDialog dialog(session.get(), -1);
    open(&dialog);
    // As the switcher sends it: switch, colour and direction values bare.
    switcher->send("{\"Switch\":true,\"Speed\":5,\"Color\":255,0,0,\"Position_x\":10,\"Position_y\":20,"
                   "\"Bg_switch\":false,\"Bg_Color\":0,0,0,\"Move_dir\":right}");
    // Only this check waits. The values come in one report, so once the speed is shown the others
    // can be compared directly.
    QTRY_COMPARE(child<QLabel>(&dialog, "speedLabel")->text(), QStringLiteral("5"));
    QVERIFY(child<QCheckBox>(&dialog, "IsShowCheck")->isChecked());
    QVERIFY(!child<QCheckBox>(&dialog, "BgColorSwitch")->isChecked());
    QVERIFY(child<QPushButton>(&dialog, "RightBtn")->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, "positionxEdit")->text(), QStringLiteral("10"));
    QCOMPARE(child<QLineEdit>(&dialog, "positionyEdit")->text(), QStringLiteral("20"));
    QCOMPARE(child<QToolButton>(&dialog, "ColorSetting")->styleSheet(),
             QStringLiteral("background:rgb(255,0,0)"));
    QCOMPARE(child<QToolButton>(&dialog, "BgColorSetting")->styleSheet(),
             QStringLiteral("background:rgb(0,0,0)"));
    // Setting the controls from a report must not be taken for an operator's action; a command
    // echoed back would have arrived by the time this returns.
    settle();
    QCOMPARE(commands(), QByteArray());
}

void TestTitleOrOsdDialog::eachActionSendsOneCommand_data()
{
    actionRows(false);
}

// Shared by the online and the offline test, so an action added here is checked for its command
// and for being refused and undone.
void TestTitleOrOsdDialog::actionRows(bool offline)
{
    QTest::addColumn<int>("port");
    QTest::addColumn<OsdSettings>("shown");
    QTest::addColumn<Action>("action");
    // "SPEED" stands for the speed command with the slider's value after the action.
    QTest::addColumn<QByteArrayList>("expected");

    // off has the left button checked and on the right one, so a row picks its record by the
    // direction it starts from as well as by the switch.
    const OsdSettings off = settings(false, 0, "left");
    const OsdSettings on = settings(true, 0, "right");
    auto slider = [](TitleOrOsdDialog* d) { return child<QSlider>(d, "speedSplider"); };
    // Empties the edit and types key by key, so the edit's own input rules apply, which setText()
    // would bypass. Taking the focus also finishes the edit that had it before, and some rows
    // count on that.
    auto typeInto = [](TitleOrOsdDialog* d, const char* name, const QString& text) {
        auto* edit = child<QLineEdit>(d, name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    };

    QTest::newRow("display on") << 3 << off << Action([](TitleOrOsdDialog* d) { click(d, "IsShowCheck"); })
                                << QByteArrayList{"{param=Open}"};
    QTest::newRow("display off") << 3 << on << Action([](TitleOrOsdDialog* d) { click(d, "IsShowCheck"); })
                                 << QByteArrayList{"{param=Close}"};
    QTest::newRow("background on") << -1 << off
                                   << Action([](TitleOrOsdDialog* d) { click(d, "BgColorSwitch"); })
                                   << QByteArrayList{"{param=Bg_Open}"};
    QTest::newRow("right while left is checked")
        << -1 << off << Action([](TitleOrOsdDialog* d) { click(d, "RightBtn"); })
        << QByteArrayList{"{param=Right}"};
    QTest::newRow("left while right is checked")
        << 3 << on << Action([](TitleOrOsdDialog* d) { click(d, "leftBtn"); })
        << QByteArrayList{"{param=Left}"};
    // Clicking the direction that is already set changes nothing at the switcher, so no command is
    // expected.
    QTest::newRow("the checked direction again")
        << 3 << on << Action([](TitleOrOsdDialog* d) { click(d, "RightBtn"); }) << QByteArrayList{};
    QTest::newRow("erase OSD") << 3 << off << Action([](TitleOrOsdDialog* d) { click(d, "EraseBtn"); })
                               << QByteArrayList{"{param=EraseOSD}"};
    QTest::newRow("erase caption") << -1 << off << Action([](TitleOrOsdDialog* d) { click(d, "EraseBtn"); })
                                   << QByteArrayList{"{param=EraseSubtitle}"};
    if (!offline) {
        // A QCOMPARE inside an action returns only from the lambda; the failure is recorded and
        // the test goes on to compare the commands.
        QTest::newRow("OK") << 3 << off << Action([](TitleOrOsdDialog* d) {
            click(d, "OkBtn");
            QCOMPARE(d->result(), int(QDialog::Accepted));
        }) << QByteArrayList{};
        QTest::newRow("close") << -1 << off << Action([](TitleOrOsdDialog* d) {
            click(d, "btnClose");
            QCOMPARE(d->result(), int(QDialog::Rejected));
        }) << QByteArrayList{};
    } else {
        // Connected, these open a picker or start an upload; offline they are refused at once.
        QTest::newRow("text colour") << 3 << off
                                     << Action([](TitleOrOsdDialog* d) { click(d, "ColorSetting"); })
                                     << QByteArrayList{"refused"};
        // The word "refused" is never compared with a command. The offline test only asks whether
        // the list is empty, and a filled one means that a refusal must be logged.
        QTest::newRow("background colour")
            << -1 << off << Action([](TitleOrOsdDialog* d) { click(d, "BgColorSetting"); })
            << QByteArrayList{"refused"};
        QTest::newRow("text upload") << 3 << off << Action([](TitleOrOsdDialog* d) {
            QTest::keyClicks(child<QLineEdit>(d, "lineEdit"), QStringLiteral("QVK"));
            click(d, "uploadCharBtn");
        }) << QByteArrayList{"refused"};
        QTest::newRow("picture upload") << -1 << off << Action([](TitleOrOsdDialog* d) {
            // No such file is created. Offline the upload is refused before the path matters, so
            // no message about a missing file may appear.
            child<QLineEdit>(d, "imagePathEdit")->setText(QStringLiteral("logo.png"));
            click(d, "uploadImgBtn");
        }) << QByteArrayList{"refused"};
    }
    // An empty x counts as 0, and leaving it empty sends nothing by itself: the one command comes
    // from finishing y, as POS0/5.
    QTest::newRow("y finished with x empty") << 3 << off << Action([typeInto](TitleOrOsdDialog* d) {
        typeInto(d, "positionxEdit", QString());
        typeInto(d, "positionyEdit", QStringLiteral("5"));
        QTest::keyClick(child<QLineEdit>(d, "positionyEdit"), Qt::Key_Return);
        // Return finishes the edit; it presses no button of the dialog.
        QVERIFY(d->isVisible());
    }) << QByteArrayList{"{param=POS0/5}"};
    // QLineEdit can report the end of an edit on Return and again when the focus leaves. Only one
    // command may result, since the value has not changed in between.
    QTest::newRow("Return, then leaving the edit") << 3 << off << Action([typeInto](TitleOrOsdDialog* d) {
        typeInto(d, "positionxEdit", QStringLiteral("-12"));
        QTest::keyClick(child<QLineEdit>(d, "positionxEdit"), Qt::Key_Return);
        child<QLineEdit>(d, "positionyEdit")->setFocus();
    }) << QByteArrayList{"{param=POS-12/0}"};
    // Moving to y finishes x, so the first command still carries the old y: POS30/0, then POS30/40
    // after Return.
    QTest::newRow("x, then y") << -1 << off << Action([typeInto](TitleOrOsdDialog* d) {
        typeInto(d, "positionxEdit", QStringLiteral("30"));
        typeInto(d, "positionyEdit", QStringLiteral("40"));
        QTest::keyClick(child<QLineEdit>(d, "positionyEdit"), Qt::Key_Return);
    }) << QByteArrayList{"{param=POS30/0}", "{param=POS30/40}"};
    // The letters are dropped as they are typed and the digit is kept: "ab7" becomes 7.
    QTest::newRow("letters refused") << -1 << off << Action([typeInto](TitleOrOsdDialog* d) {
        typeInto(d, "positionxEdit", QStringLiteral("ab7"));
        QTest::keyClick(child<QLineEdit>(d, "positionxEdit"), Qt::Key_Return);
    }) << QByteArrayList{"{param=POS7/0}"};
    // Four pixels from the right end at half height. The speed reached there depends on the style,
    // so the row expects whatever value the slider then holds.
    QTest::newRow("click into the groove") << 3 << off << Action([slider](TitleOrOsdDialog* d) {
        QSlider* s = slider(d);
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 4, s->height() / 2));
    }) << QByteArrayList{"SPEED"};
    // The press must hit the handle, or it would count as a click into the groove. The whole drag
    // may send one command, for the value at release, however many steps it passes through.
    QTest::newRow("drag the handle") << 3 << off << Action([slider](TitleOrOsdDialog* d) {
        QSlider* s = slider(d);
        const QPoint from = handleCentre(s);
        const QPoint to(s->width() * 2 / 3, from.y());
        QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, from);
        // Moves in steps of ten pixels, as a hand would, so the slider follows through
        // intermediate positions.
        for (int x = from.x(); x <= to.x(); x += 10)
            DialogDriver::moveTo(s, QPoint(x, from.y()), Qt::LeftButton);
        // Checked while the button is still down, so the handle has followed the mouse and did not
        // jump only at the release.
        QVERIFY(s->sliderPosition() > 3);
        QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, to);
    }) << QByteArrayList{"SPEED"};
    QTest::newRow("arrow key") << -1 << off << Action([slider](TitleOrOsdDialog* d) {
        QTest::keyClick(slider(d), Qt::Key_Right);
    }) << QByteArrayList{"{param=Speed1}"};
    // Unlike a drag, each key press is an action of its own and sends its own value: 1, then 2.
    QTest::newRow("two arrow keys") << -1 << off << Action([slider](TitleOrOsdDialog* d) {
        QTest::keyClick(slider(d), Qt::Key_Right);
        QTest::keyClick(slider(d), Qt::Key_Right);
    }) << QByteArrayList{"{param=Speed1}", "{param=Speed2}"};
    // The slider is already at its end, 10, so the key changes nothing and no command may go out.
    QTest::newRow("arrow key at the end")
        << -1 << settings(false, 10, "left")
        << Action([slider](TitleOrOsdDialog* d) { QTest::keyClick(slider(d), Qt::Key_Right); })
        << QByteArrayList{};
    QTest::newRow("wheel") << 3 << off << Action([slider](TitleOrOsdDialog* d) {
        QSlider* s = slider(d);
        const QPointF pos(s->width() / 2, s->height() / 2);
        // One notch of a wheel is an angle of 120, and the row expects it to move the speed by a
        // single step. The event is built by hand and sent straight to the slider.
        QWheelEvent wheel(pos, s->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s, &wheel);
    }) << QByteArrayList{"{param=Speed1}"};
}

void TestTitleOrOsdDialog::eachActionSendsOneCommand()
{
    QFETCH(int, port);
    QFETCH(OsdSettings, shown);
    QFETCH(Action, action);
    QFETCH(QByteArrayList, expected);

    TitleOrOsdDialog dialog(session.get(), port);
    open(&dialog);
    // Keyboard focus, and with it the end of an edit, works only in the active window. Without
    // this the position rows would send nothing or depend on what else is on the screen.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.setSettings(shown);
    action(&dialog);
    settle();

    auto* slider = child<QSlider>(&dialog, "speedSplider");
    // Taken after the action, so it names the value the slider ended on.
    const QByteArray speed = "{param=Speed" + QByteArray::number(slider->value()) + "}";
    // The expected commands are joined in order and compared with everything received, so an
    // additional, missing or repeated command fails the row. Only the capital placeholder is
    // replaced; "Speed" in a written-out command stays.
    QCOMPARE(commands(), expected.join().replace("SPEED", speed));
    // The label shows the speed the switcher was sent.
    if (commands().contains("{param=Speed"))
        QCOMPARE(child<QLabel>(&dialog, "speedLabel")->text(), QString::number(slider->value()));
}

void TestTitleOrOsdDialog::offlineActionsAreRefusedAndUndone_data()
{
    actionRows(true);
}

void TestTitleOrOsdDialog::offlineActionsAreRefusedAndUndone()
{
    QFETCH(int, port);
    QFETCH(OsdSettings, shown);
    QFETCH(Action, action);
    QFETCH(QByteArrayList, expected);

    // Only the recorded state says disconnected. The connection itself stays up, so a command that
    // slipped past the refusal would really arrive, and the probe of settle() still gets through.
    session->state()->setLinkState(LinkState::Disconnected);
    MessageBoxRecorder boxes;
    LogCapture log;
    TitleOrOsdDialog dialog(session.get(), port);
    open(&dialog);
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.setSettings(shown);
    // Taken after the record is shown, so it holds what the switcher has and not the empty form.
    const QStringList before = controlsShown(&dialog);
    action(&dialog);
    settle();

    QCOMPARE(commands(), QByteArray());
    QCOMPARE(filePort->received(), QByteArray());
    // The dialog goes on showing what the switcher has.
    QCOMPARE(controlsShown(&dialog), before);
    QCOMPARE(boxes.texts, QStringList());
    // Told in a tip at the control, as the log shows; an action that sends nothing online is not.
    QCOMPARE(log.recordsStartingWith(QStringLiteral("not sent, the switcher is not connected")).isEmpty(),
             expected.isEmpty());
    // The tip belongs to the whole application, so it is taken down here and does not stay over
    // the next row's dialog.
    QToolTip::hideText();
}

void TestTitleOrOsdDialog::colourPickers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("picked");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("style");

    QTest::newRow("text colour") << "ColorSetting" << QColor(255, 0, 0)
                                 << QByteArray("{param=Font_Color255/0/0}")
                                 << "QToolButton{background-color:rgb(255,0,0)}";
    QTest::newRow("background colour")
        << "BgColorSetting" << QColor(0, 128, 255) << QByteArray("{param=Bg_Color0/128/255}")
        << "QToolButton{background-color:rgb(0,128,255)}";
    // An invalid QColor stands for a cancelled picker: no command goes out and the button keeps
    // the colour from settings().
    QTest::newRow("text colour cancelled")
        << "ColorSetting" << QColor() << QByteArray() << "background:rgb(1,2,3)";
    QTest::newRow("background colour cancelled")
        << "BgColorSetting" << QColor() << QByteArray() << "background:rgb(4,5,6)";
}

void TestTitleOrOsdDialog::colourPickers()
{
    QFETCH(QString, button);
    QFETCH(QColor, picked);
    QFETCH(QByteArray, expected);
    QFETCH(QString, style);

    TitleOrOsdDialog dialog(session.get(), 3);
    open(&dialog);
    dialog.setSettings(settings(false, 0, "left"));
    QColor offered;
    // The handler has to be in place before the click that opens the picker. It writes into
    // offered, which lives until the end of the test.
    DialogDriver::whenModal(QStringLiteral("QColorDialog"), [&offered, picked](QDialog* picker) {
        auto* colours = qobject_cast<QColorDialog*>(picker);
        offered = colours->currentColor();
        if (picked.isValid()) {
            colours->setCurrentColor(picked);
            colours->accept();
        } else {
            colours->reject();
        }
    });
    QTest::mouseClick(dialog.findChild<QToolButton*>(button), Qt::LeftButton);
    settle();

    // The picker starts on white whatever colour the button shows; here the record held 1,2,3 and
    // 4,5,6.
    QCOMPARE(offered, QColor(Qt::white));
    QCOMPARE(commands(), expected);
    QCOMPARE(dialog.findChild<QToolButton*>(button)->styleSheet(), style);
}

void TestTitleOrOsdDialog::uploadIsFollowedToItsEnd_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QByteArray>("announce");
    QTest::addColumn<QString>("outcome");

    // A caption is announced with the number 1, an OSD with the number of its input.
    QTest::newRow("caption text") << -1 << "Welcome" << QSize() << QByteArray("{param=Upload_Subtitle1}")
                                  << "The caption has been uploaded.";
    QTest::newRow("OSD text") << 3 << "QVK" << QSize() << QByteArray("{param=Upload_OSD3}")
                              << "The logo has been uploaded.";
    // The limit of 4096 bytes holds for text on an OSD, not for a picture, so this upload has to
    // go through.
    QTest::newRow("OSD picture over 4096 bytes")
        << 5 << QString() << QSize(400, 300) << QByteArray("{param=Upload_OSD5}")
        << "The logo has been uploaded.";
    QTest::newRow("large caption picture")
        << -1 << QString() << QSize(2500, 1500) << QByteArray("{param=Upload_Subtitle1}")
        << "The caption has been uploaded.";
}

void TestTitleOrOsdDialog::uploadIsFollowedToItsEnd()
{
    QFETCH(int, port);
    QFETCH(QString, text);
    QFETCH(QSize, picture);
    QFETCH(QByteArray, announce);
    QFETCH(QString, outcome);

    MessageBoxRecorder boxes;
    TitleOrOsdDialog dialog(session.get(), port);
    open(&dialog);
    QString bitmapPath = OverlayBitmap().textPath();
    const char* uploadButton = "uploadCharBtn";
    // An invalid size marks the rows that upload text instead of a picture.
    if (picture.isValid()) {
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        const QString source = QDir(env.workDir()).filePath("picture.png");
        QVERIFY(image.save(source));
        child<QLineEdit>(&dialog, "imagePathEdit")->setText(source);
        bitmapPath = OverlayBitmap().picturePath();
        uploadButton = "uploadImgBtn";
    } else {
        QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit"), text);
    }

    // The switcher takes the first chunk and holds its answer.
    script->setAnswering(false);
    // Answers are switched off before the click, so the progress stands still after the first
    // chunk and can be checked without racing the upload.
    click(&dialog, uploadButton);
    // The click has just written the bitmap, so its size is known only now. expect() comes after
    // the start for that reason and has to be called, or a short last chunk would never be
    // answered.
    const QByteArray bitmap = readAll(bitmapPath);
    script->expect(bitmap.size());
    const BmpFile bmp(bitmap);
    QVERIFY2(bmp.problem().isEmpty(), qPrintable(bmp.problem()));
    if (picture.isValid() && port != -1)
        QVERIFY(bitmap.size() > 4096);
    if (picture.width() > 1920)
        QCOMPARE(QSize(bmp.width(), bmp.height()), QSize(1800, 1080));

    // A bitmap shorter than one chunk would show its whole size, so the smaller of the two is
    // expected.
    const qint64 first = qMin(bitmap.size(), chunkSize);
    const QString firstProgress = QStringLiteral("Uploading: %1 of %2 bytes").arg(first).arg(bitmap.size());
    auto* status = child<QLabel>(&dialog, "uploadStatus");
    QTRY_COMPARE(status->text(), firstProgress);
    QCOMPARE(child<QProgressBar>(&dialog, "uploadProgress")->value(), int(first));
    QVERIFY(child<QProgressBar>(&dialog, "uploadProgress")->isVisible());
    QVERIFY(dialog.isUploading());
    // Both upload buttons are disabled, not just the one clicked, so no second upload can be
    // started from the dialog while one is running.
    QVERIFY(!child<QPushButton>(&dialog, "uploadCharBtn")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "uploadImgBtn")->isEnabled());

    script->setAnswering(true);
    // The link waits for an answer after each chunk, so the large picture takes many round trips;
    // the limit is 20 seconds instead of the usual five.
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), outcome, 20000);
    QVERIFY(!dialog.isUploading());
    QVERIFY(child<QPushButton>(&dialog, "uploadCharBtn")->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "uploadImgBtn")->isEnabled());
    settle();
    // The announcement and the closing command must be all that went over the control connection,
    // in this order.
    QCOMPARE(commands(), announce + done);
    // The file connection carries the bytes of the bitmap and nothing else, neither a header nor
    // padding of the last chunk.
    QCOMPARE(filePort->received(), bitmap);
    QCOMPARE(boxes.texts, QStringList());
}

void TestTitleOrOsdDialog::osdTextLimitOnTheRealBitmaps_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("above");
    QTest::addColumn<bool>("uploaded");

    QTest::newRow("OSD, largest bitmap within 4096 bytes") << 4 << false << true;
    QTest::newRow("OSD, smallest bitmap over 4096 bytes") << 4 << true << false;
    // The same kind of bitmap that is refused for an OSD is accepted for a caption, so the limit
    // depends on the mode.
    QTest::newRow("caption over 4096 bytes") << -1 << true << true;
}

void TestTitleOrOsdDialog::osdTextLimitOnTheRealBitmaps()
{
    QFETCH(int, port);
    QFETCH(bool, above);
    QFETCH(bool, uploaded);

    MessageBoxRecorder boxes;
    TitleOrOsdDialog dialog(session.get(), port);
    open(&dialog);
    const QString text = QStringLiteral("QVK");
    auto* sizes = child<QComboBox>(&dialog, "comboBox_FontSize");
    // The OSD sizes the dialog offers give the bitmaps nearest below and above the limit.
    OverlayBitmap::TextStyle style;
    // The family the dialog has chosen, because another one would give bitmaps of other sizes and
    // move the limit to another point size.
    style.family = child<QComboBox>(&dialog, "comboBox_Fontfamily")->currentText();
    int below = 0;
    int over = 0;
    // Stops at the first size over the limit, which leaves below at the one just before it. If 20
    // points still fit and 21 do not, below is 20 and over is 21.
    for (int size = 1; size <= 100 && over == 0; ++size) {
        style.pointSize = size;
        QVERIFY(OverlayBitmap().renderText(text, style).ok());
        const qint64 bytes = QFileInfo(OverlayBitmap().textPath()).size();
        // A bitmap of exactly the limit still counts as within it.
        if (bytes <= OverlayBitmap::OsdTextLimit)
            below = size;
        else
            over = size;
    }
    QVERIFY2(below > 0 && over > 0, "no sizes on either side of the limit");
    const int chosen = above ? over : below;
    // The caption's own sizes start at 100; any of them is over the limit.
    const QString sizeText = port == -1 ? QStringLiteral("100") : QString::number(chosen);
    sizes->setCurrentText(sizeText);
    // setCurrentText() on a list that cannot be edited ignores a text it does not hold, so the
    // choice is confirmed before the test relies on it.
    QCOMPARE(sizes->currentText(), sizeText);
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit"), text);

    // The outcome of an earlier upload is no longer shown once the operator tries again.
    child<QLabel>(&dialog, "uploadStatus")->setText(QStringLiteral("The logo has been uploaded."));
    click(&dialog, "uploadCharBtn");
    // The dialog writes to the same path as the search above, so this reads the bitmap of the
    // click and not the last one tried.
    const QByteArray bitmap = readAll(OverlayBitmap().textPath());
    script->expect(bitmap.size());
    // Confirms that the dialog's own bitmap falls on the side of the limit the search predicted;
    // otherwise the outcome below would prove nothing.
    QCOMPARE(bitmap.size() > OverlayBitmap::OsdTextLimit, above);
    QVERIFY(QSet<int>({below, over}).contains(chosen));
    if (uploaded) {
        QTRY_VERIFY(!dialog.isUploading());
        settle();
        QCOMPARE(filePort->received(), bitmap);
        QCOMPARE(boxes.texts, QStringList());
    } else {
        QTRY_COMPARE(boxes.texts, QStringList{QStringLiteral("错误: 台标字幕文件大小不能超过4K!")});
        settle();
        QCOMPARE(commands(), QByteArray());
        QCOMPARE(filePort->received(), QByteArray());
        QVERIFY(!dialog.isUploading());
        // The outcome put there before the click is gone, although this attempt never got as far
        // as an upload.
        QCOMPARE(child<QLabel>(&dialog, "uploadStatus")->text(), QString());
        // The bitmap stays on disk.
        QVERIFY(QFile::exists(OverlayBitmap().textPath()));
    }
}

// %1 stands for the path in its native form. A message that ends in a colon and a space is only
// the beginning of the text shown, and the rest may vary.
void TestTitleOrOsdDialog::conversionProblemsAreToldAndNothingIsSent_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("message");

    // The reason is the image reader's own.
    QTest::newRow("text in a picture's name")
        << "notes.png" << QString() << "error: The picture %1 cannot be read: ";
    QTest::newRow("missing picture") << "gone.png" << QString() << "error: The file %1 does not exist.";
    QTest::newRow("working folder blocked") << QString() << "ConversionProcessing"
                                            << "error: The folder %1 cannot be written.";
    QTest::newRow("working file blocked") << QString() << "ConversionProcessing/CharacterLogo/CharImage.bmp"
                                          << "error: The file %1 cannot be written.";
}

void TestTitleOrOsdDialog::conversionProblemsAreToldAndNothingIsSent()
{
    QFETCH(QString, picture);
    QFETCH(QString, blocked);
    QFETCH(QString, message);

    MessageBoxRecorder boxes;
    TitleOrOsdDialog dialog(session.get(), 3);
    open(&dialog);
    const QDir work(env.workDir());
    QString named;
    if (!picture.isEmpty()) {
        named = work.filePath(picture);
        // Only this row creates the file: a picture by its name, plain text by its content. The
        // other picture row leaves it missing.
        if (picture.startsWith("notes")) {
            QFile notes(named);
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("not a picture\n");
        }
        child<QLineEdit>(&dialog, "imagePathEdit")->setText(named);
        click(&dialog, "uploadImgBtn");
    } else {
        named = work.filePath(blocked);
        // Earlier rows may have left a folder or a file at this path. Both ways of removing it are
        // tried, and the one that does not apply has no effect.
        QDir(named).removeRecursively();
        QFile::remove(named);
        // A folder where the file must go, a file where the folder must go.
        if (blocked.endsWith(".bmp")) {
            // Also creates the folders above, so only the bitmap itself is in the way and not its
            // folder.
            QVERIFY(work.mkpath(blocked));
        } else {
            // Opening for writing creates an empty file, which is enough to keep a folder of the
            // same name from being made.
            QFile in(named);
            QVERIFY(in.open(QIODevice::WriteOnly));
        }
        QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit"), QStringLiteral("A"));
        click(&dialog, "uploadCharBtn");
    }
    QTRY_COMPARE(boxes.texts.size(), 1);
    const QString expected = message.arg(QDir::toNativeSeparators(named));
    if (expected.endsWith(": "))
        QVERIFY2(boxes.texts[0].startsWith(expected) && boxes.texts[0].size() > expected.size(),
                 qPrintable(boxes.texts[0]));
    else
        QCOMPARE(boxes.texts[0], expected);
    settle();
    QCOMPARE(commands(), QByteArray());
    QCOMPARE(filePort->received(), QByteArray());
    // The working folder outlives this row, so the obstacle is removed; left in place it would
    // make later conversions fail.
    if (!blocked.isEmpty()) {
        QDir(named).removeRecursively();
        QFile::remove(named);
    }
}

void TestTitleOrOsdDialog::uploadWithoutFileConnectionIsToldOnce_data()
{
    QTest::addColumn<int>("port");
    QTest::newRow("caption") << -1;
    QTest::newRow("OSD") << 6;
}

void TestTitleOrOsdDialog::uploadWithoutFileConnectionIsToldOnce()
{
    QFETCH(int, port);

    // Only the file connection goes down. Commands still get through, which is what allows the
    // check below that the upload was not even announced.
    filePort->close();
    // The link learns of the closed connection with a delay. Clicking earlier would test an upload
    // that breaks off, not one that cannot start.
    QTRY_VERIFY(!link->isFileConnected());
    MessageBoxRecorder boxes;
    {
        TitleOrOsdDialog dialog(session.get(), port);
        open(&dialog);
        QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit"), QStringLiteral("B"));
        click(&dialog, "uploadCharBtn");
        QTRY_COMPARE(boxes.texts, QStringList{QStringLiteral("NetWork Error: 传输文件端口连接发生错误！")});
        QVERIFY(!dialog.isUploading());
        QVERIFY(child<QPushButton>(&dialog, "uploadCharBtn")->isEnabled());
        settle();
        QCOMPARE(commands(), QByteArray());
    }
}

void TestTitleOrOsdDialog::refusedVerdictIsShownAndTheNextUploadWorks()
{
    MessageBoxRecorder boxes;
    TitleOrOsdDialog dialog(session.get(), -1);
    open(&dialog);
    QTest::keyClicks(child<QLineEdit>(&dialog, "lineEdit"), QStringLiteral("Refused"));
    // Set before the click, because the script reads it as soon as the closing command arrives.
    script->verdict = "<ACK_0>\r\n";
    click(&dialog, "uploadCharBtn");
    script->expect(QFileInfo(OverlayBitmap().textPath()).size());
    auto* status = child<QLabel>(&dialog, "uploadStatus");
    QTRY_COMPARE(status->text(), QStringLiteral("The upload failed."));
    QTRY_COMPARE(boxes.texts,
                 QStringList{QStringLiteral("NetWork Error: 传输文件过程网络发生错误！请重新上传")});
    QVERIFY(!child<QProgressBar>(&dialog, "uploadProgress")->isVisible());
    QVERIFY(child<QPushButton>(&dialog, "uploadCharBtn")->isEnabled());

    // The link may repeat its closing command after a refusal. Waiting here lets that arrive
    // before the records are cleared, so it is not counted as part of the second upload.
    settle();
    switcher->clearReceived();
    filePort->clearReceived();
    script->verdict = ack;
    // Without this the script would still hold its one verdict as given, and the second upload
    // would wait for an answer in vain.
    script->reset();
    // The text is still in the edit, so the same caption is sent again without any new input.
    click(&dialog, "uploadCharBtn");
    const QByteArray bitmap = readAll(OverlayBitmap().textPath());
    script->expect(bitmap.size());
    QTRY_COMPARE(status->text(), QStringLiteral("The caption has been uploaded."));
    settle();
    QCOMPARE(commands(), "{param=Upload_Subtitle1}" + done);
    QCOMPARE(filePort->received(), bitmap);
    // Still the one message from the refusal; the successful upload adds none.
    QCOMPARE(boxes.texts.size(), 1);
}

void TestTitleOrOsdDialog::cancelledBrowseEmptiesThePath()
{
    MessageBoxRecorder boxes;
    TitleOrOsdDialog dialog(session.get(), 3);
    open(&dialog);
    auto* path = child<QLineEdit>(&dialog, "imagePathEdit");
    // A path from an earlier choice, so that emptying it can be told from never having filled it.
    // The file need not exist, as nothing reads it.
    path->setText(QDir(env.workDir()).filePath("earlier.png"));
    QString caption;
    DialogDriver::whenModal(QStringLiteral("QFileDialog"), [&caption](QDialog* files) {
        caption = files->windowTitle();
        files->reject();
    });
    click(&dialog, "BrowserBtn");
    QCOMPARE(caption, QStringLiteral("请选择图片路径"));
    QCOMPARE(path->text(), QString());

    // With an empty path the button does nothing at all: no command and no message box.
    click(&dialog, "uploadImgBtn");
    settle();
    QCOMPARE(commands(), QByteArray());
    QCOMPARE(boxes.texts, QStringList());
}

QVK_TEST_MAIN_SHARDED(TestTitleOrOsdDialog)
#include "TestTitleOrOsdDialog.moc"
