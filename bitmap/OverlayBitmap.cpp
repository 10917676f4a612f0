// Turns a caption or logo text, or a picture, into the 1-bit BMP that the switcher shows.
#include "OverlayBitmap.h"

#include "AppPaths.h"
#include "InputFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

// Draws a text or scales down a picture, then reduces it to black and white in stages that each
// overwrite the same BMP file. Both paths meet in finish(), which thresholds the grey levels and
// writes the final 1-bit image, flipped top to bottom. Texts and pictures have separate files
// below the working folder. Each step returns a Result, and the first one that is not ok ends the
// conversion and goes to the caller.
const char* const bmpFormat = "bmp";
// Room around the text's bounding box.
constexpr int extraWidth = 8;
constexpr int extraHeight = 5;
// Colour-table entries above this (as unsigned ARGB) become white: grey levels 128 to 255.
constexpr QRgb thresholdEntry = 0xFF7F7F7F;

// Adds a blank on either side. Measuring and drawing must both use it, or the text would not match
// the image size.
QString blanked(const QString& text)
{
    return QLatin1Char(' ') + text + QLatin1Char(' ');
}

// Measuring and drawing on the same kind of device keeps the image exactly as large as the text,
// whatever resolution the screen has.
QImage measuringDevice()
{
    return QImage(1, 1, QImage::Format_RGB32);
}

} // namespace

QString OverlayBitmap::workingFolder()
{
    return QDir::current().absoluteFilePath(AppPaths::workingPath(QStringLiteral("ConversionProcessing")));
}

OverlayBitmap::OverlayBitmap(const QString& folder) : folder(QDir::cleanPath(folder)) {}

QString OverlayBitmap::textPath() const
{
    return QDir(folder).filePath(QStringLiteral("CharacterLogo/CharImage.bmp"));
}

QString OverlayBitmap::picturePath() const
{
    return QDir(folder).filePath(QStringLiteral("Subtitle/SendlocalImage.bmp"));
}

QFont OverlayBitmap::fontOf(const TextStyle& style)
{
    QFont font(style.family);
    font.setPointSize(style.pointSize);
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

// A bounding box of 100 × 20 gives an image of 108 × 25. The font metrics come from an image
// instead of the screen, as renderText() draws on one.
QSize OverlayBitmap::textImageSize(const QString& text, const TextStyle& style)
{
    const QImage device = measuringDevice();
    const QRect box = QFontMetrics(fontOf(style), &device).boundingRect(blanked(text));
    return QSize(box.width() + extraWidth, box.height() + extraHeight);
}

OverlayBitmap::Result OverlayBitmap::renderText(const QString& text, const TextStyle& style) const
{
    const QString path = textPath();
    Result result = makeFolder(QStringLiteral("CharacterLogo"));
    // Runs only when the folder is there, so that a folder problem is not overwritten by a later
    // result.
    if (result.ok())
        result = clear(path);
    if (!result.ok())
        return result;

    QImage image(textImageSize(text, style), QImage::Format_RGB32);
    image.fill(0);
    {
        // The painter has its own scope because it must be finished before the image is written.
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.setPen(QColor(255, 255, 255, 255));
        painter.setFont(fontOf(style));
        painter.drawText(image.rect(), Qt::AlignCenter, blanked(text));
    }
    result = writeStage(image, path);
    if (!result.ok())
        return result;
    // Works from the file just written; if it cannot be read back, the null image makes
    // writeStage() report a problem.
    result = writeStage(QImage(path).convertToFormat(QImage::Format_Grayscale8), path);
    if (!result.ok())
        return result;
    return finish(path);
}

OverlayBitmap::Result OverlayBitmap::convertPicture(const QString& sourcePath) const
{
    const QString path = picturePath();
    Result result = makeFolder(QStringLiteral("Subtitle"));
    if (result.ok())
        result = clear(path);
    if (!result.ok())
        return result;

    // By now the earlier result file is gone, so a refused source leaves no old picture behind.
    // The path reported is the target's, and the reason is in the detail.
    if (const QString why = InputFile::problem(sourcePath); !why.isEmpty()) {
        result.problem = Problem::NotAFile;
        result.path = path;
        result.detail = why;
        return result;
    }
    QImageReader reader(sourcePath);
    const QSize largest = largestPicture();
    // The header tells the size before anything is decoded; a picture that does not tell it is
    // not decoded either.
    const QSize size = reader.size();
    if (!size.isValid()) {
        result.problem = Problem::PictureUnreadable;
        result.path = path;
        result.detail = reader.errorString();
        return result;
    }
    // Checked against the size in the header, so an oversized picture is refused before memory is
    // spent on its pixels.
    if (size.width() > MaxPictureSide || size.height() > MaxPictureSide) {
        result.problem = Problem::PictureTooLarge;
        result.path = path;
        result.detail = QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
        return result;
    }
    // A large photo is decoded at the size it is shown at, where the format allows.
    if (size.isValid() && (size.width() > largest.width() || size.height() > largest.height()))
        reader.setScaledSize(size.scaled(largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull()) {
        result.problem = Problem::PictureUnreadable;
        result.path = path;
        result.detail = reader.errorString();
        return result;
    }
    // Catches a picture that still comes out larger than the box. The lower bound of 1 matters for
    // extreme shapes: 4000 × 2 fitted into 1000 × 500 would get a height of 0 and become a null
    // image.
    if (picture.width() > largest.width() || picture.height() > largest.height())
        picture = picture.scaled(picture.size().scaled(largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    result = writeStage(picture.convertToFormat(QImage::Format_Grayscale8), path, 100);
    if (!result.ok())
        return result;
    return finish(path);
}

// Encodes the loaded image anew instead of passing on the file's bytes. An empty array means that
// loading or encoding failed.
QByteArray OverlayBitmap::payload(const QString& path)
{
    QImage image;
    if (!image.load(path))
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, bmpFormat))
        return {};
    return bytes;
}

// A missing file has size 0 and therefore fits, so a true result does not show that the text was
// rendered.
bool OverlayBitmap::fitsOsdTextLimit(const QString& path)
{
    return QFileInfo(path).size() <= OsdTextLimit;
}

// Changes only the colour table; the pixels keep their indexes. Comparing whole ARGB values works
// because the entries are opaque greys: 0xFF808080 becomes white, 0xFF7F7F7F black.
void OverlayBitmap::applyThreshold(QImage* indexed)
{
    QVector<QRgb> table = indexed->colorTable();
    for (QRgb& entry : table)
        entry = entry > thresholdEntry ? 0xFFFFFFFFu : 0xFF000000u;
    indexed->setColorTable(table);
}

OverlayBitmap::Result OverlayBitmap::makeFolder(const QString& subfolder) const
{
    Result result;
    // The base folder comes first, so that the result names the outermost folder that could not be
    // made.
    for (const QString& dir : {folder, QDir(folder).filePath(subfolder)}) {
        if (!QDir().mkpath(dir)) {
            result.problem = Problem::FolderNotWritable;
            result.path = dir;
            result.detail = dir;
            return result;
        }
    }
    return result;
}

OverlayBitmap::Result OverlayBitmap::clear(const QString& path)
{
    Result result;
    result.path = path;
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, hence the separate link check. A
    // folder of that name is refused, and a file that is not there counts as cleared.
    if ((info.exists() || info.isSymLink()) && (info.isDir() || !QFile::remove(path))) {
        result.problem = Problem::FileNotWritable;
        result.detail = path;
    }
    return result;
}

OverlayBitmap::Result OverlayBitmap::writeStage(const QImage& image, const QString& path, int quality)
{
    Result result;
    result.path = path;
    QImageWriter writer(path, bmpFormat);
    if (quality >= 0)
        writer.setQuality(quality);
    // A null image from an earlier failed read ends up here too, and is reported like a failed
    // write.
    if (image.isNull() || !writer.write(image)) {
        const QString dir = QFileInfo(path).absolutePath();
        // Tells the two causes apart afterwards: a missing or read-only folder is blamed itself,
        // otherwise the file is.
        const bool folderWritable = QFileInfo(dir).isDir() && QFileInfo(dir).isWritable();
        result.problem = folderWritable ? Problem::FileNotWritable : Problem::FolderNotWritable;
        result.detail = folderWritable ? path : dir;
    }
    return result;
}

OverlayBitmap::Result OverlayBitmap::finish(const QString& path)
{
    // Read back as written: an 8-bit BMP with its grey colour table.
    QImage image(path);
    // The threshold works on a colour table, so any other format is converted to an indexed one
    // first.
    if (image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_Indexed8);
    applyThreshold(&image);
    Result result = writeStage(image, path);
    if (!result.ok())
        return result;
    // The conversion to 1 bit dithers greys by default. After the threshold only pure black and
    // white are left, so no dot pattern appears.
    return writeStage(image.convertToFormat(QImage::Format_Mono).mirrored(false, true), path);
}
