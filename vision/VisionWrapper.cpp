/*
 * Free functions between the application's Bitmap24 pictures, stored as BGR, and the vision
 * operators, which work on matrices and regions. Some convert or paint pictures, others clear long
 * dark runs or cut an image into characters, and one releases models held by the registry. They do
 * not call each other and need no set order.
 */
#include "vision/VisionWrapper.h"

#include "platform/vision/ImageOps.h"
#include "platform/vision/ModelRegistry.h"
#include "platform/vision/RegionOps.h"
#include "vision/GreyLevels.h"

#include <QLoggingCategory>

#include <opencv2/imgproc.hpp>

Q_LOGGING_CATEGORY(lcVisionWrapper, "aoi.vision")

using namespace VisionLib;

namespace {

constexpr int kLongRun = 50;          // dark runs longer than this are whitened
constexpr int kMinCharacterArea = 45; // smallest character kept by the segmentation
constexpr double kMinCharacterHalfLength = 5;

} // namespace

bool BitmapToGreyImage(const Bitmap24 &bitmap, cv::Mat &image)
{
    // The weight 0.333333 rounds every sum 0..765 as a division by 3 does, so the shared table holds.
    image = GreyMat(bitmap);
    return !image.empty();
}

// An empty bitmap also empties image, so a caller reusing the matrix does not keep an old picture.
bool BitmapToColorImage(const Bitmap24 &bitmap, cv::Mat &image)
{
    if (bitmap.IsEmpty()) {
        image = cv::Mat();
        return false;
    }
    cv::cvtColor(bitmap.View(), image, cv::COLOR_BGR2RGB);
    return true;
}

// Takes the top-left width x height part without scaling. A size below 1 empties destination,
// while a wrong image type or a size beyond the image leaves it untouched.
void ColorImageToBitmap(const cv::Mat &image, int width, int height, Bitmap24 &destination)
{
    if (!IsColorImage(image))
        return;
    if (width < 1 || height < 1) {
        destination = Bitmap24();
        return;
    }
    // Never read beyond the image, whatever size the caller names.
    if (width > image.cols || height > image.rows)
        return;
    Bitmap24 out(width, height);
    cv::cvtColor(image(cv::Rect(0, 0, width, height)), out.View(), cv::COLOR_RGB2BGR);
    destination = std::move(out);
}

void RenderRegions(const Regions &regions, int width, int height, Bitmap24 &destination)
{
    Bitmap24 out(width, height);
    if (!out.IsEmpty())
        for (const Region &region : regions)
            PaintRegion(region, out.View(), cv::Scalar(128, 128, 128));
    destination = std::move(out);
}

void PaintBrightRegions(Bitmap24 &bitmap, int x, int y, int red, int green, int blue)
{
    if (bitmap.IsEmpty())
        return;
    cv::Mat redChannel;
    cv::extractChannel(bitmap.View(), redChannel, 2);
    // The threshold's upper end of 256 lies above any byte, so only the lower limit of 128 counts.
    // The point is passed row first, hence y before x.
    const Regions hit = SelectRegionPoint(Connection(Threshold(redChannel, 128, 256)), y, x);
    for (const Region &region : hit)
        PaintRegion(region, bitmap.View(), cv::Scalar(blue, green, red));
}

void ClearLongDarkRuns(Bitmap24 &bitmap)
{
    if (bitmap.IsEmpty())
        return;
    Bitmap24 binary = bitmap;
    // Runs are measured in this thresholded copy, while the whitening goes to bitmap itself.
    ThresholdBitmap(binary, OtsuThreshold(binary), true);
    const int width = bitmap.Width();
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t *row = binary.Row(y);
        int x = 0;
        // Stopping before the last column loses nothing, since a run starting there is one pixel
        // long.
        while (x < width - 1) {
            if (row[3 * x] != 0) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && row[3 * end] == 0)
                ++end;
            // A run from column 10 with end at 61 has 51 pixels and is whitened; one of 50 stays.
            if (end - x > kLongRun)
                std::fill(bitmap.Pixel(x, y), bitmap.Pixel(x, y) + 3 * (end - x), uint8_t(255));
            x = end;
        }
    }
}

Regions SegmentCharacters(const cv::Mat &image, int size1, int size2, double offset, bool darkFlag)
{
    const cv::Mat smoothed = MeanImage(image, 7, 7);
    Region region = DynThreshold(image, smoothed, offset, darkFlag ? Polarity::Dark : Polarity::Light);
    // A size below 1 skips its closing. Both closings come before Connection, so parts they join
    // are measured as one character by the area and length limits.
    if (size1 >= 1)
        region = ClosingCircle(region, size1);
    region = FillUp(region);
    if (size2 >= 1)
        region = ClosingRectangle1(region, 1, size2);
    const Regions characters = SelectShape(Connection(region),
                                           {{ShapeFeature::Area, kMinCharacterArea, kNoLimit},
                                            {ShapeFeature::Rect2Len1, kMinCharacterHalfLength, kNoLimit}},
                                           Combine::And);
    return SortCharacters(characters);
}

void FreeVisionModel(std::string_view kind, int handle)
{
    if (handle < 0 || (kind != "Comp" && kind != "Ncc" && kind != "Shape"))
        return;
    // A failed release is only logged, so the caller does not learn of it and can carry on with
    // its clean-up.
    try {
        TheModelRegistry().Free(kind, handle);
    } catch (const std::exception &e) {
        // A string_view need not end in a null character, so its length is passed along.
        qCDebug(lcVisionWrapper) << "FreeVisionModel" << QByteArray(kind.data(), int(kind.size())) << handle
                                 << e.what();
    }
}
