// Turns a caption or logo text, or a picture, into the 1-bit BMP that the switcher shows.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

// Every conversion writes its stages to one working file below the working folder and ends with
// the final bitmap there: a 1 bit per pixel Windows BMP, white on black, flipped vertically so
// that the first row stored in the file is the top row of the text or picture. A file left by an
// earlier conversion is removed first, so a failed conversion never leaves one to be sent.
class OverlayBitmap
{
public:
    struct TextStyle
    {
        QString family;
        int pointSize = 35;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };

    enum class Problem
    {
        None,
        FolderNotWritable, // detail: the folder
        FileNotWritable,   // detail: the file
        PictureUnreadable, // detail: the image reader's reason
        NotAFile,          // detail: why the chosen path is no file to read
        PictureTooLarge,   // detail: the picture's width and height, "30000 × 30000"
    };

    // The largest picture taken, in either direction: beyond it the decoded picture alone would
    // take hundreds of megabytes before it is scaled down.
    static constexpr int MaxPictureSide = 8000;

    struct Result
    {
        Problem problem = Problem::None;
        QString path; // the working file
        QString detail;
        bool ok() const { return problem == Problem::None; }
    };

    // The switcher takes an OSD text logo of at most this many bytes (its file size).
    static constexpr qint64 OsdTextLimit = 4096;

    // Pictures larger than this are scaled down to fit, keeping their aspect ratio.
    static QSize largestPicture() { return QSize(1920, 1080); }

    // The working folder in use: "ConversionProcessing" below the working directory, or below the
    // user's data folder when the program runs installed.
    static QString workingFolder();

    // Works below folder, by default workingFolder().
    explicit OverlayBitmap(const QString& folder = workingFolder());

    QString textPath() const;    // CharacterLogo/CharImage.bmp
    QString picturePath() const; // Subtitle/SendlocalImage.bmp

    // The text between two blanks, drawn in white on black with the style; the image is the
    // text's bounding box plus 8 pixels wide and plus 5 pixels high.
    Result renderText(const QString& text, const TextStyle& style) const;
    // The picture at sourcePath in grey, levels 128 and up white.
    Result convertPicture(const QString& sourcePath) const;

    static QFont fontOf(const TextStyle& style);
    // The size of the image renderText() draws for text.
    static QSize textImageSize(const QString& text, const TextStyle& style);

    // The bytes to send: the bitmap at path read back and encoded again as BMP. Empty when the
    // file is missing or holds no image.
    static QByteArray payload(const QString& path);

    // The OSD text rule, on the file's size: exactly OsdTextLimit bytes still fit.
    static bool fitsOsdTextLimit(const QString& path);

    // The grey levels of an 8-bit indexed image's colour table: 128 and up white, the rest black.
    static void applyThreshold(QImage* indexed);

private:
    Result makeFolder(const QString& subfolder) const;
    // Removes what an earlier conversion left at path.
    static Result clear(const QString& path);
    static Result writeStage(const QImage& image, const QString& path, int quality = -1);
    // The common tail of both conversions: threshold, 1 bit per pixel, flipped.
    static Result finish(const QString& path);

    QString folder;
};
