/*
 * Builds regions from masks or rectangles and answers point, clipping and equality queries on
 * them. Both factories keep the mask tight around its pixels, so a non-empty region holds at least
 * one set pixel and equal pixel sets have equal boxes. The queries turn picture coordinates into
 * mask coordinates by subtracting the region's origin.
 */
#include "platform/vision/Region.h"

#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

namespace VisionLib {

Region Region::FromMask(const cv::Mat &mask, cv::Point origin)
{
    if (mask.empty())
        return {};
    if (mask.type() != CV_8UC1)
        throw VisionError("region mask must be an 8-bit one-channel matrix");
    const cv::Rect box = cv::boundingRect(mask);
    if (box.area() == 0)
        return {};
    Region region;
    // The comparison writes a new matrix, so any non-zero value becomes 255 and the region shares
    // no pixels with the caller's mask.
    cv::compare(mask(box), 0, region.m_mask, cv::CMP_NE);
    region.m_origin = origin + box.tl();
    region.m_area = cv::countNonZero(region.m_mask);
    return region;
}

Region Region::Rectangle(int row1, int column1, int row2, int column2)
{
    if (row2 < row1 || column2 < column1)
        return {};
    const int64_t width = int64_t(column2) - column1 + 1;
    const int64_t height = int64_t(row2) - row1 + 1;
    if (width * height > (int64_t(1) << 28))
        throw VisionError("rectangle region too large");
    Region region;
    region.m_mask = cv::Mat(int(height), int(width), CV_8UC1, cv::Scalar(255));
    region.m_origin = cv::Point(column1, row1);
    region.m_area = width * height;
    return region;
}

bool Region::Contains(int row, int column) const
{
    const cv::Point p(column, row);
    if (IsEmpty() || !Box().contains(p))
        return false;
    return m_mask.at<uint8_t>(p - m_origin) != 0;
}

cv::Mat Region::MaskIn(const cv::Rect &box) const
{
    cv::Mat out = cv::Mat::zeros(box.size(), CV_8UC1);
    const cv::Rect common = Box() & box;
    if (!IsEmpty() && common.area() > 0)
        m_mask(common - m_origin).copyTo(out(common - box.tl()));
    return out;
}

bool Region::operator==(const Region &other) const
{
    if (IsEmpty() || other.IsEmpty())
        return IsEmpty() == other.IsEmpty();
    // The sizes must be known to match before the pixel comparison, which cannot take matrices of
    // different size.
    return m_origin == other.m_origin && m_area == other.m_area && m_mask.size() == other.m_mask.size() &&
           cv::countNonZero(m_mask != other.m_mask) == 0;
}

} // namespace VisionLib
