/*
 * Exercises the edge search from creating its objects to reading a match, using scripted results
 * where exact numbers matter and a real search where the whole chain matters. A picture is first
 * reduced to one grey channel by LoadCProImage, then trained as a model or searched, and
 * ReadBestEdgeMatch turns the match list into score, position and rotation. The full run depends
 * on order: train, select the model, load the board into the same image object, search, then read.
 */
#include "vision/EdgeSearch.h"

#include "platform/vision/VisionError.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace VisionLib;

namespace {

// A search object whose results are set by the test.
class ScriptedSearch : public CProSearchEdgeCtrl
{
public:
    struct Result
    {
        // Rotation is the raw value in degrees, before ReadBestEdgeMatch negates it.
        double score, x, y, rotation;
    };
    std::vector<Result> results;
    int NumMatches() const override { return static_cast<int>(results.size()); }
    // The at() calls throw on a bad index; a negative one becomes a huge size_t and throws too.
    double MatchScore(int i) const override { return results.at(static_cast<size_t>(i)).score; }
    double MatchX(int i) const override { return results.at(static_cast<size_t>(i)).x; }
    double MatchY(int i) const override { return results.at(static_cast<size_t>(i)).y; }
    double MatchRotation(int i) const override { return results.at(static_cast<size_t>(i)).rotation; }
};

Bitmap24 OnePixelRow(std::vector<cv::Vec3b> bgr)
{
    // One column per entry, so column i of a loaded image can be compared with expected value i.
    Bitmap24 b(static_cast<int>(bgr.size()), 1);
    for (size_t i = 0; i < bgr.size(); ++i)
        b.View().at<cv::Vec3b>(0, static_cast<int>(i)) = bgr[i];
    return b;
}

// A silk pattern: outline, bars and a ring, light on a dark board.
cv::Mat Silk()
{
    cv::Mat img(70, 90, CV_8UC3, cv::Scalar(30, 60, 20));
    // The outline's middle, (8 + 81) / 2 = 44.5 and (8 + 61) / 2 = 34.5, is also the middle of the
    // 90 x 70 picture, the point whose position the search test checks.
    cv::rectangle(img, {8, 8}, {81, 61}, cv::Scalar(230, 230, 230), 2);
    cv::line(img, {18, 20}, {50, 20}, cv::Scalar(230, 230, 230), 3);
    cv::line(img, {18, 34}, {40, 50}, cv::Scalar(230, 230, 230), 3);
    cv::circle(img, {64, 40}, 9, cv::Scalar(230, 230, 230), 2);
    return img;
}

} // namespace

// The search object gets the fixed settings at creation; release empties the variables.
TEST(EdgeSearch, CreationSettingsAndRelease)
{
    CProSearchObject search;
    CreateCProEdgeSearch(search);
    ASSERT_TRUE(search);
    EXPECT_EQ(search->MaxMatches, 1);
    EXPECT_EQ(search->MinScore, 5.0);
    EXPECT_EQ(search->MinRotation, -15.0);
    EXPECT_EQ(search->MaxRotation, 15.0);
    EXPECT_EQ(search->MinScale, 0.88);
    EXPECT_EQ(search->MaxScale, 1.12);
    EXPECT_EQ(search->AccuracyEffort, 0);
    EXPECT_EQ(search->SearchEffort, 5);
    EXPECT_EQ(search->FineResolution, 1);
    EXPECT_EQ(search->CoarseResolution, 2);
    EXPECT_FALSE(search->UseCoarseResolutionOnly);
    CProImageObject image;
    CreateCProImage(image);
    ASSERT_TRUE(image);
    ReleaseCProObject(search);
    ReleaseCProObject(image);
    EXPECT_FALSE(search);
    EXPECT_FALSE(image);
}

// The channel and colour type pick the bytes; means round halves to even; unknown types give black.
TEST(EdgeSearch, LoadChannelsAndColourTypes)
{
    // Pixels in B, G, R order.
    const Bitmap24 bitmap = OnePixelRow({{1, 2, 3}, {2, 3, 250}, {10, 20, 30}});
    // With selector 3 the colour type decides; selectors 0 and 2 give blue and red here despite
    // types 6 and 0. Type 4 averages blue and green: (1 + 2) / 2 = 1.5 and (2 + 3) / 2 = 2.5 both
    // become 2, which shows the rounding to even.
    const struct
    {
        int selector, type;
        std::vector<int> expected;
    } cases[] = {{3, 3, {3, 250, 30}}, {3, 2, {2, 3, 20}},  {3, 1, {1, 2, 10}}, {0, 6, {1, 2, 10}},
                 {2, 0, {3, 250, 30}}, {3, 0, {2, 85, 20}}, {3, 4, {2, 2, 15}}, {3, 5, {2, 126, 20}},
                 {3, 6, {2, 126, 25}}, {3, 7, {0, 0, 0}},   {5, 9, {0, 0, 0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.selector << "/" << c.type);
        // A fresh image for each case, so pixels of an earlier load cannot satisfy the checks.
        CProImageCtrl image;
        // Loading succeeds for unknown types as well; only the pixels turn black.
        ASSERT_TRUE(LoadCProImage(c.selector, c.type, bitmap, &image));
        ASSERT_EQ(image.Image().cols, 3);
        ASSERT_EQ(image.Image().rows, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(image.Image().at<uint8_t>(0, i), c.expected[static_cast<size_t>(i)]) << i;
    }
    CProImageCtrl image;
    EXPECT_FALSE(LoadCProImage(3, 0, Bitmap24(), &image));
    EXPECT_THROW(LoadCProImage(3, 0, bitmap, nullptr), VisionError);
    // Colour type 7 on a larger picture: black of the right size.
    Bitmap24 large(40, 30);
    // No channel of the source is zero, so a black result cannot be copied from it.
    large.View().setTo(cv::Scalar(200, 100, 50));
    ASSERT_TRUE(LoadCProImage(3, 7, large, &image));
    EXPECT_EQ(image.Image().size(), cv::Size(40, 30));
    EXPECT_EQ(cv::countNonZero(image.Image()), 0);
}

// The best match wins (the lower index on equal scores); the rotation is negated into 0..360; without a
// match nothing is written.
TEST(EdgeSearch, ReadBestMatch)
{
    // A raw 400 becomes -400 + 720 = 320, while -360 stays at 360 and is not folded to 0. An
    // expected rotation of -1 marks the huge input, for which only the range is checked.
    const struct
    {
        std::vector<ScriptedSearch::Result> results;
        double score, x, rotation;
    } cases[] = {
        {{{80, 1, 2, 30}}, 80, 1, 330},  {{{80, 1, 2, -30}}, 80, 1, 30},
        {{{80, 1, 2, 0}}, 80, 1, 0},     {{{80, 1, 2, -360}}, 80, 1, 360},
        {{{80, 1, 2, 400}}, 80, 1, 320}, {{{50, 1, 2, 0}, {90, 5, 6, 10}, {90, 7, 8, 20}}, 90, 5, 350},
        {{{50, 1, 2, 1e300}}, 50, 1, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rotation);
        ScriptedSearch search;
        search.results = c.results;
        // The start values lie outside every expected result, so an output left unwritten fails.
        double score = -1, x = -1, y = -1, rotation = -1;
        ReadBestEdgeMatch(search, score, x, y, rotation);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(x, c.x);
        if (c.rotation >= 0)
            EXPECT_DOUBLE_EQ(rotation, c.rotation);
        else
            EXPECT_TRUE(rotation >= 0 && rotation <= 360);
    }
    ScriptedSearch none;
    double score = 7, x = 8, y = 9, rotation = 10;
    ReadBestEdgeMatch(none, score, x, y, rotation);
    EXPECT_EQ(score, 7);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(rotation, 10);
}

// A silk pattern scaled by 1.1 and turned by 10 degrees is found by the dispatcher's sequence of calls.
TEST(EdgeSearch, FindsScaledAndTurnedSilk)
{
    const cv::Mat silk = Silk();
    cv::Mat board(160, 200, CV_8UC3, cv::Scalar(30, 60, 20));
    const cv::Point2f centre((silk.cols - 1) / 2.0f, (silk.rows - 1) / 2.0f);
    cv::Mat m = cv::getRotationMatrix2D(centre, 10, 1.1);
    // The rotation keeps the pattern's centre fixed, so adding 104 - 44.5 = 59.5 and 76 - 34.5 =
    // 41.5 puts it at (104, 76).
    m.at<double>(0, 2) += 104 - centre.x;
    m.at<double>(1, 2) += 76 - centre.y;
    // The transparent border mode keeps the board's own colour wherever the turned pattern does
    // not reach.
    cv::warpAffine(silk, board, m, board.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);

    CProImageObject image;
    CProSearchObject search;
    CreateCProImage(image);
    CreateCProEdgeSearch(search);
    EXPECT_TRUE(search->RemoveAllModels());
    ASSERT_TRUE(LoadCProImage(3, 0, Bitmap24(silk), image.get()));
    const int index = search->TrainModel("Model0", *image);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(search->NumModels(), 1);
    ASSERT_TRUE(search->SelectModel(index));
    // Reloading the image the model was trained from must not disturb the model.
    ASSERT_TRUE(LoadCProImage(3, 0, Bitmap24(board), image.get()));
    ASSERT_TRUE(search->Search(*image));
    double score = -1, x = 0, y = 0, rotation = 0;
    ReadBestEdgeMatch(*search, score, x, y, rotation);
    EXPECT_GT(score, 70);
    EXPECT_NEAR(x, 104, 1.5);
    EXPECT_NEAR(y, 76, 1.5);
    // Turned 10 degrees counter-clockwise as displayed.
    EXPECT_NEAR(rotation, 10, 1.0);
    // Removing the model also has to make the next search fail and drop the earlier match, so
    // reading score 0 throws.
    EXPECT_TRUE(search->RemoveModel(index));
    EXPECT_FALSE(search->Search(*image));
    EXPECT_EQ(search->NumMatches(), 0);
    EXPECT_THROW(search->MatchScore(0), VisionError);
    EXPECT_FALSE(search->SelectModel(3));
    EXPECT_TRUE(image->Reset());
    EXPECT_TRUE(image->Image().empty());
    // Training on the image just emptied by Reset yields -1 instead of an index.
    EXPECT_EQ(search->TrainModel("Model0", *image), -1);
}
