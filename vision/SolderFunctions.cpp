/*
 * Turns pictures of solder joints into label pictures and derives areas, pad findings and a result
 * code from pixel counts. The chain is smoothing, painting copper pure red, blackening what cannot
 * be solder, then deciding white or black for the rest; InspectSolder2 leaves the blackening out.
 * The order matters, because pure red works as a label that later steps pass over. MarkBridgedPads
 * paints over the labels, so it has to come after the counting. Pixels are stored as B, G, R
 * bytes.
 */
#include "vision/SolderFunctions.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const cv::Scalar kPureRed(0, 0, 255);
const cv::Scalar kMagenta(255, 0, 255);
const cv::Scalar kYellow(0, 255, 255);
const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kBlueFill(255, 0, 0);

bool IsPureRed(const uint8_t *p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
}

bool IsWhite(const uint8_t *p)
{
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

bool IsBlack(const uint8_t *p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

void SetPixel(uint8_t *p, uint8_t b, uint8_t g, uint8_t r)
{
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

void Outline(Bitmap24 &picture, const SolderPad &pad, const cv::Scalar &color)
{
    if (picture.IsEmpty() || pad.width < 1 || pad.height < 1)
        return;
    cv::rectangle(picture.View(), cv::Point(pad.left, pad.top),
                  cv::Point(pad.left + pad.width - 1, pad.top + pad.height - 1), color, 1);
}

// The rows a pad-edge or band measurement looks at: from o + Round(0.08 H) to its mirror row.
void BandRows(int height, int rowOffset, int &r0, int &r1)
{
    // Height 100 with offset 0 gives rows 8 to 91. An offset that pushes r0 past the middle leaves
    // r1 below r0 (offset 60: 68 and 31), and the callers then measure no row.
    r0 = std::clamp(rowOffset + RoundHalfEven(height * 0.08), 0, std::max(height - 1, 0));
    r1 = std::min(height - r0 - 1, height - 1);
}

int LastIndex(const std::vector<SolderPad> &pads, int highIndex)
{
    return std::min(highIndex, static_cast<int>(pads.size()) - 1);
}

} // namespace

bool SolderColorRange::Contains(int b, int g, int r) const
{
    return BMin <= b && b <= BMax && RMin <= r && r <= RMax && GMin <= g && g <= GMax;
}

void Mean3x3(Bitmap24 &picture)
{
    if (picture.Width() < 3 || picture.Height() < 3)
        return;
    // The sums read the untouched copy; reading picture would feed already smoothed neighbours
    // into later pixels. The outermost rows and columns keep their values.
    const Bitmap24 copy = picture;
    for (int y = 1; y < picture.Height() - 1; ++y) {
        uint8_t *out = picture.Row(y);
        for (int x = 1; x < picture.Width() - 1; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const uint8_t *row = copy.Row(y + dy);
                    sum += row[3 * (x - 1) + c] + row[3 * x + c] + row[3 * (x + 1) + c];
                }
                out[3 * x + c] = static_cast<uint8_t>(RoundHalfEven(sum / 9.0));
            }
        }
    }
}

void PaintReferenceColour(Bitmap24 &picture, double r0, double g0, double b0, double tolerance)
{
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            if (std::fabs(p[0] - b0) <= tolerance && std::fabs(p[1] - g0) <= tolerance &&
                std::fabs(p[2] - r0) <= tolerance)
                SetPixel(p, 0, 0, 255);
        }
    }
}

// A pixel survives when its brightest channel reaches BackR3, its darkest stays under BackG3, the
// channels fall from blue over green to red, and blue leads green by at least BackB3. With limits
// 100, 80 and 10 the pixel (120, 90, 60) stays, while the grey (120, 120, 120) turns black.
void KeepSolderColours(const BackgroundColors &colors, Bitmap24 &picture)
{
    const int brightest = RoundHalfEven(colors.BackR3);
    const int below = RoundHalfEven(colors.BackG3);
    const int blueLead = RoundHalfEven(colors.BackB3);
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            // Copper labels must be skipped: with red above green they would fail the order test
            // and turn black.
            if (IsPureRed(p))
                continue;
            const int b = p[0], g = p[1], r = p[2];
            const bool keep = std::max({b, g, r}) >= brightest && std::min({b, g, r}) < below && b >= g &&
                              g >= r && b - g >= blueLead;
            if (!keep)
                SetPixel(p, 0, 0, 0);
        }
    }
}

// Afterwards the picture holds nothing but white, black and pure red, which the callers' pixel
// counts rely on. A pixel with B 200, G 190 and R 170 is judged as b 200, g 10, r 30.
void ClassifySolderColours(Bitmap24 &picture, const SolderColorRange &range)
{
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            if (IsPureRed(p))
                continue;
            const int b = p[0];
            const uint8_t v = range.Contains(b, std::abs(p[1] - b), std::abs(p[2] - b)) ? 255 : 0;
            SetPixel(p, v, v, v);
        }
    }
}

void TSolderFunc::MeanColor(const Bitmap24 &picture, double &r, double &g, double &b) const
{
    if (picture.IsEmpty())
        return;
    ChannelMeans(picture, r, g, b);
}

// Two passes are needed, because the blue limits from the first decide which pixels shape the
// limits of g and r in the second. Blue values of 90 and 110 in equal number have mean 100 and
// deviation 10, so k = 2 gives 80 to 120.
void TSolderFunc::SampleColorRange(const Bitmap24 &sample, int k, SolderColorRange &range) const
{
    if (sample.IsEmpty())
        return;
    double sumB = 0, sumB2 = 0;
    const double n = double(sample.Width()) * sample.Height();
    for (int y = 0; y < sample.Height(); ++y) {
        const uint8_t *p = sample.Row(y);
        for (int x = 0; x < sample.Width(); ++x, p += 3) {
            sumB += p[0];
            sumB2 += double(p[0]) * p[0];
        }
    }
    const double mB = sumB / n;
    const double sB = std::sqrt(std::max(0.0, sumB2 / n - mB * mB));
    range.BMin = mB - k * sB;
    range.BMax = mB + k * sB;
    double count = 0, sumR = 0, sumR2 = 0, sumG = 0, sumG2 = 0;
    for (int y = 0; y < sample.Height(); ++y) {
        const uint8_t *p = sample.Row(y);
        for (int x = 0; x < sample.Width(); ++x, p += 3) {
            const int b = p[0];
            if (b < range.BMin || b > range.BMax)
                continue;
            const double g = std::abs(p[1] - b);
            const double r = std::abs(p[2] - b);
            ++count;
            sumR += r;
            sumR2 += r * r;
            sumG += g;
            sumG2 += g * g;
        }
    }
    double mr = 0, sr = 0, mg = 0, sg = 0;
    // The blue range can be empty of pixels: k = 0 with blues 100 and 101 leaves only 100.5. The
    // limits of r and g are then 0 and no division by zero happens.
    if (count > 0) {
        mr = sumR / count;
        sr = std::sqrt(std::max(0.0, sumR2 / count - mr * mr));
        mg = sumG / count;
        sg = std::sqrt(std::max(0.0, sumG2 / count - mg * mg));
    }
    range.RMin = mr - k * sr;
    range.RMax = mr + k * sr;
    range.GMin = mg - k * sg;
    range.GMax = mg + k * sg;
}

void TSolderFunc::MaskBackground(const InspectionContext &context, const Bitmap24 &source,
                                 Bitmap24 &destination) const
{
    // Working on a copy lets source and destination be the same picture, as MeasureSolderArea and
    // InspectPadAreas pass them.
    Bitmap24 work = source;
    const CopperReference &cu = context.copperRef;
    PaintReferenceColour(work, cu.CuR, cu.CuG, cu.CuB, cu.CuFZ);
    KeepSolderColours(context.backColors, work);
    destination = std::move(work);
}

// Copper pixels stay pure red and count in neither area, so the two results need not add up to the
// window.
void TSolderFunc::MeasureSolderArea(const InspectionContext &context, const Bitmap24 &source,
                                    Bitmap24 &destination, const SolderColorRange &range, double &solderArea,
                                    double &otherArea) const
{
    solderArea = 0;
    otherArea = 0;
    Bitmap24 work = source;
    Mean3x3(work);
    MaskBackground(context, work, work);
    ClassifySolderColours(work, range);
    int white = 0, black = 0;
    for (int y = 0; y < work.Height(); ++y) {
        const uint8_t *p = work.Row(y);
        for (int x = 0; x < work.Width(); ++x, p += 3) {
            white += IsWhite(p) ? 1 : 0;
            black += IsBlack(p) ? 1 : 0;
        }
    }
    solderArea = context.PixelsToSquareMm(white);
    otherArea = context.PixelsToSquareMm(black);
    destination = std::move(work);
}

// All centre boxes must be white before the first fill, since the second loop takes a centre that
// is no longer white as joined to an earlier pad. The first pad of a joined group is not counted,
// so three pads run together count 2. The labels are painted over and no longer fit for area
// counts.
int MarkBridgedPads(Bitmap24 &test, Bitmap24 &result, const std::vector<SolderPad> &pads, int highIndex)
{
    if (result.IsEmpty())
        return 0;
    const int last = LastIndex(pads, highIndex);
    const int w = result.Width();
    const int h = result.Height();
    auto centreOf = [&](const SolderPad &pad) {
        return cv::Point(std::clamp(RoundHalfEven(pad.left + pad.width / 2.0), 0, w - 1),
                         std::clamp(RoundHalfEven(pad.top + pad.height / 2.0), 0, h - 1));
    };
    for (int i = 0; i <= last; ++i) {
        const cv::Point c = centreOf(pads[i]);
        const int hx = RoundHalfEven(RoundHalfEven(pads[i].width / 2.0) / 2.0);
        const int hy = RoundHalfEven(RoundHalfEven(pads[i].height / 2.0) / 2.0);
        const cv::Rect box = cv::Rect(cv::Point(c.x - hx, c.y - hy), cv::Point(c.x + hx + 1, c.y + hy + 1)) &
                             cv::Rect(0, 0, w, h);
        result.View()(box).setTo(kWhite);
    }
    int bridged = 0;
    for (int i = 0; i <= last; ++i) {
        const cv::Point c = centreOf(pads[i]);
        if (IsWhite(result.Pixel(c.x, c.y))) {
            cv::floodFill(result.View(), c, kBlueFill, nullptr, cv::Scalar(), cv::Scalar(), 4);
            continue;
        }
        cv::floodFill(result.View(), c, kPureRed, nullptr, cv::Scalar(), cv::Scalar(), 4);
        Outline(test, pads[i], kYellow);
        Outline(result, pads[i], kYellow);
        ++bridged;
    }
    return bridged;
}

// Overwrites the taught solderArea with the measured one, so the taught values have to be put back
// before the same list is judged again. An empty test picture leaves result and ngCount unwritten.
void TSolderFunc::InspectPadAreas(const InspectionContext &context, Bitmap24 &test, Bitmap24 &result,
                                  const SolderColorRange &range, double areaLimit, double offsetFactor,
                                  bool markBridges, std::vector<SolderPad> &pads, int highIndex,
                                  int &ngCount) const
{
    if (test.IsEmpty())
        return;
    Bitmap24 classified = test;
    Mean3x3(classified);
    MaskBackground(context, classified, classified);
    ClassifySolderColours(classified, range);
    result = std::move(classified);
    ngCount = 0;
    const int last = LastIndex(pads, highIndex);
    for (int i = 0; i <= last; ++i) {
        SolderPad &pad = pads[i];
        const double taught = pad.solderArea;
        // A pad taught with area 0 is not measured and keeps the deviation 100, so it fails
        // whenever areaLimit is below 100; its second test compares 0 with 0 and does not fire.
        double deviation = 100;
        double other = 0;
        if (taught != 0) {
            Bitmap24 cut(pad.width, pad.height);
            // The offsets bring the pad's corner to (0, 0) of the cut, so the centroid counts from
            // that corner. Without a solder pixel it keeps its earlier value.
            CopyPicture24(result, cut, -pad.left, -pad.top);
            int white = 0, black = 0;
            double sumX = 0, sumY = 0;
            for (int y = 0; y < cut.Height(); ++y) {
                const uint8_t *p = cut.Row(y);
                for (int x = 0; x < cut.Width(); ++x, p += 3) {
                    if (IsWhite(p)) {
                        ++white;
                        sumX += x;
                        sumY += y;
                    } else if (IsBlack(p)) {
                        ++black;
                    }
                }
            }
            if (white > 0) {
                pad.centroidX = sumX / white;
                pad.centroidY = sumY / white;
            }
            pad.solderArea = context.PixelsToSquareMm(white);
            other = context.PixelsToSquareMm(black);
            pad.otherArea = other;
            // Only missing solder counts, in percent of the taught area: taught 2.0 and measured
            // 1.5 give 25, measured 2.5 gives 0.
            deviation = pad.solderArea >= taught
                            ? 0
                            : std::min(100.0, RoundHalfEven64(std::fabs(pad.solderArea - taught) * 100 /
                                                              taught * 10000) /
                                                  10000.0);
        } else {
            pad.otherArea = 0;
        }
        if (deviation > areaLimit) {
            Outline(test, pad, kPureRed);
            Outline(result, pad, kPureRed);
            ++ngCount;
        }
        // With offsetFactor 1 and a taught area of 2.0 the limit is 0.2 mm2. Magenta is drawn last
        // and covers a red outline.
        if (other > offsetFactor * 0.1 * taught) {
            Outline(test, pad, kMagenta);
            Outline(result, pad, kMagenta);
            ++ngCount;
        }
    }
    // Runs after the loop, because its boxes and fills would falsify the counts of pads still to
    // be measured.
    if (markBridges)
        ngCount += MarkBridgedPads(test, result, pads, highIndex);
}

int TSolderFunc::CountBlobs(const Bitmap24 &picture) const
{
    if (picture.IsEmpty())
        return 0;
    Bitmap24 work = picture;
    const int w = work.Width();
    const int h = work.Height();
    // Non-black pixels as one mask; a fill clears the 4-connected part of it around a seed.
    cv::Mat nonBlack(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            nonBlack.at<uint8_t>(y, x) = IsBlack(work.Pixel(x, y)) ? 0 : 255;
    int blobs = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A seed needs green 255, but the fill clears the whole region whatever its colours,
            // so a region with many such pixels counts once and one without them is passed over.
            if (nonBlack.at<uint8_t>(y, x) == 0 || work.Pixel(x, y)[1] != 255)
                continue;
            cv::floodFill(nonBlack, cv::Point(x, y), cv::Scalar(0), nullptr, cv::Scalar(), cv::Scalar(), 4);
            ++blobs;
        }
    }
    return blobs;
}

// Sums G + R - 2B per column over the band rows, smooths over three columns and looks for the
// largest fall towards the right neighbour. The scan runs from the right and only a larger drop
// replaces the best, so the rightmost of equal drops wins.
int FindPadEdgeColumn(const Bitmap24 &picture, int shift, int rowOffset, int hint)
{
    const int w = picture.Width();
    const int h = picture.Height();
    if (w <= 5 || h < 1)
        return 0;
    int r0 = 0, r1 = 0;
    BandRows(h, rowOffset, r0, r1);
    std::vector<int64_t> profile(w, 0);
    for (int y = r0; y <= r1; ++y) {
        const uint8_t *p = picture.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int v = p[1] + p[2] - 2 * p[0];
            // Raising by 150 and cutting to 0..255 limits the weight of one pixel: -150 gives 0, 0
            // gives 150, 105 and above give 255.
            profile[x] += v < -150 ? 0 : std::min(255, v + 150);
        }
    }
    std::vector<int64_t> smooth = profile;
    for (int x = 1; x < w - 1; ++x)
        smooth[x] = RoundHalfEven64((profile[x - 1] + profile[x] + profile[x + 1]) / 3.0);
    const bool hinted = hint > 0;
    int found = hinted ? hint + 7 : w - 1;
    int64_t best = 0;
    for (int j = w - 2; j >= 0; --j) {
        if (hinted && (j < hint - 7 || j > hint + 7))
            continue;
        const int64_t drop = std::max<int64_t>(0, smooth[j] - smooth[j + 1]);
        if (drop > best) {
            best = drop;
            found = j;
        }
    }
    return std::min(found + shift + 1, w - 1);
}

double TSolderFunc::InspectSolder2(const InspectionContext &context, const Bitmap24 &standard,
                                   const Bitmap24 &test, Bitmap24 &result, const SolderColorRange &range,
                                   double /*ignored*/, int &shift, int rowOffset, double shortagePercent,
                                   double copperFactor) const
{
    if (standard.IsEmpty() || test.IsEmpty())
        return 0.10;
    shift = std::clamp(shift, -20, 20);
    const int standardEdge = FindPadEdgeColumn(standard, shift, rowOffset, 0);
    Bitmap24 work = test;
    Mean3x3(work);
    const CopperReference &cu = context.copperRef;
    PaintReferenceColour(work, cu.CuR, cu.CuG, cu.CuB, cu.CuFZ);
    ClassifySolderColours(work, range);
    // Subtracting shift + 1 undoes the move inside FindPadEdgeColumn: a raw column 40 with shift 3
    // comes back as 44 and becomes the hint 40, which limits the search to 33..47. The edge is
    // read from test, since work already carries labels.
    const int e = FindPadEdgeColumn(test, shift, rowOffset, standardEdge - (shift + 1));

    const int w = standard.Width();
    // n and t lie about one and two thirds of the way from the edge to the right border: width 100
    // and e 40 give n 59 and t 79.
    const int n = std::max(0, std::min(w - RoundHalfEven((2.0 * w - 2.0 * e) / 3) - 1, w - 1));
    const int t = std::clamp(w - (RoundHalfEven((w - e) / 3.0) + 1), 0, w - 1);
    const int solderLimit = std::min(std::max(e, n), t);
    int r0 = 0, r1 = 0;
    BandRows(work.Height(), rowOffset, r0, r1);

    int total = 0, solder = 0, copper = 0;
    for (int y = 0; y < work.Height(); ++y) {
        uint8_t *p = work.Row(y);
        for (int x = 0; x < work.Width(); ++x, p += 3) {
            if (x < e || y < r0 || y > r1) {
                SetPixel(p, 128, 128, 128);
                continue;
            }
            ++total;
            // Black counts as solder only left of solderLimit (columns 40 to 58 in the example
            // above), white in every measured column, copper only left of t.
            if (IsBlack(p) && x < solderLimit) {
                SetPixel(p, 255, 255, 255);
                ++solder;
            } else if (IsWhite(p)) {
                ++solder;
            } else if (IsPureRed(p) && x < t) {
                ++copper;
            }
        }
    }
    result = std::move(work);
    const double totalArea = context.PixelsToSquareMm(total);
    const double solderArea = context.PixelsToSquareMm(solder);
    const double copperArea = context.PixelsToSquareMm(copper);
    double code = 0.10;
    // With shortagePercent 30 at least 70 percent of the measured area must be solder; with
    // copperFactor 1 copper may fill up to 10 percent. Both findings together give 0.13.
    if ((100 - shortagePercent) * totalArea / 100 > solderArea)
        code += 0.02;
    if (0.1 * totalArea * copperFactor < copperArea)
        code += 0.01;
    return code;
}
