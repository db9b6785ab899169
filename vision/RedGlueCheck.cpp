/*
 * Measures dark red pixels in two passes over the same rows. FindGlueEdge builds a column profile
 * and derives the left column of the band, then ClassifyGlueBand recolours the picture and counts.
 * InspectRedGlue must keep that order, since the second pass overwrites the pixels the first one
 * reads. BinarizeRedGlue is a separate preview with its own limits.
 */
#include "vision/RedGlueCheck.h"

#include "foundation/core/Rounding.h"
#include "vision/GreyLevels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

void SetPixel(uint8_t *p, uint8_t b, uint8_t g, uint8_t r)
{
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// Leaves out 8 % of the height plus rowOffset at both ends, so the offset narrows the range and
// does not move it. Height 100 gives rows 8 to 91, and with offset 10 rows 18 to 81. A large
// offset puts bottom above top, and loops over the range then do nothing.
void GlueRows(int height, int rowOffset, int &top, int &bottom)
{
    top = std::clamp(rowOffset + RoundHalfEven(0.08 * height), 0, std::max(height - 1, 0));
    bottom = top < height ? height - top - 1 : 0;
    bottom = std::min(bottom, height - 1);
}

} // namespace

void FindGlueEdge(const Bitmap24 &picture, int shift, int rowOffset, int &column, double &mean)
{
    column = 0;
    mean = 0;
    const int w = picture.Width();
    const int h = picture.Height();
    if (picture.IsEmpty())
        return;
    int top = 0, bottom = 0;
    GlueRows(h, rowOffset, top, bottom);
    int found = 0;
    // Narrower pictures skip the search and keep found at 0.
    if (w > 5) {
        std::vector<int64_t> profile(w, 0);
        for (int y = top; y <= bottom; ++y) {
            const uint8_t *p = picture.Row(y);
            // Blue counts twice: bytes 100, 60, 40 in B, G, R give (200 + 100) / 4 = 75.
            for (int x = 0; x < w; ++x, p += 3)
                profile[x] += RoundHalfEven((2 * p[0] + p[1] + p[2]) / 4.0);
        }
        // Smoothing writes to a second vector so that each mean uses raw neighbours; the two end
        // columns keep their raw sums.
        std::vector<int64_t> smooth = profile;
        for (int x = 1; x < w - 1; ++x)
            smooth[x] = RoundHalfEven64((profile[x - 1] + profile[x] + profile[x + 1]) / 3.0);
        const int start = RoundHalfEven(2.0 * w / 3);
        found = start;
        int64_t best = 0;
        // Runs leftwards from two thirds of the width, looking for brightness that falls to the
        // right. The strict comparison keeps the rightmost of equal drops, and without a drop the
        // start column stands. From w = 6 on, j + 1 stays inside the profile.
        for (int j = start; j >= 0; --j) {
            const int64_t drop = std::max<int64_t>(0, smooth[j] - smooth[j + 1]);
            if (drop > best) {
                best = drop;
                found = j;
            }
        }
    }
    // The band begins three columns left of the drop, moved by shift: found 20 with shift 5 gives
    // column 22.
    column = std::min(std::max(0, found + shift - 3), w - 1);
    int64_t sum = 0;
    int64_t bytes = 0;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t *p = picture.Row(y);
        for (int x = column; x < w; ++x) {
            sum += p[3 * x] + p[3 * x + 1] + p[3 * x + 2];
            bytes += 3;
        }
    }
    mean = bytes > 0 ? double(sum) / double(bytes) : 0;
}

int ClassifyGlueBand(Bitmap24 &picture, int firstColumn, int lastColumn, int topRow, int bottomRow,
                     int darkLimit)
{
    const int x0 = firstColumn, x1 = lastColumn;
    // Last counted column, which leaves out roughly the right third. Columns 40 to 99 give 57 / 3
    // = 19 and d = 99 - 19 + 1 = 81, so dark pixels in 82 to 99 turn green uncounted.
    const int d = std::max(x0, x1 - RoundHalfEven(std::max(x1 - x0 - 2, 0) / 3.0) + 1);
    int counted = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            if (x < x0 || x > x1 || y < topRow || y > bottomRow) {
                SetPixel(p, 128, 128, 128);
                continue;
            }
            const int f = std::max({p[0], p[1], p[2]});
            // Ties pass as red, so a grey (50, 50, 50) goes on to the brightness test.
            if (p[2] < f) {
                SetPixel(p, 255, 0, 0);
            } else if (f < darkLimit) {
                if (x <= d) {
                    SetPixel(p, 0, 0, 0);
                    ++counted;
                } else {
                    SetPixel(p, 0, 255, 0);
                }
            } else {
                SetPixel(p, 0, 0, 255);
            }
        }
    }
    return counted;
}

int InspectRedGlue(const Bitmap24 &standard, Bitmap24 &test, int darkLimit, int &shift, int rowOffset,
                   int /*ignored*/)
{
    // The standard serves only for this size check; on a mismatch neither shift nor test is
    // changed.
    if (standard.IsEmpty() || standard.Width() != test.Width() || standard.Height() != test.Height())
        return 100;
    shift = std::clamp(shift, -15, 15);
    int edge = 0;
    double mean = 0;
    FindGlueEdge(test, shift, rowOffset, edge, mean);
    int top = 0, bottom = 0;
    GlueRows(test.Height(), rowOffset, top, bottom);
    return ClassifyGlueBand(test, edge, test.Width() - 1, top, bottom, darkLimit);
}

void BinarizeRedGlue(Bitmap24 &picture, int darkLimit, int brightLimit)
{
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            const int b = p[0], g = p[1], r = p[2];
            const int f = std::max({b, g, r});
            const int m = GreyOf(b, g, r);
            if (f < brightLimit && m < darkLimit) {
                const uint8_t v = r < m ? 255 : 0;
                SetPixel(p, 0, v, v);
            } else if (r >= m && g < m && b < m) {
                // A pixel in which only red reaches the grey value is judged by its other two
                // bytes: 60 and 80 average 70, which gives red at darkLimit 70 and black at 71.
                if (RoundHalfEven((b + g) / 2.0) >= darkLimit)
                    SetPixel(p, 0, 0, 255);
                else
                    SetPixel(p, 0, 0, 0);
            } else {
                SetPixel(p, b >= m ? 255 : 0, g >= m ? 255 : 0, r >= m ? 255 : 0);
            }
        }
    }
}
