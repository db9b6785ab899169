#pragma once
// The region operators of the vision layer: segmentation of images into regions, splitting,
// selecting and sorting regions, their shape figures, set operations, morphology and painting.
// All are free functions on values; they share no state, so every thread may call them at once.
// Bad arguments raise VisionError.

#include "platform/vision/Region.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <limits>
#include <vector>

namespace VisionLib {

// The pixels of the image's first channel whose value lies in minGrey to maxGrey (inclusive).
Region Threshold(const cv::Mat &image, double minGrey, double maxGrey);

enum class Polarity { Light, Dark, Equal, NotEqual };
// Compares image o with a threshold image t (both of one size) in their first channels:
// Light o >= t + offset, Dark o <= t - offset, Equal |o - t| <= offset, NotEqual |o - t| > offset.
Region DynThreshold(const cv::Mat &image, const cv::Mat &thresholdImage, double offset, Polarity polarity);

// The connected parts of a region (8-neighbourhood), ordered by their first pixel in row order.
Regions Connection(const Region &region);

enum class ShapeFeature {
    Area,
    Row, // centre of gravity
    Column,
    Width, // of the axis-parallel bounding box
    Height,
    Rect2Len1, // half the longer side of the smallest enclosing rotated rectangle
    Rect2Len2  // half its shorter side
};
inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();
struct ShapeRange
{
    ShapeFeature feature;
    double min;
    double max; // kNoLimit for no upper limit
};
enum class Combine { And, Or };
double ShapeValue(const Region &region, ShapeFeature feature);
// Keeps, in their order, the regions whose features lie in their ranges (all of them with And,
// at least one with Or).
Regions SelectShape(const Regions &regions, const std::vector<ShapeRange> &ranges, Combine combine);

struct AreaCentre
{
    int64_t area = 0;
    double row = 0;
    double column = 0;
};
// Area and centre of gravity; all 0 for an empty region.
AreaCentre AreaCenter(const Region &region);

struct Rectangle1
{
    int row1 = 0, column1 = 0, row2 = 0, column2 = 0; // inclusive corners
};
struct Rectangle2
{
    double row = 0, column = 0;
    double phi = 0;                  // radians, counter-clockwise as displayed, in (-pi/2, pi/2]
    double length1 = 0, length2 = 0; // half sides, length1 >= length2
};
struct EllipseAxes
{
    double ra = 0, rb = 0; // semi-axes, ra >= rb
    double phi = 0;        // orientation of ra as in Rectangle2
};
// Smallest axis-parallel rectangle; all 0 for an empty region.
Rectangle1 SmallestRectangle1(const Region &region);
// Smallest rotated rectangle through the pixel centres (a run of n pixels has length1 (n - 1) / 2).
Rectangle2 SmallestRectangle2(const Region &region);
// The ellipse of the same second moments as the region.
EllipseAxes EllipticAxis(const Region &region);
// The region replaced by its ellipse (same centre and moments) or by its bounding box.
Region ShapeTransEllipse(const Region &region);
Region ShapeTransRectangle1(const Region &region);

// Set operations.
Region Difference(const Region &a, const Region &b);
Region Union2(const Region &a, const Region &b);
Region Union1(const Regions &regions);
Region Intersection(const Region &a, const Region &b);
// Fills the holes of every connected part (background not reachable from outside).
Region FillUp(const Region &region);

// Morphology. A circle of radius r holds the offsets with dx^2 + dy^2 <= r^2; a rectangle of
// width x height is centred on its pixel ((width - 1) / 2, (height - 1) / 2).
Region DilationCircle(const Region &region, double radius);
Region ErosionCircle(const Region &region, double radius);
Region OpeningCircle(const Region &region, double radius);
Region ClosingCircle(const Region &region, double radius);
Region DilationRectangle1(const Region &region, int width, int height);
Region ErosionRectangle1(const Region &region, int width, int height);
Region OpeningRectangle1(const Region &region, int width, int height);
Region ClosingRectangle1(const Region &region, int width, int height);

// The regions that contain the pixel (row, column), in their order.
Regions SelectRegionPoint(const Regions &regions, int row, int column);

// Reading order of characters: regions whose row ranges overlap form one line, lines go from the
// top down, and within a line regions go from left to right.
Regions SortCharacters(const Regions &regions);

// Sets the pixels of the region inside an 8-bit image to value (one entry per channel, saturated
// to 0..255); the part of the region outside the image is ignored.
void PaintRegion(const Region &region, cv::Mat &image, const cv::Scalar &value);

} // namespace VisionLib
