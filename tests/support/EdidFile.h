// Well-formed EDID data for tests: the header, the extension count and every block's checksum.
#pragma once

#include <QByteArray>

class EdidFile
{
public:
    // blocks of 128 bytes; the bytes between the fixed fields follow from seed, so that two files
    // of one size can differ.
    static QByteArray wellFormed(int blocks, int seed = 7);
};
