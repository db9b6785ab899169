#include "platform/vision/RegionOps.h"
#include "platform/vision/ImageOps.h"
#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace VisionLib;

namespace {

// A grey image with a ramp 0..255 along the columns of one row.
cv::Mat Ramp()
{
    cv::Mat image(1, 256, CV_8UC1);
    for (int x = 0; x < 256; ++x)
        image.at<uint8_t>(0, x) = uint8_t(x);
    return image;
}

Region Pixels(std::initializer_list<cv::Point> points) // x = column, y = row
{
    Regions parts;
    for (const cv::Point &p : points)
        parts.push_back(Region::Rectangle(p.y, p.x, p.y, p.x));
    return Union1(parts);
}

} // namespace

// Threshold keeps the grey values within the inclusive limits; limits beyond 0..255 are cut to
// the byte range and crossed limits select nothing.
TEST(RegionOpsTest, ThresholdLimits)
{
    const struct
    {
        double low, high;
        int64_t area;
    } cases[] = {{0, 255, 256}, {128, 256, 128}, {-5, 9, 10}, {10.5, 12.5, 2},
                 {255, 255, 1}, {300, 400, 0},   {20, 10, 0}};
    const cv::Mat ramp = Ramp();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        EXPECT_EQ(Threshold(ramp, c.low, c.high).Area(), c.area);
    }
}

// A colour image is judged by its first channel (red) only.
TEST(RegionOpsTest, ThresholdUsesFirstChannel)
{
    cv::Mat rgb(2, 2, CV_8UC3, cv::Scalar(0, 255, 255));
    rgb.at<cv::Vec3b>(1, 0) = cv::Vec3b(200, 0, 0);
    const Region r = Threshold(rgb, 128, 255);
    EXPECT_EQ(r.Area(), 1);
    EXPECT_TRUE(r.Contains(1, 0));
    EXPECT_THROW(Threshold(cv::Mat(), 0, 1), VisionError);
    EXPECT_THROW(Threshold(cv::Mat(2, 2, CV_16UC1, cv::Scalar(0)), 0, 1), VisionError);
}

// The four polarities of the dynamic threshold against a flat threshold image of 100.
TEST(RegionOpsTest, DynThresholdPolarities)
{
    cv::Mat image(1, 5, CV_8UC1);
    const uint8_t values[] = {90, 95, 100, 105, 110};
    for (int x = 0; x < 5; ++x)
        image.at<uint8_t>(0, x) = values[x];
    const cv::Mat flat(1, 5, CV_8UC1, cv::Scalar(100));
    const struct
    {
        Polarity polarity;
        double offset;
        int64_t area;
    } cases[] = {{Polarity::Light, 5, 2},    {Polarity::Light, 5.5, 1}, {Polarity::Light, 11, 0},
                 {Polarity::Dark, 5, 2},     {Polarity::Dark, 0, 3},    {Polarity::Equal, 5, 3},
                 {Polarity::NotEqual, 5, 2}, {Polarity::Light, -5, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.polarity));
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(DynThreshold(image, flat, c.offset, c.polarity).Area(), c.area);
    }
    EXPECT_THROW(DynThreshold(image, cv::Mat(2, 5, CV_8UC1, cv::Scalar(0)), 1, Polarity::Light), VisionError);
}

// Connection joins pixels that touch at a corner (8-neighbourhood) and orders the parts by their
// first pixel in row order.
TEST(RegionOpsTest, ConnectionEightNeighbourhood)
{
    const Region diagonal = Pixels({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_EQ(Connection(diagonal).size(), 1u);

    const Region three = Pixels({{8, 0}, {0, 3}, {1, 4}, {5, 1}});
    const Regions parts = Connection(three);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(parts[0].Contains(0, 8));
    EXPECT_TRUE(parts[1].Contains(1, 5));
    EXPECT_EQ(parts[2].Area(), 2);
    EXPECT_TRUE(Connection(Region()).empty());
}

// Shape selection with lower limits only, with And and with Or.
TEST(RegionOpsTest, SelectShapeByAreaAndLength)
{
    const Regions regions = {Region::Rectangle(0, 0, 4, 10),   // 55 pixels, len1 5
                             Region::Rectangle(0, 20, 4, 28),  // 45 pixels, len1 4
                             Region::Rectangle(0, 40, 2, 50)}; // 33 pixels, len1 5
    const std::vector<ShapeRange> ranges = {{ShapeFeature::Area, 45, kNoLimit},
                                            {ShapeFeature::Rect2Len1, 5, kNoLimit}};
    const Regions both = SelectShape(regions, ranges, Combine::And);
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0], regions[0]);
    EXPECT_EQ(SelectShape(regions, ranges, Combine::Or).size(), 3u);
    EXPECT_EQ(SelectShape(regions, {{ShapeFeature::Width, 9, 9}}, Combine::And).size(), 1u);
    EXPECT_EQ(SelectShape(regions, {{ShapeFeature::Height, 3, 5}}, Combine::And).size(), 3u);
    EXPECT_TRUE(SelectShape({}, ranges, Combine::And).empty());
}

// Area, centre and the two smallest rectangles of simple shapes.
TEST(RegionOpsTest, ShapeFigures)
{
    const Region bar = Region::Rectangle(10, 20, 12, 30); // 3 rows, 11 columns
    const AreaCentre ac = AreaCenter(bar);
    EXPECT_EQ(ac.area, 33);
    EXPECT_DOUBLE_EQ(ac.row, 11);
    EXPECT_DOUBLE_EQ(ac.column, 25);
    const Rectangle1 r1 = SmallestRectangle1(bar);
    EXPECT_EQ(r1.row1, 10);
    EXPECT_EQ(r1.column1, 20);
    EXPECT_EQ(r1.row2, 12);
    EXPECT_EQ(r1.column2, 30);
    const Rectangle2 r2 = SmallestRectangle2(bar);
    EXPECT_NEAR(r2.length1, 5, 1e-6);
    EXPECT_NEAR(r2.length2, 1, 1e-6);
    EXPECT_NEAR(r2.row, 11, 1e-6);
    EXPECT_NEAR(std::sin(r2.phi), 0, 1e-6);
    const Rectangle2 upright = SmallestRectangle2(Region::Rectangle(0, 0, 10, 2));
    EXPECT_NEAR(upright.length1, 5, 1e-6);
    EXPECT_NEAR(std::abs(upright.phi), CV_PI / 2, 1e-6);
    const AreaCentre none = AreaCenter(Region());
    EXPECT_EQ(none.area, 0);
    EXPECT_EQ(SmallestRectangle2(Region::Rectangle(3, 3, 3, 3)).length1, 0);
}

// The ellipse of a region with the moments of a drawn ellipse has about its area, centre and
// orientation; a bounding-box transform gives the full box.
TEST(RegionOpsTest, ShapeTransEllipseAndRectangle)
{
    cv::Mat mask = cv::Mat::zeros(200, 200, CV_8UC1);
    cv::ellipse(mask, cv::Point(100, 90), cv::Size(60, 25), -30, 0, 360, cv::Scalar(255), cv::FILLED);
    const Region drawn = Region::FromMask(mask);
    const EllipseAxes axes = EllipticAxis(drawn);
    EXPECT_NEAR(axes.ra, 60, 1.5);
    EXPECT_NEAR(axes.rb, 25, 1.5);
    EXPECT_NEAR(axes.phi, 30 * CV_PI / 180, 0.02);
    const Region ellipse = ShapeTransEllipse(drawn);
    EXPECT_NEAR(double(ellipse.Area()), double(drawn.Area()), 0.03 * double(drawn.Area()));
    EXPECT_NEAR(AreaCenter(ellipse).row, 90, 0.5);
    EXPECT_NEAR(AreaCenter(ellipse).column, 100, 0.5);

    const Region lShape = Union2(Region::Rectangle(0, 0, 9, 1), Region::Rectangle(8, 0, 9, 9));
    EXPECT_EQ(ShapeTransRectangle1(lShape), Region::Rectangle(0, 0, 9, 9));
    EXPECT_TRUE(ShapeTransEllipse(Region()).IsEmpty());
    EXPECT_FALSE(ShapeTransEllipse(Region::Rectangle(5, 5, 5, 5)).IsEmpty());
}

// Difference, unions and intersection on overlapping and disjoint regions.
TEST(RegionOpsTest, SetOperations)
{
    const Region a = Region::Rectangle(0, 0, 9, 9);
    const Region b = Region::Rectangle(5, 5, 14, 14);
    EXPECT_EQ(Difference(a, b).Area(), 100 - 25);
    EXPECT_FALSE(Difference(a, b).Contains(5, 5));
    EXPECT_EQ(Difference(a, Region::Rectangle(50, 50, 60, 60)), a);
    EXPECT_EQ(Difference(a, a).Area(), 0);
    EXPECT_EQ(Union2(a, b).Area(), 175);
    EXPECT_EQ(Intersection(a, b), Region::Rectangle(5, 5, 9, 9));
    EXPECT_TRUE(Intersection(a, Region::Rectangle(20, 20, 21, 21)).IsEmpty());
    EXPECT_EQ(Union1({a, Region(), b}).Area(), 175);
    EXPECT_TRUE(Union1({}).IsEmpty());
}

// FillUp closes the hole of a ring but not a bay open to the outside, and a diagonal gap does not
// let the outside in (the region is 8-connected).
TEST(RegionOpsTest, FillUpHoles)
{
    const Region ring = Difference(Region::Rectangle(0, 0, 9, 9), Region::Rectangle(3, 3, 6, 6));
    EXPECT_EQ(FillUp(ring), Region::Rectangle(0, 0, 9, 9));
    const Region bay = Difference(Region::Rectangle(0, 0, 9, 9), Region::Rectangle(3, 3, 9, 6));
    EXPECT_EQ(FillUp(bay), bay);
    // A diamond of single pixels touching at corners encloses its centre.
    const Region diamond = Pixels({{1, 0}, {0, 1}, {2, 1}, {1, 2}});
    EXPECT_EQ(FillUp(diamond).Area(), 5);
}

// Morphology with circles and rectangles, growing beyond the original box where it must.
TEST(RegionOpsTest, Morphology)
{
    const Region dot = Region::Rectangle(0, 0, 0, 0);
    const struct
    {
        const char *name;
        Region result;
        int64_t area;
    } cases[] = {
        {"dilation circle 1", DilationCircle(dot, 1), 5},
        {"dilation circle 1.5", DilationCircle(dot, 1.5), 9},
        {"dilation circle 0", DilationCircle(dot, 0), 1},
        {"dilation rect 1x3", DilationRectangle1(dot, 1, 3), 3},
        {"erosion circle 1 of 3x3", ErosionCircle(Region::Rectangle(0, 0, 2, 2), 1), 1},
        {"erosion rect of thin", ErosionRectangle1(Region::Rectangle(0, 0, 0, 9), 1, 3), 0},
        // The square loses its corners and the tail all but the pixel next to the square.
        {"opening removes thin tail",
         OpeningCircle(Union2(Region::Rectangle(0, 0, 4, 4), Region::Rectangle(2, 5, 2, 12)), 1), 25 - 4 + 1},
        {"closing fills gap",
         ClosingRectangle1(Union2(Region::Rectangle(0, 0, 3, 0), Region::Rectangle(5, 0, 8, 0)), 1, 3), 9},
        {"closing circle keeps square", ClosingCircle(Region::Rectangle(0, 0, 4, 4), 2), 25},
        {"opening rect keeps square", OpeningRectangle1(Region::Rectangle(0, 0, 4, 4), 3, 3), 25},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.Area(), c.area);
    }
    EXPECT_EQ(DilationCircle(dot, 1).Box(), cv::Rect(-1, -1, 3, 3));
    EXPECT_TRUE(DilationCircle(Region(), 3).IsEmpty());
    EXPECT_THROW(DilationCircle(dot, -1), VisionError);
    EXPECT_THROW(ClosingRectangle1(dot, 0, 3), VisionError);
}

// Point selection finds the regions that hold the pixel.
TEST(RegionOpsTest, SelectRegionPoint)
{
    const Regions regions = {Region::Rectangle(0, 0, 4, 4), Region::Rectangle(3, 3, 8, 8),
                             Region::Rectangle(20, 20, 21, 21)};
    EXPECT_EQ(SelectRegionPoint(regions, 4, 4).size(), 2u);
    EXPECT_EQ(SelectRegionPoint(regions, 8, 8).size(), 1u);
    EXPECT_TRUE(SelectRegionPoint(regions, 10, 10).empty());
    EXPECT_TRUE(SelectRegionPoint(regions, -1, 0).empty());
}

// Characters on one line go left to right even when their tops differ; a second line follows the
// first; a lower character overlapping the line's rows stays on that line.
TEST(RegionOpsTest, SortCharactersReadingOrder)
{
    const Region a = Region::Rectangle(10, 0, 20, 5);
    const Region b = Region::Rectangle(8, 10, 19, 15);  // higher, but right of a
    const Region c = Region::Rectangle(12, 20, 22, 25); // lower, still the same line
    const Region d = Region::Rectangle(30, 2, 40, 7);   // second line
    const Region e = Region::Rectangle(31, -5, 40, 0);
    const Regions sorted = SortCharacters({d, c, e, b, a});
    ASSERT_EQ(sorted.size(), 5u);
    EXPECT_EQ(sorted[0], a);
    EXPECT_EQ(sorted[1], b);
    EXPECT_EQ(sorted[2], c);
    EXPECT_EQ(sorted[3], e);
    EXPECT_EQ(sorted[4], d);
    EXPECT_TRUE(SortCharacters({}).empty());
}

// Painting sets each channel inside the region, clips what lies outside the image and saturates
// values beyond a byte.
TEST(RegionOpsTest, PaintRegionClipsAndSaturates)
{
    cv::Mat image = cv::Mat::zeros(4, 4, CV_8UC3);
    PaintRegion(Region::Rectangle(-2, -2, 1, 1), image, cv::Scalar(1, 300, -4));
    EXPECT_EQ(image.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 255, 0));
    EXPECT_EQ(image.at<cv::Vec3b>(1, 1), cv::Vec3b(1, 255, 0));
    EXPECT_EQ(image.at<cv::Vec3b>(2, 2), cv::Vec3b(0, 0, 0));
    PaintRegion(Region::Rectangle(10, 10, 20, 20), image, cv::Scalar(9, 9, 9));
    PaintRegion(Region(), image, cv::Scalar(9, 9, 9));
    EXPECT_EQ(cv::countNonZero(image.reshape(1)), 4 * 2);
    cv::Mat empty;
    EXPECT_THROW(PaintRegion(Region::Rectangle(0, 0, 1, 1), empty, cv::Scalar(1)), VisionError);
}

// The mean filter keeps a flat image flat, also at its borders and when it is smaller than the mask.
TEST(RegionOpsTest, MeanImageFlatStaysFlat)
{
    const struct
    {
        int rows, cols;
    } cases[] = {{20, 30}, {1, 1}, {3, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
        const cv::Mat flat(c.rows, c.cols, CV_8UC3, cv::Scalar(40, 80, 120));
        const cv::Mat mean = MeanImage(flat, 7, 7);
        const cv::Mat differs = mean != flat;
        EXPECT_EQ(cv::countNonZero(differs.reshape(1)), 0);
    }
    EXPECT_THROW(MeanImage(cv::Mat(), 7, 7), VisionError);
    EXPECT_THROW(MeanImage(cv::Mat(3, 3, CV_8UC1), 0, 7), VisionError);
}
