// Well-formed EDID data for tests: the header, the extension count and every block's checksum.
#include "EdidFile.h"

QByteArray EdidFile::wellFormed(int blocks, int seed)
{
    QByteArray data(blocks * 128, '\0');
    const QByteArray header = QByteArray::fromHex("00ffffffffffff00");
    data.replace(0, header.size(), header);
    for (int i = 8; i < data.size(); ++i)
        data[i] = char(i * seed);
    data[126] = char(blocks - 1);
    for (int block = 0; block < blocks; ++block) {
        quint8 sum = 0;
        for (int i = block * 128; i < block * 128 + 127; ++i)
            sum = quint8(sum + quint8(data.at(i)));
        data[block * 128 + 127] = char(quint8(256 - sum));
    }
    return data;
}
