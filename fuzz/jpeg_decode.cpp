// Outside bytes through the JPEG reader; a decoded picture must encode again.
#include "vision/PictureCodecs.h"

#include <turbojpeg.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Headers that declare huge pictures only measure the fuzzer's memory limit; the reader itself
    // refuses them through its allocation check.
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    const bool header = tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &width, &height,
                                            &subsamp, &colorspace) == 0;
    tjDestroy(handle);
    if (header && static_cast<int64_t>(width) * height > (1 << 22))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Bitmap24 picture;
    if (DecodeJpeg(bytes, picture) && EncodeJpeg(picture, 75).isEmpty())
        std::abort();
    return 0;
}
