/*
 * Converts pictures between Bitmap24 and three outside forms: JPEG bytes, 24-bit BMP bytes and
 * QImage. The encoders report failure as an empty QByteArray. The decoders fill a local cv::Mat
 * and assign the caller's picture as the last step, so each earlier return leaves it alone. Both
 * BMP directions share the header sizes and BmpStride, and they read and write numbers as
 * little-endian whatever the host. No state is kept between calls; each JPEG call makes its own
 * turbojpeg handle.
 */
#include "vision/PictureCodecs.h"

#include <QLoggingCategory>
#include <QtEndian>

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

Q_LOGGING_CATEGORY(lcCodecs, "aoi.vision")

struct TjHandleDeleter
{
    // unique_ptr runs the deleter only for a non-null handle, so a failed tjInit call never
    // reaches tjDestroy.
    void operator()(void *h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjHandleDeleter>;

constexpr int kBmpFileHeader = 14;
constexpr int kBmpInfoHeader = 40;

// Bytes per stored row: three per pixel, padded to a multiple of four. In 64 bits, because the
// padded row of the widest picture an int can count overflows an int.
qint64 BmpStride(qint64 width)
{
    // Adding 3 and clearing the two low bits rounds up to a multiple of four: width 5 gives 15 + 3
    // = 18, then 16; width 4 gives 12 + 3 = 15, then 12.
    return (3 * width + 3) & ~qint64{3};
}

uint32_t ReadU32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

int32_t ReadI32(const uchar *p)
{
    return qFromLittleEndian<qint32>(p);
}

uint16_t ReadU16(const uchar *p)
{
    return qFromLittleEndian<quint16>(p);
}

} // namespace

QByteArray EncodeJpeg(const Bitmap24 &bitmap, int quality)
{
    if (bitmap.IsEmpty())
        return QByteArray();
    TjHandle handle(tjInitCompress());
    if (!handle)
        return QByteArray();
    const cv::Mat &mat = bitmap.View();
    // A null pointer tells turbojpeg to allocate the output buffer itself, so the buffer must go
    // back through tjFree.
    unsigned char *out = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(handle.get(), mat.data, mat.cols, static_cast<int>(mat.step), mat.rows,
                               TJPF_BGR, &out, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0);
    QByteArray result;
    if (rc == 0)
        result = QByteArray(reinterpret_cast<const char *>(out), static_cast<qsizetype>(size));
    else
        qCWarning(lcCodecs) << "JPEG encoding failed:" << tjGetErrorStr2(handle.get());
    // Reached after success and failure alike; result already holds its own copy of the bytes.
    tjFree(out);
    return result;
}

bool DecodeJpeg(const QByteArray &jpeg, Bitmap24 &bitmap)
{
    if (jpeg.isEmpty())
        return false;
    TjHandle handle(tjInitDecompress());
    if (!handle)
        return false;
    auto *data = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    // The header is read first because the matrix must have its final size before the pixels are
    // decoded into it.
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsamp, &colorspace) != 0 ||
        width < 1 || height < 1) {
        qCWarning(lcCodecs) << "Not a JPEG picture:" << tjGetErrorStr2(handle.get());
        return false;
    }
    // The two empty handlers let a failed allocation fall through to the warning and the false at
    // the end.
    try {
        cv::Mat mat(height, width, CV_8UC3);
        // Warnings (truncated data, damaged segments) count as failure: a half-grey picture must
        // not stand in for a stored one.
        if (tjDecompress2(handle.get(), data, size, mat.data, width, static_cast<int>(mat.step), height,
                          TJPF_BGR, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
            qCWarning(lcCodecs) << "JPEG decoding failed:" << tjGetErrorStr2(handle.get());
            return false;
        }
        bitmap = Bitmap24(mat);
        return true;
    } catch (const std::bad_alloc &) {
    } catch (const cv::Exception &) {
    }
    qCWarning(lcCodecs) << "JPEG picture too large:" << width << "x" << height;
    return false;
}

QByteArray EncodeBmp(const Bitmap24 &bitmap)
{
    if (bitmap.IsEmpty())
        return QByteArray();
    const int w = bitmap.Width();
    const int h = bitmap.Height();
    const qint64 stride = BmpStride(w);
    const qint64 imageSize = stride * h;
    const qint64 fileSize = kBmpFileHeader + kBmpInfoHeader + imageSize;
    // The size field of the file header has 32 bits, so a longer file could not state its own
    // length.
    if (fileSize > std::numeric_limits<quint32>::max())
        return QByteArray();
    // The zero fill supplies the header fields not written below and the padding at the end of
    // each row. A 5 x 2 picture takes 14 + 40 + 2 * 16 = 86 bytes.
    QByteArray out(static_cast<qsizetype>(fileSize), '\0');
    auto *p = reinterpret_cast<uchar *>(out.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(static_cast<quint32>(fileSize), p + 2);
    qToLittleEndian<quint32>(kBmpFileHeader + kBmpInfoHeader, p + 10);
    uchar *info = p + kBmpFileHeader;
    qToLittleEndian<quint32>(kBmpInfoHeader, info);
    qToLittleEndian<qint32>(w, info + 4);
    qToLittleEndian<qint32>(h, info + 8);
    qToLittleEndian<quint16>(1, info + 12);
    qToLittleEndian<quint16>(24, info + 14);
    qToLittleEndian<quint32>(0, info + 16); // uncompressed
    qToLittleEndian<quint32>(static_cast<quint32>(imageSize), info + 20);
    uchar *pixels = info + kBmpInfoHeader;
    // Rows are stored bottom-up: with h = 3, row 0 goes to stored position 2 and row 2 to position
    // 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels + static_cast<qint64>(h - 1 - y) * stride, bitmap.Row(y),
                    3 * static_cast<size_t>(w));
    return out;
}

bool DecodeBmp(const QByteArray &bmp, Bitmap24 &bitmap)
{
    const qint64 size = bmp.size();
    const auto *p = reinterpret_cast<const uchar *>(bmp.constData());
    // The length test stands first, so short input stops there; the fixed fields read below all
    // lie within these first 54 bytes.
    if (size < kBmpFileHeader + kBmpInfoHeader || p[0] != 'B' || p[1] != 'M') {
        qCWarning(lcCodecs) << "Not a BMP picture";
        return false;
    }
    const qint64 offset = ReadU32(p + 10);
    const uchar *info = p + kBmpFileHeader;
    const qint64 infoSize = ReadU32(info);
    const qint64 width = ReadI32(info + 4);
    // Kept in 64 bits so that negating the lowest 32-bit value does not overflow.
    const qint64 rawHeight = ReadI32(info + 8);
    const int planes = ReadU16(info + 12);
    const int bits = ReadU16(info + 14);
    const uint32_t compression = ReadU32(info + 16);
    if (infoSize < kBmpInfoHeader || kBmpFileHeader + infoSize > size || planes != 1 || bits != 24 ||
        compression != 0) {
        qCWarning(lcCodecs) << "Unsupported BMP: header" << infoSize << "bits" << bits << "compression"
                            << compression;
        return false;
    }
    // A negative height means that the top row is stored first.
    const bool topDown = rawHeight < 0;
    const qint64 height = topDown ? -rawHeight : rawHeight;
    // The width limit keeps 3 * width within an int.
    if (width < 1 || height < 1 || width > std::numeric_limits<int>::max() / 3) {
        qCWarning(lcCodecs) << "BMP with a bad size:" << width << "x" << rawHeight;
        return false;
    }
    const qint64 stride = BmpStride(width);
    // Dividing the remaining bytes by the stride counts the whole rows present. For 5 x 2 with
    // offset 54, 86 bytes leave 32 / 16 = 2 rows and pass, while 85 bytes leave 31 / 16 = 1 and
    // fail. The last row must therefore carry its padding too.
    if (offset < kBmpFileHeader + infoSize || offset > size || (size - offset) / stride < height) {
        qCWarning(lcCodecs) << "BMP pixel data truncated or misplaced";
        return false;
    }
    try {
        cv::Mat mat(static_cast<int>(height), static_cast<int>(width), CV_8UC3);
        for (qint64 y = 0; y < height; ++y) {
            const qint64 storedRow = topDown ? y : height - 1 - y;
            std::memcpy(mat.ptr<uchar>(static_cast<int>(y)), p + offset + storedRow * stride,
                        static_cast<size_t>(3 * width));
        }
        bitmap = Bitmap24(mat);
        return true;
    } catch (const std::bad_alloc &) {
    } catch (const cv::Exception &) {
    }
    qCWarning(lcCodecs) << "BMP picture too large:" << width << "x" << height;
    return false;
}

QImage ToQImage(Bitmap24 &&bitmap)
{
    if (bitmap.IsEmpty())
        return QImage();
    // The matrix header travels with the image and releases the pixels when the image goes.
    auto *keeper = new cv::Mat(std::move(bitmap.View()));
    // The matrix was moved from, so the source is reset to a plain empty bitmap.
    bitmap = Bitmap24();
    return QImage(
        keeper->data, keeper->cols, keeper->rows, static_cast<qsizetype>(keeper->step), QImage::Format_BGR888,
        [](void *m) { delete static_cast<cv::Mat *>(m); }, keeper);
}

QImage ToQImage(const Bitmap24 &bitmap)
{
    Bitmap24 copy(bitmap);
    return ToQImage(std::move(copy));
}

Bitmap24 FromQImage(const QImage &image)
{
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return Bitmap24();
    // BGR888 has the byte order blue, green, red that the rows of a Bitmap24 use, so whole rows
    // can be copied below.
    const QImage bgr =
        image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
    Bitmap24 out(bgr.width(), bgr.height());
    // Copied row by row because the padding of the two row layouts may differ; only the 3 * width
    // pixel bytes are taken.
    for (int y = 0; y < bgr.height(); ++y)
        std::memcpy(out.Row(y), bgr.constScanLine(y), 3 * static_cast<size_t>(bgr.width()));
    return out;
}
