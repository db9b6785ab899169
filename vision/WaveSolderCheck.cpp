/*
 * Scores a solder joint by binarising it, finding where the ellipse of the standard fits best,
 * cutting that part out, recolouring it into pure blue, green, red and black, and counting pixels
 * per class. ScoreJoint runs these steps in a fixed order, since each one reads the exact colours
 * or the position left by the one before. InspectJoint wraps it and, for a lead of free direction,
 * first estimates the direction and turns the picture. LocatePin is a separate path that shares
 * only the binarisation and the drawing helpers. No state outlives a call; results travel through
 * the reference parameters.
 */
#include "vision/WaveSolderCheck.h"

#include "foundation/core/Rounding.h"
#include "platform/vision/RegionOps.h"
#include "vision/BitmapPrimitives.h"
#include "vision/VisionWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace {

// Faults only add to this value, so a result equal to it means that no fault was counted.
// InspectJoint also returns it for empty pictures.
constexpr double kStartScore = 10.0;

// Takes the bytes in memory order blue, green, red, whereas PaintBrightRegions takes red, green,
// blue. The two orders meet in this file, so check the argument order at each call.
void SetPixel(uint8_t *p, uint8_t b, uint8_t g, uint8_t r)
{
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// The colour tests need exact byte values, so they work as class tests only on pictures already
// written by the classification or by a painting step, not on camera pixels.
bool IsBlue(const uint8_t *p)
{
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
}
bool IsGreen(const uint8_t *p)
{
    return p[0] == 0 && p[1] == 255 && p[2] == 0;
}
bool IsRed(const uint8_t *p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
}
bool IsBlack(const uint8_t *p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}
bool IsWhite(const uint8_t *p)
{
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// Inside the ellipse centred at (W/2, H/2) with semi-axes fraction x W/2 and fraction x H/2;
// rows are measured against the height and columns against the width.
bool InEllipse(int column, int row, int width, int height, double fractionX, double fractionY)
{
    const double a = fractionX * width / 2.0;
    const double b = fractionY * height / 2.0;
    // A zero fraction or a zero-sized picture has no ellipse; returning here also avoids a
    // division by zero below.
    if (a <= 0 || b <= 0)
        return false;
    // The centre is not rounded, so the edge is slightly uneven: at width 60, height 40 and
    // fraction 1, pixel (0, 20) gives exactly 1.0 and is inside, while (0, 19) gives 1.0025 and is
    // outside.
    const double dx = (column - width / 2.0) / a;
    const double dy = (row - height / 2.0) / b;
    return dx * dx + dy * dy <= 1.0;
}

// A position beyond the mask counts as not white, so a picture larger than its mask is treated as
// background there instead of reading out of range.
bool MaskWhite(const Bitmap24 &mask, int x, int y)
{
    return x >= 0 && y >= 0 && x < mask.Width() && y < mask.Height() && mask.Pixel(x, y)[0] == 255;
}

// A binarised picture as 0/1 per pixel (white = blue byte not 0).
cv::Mat WhiteOf(const Bitmap24 &picture)
{
    cv::Mat white(picture.Height(), picture.Width(), CV_8UC1);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t *p = picture.Row(y);
        uint8_t *out = white.ptr<uint8_t>(y);
        // The values must be 0 and 1, not 0 and 255, because Halve adds them up to count white
        // pixels.
        for (int x = 0; x < picture.Width(); ++x)
            out[x] = p[3 * x] != 0 ? 1 : 0;
    }
    return white;
}

// Halved 0/1 picture: a pixel is white when at least 2 of its 4 source pixels are.
cv::Mat Halve(const cv::Mat &white)
{
    // Integer division drops the last row or column of an odd size, which keeps the 2 x 2 reads
    // below inside the source.
    cv::Mat half(white.rows / 2, white.cols / 2, CV_8UC1);
    for (int y = 0; y < half.rows; ++y)
        for (int x = 0; x < half.cols; ++x) {
            const int n = white.at<uint8_t>(2 * y, 2 * x) + white.at<uint8_t>(2 * y, 2 * x + 1) +
                          white.at<uint8_t>(2 * y + 1, 2 * x) + white.at<uint8_t>(2 * y + 1, 2 * x + 1);
            half.at<uint8_t>(y, x) = n >= 2 ? 1 : 0;
        }
    return half;
}

// Searches the positions in [x0, x1] x [y0, y1] for the smallest sum of 255 - picture over the
// white template pixels; a position is given up once its sum after a row exceeds the best so far.
bool SearchPositions(const cv::Mat &templ, const cv::Mat &picture, int x0, int x1, int y0, int y1,
                     cv::Point &best)
{
    // The white columns of each template row are listed once, so that each position visits only
    // those pixels and not the full rectangle.
    std::vector<std::vector<int>> rows(templ.rows);
    int64_t whitePixels = 0;
    for (int y = 0; y < templ.rows; ++y)
        for (int x = 0; x < templ.cols; ++x)
            if (templ.at<uint8_t>(y, x)) {
                rows[y].push_back(x);
                ++whitePixels;
            }
    // The limit starts at half of the worst possible sum. With 100 white template pixels it is
    // 12750, so 50 misses (also 12750) are not accepted and 49 misses (12495) are. A template
    // without white pixels starts at 0 and can never be found.
    double bestSum = whitePixels * 255 / 2.0;
    bool found = false;
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            int64_t sum = 0;
            bool abandoned = false;
            for (int ty = 0; ty < templ.rows && !abandoned; ++ty) {
                const uint8_t *row = picture.ptr<uint8_t>(py + ty) + px;
                for (int tx : rows[ty])
                    sum += row[tx] ? 0 : 255;
                abandoned = sum > bestSum;
            }
            // The comparison is strict, so among equal sums the topmost position wins, and within
            // a row the leftmost.
            if (!abandoned && sum < bestSum) {
                bestSum = double(sum);
                best = {px, py};
                found = true;
            }
        }
    }
    return found;
}

int CountBlue(const Bitmap24 &picture)
{
    int n = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            n += IsBlue(picture.Pixel(x, y)) ? 1 : 0;
    return n;
}

// The aligned part of joint and, in lead mode, the share of the lead's bright region just right
// of the matched area.
void AlignJoint(const Bitmap24 &mask, const Bitmap24 &joint, bool leadMode, const WaveSolderParams &params,
                Bitmap24 &aligned, double &stripFraction)
{
    Bitmap24 binarised = joint;
    BinarizeJoint(binarised, params.bfhfz, params.bfhGraydiff, params.bfhBrightfz);
    const cv::Point at = MatchBinary(mask, binarised);
    const int w = mask.Width();
    const int h = mask.Height();
    // aligned is replaced before joint is read again, so the two must not be the same bitmap.
    aligned = Bitmap24(w, h);
    CopyPicture24(joint, aligned, -at.x, -at.y);
    stripFraction = 0;
    if (!leadMode)
        return;
    const int rw = RoundHalfEven(2.0 * w / 3);
    const int rh = RoundHalfEven(2.0 * h / 3);
    const cv::Rect square = cv::Rect(at.x - RoundHalfEven(rw / 2.0), at.y - RoundHalfEven(rh / 2.0), rw, rh) &
                            cv::Rect(0, 0, binarised.Width(), binarised.Height());
    if (square.area() > 0)
        binarised.View()(square).setTo(cv::Scalar(255, 255, 255));
    // Recolours the white region holding the middle of the matched area to blue, so that the count
    // below takes only pixels connected to it and not other bright spots. If the middle is black
    // nothing is painted and the share becomes 0.
    PaintBrightRegions(binarised, at.x + RoundHalfEven(w / 2.0), at.y + RoundHalfEven(h / 2.0), 0, 0, 255);
    Bitmap24 strip(RoundHalfEven(w / 4.0), RoundHalfEven(h / 2.0));
    if (strip.IsEmpty())
        return;
    // The strip begins at the right edge of the match, a quarter of its height down. For a 60 x 40
    // match it is 15 x 20 pixels and starts 60 right of and 10 below the matched corner.
    CopyPicture24(binarised, strip, -(at.x + w), -(at.y + RoundHalfEven(h / 4.0)));
    stripFraction = double(CountBlue(strip)) / (double(strip.Width()) * strip.Height());
}

// Works on a copy in which only black pixels of the inner ellipse stay black, then counts the
// connected spots that are large enough. VisionLib errors pass through to the caller of
// ScoreJoint.
int CountHoleSpots(const Bitmap24 &fourColour)
{
    const int w = fourColour.Width();
    const int h = fourColour.Height();
    Bitmap24 spots = fourColour;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = spots.Pixel(x, y);
            if (!InEllipse(x, y, w, h, 0.75, 0.75) || !IsBlack(p))
                SetPixel(p, 255, 255, 255);
        }
    // Closing by one pixel: grow the black spots, then shrink them; border rows and columns stay.
    auto step = [&](bool grow) {
        // Neighbours are read from a snapshot; reading the picture being changed would let a spot
        // spread further than one pixel in a single pass.
        const Bitmap24 copy = spots;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                const bool white = IsWhite(copy.Pixel(x, y));
                // Growing looks only at white pixels and shrinking only at the others, so one test
                // serves both passes.
                if (white != grow)
                    continue;
                bool neighbour = false;
                for (int dy = -1; dy <= 1 && !neighbour; ++dy)
                    for (int dx = -1; dx <= 1 && !neighbour; ++dx)
                        if (dx || dy)
                            neighbour = grow ? !IsWhite(copy.Pixel(x + dx, y + dy))
                                             : IsWhite(copy.Pixel(x + dx, y + dy));
                if (neighbour) {
                    const uint8_t v = grow ? 0 : 255;
                    SetPixel(spots.Pixel(x, y), v, v, v);
                }
            }
    };
    // The order matters: growing first closes gaps between nearby black pixels, and shrinking then
    // takes the added rim away. Reversed, thin spots would vanish before they could join.
    step(true);
    step(false);
    cv::Mat image;
    if (!BitmapToColorImage(spots, image))
        return 0;
    using namespace VisionLib;
    // All three limits must hold. A solid 4 x 4 spot has area 16 and is dropped, while a solid 4 x
    // 5 spot has area 20 and is kept.
    const Regions selected = SelectShape(
        Connection(Threshold(image, 0, 128)),
        {{ShapeFeature::Area, 20, 9999}, {ShapeFeature::Width, 4, 100}, {ShapeFeature::Height, 4, 100}},
        Combine::And);
    Regions rectangles;
    for (const Region &region : selected)
        rectangles.push_back(ShapeTransRectangle1(region));
    return static_cast<int>(rectangles.size());
}

} // namespace

// Very bright pixels become black, and of the rest the bluish ones pass a lower limit than the
// others. With bfhfz 60 and bfhGraydiff 160, blue 70 over green 60 and red 50 turns white, while
// red 210 over green 100 and blue 50 stays black because it needs 220.
void BinarizeJoint(Bitmap24 &picture, int bfhfz, int bfhGraydiff, int bfhBrightfz)
{
    const int blueLimit = RoundHalfEven(0.8 * bfhBrightfz);
    const int greenLimit = RoundHalfEven(0.9 * bfhBrightfz);
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            const int b = p[0], g = p[1], r = p[2];
            bool white = false;
            if (!(b >= blueLimit && g >= greenLimit && r >= bfhBrightfz)) {
                const int m = std::max({b, g, r});
                // On a tie blue counts as the strongest channel, so neutral grey is held to the
                // lower limit.
                white = b == m ? m >= bfhfz : m >= bfhfz + bfhGraydiff;
            }
            const uint8_t v = white ? 255 : 0;
            SetPixel(p, v, v, v);
        }
    }
}

Bitmap24 JointEllipseMask(int width, int height)
{
    Bitmap24 mask(width, height);
    // Only the white pixels are written; the outside relies on a new Bitmap24 starting out black.
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            if (InEllipse(x, y, width, height, 1, 1))
                SetPixel(mask.Pixel(x, y), 255, 255, 255);
    return mask;
}

cv::Point MatchBinary(const Bitmap24 &mask, const Bitmap24 &binarised)
{
    const cv::Mat templ = WhiteOf(mask);
    const cv::Mat picture = WhiteOf(binarised);
    // A template that is empty or larger than the picture cannot be placed, so the corner is
    // returned and no search range can become negative.
    if (templ.empty() || picture.cols < templ.cols || picture.rows < templ.rows)
        return {0, 0};
    const cv::Mat halfTempl = Halve(templ);
    const cv::Mat halfPicture = Halve(picture);
    cv::Point coarse(0, 0);
    if (!halfTempl.empty() && halfPicture.cols >= halfTempl.cols && halfPicture.rows >= halfTempl.rows)
        SearchPositions(halfTempl, halfPicture, 0, halfPicture.cols - halfTempl.cols, 0,
                        halfPicture.rows - halfTempl.rows, coarse);
    const int maxX = picture.cols - templ.cols;
    const int maxY = picture.rows - templ.rows;
    // The coarse position is doubled and clamped to the last one that fits. With a picture 101
    // wide and a template 60 wide, maxX is 41; a coarse x of 20 gives 40, and the refinement tries
    // 40 and 41. If the refinement finds nothing under its limit, this doubled position is the
    // answer.
    cv::Point best(std::min(2 * coarse.x, maxX), std::min(2 * coarse.y, maxY));
    SearchPositions(templ, picture, std::min(2 * coarse.x, maxX), std::min(2 * coarse.x + 2, maxX),
                    std::min(2 * coarse.y, maxY), std::min(2 * coarse.y + 2, maxY), best);
    return best;
}

// Recolours in place, so it must run once on real colours; a second run would read the class
// colours as camera values. The mask is the ellipse of the standard, and all outside it turns
// black.
void ClassifyFourColour(Bitmap24 &picture, const Bitmap24 &mask, const WaveSolderParams &params)
{
    const int fz = params.bfhfz;
    // With the defaults 90 + 60 this limit is 150, so a pixel led by blue turns green above 150,
    // blue from 50 to 150 and black below 50. The cap of 180 holds however high the two thresholds
    // are set.
    const int f = std::min(180, params.bfhGrayfz + fz);
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            if (!MaskWhite(mask, x, y)) {
                SetPixel(p, 0, 0, 0);
                continue;
            }
            const int b = p[0], g = p[1], r = p[2];
            const int m = std::max({b, g, r});
            // The order of the branches settles ties: blue wins over green and green over red. The
            // last three branches are therefore reached only when red is strictly the largest.
            if (b == m) {
                if (b > f)
                    SetPixel(p, 0, 255, 0);
                else if (b >= fz - 10)
                    SetPixel(p, 255, 0, 0);
                else
                    SetPixel(p, 0, 0, 0);
            } else if (g == m) {
                SetPixel(p, 0, g >= fz ? 255 : 0, 0);
            } else if (r < params.bfhHoleAdjust + fz) {
                // Red close to green is a yellowish tone and counts as bright solder. Red 200 with
                // green 195 turns green, while red 200 with green 120 stays red.
                SetPixel(p, 0, 0, 0);
            } else if (r - g < 10) {
                SetPixel(p, 0, 255, 0);
            } else {
                SetPixel(p, 0, 0, 255);
            }
        }
    }
}

// Turns a red area black when it touches, on the side away from the centre, a black pixel in the
// ring between one third and 0.8 of the ellipse. ClassStatistics counts black but not red as hole,
// so this must run before it.
void ClearRingHoles(Bitmap24 &fourColour, const Bitmap24 &mask)
{
    const int w = fourColour.Width();
    const int h = fourColour.Height();
    const Bitmap24 copy = fourColour;
    // The outermost rows and columns are left out so that the outward neighbours below always
    // exist.
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            if (!MaskWhite(mask, x, y) || InEllipse(x, y, w, h, 1.0 / 3, 1.0 / 3) ||
                !InEllipse(x, y, w, h, 0.8, 0.8) || !IsBlack(fourColour.Pixel(x, y)))
                continue;
            const int sx = x <= w / 2.0 ? -1 : 1;
            const int sy = y <= h / 2.0 ? -1 : 1;
            // These three neighbours touch one another, so the red ones among them belong to one
            // 8-connected region, and painting from a single one clears them all.
            const cv::Point candidates[3] = {{x + sx, y}, {x + sx, y + sy}, {x, y + sy}};
            const cv::Point *lastRed = nullptr;
            for (const cv::Point &c : candidates)
                if (IsRed(copy.Pixel(c.x, c.y)))
                    lastRed = &c;
            // The snapshot still shows red where an earlier pass has already painted, so the live
            // picture is asked too before painting. Only class red has a red byte of 128 or more
            // here, so blue and green pixels are not touched.
            if (lastRed && IsRed(fourColour.Pixel(lastRed->x, lastRed->y)))
                PaintBrightRegions(fourColour, lastRed->x, lastRed->y, 0, 0, 0);
        }
    }
}

// All shares are taken over the whole mask, even those counted only in the inner ellipse or an
// outer third. With 2000 mask pixels, 1500 blue or green give coverage 75 and 16 inner black ones
// give holeShare 8.
JointStatistics ClassStatistics(const Bitmap24 &fourColour, const Bitmap24 &mask, bool leadMode)
{
    JointStatistics s;
    const int w = fourColour.Width();
    const int h = fourColour.Height();
    int n = 0, covered = 0, holes = 0, innerBlue = 0, rightBlue = 0, leftBlue = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!MaskWhite(mask, x, y))
                continue;
            ++n;
            const uint8_t *p = fourColour.Pixel(x, y);
            const bool blue = IsBlue(p);
            covered += blue || IsGreen(p) ? 1 : 0;
            const bool inner = InEllipse(x, y, w, h, 0.75, 0.75);
            holes += inner && IsBlack(p) ? 1 : 0;
            innerBlue += inner && blue ? 1 : 0;
            rightBlue += blue && x >= 2.0 * w / 3 ? 1 : 0;
            leftBlue += blue && x <= w / 3.0 ? 1 : 0;
        }
    }
    // A standard too small to hold its ellipse leaves nothing to measure: every figure stays 0.
    if (n == 0)
        return s;
    s.coverage = RoundHalfEven(100.0 * covered / n);
    s.holeShare = RoundHalfEven(1000.0 * holes / n);
    // In lead mode the pin is sought in the right third, with the left third as comparison, and
    // both are scaled by 200; otherwise it is the blue in the inner ellipse, scaled by 100. The
    // same bfhPin thus means different pixel counts: 100 blue pixels of 2000 give 10 in lead mode
    // and 5 without.
    if (leadMode) {
        s.pinShare = RoundHalfEven(200.0 * rightBlue / n);
        s.leftShare = RoundHalfEven(200.0 * leftBlue / n);
    } else {
        s.pinShare = RoundHalfEven(100.0 * innerBlue / n);
    }
    return s;
}

// Averages green and red only, over an inner ellipse of 0.6; blue is left out. Gives 0 when no
// pixel lies inside.
double CentreBrightness(const Bitmap24 &picture)
{
    const int w = picture.Width();
    const int h = picture.Height();
    double sum = 0;
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (InEllipse(x, y, w, h, 0.6, 0.6)) {
                const uint8_t *p = picture.Pixel(x, y);
                sum += RoundHalfEven((p[1] + p[2]) / 2.0);
                ++n;
            }
    return n > 0 ? sum / n : 0;
}

tScanLineArr BuildScanLines(int width, int height)
{
    const cv::Point centre(RoundHalfEven(width / 2.0), RoundHalfEven(height / 2.0));
    const int points = RoundHalfEven(std::max(width, height) / 2.0) - 1;
    const double distance = std::max(width, height) / 2.0 - 2;
    tScanLineArr lines(60);
    // Even a tiny picture returns 60 lines, though empty ones; HasLeadGap indexes the lines by
    // fixed numbers and depends on that.
    if (points < 1)
        return lines;
    for (int k = 0; k < 60; ++k) {
        const double angle = (k - 29) * std::numbers::pi / 180;
        tScanLine &line = lines[k];
        line.assign(points, centre);
        line.back() = {centre.x + RoundHalfEven(distance * std::cos(angle)),
                       centre.y + RoundHalfEven(distance * std::sin(angle))};
        // The points between are filled by halving: each middle point is the average of two known ones.
        std::vector<std::pair<int, int>> spans{{0, points - 1}};
        while (!spans.empty()) {
            const auto [lo, hi] = spans.back();
            spans.pop_back();
            // Neighbouring or equal indices have no point between them, which ends the halving.
            if (hi - lo < 2)
                continue;
            const int mid = (lo + hi) / 2;
            line[mid] = {RoundHalfEven((line[lo].x + line[hi].x) / 2.0),
                         RoundHalfEven((line[lo].y + line[hi].y) / 2.0)};
            spans.push_back({lo, mid});
            spans.push_back({mid, hi});
        }
    }
    return lines;
}

bool HasLeadGap(const Bitmap24 &fourColour, const Bitmap24 &mask)
{
    const int w = fourColour.Width();
    const int h = fourColour.Height();
    const tScanLineArr lines = BuildScanLines(w, h);
    const cv::Point centre(RoundHalfEven(w / 2.0), RoundHalfEven(h / 2.0));
    const double nearest = 0.6 * std::min(w / 2.0, h / 2.0);
    std::vector<int> counts(lines.size(), 0);
    for (size_t k = 0; k < lines.size(); ++k)
        for (const cv::Point &p : lines[k]) {
            if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
                continue;
            if (std::hypot(p.x - centre.x, p.y - centre.y) < nearest || !MaskWhite(mask, p.x, p.y))
                continue;
            counts[k] += IsBlue(fourColour.Pixel(p.x, p.y)) ? 1 : 0;
        }
    const int last = static_cast<int>(counts.size()) - 1;
    int widest = 0;
    for (int i = 10; i <= 49; ++i) {
        if (counts[i] != 0)
            continue;
        int lo = i, hi = i;
        while (lo > 0 && counts[lo - 1] == 0)
            --lo;
        while (hi < last && counts[hi + 1] == 0)
            ++hi;
        // A run that reaches an end of the array is measured from this line to its other end.
        if (lo == 0)
            lo = i;
        if (hi == last)
            hi = i;
        widest = std::max(widest, hi - lo + 1);
    }
    return widest >= 6 && widest < 46;
}

// aligned is written before joint and standard are last read, so it must be a bitmap of its own.
// The mask has the size of the standard, and so do both output pictures.
double ScoreJoint(const Bitmap24 &joint, const Bitmap24 &standard, bool leadMode,
                  const WaveSolderParams &params, Bitmap24 &aligned, Bitmap24 &result)
{
    const Bitmap24 mask = JointEllipseMask(standard.Width(), standard.Height());
    double stripFraction = 0;
    AlignJoint(mask, joint, leadMode, params, aligned, stripFraction);
    Bitmap24 four = aligned;
    ClassifyFourColour(four, mask, params);
    ClearRingHoles(four, mask);
    const JointStatistics s = ClassStatistics(four, mask, leadMode);

    double score = kStartScore;
    const bool solderShort = s.coverage < params.bfhSolderRange;
    const bool holes = s.holeShare > params.BfhSolderHole;
    if (!leadMode) {
        score += s.pinShare < params.bfhPin ? 4 : 0;
        score += solderShort ? 8 : 0;
        score += holes ? 1 : 0;
        // The brightness is taken from the aligned colours, not from the class picture, and must
        // exceed that of the standard by at least 8 grey levels.
        score += CentreBrightness(aligned) >= CentreBrightness(standard) + 8 ? 2 : 0;
    } else if (stripFraction < 0.2) {
        score += s.pinShare < params.bfhPin ? 4 : 0;
        score += solderShort ? 8 : 0;
        score += holes ? 1 : 0;
        // Adds 4 when the left third holds much blue too and no gap interrupts the right side. It
        // requires pinShare to reach bfhPin, so it never adds to the 4 points for a small pin
        // share.
        if (s.leftShare >= 1.2 * params.bfhPin && s.pinShare >= params.bfhPin && !HasLeadGap(four, mask))
            score += 4;
    } else {
        score += s.pinShare < 1.5 ? 4 : 0;
        score += solderShort ? 8 : 0;
        score += holes ? 1 : 0;
    }
    // Holes alone must be confirmed as real spots of some size.
    if (score == 11.0 && CountHoleSpots(four) == 0)
        score = kStartScore;
    result = std::move(four);
    return score;
}

// Takes the centre of gravity of the blue pixels outside two thirds of the ellipse as the
// direction, then measures the blue in the third of the window on that side.
LeadDirection EstimateLeadDirection(const Bitmap24 &fourColour, const Bitmap24 &mask)
{
    LeadDirection d;
    const int w = fourColour.Width();
    const int h = fourColour.Height();
    double sumX = 0, sumY = 0;
    int blue = 0, maskPixels = 0;
    std::vector<cv::Point> outer;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!MaskWhite(mask, x, y))
                continue;
            ++maskPixels;
            if (IsBlue(fourColour.Pixel(x, y)) && !InEllipse(x, y, w, h, 2.0 / 3, 2.0 / 3)) {
                outer.push_back({x, y});
                sumX += x;
                sumY += y;
                ++blue;
            }
        }
    const double cx = w / 2.0, cy = h / 2.0;
    const double mx = blue > 0 ? sumX / blue : cx;
    const double my = blue > 0 ? sumY / blue : cy;
    // The vertical difference is reversed because rows grow downwards while the angle grows
    // counter-clockwise.
    const double dx = mx - cx, dy = cy - my;
    // Without outer blue the centre itself is used, so both differences are 0 and the angle
    // becomes 90 with a share of 0.
    if (dx == 0)
        d.angle = dy >= 0 ? 90 : 270;
    else {
        d.angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
        if (d.angle < 0)
            d.angle += 360;
    }
    // The sides change at the diagonals of the window, not at 45 degrees. A 60 x 40 window has its
    // diagonal at about 33.7 degrees, so a lead at 30 degrees belongs to the right side and one at
    // 40 to the top.
    const double diagonal = w > 0 ? std::atan(double(h) / w) * 180 / std::numbers::pi : 45;
    int inThird = 0;
    for (const cv::Point &p : outer) {
        bool counts;
        if (d.angle <= diagonal || d.angle >= 360 - diagonal)
            counts = p.x >= 2.0 * w / 3;
        else if (d.angle <= 180 - diagonal)
            counts = p.y <= h / 3.0;
        else if (d.angle <= 180 + diagonal)
            counts = p.x <= w / 3.0;
        else
            counts = p.y >= 2.0 * h / 3;
        inThird += counts ? 1 : 0;
    }
    d.share = maskPixels > 0 ? RoundHalfEven(200.0 * inThird / maskPixels) : 0;
    return d;
}

double TWSSolder::InspectJoint(const Bitmap24 &joint, const Bitmap24 &standard, Bitmap24 &aligned,
                               Bitmap24 &result, int bfhfz, int bfhGrayfz, int bfhGraydiff, int bfhBrightfz,
                               int bfhHoleAdjust, int bfhSolderRange, int bfhPin, int BfhSolderHole,
                               bool leadMode, bool /*bfhAutoPickup*/, bool /*bfhFootFn*/, bool bfhFootFree,
                               int /*owner*/, int &position1, int &position2) const
{
    if (joint.IsEmpty() || standard.IsEmpty())
        return kStartScore;
    position1 = 0;
    position2 = 0;
    // The values are matched by position to the fields of WaveSolderParams. All are int, so a
    // changed order on either side would still compile and swap thresholds silently.
    const WaveSolderParams params{bfhfz,  bfhGrayfz,     bfhGraydiff, bfhSolderRange,
                                  bfhPin, BfhSolderHole, bfhBrightfz, bfhHoleAdjust};
    // With a free foot, leadMode is ignored and the picture itself decides between the two modes.
    if (!bfhFootFree)
        return ScoreJoint(joint, standard, leadMode, params, aligned, result);

    const Bitmap24 mask = JointEllipseMask(standard.Width(), standard.Height());
    Bitmap24 unturnedAligned;
    double stripFraction = 0;
    AlignJoint(mask, joint, false, params, unturnedAligned, stripFraction);
    ClassifyFourColour(unturnedAligned, mask, params);
    const LeadDirection direction = EstimateLeadDirection(unturnedAligned, mask);
    // With the default bfhPin of 5 a share of 4 is enough to treat the joint as having a lead.
    if (direction.share >= 0.8 * bfhPin) {
        Bitmap24 turned = joint;
        // Lead mode measures the lead in the right third and right of the match, so the found
        // direction has to be turned to angle 0 first. The turn is made on a copy, and ScoreJoint
        // then aligns it anew.
        RotateBitmap(turned, -direction.angle);
        return ScoreJoint(turned, standard, true, params, aligned, result);
    }
    return ScoreJoint(joint, standard, false, params, aligned, result);
}

void TWSSolder::LocatePin(const Bitmap24 &picture, Bitmap24 &pinWindow, int bfhfz, int bfhGraydiff,
                          int bfhBrightfz, double fraction, int &left, int &top) const
{
    if (picture.IsEmpty())
        return;
    const int w = picture.Width();
    const int h = picture.Height();
    Bitmap24 work = picture;
    BinarizeJoint(work, bfhfz, bfhGraydiff, bfhBrightfz);
    const cv::Point centre(RoundHalfEven(w / 2.0), RoundHalfEven(h / 2.0));
    // A white 11 x 11 block around the centre, clipped to the picture, makes sure the painting
    // below has a bright pixel to start from, whatever the binarisation gave.
    const cv::Rect square = cv::Rect(centre.x - 5, centre.y - 5, 11, 11) & cv::Rect(0, 0, w, h);
    work.View()(square).setTo(cv::Scalar(255, 255, 255));
    PaintBrightRegions(work, centre.x, centre.y, 0, 0, 255);

    std::vector<int> counts(w, 0);
    for (int x = 0; x < w; ++x) {
        int first = -1, last = -1;
        for (int y = 0; y < h; ++y)
            if (IsBlue(work.Pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
            }
        // Each column is filled between its first and last painted pixel, which closes holes and
        // notches, and all else turns black. counts then holds the filled height per column.
        for (int y = 0; y < h; ++y) {
            uint8_t *p = work.Pixel(x, y);
            if (first >= 0 && y >= first && y <= last) {
                SetPixel(p, 255, 0, 0);
                ++counts[x];
            } else {
                SetPixel(p, 0, 0, 0);
            }
        }
    }
    const int cmax = *std::max_element(counts.begin(), counts.end());
    // With a tallest column of 40 and fraction 0.75, columns of 30 or more are strong. A fraction
    // above 1 could leave no strong column, and both indices would stay -1.
    const int strong = RoundHalfEven(fraction * cmax);
    int firstStrong = -1, lastStrong = -1, l = -1;
    for (int x = 0; x < w; ++x) {
        if (counts[x] >= strong) {
            if (firstStrong < 0)
                firstStrong = x;
            lastStrong = x;
        }
        if (l < 0 && counts[x] > 1)
            l = x;
    }
    l = std::max(l, 0);
    // The right edge is not measured but mirrored from the left edge about the middle of the
    // strong columns. A left edge of 10 and strong columns 20 to 30 give a middle of 25, a right
    // edge of 40 and a width of 34 with the margin.
    const int c = RoundHalfEven((firstStrong + lastStrong) / 2.0);
    const int r = c + std::abs(c - l);
    const int pinWidth = std::abs(r - l) + 4;

    double sumX = 0, sumY = 0;
    int blue = 0;
    // The mirrored edge can lie beyond the picture, so the range is clipped before pixels are
    // read.
    for (int x = std::max(0, std::min(l, r)); x <= std::min(w - 1, std::max(l, r)); ++x)
        for (int y = 0; y < h; ++y)
            if (IsBlue(work.Pixel(x, y))) {
                sumX += x;
                sumY += y;
                ++blue;
            }
    const cv::Point pin =
        blue > 0 ? cv::Point(RoundHalfEven(sumX / blue), RoundHalfEven(sumY / blue)) : centre;

    int pinHeight = 4;
    // The height is the mean of the three tallest of the nine columns around the pin, plus 4:
    // heights 30, 28 and 26 give 32. Too close to a side edge for nine columns, it stays 4.
    if (pin.x - 4 >= 0 && pin.x + 4 < w) {
        std::vector<int> near(counts.begin() + pin.x - 4, counts.begin() + pin.x + 5);
        std::sort(near.begin(), near.end(), std::greater<int>());
        pinHeight = RoundHalfEven((near[0] + near[1] + near[2]) / 3.0) + 4;
    }

    // Both can be negative when the pin lies near the top or left edge, so callers must not use
    // them as indices unchecked.
    left = pin.x - RoundHalfEven(pinWidth / 2.0);
    top = pin.y - RoundHalfEven(pinHeight / 2.0);
    Bitmap24 window(pinWidth, pinHeight);
    // The window is cut from the original picture, since the working copy now holds only blue and
    // black.
    CopyPicture24(picture, window, -left, -top);
    for (int y = 0; y < pinHeight; ++y)
        for (int x = 0; x < pinWidth; ++x)
            if (!InEllipse(x, y, pinWidth, pinHeight, 1, 1))
                SetPixel(window.Pixel(x, y), 0, 0, 0);
    pinWindow = std::move(window);
}
