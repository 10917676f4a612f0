// The Chinese and English catalogues translate every text the sources pass through the translator.
#include "TestEnvironment.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// One catalogue entry as readCatalogue collects it. The entries extracted from the sources are
// used only for context and source, those of the shipped catalogues also for finished.
struct Message
{
    QString context;
    QString source;
    QString translation;
    bool finished = false;
    // Set when the translation is split into numerus forms. The translation field then stays
    // empty, and only finished tells whether the forms are filled.
    bool numerus = false;
};

// Every message of a .ts file; a message counts as finished when its translation (or each
// numerus form of it) is non-empty and not marked unfinished, vanished or obsolete.
QVector<Message> readCatalogue(const QString& path, QString* error)
{
    QVector<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return messages;
    }
    QXmlStreamReader xml(&file);
    // Kept across loop passes because a context's name comes once, ahead of its messages; each
    // message copies the last name read.
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Replacing the whole struct keeps the texts of the previous message from carrying
            // over into this one.
            message = Message{context, QString(), QString(), false,
                              xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")};
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // The attributes have to be read before the element's text or children, because
            // reading those moves the reader on to another token.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const bool numerus = message.numerus;
            // readElementText raises an error on child elements by default, so a translation with
            // numerus forms is left for the loop below.
            message.translation = numerus ? QString() : xml.readElementText();
            bool filled = !message.translation.trimmed().isEmpty();
            if (numerus) {
                filled = true;
                int forms = 0;
                // Stops at the closing tag of the translation. Forms "a" and "" give filled =
                // false through the empty one; no forms at all give false through the count.
                while (xml.readNextStartElement()) {
                    const QString form = xml.readElementText();
                    filled = filled && !form.trimmed().isEmpty();
                    ++forms;
                }
                filled = filled && forms > 0;
            }
            message.finished = type.isEmpty() && filled;
            // Unfinished messages are kept too: initTestCase needs each extracted text whether or
            // not it has a translation.
            messages.append(message);
        }
    }
    // Messages read before the error are still returned, so callers check the error before they
    // use the list.
    if (xml.hasError())
        *error = QStringLiteral("%1: %2").arg(path, xml.errorString());
    return messages;
}

// The context is part of the key because one source text may need different translations in
// different contexts.
QString key(const QString& context, const QString& source)
{
    return context + QLatin1String(" | ") + source;
}

} // namespace

class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everySourceTextIsTranslated_data();
    void everySourceTextIsTranslated();
    void compiledCataloguesTranslate_data();
    void compiledCataloguesTranslate();

private:
    TestEnvironment environment;
    // Filled once by initTestCase, which Qt Test runs before the other tests, then only read.
    QVector<Message> sourceTexts;
};

void TestCatalogues::initTestCase()
{
    // The sources as they stand now, so that a text added without translating it fails here.
    const QString extracted = environment.workDir() + QStringLiteral("/extracted.ts");
    // A value such as "a|b" becomes two separate directory arguments.
    QStringList arguments = QString::fromUtf8(QVK_TS_SOURCE_DIRS).split(QLatin1Char('|'));
    arguments << QStringLiteral("-ts") << extracted << QStringLiteral("-locations") << QStringLiteral("none")
              << QStringLiteral("-no-obsolete") << QStringLiteral("-silent");
    QProcess lupdate;
    // Puts lupdate's error output into readAll, so that the failure message below can show it.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(QVK_LUPDATE), arguments);
    // Also false when lupdate cannot be started or runs longer than two minutes; errorString tells
    // which.
    QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAll().constData());

    QString error;
    sourceTexts = readCatalogue(extracted, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // With no source texts the comparison loop would find nothing missing and pass without
    // checking anything.
    QVERIFY(!sourceTexts.isEmpty());
}

void TestCatalogues::everySourceTextIsTranslated_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("Chinese") << QStringLiteral(QVK_TRANSLATIONS_DIR "/qvkcontrol_zh.ts");
    QTest::newRow("English") << QStringLiteral(QVK_TRANSLATIONS_DIR "/qvkcontrol_en.ts");
}

void TestCatalogues::everySourceTextIsTranslated()
{
    QFETCH(QString, catalogue);
    QString error;
    const QVector<Message> messages = readCatalogue(catalogue, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QSet<QString> translated;
    for (const Message& message : messages) {
        if (message.finished)
            translated.insert(key(message.context, message.source));
    }
    // Gathers the missing texts first, so that one run reports them together instead of stopping
    // at the first.
    QStringList missing;
    for (const Message& text : sourceTexts) {
        if (!translated.contains(key(text.context, text.source)))
            missing << key(text.context, text.source);
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("not translated (run scripts/update-translations.sh and "
                                       "translate them):\n  ") +
                        missing.join(QStringLiteral("\n  "))));
}

void TestCatalogues::compiledCataloguesTranslate_data()
{
    QTest::addColumn<QString>("catalogue");
    // Context and source are byte arrays because QTranslator::translate takes them as C strings.
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");

    // The source must be spelled exactly as in the catalogue, "refrensh" included, since the
    // lookup matches the text as it stands.
    QTest::newRow("zh refresh") << ":/Chinese" << QByteArray("Widget") << QByteArray("refrensh") << u8"刷新";
    QTest::newRow("en refresh") << ":/English" << QByteArray("Widget") << QByteArray("refrensh") << "Refresh";
    QTest::newRow("en Chinese source")
        << ":/English" << QByteArray("SettingPage") << QByteArray(u8"免登录") << "No Login Required";
    // Source and expected text are equal here, yet the row still proves that the entry exists: a
    // failed lookup gives a null string, not the source.
    QTest::newRow("zh Chinese source")
        << ":/Chinese" << QByteArray("SettingPage") << QByteArray(u8"免登录") << u8"免登录";
    QTest::newRow("zh login tip") << ":/Chinese" << QByteArray("LoginDialog") << QByteArray("connect fail!")
                                  << u8"连接失败！";
    QTest::newRow("en form placeholder")
        << ":/English" << QByteArray("LoginDialog") << QByteArray("UserName") << "Username";
    QTest::newRow("zh upload failure title")
        << ":/Chinese" << QByteArray("TitleOrOsdDialog") << QByteArray("NetWork Error") << u8"网络错误";
    QTest::newRow("en upload failure")
        << ":/English" << QByteArray("TitleOrOsdDialog")
        << QByteArray(u8"传输文件过程网络发生错误！请重新上传")
        << "An error occurred during the transmission of files, please re-upload!";
    // "Dialog" becomes "Rename" through its context, which shows that the context takes part in
    // the lookup.
    QTest::newRow("en same source, other context")
        << ":/English" << QByteArray("RenameDialog") << QByteArray("Dialog") << "Rename";
}

void TestCatalogues::compiledCataloguesTranslate()
{
    QFETCH(QString, catalogue);
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);

    QTranslator translator;
    QVERIFY(translator.load(catalogue));
    // Asks the translator directly instead of installing it, so no fallback to the source text can
    // hide a missing entry.
    QCOMPARE(translator.translate(context.constData(), source.constData()), expected);
}

// The tests create no widgets or windows, so a core application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestCatalogues)
#include "TestCatalogues.moc"
