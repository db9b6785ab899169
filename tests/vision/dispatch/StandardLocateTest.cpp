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
