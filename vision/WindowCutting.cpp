#include "vision/WindowCutting.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/ColorModes.h"
#include "vision/FixedPointWalk.h"

#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Gives destination the size w x h. Its pixels are kept when it has that size already and shares
// none with source, since every pixel is written afterwards.
void PrepareDestination(const Bitmap24 &source, Bitmap24 &destination, int w, int h)
{
    const cv::Mat &dst = destination.View();
    const cv::Mat &src = source.View();
    const bool overlaps = dst.datastart < src.dataend && src.datastart < dst.dataend;
    if (destination.Width() != w || destination.Height() != h || overlaps)
        destination.SetSize(w, h);
}

// The walk of a cut: output column i, row j at u = i - w/2, v = h/2 - j reads
// X = 1024 cx + sx (u c - v s) and Y = 1024 cy - sy (v c + u s), with c and s the cosine and sine
// times 1024 in single precision. The offsets from the centre start at the top-left output pixel,
// computed once and rounded to single, and step by the single-precision products.
AffineWalk CutWalk(int w, int h, double centreX, double centreY, double angle, double stepX, double stepY)
{
    const double t = angle * std::numbers::pi / 180.0;
    const double s = static_cast<float>(std::sin(t) * 1024.0);
    const double c = static_cast<float>(std::cos(t) * 1024.0);
    const double u0 = -w / 2.0;
    const double v0 = h / 2.0;
    AffineWalk walk;
    walk.centreX = 1024.0 * centreX;
    walk.centreY = 1024.0 * centreY;
    walk.startX = static_cast<float>(stepX * (u0 * c - v0 * s));
    walk.startY = static_cast<float>(-stepY * (v0 * c + u0 * s));
    walk.alongX = static_cast<float>(stepX * c);
    walk.alongY = static_cast<float>(-stepY * s);
    walk.downX = static_cast<float>(stepX * s);
    walk.downY = static_cast<float>(stepY * c);
    return walk;
}

using WalkFunction = void (*)(const cv::Mat &, cv::Mat &, const AffineWalk &, WalkEdge);

void Cut(const Bitmap24 &source, Bitmap24 &destination, int w, double centreX, double centreY, double angle,
         double stepX, double stepY, int h, WalkFunction walkWith, bool separableRoad)
{
    if (source.IsEmpty() || w < 1 || h < 1)
        return;
    if (&source == &destination) {
        const Bitmap24 copy = source;
        Cut(copy, destination, w, centreX, centreY, angle, stepX, stepY, h, walkWith, separableRoad);
        return;
    }
    const AffineWalk walk = CutWalk(w, h, centreX, centreY, angle, stepX, stepY);
    PrepareDestination(source, destination, w, h);
    cv::Mat &dst = destination.View();
    if (separableRoad && walk.downX == 0.0f && walk.alongY == 0.0f) {
        // No rotation: the row walk is the same on every row and the row position the same along a
        // row, so each is walked once.
        std::vector<int> colFixed(w), rowFixed(h);
        float x = walk.startX;
        for (int i = 0; i < w; ++i, x += walk.alongX)
            colFixed[i] = FixedPosition(walk.centreX, x);
        float y = walk.startY;
        for (int j = 0; j < h; ++j, y += walk.downY)
            rowFixed[j] = FixedPosition(walk.centreY, y);
        FillSeparable(source.View(), dst, colFixed, rowFixed);
        return;
    }
    walkWith(source.View(), dst, walk, WalkEdge::RepeatBorder);
}

} // namespace

void CutRotatedWindow(const Bitmap24 &source, Bitmap24 &destination, int w, double centreX, double centreY,
                      double angle, double stepX, double stepY, int h)
{
    Cut(source, destination, w, centreX, centreY, angle, stepX, stepY, h, WalkAffine, true);
}

void CutRotatedWindowScalar(const Bitmap24 &source, Bitmap24 &destination, int w, double centreX,
                            double centreY, double angle, double stepX, double stepY, int h)
{
    Cut(source, destination, w, centreX, centreY, angle, stepX, stepY, h, WalkAffineScalar, false);
}

void CutComponentWindow(const Bitmap24 &field, Bitmap24 &destination, double angle, double width,
                        double height, double centreX, double centreY, double marginX, double marginY,
                        double windowPixelsPerMm, double picturePixelsPerMmX, double picturePixelsPerMmY)
{
    const double wd = width + 2 * std::fabs(marginX) * windowPixelsPerMm;
    const double hd = height + 2 * std::fabs(marginY) * windowPixelsPerMm;
    // A size that is not a number or does not fit an int cannot be cut (the NaN test is inside).
    if (!(wd > -1.0 && wd < INT_MAX && hd > -1.0 && hd < INT_MAX))
        return;
    const int w = RoundHalfEven(wd);
    const int h = RoundHalfEven(hd);
    CutRotatedWindow(field, destination, w, centreX, centreY, angle, picturePixelsPerMmX / windowPixelsPerMm,
                     picturePixelsPerMmY / windowPixelsPerMm, h);
}

void CutComponentWindowSmoothed(const Bitmap24 &field, Bitmap24 &destination, int colorMode, double angle,
                                double width, double height, double centreX, double centreY, double marginX,
                                double marginY, double windowPixelsPerMm, double picturePixelsPerMmX,
                                double picturePixelsPerMmY, int colorSubMode)
{
    Bitmap24 work;
    CutComponentWindow(field, work, angle, width, height, centreX, centreY, marginX, marginY,
                       windowPixelsPerMm, picturePixelsPerMmX, picturePixelsPerMmY);
    ApplyColorMode(work, colorMode, colorSubMode);
    GaussianSmooth3x3(work, destination, colorSubMode == 0);
}

void ResampleBitmap(const Bitmap24 &source, Bitmap24 &destination)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return;
    if (&source == &destination)
        return; // the same size: a copy onto itself
    const cv::Mat &dstMat = destination.View();
    const cv::Mat &srcMat = source.View();
    if (dstMat.datastart < srcMat.dataend && srcMat.datastart < dstMat.dataend) {
        const Bitmap24 copy = source; // the destination shares pixels with the source
        ResampleBitmap(copy, destination);
        return;
    }
    const int w = destination.Width(), h = destination.Height();
    const float stepX = static_cast<float>(source.Width()) / static_cast<float>(w);
    const float stepY = static_cast<float>(source.Height()) / static_cast<float>(h);
    const float alongX = 1024.0f * stepX;
    const float downY = 1024.0f * stepY;
    std::vector<int> colFixed(w), rowFixed(h);
    float x = 0;
    for (int i = 0; i < w; ++i, x += alongX)
        colFixed[i] = FixedPosition(0.0, x);
    float y = 0;
    for (int j = 0; j < h; ++j, y += downY)
        rowFixed[j] = FixedPosition(0.0, y);
    FillSeparable(source.View(), destination.View(), colFixed, rowFixed);
}

void RescaleBitmap(Bitmap24 &bitmap, double newPixelsPerMm, double oldPixelsPerMm)
{
    if (!(oldPixelsPerMm > 0) || newPixelsPerMm == oldPixelsPerMm || bitmap.IsEmpty())
        return;
    const int w = RoundHalfEven(newPixelsPerMm * bitmap.Width() / oldPixelsPerMm);
    const int h = RoundHalfEven(newPixelsPerMm * bitmap.Height() / oldPixelsPerMm);
    Bitmap24 resized(w, h);
    if (resized.IsEmpty()) {
        bitmap = Bitmap24();
        return;
    }
    ResampleBitmap(bitmap, resized);
    bitmap = std::move(resized);
}

Bitmap24 CutAreaAt(const Bitmap24 &picture, double left, double top, int w, int h)
{
    if (w < 1 || h < 1)
        return Bitmap24();
    Bitmap24 area(w, h);
    if (left == std::floor(left) && top == std::floor(top)) {
        CopyPicture24(picture, area, -static_cast<int>(left), -static_cast<int>(top));
        return area;
    }
    CutRotatedWindow(picture, area, w, left + w / 2.0, top + h / 2.0, 0, 1, 1, h);
    return area;
}
