/*
 * Sorts the pixels of a located window into a few pure marker colours, using levels measured on a
 * standard picture of equal size, and turns the shares of those markers into a result code. The
 * body check compares the centre with the standard's strongest channel and the corners with a
 * given grey split. The end check takes its thresholds from the darkest pixels of the standard's
 * strip and judges the window in stages, stopping at the first failure. Both recolour a working
 * copy, so a pixel must be read before it is marked and counted after.
 */
#include "vision/ChipReinspection.h"

#include "foundation/core/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kCodePassed = 10;

// Pixel bytes run blue, green, red, so the marker with 255 first is blue. Shares are counted by
// comparing with these exact values.
const uint8_t kWhite[3] = {255, 255, 255};
const uint8_t kBlack[3] = {0, 0, 0};
const uint8_t kBlueMark[3] = {255, 0, 0};
const uint8_t kGreenMark[3] = {0, 255, 0};
const uint8_t kRedMark[3] = {0, 0, 255};

void Set(uint8_t *p, const uint8_t (&colour)[3])
{
    p[0] = colour[0];
    p[1] = colour[1];
    p[2] = colour[2];
}

bool Is(const uint8_t *p, const uint8_t (&colour)[3])
{
    return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
}

int GreyOfPixel(const uint8_t *p)
{
    return RoundHalfEven((p[0] + p[1] + p[2]) / 3.0);
}

// A block of the picture: columns x0..x1 and rows y0..y1, inclusive, clamped into the picture.
struct Block
{
    // The defaults describe an empty block: x1 = -1 lies before x0 = 0. Clamping can also leave an
    // end before its start, and the max with 0 keeps two negative sides from multiplying to a
    // positive count.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int Pixels() const { return std::max(0, x1 - x0 + 1) * std::max(0, y1 - y0 + 1); }
};

Block Clamped(int x0, int y0, int x1, int y1, int width, int height)
{
    return {std::max(0, x0), std::max(0, y0), std::min(width - 1, x1), std::min(height - 1, y1)};
}

// The share of pixels of the block that have the colour; 0 for a block without pixels.
double ShareOf(const Bitmap24 &picture, const Block &b, const uint8_t (&colour)[3])
{
    if (b.Pixels() == 0)
        return 0;
    int count = 0;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x)
            count += Is(picture.Pixel(x, y), colour) ? 1 : 0;
    return static_cast<double>(count) / b.Pixels();
}

// Mean of the darkest values making up the first count pixels of the histogram.
double DarkestMean(const std::array<int, 256> &histogram, int count)
{
    // The last value met may be taken in part. With count 5, three pixels of value 10 and four of
    // value 20, it takes 3 and 2 and returns (30 + 40) / 5 = 14.
    int remaining = count;
    double sum = 0;
    for (int v = 0; v < 256 && remaining > 0; ++v) {
        const int take = std::min(histogram[static_cast<size_t>(v)], remaining);
        sum += static_cast<double>(take) * v;
        remaining -= take;
    }
    return sum / std::max(1, count - remaining);
}

struct Classified
{
    int white = 0, black = 0, blue = 0, green = 0, red = 0;
    int NonWhite() const { return black + blue + green + red; }
    // An all-white part has no non-white pixel to divide by: it counts as wholly coloured.
    double ColouredShare() const { return NonWhite() > 0 ? double(blue + green) / NonWhite() : 1.0; }
    double RedShare() const { return NonWhite() > 0 ? double(red) / NonWhite() : 0.0; }
};

// Whitens the bright pixels of the columns x0..x1 of the copy and marks the others by their largest
// channel; level is the colour level (dark + 120 or dark + 160). blackColumns counts columns with at
// least minBlack black pixels.
Classified ClassifyColumns(Bitmap24 &copy, int x0, int x1, int bright, int dark, int level, int minBlack,
                           int *blackColumns)
{
    Classified c;
    for (int x = x0; x <= x1; ++x) {
        int columnBlack = 0;
        for (int y = 0; y < copy.Height(); ++y) {
            uint8_t *p = copy.Pixel(x, y);
            if (GreyOfPixel(p) >= bright) {
                Set(p, kWhite);
                ++c.white;
                continue;
            }
            const int b = p[0], g = p[1], r = p[2];
            // Ties go to blue, then to green. With dark 25 and level 145, a largest blue of 20
            // gives black, 60 blue and 150 green, while a largest green or red below 145 is
            // already black.
            if (b >= g && b >= r) {
                Set(p, b < dark ? kBlack : (b <= level ? kBlueMark : kGreenMark));
            } else if (g >= r) {
                Set(p, g >= level ? kGreenMark : kBlack);
            } else {
                Set(p, r >= level && r - g >= 20 ? kRedMark : (r >= level ? kGreenMark : kBlack));
            }
            if (Is(p, kBlack)) {
                ++c.black;
                ++columnBlack;
            } else if (Is(p, kBlueMark)) {
                ++c.blue;
            } else if (Is(p, kGreenMark)) {
                ++c.green;
            } else {
                ++c.red;
            }
        }
        // The counter is added to, not reset, so the caller starts it at 0. A null pointer turns
        // the column count off and leaves minBlack without effect.
        if (blackColumns && columnBlack >= minBlack)
            ++*blackColumns;
    }
    return c;
}

} // namespace

void ChipBodyCheck(const Bitmap24 &standard, const Bitmap24 &window, Bitmap24 &outPicture, int &code,
                   int cornerShare, int centreShare, int shareTol, int greySplit, int levelTol)
{
    code = 13;
    if (window.IsEmpty() || standard.IsEmpty() || standard.Width() != window.Width() ||
        standard.Height() != window.Height())
        return;
    const int w = window.Width(), h = window.Height();
    // The centre third, at least one pixel however small the picture.
    const Block centre = Clamped(RoundHalfEven(w / 3.0), RoundHalfEven(h / 3.0), RoundHalfEven(2 * w / 3.0),
                                 RoundHalfEven(2 * h / 3.0), w, h);
    const int copyX = std::min(w - 1, RoundHalfEven(w / 3.0)),
              copyY = std::min(h - 1, RoundHalfEven(h / 3.0));
    // The measured block can be smaller than the marked one: for w = 9 the marked centre is
    // columns 3..6, this block 3..5. It stays inside the marked centre, so its pixels are white or
    // black.
    const Block centreCopy = Clamped(copyX, copyY, copyX + std::max(1, RoundHalfEven(w / 3.0)) - 1,
                                     copyY + std::max(1, RoundHalfEven(h / 3.0)) - 1, w, h);

    double sums[3] = {0, 0, 0};
    for (int y = centre.y0; y <= centre.y1; ++y)
        for (int x = centre.x0; x <= centre.x1; ++x)
            for (int k = 0; k < 3; ++k)
                sums[k] += standard.Pixel(x, y)[k];
    const int blue = RoundHalfEven(sums[0] / centre.Pixels());
    const int green = RoundHalfEven(sums[1] / centre.Pixels());
    const int red = RoundHalfEven(sums[2] / centre.Pixels());
    if (red + green + blue == 0)
        return; // a black standard centre has no colour to compare with
    // The strict comparisons let red win ties, and green a tie with blue. Means of blue 40, green
    // 60 and red 100 give channel 2, level 100 and share 100 / 200 = 0.5.
    int channel = 2, level = red;
    if (green > level)
        channel = 1, level = green;
    if (blue > level)
        channel = 0, level = blue;
    const double share = static_cast<double>(level) / (red + green + blue);

    code = kCodePassed;
    Bitmap24 q = window;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t *p = q.Pixel(x, y);
            const bool inCentre = x >= centre.x0 && x <= centre.x1 && y >= centre.y0 && y <= centre.y1;
            if (inCentre) {
                const int sum = p[0] + p[1] + p[2];
                const int v = p[channel];
                // With level 100, share 0.5, levelTol 40 and shareTol 6, pixel (50, 60, 110)
                // matches at 110 / 220 = 0.5, but (100, 100, 110) fails at 110 / 310 = 0.35.
                // Testing sum first keeps a black pixel from dividing by zero.
                const bool match = sum > 0 && std::abs(v - level) <= levelTol &&
                                   std::abs(static_cast<double>(v) / sum - share) <= shareTol / 100.0;
                Set(p, match ? kWhite : kBlack);
            } else {
                Set(p, GreyOfPixel(p) < greySplit ? kBlueMark : kRedMark);
            }
        }
    }
    const double centreWhite = ShareOf(q, centreCopy, kWhite);

    const int bw = std::max(1, RoundHalfEven(w / 4.0)), bh = std::max(1, RoundHalfEven(h / 4.0));
    const int margin = RoundHalfEven(h / 12.0);
    const Block corners[4] = {Clamped(0, margin, bw - 1, margin + bh - 1, w, h),
                              Clamped(w - bw, margin, w - 1, margin + bh - 1, w, h),
                              Clamped(0, h - margin - bh, bw - 1, h - margin - 1, w, h),
                              Clamped(w - bw, h - margin - bh, w - 1, h - margin - 1, w, h)};
    // The minimum lets the worst corner decide, so three bright corners cannot make up for a dark
    // one.
    double cornerRed = 1;
    for (const Block &b : corners)
        cornerRed = std::min(cornerRed, ShareOf(q, b, kRedMark));

    // The added values keep the causes apart: centre alone 11, corners alone 12, both 13. A share
    // equal to its limit passes.
    if (centreShare / 100.0 > centreWhite)
        code += 1;
    if (cornerShare / 100.0 > cornerRed)
        code += 2;
    outPicture = q;
}

void ChipEndCheck(const Bitmap24 &standard, const Bitmap24 &window, int percent, int &code, int redShare,
                  int colourShare)
{
    code = 17;
    if (standard.IsEmpty() || window.IsEmpty() || standard.Width() != window.Width() ||
        standard.Height() != window.Height())
        return;
    const int width = window.Width(), height = window.Height();
    // The strip stays inside the picture and holds at least one column.
    const int w = std::clamp(RoundHalfEven(static_cast<double>(percent) * width / 100), 1, width);
    // With width 100 and percent 30 the strip is columns 70..99: the first 8, 70..77, are the edge
    // and 78..99 the body part.
    const int stripX = width - w;
    const int edgeEnd = stripX + std::min(w, 8) - 1;

    std::array<int, 256> blueHistogram{}, greyHistogram{};
    for (int y = 0; y < height; ++y)
        for (int x = stripX; x <= edgeEnd; ++x) {
            const uint8_t *p = standard.Pixel(x, y);
            ++blueHistogram[p[0]];
            ++greyHistogram[static_cast<size_t>(GreyOfPixel(p))];
        }
    const int pixels = (edgeEnd - stripX + 1) * height;
    // An edge of 8 columns by 50 rows has 400 pixels, so the darkest 20 are averaged. If their
    // blue mean is 25 and their grey mean 30, dark is 25, bright 90 and the edge's colour level
    // 145.
    const int darkest = std::max(1, RoundHalfEven(0.05 * pixels));
    const int dark = std::min(40, RoundHalfEven(DarkestMean(blueHistogram, darkest)));
    const int bright = RoundHalfEven(DarkestMean(greyHistogram, darkest)) + 60;

    code = kCodePassed;
    Bitmap24 copy = window;
    int blackColumns = 0;
    const Classified edge = ClassifyColumns(copy, stripX, edgeEnd, bright, dark, dark + 120,
                                            RoundHalfEven(height / 2.0), &blackColumns);
    // The order of the tests fixes the code: dark columns are reported before poor colour, and
    // after either failure the body part is not examined. One dark column is tolerated.
    if (blackColumns > 1) {
        code = 11;
        return;
    }
    if (edge.ColouredShare() < colourShare / 100.0) {
        code = 12;
        return;
    }
    // A strip of 8 columns or fewer has no body part and passes on its edge alone. The colour
    // level is 40 higher here, so more blue-led pixels stay blue and weaker green or red turns
    // black.
    if (edgeEnd + 1 <= width - 1) {
        const Classified body =
            ClassifyColumns(copy, edgeEnd + 1, width - 1, bright, dark, dark + 160, 0, nullptr);
        // Equality fails here, at a coloured share of 0.4 as well as at the red limit, whereas the
        // edge test above passes on equality.
        if (body.ColouredShare() <= 0.4 || body.RedShare() >= redShare / 100.0)
            code = 14;
    }
}

bool ChipCBodyRecheck(const Bitmap24 &standard, const Bitmap24 &window)
{
    Bitmap24 out;
    int code = 13;
    // The corners need 40 % and the centre 85 %, with a share tolerance of 6 points, grey split
    // 100 and level tolerance 40. The classified picture is dropped.
    ChipBodyCheck(standard, window, out, code, 40, 85, 6, 100, 40);
    return code <= kCodePassed;
}

bool ChipHdRecheck(const Bitmap24 &standard, const Bitmap24 &window, int percent)
{
    int code = 17;
    ChipEndCheck(standard, window, percent, code, 40, 85);
    return code <= kCodePassed;
}
