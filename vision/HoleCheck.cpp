/*
 * Finds a hole in a component window and counts the suspicious pixels around it. InspectHole
 * paints copper-like pixels pure red or pure blue in a working copy, and these colours then act as
 * marks: the chord search and RingCount both skip pure red. The chosen chord gives RingCount its
 * centre and diameter. The masks that select the pixels come from DrawRingMask, which lays one
 * filled ellipse over another.
 */
#include "vision/HoleCheck.h"

#include "foundation/core/Rounding.h"
#include "vision/GreyLevels.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool IsPureRed(const uint8_t *p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
}

// Fills the ellipse inscribed in the pixel box [x1, x2) x [y1, y2) with v, judged at pixel centres.
void FillEllipse(Bitmap24 &picture, int x1, int y1, int x2, int y2, uint8_t v)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    // Edges are whole numbers and pixel centres lie at + 0.5. In a 4 x 4 box at 0 the corner pixel
    // has dx = dy = -0.75, a sum of 1.125, and stays outside; its neighbour in the same row, with
    // 0.625, is filled.
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double a = (x2 - x1) / 2.0, b = (y2 - y1) / 2.0;
    for (int y = std::max(y1, 0); y < std::min(y2, picture.Height()); ++y) {
        const double dy = (y + 0.5 - cy) / b;
        uint8_t *row = picture.Row(y);
        for (int x = std::max(x1, 0); x < std::min(x2, picture.Width()); ++x) {
            const double dx = (x + 0.5 - cx) / a;
            if (dx * dx + dy * dy <= 1.0)
                row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
        }
    }
}

// The fullest column or row: size is its number of qualifying pixels, which need not be
// contiguous, and x, y is the centre taken from it. It stays at 0 and -1 when no pixel qualifies.
struct Chord
{
    int size = 0;
    int x = -1;
    int y = -1;
};

int RingCount(Bitmap24 &work, const Bitmap24 &mask, int x0, int y0, double diameter)
{
    // The 5 extra pixels keep the hole's edge out of the count: a diameter of 40 skips everything
    // within 25 of the centre.
    const double radius = diameter / 2 + 5;
    int count = 0;
    const int w = std::min(work.Width(), mask.Width());
    const int h = std::min(work.Height(), mask.Height());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t *p = work.Pixel(x, y);
            if (mask.Pixel(x, y)[0] != 255 || IsPureRed(p))
                continue;
            const double dx = x - x0, dy = y - y0;
            if (dx * dx + dy * dy <= radius * radius)
                continue;
            const int m = GreyOf(p[0], p[1], p[2]);
            // Counts pixels whose red is below their grey value or whose blue reaches it. Neutral
            // pixels count too, since their blue equals the grey. A counted pixel becomes (255, 0,
            // 0) with grey 85, which meets the test again, so a second pass over the same picture
            // is not lowered by the marks of the first.
            if (p[2] < m || p[0] >= m) {
                p[0] = 255;
                p[1] = p[2] = 0;
                ++count;
            }
        }
    }
    return count;
}

} // namespace

void DrawRingMask(Bitmap24 &picture, double innerFraction)
{
    if (picture.IsEmpty())
        return;
    const int w = picture.Width();
    const int h = picture.Height();
    picture.View().setTo(cv::Scalar(0, 0, 0));
    FillEllipse(picture, 0, 0, w, h, 255);
    // With 0.8 and a width of 100 the inner box runs from 20 to 79. At 0.5 or less its left edge
    // is not below its right edge, FillEllipse does nothing and the white ellipse stays whole.
    if (innerFraction > 0.01)
        FillEllipse(picture, RoundHalfEven((1 - innerFraction) * w), RoundHalfEven((1 - innerFraction) * h),
                    RoundHalfEven(innerFraction * w) - 1, RoundHalfEven(innerFraction * h) - 1, 0);
}

void THoleFunc::MakeEllipseMask(Bitmap24 &picture) const
{
    DrawRingMask(picture, 0);
}

void THoleFunc::InspectHole(const InspectionContext &context, Bitmap24 &picture, const Bitmap24 &mask,
                            int toleranceAdd, int limit, int &count) const
{
    if (picture.IsEmpty())
        return;
    Bitmap24 work = picture;
    const CopperReference &cu = context.copperRef;
    // The comparisons below are strict, so a rounded tolerance of 0 or less marks nothing.
    const double d = RoundHalfEven(toleranceAdd + cu.CuFZ);
    for (int y = 0; y < work.Height(); ++y) {
        uint8_t *p = work.Row(y);
        for (int x = 0; x < work.Width(); ++x, p += 3) {
            if (std::fabs(p[0] - cu.CuB) < d && std::fabs(p[1] - cu.CuG) < d &&
                std::fabs(p[2] - cu.CuR) < d) {
                const bool dark = p[2] < GreyOf(p[0], p[1], p[2]);
                p[0] = dark ? 255 : 0;
                p[1] = 0;
                p[2] = dark ? 0 : 255;
            }
        }
    }

    const int w = std::min(work.Width(), mask.Width());
    const int h = std::min(work.Height(), mask.Height());
    std::vector<int> columnCount(std::max(w, 0), 0), rowCount(std::max(h, 0), 0);
    std::vector<double> columnRowSum(std::max(w, 0), 0), rowColumnSum(std::max(h, 0), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (mask.Pixel(x, y)[0] != 255 || IsPureRed(work.Pixel(x, y)))
                continue;
            ++columnCount[x];
            columnRowSum[x] += y;
            ++rowCount[y];
            rowColumnSum[y] += x;
        }
    }
    Chord column, row;
    // The strict comparison keeps the first of equally full columns, and it also ensures a count
    // of at least 1 before the division. The mean y of the counted pixels is the centre along the
    // column.
    for (int x = 0; x < w; ++x)
        if (columnCount[x] > column.size)
            column = {columnCount[x], x, RoundHalfEven(columnRowSum[x] / columnCount[x])};
    for (int y = 0; y < h; ++y)
        if (rowCount[y] > row.size)
            row = {rowCount[y], RoundHalfEven(rowColumnSum[y] / rowCount[y]), y};
    // The column is taken only when it is more than 8 pixels shorter than the row: against a row
    // of 60, a column of 51 is chosen but one of 52 is not.
    const Chord chosen = column.size < row.size - 8 ? column : row;

    count = RingCount(work, mask, chosen.x, chosen.y, chosen.size);
    // The retry keeps the diameter, moves the centre to the middle of the window and replaces the
    // count, even by a smaller one. Marks of the first pass stay in the picture.
    if (count < limit)
        count = RingCount(work, mask, RoundHalfEven(work.Width() / 2.0), RoundHalfEven(work.Height() / 2.0),
                          chosen.size);
    picture = std::move(work);
}
