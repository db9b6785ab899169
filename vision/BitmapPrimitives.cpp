/*
 * Copies, rotates, stretches, inverts and clears 24-bit pictures, and gives row-by-row access to
 * their pixels. The block operations clip their rectangle to the picture before touching a pixel,
 * and do nothing when no part is left. Rotation first reduces the angle, sends quarter and half
 * turns to exact pixel moves, and walks the other angles in fixed point. Row tables point into the
 * bitmap itself, so they must not outlive its pixel storage.
 */
#include "vision/BitmapPrimitives.h"

#include "foundation/core/Rounding.h"
#include "vision/FixedPointWalk.h"

#include <QLoggingCategory>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

namespace {
Q_LOGGING_CATEGORY(lcPrimitives, "aoi.vision")
}

int RowStride24(int width)
{
    // Rows are padded to a multiple of 4 bytes, and the minus sign stands for bottom-up order:
    // width 5 has 15 bytes, padded to 16, giving -16.
    return -((3 * width + 3) & ~3);
}

bool BuildRowTable(Bitmap24 &bitmap, std::span<std::span<uint8_t>> rows)
{
    if (bitmap.IsEmpty())
        return true;
    const bool fits = rows.size() == static_cast<size_t>(bitmap.Height());
    // Vision threads call this; a wrong length is the caller's bug, reported without any UI.
    assert(fits && "row table length differs from the bitmap height");
    // Where assertions are compiled out this check still applies, and the table is left untouched.
    if (!fits) {
        qCWarning(lcPrimitives) << "Row table of" << rows.size() << "entries for a bitmap of"
                                << bitmap.Height() << "rows";
        return false;
    }
    const size_t rowBytes = 3 * static_cast<size_t>(bitmap.Width());
    for (int y = 0; y < bitmap.Height(); ++y)
        rows[y] = std::span<uint8_t>(bitmap.Row(y), rowBytes);
    return true;
}

RowTable RowTableOf(Bitmap24 &bitmap)
{
    RowTable rows(bitmap.IsEmpty() ? 0 : bitmap.Height());
    BuildRowTable(bitmap, rows);
    return rows;
}

void CopyBitmap24(const Bitmap24 &source, Bitmap24 &destination)
{
    if (&source != &destination)
        destination = source;
}

void CopyPicture24(const Bitmap24 &source, Bitmap24 &destination, int x, int y)
{
    const int w = source.Width(), h = source.Height();
    const int dw = destination.Width(), dh = destination.Height();
    if (source.IsEmpty() || destination.IsEmpty() || x > dw - 1 || y > dh - 1)
        return;
    // A negative position skips the source columns or rows that fall outside. A source 10 wide at
    // x = -3 on a destination 20 wide gives srcX = 3, dstX = 0, endX = 7, so 7 columns are copied.
    int srcX = 0, dstX = x, srcY = 0, dstY = y;
    if (x < 0) {
        if (x + w < 1)
            return;
        srcX = -x;
        dstX = 0;
    }
    if (y < 0) {
        if (y + h < 1)
            return;
        srcY = -y;
        dstY = 0;
    }
    const int endX = std::min(x + w, dw);
    const int endY = std::min(y + h, dh);
    if (endX <= dstX || endY <= dstY)
        return;
    const cv::Rect to(dstX, dstY, endX - dstX, endY - dstY);
    const cv::Rect from(srcX, srcY, to.width, to.height);
    // Within one bitmap the two blocks may overlap, so the block is cloned first; a direct copy
    // could read pixels already overwritten.
    if (&source == &destination) {
        const cv::Mat block = source.View()(from).clone();
        block.copyTo(destination.View()(to));
    } else {
        source.View()(from).copyTo(destination.View()(to));
    }
}

Bitmap24 ResizedKeepingOverlap(const Bitmap24 &picture, int width, int height)
{
    // The new picture starts black, so area beyond the old picture stays black and anything past
    // the new size is dropped.
    Bitmap24 out(width, height);
    CopyPicture24(picture, out, 0, 0);
    return out;
}

void Rotate180(Bitmap24 &bitmap)
{
    if (bitmap.IsEmpty())
        return;
    cv::rotate(bitmap.View(), bitmap.View(), cv::ROTATE_180);
}

void RotateBy90(Bitmap24 &bitmap, int angleCode)
{
    if (bitmap.IsEmpty())
        return;
    // A quarter turn swaps width and height, so it needs a new matrix. Any code other than 90
    // turns clockwise.
    cv::Mat turned;
    cv::rotate(bitmap.View(), turned,
               angleCode == 90 ? cv::ROTATE_90_COUNTERCLOCKWISE : cv::ROTATE_90_CLOCKWISE);
    bitmap = Bitmap24(turned);
}

namespace {

using WalkFunction = void (*)(const cv::Mat &, cv::Mat &, const AffineWalk &, WalkEdge);

// The general rotation: every output pixel at u = i - w'/2, v = h'/2 - j walks back to
// X = 1024 (u c - v s) + 1024 w / 2 and Y = 1024 h / 2 - 1024 (v c + u s) in fixed point, the
// products summed per pixel and per row in single precision and the centre added at the rounding.
void RotateGeneral(Bitmap24 &bitmap, double angle, WalkFunction walkWith)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    const double t = -angle * std::numbers::pi / 180.0;
    const float s = static_cast<float>(std::sin(t));
    const float c = static_cast<float>(std::cos(t));
    // The output is the box around the turned picture: 100 x 50 turned by 30 degrees needs 25 +
    // 86.6 = 112 columns and 50 + 43.3 = 93 rows.
    const int outW =
        RoundHalfEven(std::fabs(h * static_cast<double>(s)) + std::fabs(w * static_cast<double>(c)));
    const int outH =
        RoundHalfEven(std::fabs(w * static_cast<double>(s)) + std::fabs(h * static_cast<double>(c)));
    if (outW < 1 || outH < 1) {
        bitmap = Bitmap24();
        return;
    }
    // Every pixel is written, so the new picture needs no clearing.
    Bitmap24 out(cv::Mat(outH, outW, CV_8UC3));
    const double s1024 = s * 1024.0f;
    const double c1024 = c * 1024.0f;
    const double u0 = -outW / 2.0;
    const double v0 = outH / 2.0;
    AffineWalk walk;
    walk.centreX = w * 1024.0 / 2.0;
    walk.centreY = h * 1024.0 / 2.0;
    // The start belongs to output pixel (0, 0). One pixel right raises u by 1 and one row down
    // lowers v by 1, which gives the along and down steps their signs.
    walk.startX = static_cast<float>(u0 * c1024 - v0 * s1024);
    walk.startY = static_cast<float>(-(v0 * c1024 + u0 * s1024));
    walk.alongX = static_cast<float>(c1024);
    walk.alongY = static_cast<float>(-s1024);
    walk.downX = static_cast<float>(s1024);
    walk.downY = static_cast<float>(c1024);
    walkWith(bitmap.View(), out.View(), walk, WalkEdge::BlackOutside);
    bitmap = std::move(out);
}

void Rotate(Bitmap24 &bitmap, double angle, WalkFunction walkWith)
{
    if (bitmap.IsEmpty() || !std::isfinite(angle))
        return;
    // The angle is brought into 0..360 before the exact comparisons: 450 becomes 90, and -90
    // becomes 270. An infinite or NaN angle has already been turned away.
    double a = angle - 360.0 * std::nearbyint(angle / 360.0);
    if (a < 0)
        a += 360.0;
    if (a == 90.0)
        RotateBy90(bitmap, 90);
    else if (a == 180.0)
        Rotate180(bitmap);
    else if (a == 270.0)
        RotateBy90(bitmap, 270);
    else
        RotateGeneral(bitmap, a, walkWith);
}

} // namespace

void RotateBitmap(Bitmap24 &bitmap, double angle)
{
    Rotate(bitmap, angle, WalkAffine);
}

void RotateBitmapScalar(Bitmap24 &bitmap, double angle)
{
    Rotate(bitmap, angle, WalkAffineScalar);
}

void StretchBitmap(const Bitmap24 &source, Bitmap24 &destination)
{
    if (destination.IsEmpty())
        return;
    if (source.IsEmpty()) {
        destination.View().setTo(cv::Scalar::all(0));
        return;
    }
    // The result goes through a temporary and is copied into the existing pixels, so the
    // destination keeps its size and matrices sharing its pixels see the change.
    cv::Mat stretched;
    cv::resize(source.View(), stretched, destination.View().size(), 0, 0, cv::INTER_AREA);
    stretched.copyTo(destination.View());
}

void InvertRect(Bitmap24 &bitmap, int left, int top, int right, int bottom)
{
    if (bitmap.IsEmpty() || bottom < 0 || bottom < top)
        return;
    // Both corners are inclusive: left 2 and right 4 cover three columns. After clipping, a
    // rectangle wholly outside has right < left or bottom < top.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, bitmap.Width() - 1);
    bottom = std::min(bottom, bitmap.Height() - 1);
    if (right < left || bottom < top)
        return;
    cv::Mat block = bitmap.View()(cv::Rect(left, top, right - left + 1, bottom - top + 1));
    // The block is a header on the bitmap's own pixels, so inverting it changes the bitmap.
    cv::bitwise_not(block, block);
}

void ClearRect(int x, int y, int width, int height, Bitmap24 &bitmap)
{
    if (bitmap.IsEmpty() || x > bitmap.Width() - 1 || y > bitmap.Height() - 1)
        return;
    // Only the start is raised to 0; the far edges are still counted from the given x and y, so
    // the part cut off is not added at the other end.
    const int left = std::max(0, x), top = std::max(0, y);
    // In 64 bits, so that a huge width or height cannot wrap around.
    const int right = static_cast<int>(std::min<int64_t>(bitmap.Width() - 1, int64_t{x} + width));
    const int bottom = static_cast<int>(std::min<int64_t>(bitmap.Height() - 1, int64_t{y} + height));
    if (right < left || bottom < top)
        return;
    bitmap.View()(cv::Rect(left, top, right - left + 1, bottom - top + 1)).setTo(cv::Scalar::all(0));
}
