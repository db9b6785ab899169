// The serial scanner's code cutter on arbitrary bytes fed in arbitrary pieces: it never crashes,
// every carriage return ends exactly one code, and no code keeps a line end or outer blanks.
#include "machine/RcvThread.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the size of the pieces the port delivers, as reads of up to 200 bytes do.
    const size_t piece = 1 + data[0] % 200;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    ScanCodeCutter cutter;
    qsizetype codes = 0;
    for (qsizetype at = 0; at < bytes.size(); at += static_cast<qsizetype>(piece)) {
        for (const QString &code : cutter.Feed(bytes.mid(at, static_cast<qsizetype>(piece)))) {
            ++codes;
            if (code.contains(QLatin1Char('\r')) || code.contains(QLatin1Char('\n')) || code != code.trimmed())
                std::abort();
        }
    }
    if (codes != bytes.count('\r'))
        std::abort();
    return 0;
}
