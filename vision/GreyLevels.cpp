#include "vision/GreyLevels.h"

#include "foundation/core/Rounding.h"

const std::array<uint8_t, kGreySums> &GreyOfSumTable()
{
    static const std::array<uint8_t, kGreySums> table = [] {
        std::array<uint8_t, kGreySums> t{};
        for (int s = 0; s < kGreySums; ++s)
            t[s] = static_cast<uint8_t>(RoundHalfEven(s / 3.0));
        return t;
    }();
    return table;
}

void BitmapToGray(Bitmap24 &bitmap)
{
    const auto &grey = GreyOfSumTable();
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t *p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
            const uint8_t v = grey[p[0] + p[1] + p[2]];
            p[0] = p[1] = p[2] = v;
        }
    }
}

cv::Mat GreyMat(const Bitmap24 &bitmap)
{
    if (bitmap.IsEmpty())
        return cv::Mat();
    const auto &grey = GreyOfSumTable();
    cv::Mat out(bitmap.Height(), bitmap.Width(), CV_8UC1);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *p = bitmap.Row(y);
        uint8_t *o = out.ptr<uint8_t>(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3)
            o[x] = grey[p[0] + p[1] + p[2]];
    }
    return out;
}
