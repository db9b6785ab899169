/*
 * Finds a taught pattern in a picture in two independent ways. The blob way binarises both
 * pictures by the same grey range, cuts them into regions under the same size limits and compares
 * region areas, so the taught picture is measured anew on each call. The correlation way builds an
 * NCC model once, hands the caller an integer handle, and later searches pictures with it. Both
 * report a position and a deviation that starts at 100 and falls as the match improves. No state
 * is kept here between calls except the models behind the handles.
 */
#include "vision/MarkModels.h"

#include "foundation/core/Rounding.h"
#include "platform/vision/NccMatcher.h"
#include "platform/vision/RegionOps.h"
#include "vision/GreyLevels.h"
#include "vision/VisionWrapper.h"

#include <QLoggingCategory>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

Q_LOGGING_CATEGORY(lcMarkModels, "aoi.vision")

using namespace VisionLib;

namespace {

constexpr double kClosingRadius = 2; // the region step that closes small gaps in a blob
constexpr double kMinFindScore = 0.2;
constexpr double kMaxFindOverlap = 0.5;
constexpr double kDegreesPerRadian = 57.29577951;

struct BlobLimits
{
    double minArea, maxArea, minWidth, maxWidth, minHeight, maxHeight;
};

// The blobs of a picture binarised by BinariseByGreyRange, within the limits, holes filled.
Regions BlobsOf(const Bitmap24 &binarised, const BlobLimits &limits)
{
    cv::Mat grey;
    BitmapToGreyImage(binarised, grey);
    // Relies on BitmapToGreyImage giving magenta a grey of at least 128; a plain mean of the
    // channels gives 170, and black gives 0.
    const Region bright = ClosingCircle(Threshold(grey, 128, 255), kClosingRadius);
    // The limits are tested before holes are filled, so a ring is selected by the area of its rim
    // but measured later with its hole included.
    Regions blobs = SelectShape(Connection(bright),
                                {{ShapeFeature::Area, limits.minArea, limits.maxArea},
                                 {ShapeFeature::Width, limits.minWidth, limits.maxWidth},
                                 {ShapeFeature::Height, limits.minHeight, limits.maxHeight}},
                                Combine::And);
    for (Region &blob : blobs)
        blob = FillUp(blob);
    return blobs;
}

// Percentage relative to the taught area, which must not be 0: 80 against 100 gives 20, while 250
// against 100 gives 150, so the result can exceed 100.
double AreaDeviation(double area, double taughtArea)
{
    return std::abs(1 - area / taughtArea) * 100;
}

} // namespace

void BinariseByGreyRange(Bitmap24 &bitmap, int low, int high)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t *p = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, p += 3) {
            const int grey = GreyOf(p[0], p[1], p[2]);
            const bool inside = grey >= low && grey <= high;
            p[0] = inside ? 255 : 0;
            p[1] = 0;
            p[2] = inside ? 255 : 0;
        }
    }
}

void LocateMarkBlob(const Bitmap24 &taught, Bitmap24 &search, int greyLow, int greyHigh, int wp, int hp,
                    int /*tolerance*/, double &x, double &y, double &deviation)
{
    x = search.Width() * 0.5;
    y = search.Height() * 0.5;
    deviation = 100;
    if (taught.IsEmpty() || search.Width() < taught.Width() || search.Height() < taught.Height())
        return;
    // An inverted range collapses to its lower bound: 100 to 50 becomes 100 to 100.
    const int low = std::max(greyLow, 0);
    const int high = std::max(std::min(greyHigh, 255), low);
    const double taughtPixels = double(taught.Width()) * taught.Height();
    // A taught picture of 40 x 40 has 1600 pixels, so areas of 320 to 1920 pass. The quarter sizes
    // use integer division: wp = 50 allows widths from 12 to 50.
    const BlobLimits limits{double(RoundHalfEven64(0.2 * taughtPixels)),
                            double(RoundHalfEven64(1.2 * taughtPixels)),
                            double(wp / 4),
                            double(wp),
                            double(hp / 4),
                            double(hp)};

    Bitmap24 taughtCopy = taught;
    BinariseByGreyRange(taughtCopy, low, high);
    // All taught blobs are merged and turned into one ellipse, whose area and centre are the
    // reference; the blobs of the search picture are measured without that step.
    const AreaCentre taughtBlob = AreaCenter(ShapeTransEllipse(Union1(BlobsOf(taughtCopy, limits))));
    double dx = 0, dy = 0;
    if (taughtBlob.area > 0) {
        // With a taught width of 40 and the blob at column 22, dx is 2; a blob found at column 102
        // then gives x = 100.
        dx = taughtBlob.column - taught.Width() * 0.5;
        dy = taughtBlob.row - taught.Height() * 0.5;
    }

    BinariseByGreyRange(search, low, high);
    // Without a taught blob there is no area to compare with: nothing can match.
    if (taughtBlob.area <= 0)
        return;
    const double taughtArea = double(taughtBlob.area);
    const Regions blobs = BlobsOf(search, limits);
    // Here x and y become 0, unlike the earlier returns, which keep the picture's centre. The
    // deviation stays 100 in both cases.
    if (blobs.empty()) {
        x = 0;
        y = 0;
        return;
    }
    // A single blob is accepted whatever its deviation, even above 100. Among several, only one
    // below 100 can replace the defaults, and the first wins a tie.
    if (blobs.size() == 1) {
        const AreaCentre blob = AreaCenter(blobs.front());
        deviation = AreaDeviation(double(blob.area), taughtArea);
        x = blob.column - dx;
        y = blob.row - dy;
        return;
    }
    for (const Region &region : blobs) {
        const AreaCentre blob = AreaCenter(region);
        const double d = AreaDeviation(double(blob.area), taughtArea);
        if (d < deviation) {
            deviation = d;
            x = blob.column - dx;
            y = blob.row - dy;
        }
    }
}

namespace {

// The model over the domain part of the image (all of it for an empty domain); -1 on failure.
void CreateNccModelOn(double angleTolerance, const cv::Mat &greyImage, const Region &domain, int &handle)
{
    handle = -1;
    const double t = std::abs(angleTolerance);
    double start = -1.5, extent = 3, step = 1.5;
    // A tolerance of 4 gives e = 10: angles from -10 to 10 degrees in steps of about 1.67.
    if (t <= 20) {
        const double e = t + 6;
        start = -e;
        extent = 2 * e;
        step = e / 6;
    }
    const double toRadians = std::numbers::pi / 180;
    try {
        handle = VisionLib::CreateNccModel(greyImage, domain, 0, start * toRadians, extent * toRadians,
                                           step * toRadians, NccMetric::UsePolarity);
    } catch (const std::exception &e) {
        qCDebug(lcMarkModels) << "CreateNccModel failed:" << e.what();
        handle = -1;
    }
}

} // namespace

void CreateNccModel(double angleTolerance, const cv::Mat &greyImage, int &handle)
{
    CreateNccModelOn(angleTolerance, greyImage, Region(), handle);
}

void CreateCorrelationModel(const Bitmap24 &bitmap, double angleTolerance,
                            const std::optional<ExclusionRect> &exclusion, int &handle)
{
    if (bitmap.IsEmpty())
        return;
    try {
        cv::Mat grey;
        BitmapToGreyImage(bitmap, grey);
        if (!exclusion) {
            CreateNccModel(angleTolerance, grey, handle);
            return;
        }
        const int w = bitmap.Width(), h = bitmap.Height();
        const Region kept = Difference(
            Region::Rectangle(0, 0, h - 1, w - 1),
            Region::Rectangle(exclusion->top, exclusion->left, exclusion->bottom, exclusion->right));
        // This must be caught here, because CreateNccModelOn takes an empty domain to mean the
        // whole image.
        if (kept.IsEmpty()) {
            handle = -1;
            return;
        }
        const AreaCentre centre = AreaCenter(kept);
        CreateNccModelOn(angleTolerance, grey, kept, handle);
        // Cutting out the rectangle shifts the centre of the kept pixels, so the origin is moved
        // back by the difference. In a picture 101 rows high with the kept centre at row 55, the
        // row offset is 50 - 55 = -5.
        if (handle >= 0)
            SetNccModelOrigin(handle, (h - 1) / 2.0 - centre.row, (w - 1) / 2.0 - centre.column);
    } catch (const std::exception &e) {
        qCDebug(lcMarkModels) << "CreateCorrelationModel failed:" << e.what();
    }
}

void FindCorrelationModel(int handle, bool retryMode, const Bitmap24 &bitmap, bool retryEnable, double &x,
                          double &y, double &angle, int &deviation)
{
    x = (bitmap.Width() - 1) * 0.5;
    y = (bitmap.Height() - 1) * 0.5;
    angle = 0;
    deviation = 100;
    cv::Mat grey;
    if (handle < 0 || !BitmapToGreyImage(bitmap, grey))
        return;
    const NccModelParams params = GetNccModelParams(handle);
    // The level passed to the search is the model's highest index, capped at 3: 5 levels give 3, 2
    // levels give 1.
    const int levels = std::min(3, params.numLevels - 1);
    auto search = [&](const cv::Mat &image) {
        return FindNccModel(image, handle, params.angleStart, params.angleExtent, kMinFindScore, 1,
                            kMaxFindOverlap, false, levels);
    };
    const std::vector<NccMatch> found = search(grey);
    if (!found.empty()) {
        x = found.front().column;
        y = found.front().row;
        angle = found.front().angle * kDegreesPerRadian;
        // A score of 0.87 gives a deviation of 13.
        deviation = 100 - RoundHalfEven(100 * found.front().score);
    }
    if (retryMode && !retryEnable)
        return;
    cv::Mat turned;
    cv::rotate(grey, turned, cv::ROTATE_180);
    const std::vector<NccMatch> again = search(turned);
    if (again.empty())
        return;
    const int d2 = 100 - RoundHalfEven(100 * again.front().score);
    // The strict comparison lets the upright match win a tie. Turning maps column c to width - 1 -
    // c, so column 30 of a picture 101 wide goes back to 70. The angle is not normalised: 2
    // degrees becomes 182.
    if (d2 < deviation) {
        x = (bitmap.Width() - 1) - again.front().column;
        y = (bitmap.Height() - 1) - again.front().row;
        angle = again.front().angle * kDegreesPerRadian + 180;
        deviation = d2;
    }
}
