/*
 * Judges solder bridges by reducing a component picture to bright regions on black and finding
 * pins that share a region. InspectShort2 runs the steps in a fixed order on a working copy: dim
 * pixels go black, background colours go black, pads are painted, and what remains is whitened.
 * Black thus means "removed" from one step to the next. PixelColor is a separate lookup that takes
 * no part in this chain.
 */
#include "vision/PinBridgeCheck.h"

#include "foundation/core/Rounding.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void SetPixel(uint8_t *p, uint8_t b, uint8_t g, uint8_t r)
{
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// The picture must not be empty: std::clamp needs an upper bound of at least 0. InspectShort2
// returns before this for an empty picture.
cv::Point Clamped(const Bitmap24 &picture, int x, int y)
{
    return {std::clamp(x, 0, picture.Width() - 1), std::clamp(y, 0, picture.Height() - 1)};
}

} // namespace

void KeepBrightPixels(Bitmap24 &picture)
{
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            // Green takes no part. Red 230 over blue 50 stays and red 200 over blue 50 goes black;
            // equal bytes use the blue test, so red 70 with blue 70 stays.
            const bool keep = p[2] > p[0] ? p[2] >= 220 : p[0] >= 60;
            if (!keep)
                SetPixel(p, 0, 0, 0);
        }
    }
}

MeanColorBgr BackgroundMeanColor(const Bitmap24 &picture)
{
    MeanColorBgr mean;
    if (picture.IsEmpty())
        return mean;
    const cv::Scalar m = cv::mean(picture.View());
    mean.blue = RoundHalfEven(m[0]);
    mean.green = RoundHalfEven(m[1]);
    mean.red = RoundHalfEven(m[2]);
    return mean;
}

// The colour arrives as red, blue, green, while pixels are stored blue, green, red; as all are
// ints, swapped arguments would still compile.
void ClearColorNear(Bitmap24 &picture, int tolerance, int red, int blue, int green)
{
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            if (std::abs(p[0] - blue) <= tolerance && std::abs(p[1] - green) <= tolerance &&
                std::abs(p[2] - red) <= tolerance)
                SetPixel(p, 0, 0, 0);
        }
    }
}

void RemoveBackground(Bitmap24 &picture, const Bitmap24 &background, int tolerance)
{
    if (picture.IsEmpty() || background.IsEmpty())
        return;
    // One rounded mean stands for the whole background, so a background of two contrasting colours
    // yields a blend that may match neither.
    const MeanColorBgr mean = BackgroundMeanColor(background);
    ClearColorNear(picture, tolerance, mean.red, mean.blue, mean.green);
}

void PaintPinPad(Bitmap24 &picture, int x, int y, int width, int height)
{
    if (picture.IsEmpty())
        return;
    // Width 10 gives 5 - 1 = 4, hence the nine columns x - 4 to x + 4. Width 5 gives 2.5, rounded
    // to 2, and three columns; width 1 gives -1 and paints nothing.
    const int hx = RoundHalfEven(width / 2.0) - 1;
    const int hy = RoundHalfEven(height / 2.0) - 1;
    if (hx < 0 || hy < 0)
        return;
    // The second corner of a cv::Rect is exclusive, hence the + 1. The intersection clips the pad
    // and is empty when it lies wholly outside.
    const cv::Rect pad = cv::Rect(cv::Point(x - hx, y - hy), cv::Point(x + hx + 1, y + hy + 1)) &
                         cv::Rect(0, 0, picture.Width(), picture.Height());
    if (pad.area() > 0)
        picture.View()(pad).setTo(cv::Scalar(255, 255, 255));
}

void WhitenNonBlack(Bitmap24 &picture)
{
    if (picture.IsEmpty())
        return;
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        // Only the blue byte is tested, so (0, 40, 230) in B, G, R keeps its colour.
        for (int x = 0; x < picture.Width(); ++x, p += 3)
            if (p[0] != 0)
                SetPixel(p, 255, 255, 255);
    }
    // Cleared after the whitening, so no region reaches row 0 and a pin clamped to that row has no
    // region.
    std::fill(picture.Row(0), picture.Row(0) + 3 * picture.Width(), uint8_t(0));
}

int PixelColor(const Bitmap24 &picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height())
        return 0;
    const uint8_t *p = picture.Pixel(x, y);
    // Red 10, green 2, blue 1 give 10 + 512 + 65536 = 66058.
    return p[2] + 256 * p[1] + 65536 * p[0];
}

int InspectShort2(const Bitmap24 &picture, Bitmap24 &result, const std::vector<Bitmap24> &backgrounds,
                  int colorTolerance, int allowedBridges, const std::vector<PinPoint> &pins, bool markPins)
{
    if (picture.IsEmpty() || backgrounds.empty())
        return 0;
    Bitmap24 work = picture;
    KeepBrightPixels(work);
    for (const Bitmap24 &background : backgrounds)
        RemoveBackground(work, background, colorTolerance);
    // Pads come after the colour removal, or a light background colour could erase them again.
    for (const PinPoint &pin : pins) {
        const cv::Point c = Clamped(work, pin.x, pin.y);
        PaintPinPad(work, c.x, c.y, pin.width, pin.height);
    }
    WhitenNonBlack(work);

    int bridged = 0;
    if (markPins && !pins.empty()) {
        // The bright regions (red >= 128, 8-neighbourhood) as labels; each region belongs to the
        // first pin found in it, and every later pin in it is bridged to that one.
        cv::Mat red;
        cv::extractChannel(work.View(), red, 2);
        const cv::Mat bright = red >= 128;
        cv::Mat labels;
        const int regions = cv::connectedComponents(bright, labels, 8, CV_32S);
        // Labels run from 0 to regions - 1, so they index these vectors directly; label 0 is
        // everything not bright.
        std::vector<int> owner(regions, -1);
        std::vector<bool> bridgedRegion(regions, false);
        for (int i = 0; i < static_cast<int>(pins.size()); ++i) {
            const cv::Point c = Clamped(work, pins[i].x, pins[i].y);
            const int label = labels.at<int>(c.y, c.x);
            if (label == 0)
                continue; // the pin lies on a dark pixel: it has no region to follow
            // With pins 0, 1 and 2 in one region, pin 0 becomes the owner and the other two add
            // one each; with one bridge allowed, the result is 1.
            if (owner[label] < 0) {
                owner[label] = i;
            } else {
                bridgedRegion[label] = true;
                ++bridged;
            }
        }
        for (int y = 0; y < work.Height(); ++y) {
            const int *l = labels.ptr<int>(y);
            uint8_t *p = work.Row(y);
            for (int x = 0; x < work.Width(); ++x, p += 3) {
                const int label = l[x];
                if (label == 0 || owner[label] < 0)
                    continue;
                if (bridgedRegion[label])
                    SetPixel(p, 0, 0, 255);
                else
                    SetPixel(p, static_cast<uint8_t>(std::min(owner[label], 255)), 255, 255);
            }
        }
    }
    result = work;
    return std::max(0, bridged - allowedBridges);
}
