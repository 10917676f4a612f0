// The Presets page as an operator uses it: saving the current routing under a name, replacing,
// renaming, deleting, exporting and importing through the program's dialogs, and recalling.
#include "CommandGate.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "DialogDriver.h"
#include "DoviruState.h"
#include "LinkProbe.h"
#include "MainWindowDriver.h"
#include "MessageDistance.h"
#include "PortNameStore.h"
#include "PresetFile.h"
#include "PresetStore.h"
#include "PresetsPage.h"
#include "RecallSequencer.h"
#include "ScriptedPeer.h"
#include "TestEnvironment.h"
#include "TestTimings.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QtTest>

namespace {

// A loopback address that differs from those of the two other tests here, so their listeners
// cannot meet on the same address and port.
const QString peerAddress = QStringLiteral("127.0.0.227");

// One dialog the operator answers: its class and what they do in it.
struct Answer
{
    QString dialog;
    // Has to end with the dialog closed: the code that opened it modally waits for that, and with
    // it the click under test.
    std::function<void(QDialog*)> act;
};

// Answers the dialogs as they come up, one after another.
void answer(QList<Answer> answers)
{
    // The end of the recursion: the last answer waits for no further dialog.
    if (answers.isEmpty())
        return;
    // For {A, B} the list is cut to {B} here, so the callback for A carries B along. The list is
    // taken by value, which leaves the caller's own list as it was.
    const Answer first = answers.takeFirst();
    MainWindowDriver::whenModal(first.dialog, [first, answers](QDialog* dialog) {
        // Waiting for the next one before acting: acting may open it at once.
        answer(answers);
        // When this click opens the next dialog modally, it does not return until that one is
        // answered as well, so the second callback runs nested inside this one.
        first.act(dialog);
    });
}

// The button is given by its object name, such as btnYes, not by the text on it, which depends on
// the language.
Answer click(const QString& dialog, const QString& button)
{
    return {dialog, [button](QDialog* d) { MainWindowDriver::clickChild(d, button); }};
}

Answer typeName(const QString& name)
{
    return {QStringLiteral("PresetNameDialog"), [name](QDialog* d) {
                auto* edit = d->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
                // The typed keys then replace whatever name the field already holds instead of
                // being added to it.
                edit->selectAll();
                QTest::keyClicks(edit, name);
                // This closes the dialog only if the name is accepted; with a name of spaces the
                // dialog stays open, as nameDialogNamesWhatIsWrong shows. Use this answer for
                // names that the dialog takes.
                MainWindowDriver::clickChild(d, QStringLiteral("btnOk"));
            }};
}

// Reads the message box's text into *text and closes it.
Answer readMessage(QString* text)
{
    // The pointer is used when the box comes up, not now, so the string has to live until then.
    // The callers pass a local that outlasts their clickWith call.
    return {QStringLiteral("MsgDlg"), [text](QDialog* d) {
                *text = d->findChild<QLabel*>(QStringLiteral("label"))->text();
                // After the text is read, since the box may be gone once the click has closed it.
                MainWindowDriver::clickChild(d, QStringLiteral("btnOk"));
            }};
}

// Runs the answers while the page handles the click on button, which returns once every
// dialog it opened is closed.
void clickWith(PresetsPage& page, const QString& button, const QList<Answer>& answers)
{
    // Before the click: the click does not return while a modal dialog is open, so an answer set
    // up after it would come too late.
    answer(answers);
    MainWindowDriver::clickChild(&page, button);
}

// Output o fed by input o + shift (wrapped), every kind alike.
void reportRouting(DoviruState* state, int shift)
{
    // The layout set next to this shows up again in the recall test, as the {param=mode3} that
    // leads the commands sent.
    state->setNineOutputs(1);
    state->setSpliceLayout(3);
    QMap<int, int> video, audio, infrared;
    for (int out = 1; out <= 9; ++out) {
        // The remainder plus one keeps inputs within 1 to 8. With shift 0, output 4 gets 4 % 8 + 1
        // = 5, output 8 gets 1 and output 9 gets 2; with shift 2, output 4 gets 7. The tests below
        // rely on these numbers.
        const int in = (out + shift) % 8 + 1;
        video.insert(out, in);
        audio.insert(out, in);
        // Audio has a second set of routes, outputs 101 to 109 from inputs 101 to 108. That makes
        // 9 video, 18 audio and 9 infrared routes, the 36 that the recall test counts.
        audio.insert(100 + out, 100 + in);
        infrared.insert(out, in);
    }
    state->setVideoRoutes(video);
    state->setAudioRoutes(audio);
    state->setIrRoutes(infrared);
}

RoutingPreset stored(PresetStore& store, const QString& name)
{
    QString problem;
    // A name that cannot be loaded gives a default preset and the reason is dropped, so a missing
    // preset shows up as a failed comparison in the test that asked.
    return store.load(name, &problem).value_or(RoutingPreset());
}

} // namespace

// Each test function, and each row of its data, gets a fresh session, stores, sequencer and page
// from init(), with a full routing already in the state. A test queues its answers, clicks a
// button of the page, and then compares what the page lists with what the store holds, so that
// neither can be wrong unnoticed.
class TestPresetsPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveListsThePresetWithItsTime();
    void savingUnderATakenNameAsksFirst_data();
    void savingUnderATakenNameAsksFirst();
    void nameDialogNamesWhatIsWrong();
    void savingBeforeTheSwitcherReportedSaysWhy();
    void renameAndDelete();
    void exportAndImportCarryThePreset_data();
    void exportAndImportCarryThePreset();
    void importRefusesAMalformedFile();
    void recallAsksFirstAndShowsTheOutcome();
    void recallWhileDisconnectedSendsNothing();

private:
    QStringList listedNames() const;
    // The operator's choice in the page's next file dialogs; what the page asked is kept.
    void handFile(const QString& path);

    // Declared first, so it is built before the objects below and outlives them.
    TestEnvironment env;
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<PresetStore> store;
    std::unique_ptr<PortNameStore> portNames;
    std::unique_ptr<RecallSequencer> sequencer;
    std::unique_ptr<PresetsPage> page;
    // Filled by the chooser that handFile installs and emptied in cleanup(), so a count in one
    // test includes no request of another.
    QList<FileChooser::Request> fileRequests;
};

void TestPresetsPage::init()
{
    // Before the new stores are made, so no preset of the previous test is listed; several tests
    // expect exactly the names they saved themselves.
    QFile::remove(env.databasePath());
    portNames = std::make_unique<PortNameStore>();
    store = std::make_unique<PresetStore>();
    session = std::make_unique<DeviceSession>(TestTimings::link());
    // The gate is one object for the whole program. It follows this session's state until
    // cleanup() detaches it.
    CommandGate::instance()->follow(session->state());
    sequencer = std::make_unique<RecallSequencer>(session.get());
    // Saving needs the routes of the outputs to be known, so they are put straight into the state;
    // no switcher is connected at this point.
    reportRouting(session->state(), 0);
    page = std::make_unique<PresetsPage>(session.get(), store.get(), portNames.get(), sequencer.get());
    page->resize(900, 600);
    page->show();
    // The tests type and click in the page and its dialogs, and one checks the focus, which takes
    // a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
}

void TestPresetsPage::cleanup()
{
    // The users go before what they use: the page holds plain pointers to the session and the
    // sequencer, and the sequencer one to the session. The gate lets go of the state before the
    // session that owns it is deleted. The two stores stay until the next init() replaces them.
    page.reset();
    sequencer.reset();
    CommandGate::instance()->follow(nullptr);
    session.reset();
    fileRequests.clear();
}

void TestPresetsPage::handFile(const QString& path)
{
    // Stands in for the file dialog in both directions: the same path is returned to an export and
    // to an import. No answer has to be queued for it, as no dialog opens.
    page->setFileChooser([this, path](QWidget*, const FileChooser::Request& request) {
        fileRequests.append(request);
        return path;
    });
}

QStringList TestPresetsPage::listedNames() const
{
    auto* table = page->findChild<QTableWidget*>(QStringLiteral("presetTable"));
    QStringList names;
    // Column 0 holds the names. They are returned in the order of the rows, so a comparison also
    // checks how the page sorts them.
    for (int row = 0; row < table->rowCount(); ++row)
        names.append(table->item(row, 0)->text());
    return names;
}

void TestPresetsPage::saveListsThePresetWithItsTime()
{
    // The spaces around the name are dropped: the list and the store below both know it as
    // "Lecture".
    clickWith(*page, "saveBtn", {typeName("  Lecture  ")});
    QCOMPARE(listedNames(), QStringList{"Lecture"});
    auto* table = page->findChild<QTableWidget*>(QStringLiteral("presetTable"));
    // The column shows whole minutes, so the time read back may lie up to 59 seconds before the
    // moment of saving.
    const QDateTime shown =
        QDateTime::fromString(table->item(0, 1)->text(), QStringLiteral("yyyy-MM-dd HH:mm"));
    // A preset saved at 10:15:59 shows 10:15 and is 59 seconds old at once; two minutes leave room
    // for that and for a slow run.
    QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) < 120);
    // Shift 0 from init(): output 4 is fed by input 4 % 8 + 1 = 5.
    QCOMPARE(stored(*store, "Lecture").routes.value(4).video, 5);
    // Nobody named output 2 in this test, so the preset carries its default name.
    QCOMPARE(stored(*store, "Lecture").names.outputs.value(2), QStringLiteral("Output 2"));
    // The preset just saved becomes the selected one, on which the rename, delete, export and
    // recall buttons of the later tests then act.
    QCOMPARE(table->selectedItems().first()->text(), QStringLiteral("Lecture"));
}

void TestPresetsPage::savingUnderATakenNameAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("videoOfOutput4");
    // The first save has shift 0 and the second shift 2, so output 4 ends with input 7 when the
    // preset is replaced and with 5 when it is kept.
    QTest::newRow("replace") << "btnYes" << 7;
    QTest::newRow("keep the old one") << "btnNo" << 5;
}

void TestPresetsPage::savingUnderATakenNameAsksFirst()
{
    // This local hides the helper answer() inside the function; the dialogs are still answered
    // through clickWith, which calls the helper itself.
    QFETCH(QString, answer);
    QFETCH(int, videoOfOutput4);
    clickWith(*page, "saveBtn", {typeName("Lecture")});
    // Changes the routing between the two saves; without it both presets would be equal and the
    // store could not tell which one was kept.
    reportRouting(session->state(), 2);
    QString question;
    clickWith(*page, "saveBtn",
              {typeName("Lecture"), {QStringLiteral("MsgDlg"), [&question, answer](QDialog* d) {
                                         question = d->findChild<QLabel*>(QStringLiteral("label"))->text();
                                         MainWindowDriver::clickChild(d, answer);
                                     }}});
    QCOMPARE(question, QStringLiteral("A preset named \"Lecture\" exists already. Replace it?"));
    // One entry whichever button was pressed: replacing must not leave a second row of the same
    // name.
    QCOMPARE(listedNames(), QStringList{"Lecture"});
    QCOMPARE(stored(*store, "Lecture").routes.value(4).video, videoOfOutput4);
}

void TestPresetsPage::nameDialogNamesWhatIsWrong()
{
    QString tip;
    bool stillOpen = false;
    bool typedAtOnce = false;
    clickWith(*page, "saveBtn",
              {{QStringLiteral("PresetNameDialog"), [&](QDialog* d) {
                    // The name is typed without a click into the field first.
                    typedAtOnce = d->focusWidget() == d->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
                    // Spaces count as no name at all, because the dialog trims what is typed.
                    QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("nameEdit")), "   ");
                    MainWindowDriver::clickChild(d, QStringLiteral("btnOk"));
                    // Read inside the callback, while the dialog still exists; the checks wait
                    // until the click has returned, as a failed QVERIFY would leave this callback
                    // before Cancel is pressed.
                    tip = d->findChild<QLabel*>(QStringLiteral("tipLabel"))->text();
                    stillOpen = d->isVisible();
                    // OK was refused, so the dialog has to be closed this way, or clickWith would
                    // not return.
                    MainWindowDriver::clickChild(d, QStringLiteral("btnCancel"));
                }}});
    QVERIFY(typedAtOnce);
    QCOMPARE(tip, QStringLiteral("The preset needs a name."));
    QVERIFY(stillOpen);
    QVERIFY(listedNames().isEmpty());
}

void TestPresetsPage::savingBeforeTheSwitcherReportedSaysWhy()
{
    // Video and audio are still known; one missing kind of route is enough for the page to refuse.
    // The message is the first dialog to come up, before any name is asked for.
    session->state()->setIrRoutes({});
    QString message;
    clickWith(*page, "saveBtn", {readMessage(&message)});
    QCOMPARE(
        message,
        QStringLiteral("The switcher has not reported the routes of output 1 yet; refresh and try again."));
    QVERIFY(listedNames().isEmpty());
}

void TestPresetsPage::renameAndDelete()
{
    clickWith(*page, "saveBtn", {typeName("Lecture")});
    clickWith(*page, "saveBtn", {typeName("Evening")});
    // Evening was saved last but is listed first, so the order is by name and not by time.
    QCOMPARE(listedNames(), (QStringList{"Evening", "Lecture"}));

    // Evening is selected, as the last one saved.
    QString message;
    // The dialog accepts the name, and the refusal comes afterwards in a box of its own. Evening
    // keeps its name and stays selected, so the next rename applies to it.
    clickWith(*page, "renameBtn", {typeName("Lecture"), readMessage(&message)});
    QCOMPARE(message, QStringLiteral("A preset named \"Lecture\" exists already."));
    clickWith(*page, "renameBtn", {typeName("Conference")});
    QCOMPARE(listedNames(), (QStringList{"Conference", "Lecture"}));

    clickWith(*page, "deleteBtn", {click("MsgDlg", "btnNo")});
    QCOMPARE(listedNames(), (QStringList{"Conference", "Lecture"}));
    clickWith(*page, "deleteBtn", {click("MsgDlg", "btnYes")});
    QCOMPARE(listedNames(), QStringList{"Lecture"});
    // Lecture is still listed, but it does not take over the selection of the deleted preset, so a
    // second click cannot delete it by accident.
    QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("deleteBtn"))->isEnabled());
}

void TestPresetsPage::exportAndImportCarryThePreset_data()
{
    QTest::addColumn<QString>("takeNames");
    QTest::addColumn<bool>("replacing"); // a preset of the file's name is kept when it comes in
    QTest::newRow("with the file's port names") << "btnYes" << false;
    QTest::newRow("keeping the names here") << "btnNo" << false;
    QTest::newRow("over the preset of its name") << "btnYes" << true;
}

void TestPresetsPage::exportAndImportCarryThePreset()
{
    QFETCH(QString, takeNames);
    QFETCH(bool, replacing);
    // A name that differs from the default, so that the port names in the file are worth
    // comparing.
    portNames->setPortName(1, QStringLiteral("Camera"), VideoInputName);
    clickWith(*page, "saveBtn", {typeName("Lecture")});
    // The reference for the rest of the test: the file, and later the imported preset, must equal
    // it.
    const RoutingPreset saved = stored(*store, "Lecture");
    // A file of its own, so that the file dialog has nothing to ask about an existing one.
    const QString path = env.workDir() + "/" + QTest::currentDataTag() + ".json";
    QFile::remove(path);
    handFile(path);
    // No answers: apart from the file chooser, an export to a new file asks nothing.
    clickWith(*page, "exportBtn", {});
    QCOMPARE(PresetFile::read(path).preset, saved);
    // The dialog suggested a file named after the preset.
    QCOMPARE(fileRequests.size(), 1);
    QCOMPARE(fileRequests.first().purpose, FileChooser::Purpose::Save);
    QCOMPARE(QFileInfo(fileRequests.first().start).fileName(), QStringLiteral("Lecture.json"));

    QList<Answer> answers;
    QString firstQuestion;
    if (replacing) {
        // Another routing under the same name; the import asks before it replaces that one.
        reportRouting(session->state(), 3);
        clickWith(*page, "saveBtn", {typeName("Lecture"), click("MsgDlg", "btnYes")});
        // Makes sure the stored preset really differs now; otherwise the comparison after the
        // import would pass even if nothing had been imported.
        QVERIFY(!(stored(*store, "Lecture") == saved));
        answers.append({QStringLiteral("MsgDlg"), [&firstQuestion](QDialog* d) {
                            firstQuestion = d->findChild<QLabel*>(QStringLiteral("label"))->text();
                            MainWindowDriver::clickChild(d, QStringLiteral("btnYes"));
                        }});
    } else {
        // Frees the name, so the import has nothing to replace and goes straight to the question
        // about the port names.
        clickWith(*page, "deleteBtn", {click("MsgDlg", "btnYes")});
    }
    // Both questions come in a MsgDlg, so only their order tells them apart; this one has to stand
    // last in the list.
    answers.append(click("MsgDlg", takeNames));
    // Made after the saves, so it counts only what the import announces.
    QSignalSpy taken(page.get(), &PresetsPage::portNamesTakenSig);
    clickWith(*page, "importBtn", answers);
    QCOMPARE(listedNames(), QStringList{"Lecture"});
    // The preset is stored whole, its port names included, even if the operator keeps the names in
    // use here; that choice only decides whether the signal below is sent.
    QCOMPARE(stored(*store, "Lecture"), saved);
    // Whether to replace comes first: a preset not kept takes no names along.
    if (replacing)
        QCOMPARE(firstQuestion, QStringLiteral("A preset named \"Lecture\" exists already. Replace it?"));
    QCOMPARE(taken.size(), takeNames == "btnYes" ? 1 : 0);
    if (!taken.isEmpty())
        QCOMPARE(taken.first().first().value<RoutingPreset::PortNames>(), saved.names);
}

void TestPresetsPage::importRefusesAMalformedFile()
{
    const QString path = env.workDir() + "/broken.json";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the format and a version are given. The message expected below is about the version, so
    // that check comes before any complaint about missing routes.
    file.write(R"({"format": "QVKControl routing preset", "version": 2})");
    file.close();
    QString message;
    handFile(path);
    clickWith(*page, "importBtn", {readMessage(&message)});
    QCOMPARE(message,
             QStringLiteral("broken.json is not imported. The preset format version 2 is not supported; "
                            "this program reads version 1."));
    QVERIFY(listedNames().isEmpty());
    // The store is asked as well, in case the page merely failed to show a preset that was stored.
    QVERIFY(store->list().isEmpty());
}

void TestPresetsPage::recallAsksFirstAndShowsTheOutcome()
{
    clickWith(*page, "saveBtn", {typeName("Lecture")});
    ScriptedPeer switcher;
    ScriptedPeer files;
    QVERIFY(LinkProbe::connectLink(*session, peerAddress, switcher, &files));
    // A switcher that takes every command and never reports.
    sequencer->setReportTimeout(100);

    clickWith(*page, "recallBtn", {click("MsgDlg", "btnNo")});
    // Nothing has arrived so far, so the bytes checked at the end start with the recall's first
    // command.
    QCOMPARE(switcher.received(), QByteArray());

    QString question;
    QString summary;
    QStringList details;
    // Not clickWith: the outcome dialog comes up after the click has returned, once the wait for
    // the report has run out. The second answer therefore stays pending, and the strings it writes
    // must live until the QTRY below is done.
    answer({{QStringLiteral("MsgDlg"),
             [&](QDialog* d) {
                 question = d->findChild<QLabel*>(QStringLiteral("label"))->text();
                 MainWindowDriver::clickChild(d, QStringLiteral("btnYes"));
             }},
            {QStringLiteral("RecallOutcomeDialog"), [&](QDialog* d) {
                 summary = d->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text();
                 MainWindowDriver::clickChild(d, QStringLiteral("btnOk"));
             }}});
    MainWindowDriver::clickChild(page.get(), "recallBtn");
    // The click has returned but the recall is still running; meanwhile no second one can be
    // started.
    QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("recallBtn"))->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(
        summary, QStringLiteral("The switcher did not report its routing; 36 routes not confirmed"), 15000);
    // 37 is one layout command plus the 36 routes; the status query at the end of the stream is
    // not counted.
    QCOMPARE(question, QStringLiteral("Recall the preset \"Lecture\" (37 commands)?"));
    // Input 2 to output 1 and input 3 to output 2, as reportRouting set them with shift 0. The
    // layout goes out before the routes.
    QVERIFY(switcher.received().startsWith("{param=mode3}{param=2VIDEO1}{param=3VIDEO2}"));
    // Output 9 is fed by input 9 % 8 + 1 = 2. The query comes last, as it asks for the routing
    // that the recall has just set.
    QVERIFY(switcher.received().endsWith("{param=2IR9}{param=status}"));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("recallStateLabel"))->text(),
             QStringLiteral("\"Lecture\": The switcher did not report its routing; 36 routes not confirmed"));
    QVERIFY(page->findChild<QPushButton*>(QStringLiteral("recallBtn"))->isEnabled());
}

void TestPresetsPage::recallWhileDisconnectedSendsNothing()
{
    clickWith(*page, "saveBtn", {typeName("Lecture")});
    QVERIFY(!session->link()->isControlConnected());
    // Stays empty only if the sequencer did not even start, which is more than the question being
    // left out.
    QSignalSpy running(sequencer.get(), &RecallSequencer::runningChangedSig);
    // Refused with a tip at the button, before any question.
    bool asked = false;
    QPointer<QTimer> question = DialogDriver::whenModal("MsgDlg", [&asked](QDialog* d) {
        asked = true;
        // Lets the click return should the question come up after all, so that the test fails
        // instead of hanging.
        d->reject();
    });
    MainWindowDriver::clickChild(page.get(), "recallBtn");
    QTRY_COMPARE(QToolTip::text(), CommandGate::refusalText());
    QVERIFY(!asked);
    // The timer is still waiting for a dialog that did not come, and its callback refers to a
    // local of this function. Should it be gone already, the QPointer is null and deleting that
    // does nothing.
    delete question;
    QVERIFY(running.isEmpty());
}

QTEST_MAIN(TestPresetsPage)
#include "TestPresetsPage.moc"
