#include "vision/dispatch/StandardLocate.h"
#include "tests/vision/dispatch/DispatchFixtures.h"
#include "vision/TemplateSearch.h"

#include <gtest/gtest.h>

using namespace dispatch_fixtures;

// The margin crop reaches 20 rows above and below the match; rows beyond the window are black
// rather than read from outside it, and the located crop is the standard's place.
TEST(StandardLocate, MarginCropClipsAtWindowEdges)
{
    BuildLookupTables();
    const struct
    {
        const char *name;
        int top;
        int blackAbove;
        int blackBelow;
    } cases[] = {{"at the top", 0, 20, 0},
                 {"near the top", 8, 12, 0},
                 {"at the bottom", 50, 0, 20},
                 {"inside", 25, 0, 0}};
    const Bitmap24 standard = Textured(3, 30, 20);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap24 window = Textured(50, 60, 70);
        CopyPicture24(standard, window, 15, c.top);
        Bitmap24 margin;
        const LocateResult r =
            LocateStandardImageWithMargin(window, margin, standard, 30, 20, false, true, false, 0);
        EXPECT_EQ(r.y, c.top);
        EXPECT_EQ(window, standard);
        ASSERT_EQ(margin.Width(), 30);
        ASSERT_EQ(margin.Height(), 60);
        auto rowIsBlack = [&](int y) { return cv::countNonZero(margin.View().row(y).reshape(1)) == 0; };
        for (int y = 0; y < 60; ++y) {
            const bool black = y < c.blackAbove || y >= 60 - c.blackBelow;
            EXPECT_EQ(rowIsBlack(y), black) << y;
        }
    }
}

// Without polarity judged, a part turned by 180 degrees is found and handed back upright.
TEST(StandardLocate, TurnedPartIsFoundAndTurnedBack)
{
    BuildLookupTables();
    const Bitmap24 standard = Textured(3, 30, 20);
    Bitmap24 turned = standard;
    Rotate180(turned);
    const struct
    {
        bool jx, jdyz;
        bool rotated, polarity, upright;
    } cases[] = {{false, false, true, true, true},
                 {true, true, true, false, false},
                 {true, false, false, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.jx << c.jdyz);
        Bitmap24 window = Textured(50, 60, 50);
        CopyPicture24(turned, window, 12, 14);
        const LocateResult r = LocateStandardImage(window, standard, 30, 20, c.jdyz, c.jx, false, 90);
        EXPECT_EQ(r.rotated, c.rotated);
        EXPECT_EQ(r.polarity, c.polarity);
        EXPECT_DOUBLE_EQ(r.angle, c.rotated ? 270 : 90);
        if (c.rotated) {
            EXPECT_EQ(window == standard, c.upright);
        }
    }
}

namespace {

// A window of w x h whose brightness is base scaled by gain + slope x (u running -1..1 left to right).
Bitmap24 Lit(int w, int h, double gain, double slope)
{
    const Bitmap24 base = Textured(5, w, h);
    Bitmap24 out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double g = gain + slope * (2.0 * x / (w - 1) - 1);
            for (int k = 0; k < 3; ++k)
                out.Pixel(x, y)[k] = cv::saturate_cast<uint8_t>(base.Pixel(x, y)[k] * g);
        }
    return out;
}

double MeanAbsoluteDifference(const Bitmap24 &a, const Bitmap24 &b)
{
    return cv::norm(a.View(), b.View(), cv::NORM_L1) / (3.0 * a.Width() * a.Height());
}

} // namespace

// A window lit differently from its standard is brought back to the standard's brightness within
// +-10 %; a large window also loses a gain that runs across it. The same brightness, or pictures of
// other sizes, leave the window as it is.
TEST(StandardLocate, WindowGainFollowsTheStandard)
{
    const struct
    {
        int size;
        double gain, slope;
        double appliedGain; // the overall gain expected back
        double leftOver;    // mean byte difference to the standard at most afterwards
    } cases[] = {
        {60, 1.05, 0, 1 / 1.05, 0.6}, {60, 0.95, 0, 1 / 0.95, 0.6},     {60, 1.2, 0, 0.9, 20},
        {200, 1.0, 0.04, 1.0, 0.8},   {200, 0.96, 0.03, 1 / 0.96, 0.8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.gain << " " << c.slope);
        const Bitmap24 standard = Lit(c.size, c.size, 1, 0);
        Bitmap24 window = Lit(c.size, c.size, c.gain, c.slope);
        const double before = MeanAbsoluteDifference(window, standard);
        EXPECT_NEAR(CorrectWindowGain(standard, window), c.appliedGain, 0.01);
        const double after = MeanAbsoluteDifference(window, standard);
        EXPECT_LE(after, c.leftOver);
        EXPECT_LT(after, before);
    }
    // Without the gradient a small window keeps most of a gain that runs across it.
    const Bitmap24 small = Lit(60, 60, 1, 0);
    Bitmap24 across = Lit(60, 60, 1, 0.04);
    CorrectWindowGain(small, across);
    EXPECT_GT(MeanAbsoluteDifference(across, small), 1.5);

    const Bitmap24 standard = Lit(60, 60, 1, 0);
    Bitmap24 same = standard;
    EXPECT_EQ(CorrectWindowGain(standard, same), 1.0);
    EXPECT_EQ(same, standard);
    Bitmap24 other = Lit(50, 60, 1.05, 0);
    const Bitmap24 otherCopy = other;
    EXPECT_EQ(CorrectWindowGain(standard, other), 1.0);
    EXPECT_EQ(other, otherCopy);
}
