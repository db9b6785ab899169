#include "vision/WaveSolderCheck.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

const cv::Scalar kSolder(120, 60, 60); // blue-dominant, medium: solder
const cv::Scalar kBlack(0, 0, 0);

// A 60 x 60 joint picture: black ground with a solder disc of the given radius at (30, 30).
Bitmap24 Joint(int radius)
{
    Bitmap24 joint(60, 60);
    cv::circle(joint.View(), cv::Point(30, 30), radius, kSolder, cv::FILLED);
    return joint;
}

// The standard image: the 40 x 40 middle of a full joint.
Bitmap24 Standard()
{
    const Bitmap24 full = Joint(20);
    return Bitmap24(full.View()(cv::Rect(10, 10, 40, 40)).clone());
}

struct Scored
{
    double score = 0;
    Bitmap24 aligned, result;
};

Scored Score(const Bitmap24 &joint, bool leadMode, bool footFree, int solderRange = 80)
{
    const TWSSolder &d = gWSSolder;
    Scored s;
    int p1 = -1, p2 = -1;
    s.score = gWSSolder.InspectJoint(joint, Standard(), s.aligned, s.result, d.bfhfz, d.bfhGrayfz,
                                     d.bfhGraydiff, d.bfhBrightfz, d.bfhHoleAdjust, solderRange, d.bfhPin,
                                     d.BfhSolderHole, leadMode, true, false, footFree, 9, p1, p2);
    EXPECT_EQ(p1, 0);
    EXPECT_EQ(p2, 0);
    return s;
}

int Coverage(const Bitmap24 &joint)
{
    const Scored s = Score(joint, false, false);
    return ClassStatistics(s.result, JointEllipseMask(40, 40), false).coverage;
}

} // namespace

// Drawn joints: a full fillet passes; a fillet short of the coverage limit by one per cent fails
// with +8 and one at the limit passes; holes alone are confirmed only when a spot is large enough.
TEST(WaveSolderCheck, DrawnJointsScored)
{
    EXPECT_DOUBLE_EQ(Score(Joint(20), false, false).score, 10.0);

    // Solder missing at the right rim, outside the inner ellipse: less coverage, no holes.
    Bitmap24 thin = Joint(20);
    cv::rectangle(thin.View(), cv::Rect(46, 10, 5, 40), kBlack, cv::FILLED);
    const int coverage = Coverage(thin);
    ASSERT_GT(coverage, 50);
    ASSERT_LT(coverage, 100);
    EXPECT_DOUBLE_EQ(Score(thin, false, false, coverage + 1).score, 18.0);
    EXPECT_DOUBLE_EQ(Score(thin, false, false, coverage).score, 10.0);

    const struct
    {
        const char *name;
        std::vector<cv::Rect> spots;
        double score;
    } holes[] = {
        {"small spots", {{24, 24, 2, 2}, {34, 24, 2, 2}, {24, 34, 2, 2}, {34, 34, 2, 2}}, 10.0},
        {"one large spot", {{27, 27, 6, 6}}, 11.0},
    };
    for (const auto &c : holes) {
        SCOPED_TRACE(c.name);
        Bitmap24 joint = Joint(20);
        for (const cv::Rect &spot : c.spots)
            cv::rectangle(joint.View(), spot, kBlack, cv::FILLED);
        const Scored s = Score(joint, false, false);
        EXPECT_GT(ClassStatistics(s.result, JointEllipseMask(40, 40), false).holeShare,
                  gWSSolder.BfhSolderHole);
        EXPECT_DOUBLE_EQ(s.score, c.score);
    }
}

// An empty picture scores 10.0 and writes nothing.
TEST(WaveSolderCheck, EmptyPictureScoresTen)
{
    Bitmap24 aligned(3, 3), result(3, 3);
    int p1 = 7, p2 = 8;
    EXPECT_DOUBLE_EQ(gWSSolder.InspectJoint(Bitmap24(), Standard(), aligned, result, 60, 90, 160, 255, 55, 80,
                                            5, 8, false, true, false, false, 9, p1, p2),
                     10.0);
    EXPECT_EQ(p1, 7);
    EXPECT_EQ(aligned, Bitmap24(3, 3));
}

// With a free lead direction and too few blue pixels toward a side, the joint is scored unturned
// outside lead mode, whatever the polarity flag says.
TEST(WaveSolderCheck, FreeDirectionWithoutLeadScoresUnturned)
{
    // Bright lead-coloured solder at the rim and blue solder only well inside it.
    Bitmap24 joint(60, 60);
    cv::circle(joint.View(), cv::Point(30, 30), 20, cv::Scalar(40, 230, 40), cv::FILLED);
    cv::circle(joint.View(), cv::Point(30, 30), 12, kSolder, cv::FILLED);
    const Scored free = Score(joint, true, true);
    const Scored plain = Score(joint, false, false);
    EXPECT_DOUBLE_EQ(free.score, plain.score);
    EXPECT_EQ(free.result, plain.result);
}

// The alignment finds the standard's ellipse where it lies in the joint picture.
TEST(WaveSolderCheck, MatchFindsTheDisc)
{
    Bitmap24 picture(70, 60);
    const Bitmap24 mask = JointEllipseMask(40, 40);
    mask.View().copyTo(picture.View()(cv::Rect(14, 8, 40, 40)));
    EXPECT_EQ(MatchBinary(mask, picture), cv::Point(14, 8));
    // A picture smaller than the template has no position.
    EXPECT_EQ(MatchBinary(mask, Bitmap24(20, 20)), cv::Point(0, 0));
}

// Binarising: saturated pixels are black, blue-dominant ones need bfhfz, the others bfhfz + bfhGraydiff.
TEST(WaveSolderCheck, Binarize)
{
    const struct
    {
        int b, g, r;
        bool white;
    } cases[] = {{255, 255, 255, false}, {60, 0, 0, true},  {59, 0, 0, false},
                 {0, 219, 0, false},     {0, 220, 0, true}, {200, 229, 255, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.b << " " << c.g << " " << c.r);
        Bitmap24 p(1, 1);
        p.View().setTo(cv::Scalar(c.b, c.g, c.r));
        BinarizeJoint(p, 60, 160, 255);
        EXPECT_EQ(p.Pixel(0, 0)[0], c.white ? 255 : 0);
    }
}

// A 40 x 20 window: the direction thirds use 40 for columns and 20 for rows.
TEST(WaveSolderCheck, LeadDirectionOnWideWindow)
{
    const Bitmap24 mask = JointEllipseMask(40, 20);
    Bitmap24 four(40, 20);
    cv::rectangle(four.View(), cv::Rect(34, 8, 4, 4), cv::Scalar(255, 0, 0), cv::FILLED);
    int maskPixels = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            maskPixels += mask.Pixel(x, y)[0] == 255 ? 1 : 0;
    const LeadDirection d = EstimateLeadDirection(four, mask);
    EXPECT_LT(d.angle, 26.5);
    EXPECT_EQ(d.share, static_cast<int>(std::nearbyint(200.0 * 16 / maskPixels)));
    // Blue pixels above the centre point up; none in the top third of 20 rows gives share 0.
    Bitmap24 up(40, 20);
    cv::rectangle(up.View(), cv::Rect(19, 7, 2, 2), cv::Scalar(255, 0, 0), cv::FILLED);
    EXPECT_EQ(EstimateLeadDirection(up, mask).share, 0);
}

// Statistics of an empty mask are 0 instead of a division by zero.
TEST(WaveSolderCheck, StatisticsOfEmptyMask)
{
    const JointStatistics s = ClassStatistics(Bitmap24(1, 1), JointEllipseMask(1, 1), true);
    EXPECT_EQ(s.coverage, 0);
    EXPECT_EQ(s.holeShare, 0);
    EXPECT_EQ(s.pinShare, 0);
}

// A pin in a picture 8 columns wide, centred in column 4, gets the height 4.
TEST(WaveSolderCheck, LocatePinNearTheEdge)
{
    Bitmap24 picture(8, 20);
    cv::rectangle(picture.View(), cv::Rect(3, 2, 3, 16), kSolder, cv::FILLED);
    Bitmap24 pin;
    int left = -1, top = -1;
    gWSSolder.LocatePin(picture, pin, 60, 160, 255, 0.75, left, top);
    EXPECT_EQ(pin.Height(), 4);
    EXPECT_EQ(top, 8);
    Bitmap24 untouched(2, 2);
    gWSSolder.LocatePin(Bitmap24(), untouched, 60, 160, 255, 0.75, left, top);
    EXPECT_EQ(untouched, Bitmap24(2, 2));
}

// A pin in a wider picture: its window is as wide as the pin plus 4 and as high as its columns.
TEST(WaveSolderCheck, LocatePinCutsAWindow)
{
    Bitmap24 picture(40, 40);
    cv::rectangle(picture.View(), cv::Rect(17, 10, 7, 20), kSolder, cv::FILLED);
    Bitmap24 pin;
    int left = -1, top = -1;
    gWSSolder.LocatePin(picture, pin, 60, 160, 255, 0.75, left, top);
    EXPECT_EQ(pin.Height(), 24);
    EXPECT_GE(pin.Width(), 11);
    EXPECT_EQ(top, 8);
    // Black outside the window's inscribed ellipse, picture pixels at its centre.
    EXPECT_EQ(pin.Pixel(0, 0)[0], 0);
    EXPECT_EQ(pin.Pixel(pin.Width() / 2, pin.Height() / 2)[0], 120);
}

// The lead-gap scan lines: 60 lines from the centre, the end points spread from -29 to +30 degrees.
TEST(WaveSolderCheck, ScanLines)
{
    const tScanLineArr lines = BuildScanLines(40, 40);
    ASSERT_EQ(lines.size(), 60u);
    ASSERT_EQ(lines[29].size(), 19u);
    EXPECT_EQ(lines[29].front(), cv::Point(20, 20));
    EXPECT_EQ(lines[29].back(), cv::Point(38, 20));
    EXPECT_LT(lines[0].back().y, 20);
    EXPECT_GT(lines[59].back().y, 20);
}
