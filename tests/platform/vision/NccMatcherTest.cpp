#include "platform/vision/NccMatcher.h"
#include "platform/vision/VisionError.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace VisionLib;

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// A bright plus sign on a dark ground: arms of armLength x armWidth turned by angle degrees
// (counter-clockwise as displayed) about the centre; an L-shaped notch on one arm makes turns by
// 90 and 180 degrees distinguishable.
void DrawCross(cv::Mat &image, cv::Point2d centre, double angle, int armLength = 90, int armWidth = 14)
{
    const double a = angle * kDeg;
    const double c = std::cos(a), s = std::sin(a);
    auto place = [&](std::initializer_list<cv::Point2d> corners) {
        std::vector<cv::Point> points;
        for (const cv::Point2d &p : corners) // p relative to the centre, y down
            points.emplace_back(int(std::lround((centre.x + c * p.x + s * p.y) * 16)),
                                int(std::lround((centre.y - s * p.x + c * p.y) * 16)));
        cv::fillConvexPoly(image, points, cv::Scalar::all(220), cv::LINE_AA, 4);
    };
    const double h = armLength / 2.0, w = armWidth / 2.0;
    place({{-h, -w}, {h, -w}, {h, w}, {-h, w}});
    place({{-w, -h}, {w, -h}, {w, h}, {-w, h}});
    place({{h - 12, w}, {h, w}, {h, w + 14}, {h - 12, w + 14}});
}

cv::Mat Ground(int width, int height, int seed, double noise = 12)
{
    cv::Mat image(height, width, CV_8UC1, cv::Scalar(40));
    cv::Mat n(height, width, CV_8UC1);
    cv::RNG rng(seed);
    rng.fill(n, cv::RNG::NORMAL, 0, noise);
    image += n;
    return image;
}

cv::Mat CrossTemplate()
{
    cv::Mat t(121, 121, CV_8UC1, cv::Scalar(40));
    DrawCross(t, {60, 60}, 0);
    return t;
}

} // namespace

// A cross turned by a few degrees in a noisy picture is found at its centre and angle; with
// interpolation the error is a fraction of a pixel and of the angle step.
TEST(NccMatcherTest, FindsTurnedCrossWithSubPixelPosition)
{
    const struct
    {
        cv::Point2d centre;
        double angle;
        bool subPixel;
        double positionTolerance, angleTolerance;
    } cases[] = {
        {{613, 402}, 3, false, 0.5, 0.5},
        {{613, 402}, 3, true, 0.15, 0.2},
        {{300.5, 250.25}, -2.4, true, 0.15, 0.2},
        {{700, 500}, 0, false, 0.5, 0.5},
    };
    NccModel model(CrossTemplate(), Region(), 0, -6 * kDeg, 12 * kDeg, 1 * kDeg, NccMetric::UsePolarity);
    EXPECT_GE(model.Params().numLevels, 3);
    EXPECT_NEAR(model.ReferencePoint().x, 60, 1e-9);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        cv::Mat image = Ground(1024, 768, 7);
        DrawCross(image, c.centre, c.angle);
        const std::vector<NccMatch> found =
            model.Find(image, -6 * kDeg, 12 * kDeg, 0.5, 1, 0.5, c.subPixel, 0);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].column, c.centre.x, c.positionTolerance);
        EXPECT_NEAR(found[0].row, c.centre.y, c.positionTolerance);
        EXPECT_NEAR(found[0].angle / kDeg, c.angle, c.angleTolerance);
        EXPECT_GT(found[0].score, 0.8);
    }
}

// Several instances come back best first, each once; overlapping duplicates are dropped and the
// count is limited as asked.
TEST(NccMatcherTest, SeveralMatchesBestFirst)
{
    cv::Mat image = Ground(800, 600, 3);
    DrawCross(image, {150, 150}, 1);
    DrawCross(image, {500, 300}, -4);
    DrawCross(image, {650, 480}, 2);
    NccModel model(CrossTemplate(), Region(), 0, -6 * kDeg, 12 * kDeg, 1 * kDeg, NccMetric::UsePolarity);
    const std::vector<NccMatch> all = model.Find(image, -6 * kDeg, 12 * kDeg, 0.5, 0, 0.5, true, 0);
    ASSERT_EQ(all.size(), 3u);
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1].score, all[i].score);
    const std::vector<NccMatch> two = model.Find(image, -6 * kDeg, 12 * kDeg, 0.5, 2, 0.5, true, 0);
    EXPECT_EQ(two.size(), 2u);
}

// The score's sign follows the polarity: an inverted picture scores negative with "use_polarity"
// (so it is not found) and as well as the original when the global polarity is ignored.
TEST(NccMatcherTest, PolarityOfTheMetric)
{
    cv::Mat image = Ground(400, 300, 5);
    DrawCross(image, {200, 150}, 0);
    cv::Mat inverted = 255 - image;
    NccModel keep(CrossTemplate(), Region(), 0, 0, 0, 0, NccMetric::UsePolarity);
    NccModel ignore(CrossTemplate(), Region(), 0, 0, 0, 0, NccMetric::IgnoreGlobalPolarity);
    EXPECT_TRUE(keep.Find(inverted, 0, 0, 0.5, 1, 0.5, false, 0).empty());
    const auto found = ignore.Find(inverted, 0, 0, 0.5, 1, 0.5, false, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].column, 200, 0.75);
    EXPECT_NEAR(found[0].row, 150, 0.75);
}

// Pixels outside the domain take no part: a template whose right half is painted over still finds
// the unpainted cross, and the reference point is the domain's centre of gravity; a moved origin
// turns with the found instance.
TEST(NccMatcherTest, DomainAndOrigin)
{
    cv::Mat templ = CrossTemplate();
    templ(cv::Rect(61, 0, 60, 121)).setTo(cv::Scalar(255));
    const Region left = Region::Rectangle(0, 0, 120, 60);
    NccModel model(templ, left, 0, -6 * kDeg, 12 * kDeg, 1 * kDeg, NccMetric::UsePolarity);
    EXPECT_NEAR(model.ReferencePoint().x, 30, 1e-9);
    EXPECT_NEAR(model.ReferencePoint().y, 60, 1e-9);
    model.SetOrigin(0, 30); // back to the cross's centre

    cv::Mat image = Ground(600, 500, 11);
    DrawCross(image, {320, 240}, 4);
    const auto found = model.Find(image, -6 * kDeg, 12 * kDeg, 0.5, 1, 0.5, true, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].column, 320, 0.5);
    EXPECT_NEAR(found[0].row, 240, 0.5);
    EXPECT_NEAR(found[0].angle / kDeg, 4, 0.5);
}

// Nothing is reported where nothing is: a blank or flat picture, a picture smaller than the
// template, an angle range outside the model's.
TEST(NccMatcherTest, NothingToFind)
{
    NccModel model(CrossTemplate(), Region(), 0, -6 * kDeg, 12 * kDeg, 1 * kDeg, NccMetric::UsePolarity);
    cv::Mat withCross = Ground(300, 300, 2);
    DrawCross(withCross, {150, 150}, 0);
    const struct
    {
        const char *name;
        cv::Mat image;
        double start, extent;
    } cases[] = {
        {"flat", cv::Mat(300, 300, CV_8UC1, cv::Scalar(90)), -6 * kDeg, 12 * kDeg},
        {"noise", Ground(300, 300, 9, 30), -6 * kDeg, 12 * kDeg},
        {"smaller than template", cv::Mat(100, 300, CV_8UC1, cv::Scalar(90)), -6 * kDeg, 12 * kDeg},
        {"angles outside the model", withCross, 20 * kDeg, 5 * kDeg},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(model.Find(c.image, c.start, c.extent, 0.5, 1, 0.5, true, 0).empty());
    }
}

// Unusable arguments raise VisionError instead of building a broken model.
TEST(NccMatcherTest, BadArgumentsRaise)
{
    const cv::Mat templ = CrossTemplate();
    const cv::Mat flat(50, 50, CV_8UC1, cv::Scalar(7));
    EXPECT_THROW(NccModel(cv::Mat(), Region(), 0, 0, 0, 0, NccMetric::UsePolarity), VisionError);
    EXPECT_THROW(NccModel(cv::Mat(10, 10, CV_32F), Region(), 0, 0, 0, 0, NccMetric::UsePolarity),
                 VisionError);
    EXPECT_THROW(NccModel(templ, Region::Rectangle(500, 500, 510, 510), 0, 0, 0, 0, NccMetric::UsePolarity),
                 VisionError);
    EXPECT_THROW(NccModel(templ, Region(), 0, 0, 0.1, 0, NccMetric::UsePolarity), VisionError);
    EXPECT_THROW(NccModel(templ, Region(), 0, 0, 6.3, 1e-5, NccMetric::UsePolarity), VisionError);
    EXPECT_THROW(NccModel(flat, Region(), 0, 0, 0, 0, NccMetric::UsePolarity), VisionError);
    NccModel model(templ, Region(), 0, 0, 0, 0, NccMetric::UsePolarity);
    EXPECT_THROW(model.Find(cv::Mat(), 0, 0, 0.5, 1, 0.5, false, 0), VisionError);
}

// Handles: a model lives in the registry under kind "Ncc" until cleared; afterwards its handle is
// refused.
TEST(NccMatcherTest, HandlesInTheRegistry)
{
    const int handle = CreateNccModel(CrossTemplate(), Region(), 0, -0.1, 0.2, 0.05, NccMetric::UsePolarity);
    EXPECT_EQ(TheModelRegistry().KindOf(handle), "Ncc");
    const NccModelParams params = GetNccModelParams(handle);
    EXPECT_DOUBLE_EQ(params.angleStart, -0.1);
    EXPECT_DOUBLE_EQ(params.angleExtent, 0.2);
    EXPECT_DOUBLE_EQ(params.angleStep, 0.05);
    cv::Mat image = Ground(300, 300, 4);
    DrawCross(image, {140, 160}, 0);
    const auto found = FindNccModel(image, handle, -0.1, 0.2, 0.5, 1, 0.5, false, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].column, 140, 0.75);
    ClearNccModel(handle);
    EXPECT_THROW(GetNccModelParams(handle), VisionError);
    EXPECT_THROW(SetNccModelOrigin(handle, 0, 0), VisionError);
}
