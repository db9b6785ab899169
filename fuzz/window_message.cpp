// The single-instance link's message reader on arbitrary bytes: it never crashes, and whatever it
// accepts is a message whose encoding reads back the same.
#include "apps/zep970/WindowMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    int message = 0;
    if (DecodeWindowMessage(text, message)) {
        int again = -1;
        if (!DecodeWindowMessage(EncodeWindowMessage(message, 0, 0), again) || again != message)
            std::abort();
    }
    return 0;
}
