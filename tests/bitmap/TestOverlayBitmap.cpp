// The caption and logo bitmaps: the rendered text's size and orientation, the grey threshold, the
// OSD text limit, large and unreadable pictures, and folders or files that cannot be written.
#include "BmpFile.h"
#include "OverlayBitmap.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A file that cannot be opened and an empty one both give an empty array, so the tests check
// result.ok() before they read a bitmap.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sans family the set-up installs, so that a "T" has a bar on top of a narrow stem.
QString sansFamily()
{
    // The families are tried in order of preference. If neither is installed, the first family of
    // the system is used, or an empty name when there are none, since value(0) tolerates an empty
    // list.
    const QStringList families = QFontDatabase().families();
    for (const QString& family : {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}) {
        if (families.contains(family))
            return family;
    }
    return families.value(0);
}

// QVERIFY and QCOMPARE return from the function they stand in, so this helper must return void. A
// failure here marks the test as failed but does not stop the calling slot.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

// Lets Problem be the type of a data column. It has to stand outside the unnamed namespace and
// before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(OverlayBitmap::Problem)

class TestOverlayBitmap : public QObject
{
    Q_OBJECT

private slots:
    void oneLetterText_data();
    void oneLetterText();
    void greyThreshold_data();
    void greyThreshold();
    void pictureTopRowIsStoredFirst();
    void osdTextLimitIsOnTheFileSize_data();
    void osdTextLimitIsOnTheFileSize();
    void largePicturesAreScaledDownKeepingTheirShape_data();
    void largePicturesAreScaledDownKeepingTheirShape();
    void unreadablePictureLeavesNoBitmap_data();
    void unreadablePictureLeavesNoBitmap();
    void unwritableFolderOrFileIsReported_data();
    void unwritableFolderOrFileIsReported();

private:
    // Created with the test object, before any slot runs. Its work folder is shared by the rows
    // that use it, so files of one row are still there for the next, which writes over those of
    // the same name.
    TestEnvironment env;
};

void TestOverlayBitmap::oneLetterText_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::newRow("35 pt") << 35 << false << false;
    QTest::newRow("35 pt bold italic") << 35 << true << true;
    // The smallest size checks the bitmap's dimensions and corners; the shape of the letter is
    // checked from 35 pt up.
    QTest::newRow("1 pt") << 1 << false << false;
    QTest::newRow("200 pt") << 200 << false << false;
}

void TestOverlayBitmap::oneLetterText()
{
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    OverlayBitmap::TextStyle style;
    style.family = sansFamily();
    style.pointSize = pointSize;
    style.bold = bold;
    style.italic = italic;
    const OverlayBitmap bitmap;
    const OverlayBitmap::Result result = bitmap.renderText(QStringLiteral("T"), style);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    QCOMPARE(result.path, QDir(env.workDir()).filePath("ConversionProcessing/CharacterLogo/CharImage.bmp"));

    const QByteArray bytes = readAll(result.path);
    const BmpFile bmp(bytes);
    QVERIFY2(bmp.problem().isEmpty(), qPrintable(bmp.problem()));
    // The letter with a blank on either side, measured as it is drawn, plus 8 by 5 pixels.
    const QImage device(1, 1, QImage::Format_RGB32);
    // Metrics are taken for an image, not the screen, because the pixel size of a point-sized font
    // depends on the resolution of the device it is drawn on.
    const QRect box = QFontMetrics(OverlayBitmap::fontOf(style), &device).boundingRect(QStringLiteral(" T "));
    // The margin is fixed and does not grow with the font: a box of 40 by 30 would give a bitmap
    // of 48 by 35.
    QCOMPARE(QSize(bmp.width(), bmp.height()), box.size() + QSize(8, 5));
    // What is sent is the bitmap as written.
    QCOMPARE(OverlayBitmap::payload(result.path), bytes);

    // White on black: the corners are background, the letter is white.
    QVERIFY(!bmp.isWhite(0, 0));
    QVERIFY(!bmp.isWhite(bmp.width() - 1, bmp.height() - 1));
    // At 1 pt the bar and the stem are too few pixels to tell apart.
    if (pointSize >= 35) {
        const int first = bmp.firstInkedRow();
        const int last = bmp.lastInkedRow();
        // A negative row would mean that no white pixel was found, and the counts below need a
        // real row.
        QVERIFY(first >= 0);
        // The top row comes first in the file: the T's bar before the foot of its stem.
        QVERIFY2(bmp.whiteCount(first) > 2 * bmp.whiteCount(last),
                 qPrintable(QStringLiteral("first inked row %1 has %2 white, last %3 has %4")
                                .arg(first)
                                .arg(bmp.whiteCount(first))
                                .arg(last)
                                .arg(bmp.whiteCount(last))));
    }
}

void TestOverlayBitmap::greyThreshold_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("white");

    QTest::newRow("0") << 0 << false;
    // The two rows around the middle pin the threshold: 127 still turns black, 128 is the first
    // level known to turn white.
    QTest::newRow("127") << 127 << false;
    QTest::newRow("128") << 128 << true;
    QTest::newRow("255") << 255 << true;
}

void TestOverlayBitmap::greyThreshold()
{
    QFETCH(int, level);
    QFETCH(bool, white);

    QImage grey(3, 2, QImage::Format_Grayscale8);
    grey.fill(level);
    const QString source = QDir(env.workDir()).filePath("grey.png");
    // PNG is lossless, so the exact grey level reaches the conversion; a lossy format could shift
    // 127 to 128.
    QVERIFY(grey.save(source));
    const OverlayBitmap::Result result = OverlayBitmap().convertPicture(source);
    QVERIFY2(result.ok(), qPrintable(result.detail));

    const BmpFile bmp(readAll(result.path));
    QVERIFY2(bmp.problem().isEmpty(), qPrintable(bmp.problem()));
    QCOMPARE(QSize(bmp.width(), bmp.height()), QSize(3, 2));
    // All six pixels have the same grey, so a row holds either 3 white pixels or none.
    for (int row = 0; row < 2; ++row)
        QCOMPARE(bmp.whiteCount(row), white ? 3 : 0);
}

void TestOverlayBitmap::pictureTopRowIsStoredFirst()
{
    // Light top row, dark below it.
    QImage picture(40, 10, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the dark rows must be filled explicitly.
    picture.fill(Qt::black);
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, 0, qRgb(250, 250, 250));
    const QString source = QDir(env.workDir()).filePath("top.png");
    QVERIFY(picture.save(source));

    const OverlayBitmap bitmap;
    const OverlayBitmap::Result result = bitmap.convertPicture(source);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    // Pictures go to another folder and file than rendered text, so the two do not overwrite each
    // other.
    QCOMPARE(result.path, QDir(env.workDir()).filePath("ConversionProcessing/Subtitle/SendlocalImage.bmp"));
    const BmpFile bmp(readAll(result.path));
    QVERIFY2(bmp.problem().isEmpty(), qPrintable(bmp.problem()));
    QCOMPARE(bmp.whiteCount(0), 40);
    // The white row is both the first and the last inked one. In a flipped file it would be row 9.
    QCOMPARE(bmp.lastInkedRow(), 0);
}

void TestOverlayBitmap::osdTextLimitIsOnTheFileSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fits");

    QTest::newRow("4095") << 4095 << true;
    // The limit is inclusive: a file of exactly 4096 bytes still fits.
    QTest::newRow("4096") << 4096 << true;
    QTest::newRow("4097") << 4097 << false;
}

void TestOverlayBitmap::osdTextLimitIsOnTheFileSize()
{
    QFETCH(int, size);
    QFETCH(bool, fits);

    const QString path = QDir(env.workDir()).filePath("sized.bmp");
    // The bytes are no bitmap at all; the answer depends on the file's length, not on its content.
    writeFile(path, QByteArray(size, 'x'));
    QCOMPARE(OverlayBitmap::fitsOsdTextLimit(path), fits);
}

void TestOverlayBitmap::largePicturesAreScaledDownKeepingTheirShape_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("sent");

    // The smaller of the two ratios to 1920 by 1080 decides: 1920/4000 is 0.48 and 1080/3000 is
    // 0.36, so both sides are multiplied by 0.36.
    QTest::newRow("4000 x 3000 photo") << QSize(4000, 3000) << QByteArray("jpg") << QSize(1440, 1080);
    QTest::newRow("3840 x 2160") << QSize(3840, 2160) << QByteArray("png") << QSize(1920, 1080);
    QTest::newRow("tall") << QSize(1000, 5000) << QByteArray("png") << QSize(216, 1080);
    // The factor is 1920/5000, or 0.384, which makes the height 38.4 and, in whole pixels, 38.
    QTest::newRow("wide") << QSize(5000, 100) << QByteArray("bmp") << QSize(1920, 38);
    // One column too many costs a row as well: 1080 * 1920 / 1921 is about 1079.4.
    QTest::newRow("one pixel too wide") << QSize(1921, 1080) << QByteArray("png") << QSize(1920, 1079);
    QTest::newRow("1920 x 1080 kept") << QSize(1920, 1080) << QByteArray("png") << QSize(1920, 1080);
    // Pictures within the limits keep their size; they are not enlarged to fill the frame.
    QTest::newRow("small kept") << QSize(300, 200) << QByteArray("jpg") << QSize(300, 200);
}

void TestOverlayBitmap::largePicturesAreScaledDownKeepingTheirShape()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(QSize, sent);

    // Light on the left half, dark on the right: the halves survive the scaling.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        // The inner block destroys the painter, which ends the painting before the picture is
        // saved.
        QPainter painter(&picture);
        painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::white);
    }
    const QString source = QDir(env.workDir()).filePath(QStringLiteral("large.") + format);
    QVERIFY(picture.save(source, format.constData()));

    const OverlayBitmap::Result result = OverlayBitmap().convertPicture(source);
    QVERIFY2(result.ok(), qPrintable(result.detail));
    const QByteArray bytes = readAll(result.path);
    const BmpFile bmp(bytes);
    QVERIFY2(bmp.problem().isEmpty(), qPrintable(bmp.problem()));
    QCOMPARE(QSize(bmp.width(), bmp.height()), sent);
    // The length must match the dimensions exactly, so neither missing rows nor trailing bytes
    // pass.
    QCOMPARE(qint64(bytes.size()), BmpFile::expectedSize(sent.width(), sent.height()));
    const int middle = sent.height() / 2;
    // The samples lie at the outer edges, far from the seam in the middle, where scaling and JPEG
    // compression blend light and dark.
    QVERIFY(bmp.isWhite(0, middle));
    QVERIFY(!bmp.isWhite(sent.width() - 1, middle));
}

// Puts the highest byte first, as PNG stores its numbers: 30000 is 0x7530 and becomes 00 00 75 30.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xff);
    return bytes;
}

// Builds length, type, data and checksum. The length counts the data alone, while the checksum
// covers the type and the data. A wrong checksum could get the file refused as unreadable before
// its size is looked at.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray body = type + data;
    quint32 crc = 0xffffffff;
    for (const char byte : body) {
        crc ^= quint8(byte);
        // Works the CRC-32 out bit by bit. The term 0 - (crc & 1) is all ones when the lowest bit
        // is set and zero otherwise, so the polynomial is applied only for a set bit.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return bigEndian(quint32(data.size())) + body + bigEndian(~crc);
}

// A PNG file of width by height one-bit pixels whose header is sound and whose pixels are
// missing: enough for its size to be read, nothing to decode.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // Explicit lengths keep the NUL bytes of the literals. The IHDR data is 13 bytes: width,
    // height, then bit depth 1 and four zeros for greyscale, compression, filter and no
    // interlacing.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", bigEndian(width) + bigEndian(height) + QByteArray("\x01\0\0\0\0", 5)) +
           pngChunk("IDAT", QByteArray()) + pngChunk("IEND", QByteArray());
}

void TestOverlayBitmap::unreadablePictureLeavesNoBitmap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<OverlayBitmap::Problem>("problem");

    const auto unreadable = OverlayBitmap::Problem::PictureUnreadable;
    // A null array means that no file is created at all.
    QTest::newRow("missing") << "missing.png" << QByteArray() << OverlayBitmap::Problem::NotAFile;
    // An empty literal gives an array that is empty but not null, so a file of zero bytes is
    // written, unlike in the row above.
    QTest::newRow("empty file") << "empty.png" << QByteArray("") << unreadable;
    QTest::newRow("text named png") << "notes.png" << QByteArray("these are not pixels\n") << unreadable;
    // The 8 signature bytes, a 4-byte length and the chunk type make 16 bytes; the file ends
    // before the width and height.
    QTest::newRow("cut-off png") << "cut.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                 << unreadable;
    // Opening a pipe would wait for a writer for ever.
    QTest::newRow("a named pipe") << "pipe.png" << QByteArray("fifo") << OverlayBitmap::Problem::NotAFile;
    QTest::newRow("a folder") << "folder.png" << QByteArray("folder") << OverlayBitmap::Problem::NotAFile;
    // Decoded, 30,000 by 30,000 pixels would take gigabytes before anything is scaled.
    QTest::newRow("a picture bomb") << "bomb.png" << pngHeader(30000, 30000)
                                    << OverlayBitmap::Problem::PictureTooLarge;
    // At 80,010 pixels this is far smaller than the 4000 by 3000 photo that is accepted, so the
    // width is what gets it refused.
    QTest::newRow("too wide") << "wide.png" << pngHeader(8001, 10) << OverlayBitmap::Problem::PictureTooLarge;
}

void TestOverlayBitmap::unreadablePictureLeavesNoBitmap()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);

    // A bitmap of an earlier, good conversion is on disk.
    QImage good(8, 8, QImage::Format_RGB32);
    good.fill(Qt::white);
    const QString goodSource = QDir(env.workDir()).filePath("good.png");
    QVERIFY(good.save(goodSource));
    const OverlayBitmap bitmap;
    QVERIFY(bitmap.convertPicture(goodSource).ok());
    // Without this check, the absence of the bitmap at the end would prove nothing.
    QVERIFY(QFile::exists(bitmap.picturePath()));

    QFETCH(OverlayBitmap::Problem, problem);
    const QString source = QDir(env.workDir()).filePath(name);
    // The contents "fifo" and "folder" are markers for what to create at the path, not bytes to
    // write.
    if (content == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    else if (content == "folder")
        QVERIFY(QDir().mkpath(source));
    else if (!content.isNull())
        writeFile(source, content);
    const OverlayBitmap::Result result = bitmap.convertPicture(source);
    QCOMPARE(result.problem, problem);
    QVERIFY(!result.detail.isEmpty());
    // The failed conversion must also remove the earlier bitmap, or the old picture could be taken
    // for the new one.
    QVERIFY(!QFile::exists(bitmap.picturePath()));
}

void TestOverlayBitmap::unwritableFolderOrFileIsReported_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<bool>("blockedByFolder");
    QTest::addColumn<OverlayBitmap::Problem>("problem");

    // A file where a folder must go, and a folder where the working file must go; the test runs
    // as any user, so permissions are not what blocks the way.
    QTest::newRow("text, working folder")
        << true << "ConversionProcessing" << false << OverlayBitmap::Problem::FolderNotWritable;
    QTest::newRow("text, its folder")
        << true << "ConversionProcessing/CharacterLogo" << false << OverlayBitmap::Problem::FolderNotWritable;
    QTest::newRow("text, its file") << true << "ConversionProcessing/CharacterLogo/CharImage.bmp" << true
                                    << OverlayBitmap::Problem::FileNotWritable;
    QTest::newRow("picture, its folder")
        << false << "ConversionProcessing/Subtitle" << false << OverlayBitmap::Problem::FolderNotWritable;
    QTest::newRow("picture, its file") << false << "ConversionProcessing/Subtitle/SendlocalImage.bmp" << true
                                       << OverlayBitmap::Problem::FileNotWritable;
}

void TestOverlayBitmap::unwritableFolderOrFileIsReported()
{
    QFETCH(bool, text);
    QFETCH(QString, blocked);
    QFETCH(bool, blockedByFolder);
    QFETCH(OverlayBitmap::Problem, problem);

    // Each row gets its own folder, because the obstacle it leaves would block the conversions of
    // other rows.
    QTemporaryDir scratch;
    const OverlayBitmap bitmap(QDir(scratch.path()).filePath("ConversionProcessing"));
    const QString blockedPath = QDir(scratch.path()).filePath(blocked);
    // Creates the parents of the blocked path but not the path itself. For
    // "ConversionProcessing/CharacterLogo" the outer folder exists and a plain file takes the
    // place of the inner one.
    QVERIFY(QDir().mkpath(QFileInfo(blockedPath).absolutePath()));
    if (blockedByFolder)
        QVERIFY(QDir().mkpath(blockedPath));
    else
        writeFile(blockedPath, "in the way");

    // The source picture is valid, so the blocked output is the one thing that can fail.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString source = QDir(scratch.path()).filePath("picture.png");
    QVERIFY(picture.save(source));
    OverlayBitmap::TextStyle style;
    style.family = sansFamily();
    const OverlayBitmap::Result result =
        text ? bitmap.renderText(QStringLiteral("A"), style) : bitmap.convertPicture(source);
    QCOMPARE(result.problem, problem);
    // The detail names the path that is in the way, which for a blocked folder is the folder and
    // not the bitmap that was to go into it.
    QCOMPARE(result.detail, blockedPath);
}

// Fonts need a GUI application object, so the variant without a GUI would not do here.
QTEST_MAIN(TestOverlayBitmap)
#include "TestOverlayBitmap.moc"
