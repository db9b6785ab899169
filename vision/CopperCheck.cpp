/*
 * Makes black-and-white copper masks and compares two of them. SegmentCopper overwrites a colour
 * window with its mask and cleans it with the 3 x 3 operations; CheckImpurity then takes a
 * standard and a test mask of equal size, shrinks the standard's copper with the same erosion and
 * counts black test pixels inside it. Both masks must therefore be finished before the check.
 */
#include "vision/CopperCheck.h"

#include "foundation/core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

void SetGrey(uint8_t *p, uint8_t v)
{
    p[0] = p[1] = p[2] = v;
}

// Round(sum of the nine blue bytes around (x, y) / 255).
int NeighbourhoodUnits(const Bitmap24 &picture, int x, int y)
{
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        const uint8_t *row = picture.Row(y + dy);
        for (int dx = -1; dx <= 1; ++dx)
            sum += row[3 * (x + dx)];
    }
    // In a pure black-and-white picture this is the number of white pixels among the nine, from 0
    // to 9.
    return RoundHalfEven(sum / 255.0);
}

// Applies rule to each inner pixel; a negative result leaves the pixel as it is. A picture under 3
// pixels in either direction has no inner pixels and stays unchanged.
template <typename Rule> void Morph3x3(Bitmap24 &picture, Rule rule)
{
    if (picture.Width() < 3 || picture.Height() < 3)
        return;
    // The rule reads this copy, so a pixel changed in this pass does not influence its neighbours.
    const Bitmap24 copy = picture;
    for (int y = 1; y < picture.Height() - 1; ++y) {
        for (int x = 1; x < picture.Width() - 1; ++x) {
            const int v = rule(copy.Pixel(x, y)[0], copy, x, y);
            if (v >= 0)
                SetGrey(picture.Pixel(x, y), static_cast<uint8_t>(v));
        }
    }
}

bool Black(const Bitmap24 &picture, int x, int y)
{
    return picture.Pixel(x, y)[0] == 0;
}

} // namespace

void Erode3x3(Bitmap24 &picture)
{
    Morph3x3(picture, [](uint8_t blue, const Bitmap24 &copy, int x, int y) {
        if (blue != 255)
            return -1;
        // Eight white pixels and one black give 8, so the centre turns black.
        return NeighbourhoodUnits(copy, x, y) == 9 ? 255 : 0;
    });
}

void Dilate3x3(Bitmap24 &picture)
{
    Morph3x3(picture, [](uint8_t blue, const Bitmap24 &copy, int x, int y) {
        if (blue != 0)
            return -1;
        return NeighbourhoodUnits(copy, x, y) > 0 ? 255 : 0;
    });
}

bool TCuFunc::SegmentCopper(const InspectionContext &context, Bitmap24 &window, int a, int b) const
{
    if (window.IsEmpty())
        return true;
    const CopperReference &cu = context.copperRef;
    if (!cu.IsSet()) {
        window.View().setTo(cv::Scalar(0, 0, 0));
        return false;
    }
    // With CuR 180, CuG and CuB 90 each, CuFZ 5, a 20 and b 10, red must lie in 155 to 205 and its
    // share in 0.3 to 0.7.
    const int r0 = RoundHalfEven(cu.CuR);
    const int t = a + RoundHalfEven(cu.CuFZ);
    const float s0 = static_cast<float>(cu.CuR) / static_cast<float>(cu.CuR + cu.CuG + cu.CuB);
    const float u = static_cast<float>(b + 10) / 100.0f;
    for (int y = 0; y < window.Height(); ++y) {
        uint8_t *p = window.Row(y);
        for (int x = 0; x < window.Width(); ++x, p += 3) {
            const int sum = p[0] + p[1] + p[2];
            const bool redOk = std::abs(p[2] - r0) <= t;
            // A black pixel has no share (0 / 0), so the red test alone decides about it.
            const bool shareOk =
                sum == 0 || std::fabs(static_cast<float>(p[2]) / static_cast<float>(sum) - s0) <= u;
            SetGrey(p, redOk && shareOk ? 255 : 0);
        }
    }
    // Both erosions must come first. Away from the border a white 4 x 4 square shrinks to 2 x 2
    // and vanishes, while a 5 x 5 one shrinks to a single pixel and grows back.
    Erode3x3(window);
    Erode3x3(window);
    Dilate3x3(window);
    Dilate3x3(window);
    return true;
}

bool TCuFunc::CheckImpurity(const Bitmap24 &standardMask, const Bitmap24 &testMask, int &count) const
{
    if (standardMask.IsEmpty() || testMask.IsEmpty() || standardMask.Width() != testMask.Width() ||
        standardMask.Height() != testMask.Height())
        return false;
    Bitmap24 inner = standardMask;
    Erode3x3(inner);
    Erode3x3(inner);
    const int w = testMask.Width();
    const int h = testMask.Height();
    int found = 0;
    // The erosions leave border pixels as they were, so the outer two rows and columns are not
    // judged.
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) {
            if (inner.Pixel(x, y)[0] != 255 || !Black(testMask, x, y))
                continue;
            int left = 0;
            for (int i = x; i >= 1 && Black(testMask, i, y); --i)
                ++left;
            int right = 0;
            for (int i = x; i <= w - 2 && Black(testMask, i, y); ++i)
                ++right;
            int up = 0;
            for (int j = y; j >= 0 && Black(testMask, x, j); --j)
                ++up;
            int down = 0;
            for (int j = y; j < h && Black(testMask, x, j); ++j)
                ++down;
            // Both runs of a direction include the pixel itself, hence the - 1: left 3 and right 2
            // make a run of 4, which is just long enough.
            if (std::max(left + right - 1, up + down - 1) < 4)
                continue;
            int blackAround = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    blackAround += Black(testMask, x + dx, y + dy) ? 1 : 0;
            if (blackAround >= 2)
                ++found;
        }
    }
    // count holds the allowed number until this comparison and is then overwritten, so a caller
    // must set it again before the next check.
    const bool pass = count >= found;
    count = found;
    return pass;
}
