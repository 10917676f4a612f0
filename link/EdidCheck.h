// Whether a file's bytes are an EDID the switcher can take: one to four 128-byte blocks, the
// header, the count of extension blocks and every block's checksum.
#pragma once

#include <QByteArray>

class EdidCheck
{
public:
    enum Problem
    {
        NoProblem,
        Empty,
        WrongSize,       // not 128 times 1 to 4 bytes
        NoHeader,        // the first block does not begin with 00 FF FF FF FF FF FF 00
        WrongBlockCount, // byte 126 announces another number of extension blocks than follow
        WrongChecksum    // a block's bytes do not add up to 0 modulo 256
    };

    struct Result
    {
        Problem problem = NoProblem;
        int blocks = 0;       // the file's size in blocks, when it is a whole number of them
        int extensions = 0;   // the extension blocks the first block announces
        int damagedBlock = 0; // 1-based, with WrongChecksum
    };

    static constexpr int BlockSize = 128;
    static constexpr int MaxBlocks = 4;

    static Result check(const QByteArray& data);
};
