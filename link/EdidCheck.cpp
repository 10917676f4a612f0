// Whether a file's bytes are an EDID the switcher can take: one to four 128-byte blocks, the
// header, the count of extension blocks and every block's checksum.
#include "EdidCheck.h"

namespace {
const char header[] = {'\x00', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\x00'};
constexpr int ExtensionCountByte = 126;
} // namespace

EdidCheck::Result EdidCheck::check(const QByteArray& data)
{
    Result result;
    if (data.isEmpty()) {
        result.problem = Empty;
        return result;
    }
    if (data.size() % BlockSize != 0 || data.size() > MaxBlocks * BlockSize) {
        result.problem = WrongSize;
        return result;
    }
    result.blocks = data.size() / BlockSize;
    if (!data.startsWith(QByteArray::fromRawData(header, sizeof header))) {
        result.problem = NoHeader;
        return result;
    }
    result.extensions = quint8(data.at(ExtensionCountByte));
    if (result.extensions != result.blocks - 1) {
        result.problem = WrongBlockCount;
        return result;
    }
    for (int block = 0; block < result.blocks; ++block) {
        quint8 sum = 0;
        for (int i = block * BlockSize; i < (block + 1) * BlockSize; ++i)
            sum = quint8(sum + quint8(data.at(i)));
        if (sum != 0) {
            result.problem = WrongChecksum;
            result.damagedBlock = block + 1;
            return result;
        }
    }
    return result;
}
