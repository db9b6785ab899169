#include "vision/WindowCutting.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/ColorModes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

// Fixed-point positions far outside any picture are held here, so that a huge or non-finite centre
// or step only repeats a border pixel.
constexpr float kFixedLimit = 1073741824.0f; // 2^30
constexpr int kFixedLimitInt = 1 << 30;

// Round to the nearest fixed-point position, halves to even. The conversion instruction rounds in
// the default mode, exactly as RoundHalfEven does, without a library call in the inner loop.
inline int ToFixed(float v)
{
    if (!(v > -kFixedLimit))
        return -kFixedLimitInt;
    if (!(v < kFixedLimit))
        return kFixedLimitInt;
#if defined(__SSE2__)
    return _mm_cvt_ss2si(_mm_set_ss(v));
#else
    return static_cast<int>(std::lrint(v));
#endif
}

// The source picture's layout held in locals, so that writing output bytes does not make the
// compiler reload it for every pixel.
struct Source
{
    explicit Source(const cv::Mat &m) : data(m.data), step(m.step[0]), cols(m.cols), rows(m.rows) {}
    const uint8_t *Row(int y) const { return data + step * static_cast<size_t>(y); }
    const uint8_t *data;
    size_t step;
    int cols;
    int rows;
};

inline uint8_t Blend(const uint8_t *p0, const uint8_t *p1, unsigned fx, unsigned fy)
{
    const unsigned top = p0[0] * (1024u - fx) + p0[3] * fx;
    const unsigned bottom = p1[0] * (1024u - fx) + p1[3] * fx;
    return static_cast<uint8_t>(((top >> 10) * (1024u - fy) + (bottom >> 10) * fy) >> 10);
}

// One output pixel from the source position (x, y) in 1/1024 pixels: bilinear inside, the nearest
// pixel of the picture at and beyond the last row and column.
inline __attribute__((always_inline)) void SamplePixel(const Source &src, int x, int y, uint8_t *out)
{
    const int r = x >> 10;
    const int k = y >> 10;
    if (x >= 0 && y >= 0 && r < src.cols - 1 && k < src.rows - 1) {
        const unsigned fx = static_cast<unsigned>(x) & 1023u;
        const unsigned fy = static_cast<unsigned>(y) & 1023u;
        const uint8_t *p0 = src.Row(k) + 3 * r;
        const uint8_t *p1 = p0 + src.step;
        const uint8_t b = Blend(p0, p1, fx, fy);
        const uint8_t g = Blend(p0 + 1, p1 + 1, fx, fy);
        const uint8_t red = Blend(p0 + 2, p1 + 2, fx, fy);
        out[0] = b;
        out[1] = g;
        out[2] = red;
        return;
    }
    const int row = y < 0 ? 0 : std::min(k, src.rows - 1);
    const int col = x < 0 ? 0 : std::min(r, src.cols - 1);
    const uint8_t *p = src.Row(row) + 3 * col;
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

// Fills dst when the source column depends only on the output column and the source row only on
// the output row (no rotation). Gives exactly the pixels of SamplePixel at each (colFixed[i],
// rowFixed[j]), copying whole runs of pixels where no blending is needed.
void FillSeparable(const cv::Mat &srcMat, cv::Mat &dst, const std::vector<int> &colFixed,
                   const std::vector<int> &rowFixed)
{
    const Source src(srcMat);
    const int w = dst.cols;
    std::vector<int> colIndex(w);
    bool columnsWhole = true; // every column that can blend has no fraction
    for (int i = 0; i < w; ++i) {
        const int x = colFixed[i];
        const int r = x >> 10;
        const bool inside = x >= 0 && r < src.cols - 1;
        colIndex[i] = x < 0 ? 0 : std::min(r, src.cols - 1);
        if (inside && (x & 1023) != 0)
            columnsWhole = false;
    }
    // Runs of output columns that read consecutive source columns: (first output column, length).
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < w;) {
        int n = 1;
        while (i + n < w && colIndex[i + n] == colIndex[i] + n)
            ++n;
        runs.emplace_back(i, n);
        i += n;
    }

    for (int j = 0; j < dst.rows; ++j) {
        const int y = rowFixed[j];
        const int k = y >> 10;
        const bool rowInside = y >= 0 && k < src.rows - 1;
        uint8_t *out = dst.ptr<uint8_t>(j);
        if (!rowInside || (columnsWhole && (y & 1023) == 0)) {
            const int row = y < 0 ? 0 : std::min(k, src.rows - 1);
            const uint8_t *in = src.Row(row);
            for (const auto &[first, length] : runs)
                std::memcpy(out + 3 * first, in + 3 * colIndex[first], 3 * static_cast<size_t>(length));
            continue;
        }
        for (int i = 0; i < w; ++i)
            SamplePixel(src, colFixed[i], y, out + 3 * i);
    }
}

// Gives destination the size w x h. Its pixels are kept when it has that size already and shares
// none with source, since every pixel is written afterwards.
void PrepareDestination(const Bitmap24 &source, Bitmap24 &destination, int w, int h)
{
    const cv::Mat &dst = destination.View();
    const cv::Mat &src = source.View();
    const bool overlaps = dst.datastart < src.dataend && src.datastart < dst.dataend;
    if (destination.Width() != w || destination.Height() != h || overlaps)
        destination.SetSize(w, h);
}

} // namespace

void CutRotatedWindow(const Bitmap24 &source, Bitmap24 &destination, int w, double centreX, double centreY,
                      double angle, double stepX, double stepY, int h)
{
    if (source.IsEmpty() || w < 1 || h < 1)
        return;
    if (&source == &destination) {
        const Bitmap24 copy = source;
        CutRotatedWindow(copy, destination, w, centreX, centreY, angle, stepX, stepY, h);
        return;
    }
    const double t = angle * std::numbers::pi / 180.0;
    const float s = static_cast<float>(std::sin(t) * 1024.0);
    const float c = static_cast<float>(std::cos(t) * 1024.0);
    const float sx = static_cast<float>(stepX);
    const float sy = static_cast<float>(stepY);

    // Output column i, row j: u = i - w/2, v = h/2 - j; X = 1024·cx + sx·(u·c - v·s),
    // Y = 1024·cy - sy·(v·c + u·s), walked from the top-left output pixel.
    const float u0 = -static_cast<float>(w) / 2.0f;
    const float v0 = static_cast<float>(h) / 2.0f;
    float rowX = static_cast<float>(1024.0 * centreX + double(sx) * (double(u0) * c - double(v0) * s));
    float rowY = static_cast<float>(1024.0 * centreY - double(sy) * (double(v0) * c + double(u0) * s));
    const float alongX = sx * c; // next column
    const float alongY = -sy * s;
    const float downX = sx * s; // next row (v one less)
    const float downY = sy * c;

    PrepareDestination(source, destination, w, h);
    const Source src(source.View());
    cv::Mat &dst = destination.View();

    if (downX == 0.0f && alongY == 0.0f) {
        // No rotation: the row walk is the same on every row and the row position the same along a
        // row, so each is walked once.
        std::vector<int> colFixed(w), rowFixed(h);
        float x = rowX;
        for (int i = 0; i < w; ++i, x += alongX)
            colFixed[i] = ToFixed(x);
        for (int j = 0; j < h; ++j, rowY += downY)
            rowFixed[j] = ToFixed(rowY);
        FillSeparable(source.View(), dst, colFixed, rowFixed);
        return;
    }
    for (int j = 0; j < h; ++j) {
        float x = rowX, y = rowY;
        uint8_t *out = dst.ptr<uint8_t>(j);
        for (int i = 0; i < w; ++i, out += 3) {
            SamplePixel(src, ToFixed(x), ToFixed(y), out);
            x += alongX;
            y += alongY;
        }
        rowX += downX;
        rowY += downY;
    }
}

void CutComponentWindow(const Bitmap24 &field, Bitmap24 &destination, double angle, double width,
                        double height, double centreX, double centreY, double marginX, double marginY,
                        double windowPixelsPerMm, double picturePixelsPerMmX, double picturePixelsPerMmY)
{
    const double wd = width + 2 * std::fabs(marginX) * windowPixelsPerMm;
    const double hd = height + 2 * std::fabs(marginY) * windowPixelsPerMm;
    // A size that is not a number or does not fit an int cannot be cut (the NaN test is inside).
    if (!(wd > -1.0 && wd < INT_MAX && hd > -1.0 && hd < INT_MAX))
        return;
    const int w = RoundHalfEven(wd);
    const int h = RoundHalfEven(hd);
    CutRotatedWindow(field, destination, w, centreX, centreY, angle, picturePixelsPerMmX / windowPixelsPerMm,
                     picturePixelsPerMmY / windowPixelsPerMm, h);
}

void CutComponentWindowSmoothed(const Bitmap24 &field, Bitmap24 &destination, int colorMode, double angle,
                                double width, double height, double centreX, double centreY, double marginX,
                                double marginY, double windowPixelsPerMm, double picturePixelsPerMmX,
                                double picturePixelsPerMmY, int colorSubMode)
{
    Bitmap24 work;
    CutComponentWindow(field, work, angle, width, height, centreX, centreY, marginX, marginY,
                       windowPixelsPerMm, picturePixelsPerMmX, picturePixelsPerMmY);
    ApplyColorMode(work, colorMode, colorSubMode);
    GaussianSmooth3x3(work, destination, colorSubMode == 0);
}

void ResampleBitmap(const Bitmap24 &source, Bitmap24 &destination)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return;
    if (&source == &destination)
        return; // the same size: a copy onto itself
    const cv::Mat &dstMat = destination.View();
    const cv::Mat &srcMat = source.View();
    if (dstMat.datastart < srcMat.dataend && srcMat.datastart < dstMat.dataend) {
        const Bitmap24 copy = source; // the destination shares pixels with the source
        ResampleBitmap(copy, destination);
        return;
    }
    const int w = destination.Width(), h = destination.Height();
    const float stepX = static_cast<float>(source.Width()) / static_cast<float>(w);
    const float stepY = static_cast<float>(source.Height()) / static_cast<float>(h);
    const float alongX = 1024.0f * stepX;
    const float downY = 1024.0f * stepY;
    std::vector<int> colFixed(w), rowFixed(h);
    float x = 0;
    for (int i = 0; i < w; ++i, x += alongX)
        colFixed[i] = ToFixed(x);
    float y = 0;
    for (int j = 0; j < h; ++j, y += downY)
        rowFixed[j] = ToFixed(y);
    FillSeparable(source.View(), destination.View(), colFixed, rowFixed);
}

void RescaleBitmap(Bitmap24 &bitmap, double newPixelsPerMm, double oldPixelsPerMm)
{
    if (!(oldPixelsPerMm > 0) || newPixelsPerMm == oldPixelsPerMm || bitmap.IsEmpty())
        return;
    const int w = RoundHalfEven(newPixelsPerMm * bitmap.Width() / oldPixelsPerMm);
    const int h = RoundHalfEven(newPixelsPerMm * bitmap.Height() / oldPixelsPerMm);
    Bitmap24 resized(w, h);
    if (resized.IsEmpty()) {
        bitmap = Bitmap24();
        return;
    }
    ResampleBitmap(bitmap, resized);
    bitmap = std::move(resized);
}

Bitmap24 CutAreaAt(const Bitmap24 &picture, double left, double top, int w, int h)
{
    if (w < 1 || h < 1)
        return Bitmap24();
    Bitmap24 area(w, h);
    if (left == std::floor(left) && top == std::floor(top)) {
        CopyPicture24(picture, area, -static_cast<int>(left), -static_cast<int>(top));
        return area;
    }
    CutRotatedWindow(picture, area, w, left + w / 2.0, top + h / 2.0, 0, 1, 1, h);
    return area;
}
