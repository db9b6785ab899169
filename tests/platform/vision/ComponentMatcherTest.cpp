/*
 * Teaches component models from drawn markings and searches for them in moved, turned and altered
 * copies. Marking draws the text, GenInitialComponents splits it into one region per character,
 * and CreateComponentModel stores a model made from picture and regions behind a handle for
 * FindComponentModel. Turned produces the displaced copies. The model and search settings share
 * one angle range, so a test can place a marking inside or outside it.
 */
#include "platform/vision/ComponentMatcher.h"
#include "platform/vision/VisionError.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <numbers>

using namespace VisionLib;

namespace {

// Factor from degrees to radians. The model and search angles are in radians, whereas Turned takes
// degrees.
constexpr double kDeg = std::numbers::pi / 180;

cv::Mat Marking(const std::string &text, cv::Size size = {120, 50}, int ink = 220, int ground = 30)
{
    cv::Mat img(size, CV_8U, cv::Scalar(ground));
    // One character every 24 pixels, so neighbours never touch.
    for (size_t i = 0; i < text.size(); ++i)
        cv::putText(img, text.substr(i, 1), {10 + 24 * static_cast<int>(i), 37}, cv::FONT_HERSHEY_SIMPLEX,
                    1.0, cv::Scalar(ink), 2, cv::LINE_AA);
    return img;
}

// Turns about the middle of the picture, counter-clockwise for positive angles, and shifts
// afterwards, because the shift is added to the finished matrix. The uncovered border is filled
// with the ground value, so it adds no edges that a search could mistake for print.
cv::Mat Turned(const cv::Mat &img, double angleDeg, cv::Point2f shift, int ground = 30)
{
    const cv::Point2f centre((img.cols - 1) / 2.0f, (img.rows - 1) / 2.0f);
    cv::Mat m = cv::getRotationMatrix2D(centre, angleDeg, 1.0);
    m.at<double>(0, 2) += shift.x;
    m.at<double>(1, 2) += shift.y;
    cv::Mat out;
    cv::warpAffine(img, out, m, img.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(ground));
    return out;
}

ComponentModelParams OcvParams()
{
    ComponentModelParams p;
    // Start and extent give a range from -10 to +10 degrees, not from -10 to +20.
    p.angleStart = -10 * kDeg;
    p.angleExtent = 20 * kDeg;
    p.contrastLow = 25;
    p.contrastHigh = 25;
    p.minScore = 0.7;
    p.numLevels = 5;
    return p;
}

ComponentSearch OcvSearch()
{
    ComponentSearch s;
    s.angleStart = -10 * kDeg;
    s.angleExtent = 20 * kDeg;
    s.minScore = 0.7;
    s.maxOverlap = 0.01;
    s.minScoreComp = 0.45;
    return s;
}

} // namespace

// Every character of a marking becomes one component; too small ones and flat pictures give none.
TEST(ComponentModel, InitialComponents)
{
    // The size limit of 100000 exceeds the whole picture of 120 by 50, or 6000, pixels, so no
    // component can pass it.
    const struct
    {
        const char *text;
        int minSize;
        size_t expected;
    } cases[] = {{"R105", 10, 4}, {"C12", 10, 3}, {"R105", 100000, 0}, {"", 10, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GenInitialComponents(Marking(c.text), 25, 25, c.minSize).size(), c.expected);
    }
    // With no contrasts given the function has to choose them itself, and must reach the same four
    // characters as the explicit 25.
    EXPECT_EQ(GenInitialComponents(Marking("R105"), std::nullopt, std::nullopt, 10).size(), 4u);
    EXPECT_THROW(GenInitialComponents(Marking("R"), -3, 25, 10), VisionError);
    EXPECT_THROW(GenInitialComponents(cv::Mat(), 25, 25, 10), VisionError);
}

// The marking is found moved and turned; a marking with one character changed scores lower, and the
// parts come back in component order with the root first.
TEST(ComponentModel, FindsMarkingAndScoresChangedCharacterLower)
{
    const cv::Mat taught = Marking("R105");
    const Regions parts = GenInitialComponents(taught, 25, 25, 10);
    ASSERT_EQ(parts.size(), 4u);
    std::vector<int> ranking;
    const int handle = CreateComponentModel(taught, parts, OcvParams(), ranking);
    EXPECT_EQ(TheModelRegistry().KindOf(handle), "Comp");
    ASSERT_EQ(ranking.size(), 4u);

    // A turn of 4 degrees stays within the searched 10 either way, and the shift is 3 pixels right
    // and 2 up.
    const auto same = FindComponentModel(Turned(taught, 4, {3, -2}), handle, OcvSearch());
    ASSERT_EQ(same.size(), 1u);
    EXPECT_GT(same[0].score, 0.85);
    ASSERT_EQ(same[0].found.size(), 4u);
    EXPECT_EQ(same[0].found[0].component, 0);
    EXPECT_NEAR(same[0].found[0].angle / kDeg, 4, 1.5);

    ComponentSearch loose = OcvSearch();
    // With no minimum score the altered marking is not filtered out, so its score can be compared
    // with the exact one.
    loose.minScore = 0;
    const auto exact = FindComponentModel(taught, handle, loose);
    const auto changed = FindComponentModel(Marking("R106"), handle, loose);
    ASSERT_EQ(exact.size(), 1u);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_GT(exact[0].score, 0.99);
    // Three of the four characters are unchanged, so the total drops only a little and the
    // required gap is small.
    EXPECT_LT(changed[0].score, exact[0].score - 0.02);
    // The changed character is the part that lost score.
    ASSERT_EQ(changed[0].found.size(), 4u);
    const auto weakest = std::min_element(changed[0].found.begin(), changed[0].found.end(),
                                          [](const auto &a, const auto &b) { return a.score < b.score; });
    EXPECT_LT(weakest->score, 0.9);
    // The fourth character starts at 10 + 3 * 24 = 82, and 9 more is roughly its middle, giving
    // 91. The tolerance of 6 is well below the spacing of 24, so a neighbour cannot pass for it.
    EXPECT_NEAR(weakest->column, 10 + 3 * 24 + 9, 6);

    // Half a turn lies far outside the searched range, so nothing may be found although the print
    // is the same.
    const auto upsideDown = FindComponentModel(Turned(taught, 180, {0, 0}), handle, OcvSearch());
    EXPECT_TRUE(upsideDown.empty());
    ClearComponentModel(handle);
}

// Models without parts or with a part that has no edges are refused.
TEST(ComponentModel, BadArguments)
{
    std::vector<int> ranking;
    EXPECT_THROW(CreateComponentModel(Marking("R"), {}, OcvParams(), ranking), VisionError);
    // The rectangle lies on an empty picture, so the region itself is valid but contains no edges
    // to build a part from.
    const Region flat = Region::Rectangle(2, 2, 8, 8);
    EXPECT_THROW(CreateComponentModel(Marking(""), {flat}, OcvParams(), ranking), VisionError);
    const cv::Mat taught = Marking("R1");
    // Built directly and not through a handle, so there is nothing to clear. Its parts are the two
    // characters, which makes root 7 out of range; Find checks that, as the root is a search
    // setting.
    const ComponentModel model(taught, GenInitialComponents(taught, 25, 25, 10), OcvParams());
    ComponentSearch s = OcvSearch();
    s.rootComponent = 7;
    EXPECT_THROW(model.Find(taught, s), VisionError);
    EXPECT_THROW(FindComponentModel(taught, -1, OcvSearch()), VisionError);
}
