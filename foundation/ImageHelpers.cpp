/*
 * Wraps the vision routines in the picture steps that windows and templates share. Pictures come
 * in as arguments and results go back through references; the only outside state read is
 * gShortNeedStudy and the RedArea of gSideDataManage. Preprocessing chains colour, contrast,
 * smoothing and statistics in a fixed order, because each step works on the result of the one
 * before.
 */
#include "foundation/ImageHelpers.h"

#include "foundation/Conversions.h"
#include "foundation/StartupData.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/HoleCheck.h"
#include "vision/InspectLimit.h"
#include "vision/TemplateSearch.h"
#include "vision/WindowCutting.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace ImageHelpers {

void FitBitmap(int controlWidth, int controlHeight, const Bitmap24 &picture, Bitmap24 &target)
{
    if (picture.IsEmpty())
        return;
    const int w = picture.Width();
    const int h = picture.Height();
    if (w < controlWidth && h < controlHeight) {
        target = picture;
        return;
    }
    // The smaller ratio makes both axes fit: 800 x 600 in a 400 x 400 control gives min(0.667,
    // 0.5) = 0.5, so 400 x 300.
    const double s = std::min(static_cast<double>(controlHeight) / h, static_cast<double>(controlWidth) / w);
    const int newWidth = RoundHalfEven(w * s);
    const int newHeight = RoundHalfEven(h * s);
    // A very thin picture can round to nothing: 2000 x 1 in 100 x 100 has s = 0.05 and height 0,
    // which cv::resize does not accept.
    if (newWidth < 1 || newHeight < 1) {
        target = Bitmap24();
        return;
    }
    cv::Mat scaled;
    cv::resize(picture.View(), scaled, cv::Size(newWidth, newHeight), 0, 0, cv::INTER_NEAREST);
    target = Bitmap24(scaled);
}

void RescaleBitmap(Bitmap24 &bitmap, double newPixelsPerMm, double oldPixelsPerMm)
{
    ::RescaleBitmap(bitmap, newPixelsPerMm, oldPixelsPerMm);
}

void CropBitmap(const Bitmap24 &source, int left, int top, int width, int height, Bitmap24 &target)
{
    // The region is built in a bitmap of its own, so source and target may be the same object.
    Bitmap24 cropped(width, height);
    CopyPicture24(source, cropped, -left, -top);
    target = std::move(cropped);
}

void CropRotatedBitmap(const Bitmap24 &source, int left, int top, int width, int height, int angle,
                       Bitmap24 &target)
{
    const int a = Conversions::NormAngle(angle);
    // The swap makes the turned result come out in the size asked for: 40 x 20 at angle 90 is cut
    // as 20 x 40, then turned by 270 to 40 x 20. left and top are used unchanged, as the corner of
    // the swapped region.
    if (a % 180 != 0)
        std::swap(width, height);
    CropBitmap(source, left, top, width, height, target);
    RotateBitmap(target, 360 - a);
}

void FillBitmap(Bitmap24 &bitmap, int width, int height, uint32_t colour)
{
    bitmap.SetSize(width, height);
    if (bitmap.IsEmpty())
        return;
    // OpenCV takes the channels as blue, green, red, so the high byte goes first: 0x000000FF gives
    // (0, 0, 255), pure red.
    bitmap.View().setTo(cv::Scalar((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
}

void DrawRingMask(Bitmap24 &bitmap, double innerRatio)
{
    ::DrawRingMask(bitmap, innerRatio);
}

void ApplyContrastBrightness(double contrastPercent, double brightness, Bitmap24 &bitmap,
                             double meanBrightness)
{
    const double c = contrastPercent / 100;
    // The offset holds the mean in place while contrast changes: at 120 percent and mean 100 it is
    // -20, and 1.2 x 100 - 20 = 100.
    AdjustBrightnessContrast(bitmap, c, (1 - c) * meanBrightness + 3 * brightness);
}

namespace {
// MatchTemplate leaves the score as passed when it searches nothing; such a template is no match.
bool Searchable(const Bitmap24 &picture, const Bitmap24 &templ)
{
    if (templ.IsEmpty() || picture.IsEmpty())
        return false;
    if (templ.Width() > picture.Width() || templ.Height() > picture.Height())
        return false;
    return !(templ.Width() == picture.Width() && templ.Height() == picture.Height());
}
} // namespace

void MatchBestTemplate(const Bitmap24 &picture, const std::vector<Bitmap24> &templates, int &bestX,
                       int &bestY, uint32_t &bestScore, int &bestIndex)
{
    // bestIndex 0 also stands for the first template, so a caller has to look at bestScore to tell
    // that nothing was searched.
    bestX = bestY = bestIndex = 0;
    bestScore = kNoMatchDifferenceScore;
    uint32_t previous = 0;
    bool found = false;
    for (size_t i = 0; i < templates.size(); ++i) {
        if (!Searchable(picture, templates[i]))
            continue;
        uint32_t score = previous;
        int x = 0, y = 0;
        double dx = 0, dy = 0;
        MatchTemplate(picture, templates[i], score, x, y, dx, dy, false, 2);
        previous = score;
        // found lets the first searched template win whatever its score.
        if (!found || score < bestScore) {
            found = true;
            bestScore = score;
            bestX = x;
            bestY = y;
            bestIndex = static_cast<int>(i);
        }
    }
}

void PreprocessWindowImage(int na, int nb, Bitmap24 &output, Bitmap24 &work, double &meanBrightness,
                           ChannelStats &stats, const QString &kind, double brightness,
                           double contrastPercent, int tbn)
{
    ApplyColorMode(work, na, nb);
    if (tbn > 1)
        IncreaseSaturation(work, tbn);
    // Measured before the contrast step, which needs it as its fixed point; the caller therefore
    // gets the mean of the unadjusted picture.
    meanBrightness = MeanBrightness(work);
    if (contrastPercent != 100 || brightness != 0)
        ApplyContrastBrightness(contrastPercent, brightness, work, meanBrightness);
    if (kind != QLatin1String("SILK") && kind != QLatin1String("OCV")) {
        // output serves here as the unsmoothed source, so that the filter does not read pixels it
        // has already written.
        output = work;
        GaussianSmooth3x3(output, work, nb == 0);
    }
    ChannelMeanStdDev(work, stats.meanR, stats.deviationR, stats.meanG, stats.deviationG, stats.meanB,
                      stats.deviationB);
    output = work;
}

bool IsBodyKind(const QString &kind)
{
    if (kind == QLatin1String("BODY") || kind == QLatin1String("IC") || kind == QLatin1String("OTHER"))
        return true;
    return kind == QLatin1String("SHORT") && gShortNeedStudy.load();
}

double GetInspectLimit(const QString &kind, int sampleCount, double b, double t, double d, double e)
{
    const double redArea = gSideDataManage ? gSideDataManage->RedArea : 0.0;
    return ::GetInspectLimit(kind, sampleCount, b, t, d, e, redArea);
}

} // namespace ImageHelpers
