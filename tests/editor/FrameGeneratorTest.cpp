// The layout of the drawing tools of the field view: frames, sizes, places, angles and kinds for
// every tool, drag direction and application mode, without a display.
#include "editor/FrameGenerator.h"

#include "foundation/FieldFrames.h"

#include <QRect>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace FrameGenerator;

// Control rectangle of a laid-out frame.
QRect Bounds(const FrameSpec &spec)
{
    // The sizes of a spec run along the frame's own axes while left and top belong to the turned
    // control, so the extent is turned first. A frame of 60 x 30 at 90 degrees gives a rectangle
    // 30 wide and 60 high.
    int width = 0, height = 0;
    FieldFrames::RotatedExtent(spec.width1, spec.height1, spec.fx, width, height);
    return QRect(spec.left, spec.top, width, height);
}

// Returns a pointer into the layout's own list, so it is valid only as long as that layout lives.
// Null means the tool laid out no such frame; tests that loop over tables assert on this before
// they read the spec.
const FrameSpec *Frame(const Layout &layout, int frame)
{
    for (const FrameSpec &spec : layout.frames)
        if (spec.frame == frame)
            return &spec;
    return nullptr;
}

// Keeps the layout's order, so comparing the result with a table row checks the sequence of the
// windows as well as their presence.
std::vector<int> Stored(const Layout &layout)
{
    std::vector<int> frames;
    for (const FrameSpec &spec : layout.frames)
        if (spec.stored)
            frames.push_back(spec.frame);
    return frames;
}

// Four drags from (200, 200): a wide one to the right and to the left, a tall one up and down.
struct Direction
{
    const char *name;
    // Press point first, then the current point, with y growing downwards: {200, 200, 240, 100}
    // goes 40 to the right and 100 up.
    Drag drag;
    // Angle for the other tools, taken from the longer side of the drag: 100 x 40 to the right
    // gives 0, 40 x 100 upwards gives 90.
    int angle;
    int crossAngle; // the IC-corner tool's quadrant angle
    int edgeAngle;  // the IC-edge tool's: a wide drag stands upright
};
// Each drag also falls into a quadrant of its own, which is why crossAngle equals angle in all
// four rows. The cases where the two rules part are in IcCornerByQuadrant.
const Direction kDirections[] = {
    {"right", {200, 200, 300, 240}, 0, 0, 270},
    {"left", {200, 200, 100, 160}, 180, 180, 90},
    {"up", {200, 200, 240, 100}, 90, 90, 0},
    {"down", {200, 200, 160, 300}, 270, 270, 180},
};

// Side of the body a frame lies outside of, from its rectangle: 0 top, 1 left, 2 bottom, 3 right;
// -1 when it meets the body.
int SideOutside(const QRect &frame, const QRect &body)
{
    // QRect::bottom() and right() name the last pixel inside, so a frame that directly adjoins the
    // body still counts as outside. With the body's top at 100, a frame at top 79 and 21 high ends
    // at 99 and gives 0.
    if (frame.bottom() < body.top())
        return 0;
    if (frame.right() < body.left())
        return 1;
    if (frame.top() > body.bottom())
        return 2;
    if (frame.left() > body.right())
        return 3;
    // No expected side is negative, so a pin that overlaps the body fails the comparison whatever
    // the angle.
    return -1;
}

struct ToolCase
{
    int tool;
    // Must be listed in layout order, since the comparison with Stored is by position.
    std::vector<int> stored;
    // Frames of the upper row and of the lower row (pin tools).
    std::vector<int> upper;
    std::vector<int> lower;
    // Free pixels between the body's edge and the lower row.
    int gap;
};

const std::vector<ToolCase> &ToolCases()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for the loops over it.
    static const std::vector<ToolCase> cases = {
        {kToolU3, {Body, F00, F01, F02, F03}, {F01}, {F02, F03}, 10},
        {kToolU13, {Body, F00, F01, F02, F03, F04}, {F01}, {F02, F03, F04}, 17},
        {kToolU4, {Body, F00, F01, F02, F03, F04}, {F01, F02}, {F03, F04}, 10},
        {kToolU5, {Body, F00, F01, F02, F03, F04, F05}, {F01, F02}, {F03, F04, F05}, 10},
        {kToolU6, {Body, F00, F01, F02, F03, F04, F05, F06}, {F01, F02, F03}, {F04, F05, F06}, 10},
        {kToolU8, {Body, F00, F01, F02, F03, F04, F05, F06, F07, F08}, {F01, F02, F03, F04}, {F05, F06, F07, F08}, 8},
        {kToolSop, {Body, F00, F01, F02}, {F01}, {F02}, 8},
        {kToolQfp, {Body, F00, F01, F02, F03, F04}, {}, {}, 8},
        {kToolIcCross, {Body, F01, F02}, {}, {}, 8},
        {kToolIcSide, {Body}, {}, {}, 0},
        {kToolChipC, {Body, F01, F02}, {}, {}, 0},
        {kToolChipP, {Body, F00, F01, F02}, {}, {}, 0},
        {kToolChipR, {Body, F00, F01, F02}, {}, {}, 0},
        {kToolFreeFrameS, {Body, F00}, {}, {}, 0},
        {kToolCompLib, {Body}, {}, {}, 0},
        {kToolFreeFrame, {Body}, {}, {}, 0},
        {kToolFreeFrameP, {Body}, {}, {}, 0},
        {kToolAddSilk, {F00}, {}, {}, 0},
        {kToolAddPin, {F08}, {}, {}, 0},
        {kToolCircle, {BFH}, {}, {}, 0},
    };
    return cases;
}

// Every tool at the four angles: the angle, the stored frames, the first frame covering the
// dragged rectangle, the pin rows outside the body on their sides at their gap, every angle in
// 0..359 and no frame of zero size.
TEST(FrameGeneratorLayout, EveryToolAtFourAngles)
{
    // Screen side of the body's local +y (upper row) for each angle: top, left, bottom, right.
    const std::map<int, int> upperSide = {{0, 0}, {90, 1}, {180, 2}, {270, 3}};
    for (const ToolCase &tc : ToolCases()) {
        for (const Direction &dir : kDirections) {
            // ToolByTag gives null for an unknown tag, so every tool in the table has to be a
            // registered button.
            SCOPED_TRACE(std::string(ToolByTag(tc.tool)->keyword) + " " + dir.name);
            const Layout layout = LayoutTool(tc.tool, dir.drag, 0, true);
            // Two tools have their own rule for the angle; the rest share the one by the longer
            // side.
            const int angle = tc.tool == kToolIcCross ? dir.crossAngle
                              : tc.tool == kToolIcSide ? dir.edgeAngle
                                                       : dir.angle;
            EXPECT_EQ(layout.angle, angle);
            EXPECT_EQ(Stored(layout), tc.stored);
            // The layout carries the drag with its corners put in order: the "left" drag from
            // (200, 200) to (100, 160) becomes left 100, top 160, 100 x 40.
            const QRect dragged(layout.left, layout.top, layout.width, layout.height);
            // Stops here on an empty layout, because front() on the next check needs an element.
            ASSERT_FALSE(layout.frames.empty());
            EXPECT_EQ(Bounds(layout.frames.front()), dragged);
            for (const FrameSpec &spec : layout.frames) {
                EXPECT_GE(spec.fx, 0);
                EXPECT_LT(spec.fx, 360);
                EXPECT_GT(spec.width1, 0);
                EXPECT_GT(spec.height1, 0);
            }
            // Sides are numbered as in SideOutside, anticlockwise from the top, so each quarter
            // turn of the body adds one.
            const int up = upperSide.at(angle);
            for (int frame : tc.upper) {
                const FrameSpec *pin = Frame(layout, frame);
                ASSERT_NE(pin, nullptr);
                EXPECT_EQ(SideOutside(Bounds(*pin), dragged), up) << frame;
                // The modulo keeps the sum in range: a body at 270 has its upper pins at 0, not at
                // 360.
                EXPECT_EQ(pin->fx, (angle + 90) % 360);
            }
            for (int frame : tc.lower) {
                const FrameSpec *pin = Frame(layout, frame);
                ASSERT_NE(pin, nullptr);
                // Two steps on in the numbering is the opposite side: at 90 degrees the upper row
                // is on the left (1) and the lower one on the right (3).
                EXPECT_EQ(SideOutside(Bounds(*pin), dragged), (up + 2) % 4) << frame;
                EXPECT_EQ(pin->fx, (angle + 270) % 360);
                // The distance to the edge is the gap.
                const QRect r = Bounds(*pin);
                // Only the side the pin lies on gives a distance that is not negative, so the
                // maximum picks it without knowing the angle. The -1 makes up for bottom() and
                // right() being inside: a body ending at 239 and a pin starting at 250 are 10
                // apart.
                const int distance = std::max({dragged.top() - r.bottom() - 1, r.top() - dragged.bottom() - 1,
                                               dragged.left() - r.right() - 1, r.left() - dragged.right() - 1});
                EXPECT_EQ(distance, tc.gap) << frame;
            }
        }
    }
}

TEST(FrameGeneratorLayout, SelectAndMoveMakeNoFrames)
{
    // These two tools draw nothing, yet the layout still has to report the ordered rectangle of
    // the drag: (50, 60) to (10, 20) is 40 x 40 at (10, 20).
    for (int tool : {kToolSelect, kToolMoveTo}) {
        const Layout layout = LayoutTool(tool, {50, 60, 10, 20}, 0, true);
        EXPECT_TRUE(layout.frames.empty());
        EXPECT_EQ(QRect(layout.left, layout.top, layout.width, layout.height), QRect(10, 20, 40, 40));
    }
}

TEST(FrameGeneratorLayout, U3UpwardsThirtyBySixty)
{
    const Layout layout = LayoutTool(kToolU3, {100, 160, 130, 100}, 0, true);
    const FrameSpec &body = *Frame(layout, Body);
    EXPECT_EQ(body.fx, 90);
    // The drag is 30 wide and 60 high, but width1 follows the body's length, which stands upright
    // at 90 degrees.
    EXPECT_EQ(body.width1, 60);
    EXPECT_EQ(body.height1, 30);
    EXPECT_TRUE(body.jx);
    for (int frame : {F01, F02, F03}) {
        EXPECT_EQ(Frame(layout, frame)->width1, 21);
        EXPECT_EQ(Frame(layout, frame)->height1, 13);
    }
    const QRect pin = Bounds(*Frame(layout, F01));
    // right() + 1 is the first column after the pin. With the pin at 69 and 21 wide, right() is
    // 89, and 89 + 1 + 10 reaches the body at 100.
    EXPECT_EQ(pin.right() + 1 + 10, 100); // left of the body at distance 10
    // The pin is at 180 degrees, so its control width is width1 itself; at 90 or 270 it would be
    // height1.
    EXPECT_EQ(pin.width(), 21);
    // Centred along the body's length: round(100 + 60 - 13 - 23.5).
    EXPECT_EQ(pin.top(), 124);
}

TEST(FrameGeneratorLayout, FivePinRowsSpreadByTheirMargins)
{
    const Layout layout = LayoutTool(kToolU5, {50, 50, 150, 90}, 0, true);
    // The positions below hold only for an unturned body, so another angle ends the test here.
    ASSERT_EQ(layout.angle, 0);
    // Pins stand at 90 or 270 degrees here, so height1 is their horizontal extent and width1 the
    // vertical one. That is why height1 enters the left positions and width1 the top.
    const int upperH = Frame(layout, F01)->height1;
    EXPECT_EQ(upperH, 21);
    EXPECT_EQ(Frame(layout, F01)->left, 50 + 10);
    // The two upper pins keep 10 pixels from the body's ends: 60 for the first and 150 - 10 - 21 =
    // 119 for the second.
    EXPECT_EQ(Frame(layout, F02)->left, 50 + 100 - 10 - upperH);
    const int lowerH = Frame(layout, F03)->height1;
    EXPECT_EQ(lowerH, 20);
    EXPECT_EQ(Frame(layout, F03)->left, 50 + 5);
    // The middle pin halves the way between the outer two: 55, 55 + 70 / 2 = 90 and 125.
    EXPECT_EQ(Frame(layout, F04)->left, 50 + 5 + (100 - 10 - lowerH) / 2);
    EXPECT_EQ(Frame(layout, F05)->left, 150 - 5 - lowerH);
    EXPECT_EQ(Frame(layout, F01)->top, 50 - 10 - Frame(layout, F01)->width1);
    EXPECT_EQ(Frame(layout, F03)->top, 90 + 10);
}

TEST(FrameGeneratorLayout, PinsTooLongForTheSideAreShortened)
{
    // U6 on 50 x 50: 3 pins of round(0.4 * 50) = 20 and margins of 5 do not fit (70 >= 52).
    const Layout layout = LayoutTool(kToolU6, {0, 0, 50, 50}, 0, true);
    for (int frame : {F01, F02, F03, F04, F05, F06}) {
        // Only the extent along the side shrinks; the length away from the body stays at 20.
        EXPECT_EQ(Frame(layout, frame)->height1, 14) << frame; // round((3 + 50 - 10 - 1) / 3)
        EXPECT_EQ(Frame(layout, frame)->width1, 20) << frame;
    }
    // The step is 13 for pins of 14, so neighbours share one pixel. The last pin ends at 31 + 14 =
    // 45, which leaves the margin of 5 at the far end too.
    EXPECT_EQ(Frame(layout, F01)->left, 5);
    EXPECT_EQ(Frame(layout, F02)->left, 18);
    EXPECT_EQ(Frame(layout, F03)->left, 31);
    // A row that fits keeps its pins: U6 on 200 x 50.
    const Layout wide = LayoutTool(kToolU6, {0, 0, 200, 50}, 0, true);
    // 70 pixels fit easily into a side of 200, and the 0.4 is still taken of the 50-pixel side,
    // hence 20 again.
    EXPECT_EQ(Frame(wide, F01)->height1, 20);
}

TEST(FrameGeneratorLayout, IcCornerByQuadrant)
{
    // Left and down: 270, strips on the right and on top.
    const Layout layout = LayoutTool(kToolIcCross, {200, 100, 140, 180}, 0, true);
    EXPECT_EQ(layout.angle, 270);
    const QRect body(140, 100, 60, 80);
    EXPECT_EQ(Bounds(*Frame(layout, Body)), body);
    EXPECT_EQ(SideOutside(Bounds(*Frame(layout, F01)), body), 3);
    EXPECT_EQ(SideOutside(Bounds(*Frame(layout, F02)), body), 0);
    EXPECT_EQ(Frame(layout, F01)->left, 140 + 60 + 8);
    // Control sizes are compared here because the strips are turned: each one is as long as the
    // body side it lies along, 80 on the right and 60 on top.
    EXPECT_EQ(Bounds(*Frame(layout, F01)).height(), 80);
    EXPECT_EQ(Bounds(*Frame(layout, F02)).width(), 60);
    EXPECT_EQ(Frame(layout, F01)->width1, 36); // round(60 * 0.6)
    // Level to the left counts as up.
    EXPECT_EQ(LayoutTool(kToolIcCross, {200, 100, 100, 100}, 0, true).angle, 180);
    // The corner tool's angle follows the quadrant, not the shape.
    EXPECT_EQ(LayoutTool(kToolIcCross, {0, 0, 100, 30}, 0, true).angle, 0);
    // This drag is 100 x 30, for which the longer-side rule would give 0; going right and up makes
    // it 90.
    EXPECT_EQ(LayoutTool(kToolIcCross, {0, 30, 100, 0}, 0, true).angle, 90);
}

TEST(FrameGeneratorLayout, IcEdgeKeepsTheDraggedSides)
{
    const Layout wideUp = LayoutTool(kToolIcSide, {0, 40, 100, 0}, 0, true);
    // For this tool a wide drag takes its angle from the vertical direction, 90 for up and 270 for
    // down, and a tall one from the horizontal direction, 0 for right and 180 for left.
    EXPECT_EQ(wideUp.angle, 90);
    // At 90 degrees width1 is the vertical extent, so the 100 x 40 rectangle is stored as 40 by
    // 100 and still covers what was dragged.
    EXPECT_EQ(Frame(wideUp, Body)->width1, 40);
    EXPECT_EQ(Frame(wideUp, Body)->height1, 100);
    const Layout tallRight = LayoutTool(kToolIcSide, {0, 0, 40, 100}, 0, true);
    EXPECT_EQ(tallRight.angle, 0);
    EXPECT_EQ(Frame(tallRight, Body)->width1, 40);
    EXPECT_EQ(Frame(tallRight, Body)->kind, QStringLiteral("SHORT"));
    EXPECT_EQ(Frame(tallRight, Body)->hint, QStringLiteral("IcPinGP"));
}

TEST(FrameGeneratorLayout, KindsByApplicationMode)
{
    struct Row
    {
        int mode;
        // Expected kinds of the plain free frame, the free frame with polarity and the circle, in
        // this order.
        const char *single, *polarity, *circle;
        bool singleJx;
    };
    const Row rows[] = {
        {0, "OTHER", "OTHER", "HOLE", false}, {1, "OTHER", "RGLUE", "HOLE", false},
        {2, "OTHER", "OTHER", "HOLE", false}, {3, "SOLDER", "BGA", "HOLE", false},
        {4, "SHORT2", "CREST", "CREST", true},
    };
    const Drag drag{0, 0, 60, 30};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mode);
        // Copied by value, because the layout it comes from is a temporary that is gone after this
        // statement.
        const FrameSpec single = LayoutTool(kToolFreeFrame, drag, row.mode, true).frames.at(0);
        EXPECT_EQ(single.kind, QString::fromLatin1(row.single));
        EXPECT_EQ(single.jx, row.singleJx);
        EXPECT_EQ(single.hint, QStringLiteral("1"));
        const FrameSpec polar = LayoutTool(kToolFreeFrameP, drag, row.mode, true).frames.at(0);
        EXPECT_EQ(polar.kind, QString::fromLatin1(row.polarity));
        EXPECT_TRUE(polar.jx);
        EXPECT_EQ(LayoutTool(kToolCircle, drag, row.mode, true).frames.at(0).kind, QString::fromLatin1(row.circle));
    }
    // Pins and chip ends.
    EXPECT_EQ(Frame(LayoutTool(kToolU3, drag, 3, true), F02)->kind, QStringLiteral("SOLDER"));
    // Frame points into a temporary layout here; that holds because the comparison ends within the
    // same statement.
    EXPECT_EQ(Frame(LayoutTool(kToolChipC, drag, 3, true), F01)->kind, QStringLiteral("SOLDER2"));
    EXPECT_EQ(Frame(LayoutTool(kToolChipC, drag, 1, true), F02)->kind, QStringLiteral("RGLUE"));
    // The polarity chip takes the pin kind for its ends in red-glue mode.
    EXPECT_EQ(Frame(LayoutTool(kToolChipP, drag, 1, true), F02)->kind, QStringLiteral("OTHER"));
    // The same tool and frame as in the check before, with only the mode changed from 1 to 0, so
    // the kind of these ends depends on the mode.
    EXPECT_EQ(Frame(LayoutTool(kToolChipP, drag, 0, true), F02)->kind, QStringLiteral("IC"));
}

TEST(FrameGeneratorLayout, KindsHintsAndPolarityOfTheStoredWindows)
{
    const Drag drag{0, 0, 120, 50};
    struct Row
    {
        int tool;
        int frame;
        const char *kind;
        // The hint also decides how the view selects the new copy: "1" gives focus mode 1,
        // anything else mode 2, as EveryToolStoresItsComponent checks.
        const char *hint;
        bool jx;
    };
    const Row rows[] = {
        {kToolU3, Body, "BODY", "", true},       {kToolU3, F00, "OCV", "", true},
        {kToolU4, Body, "BODY", "", false},      {kToolU4, F00, "OCV", "", false},
        {kToolU8, F08, "OTHER", "", true},       {kToolSop, F00, "OCV", "", true},
        {kToolSop, F01, "SHORT", "IcPinGP", true}, {kToolSop, Body, "BODY", "", true},
        {kToolQfp, F00, "OCV", "", true},        {kToolQfp, F04, "SHORT", "IcPinGP", true},
        {kToolIcCross, F02, "SHORT", "IcPinGP", true}, {kToolChipC, Body, "BODY", "", false},
        {kToolChipP, Body, "BODY", "JDYZ", true}, {kToolChipP, F00, "OCV", "JDYZ", true},
        {kToolChipR, F00, "OCV", "", false},     {kToolChipR, Body, "BODY", "", false},
        {kToolFreeFrameS, Body, "OTHER", "", false}, {kToolAddSilk, F00, "OCV", "1", false},
        {kToolAddPin, F08, "OTHER", "1", true},  {kToolCircle, BFH, "HOLE", "1", false},
        {kToolCompLib, Body, "", "", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(ToolByTag(row.tool)->keyword) + " " + TemplateName(row.frame).toStdString());
        const Layout layout = LayoutTool(row.tool, drag, 0, true);
        const FrameSpec *spec = Frame(layout, row.frame);
        // Must come before the reads below, since a row naming a frame its tool does not lay out
        // yields null.
        ASSERT_NE(spec, nullptr);
        EXPECT_EQ(spec->kind, QString::fromLatin1(row.kind));
        EXPECT_EQ(spec->hint, QString::fromLatin1(row.hint));
        EXPECT_EQ(spec->jx, row.jx);
    }
}

TEST(FrameGeneratorLayout, ChipEndsOverlapTheBody)
{
    // 60 x 30 to the right: ends of 30 x round(33.6) = 34, 15 pixels over a capacitor's body, 19
    // over a resistor's.
    const Layout chip = LayoutTool(kToolChipC, {100, 100, 160, 130}, 0, true);
    // Half of the 30-pixel end lies over the body and half sticks out, so it starts at 85.
    EXPECT_EQ(Frame(chip, F01)->left, 100 + 15 - 30);
    EXPECT_EQ(Frame(chip, F02)->left, 160 - 15);
    EXPECT_EQ(Frame(chip, F01)->fx, 180);
    EXPECT_EQ(Frame(chip, F02)->fx, 0);
    // The end is 34 high on a body of 30, so centring it puts it 2 pixels above the body's top of
    // 100.
    EXPECT_EQ(Frame(chip, F01)->top, 98);
    const Layout silk = LayoutTool(kToolChipR, {100, 100, 160, 130}, 0, true);
    EXPECT_EQ(Frame(silk, F01)->left, 100 + 19 - 30);
    EXPECT_EQ(Frame(silk, F02)->left, 160 - 19);
    // Turned to 180 the ends change places.
    const Layout back = LayoutTool(kToolChipR, {160, 130, 100, 100}, 0, true);
    EXPECT_EQ(back.angle, 180);
    EXPECT_EQ(Frame(back, F01)->left, 160 - 19);
    EXPECT_EQ(Frame(back, F02)->left, 100 + 19 - 30);
    // The first end is always half a turn from the body, and 180 + 180 wraps to 0.
    EXPECT_EQ(Frame(back, F01)->fx, 0);
    // The inner frame is 2/3 of the body, centred, with the body's angle.
    const Layout up = LayoutTool(kToolChipP, {100, 160, 130, 100}, 0, true);
    const FrameSpec &inner = *Frame(up, F00);
    EXPECT_EQ(inner.fx, 90);
    EXPECT_EQ(inner.width1, 40);
    EXPECT_EQ(inner.height1, 20);
    // The body covers 30 x 60 from (100, 100). The inner frame covers 20 x 40 upright, leaving 5
    // pixels at the left and right and 10 above and below.
    EXPECT_EQ(Bounds(inner), QRect(105, 110, 20, 40));
}

TEST(FrameGeneratorLayout, LibraryWithoutRowsLaysOutNothing)
{
    // The last argument tells whether the library has rows. Without them the tool gives no frame
    // at all, so nothing can be stored from the drag.
    EXPECT_TRUE(LayoutTool(kToolCompLib, {0, 0, 60, 30}, 0, false).frames.empty());
    EXPECT_EQ(LayoutTool(kToolCompLib, {0, 0, 60, 30}, 0, true).frames.size(), 1u);
}

TEST(FrameGeneratorLayout, SmallDragsAndTheWorkingRectangle)
{
    // The two checks pin the limit from both sides: 10 x 9 is refused and 10 x 10 is accepted.
    EXPECT_TRUE(TooSmall(10, 9));
    EXPECT_FALSE(TooSmall(10, 10));
    int l = 0, t = 0, w = 0, h = 0;
    // Each axis is ordered on its own: x runs from 30 back to 10 and y from 40 on to 90. The size
    // is the plain difference, 20 x 50, without an extra pixel.
    WorkRect({30, 40, 10, 90}, l, t, w, h);
    EXPECT_EQ(QRect(l, t, w, h), QRect(10, 40, 20, 50));
}

TEST(FrameGeneratorTools, ButtonsOfThePanel)
{
    // The 20 tools of ToolCases plus select and move-to; a new drawing button needs a row in that
    // table to be covered by the layout test.
    EXPECT_EQ(ToolButtons().size(), 22u);
    EXPECT_STREQ(ToolButtons().front().name, "BtnSelect");
    // The circle has no keyword of its own. As the keyword becomes the type of the stored
    // component, the tag and not the keyword tells the tools apart.
    EXPECT_STREQ(ToolByTag(kToolCircle)->keyword, "FreeFrame");
    EXPECT_STREQ(ToolByTag(kToolFreeFrameS)->keyword, "FreeFrameS");
    EXPECT_STREQ(ToolByTag(kToolU13)->name, "BtnU13");
    // An unknown tag gives null, which callers have to rule out before they use the result.
    EXPECT_EQ(ToolByTag(7), nullptr);
    EXPECT_EQ(TemplateName(F05), QStringLiteral("Fra05"));
    // Defaults belong to the template, not to a tool. F03 starts at 90, but in a U3 it is a lower
    // pin and gets 270 on an unturned body, so a layout has to set the angle itself.
    EXPECT_EQ(DefaultsOf(F06).fx, 270);
    EXPECT_EQ(DefaultsOf(F03).fx, 90);
    EXPECT_TRUE(DefaultsOf(BFH).ellipse);
    // Also replaced by a layout: the F00 windows checked above come out as OCV.
    EXPECT_EQ(DefaultsOf(F00).kind, QStringLiteral("SILK"));
}

} // namespace
