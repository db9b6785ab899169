// Outside bytes through the BMP reader: a picture comes back whole or not at all, and what came
// back writes out and reads again unchanged.
#include "vision/PictureCodecs.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Bitmap24 picture;
    if (DecodeBmp(bytes, picture)) {
        Bitmap24 again;
        if (!DecodeBmp(EncodeBmp(picture), again) || again != picture)
            std::abort();
    }
    return 0;
}
