/*
 * Makes regions from grey images by thresholding and derives new regions, measurements and
 * orderings from existing ones. An operator that changes pixels builds a fresh mask over some box
 * and hands it with that box's picture offset to Region::FromMask, which trims it; the mask of an
 * input region is shared by its copies and must not be written. An all-zero result becomes an
 * empty region, which the next operator in a chain has to accept. Angles are counter-clockwise as
 * displayed although rows grow downward, hence the sign changes around them. No state is kept
 * between calls, and of the exported operators only PaintRegion writes into a caller's matrix.
 */
#include "platform/vision/RegionOps.h"

#include "platform/vision/ImageOps.h"
#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace VisionLib {

namespace {

// A one-channel image comes back as a header on the same pixels, without a copy, so callers must
// only read the result.
cv::Mat FirstChannel(const cv::Mat &image, const char *operatorName)
{
    RequireByteImage(image, operatorName);
    if (image.channels() == 1)
        return image;
    cv::Mat channel;
    cv::extractChannel(image, channel, 0);
    return channel;
}

// The smallest box holding both boxes; an empty box counts as absent.
cv::Rect BoundingUnion(const cv::Rect &a, const cv::Rect &b)
{
    if (a.area() == 0)
        return b;
    if (b.area() == 0)
        return a;
    return a | b;
}

// The boundary pixels of a region as points of the picture plane (pixel centres).
std::vector<cv::Point> OuterPoints(const Region &region)
{
    std::vector<std::vector<cv::Point>> contours;
    cv::Mat mask = region.Mask().clone();
    // The offset moves the points from mask to picture coordinates. Holes and the inner points of
    // straight runs are left out, which does not matter for an enclosing rectangle. The points of
    // separate parts end up in one list, so the parts are measured together.
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE, region.Box().tl());
    std::vector<cv::Point> points;
    for (const auto &contour : contours)
        points.insert(points.end(), contour.begin(), contour.end());
    return points;
}

// Maps an angle to (-pi/2, pi/2].
double NormaliseHalfTurn(double phi)
{
    // The upper limit belongs to the range and the lower one does not, so -pi/2 becomes pi/2 and
    // 3pi/4 becomes -pi/4.
    while (phi > CV_PI / 2)
        phi -= CV_PI;
    while (phi <= -CV_PI / 2)
        phi += CV_PI;
    return phi;
}

// The element has an odd side and is symmetric about its anchor. The fractional part of the radius
// still counts in the distance test: radius 1 gives a cross of 5 pixels, while 1.5 gives the full
// 3 x 3 square, since the corners have 2 <= 2.25. Radius 0 gives a single pixel, which changes
// nothing. The negated comparison also rejects NaN.
cv::Mat CircleElement(double radius, cv::Point &anchor)
{
    if (!(radius >= 0) || radius > 511)
        throw VisionError("morphology: circle radius must lie in 0 to 511");
    const int r = int(std::floor(radius));
    cv::Mat element = cv::Mat::zeros(2 * r + 1, 2 * r + 1, CV_8UC1);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= radius * radius)
                element.at<uint8_t>(dy + r, dx + r) = 1;
    anchor = cv::Point(r, r);
    return element;
}

// An even side has no middle pixel, so the anchor takes the one left of or above the middle: width
// 4 gives anchor column 1, with one pixel before it and two after.
cv::Mat RectangleElement(int width, int height, cv::Point &anchor)
{
    if (width < 1 || height < 1 || width > 1023 || height > 1023)
        throw VisionError("morphology: rectangle sides must lie in 1 to 1023");
    anchor = cv::Point((width - 1) / 2, (height - 1) / 2);
    return cv::Mat::ones(height, width, CV_8UC1);
}

// cv::dilate sets a pixel when the element, laid with its anchor on that pixel, meets the region,
// so growth is the mirror image of the element. With width 4 and anchor column 1, a pixel at
// column 10 grows to columns 8 to 11. The padding is therefore two on the left and one on the
// right, and the new origin moves by the left and top padding.
Region Dilate(const Region &region, const cv::Mat &element, cv::Point anchor)
{
    if (region.IsEmpty())
        return {};
    // Room for the growth on every side, so that nothing is cut off.
    const int left = element.cols - 1 - anchor.x, right = anchor.x;
    const int top = element.rows - 1 - anchor.y, bottom = anchor.y;
    cv::Mat padded;
    cv::copyMakeBorder(region.Mask(), padded, top, bottom, left, right, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::Mat grown;
    cv::dilate(padded, grown, element, anchor, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    return Region::FromMask(grown, region.Box().tl() - cv::Point(left, top));
}

// A pixel stays when the element, laid with its anchor on it, lies wholly inside the region: a run
// at columns 0 to 3 under width 4 and anchor column 1 leaves column 1 only. The result never
// exceeds the old box, so no padding is needed, and it may be empty.
Region Erode(const Region &region, const cv::Mat &element, cv::Point anchor)
{
    if (region.IsEmpty())
        return {};
    cv::Mat shrunk;
    // Outside the mask lies outside the region: the border must count as background.
    cv::erode(region.Mask(), shrunk, element, anchor, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    return Region::FromMask(shrunk, region.Box().tl());
}

} // namespace

Region Threshold(const cv::Mat &image, double minGrey, double maxGrey)
{
    const cv::Mat channel = FirstChannel(image, "Threshold");
    if (std::isnan(minGrey) || std::isnan(maxGrey))
        throw VisionError("Threshold: limits must be numbers");
    // Grey values are integers, so rounding the limits inward keeps the same pixels: 99.5 to 101.2
    // becomes 100 to 101. Limits with no integer between them, such as 100.2 to 100.8, become 101
    // to 100 and give an empty region.
    const double low = std::max(0.0, std::ceil(minGrey));
    const double high = std::min(255.0, std::floor(maxGrey));
    if (low > high)
        return {};
    cv::Mat mask;
    cv::inRange(channel, cv::Scalar(low), cv::Scalar(high), mask);
    return Region::FromMask(mask);
}

Region DynThreshold(const cv::Mat &image, const cv::Mat &thresholdImage, double offset, Polarity polarity)
{
    const cv::Mat o = FirstChannel(image, "DynThreshold");
    const cv::Mat t = FirstChannel(thresholdImage, "DynThreshold");
    if (o.size() != t.size())
        throw VisionError("DynThreshold: the two images differ in size");
    if (std::isnan(offset))
        throw VisionError("DynThreshold: offset must be a number");
    cv::Mat diff; // o - t in -255..255
    // The 16-bit result type keeps negative differences, which an 8-bit one would cut to 0.
    cv::subtract(o, t, diff, cv::noArray(), CV_16S);
    // Integer differences: d >= offset is d >= ceil(offset), d <= offset is d <= floor(offset).
    const double limit = std::clamp(offset, -1000.0, 1000.0);
    cv::Mat mask;
    switch (polarity) {
    case Polarity::Light:
        cv::compare(diff, std::ceil(limit), mask, cv::CMP_GE);
        break;
    case Polarity::Dark:
        // Dark means d <= -offset, which for integers is d <= -ceil(offset): an offset of 2.5
        // needs a difference of -3 or less.
        cv::compare(diff, -std::ceil(limit), mask, cv::CMP_LE);
        break;
    case Polarity::Equal:
    case Polarity::NotEqual: {
        cv::Mat absDiff = cv::abs(diff);
        // Equal and NotEqual split the image without overlap: with offset 2.5 the limit is 2, so
        // |d| of 0 to 2 is equal and 3 or more is not.
        cv::compare(absDiff, std::floor(limit), mask, polarity == Polarity::Equal ? cv::CMP_LE : cv::CMP_GT);
        break;
    }
    }
    return Region::FromMask(mask);
}

Regions Connection(const Region &region)
{
    if (region.IsEmpty())
        return {};
    cv::Mat labels, stats, centroids;
    // Pixels that touch only at a corner belong to the same part. Label 0 is the background, so
    // the parts start at 1.
    const int count = cv::connectedComponentsWithStats(region.Mask(), labels, stats, centroids, 8, CV_32S);
    struct Part
    {
        int label;
        int row;
        int column; // of the first pixel in row order
    };
    std::vector<Part> parts;
    parts.reserve(size_t(std::max(0, count - 1)));
    for (int label = 1; label < count; ++label) {
        const int top = stats.at<int>(label, cv::CC_STAT_TOP);
        const int left = stats.at<int>(label, cv::CC_STAT_LEFT);
        const int width = stats.at<int>(label, cv::CC_STAT_WIDTH);
        // The top row of a part's box holds at least one of its pixels, so the scan ends inside
        // the box. The box's left edge would not do as a sort key, because a lower row of the part
        // may reach further left than its first pixel.
        const int *row = labels.ptr<int>(top);
        int first = left;
        while (first < left + width && row[first] != label)
            ++first;
        parts.push_back({label, top, first});
    }
    std::sort(parts.begin(), parts.end(), [](const Part &a, const Part &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    Regions out;
    out.reserve(parts.size());
    const cv::Point origin = region.Box().tl();
    for (const Part &part : parts) {
        const cv::Rect box(
            stats.at<int>(part.label, cv::CC_STAT_LEFT), stats.at<int>(part.label, cv::CC_STAT_TOP),
            stats.at<int>(part.label, cv::CC_STAT_WIDTH), stats.at<int>(part.label, cv::CC_STAT_HEIGHT));
        cv::Mat mask;
        // Boxes of different parts may overlap, so only pixels with this label are taken.
        cv::compare(labels(box), part.label, mask, cv::CMP_EQ);
        out.push_back(Region::FromMask(mask, origin + box.tl()));
    }
    return out;
}

// Row and Column are the centre of gravity, not box edges, and the Rect2 lengths are half sides.
// An empty region is measured too, with the default values of the result types.
double ShapeValue(const Region &region, ShapeFeature feature)
{
    switch (feature) {
    case ShapeFeature::Area:
        return double(region.Area());
    case ShapeFeature::Row:
        return AreaCenter(region).row;
    case ShapeFeature::Column:
        return AreaCenter(region).column;
    case ShapeFeature::Width:
        return region.Box().width;
    case ShapeFeature::Height:
        return region.Box().height;
    case ShapeFeature::Rect2Len1:
        return SmallestRectangle2(region).length1;
    case ShapeFeature::Rect2Len2:
        return SmallestRectangle2(region).length2;
    }
    throw VisionError("SelectShape: unknown feature");
}

Regions SelectShape(const Regions &regions, const std::vector<ShapeRange> &ranges, Combine combine)
{
    Regions out;
    for (const Region &region : regions) {
        // Without any ranges, And keeps each region and Or keeps none. Both limits are inclusive,
        // and the loop stops at the first range that settles the answer.
        bool keep = combine == Combine::And;
        for (const ShapeRange &range : ranges) {
            const double v = ShapeValue(region, range.feature);
            const bool inside = v >= range.min && v <= range.max;
            if (combine == Combine::And && !inside) {
                keep = false;
                break;
            }
            if (combine == Combine::Or && inside) {
                keep = true;
                break;
            }
        }
        if (keep)
            out.push_back(region);
    }
    return out;
}

AreaCentre AreaCenter(const Region &region)
{
    AreaCentre out;
    if (region.IsEmpty())
        return out;
    // The binary flag counts each set pixel as 1 instead of 255, so m00 is the pixel count; it is
    // not zero here because the region is not empty.
    const cv::Moments m = cv::moments(region.Mask(), true);
    out.area = region.Area();
    out.row = region.Box().y + m.m01 / m.m00;
    out.column = region.Box().x + m.m10 / m.m00;
    return out;
}

Rectangle1 SmallestRectangle1(const Region &region)
{
    if (region.IsEmpty())
        return {};
    const cv::Rect box = region.Box();
    // Both corners are inclusive, hence the -1: a box at row 10 with height 5 ends at row 14.
    return {box.y, box.x, box.y + box.height - 1, box.x + box.width - 1};
}

Rectangle2 SmallestRectangle2(const Region &region)
{
    Rectangle2 out;
    if (region.IsEmpty())
        return out;
    const std::vector<cv::Point> points = OuterPoints(region);
    // The rectangle encloses pixel centres, not pixel areas, so a single row of 5 pixels has a
    // length1 of 2 and a length2 of 0.
    const cv::RotatedRect rect = cv::minAreaRect(points);
    out.row = rect.center.y;
    out.column = rect.center.x;
    // OpenCV's angle turns clockwise as displayed (rows grow downward) and belongs to its width.
    double longer = rect.size.width, shorter = rect.size.height;
    double phi = -rect.angle * CV_PI / 180.0;
    // length1 must be the longer half side and phi its direction, so a swap also turns the angle
    // by a quarter. A width of 4, a height of 10 and an angle of 30 degrees give -30 + 90 = 60
    // degrees.
    if (shorter > longer) {
        std::swap(longer, shorter);
        phi += CV_PI / 2;
    }
    out.phi = NormaliseHalfTurn(phi);
    out.length1 = longer / 2;
    out.length2 = shorter / 2;
    return out;
}

EllipseAxes EllipticAxis(const Region &region)
{
    EllipseAxes out;
    if (region.IsEmpty())
        return out;
    const cv::Moments m = cv::moments(region.Mask(), true);
    const double m20 = m.mu20 / m.m00, m02 = m.mu02 / m.m00, m11 = m.mu11 / m.m00;
    const double root = std::sqrt((m20 - m02) * (m20 - m02) + 4 * m11 * m11);
    // Each semi-axis is twice the root of an eigenvalue of the covariance matrix, as for a solid
    // ellipse. A row of 5 pixels has m20 = 2 and m02 = 0, so ra = sqrt(8), about 2.83, and rb = 0.
    // Rounding can push the smaller term just below zero, which the square root must not see.
    out.ra = std::sqrt(std::max(0.0, 2 * (m20 + m02 + root)));
    out.rb = std::sqrt(std::max(0.0, 2 * (m20 + m02 - root)));
    // Rows grow downward, so the displayed counter-clockwise angle is the negated image angle.
    out.phi = NormaliseHalfTurn(-0.5 * std::atan2(2 * m11, m20 - m02));
    return out;
}

Region ShapeTransEllipse(const Region &region)
{
    if (region.IsEmpty())
        return {};
    const AreaCentre centre = AreaCenter(region);
    const EllipseAxes axes = EllipticAxis(region);
    // A region one pixel thin has a semi-axis near 0; half a pixel keeps its line.
    const double ra = std::max(axes.ra, 0.5), rb = std::max(axes.rb, 0.5);
    const double c = std::cos(axes.phi), s = std::sin(axes.phi);
    const int reach = int(std::ceil(ra)) + 1;
    const int row0 = int(std::floor(centre.row)) - reach, col0 = int(std::floor(centre.column)) - reach;
    // The mask runs from reach pixels before the rounded-down centre to reach + 1 after it, so a
    // fractional centre still leaves room for the whole ellipse.
    cv::Mat mask = cv::Mat::zeros(2 * reach + 2, 2 * reach + 2, CV_8UC1);
    for (int y = 0; y < mask.rows; ++y) {
        uint8_t *out = mask.ptr<uint8_t>(y);
        // phi counts counter-clockwise as displayed, so the offset must point upward before u
        // (along the major axis) and v (across it) are formed.
        const double dy = centre.row - (row0 + y); // upward
        for (int x = 0; x < mask.cols; ++x) {
            const double dx = (col0 + x) - centre.column;
            const double u = dx * c + dy * s, v = -dx * s + dy * c;
            if ((u / ra) * (u / ra) + (v / rb) * (v / rb) <= 1.0)
                out[x] = 255;
        }
    }
    return Region::FromMask(mask, cv::Point(col0, row0));
}

Region ShapeTransRectangle1(const Region &region)
{
    if (region.IsEmpty())
        return {};
    const Rectangle1 r = SmallestRectangle1(region);
    return Region::Rectangle(r.row1, r.column1, r.row2, r.column2);
}

Region Difference(const Region &a, const Region &b)
{
    // With nothing to remove, a itself is returned and shares its mask.
    if (a.IsEmpty() || b.IsEmpty() || (a.Box() & b.Box()).area() == 0)
        return a;
    // Other copies of a may share this mask, so the removal works on a clone.
    cv::Mat mask = a.Mask().clone();
    mask.setTo(0, b.MaskIn(a.Box()));
    return Region::FromMask(mask, a.Box().tl());
}

Region Union2(const Region &a, const Region &b)
{
    if (b.IsEmpty())
        return a;
    if (a.IsEmpty())
        return b;
    const cv::Rect box = BoundingUnion(a.Box(), b.Box());
    cv::Mat mask = a.MaskIn(box);
    cv::bitwise_or(mask, b.MaskIn(box), mask);
    return Region::FromMask(mask, box.tl());
}

Region Union1(const Regions &regions)
{
    cv::Rect box;
    for (const Region &region : regions)
        box = BoundingUnion(box, region.Box());
    if (box.area() == 0)
        return {};
    // One mask over the common box takes every region in turn. Writing through each region's own
    // mask leaves pixels set by earlier regions alone where boxes overlap.
    cv::Mat mask = cv::Mat::zeros(box.size(), CV_8UC1);
    for (const Region &region : regions)
        if (!region.IsEmpty())
            mask(region.Box() - box.tl()).setTo(255, region.Mask());
    return Region::FromMask(mask, box.tl());
}

Region Intersection(const Region &a, const Region &b)
{
    const cv::Rect common = a.Box() & b.Box();
    if (a.IsEmpty() || b.IsEmpty() || common.area() == 0)
        return {};
    cv::Mat mask = a.MaskIn(common);
    cv::bitwise_and(mask, b.MaskIn(common), mask);
    return Region::FromMask(mask, common.tl());
}

Region FillUp(const Region &region)
{
    if (region.IsEmpty())
        return {};
    // Background reachable from outside the box is not a hole; with 8-connected regions the
    // background connects through edges only (4-neighbourhood).
    cv::Mat padded;
    // The added ring makes the corner (0, 0) background and joins all background that reaches the
    // box's edge, so one fill from there finds it.
    cv::copyMakeBorder(region.Mask(), padded, 1, 1, 1, 1, cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::floodFill(padded, cv::Point(0, 0), cv::Scalar(128), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
    cv::Mat filled;
    // The fill marked the outside with 128; region pixels (255) and holes (still 0) both differ
    // from it and become set. Four pixels touching only at corners around a free one thus come out
    // as 5 pixels. The ring turns to 0 and is trimmed away.
    cv::compare(padded, 128, filled, cv::CMP_NE);
    return Region::FromMask(filled, region.Box().tl() - cv::Point(1, 1));
}

Region DilationCircle(const Region &region, double radius)
{
    cv::Point anchor;
    const cv::Mat element = CircleElement(radius, anchor);
    return Dilate(region, element, anchor);
}

Region ErosionCircle(const Region &region, double radius)
{
    cv::Point anchor;
    const cv::Mat element = CircleElement(radius, anchor);
    return Erode(region, element, anchor);
}

// Parts into which the disc does not fit vanish and the rest grows back. If nothing survives the
// erosion, Dilate passes the empty region on.
Region OpeningCircle(const Region &region, double radius)
{
    cv::Point anchor;
    const cv::Mat element = CircleElement(radius, anchor);
    return Dilate(Erode(region, element, anchor), element, anchor);
}

// The dilated region keeps its growth beyond the old box, so the erosion that follows works on the
// complete shape.
Region ClosingCircle(const Region &region, double radius)
{
    cv::Point anchor;
    const cv::Mat element = CircleElement(radius, anchor);
    return Erode(Dilate(region, element, anchor), element, anchor);
}

Region DilationRectangle1(const Region &region, int width, int height)
{
    cv::Point anchor;
    const cv::Mat element = RectangleElement(width, height, anchor);
    return Dilate(region, element, anchor);
}

Region ErosionRectangle1(const Region &region, int width, int height)
{
    cv::Point anchor;
    const cv::Mat element = RectangleElement(width, height, anchor);
    return Erode(region, element, anchor);
}

Region OpeningRectangle1(const Region &region, int width, int height)
{
    cv::Point anchor;
    const cv::Mat element = RectangleElement(width, height, anchor);
    return Dilate(Erode(region, element, anchor), element, anchor);
}

Region ClosingRectangle1(const Region &region, int width, int height)
{
    cv::Point anchor;
    const cv::Mat element = RectangleElement(width, height, anchor);
    return Erode(Dilate(region, element, anchor), element, anchor);
}

// Regions may overlap, so several can hold the point; they keep their input order.
Regions SelectRegionPoint(const Regions &regions, int row, int column)
{
    Regions out;
    for (const Region &region : regions)
        if (region.Contains(row, column))
            out.push_back(region);
    return out;
}

// Orders regions in reading order: sorted by top edge first, they are cut into lines, and each
// line is then sorted by left edge. The work is done on indices, so regions are copied just once,
// into the result.
Regions SortCharacters(const Regions &regions)
{
    std::vector<size_t> order(regions.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const cv::Rect ra = regions[a].Box(), rb = regions[b].Box();
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    Regions out;
    out.reserve(regions.size());
    size_t lineStart = 0;
    int lineBottom = 0; // exclusive
    auto closeLine = [&](size_t end) {
        std::stable_sort(order.begin() + long(lineStart), order.begin() + long(end),
                         [&](size_t a, size_t b) { return regions[a].Box().x < regions[b].Box().x; });
        for (size_t i = lineStart; i < end; ++i)
            out.push_back(regions[order[i]]);
        lineStart = end;
    };
    for (size_t i = 0; i < order.size(); ++i) {
        const cv::Rect box = regions[order[i]].Box();
        // A region opens a new line only when it starts at or below the bottom of everything in
        // the current one. After boxes covering rows 10 to 29 and 15 to 34, a top of 32 still
        // joins the line, while 35 starts the next. This needs the order by top edge from the
        // first sort.
        if (i > lineStart && box.y >= lineBottom)
            closeLine(i);
        // When a line was just closed, lineStart equals i and the bottom starts afresh from this
        // box instead of carrying over the old line's.
        lineBottom = i == lineStart ? box.y + box.height : std::max(lineBottom, box.y + box.height);
    }
    // The loop closes a line only when the next one begins, so the last line is emitted here.
    closeLine(order.size());
    return out;
}

void PaintRegion(const Region &region, cv::Mat &image, const cv::Scalar &value)
{
    if (image.empty() || image.depth() != CV_8U)
        throw VisionError("PaintRegion: needs a non-empty 8-bit image");
    const cv::Rect common = region.Box() & cv::Rect(0, 0, image.cols, image.rows);
    if (region.IsEmpty() || common.area() == 0)
        return;
    // This is a header on the image's own pixels, so setTo paints the caller's image. The region's
    // mask is cut to the same clipped box, in its own coordinates, so that both sizes agree.
    cv::Mat target = image(common);
    target.setTo(value, region.Mask()(common - region.Box().tl()));
}

} // namespace VisionLib
