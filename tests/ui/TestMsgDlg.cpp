// The message box: its widening for long texts, its buttons and the one-call form.
#include "MsgDlg.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {
// A text that the given metrics measure exactly `target` pixels wide, or an empty text: wide
// letters come close, two kinds of narrower letters make up the rest.
QString textOfWidth(const QFontMetrics& metrics, int target)
{
    // 'm' is missing because it is the wide letter already in use. Different pairs of the rest
    // give many small widths to fill the gap.
    const QString letters = "abcdefghijklnopqrstuvxyz.,:;";
    const int mostWide = target / metrics.horizontalAdvance('m');
    // Starts with as many 'm' as fit by their advance and goes down by at most three. If 'm'
    // advanced 10 pixels, a target of 272 would try 27, 26, 25 and 24 of them, leaving about 2 to
    // 32 pixels to fill. The qMax keeps the count from going below 0 for a small target.
    for (int wide = mostWide; wide >= qMax(0, mostWide - 3); --wide) {
        for (const QChar first : letters) {
            for (const QChar second : letters) {
                // Zero to five of each narrower letter are added, so a text of 'm' alone is tried
                // as well. With 28 letters this makes at most 4 * 28 * 28 * 36 = 112896 texts, and
                // the first match ends the search.
                for (int firsts = 0; firsts < 6; ++firsts) {
                    for (int seconds = 0; seconds < 6; ++seconds) {
                        const QString text =
                            QString(wide, 'm') + QString(firsts, first) + QString(seconds, second);
                        // The whole text is measured, since the width of its bounding rectangle
                        // need not equal the sum of the advances.
                        if (metrics.boundingRect(text).width() == target)
                            return text;
                    }
                }
            }
        }
    }
    // Some fonts may have no match. Callers must check for the empty text, or they would test the
    // box with no content.
    return QString();
}
} // namespace

// Each test builds its own box, fills it and reads child widgets by object name. Boxes under
// direct test use open(), which returns at once, and are measured when the window is exposed. The
// static one-call forms block until they are answered, so a timer started beforehand has to read
// the box and click for the test.
class TestMsgDlg : public QObject
{
    Q_OBJECT

private slots:
    void widening_data();
    void widening();
    void longTextWrapsAndTheBoxGrowsDown();
    void buttonsEndTheBox_data();
    void buttonsEndTheBox();
    void buttonTextsAreTranslated_data();
    void buttonTextsAreTranslated();
    void longQuestionKeepsBothButtonsAtTheRight();
    void askQuestionAnswersWhatWasClicked_data();
    void askQuestionAnswersWhatWasClicked();
    void showMessageRunsUntilOk();

private:
    TestEnvironment env;
};

// The label needs 20 pixels less than the body, so the body is the larger of 291 and the text
// width plus 20. The other columns follow from the body: Ok at body - 71, close at body - 27,
// dialog body + 75. For 400 pixels that is 420, 349, 393 and 495.
void TestMsgDlg::widening_data()
{
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("widgetWidth");
    QTest::addColumn<int>("okX");
    QTest::addColumn<int>("closeX");
    QTest::addColumn<int>("dialogWidth");

    QTest::newRow("100 px keeps the form") << 100 << 291 << 220 << 264 << 366;
    // 271 and 272 are the two sides of the limit: 271 + 20 = 291 keeps the form's width, one more
    // pixel moves everything by one.
    QTest::newRow("271 px still fits") << 271 << 291 << 220 << 264 << 366;
    QTest::newRow("272 px widens") << 272 << 292 << 221 << 265 << 367;
    QTest::newRow("400 px widens") << 400 << 420 << 349 << 393 << 495;
}

void TestMsgDlg::widening()
{
    QFETCH(int, textWidth);
    QFETCH(int, widgetWidth);
    QFETCH(int, okX);
    QFETCH(int, closeX);
    QFETCH(int, dialogWidth);

    MsgDlg box;
    auto* label = box.findChild<QLabel*>("label");
    QVERIFY(label);
    // Polishing applies the style, and with it the font, before the font is read. Otherwise the
    // text could be measured in a font other than the one shown.
    label->ensurePolished();
    const QString text = textOfWidth(QFontMetrics(label->font()), textWidth);
    QVERIFY2(!text.isEmpty(), "no text of that width in this font");

    box.setContent("Upload", text);
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QCOMPARE(box.findChild<QLabel*>("titleLabel")->text(), QString("Upload"));
    QCOMPARE(label->text(), text);
    QCOMPARE(box.findChild<QWidget*>("widget")->width(), widgetWidth);
    QCOMPARE(box.findChild<QWidget*>("frame")->width(), widgetWidth);
    // The label does not shrink for short texts: the 100 pixel row still gives 271, the 400 pixel
    // row gives 400.
    QCOMPARE(label->width(), qMax(textWidth, 271));
    QCOMPARE(box.findChild<QPushButton*>("btnOk")->pos(), QPoint(okX, 90));
    QCOMPARE(box.findChild<QPushButton*>("btnClose")->pos(), QPoint(closeX, 0));
    // The height is the same in all rows, as a text that fits on one line changes the width only.
    QCOMPARE(box.size(), QSize(dialogWidth, 168));
}

// Past some width the box stops widening. The body stays at 600, the label at 600 - 20 = 580 and
// the dialog at 600 + 75 = 675, and the text wraps instead.
void TestMsgDlg::longTextWrapsAndTheBoxGrowsDown()
{
    MsgDlg box;
    auto* label = box.findChild<QLabel*>("label");
    label->ensurePolished();
    // A path and a reason, as the stores tell them: one line of it would run off the screen.
    const QString text = QString("The settings file /home/operator/.config/QVKControl/config.ini holds no "
                                 "settings the program can read; it was kept as %1 and the program uses "
                                 "its default settings.")
                             .arg(QString("/home/operator/.config/QVKControl/config.ini.bad"));
    // Checks the premise first: a text of more than 1000 pixels cannot fit on one line of the 580
    // pixel label in whatever font is in use.
    QVERIFY(QFontMetrics(label->font()).boundingRect(text).width() > 1000);
    box.setContent("config.ini", text);
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QCOMPARE(box.findChild<QWidget*>("widget")->width(), 600);
    QCOMPARE(label->width(), 580);
    // heightForWidth() is the height the wrapped text needs at this width. A lower label would cut
    // off the last lines.
    QVERIFY(label->heightForWidth(label->width()) <= label->height());
    auto* ok = box.findChild<QPushButton*>("btnOk");
    QVERIFY(ok->y() >= label->geometry().bottom());
    // QRect::bottom() is top + height - 1, so "less than the height" means that the button's last
    // pixel row lies inside the body.
    QVERIFY(ok->geometry().bottom() < box.findChild<QWidget*>("widget")->height());
    QCOMPARE(box.width(), 675);
    // The box gains exactly what the label gains over its 41 pixels in the form. A label of 100
    // pixels would give 168 + 100 - 41 = 227.
    QCOMPARE(box.height(), 168 + label->height() - 41);
}

// Both kinds of box are ended through their own buttons. The close button counts as a refusal in
// either kind, so closing a question equals No.
void TestMsgDlg::buttonsEndTheBox_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("Ok") << false << "btnOk" << int(QDialog::Accepted);
    QTest::newRow("close") << false << "btnClose" << int(QDialog::Rejected);
    QTest::newRow("Yes") << true << "btnYes" << int(QDialog::Accepted);
    QTest::newRow("No") << true << "btnNo" << int(QDialog::Rejected);
    QTest::newRow("close a question") << true << "btnClose" << int(QDialog::Rejected);
}

void TestMsgDlg::buttonsEndTheBox()
{
    QFETCH(bool, question);
    QFETCH(QString, button);
    QFETCH(int, result);

    MsgDlg box;
    if (question)
        box.setQuestion("Factory Reset", "Reset the switcher?");
    else
        box.setContent("EDID", "Upload failed");
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // isVisible() is true for a child only when its window is shown too, so this comes after the
    // exposure. Ok and the pair Yes and No exclude each other.
    QCOMPARE(box.findChild<QPushButton*>("btnOk")->isVisible(), !question);
    QCOMPARE(box.findChild<QPushButton*>("btnYes")->isVisible(), question);
    QCOMPARE(box.findChild<QPushButton*>("btnNo")->isVisible(), question);

    QTest::mouseClick(box.findChild<QPushButton*>(button), Qt::LeftButton);
    // Rejected is also the result a new dialog starts with, so the rows for No and close need this
    // check to show that the button did something.
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), result);
}

void TestMsgDlg::buttonTextsAreTranslated_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::newRow("Chinese") << ":/Chinese"
                             << "确定"
                             << "是"
                             << "否";
    QTest::newRow("English") << ":/English"
                             << "OK"
                             << "Yes"
                             << "No";
}

void TestMsgDlg::buttonTextsAreTranslated()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, ok);
    QFETCH(QString, yes);
    QFETCH(QString, no);

    QTranslator translator;
    QVERIFY(translator.load(catalogue));
    // The translator is installed before the box is built, because the texts are read right after
    // construction. It is declared before the box and so outlives it; its destructor takes it out
    // of the application, and the next row starts without it.
    QCoreApplication::installTranslator(&translator);
    MsgDlg box;
    QCOMPARE(box.findChild<QPushButton*>("btnOk")->text(), ok);
    QCOMPARE(box.findChild<QPushButton*>("btnYes")->text(), yes);
    QCOMPARE(box.findChild<QPushButton*>("btnNo")->text(), no);
}

void TestMsgDlg::longQuestionKeepsBothButtonsAtTheRight()
{
    MsgDlg box;
    auto* label = box.findChild<QLabel*>("label");
    label->ensurePolished();
    const QString text = textOfWidth(QFontMetrics(label->font()), 400);
    QVERIFY2(!text.isEmpty(), "no text of that width in this font");
    box.setQuestion("Factory Reset", text);
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The body is 420 pixels wide; the buttons keep their distances from its right edge.
    QCOMPARE(box.findChild<QPushButton*>("btnYes")->pos(), QPoint(279, 90));
    // No is at 420 - 71 = 349, where Ok is for the same text width in widening(). Yes is 70 pixels
    // further left, at 279.
    QCOMPARE(box.findChild<QPushButton*>("btnNo")->pos(), QPoint(349, 90));
}

void TestMsgDlg::askQuestionAnswersWhatWasClicked_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << "btnYes" << true;
    QTest::newRow("No") << "btnNo" << false;
}

void TestMsgDlg::askQuestionAnswersWhatWasClicked()
{
    QFETCH(QString, button);
    QFETCH(bool, answer);
    QString shownText;
    // askQuestion() does not return until the box is answered, so the click must be queued before
    // the call. The timer fires in the event loop that the box runs. The captured locals outlive
    // that loop.
    QTimer::singleShot(0, this, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<MsgDlg*>(top);
            // Other top-level widgets make the cast null, and a MsgDlg that is not on screen is
            // passed over, so the click goes to the box being asked.
            if (!box || !box->isVisible())
                continue;
            shownText = box->findChild<QLabel*>("label")->text();
            QTest::mouseClick(box->findChild<QPushButton*>(button), Qt::LeftButton);
        }
    });
    QCOMPARE(MsgDlg::askQuestion("Factory Reset", "Reset the switcher?"), answer);
    // The text is empty unless the timer found the box, so this also proves that the answer came
    // from the click.
    QCOMPARE(shownText, QString("Reset the switcher?"));
}

void TestMsgDlg::showMessageRunsUntilOk()
{
    QString shownTitle;
    QString shownText;
    // showMessage() gives no answer to compare. The title and text noted here, before the click
    // closes the box, are the evidence that it was shown.
    QTimer::singleShot(0, this, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<MsgDlg*>(top);
            if (!box || !box->isVisible())
                continue;
            shownTitle = box->findChild<QLabel*>("titleLabel")->text();
            shownText = box->findChild<QLabel*>("label")->text();
            QTest::mouseClick(box->findChild<QPushButton*>("btnOk"), Qt::LeftButton);
        }
    });

    MsgDlg::showMessage("Caption", "Connection to the file port failed");

    QCOMPARE(shownTitle, QString("Caption"));
    QCOMPARE(shownText, QString("Connection to the file port failed"));
}

QTEST_MAIN(TestMsgDlg)
#include "TestMsgDlg.moc"
