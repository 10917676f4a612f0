// The Debian package: its name, version and dependencies, its menu entry, icons, manual pages and
// changelog, what lintian says of it, and the program unpacked from it, started twice with a home
// folder of its own against the packaged simulator.
#include "AccountsStore.h"
#include "AppPaths.h"
#include "Database.h"
#include "SimulatorProcess.h"
#include "TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The packaged simulator is started on this address and the user's config.ini names it, so queries
// arriving there show which settings file the program read.
const QString address = QStringLiteral("127.0.0.200");
// A program that read config.ini beside its executable would go here, where nothing answers.
const QString besideAddress = QStringLiteral("127.0.0.201");
// Written to both config files and given to the simulator, so the two config files differ in the
// address alone.
constexpr quint16 controlPort = 5000;
// Counts for each query, not for a whole start: five queries may together take up to 300 seconds
// before a start is given up.
constexpr int startTimeoutMs = 60000;
// Texts awaited in the simulator's output after each start. Once all of them have appeared, the
// program has read its settings, connected and begun to talk.
const QStringList queries = {"{param=version}", "{param=status}", "{param=inputinfo}", "{param=netInfo}",
                             "{param=resolution}"};

// Runs a tool to its end; its standard output, or the reason it failed.
bool runTool(const QString& program, const QStringList& arguments, QString* output)
{
    // If the time runs out, the destructor kills the tool, so none is left running behind a failed
    // test.
    QProcess process;
    // Error text lands in the same output, so failure messages show it and a caller that expects
    // empty output also catches warnings.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started at all; errorString() then tells that case
    // from a timeout.
    const bool finished = process.waitForFinished(120000);
    *output = QString::fromUtf8(process.readAll());
    if (!finished)
        *output += process.errorString();
    // The exit code means something only after a normal exit, so a crash is ruled out before the
    // code is compared with 0.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void writeConfig(const QString& path, const QString& host)
{
    // The part before the slash becomes the section, the rest the key. Other keys already in the
    // file stay.
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue("NetWork/Ip", host);
    settings.setValue("NetWork/Port", controlPort);
    // Puts the values on disk before the caller changes permissions, takes a copy of the bytes or
    // starts the program.
    settings.sync();
}

QString configValue(const QString& path, const QString& key)
{
    // A new QSettings for each call picks up what the running program has written since the last
    // one, which the repeated check of the language relies on. A missing key gives an empty
    // string.
    return QSettings(path, QSettings::IniFormat).value(key).toString();
}

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened looks the same as an empty one; callers compare with expected
    // content, so both fail there.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of the package as gzip stores it, unpacked; empty when it is missing or not gzip.
QByteArray gunzipped(const QString& path)
{
    QString output;
    // With -dc gzip writes to standard output and leaves the packed file in place. The bytes pass
    // through a QString, so this suits UTF-8 text and not binary data.
    return runTool(QStringLiteral(QVK_GZIP), {"-dc", path}, &output) ? output.toUtf8() : QByteArray();
}

QStringList entries(const QString& dir)
{
    // Hidden entries count, so a stray dot file fails an exact comparison. The order is
    // case-sensitive, capitals first: README.md comes before changelog.gz, and expected lists must
    // be written that way. A missing folder gives an empty list.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Every day's log in date order, as one text.
QByteArray logText(const QString& logDir)
{
    // Joining the days keeps the comparison of two starts valid across midnight: the second day's
    // file then follows the first, and the text of the first start is still the beginning of the
    // whole.
    QByteArray text;
    for (const QString& day : QDir(logDir).entryList({"*.log"}, QDir::Files, QDir::Name))
        text += fileBytes(logDir + "/" + day);
    return text;
}

} // namespace

// The package is unpacked once into a temporary folder that the tests share. Most tests read the
// unpacked files or ask the packaging tools about the .deb itself; the last one runs the two
// programs from that folder and also writes there.
class TestInstalledPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nameAndVersion();
    void dependsOn_data();
    void dependsOn();
    void holdsTheProgramAndItsDesktopFiles();
    void iconsHaveTheirSizes_data();
    void iconsHaveTheirSizes();
    void scalableIconBesideThePngs();
    void manualPagesDescribeEveryOption_data();
    void manualPagesDescribeEveryOption();
    void changelogNamesThisVersion();
    void lintianFindsNoErrorOrWarning();
    void menuEntryPassesTheValidator();
    // Stays last, since Qt Test runs the slots in the order declared: this test leaves a
    // config.ini in the unpacked bin folder, and holdsTheProgramAndItsDesktopFiles() accepts
    // exactly two entries there.
    void keepsItsFilesInTheUsersFolders();

private:
    // Reads one field of the package's control data. A failing tool gives an empty string, which
    // then fails the caller's comparison.
    QString controlField(const QString& field);
    // Starts the unpacked program as a menu would, in startDir, and waits for the five queries.
    bool startAndAwaitQueries(QProcess& program, SimulatorProcess& simulator, const QString& home,
                              const QString& startDir, const QString& locale);

    // Path of the .deb, set by initTestCase() before any test runs.
    QString package;
    // Holds the unpacked tree, with usr/ directly below it; deleted together with the test object.
    QTemporaryDir root;
};

// A failure here keeps Qt Test from running the other tests, so they may rely on the package path
// and the unpacked tree.
void TestInstalledPackage::initTestCase()
{
    const QDir dir(QStringLiteral(QVK_PACKAGE_DIR));
    const QStringList found = dir.entryList({"*.deb"}, QDir::Files);
    // With a second package left in the folder, first() might pick the wrong one and the tests
    // would pass or fail for a package nobody meant.
    QVERIFY2(found.size() == 1, qPrintable("one package expected in " + dir.path() + ": " + found.join(' ')));
    package = dir.filePath(found.first());
    QVERIFY(root.isValid());
    QString output;
    // Option -x only extracts the files: nothing is installed, no package script runs and no root
    // rights are needed.
    QVERIFY2(runTool(QStringLiteral(QVK_DPKG_DEB), {"-x", package, root.path()}, &output),
             qPrintable(output));
}

QString TestInstalledPackage::controlField(const QString& field)
{
    QString output;
    if (!runTool(QStringLiteral(QVK_DPKG_DEB), {"-f", package, field}, &output))
        return QString();
    return output.trimmed();
}

void TestInstalledPackage::nameAndVersion()
{
    QCOMPARE(controlField("Package"), QString("qvkcontrol"));
    QCOMPARE(controlField("Version"), QString(QVK_PROJECT_VERSION));
    // The closing underscore ends the version in the file name, so a longer version that merely
    // begins the same does not pass.
    QVERIFY(QFileInfo(package).fileName().startsWith("qvkcontrol_" QVK_PROJECT_VERSION "_"));
}

void TestInstalledPackage::dependsOn_data()
{
    QTest::addColumn<QString>("name");
    // Computed from the binaries.
    QTest::newRow("Qt Widgets") << "libqt5widgets5";
    QTest::newRow("Qt Network") << "libqt5network5";
    QTest::newRow("Qt SQL") << "libqt5sql5";
    QTest::newRow("password hashes") << "libsodium23";
    QTest::newRow("compositor check") << "libqt5x11extras5";
    // Listed by hand: loaded at run time or named by the forms.
    QTest::newRow("SQLite driver") << "libqt5sql5-sqlite";
    QTest::newRow("CJK fonts") << "fonts-noto-cjk";
    QTest::newRow("metric-compatible fonts") << "fonts-liberation2";
    QTest::newRow("Qt's catalogues") << "qttranslations5-l10n";
}

void TestInstalledPackage::dependsOn()
{
    QFETCH(QString, name);
    QStringList names;
    // Cuts "name (>= version)" down to the name at the first space. Where alternatives are joined
    // by "|", only the first of them counts.
    for (const QString& entry : controlField("Depends").split(','))
        names.append(entry.trimmed().section(' ', 0, 0));
    QVERIFY2(names.contains(name), qPrintable(names.join(' ')));
}

void TestInstalledPackage::holdsTheProgramAndItsDesktopFiles()
{
    const QString usr = root.path() + "/usr";
    // An exact list: a further program in bin fails here just as a missing one does.
    QCOMPARE(entries(usr + "/bin"), (QStringList{"QVKControl", "switcher-sim"}));
    QVERIFY(QFileInfo(usr + "/bin/QVKControl").isExecutable());
    QVERIFY(QFileInfo::exists(usr + "/share/applications/qvkcontrol.desktop"));
    QCOMPARE(entries(usr + "/share/doc/qvkcontrol"),
             (QStringList{"README.md", "README.switcher-sim.md", "changelog.gz", "copyright"}));
    // Machine-readable, as Debian's policy asks.
    QVERIFY(fileBytes(usr + "/share/doc/qvkcontrol/copyright")
                .startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    // The marker beside bin/ that makes the program keep its files in the user's folders.
    QVERIFY(QFileInfo::exists(AppPaths::markerPath(usr + "/bin")));
}

void TestInstalledPackage::iconsHaveTheirSizes_data()
{
    QTest::addColumn<int>("size");
    // Each size has a folder of its own in the icon theme and becomes one row, so a failure names
    // the size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void TestInstalledPackage::iconsHaveTheirSizes()
{
    QFETCH(int, size);
    // One arg(size) fills both places of %2: 16 gives the folder 16x16. A missing or unreadable
    // file gives a null image, whose size of 0 by 0 fails the comparison below.
    const QImage icon(
        QString("%1/usr/share/icons/hicolor/%2x%2/apps/qvkcontrol.png").arg(root.path()).arg(size));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
}

void TestInstalledPackage::scalableIconBesideThePngs()
{
    QFile icon(root.path() + "/usr/share/icons/hicolor/scalable/apps/qvkcontrol.svg");
    QVERIFY(icon.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&icon);
    QVERIFY(svg.readNextStartElement());
    QCOMPARE(svg.name().toString(), QString("svg"));
    QCOMPARE(svg.attributes().value("viewBox").toString(), QString("0 0 256 256"));
    // Reading to the end finds malformed XML anywhere in the file, not just in the root element.
    // atEnd() also turns true on an error, so the loop ends for broken input too.
    while (!svg.atEnd())
        svg.readNext();
    QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
}

void TestInstalledPackage::manualPagesDescribeEveryOption_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("QVKControl") << "QVKControl";
    QTest::newRow("switcher-sim") << "switcher-sim";
}

void TestInstalledPackage::manualPagesDescribeEveryOption()
{
    QFETCH(QString, program);
    QString help;
    // The options are taken from the program's own help, so an option added there without a line
    // in the manual fails this test.
    QVERIFY2(runTool(root.path() + "/usr/bin/" + program, {"--help"}, &help), qPrintable(help));
    QString page = QString::fromUtf8(gunzipped(root.path() + "/usr/share/man/man1/" + program + ".1.gz"));
    // Also stops the test when the page is missing, since gunzipped() then returns nothing.
    QVERIFY2(page.startsWith(".TH "), qPrintable(page.left(200)));
    // Roff writes a hyphen of an option as "\-".
    page.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    QStringList options;
    // An option counts only at the start of the text or after a space or comma: "-h, --help"
    // yields both forms, while the hyphen inside "switcher-sim" follows a letter and yields none.
    QRegularExpressionMatchIterator found =
        QRegularExpression("(?:^|[ ,])(--?[a-z][a-z-]*)").globalMatch(help);
    while (found.hasNext())
        options.append(found.next().captured(1));
    // Guards against an empty harvest: had the pattern matched nothing, the list of missing
    // options would be empty as well and the test would pass without checking anything.
    QVERIFY2(options.contains("--version"), qPrintable(help));
    QStringList missing;
    // The \B demands that no letter or digit stands before the hyphen, and \b that the word ends
    // after the option. So "-h" is not found inside "--help", where an "e" follows the "h".
    for (const QString& option : options)
        if (!QRegularExpression("\\B" + QRegularExpression::escape(option) + "\\b").match(page).hasMatch())
            missing.append(option);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
}

void TestInstalledPackage::changelogNamesThisVersion()
{
    const QByteArray changelog = gunzipped(root.path() + "/usr/share/doc/qvkcontrol/changelog.gz");
    // A Debian changelog has its newest entry on top, so only the first line is compared; this
    // version further down would not do.
    QVERIFY2(changelog.startsWith("qvkcontrol (" QVK_PROJECT_VERSION ") "), changelog.left(200).constData());
}

void TestInstalledPackage::lintianFindsNoErrorOrWarning()
{
    if (QStringLiteral(QVK_LINTIAN).isEmpty())
        QSKIP("lintian is missing (scripts/install-deps.sh)");
    QString output;
    // Fails on errors and warnings, and when lintian itself cannot run; information tags may stay.
    const bool clean = runTool(QStringLiteral(QVK_LINTIAN),
                               {"--fail-on", "error,warning", "--no-tag-display-limit", package}, &output);
    // These lines are checked before the exit status, so a failure shows just the errors and
    // warnings. If there are none and lintian still failed, the second check prints its whole
    // output.
    QStringList problems;
    for (const QString& line : output.split('\n'))
        if (line.startsWith("E: ") || line.startsWith("W: "))
            problems.append(line);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QVERIFY2(clean, qPrintable(output));
}

void TestInstalledPackage::menuEntryPassesTheValidator()
{
    const QString entry = root.path() + "/usr/share/applications/qvkcontrol.desktop";
    QString output;
    QVERIFY2(runTool(QStringLiteral(QVK_DESKTOP_FILE_VALIDATE), {entry}, &output), qPrintable(output));
    // The validator can print a warning or hint and still exit with 0, so its output has to be
    // empty too.
    QCOMPARE(output, QString());
    const QSettings desktop(entry, QSettings::IniFormat);
    // A desktop file has the sections and keys of an INI file, so QSettings can read it. Exec is a
    // bare name, looked up in PATH, and Icon is the base name of the icon files tested above.
    QCOMPARE(desktop.value("Desktop Entry/Exec").toString(), QString("QVKControl"));
    QCOMPARE(desktop.value("Desktop Entry/Icon").toString(), QString("qvkcontrol"));
}

bool TestInstalledPackage::startAndAwaitQueries(QProcess& program, SimulatorProcess& simulator,
                                                const QString& home, const QString& startDir,
                                                const QString& locale)
{
    // The caller owns the process and must end it: after a successful wait it is still running.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The user's folders follow HOME.
    environment.insert("HOME", home);
    // If set, these two variables take precedence over HOME, and the program would use the folders
    // of whoever runs the tests.
    environment.remove("XDG_CONFIG_HOME");
    environment.remove("XDG_DATA_HOME");
    // LC_ALL overrides the other locale variables, so the language of the machine running the test
    // does not matter.
    environment.insert("LC_ALL", locale);
    // Lets the program open its windows without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(startDir);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Without this, the queries of the first start would still be in the output and satisfy the
    // waits of the second at once.
    simulator.clearOutput();
    // Does not wait for the start to succeed; a program that cannot start shows up as the first
    // query running into its timeout.
    program.start(root.path() + "/usr/bin/QVKControl", QStringList());
    for (const QString& query : queries)
        if (!simulator.waitForOutput(query, startTimeoutMs))
            return false;
    return true;
}

void TestInstalledPackage::keepsItsFilesInTheUsersFolders()
{
    TestEnvironment env;
    QTemporaryDir home;
    QTemporaryDir startDir; // the folder a menu starts the program in
    const QString bin = root.path() + "/usr/bin";
    const QString configDir = home.path() + "/.config/QVKControl";
    const QString dataDir = home.path() + "/.local/share/QVKControl";
    const QString config = configDir + "/config.ini";
    const QString database = dataDir + "/project.db";

    // Left as an operator would leave them: the switcher's address, and no login asked.
    QVERIFY(QDir().mkpath(configDir));
    QVERIFY(QDir().mkpath(dataDir));
    writeConfig(config, address);
    // Points this process at the same data folder, so that the accounts written below land in the
    // database the program will open.
    AppPaths::setApplicationDir(dataDir);
    {
        // The block ends the store before the file's permissions are changed and the program opens
        // the same database.
        AccountsStore accounts;
        accounts.loginMode();
        accounts.setActingAccount(AccountsStore::AdminName);
        accounts.setLoginMode(1);
        QCOMPARE(accounts.loginMode(), 1);
    }
    // As an older version left them, readable to everyone.
    const QFileDevice::Permissions everyone =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Also proves that the block above created the database, since setting permissions on a
    // missing file fails.
    for (const QString& file : {config, database})
        QVERIFY(QFile::setPermissions(file, everyone));
    // Folders get the execute bits as well, without which they cannot be entered.
    for (const QString& folder : {configDir, dataDir})
        QVERIFY(QFile::setPermissions(folder, everyone | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                  QFileDevice::ExeOther));
    writeConfig(bin + "/config.ini", besideAddress);
    const QByteArray besideConfig = fileBytes(bin + "/config.ini");
    // Both snapshots are taken after the decoy config.ini is written, so they contain it and the
    // comparison at the end finds only what the program itself changed.
    const QStringList besideFiles = entries(bin);

    SimulatorProcess simulator(address, controlPort);
    // Runs the simulator out of the package, so its copy is tested along with the main program.
    simulator.setExecutable(bin + "/switcher-sim");
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));

    // The first log line of a start without the time in front of it, hence the endsWith() below.
    // The four values go into one arg() call, so a percent sign in a path is not taken for a
    // placeholder.
    const QByteArray startLine =
        QString(":QVKControl %1, installed: settings %2, database %3, log and working files "
                "below %4\r\n")
            .arg(QVK_PROJECT_VERSION, config, database, dataDir)
            .toUtf8();
    const QString logDir = dataDir + "/log";

    // First start, on a Chinese desktop: the program chooses Chinese and stores the choice.
    {
        QProcess program;
        const bool asked =
            startAndAwaitQueries(program, simulator, home.path(), startDir.path(), "zh_CN.UTF-8");
        QVERIFY2(asked, qPrintable(simulator.output() + program.readAll()));
        // Polled, because the choice may reach the file a moment after the queries have gone out.
        QTRY_COMPARE(configValue(config, "Language/language"), QString("0"));
        // The program gets no chance to tidy up, so what is checked next must have been on disk
        // while it was running.
        program.kill();
        QVERIFY(program.waitForFinished());
    }
    // Exact lists again, hidden entries included, so a leftover temporary or lock file in either
    // folder fails.
    QCOMPARE(entries(configDir), QStringList{"config.ini"});
    QCOMPARE(entries(dataDir), (QStringList{"log", "project.db"}));
    // The hashes, the remembered login and the log are the user's alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList owned{configDir, dataDir, config, database};
    for (const QString& log : entries(logDir))
        owned << logDir + "/" + log;
    // The files started as rw-r--r-- and the folders as rwxr-xr-x, so this passes only if the
    // program itself took the rights of group and others away.
    for (const QString& path : owned)
        QVERIFY2(!(QFileInfo(path).permissions() & others), qPrintable(path));
    const QByteArray firstLog = logText(logDir);
    // Takes the first line with its line feed. Without a line feed indexOf() gives -1, left(0) is
    // empty and the check fails.
    QVERIFY2(firstLog.startsWith("[") && firstLog.left(firstLog.indexOf('\n') + 1).endsWith(startLine),
             firstLog.left(400).constData());
    // The window's port names live in the user's database too.
    QVERIFY(!Database::queryRows("select name from sqlite_master where name='InPortName'", database, 1)
                 .isEmpty());

    // Second start, on an English desktop: it finds the stored choice, or it would store English.
    {
        QProcess program;
        const bool asked = startAndAwaitQueries(program, simulator, home.path(), startDir.path(), "C");
        QVERIFY2(asked, qPrintable(simulator.output() + program.readAll()));
        program.kill();
        QVERIFY(program.waitForFinished());
    }
    // No polling here: the program has ended, so the value can no longer change.
    QCOMPARE(configValue(config, "Language/language"), QString("0"));
    const QByteArray bothLogs = logText(logDir);
    // The second start must append. Since the earlier text is an unchanged beginning, cutting off
    // its length leaves what the second start wrote.
    QVERIFY(bothLogs.startsWith(firstLog));
    const QByteArray secondLog = bothLogs.mid(firstLog.size());
    QVERIFY2(secondLog.left(secondLog.indexOf('\n') + 1).endsWith(startLine),
             secondLog.left(400).constData());

    // Nothing beside the executable or in the folder it was started in.
    QCOMPARE(entries(bin), besideFiles);
    QCOMPARE(fileBytes(bin + "/config.ini"), besideConfig);
    QCOMPARE(entries(startDir.path()), QStringList());
    QCOMPARE(entries(dataDir), (QStringList{"log", "project.db"}));
}

// A core application is enough for the test itself, which shows no window; the program it starts
// picks its own platform.
QTEST_GUILESS_MAIN(TestInstalledPackage)
#include "TestInstalledPackage.moc"
