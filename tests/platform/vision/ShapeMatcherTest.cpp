#include "platform/vision/ShapeMatcher.h"
#include "platform/vision/VisionError.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <numbers>
#include <thread>

using namespace VisionLib;

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// A silk-like pattern: a frame, a cross and a filled disc on a dark ground.
cv::Mat Pattern(bool inverted = false)
{
    cv::Mat img(80, 100, CV_8U, cv::Scalar(40));
    cv::rectangle(img, {10, 10}, {89, 69}, cv::Scalar(200), 3);
    cv::line(img, {20, 40}, {60, 40}, cv::Scalar(200), 3);
    cv::line(img, {40, 20}, {40, 60}, cv::Scalar(200), 3);
    cv::circle(img, {72, 28}, 8, cv::Scalar(200), cv::FILLED);
    if (inverted)
        img = 240 - img;
    return img;
}

// The pattern turned (degrees, counter-clockwise as displayed) and scaled about its centre, placed with
// that centre at (cx, cy) in a larger picture.
cv::Mat Place(const cv::Mat &pattern, double cx, double cy, double angleDeg, double scale, cv::Size size,
              int background)
{
    const cv::Point2f centre((pattern.cols - 1) / 2.0f, (pattern.rows - 1) / 2.0f);
    cv::Mat m = cv::getRotationMatrix2D(centre, angleDeg, scale);
    m.at<double>(0, 2) += cx - centre.x;
    m.at<double>(1, 2) += cy - centre.y;
    cv::Mat big(size, CV_8U, cv::Scalar(background));
    cv::warpAffine(pattern, big, m, size, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    return big;
}

ShapeModelParams Params(ShapeMetric metric, double angleExtentDeg, double scaleMin = 1, double scaleMax = 1)
{
    ShapeModelParams p;
    p.numLevels = 4;
    p.angleStart = -angleExtentDeg / 2 * kDeg;
    p.angleExtent = angleExtentDeg * kDeg;
    p.scaleMin = scaleMin;
    p.scaleMax = scaleMax;
    p.metric = metric;
    return p;
}

ShapeSearch Search(double angleExtentDeg, double minScore, double scaleMin = 1, double scaleMax = 1)
{
    ShapeSearch s;
    s.angleStart = -angleExtentDeg / 2 * kDeg;
    s.angleExtent = angleExtentDeg * kDeg;
    s.scaleMin = scaleMin;
    s.scaleMax = scaleMax;
    s.minScore = minScore;
    s.numMatches = 1;
    s.maxOverlap = 0.5;
    s.subPixel = true;
    return s;
}

} // namespace

// A pattern turned and scaled within the search ranges is found at its place, angle and scale.
TEST(ShapeModel, FindsTurnedAndScaledPattern)
{
    const struct
    {
        double angle, scale, cx, cy;
    } cases[] = {{0, 1, 150, 120}, {10, 1.1, 170, 110}, {-12, 0.9, 120, 140}, {4, 1.0, 101.5, 90}};
    const ShapeModel model(Pattern(), Region(), Params(ShapeMetric::UsePolarity, 30, 0.88, 1.12));
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " deg, scale " << c.scale);
        const cv::Mat image = Place(Pattern(), c.cx, c.cy, c.angle, c.scale, {300, 240}, 40);
        const auto found = model.Find(image, Search(30, 0.6, 0.88, 1.12));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].column, c.cx, 1.0);
        EXPECT_NEAR(found[0].row, c.cy, 1.0);
        EXPECT_NEAR(found[0].angle / kDeg, c.angle, 1.0);
        EXPECT_NEAR(found[0].scale, c.scale, 0.03);
        EXPECT_GT(found[0].score, 0.8);
    }
}

// The polarity metric decides whether an inverted pattern still matches.
TEST(ShapeModel, PolarityMetrics)
{
    const struct
    {
        ShapeMetric metric;
        bool inverted;
        bool found;
    } cases[] = {{ShapeMetric::UsePolarity, false, true},
                 {ShapeMetric::UsePolarity, true, false},
                 {ShapeMetric::IgnoreGlobalPolarity, true, true},
                 {ShapeMetric::IgnoreLocalPolarity, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.metric) * 10 + c.inverted);
        const ShapeModel model(Pattern(), Region(), Params(c.metric, 20));
        const cv::Mat image = Place(Pattern(c.inverted), 110, 90, 5, 1, {220, 180}, c.inverted ? 200 : 40);
        const auto found = model.Find(image, Search(20, 0.7));
        ASSERT_EQ(found.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_NEAR(found[0].column, 110, 1.0);
            EXPECT_NEAR(found[0].row, 90, 1.0);
        }
    }
}

// A flat picture has nothing to find, and a search area keeps matches out of the rest of the picture.
TEST(ShapeModel, NoMatchAndSearchArea)
{
    const ShapeModel model(Pattern(), Region(), Params(ShapeMetric::UsePolarity, 10));
    EXPECT_TRUE(model.Find(cv::Mat(200, 200, CV_8U, cv::Scalar(90)), Search(10, 0.3)).empty());

    cv::Mat image = Place(Pattern(), 70, 60, 0, 1, {400, 200}, 40);
    image = cv::max(image, Place(Pattern(), 300, 120, 0, 1, {400, 200}, 40));
    ShapeSearch search = Search(10, 0.7);
    search.area = cv::Rect(290, 110, 20, 20);
    const auto found = model.Find(image, search);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].column, 300, 1.0);
    search.area = cv::Rect(150, 20, 40, 40);
    EXPECT_TRUE(model.Find(image, search).empty());
    search.area.reset();
    search.numMatches = 0;
    EXPECT_EQ(model.Find(image, search).size(), 2u);
}

// Unusable templates and ranges are refused with the layer's error.
TEST(ShapeModel, BadArguments)
{
    EXPECT_THROW(ShapeModel(cv::Mat(), Region(), {}), VisionError);
    EXPECT_THROW(ShapeModel(cv::Mat(30, 30, CV_8U, cv::Scalar(7)), Region(), {}), VisionError);
    ShapeModelParams badScale;
    badScale.scaleMin = 0;
    EXPECT_THROW(ShapeModel(Pattern(), Region(), badScale), VisionError);
    EXPECT_THROW(ShapeModel(Pattern(), Region::Rectangle(500, 500, 510, 510), {}), VisionError);
    const ShapeModel model(Pattern(), Region(), {});
    ShapeSearch negative;
    negative.angleExtent = -1;
    EXPECT_THROW(model.Find(Pattern(), negative), VisionError);
    EXPECT_THROW(model.Find(cv::Mat(), ShapeSearch()), VisionError);
    EXPECT_THROW(FindShapeModel(Pattern(), -1, ShapeSearch()), VisionError);
}

// A domain limits the model to its part of the template; the reference point is its centre.
TEST(ShapeModel, DomainAndHandles)
{
    const Region disc = Region::Rectangle(14, 58, 42, 86);
    const int handle = CreateShapeModel(Pattern(), disc, Params(ShapeMetric::UsePolarity, 0));
    EXPECT_EQ(TheModelRegistry().KindOf(handle), "Shape");
    const cv::Mat image = Place(Pattern(), 100, 100, 0, 1, {200, 200}, 40);
    const auto found = FindShapeModel(image, handle, Search(0, 0.7));
    ASSERT_EQ(found.size(), 1u);
    // The domain's centre (72, 28) of the template lies at (72 - 49.5 + 100, 28 - 39.5 + 100).
    EXPECT_NEAR(found[0].column, 122.5, 1.0);
    EXPECT_NEAR(found[0].row, 88.5, 1.0);
    ClearShapeModel(handle);
    EXPECT_FALSE(TheModelRegistry().Contains(handle));
}

// Searches of one model from several threads at once give the single-thread result.
TEST(ShapeModel, ConcurrentSearches)
{
    const ShapeModel model(Pattern(), Region(), Params(ShapeMetric::IgnoreGlobalPolarity, 20));
    const cv::Mat image = Place(Pattern(), 120, 100, 7, 1, {240, 200}, 40);
    const auto expected = model.Find(image, Search(20, 0.6));
    ASSERT_EQ(expected.size(), 1u);
    std::vector<std::vector<ShapeMatch>> results(4);
    std::vector<std::thread> threads;
    for (auto &r : results)
        threads.emplace_back([&] { r = model.Find(image, Search(20, 0.6)); });
    for (auto &t : threads)
        t.join();
    for (const auto &r : results) {
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].column, expected[0].column);
        EXPECT_EQ(r[0].row, expected[0].row);
        EXPECT_EQ(r[0].angle, expected[0].angle);
        EXPECT_EQ(r[0].score, expected[0].score);
    }
}
