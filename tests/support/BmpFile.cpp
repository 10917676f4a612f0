// Reads a 1 bit per pixel Windows BMP as the switcher receives it.
#include "BmpFile.h"

#include <QtEndian>

namespace {

// The constructor parses the whole header and stops at the first mismatch, leaving a description
// in fault. The pixel readers rely on the row stride and colour order that only a complete parse
// sets, and they check no bounds, so problem() has to be empty before they are used. Both inked
// row searches go through whiteCount(), so ink means white here.
constexpr int headerSize = 62;

quint32 u32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

} // namespace

BmpFile::BmpFile(const QByteArray& bytes) : data(bytes)
{
    // The fixed offsets read below all end within these 62 bytes, the last being the colour entry
    // at 58 to 61.
    if (data.size() < headerSize || !data.startsWith("BM")) {
        fault = QStringLiteral("no BMP header in %1 bytes").arg(data.size());
        return;
    }
    imageWidth = qint32(u32(data, 18));
    imageHeight = qint32(u32(data, 22));
    const quint32 sizeField = u32(data, 2);
    const quint32 pixelOffset = u32(data, 10);
    const quint32 infoSize = u32(data, 14);
    const quint16 planes = u16(data, 26);
    const quint16 bits = u16(data, 28);
    const quint32 compression = u32(data, 30);
    if (sizeField != quint32(data.size()) || pixelOffset != headerSize || infoSize != 40 || planes != 1 ||
        bits != 1 || compression != 0 || imageWidth <= 0 || imageHeight <= 0) {
        fault = QStringLiteral("header: size field %1 of %2 bytes, pixels at %3, info %4, planes %5, "
                               "%6 bits, compression %7, %8 x %9")
                    .arg(sizeField)
                    .arg(data.size())
                    .arg(pixelOffset)
                    .arg(infoSize)
                    .arg(planes)
                    .arg(bits)
                    .arg(compression)
                    .arg(imageWidth)
                    .arg(imageHeight);
        return;
    }
    if (data.size() != expectedSize(imageWidth, imageHeight)) {
        fault = QStringLiteral("%1 bytes for %2 x %3").arg(data.size()).arg(imageWidth).arg(imageHeight);
        return;
    }
    // Rows are padded to 32-bit words: a width of 32 gives 63 / 32 * 4 = 4 bytes, a width of 33
    // gives 64 / 32 * 4 = 8.
    rowBytes = (imageWidth + 31) / 32 * 4;
    // The mask drops the entry's fourth byte, which carries no colour.
    const quint32 colour0 = u32(data, 54) & 0xFFFFFFu;
    const quint32 colour1 = u32(data, 58) & 0xFFFFFFu;
    if (!((colour0 == 0 && colour1 == 0xFFFFFF) || (colour0 == 0xFFFFFF && colour1 == 0))) {
        fault = QStringLiteral("colour table %1, %2 is not black and white")
                    .arg(colour0, 6, 16)
                    .arg(colour1, 6, 16);
        return;
    }
    oneIsWhite = colour1 == 0xFFFFFF;
}

qint64 BmpFile::expectedSize(int width, int height)
{
    // The row size is widened before the multiplication, so a large height does not overflow int.
    return headerSize + qint64((width + 31) / 32 * 4) * height;
}

bool BmpFile::isWhite(int x, int storedRow) const
{
    // The leftmost pixel is the highest bit: x = 10 lies in byte 1 of its row and is shifted down
    // by 7 - 2 = 5.
    const uchar byte = uchar(data.at(headerSize + storedRow * rowBytes + x / 8));
    const bool one = (byte >> (7 - x % 8)) & 1;
    return one == oneIsWhite;
}

int BmpFile::whiteCount(int storedRow) const
{
    int count = 0;
    for (int x = 0; x < imageWidth; ++x)
        count += isWhite(x, storedRow) ? 1 : 0;
    return count;
}

int BmpFile::firstInkedRow() const
{
    for (int row = 0; row < imageHeight; ++row) {
        if (whiteCount(row) > 0)
            return row;
    }
    return -1;
}

int BmpFile::lastInkedRow() const
{
    for (int row = imageHeight - 1; row >= 0; --row) {
        if (whiteCount(row) > 0)
            return row;
    }
    return -1;
}
