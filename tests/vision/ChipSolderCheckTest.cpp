#include "vision/ChipSolderCheck.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

constexpr int kSegThr = 50, kGreyThr = 60, kGreyDiff = 100;

Bitmap24 Flat(int width, int height, const cv::Scalar &color)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(color);
    return picture;
}

// A 30 x 40 black window with a joint band of the given rows, in the given colour.
Bitmap24 Window(int firstRow, int rows, const cv::Scalar &color)
{
    Bitmap24 window = Flat(30, 40, cv::Scalar(0, 0, 0));
    cv::rectangle(window.View(), cv::Rect(0, firstRow, 30, rows), color, cv::FILLED);
    return window;
}

struct Outcome
{
    double ratio = -1;
    Bitmap24 reference;
    Bitmap24 result;
};

Outcome Inspect(const Bitmap24 &window, const Bitmap24 &reference, int jointPct = 100)
{
    Outcome o;
    o.reference = reference;
    InspectChipSolder(window, o.reference, o.result, kSegThr, kGreyThr, kGreyDiff, jointPct, 30, 20, o.ratio);
    return o;
}

} // namespace

// A drawn joint band of bright solder is found, cut out as the new reference and judged good.
TEST(ChipSolderCheck, DrawnBandIsFoundAndJudged)
{
    const struct
    {
        const char *name;
        cv::Scalar color;
        double ratio;
    } cases[] = {{"white", cv::Scalar(255, 255, 255), 1.0},
                 {"red", cv::Scalar(0, 0, 200), 0.05},
                 {"dark blue", cv::Scalar(90, 20, 20), 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = Inspect(Window(10, 20, c.color), Flat(5, 5, cv::Scalar(0, 0, 0)));
        EXPECT_DOUBLE_EQ(o.ratio, c.ratio);
        EXPECT_EQ(o.reference, Flat(30, 20, c.color));
        EXPECT_EQ(o.result.Width(), 30);
        EXPECT_EQ(o.result.Height(), 20);
    }
}

// A window whose solder rows form no long enough run, or that has none, is judged on the
// reference, which stays as it was.
TEST(ChipSolderCheck, WithoutBandTheReferenceIsJudged)
{
    const struct
    {
        const char *name;
        Bitmap24 window;
    } cases[] = {{"short band", Window(10, 10, cv::Scalar(255, 255, 255))},
                 {"all black", Flat(30, 40, cv::Scalar(0, 0, 0))}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap24 reference = Flat(30, 20, cv::Scalar(0, 0, 200));
        const Outcome o = Inspect(c.window, reference);
        EXPECT_EQ(o.reference, reference);
        EXPECT_DOUBLE_EQ(o.ratio, 0.05);
    }
}

// 60 % red-ish pixels give the ratio 0.05 whatever the good share; just below 60 % the good
// share holds.
TEST(ChipSolderCheck, RedShareOfSixtyPerCent)
{
    const struct
    {
        int redColumns;
        double ratio;
    } cases[] = {{18, 0.05}, {17, 13.0 / 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.redColumns);
        Bitmap24 joint = Flat(30, 20, cv::Scalar(255, 255, 255));
        cv::rectangle(joint.View(), cv::Rect(0, 0, c.redColumns, 20), cv::Scalar(0, 0, 200), cv::FILLED);
        ClassifyJoint(joint, kSegThr, kGreyThr, 100);
        EXPECT_DOUBLE_EQ(JointGoodRatio(joint, 100), c.ratio);
    }
}

// JointPct 100 greys no column; JointPct 0 greys every column and the ratio stays 0.
TEST(ChipSolderCheck, JointPercentSelectsColumns)
{
    Bitmap24 all = Flat(10, 4, cv::Scalar(255, 255, 255));
    ClassifyJoint(all, kSegThr, kGreyThr, 100);
    EXPECT_EQ(CountClassifiedRows(all), std::vector<int>(4, 10));
    Bitmap24 none = Flat(10, 4, cv::Scalar(255, 255, 255));
    ClassifyJoint(none, kSegThr, kGreyThr, 0);
    EXPECT_EQ(CountClassifiedRows(none), std::vector<int>(4, 0));
    EXPECT_DOUBLE_EQ(JointGoodRatio(none, 0), 0);
    Bitmap24 half = Flat(10, 4, cv::Scalar(255, 255, 255));
    ClassifyJoint(half, kSegThr, kGreyThr, 40);
    EXPECT_EQ(half.Pixel(5, 0)[0], 128);
    EXPECT_EQ(half.Pixel(6, 0)[1], 255);
}

// The classes of both classifications.
TEST(ChipSolderCheck, Classes)
{
    const struct
    {
        int b, g, r;
        int band[3];  // ClassifyForBand
        int joint[3]; // ClassifyJoint
    } cases[] = {
        {40, 10, 10, {0, 0, 0}, {0, 0, 0}},           // dark blue
        {100, 10, 10, {255, 0, 0}, {255, 0, 0}},      // medium blue
        {10, 100, 10, {0, 255, 0}, {255, 0, 0}},      // green: bright for the band, medium for the joint
        {10, 30, 50, {0, 0, 0}, {0, 255, 0}},         // dark red: black for the band, green for the joint
        {10, 120, 200, {0, 255, 255}, {0, 255, 255}}, // red with green above its grey: yellow
        {10, 20, 200, {0, 0, 255}, {0, 0, 255}},      // red
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << " " << c.g << " " << c.r);
        Bitmap24 band = Flat(1, 1, cv::Scalar(c.b, c.g, c.r));
        ClassifyForBand(band, kSegThr, kGreyDiff, 100);
        EXPECT_EQ(cv::Vec3b(band.Pixel(0, 0)[0], band.Pixel(0, 0)[1], band.Pixel(0, 0)[2]),
                  cv::Vec3b(c.band[0], c.band[1], c.band[2]));
        Bitmap24 joint = Flat(1, 1, cv::Scalar(c.b, c.g, c.r));
        ClassifyJoint(joint, kSegThr, kGreyThr, 100);
        EXPECT_EQ(cv::Vec3b(joint.Pixel(0, 0)[0], joint.Pixel(0, 0)[1], joint.Pixel(0, 0)[2]),
                  cv::Vec3b(c.joint[0], c.joint[1], c.joint[2]));
    }
}

// A window without columns (or rows) changes nothing.
TEST(ChipSolderCheck, WindowWithoutColumnsChangesNothing)
{
    const Bitmap24 window(cv::Mat(5, 0, CV_8UC3));
    Bitmap24 reference = Flat(30, 20, cv::Scalar(1, 2, 3));
    Bitmap24 result = Flat(2, 2, cv::Scalar(4, 5, 6));
    double ratio = 0.5;
    InspectChipSolder(window, reference, result, kSegThr, kGreyThr, kGreyDiff, 100, 30, 20, ratio);
    EXPECT_EQ(reference, Flat(30, 20, cv::Scalar(1, 2, 3)));
    EXPECT_EQ(result, Flat(2, 2, cv::Scalar(4, 5, 6)));
    EXPECT_DOUBLE_EQ(ratio, 0.5);
}

// Pictures of fewer than three rows have no run and are not written beyond their rows.
TEST(ChipSolderCheck, ShortPicturesHaveNoRun)
{
    for (int rows = 0; rows <= 3; ++rows) {
        SCOPED_TRACE(rows);
        std::vector<int> counts(rows, 30);
        int start = -1, end = -1;
        FindSolderRun(counts, 20, 1, start, end);
        EXPECT_EQ(counts, std::vector<int>(rows, 0));
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 0);
    }
    std::vector<int> counts = {30, 30, 30, 30, 30};
    int start = -1, end = -1;
    FindSolderRun(counts, 20, 1, start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
}
