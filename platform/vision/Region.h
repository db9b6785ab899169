#pragma once
// A region: a set of pixels of the picture plane, kept as a binary mask over its bounding box.
// Coordinates are rows downward and columns to the right from the picture's top-left pixel; a
// region may reach outside any picture (operators that paint clip it). A region is a value: its
// mask is never changed once built, so copies share it safely, also across threads.

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace VisionLib {

class Region
{
public:
    Region() = default;
    // The non-zero pixels of an 8-bit one-channel mask whose top-left pixel lies at origin
    // (x = column, y = row); the mask is copied and trimmed to its bounding box.
    static Region FromMask(const cv::Mat &mask, cv::Point origin = {});
    // The rectangle from (row1, column1) to (row2, column2), both corners inclusive; empty when
    // row2 < row1 or column2 < column1.
    static Region Rectangle(int row1, int column1, int row2, int column2);

    bool IsEmpty() const { return m_mask.empty(); }
    int64_t Area() const { return m_area; }
    // The bounding box in picture coordinates (x = column, y = row); empty for an empty region.
    cv::Rect Box() const { return cv::Rect(m_origin, m_mask.size()); }
    // 0/255 mask of Box()'s size; empty for an empty region.
    const cv::Mat &Mask() const { return m_mask; }
    bool Contains(int row, int column) const;
    // A 0/255 mask of box's size holding the part of the region inside box.
    cv::Mat MaskIn(const cv::Rect &box) const;

    bool operator==(const Region &other) const;
    bool operator!=(const Region &other) const { return !(*this == other); }

private:
    cv::Mat m_mask;
    cv::Point m_origin;
    int64_t m_area = 0;
};

using Regions = std::vector<Region>;

} // namespace VisionLib
