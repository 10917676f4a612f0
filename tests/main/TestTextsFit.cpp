// Every window and dialog of the program, in both languages, with the fonts that the program maps
// the forms' families to: no label, button or group box shows less of its text than the text
// needs. A label that shortens its text on purpose (with "…") passes when its tooltip holds the
// whole text.
#include "AccountsStore.h"
#include "ConfigStore.h"
#include "DeviceSession.h"
#include "EdidSettingDilog.h"
#include "ElidedLabel.h"
#include "FontSubstitutes.h"
#include "GraphicsTestDialog.h"
#include "LoginDialog.h"
#include "LoginSettingDialog.h"
#include "MainWindowDriver.h"
#include "MsgDlg.h"
#include "PresetNameDialog.h"
#include "RecallOutcomeDialog.h"
#include "RenameDialog.h"
#include "ResolutionSetDialog.h"
#include "RoutingPreset.h"
#include "SimulatorProcess.h"
#include "TabPages.h"
#include "TestEnvironment.h"
#include "TestTimings.h"
#include "TitleOrOsdDialog.h"
#include "Usermanagerdialog.h"
#include "VolumnSettingDialog.h"
#include "Widget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Where the simulator listens. initTestCase() writes the same address and port to the
// configuration and into the session's state.
const QString address = QStringLiteral("127.0.0.183");
constexpr quint16 controlPort = 5183;

using Opener = std::function<std::unique_ptr<QWidget>()>;

// The one switcher of every window the test opens, as in the program; the test owns it.
DeviceSession* session = nullptr;

std::unique_ptr<QWidget> mainWindowOnTab(int tab)
{
    // The switcher's answers fill the status line, the network fields and the About page; the
    // output timings answer the last of the queries.
    session->state()->setOutputResolutions({});
    // The timings were cleared just before this. With those of an earlier window still in the
    // state, the wait below would end at once, before this window's answers had come.
    auto window = std::make_unique<Widget>(session);
    // When time runs out there is only a warning: the window is still returned and checked with
    // the texts it has by then.
    if (!QTest::qWaitFor([] { return !session->state()->outputResolutions().isEmpty(); }, 10000))
        qWarning() << "the simulator's answers did not arrive";
    // Tabs count from 0, in the order in which windowsToOpen lists them.
    window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
    return window;
}

AccountsStore& accountsStore()
{
    // Made on the first call, when an opener runs, and thus after initTestCase() has set up the
    // accounts. It outlives the dialogs that are handed its address.
    static AccountsStore accounts;
    return accounts;
}

std::unique_ptr<QWidget> userManagement()
{
    auto dialog = std::make_unique<Usermanagerdialog>();
    dialog->setAccountsStore(&accountsStore());
    // After the store is set, as the list of users is read from it.
    dialog->loadUsers();
    return dialog;
}

std::unique_ptr<QWidget> loginDialog(bool refused)
{
    AccountsStore& accounts = accountsStore();
    auto dialog = std::make_unique<LoginDialog>(session);
    dialog->setAccountsStore(&accounts);
    // Shown here already, because the refused case types and clicks in the dialog; the later
    // show() of the test changes nothing.
    dialog->show();
    if (refused) {
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
        // Drops a password that the dialog may have filled in, so that the one typed is certainly
        // wrong and the refusal text appears.
        password->clear();
        QTest::keyClicks(password, QStringLiteral("not the password"));
        MainWindowDriver::clickChild(dialog.get(), QStringLiteral("btnLogin"));
    }
    return dialog;
}

// A text of the program in the installed language, as the code that shows it translates it.
QString text(const char* context, const char* source)
{
    // Context and source must both match the catalogue; otherwise Qt returns the source text
    // itself, and the width of the English text would be measured in the Chinese run.
    return QCoreApplication::translate(context, source);
}

std::unique_ptr<QWidget> graphicsTest(bool input)
{
    // The dialog does not choose its title from this flag here; the title is set separately below,
    // with the texts of the port menus.
    auto dialog = std::make_unique<GraphicsTestDialog>(session, 3, input);
    dialog->setTitle(input ? text("PortMenus", "Input Graphics test")
                           : text("PortMenus", "OutPut Graphics test"));
    return dialog;
}

std::unique_ptr<QWidget> overlayDialog(int port)
{
    auto dialog = std::make_unique<TitleOrOsdDialog>(session, port);
    // -1 stands for the caption of the whole switcher and has a title of its own; any other port
    // is named in the title, as in "[Input3]" after the translated text.
    dialog->setTitle(port == -1 ? text("Widget", "Caption Setting")
                                : text("PortMenus", "OSD Setting") + QStringLiteral("[Input%1]").arg(port));
    return dialog;
}

// A recall of a preset taken on the other model, with routes the switcher did not confirm.
std::unique_ptr<QWidget> recallOutcome()
{
    RecallOutcome outcome;
    outcome.commandsSent = outcome.commandsTotal = 33;
    outcome.confirmed.append({RoutingModel::ReportedRoute::VideoMap, 1, 1});
    // One route was reported with another value, 101 in place of 104, and the next with none at
    // all, so the dialog has both cases to show.
    outcome.unconfirmed.append({{RoutingModel::ReportedRoute::AudioMap, 102, 104}, 101});
    outcome.unconfirmed.append({{RoutingModel::ReportedRoute::InfraredMap, 8, 3}, std::nullopt});
    // The note comes from a real plan and not from a made-up text, so its length and translation
    // are those the operator sees.
    outcome.note = RoutingPreset().recallPlan(false).note;
    return std::make_unique<RecallOutcomeDialog>(text("PresetsPage", "Recall of \"%1\"").arg("Lecture"),
                                                 outcome);
}

// The windows to look at. A dialog that joins the program adds its line here.
const QList<QPair<QString, Opener>>& windowsToOpen()
{
    // The openers are stored, not run, so each window is built later, with the language of its
    // test row. The rows refer to the entries by position, so the list must stay the same during a
    // run.
    static const QList<QPair<QString, Opener>> windows{
        {"main window, Video tab", [] { return mainWindowOnTab(0); }},
        {"main window, Joint tab", [] { return mainWindowOnTab(1); }},
        {"main window, Audio tab", [] { return mainWindowOnTab(2); }},
        {"main window, Infrared tab", [] { return mainWindowOnTab(3); }},
        {"main window, Presets tab", [] { return mainWindowOnTab(4); }},
        {"main window, Setting tab", [] { return mainWindowOnTab(5); }},
        {"main window, About tab", [] { return mainWindowOnTab(6); }},
        {"login dialog", [] { return loginDialog(false); }},
        {"login dialog, login refused", [] { return loginDialog(true); }},
        {"connection settings dialog", [] { return std::make_unique<LoginSettingDialog>(session); }},
        {"user management dialog", userManagement},
        {"rename dialog", [] { return std::make_unique<RenameDialog>(QStringLiteral("Output 1")); }},
        {"resolution dialog, output", [] { return std::make_unique<ResolutionSetDialog>(session, 2, -1); }},
        {"resolution dialog, input", [] { return std::make_unique<ResolutionSetDialog>(session, -1, 2); }},
        {"graphics test dialog, output", [] { return graphicsTest(false); }},
        {"graphics test dialog, input", [] { return graphicsTest(true); }},
        {"EDID dialog", [] { return std::make_unique<EdidSettingDilog>(session, 3); }},
        {"volume dialog", [] { return std::make_unique<VolumnSettingDialog>(session, 103); }},
        {"caption dialog", [] { return overlayDialog(-1); }},
        {"OSD dialog", [] { return overlayDialog(3); }},
        {"preset name dialog",
         [] {
             return std::make_unique<PresetNameDialog>(text("PresetsPage", "Save current routing"),
                                                       QStringLiteral("Lecture"));
         }},
        {"recall outcome dialog", recallOutcome},
        {"message box",
         [] {
             auto box = std::make_unique<MsgDlg>();
             box->setContent(text("SettingPage", "NetWork Setting"),
                             text("SettingPage", "Please complete the network settings first."));
             return box;
         }},
        {"message box, widened",
         [] {
             // A long message, for which the box has to grow; the entry above covers a short one.
             auto box = std::make_unique<MsgDlg>();
             box->setContent(
                 text("LoginDialog", "User Management"),
                 text("LoginDialog",
                      "ADMIN still has the initial password. Please change it in User Management."));
             return box;
         }},
        {"question box",
         [] {
             auto box = std::make_unique<MsgDlg>();
             box->setQuestion(text("SettingPage", "Factory Reset"),
                              text("SettingPage", "Reset the switcher to its factory settings?"));
             return box;
         }},
    };
    return windows;
}

// The part of widget's rectangle that its ancestors leave visible, in its own coordinates.
QRect visibleArea(const QWidget* widget)
{
    // Starts with the whole widget and is cut down by each ancestor in turn, so a scroll area or a
    // parent that is too small counts as well, not just the direct parent.
    QRect area = widget->rect();
    for (const QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // The ancestor's rectangle in the widget's coordinates. A widget 200 wide at x = 150 in a
        // parent 300 wide sees the parent from -150 to 149, which leaves its own columns 0 to 149
        // visible.
        area &= QRect(widget->mapFrom(ancestor, QPoint(0, 0)), ancestor->size());
        // Whatever lies above a window does not clip it.
        if (ancestor->isWindow())
            break;
    }
    return area;
}

// The text as drawn in room with that alignment: as wide as its advance, and, for one line, as
// high as its letters reach above and below the baseline (the line's box may overhang a little).
// Empty when all of that lies where the widget shows it, else what is cut off.
QString clipped(const QWidget* widget, const QString& shown, const QSize& needed, const QRect& room,
                Qt::Alignment alignment, bool oneLine = true)
{
    const QFontMetrics metrics = widget->fontMetrics();
    // A text larger than its room is placed all the same and sticks out: 120 centred in 100 starts
    // 10 to the left. That overhang is what the check below finds.
    QRect drawn = QStyle::alignedRect(widget->layoutDirection(), alignment, needed, room);
    if (oneLine) {
        // The tight rectangle is relative to the baseline, with negative values above it. With an
        // ascent of 12 and letters from -9 to 2, the rows checked run from 3 to 14 below the top
        // of the line.
        const int baseline = drawn.top() + metrics.ascent();
        const QRect ink = metrics.tightBoundingRect(shown);
        drawn.setTop(baseline + ink.top());
        drawn.setBottom(baseline + ink.bottom());
    }
    // Both limits apply: the room the widget gives its text, and what the ancestors leave visible
    // of the widget.
    const QRect visible = room & visibleArea(widget);
    if (visible.contains(drawn))
        return QString();
    return QStringLiteral("%1 (%2) \"%3\" needs %4x%5, shows %6x%7")
        .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()), shown)
        .arg(drawn.width())
        .arg(drawn.height())
        .arg(visible.width())
        .arg(visible.height());
}

QString labelProblem(const QLabel* label)
{
    const QString whole = label->text();
    // A label that shows a picture has no text to cut off.
    if (whole.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
        return QString();
    // Shortened text is judged by its tooltip alone; measuring it would report a cut that is
    // intended. An ElidedLabel that has room for its text goes on to the normal check.
    if (auto* elided = qobject_cast<const ElidedLabel*>(label); elided && elided->isElided()) {
        return elided->toolTip() == whole
                   ? QString()
                   : QStringLiteral("%1 shortens \"%2\" without a tooltip").arg(label->objectName(), whole);
    }
    // The contents rectangle already leaves out the frame; the label's margin is taken off on all
    // four sides besides.
    QRect room =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    QSize needed;
    // With AutoText a QLabel decides by the look of the text whether it is rich, so the same test
    // is used here. Tags measured as plain letters would make the text far too wide.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(whole));
    if (rich) {
        QTextDocument document;
        // A document has a margin of its own by default, which would make the text appear larger
        // than it is in the label.
        document.setDocumentMargin(0);
        document.setDefaultFont(label->font());
        document.setHtml(whole);
        if (label->wordWrap())
            document.setTextWidth(room.width());
        // Wrapped text is given the width of the room, so its height decides; unwrapped text is
        // measured by its ideal width. Both are rounded up, so that a fraction of a pixel is not
        // lost.
        needed = QSize(qCeil(label->wordWrap() ? room.width() : document.idealWidth()),
                       qCeil(document.size().height()));
    } else {
        const int flags =
            int(label->alignment()) | Qt::TextExpandTabs | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        // Wrapped text is laid out in the real width and may grow downwards. Otherwise 2000 is a
        // generous frame in which the text can take its full size.
        needed = label->fontMetrics()
                     .boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 2000, 2000), flags, whole)
                     .size();
    }
    // The tight measure of the letters knows nothing of line breaks, so text that may span several
    // lines is checked with its whole box.
    const bool oneLine = !rich && !label->wordWrap() && !whole.contains(QLatin1Char('\n'));
    return clipped(label, whole, needed, room, label->alignment(), oneLine);
}

QString buttonProblem(const QAbstractButton* button)
{
    QString shown = button->text();
    // The mark of the shortcut letter takes no room of its own: "&Save" is as wide as "Save".
    shown.remove(QLatin1Char('&'));
    if (shown.isEmpty())
        return QString();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Taken for push buttons. Check boxes and radio buttons have a narrower contents area beside
    // their mark and align to the left; any other kind of button is skipped below.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    Qt::Alignment alignment = Qt::AlignCenter;
    if (qobject_cast<const QCheckBox*>(button)) {
        contents = QStyle::SE_CheckBoxContents;
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        contents = QStyle::SE_RadioButtonContents;
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (!qobject_cast<const QPushButton*>(button)) {
        return QString();
    }
    // The style is asked, so the room is what remains after its frame and padding, or after the
    // tick mark.
    const QRect room = button->style()->subElementRect(contents, &option, button);
    QSize needed(button->fontMetrics().horizontalAdvance(shown), button->fontMetrics().height());
    // Icon and text share the contents area, so the icon and a gap of 4 are added to the width
    // needed.
    if (!button->icon().isNull())
        needed.rwidth() += button->iconSize().width() + 4;
    return clipped(button, shown, needed, room, alignment);
}

QString groupBoxProblem(const QGroupBox* box)
{
    if (box->title().isEmpty())
        return QString();
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    // The style computes the label's place from the parts named here and from the title, so both
    // must be in the option before it is asked.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect room =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const QSize needed(box->fontMetrics().horizontalAdvance(box->title()), box->fontMetrics().height());
    return clipped(box, box->title(), needed, room, Qt::AlignLeft | Qt::AlignVCenter);
}

QStringList clippedTexts(QWidget* window)
{
    QStringList problems;
    // Goes down through all levels of children, so texts inside pages, frames and group boxes are
    // found too.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Parts of tabs that are not in front are invisible and pass here unchecked; that is why
        // each tab has its own entry in windowsToOpen.
        if (!widget->isVisible())
            continue;
        QString problem;
        if (auto* label = qobject_cast<QLabel*>(widget))
            problem = labelProblem(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            problem = buttonProblem(button);
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            problem = groupBoxProblem(box);
        // Collects instead of stopping at the first, so one run names everything that is cut off
        // in a window.
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems;
}

} // namespace

// One row for each window and language. A row installs its catalogue, builds the window through
// its opener, shows it and has clippedTexts walk over the visible widgets. The simulator and the
// session serve all rows, so the windows are filled with answers from a switcher and not with
// empty fields.
class TestTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTextShowsWhole_data();
    void everyTextShowsWhole();

private:
    TestEnvironment env;
    // Declared before the session, so the session is gone before the simulator ends.
    SimulatorProcess simulator{address, controlPort};
    // Owns the session; the pointer named session above only borrows it for the openers, which are
    // plain functions.
    std::unique_ptr<DeviceSession> switcher;
};

void TestTextsFit::initTestCase()
{
    // The pages' parts are looked up on the window, whichever tab is shown.
    TabPages::setPlacedAtOnce(true);
    // Before the first window is built, since the widths measured depend on the fonts it gets.
    FontSubstitutes::install();
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    env.writeConfig(address, controlPort);
    AccountsStore accounts;
    accounts.loginMode();
    accounts.setActingAccount(AccountsStore::AdminName);
    // The same value that the no-login box stores in TestSettingPageRoles.
    accounts.setLoginMode(1);
    switcher = std::make_unique<DeviceSession>(TestTimings::link());
    session = switcher.get();
    session->state()->setDeviceIp(address);
    session->state()->setDevicePort(controlPort);
}

void TestTextsFit::cleanupTestCase()
{
    // First, so that the borrowed pointer does not outlive the session it points to.
    session = nullptr;
    switcher.reset();
}

void TestTextsFit::everyTextShowsWhole_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("window");
    for (int language : {0, 1}) {
        for (int i = 0; i < windowsToOpen().size(); ++i) {
            // The language is part of the name, so a failing row tells which translation is too
            // long; 0 is Chinese and 1 is English.
            const QString name = windowsToOpen().at(i).first + (language == 0 ? ", Chinese" : ", English");
            QTest::newRow(qPrintable(name)) << language << i;
        }
    }
}

void TestTextsFit::everyTextShowsWhole()
{
    QFETCH(int, language);
    QFETCH(int, window);

    // The main window loads its catalogue from the stored language; the dialogs on their own
    // use this one.
    ConfigStore::instance()->setLanguage(language);
    // Declared before the window, so it is destroyed after it. A QTranslator removes itself from
    // the application when destroyed, and the next row starts without this catalogue.
    QTranslator catalogue;
    QVERIFY(catalogue.load(language == 0 ? QStringLiteral(":/Chinese") : QStringLiteral(":/English")));
    // Before the opener runs: the texts are translated while the window is being built, and one
    // built earlier would keep the untranslated ones.
    QCoreApplication::installTranslator(&catalogue);

    const std::unique_ptr<QWidget> opened = windowsToOpen().at(window).second();
    QVERIFY(opened);
    opened->show();
    // Sizes and visibility are settled only once the window is on the screen; measured earlier,
    // the layouts might not have given the labels their room.
    QVERIFY(QTest::qWaitForWindowExposed(opened.get()));
    MainWindowDriver::settle();

    const QStringList problems = clippedTexts(opened.get());
    // Each cut text gets its own line, with the widget, its class, and the size needed and shown.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n    "))));
}

QTEST_MAIN(TestTextsFit)
#include "TestTextsFit.moc"
