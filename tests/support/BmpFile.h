// Reads a 1 bit per pixel Windows BMP as the switcher receives it: its header fields checked, its
// rows in the order they are stored.
#pragma once

#include <QByteArray>
#include <QString>

class BmpFile
{
public:
    explicit BmpFile(const QByteArray& bytes);

    // Empty when the bytes are a complete 1-bit BMP with the 14-byte file header, the 40-byte
    // information header (one plane, no compression, positive height) and two colour entries.
    QString problem() const { return fault; }

    int width() const { return imageWidth; }
    int height() const { return imageHeight; }

    // 62 bytes of headers and colour table, then rows padded to whole 32-bit words.
    static qint64 expectedSize(int width, int height);

    // Pixel x of the row stored at position row (0: the first row in the file) is white.
    bool isWhite(int x, int storedRow) const;
    int whiteCount(int storedRow) const;
    // Stored rows that hold at least one white pixel, first and last; -1 when none does.
    int firstInkedRow() const;
    int lastInkedRow() const;

private:
    QByteArray data;
    QString fault;
    int imageWidth = 0;
    int imageHeight = 0;
    int rowBytes = 0;
    bool oneIsWhite = false;
};
