// The searches of the automatic locate and drawing on the demonstration board's picture: a body
// window found back after a known shift at every quarter turn, the one-pixel and 0.02 mm rules,
// the polarity rule, the view border, the component boxes, and the model found in four
// orientations, away from drawn components, inside the mark area and at half the resolution.
#include "editor/AutoLocate.h"

#include "foundation/ImageHelpers.h"
#include "platform/devices/VirtualBoard.h"
#include "vision/BitmapPrimitives.h"
#include "vision/WindowCutting.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPpm = 50;

struct Board
{
    BoardPicture picture;
    Bitmap24 bitmap;
};

const Board &DemoBoard()
{
    static const Board board = [] {
        Board b;
        b.picture = VirtualBoard::Demo().Render(kPpm);
        b.bitmap = Bitmap24(b.picture.image.clone());
        return b;
    }();
    return board;
}

// Picture pixel of a board point of the demo picture.
QPointF PixelOf(double x, double y)
{
    double px = 0, py = 0;
    DemoBoard().picture.BoardToPixel(x, y, px, py);
    return {px, py};
}

QPointF PartPixel(const char *name)
{
    const BoardPart *part = VirtualBoard::Demo().FindPart(name);
    EXPECT_NE(part, nullptr) << name;
    return part ? PixelOf(part->x, part->y) : QPointF();
}

// The w x h window of the board picture at the pixel, turned by the angle.
Bitmap24 Cut(QPointF centre, int w, int h, double angle)
{
    Bitmap24 out;
    CutComponentWindow(DemoBoard().bitmap, out, angle, w, h, centre.x(), centre.y(), 0, 0, kPpm, kPpm, kPpm);
    return out;
}

TEST(AutoLocateOffset, OnePixelAndMinimumMoveRules)
{
    struct Case
    {
        double x, y, rs, angle;
        double dx, dy;
        bool moves;
    };
    const Case cases[] = {
        {0.6, 0, 50, 0, 0, 0, false},        // below one pixel of the standard
        {2, -1, 200, 0, 0.01, 0.005, false}, // 0.015 mm together: too little to move
        {0.5, 0.25, 50, 0, 0, 0, false},     // the same offset at 50 px/mm: below one pixel
        {5, 0, 50, 0, 0.1, 0, true},         // right
        {0, 10, 50, 0, 0, -0.2, true},       // down in the picture is down on the board
        {5, 0, 50, 90, 0, 0.1, true},        // a window turned by 90: its right is the board's up
        {5, -5, 50, 180, -0.1, -0.1, true},  // turned by 180
        {10, 0, 50, 270, 0, -0.2, true},     // turned by 270
    };
    for (const Case &c : cases) {
        const AutoLocate::MmOffset o = AutoLocate::MatchOffsetToMm(c.x, c.y, c.rs, c.angle);
        EXPECT_NEAR(o.dx, c.dx, 1e-9) << c.x << "," << c.y << " at " << c.angle;
        EXPECT_NEAR(o.dy, c.dy, 1e-9) << c.x << "," << c.y << " at " << c.angle;
        EXPECT_EQ(AutoLocate::OffsetMoves(o), c.moves) << c.x << "," << c.y;
    }
}

TEST(AutoLocateView, FramesNearTheBorderAreSkipped)
{
    struct Case
    {
        int left, top, width, height;
        bool inside;
    };
    const Case cases[] = {
        {5, 100, 50, 50, false},   {9, 100, 50, 50, false},  {10, 100, 50, 50, true},
        {100, 9, 50, 50, false},   {100, 10, 50, 50, true},  {940, 100, 50, 50, true},
        {941, 100, 50, 50, false}, {100, 690, 50, 50, true}, {100, 691, 50, 50, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AutoLocate::FrameInsideView(c.left, c.top, c.width, c.height, 1000, 750), c.inside)
            << c.left << "," << c.top;
}

// A chip's body window cut at each quarter turn is found back after the component was put
// (0.3, -0.2) mm off its place: the offset brings it back within one pixel.
TEST(AutoLocateWindow, ShiftedChipComesBackAtEveryQuarterTurn)
{
    for (const char *name : {"R1", "R3", "C1", "D1"}) {
        const QPointF truth = PartPixel(name);
        for (int angle : {0, 90, 180, 270}) {
            AutoLocate::WindowSearch search;
            search.width = 150;
            search.height = 100;
            search.angle = angle;
            search.standard = Cut(truth, search.width, search.height, angle);
            search.marginX = search.marginY = 0.5;
            search.pixelsPerMm = kPpm;
            search.standardPixelsPerMm = kPpm;
            search.polarity = true;
            const double shiftX = 0.3, shiftY = -0.2; // where the program has the component, mm off
            search.centreX = truth.x() + shiftX * kPpm;
            search.centreY = truth.y() - shiftY * kPpm;
            const std::optional<AutoLocate::WindowFound> found =
                AutoLocate::LocateWindow(DemoBoard().bitmap, search);
            ASSERT_TRUE(found) << name;
            EXPECT_NEAR(found->offset.dx, -shiftX, 1 / kPpm) << name << " at " << angle;
            EXPECT_NEAR(found->offset.dy, -shiftY, 1 / kPpm) << name << " at " << angle;
            EXPECT_FALSE(found->rotated) << name << " at " << angle;
            EXPECT_TRUE(AutoLocate::OffsetMoves(found->offset));
        }
    }
}

TEST(AutoLocateWindow, StandardAtHalfTheResolutionAndColourSettings)
{
    const QPointF truth = PartPixel("C1");
    AutoLocate::WindowSearch search;
    search.width = 150;
    search.height = 100;
    search.standard = Cut(truth, search.width, search.height, 0);
    ImageHelpers::RescaleBitmap(search.standard, kPpm / 2, kPpm);
    search.standardPixelsPerMm = kPpm / 2;
    search.pixelsPerMm = kPpm;
    search.marginX = search.marginY = 0.5;
    search.na = 9; // outside the colour modes: taken as 0
    search.nb = 7;
    search.centreX = truth.x() - 0.2 * kPpm;
    search.centreY = truth.y() - 0.3 * kPpm;
    const std::optional<AutoLocate::WindowFound> found = AutoLocate::LocateWindow(DemoBoard().bitmap, search);
    ASSERT_TRUE(found);
    // Within one pixel of the standard (0.04 mm): the component was put 0.2 mm left and 0.3 mm up.
    EXPECT_NEAR(found->offset.dx, 0.2, 2 / kPpm + 0.005);
    EXPECT_NEAR(found->offset.dy, -0.3, 2 / kPpm + 0.005);

    search.standard = Bitmap24();
    EXPECT_FALSE(AutoLocate::LocateWindow(DemoBoard().bitmap, search));
}

// The window holds the standard turned by 180 degrees: without polarity the turned standard wins,
// with polarity it is never tried.
TEST(AutoLocateWindow, PolarityWindowIsNotTriedTurned)
{
    const QPointF truth = PartPixel("D1");
    for (bool polarity : {false, true}) {
        AutoLocate::WindowSearch search;
        search.width = 150;
        search.height = 100;
        search.standard = Cut(truth, search.width, search.height, 0);
        search.angle = 180;
        search.centreX = truth.x();
        search.centreY = truth.y();
        search.marginX = search.marginY = 0.3;
        search.pixelsPerMm = kPpm;
        search.polarity = polarity;
        const std::optional<AutoLocate::WindowFound> found =
            AutoLocate::LocateWindow(DemoBoard().bitmap, search);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->rotated, !polarity);
    }
}

TEST(AutoLocateModel, BoxesGroupConsecutiveFramesFromTheLast)
{
    const std::vector<AutoLocate::ViewFrame> frames = {
        {1, 10, 10, 20, 20}, {1, 40, 5, 10, 10}, {2, 100, 100, 30, 10}, {1, 300, 300, 11, 11}};
    const std::vector<AutoLocate::Box> boxes = AutoLocate::ComponentBoxes(frames, 1.0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], (AutoLocate::Box{300, 300, 311, 311}));
    EXPECT_EQ(boxes[1], (AutoLocate::Box{100, 100, 130, 110}));
    EXPECT_EQ(boxes[2], (AutoLocate::Box{10, 5, 50, 30}));
    const std::vector<AutoLocate::Box> half = AutoLocate::ComponentBoxes(frames, 0.5);
    EXPECT_EQ(half[0], (AutoLocate::Box{150, 150, 156, 156})); // 155.5 rounds to even
    EXPECT_TRUE(AutoLocate::ComponentBoxes({}, 1.0).empty());
}

// A view around R1 and R2, two identical chips 6 mm apart, and its origin in board pixels.
struct ChipView
{
    Bitmap24 view;
    QPointF origin;
    QPointF r1, r2; // the chips' centres in the view
};

ChipView TwoChips()
{
    ChipView v;
    const QPointF r1 = PartPixel("R1"), r2 = PartPixel("R2");
    const QPointF centre = (r1 + r2) / 2;
    v.view = Cut(centre, 600, 560, 0);
    v.origin = centre - QPointF(300, 280);
    v.r1 = r1 - v.origin;
    v.r2 = r2 - v.origin;
    return v;
}

// The model that matches the chip at the view's orientation when turned by the angle.
Bitmap24 ModelTurnedBack(const Bitmap24 &upright, int angle)
{
    Bitmap24 model = upright;
    if (angle != 0)
        RotateBitmap(model, 360 - angle);
    return model;
}

TEST(AutoLocateModel, FourOrientationsGiveTheAngleAndTheTurnedExtent)
{
    const ChipView v = TwoChips();
    const Bitmap24 upright = Cut(v.r1 + v.origin, 130, 80, 0);
    for (int angle : {0, 90, 180, 270}) {
        const Bitmap24 model = ModelTurnedBack(upright, angle);
        // R2 is covered by a drawn component, so R1 is the only chip left.
        const std::vector<AutoLocate::ViewFrame> frames = {
            {7, int(v.r2.x()) - 70, int(v.r2.y()) - 45, 140, 90}};
        const AutoLocate::ModelMatch m = AutoLocate::FindModel(v.view, model, kPpm, kPpm, frames, {});
        EXPECT_EQ(m.angle, angle);
        EXPECT_EQ(m.width1, model.Width());
        EXPECT_EQ(m.height1, model.Height());
        EXPECT_EQ(m.width, upright.Width()) << angle;
        EXPECT_EQ(m.height, upright.Height()) << angle;
        if (angle == 270) {
            EXPECT_EQ(m.height, model.Width());
        }
        EXPECT_NEAR(m.left + m.width / 2.0, v.r1.x(), 1.0) << angle;
        EXPECT_NEAR(m.top + m.height / 2.0, v.r1.y(), 1.0) << angle;
    }
}

TEST(AutoLocateModel, AvoidsDrawnComponentsAndTheOutsideOfTheMarkArea)
{
    const ChipView v = TwoChips();
    const Bitmap24 model = Cut(v.r1 + v.origin, 130, 80, 0);
    const auto centreOf = [](const AutoLocate::ModelMatch &m) {
        return QPointF(m.left + m.width / 2.0, m.top + m.height / 2.0);
    };
    // R1 drawn: the match is R2.
    const std::vector<AutoLocate::ViewFrame> onR1 = {{3, int(v.r1.x()) - 70, int(v.r1.y()) - 45, 140, 90}};
    QPointF c = centreOf(AutoLocate::FindModel(v.view, model, kPpm, kPpm, onR1, {}));
    EXPECT_NEAR(c.x(), v.r2.x(), 1.0);
    EXPECT_NEAR(c.y(), v.r2.y(), 1.0);
    // R1 drawn and the mark area ending below R2 (R2 is above it, at smaller rows): R2 is not taken.
    AutoLocate::MarkBounds bounds;
    bounds.valid = true;
    bounds.left = 5;
    bounds.right = v.view.Width() - 5;
    bounds.bottom = v.view.Height() - 5;
    bounds.top = (v.r1.y() + v.r2.y()) / 2;
    c = centreOf(AutoLocate::FindModel(v.view, model, kPpm, kPpm, onR1, bounds));
    EXPECT_GT(std::hypot(c.x() - v.r2.x(), c.y() - v.r2.y()), 20);
    EXPECT_GT(std::hypot(c.x() - v.r1.x(), c.y() - v.r1.y()), 20);
    // The same bounds without drawn components: R1, inside the area.
    c = centreOf(AutoLocate::FindModel(v.view, model, kPpm, kPpm, {}, bounds));
    EXPECT_NEAR(c.x(), v.r1.x(), 1.0);
    EXPECT_NEAR(c.y(), v.r1.y(), 1.0);
}

TEST(AutoLocateModel, ModelAtHalfTheResolutionFindsTheChip)
{
    const ChipView v = TwoChips();
    Bitmap24 model = Cut(v.r1 + v.origin, 130, 80, 0);
    ImageHelpers::RescaleBitmap(model, kPpm / 2, kPpm);
    ASSERT_EQ(model.Width(), 65);
    const std::vector<AutoLocate::ViewFrame> onR2 = {{3, int(v.r2.x()) - 70, int(v.r2.y()) - 45, 140, 90}};
    AutoLocate::MarkBounds bounds; // in view pixels: scaled with the picture
    bounds.valid = true;
    bounds.left = 10;
    bounds.right = v.view.Width() - 10;
    bounds.bottom = v.view.Height() - 10;
    bounds.top = 10;
    const AutoLocate::ModelMatch m = AutoLocate::FindModel(v.view, model, kPpm / 2, kPpm, onR2, bounds);
    EXPECT_EQ(m.angle % 180, 0); // the resistor looks the same both ways
    EXPECT_EQ(m.width1, 130);
    EXPECT_EQ(m.height1, 80);
    // Within two pixels of the model's resolution.
    EXPECT_NEAR(m.left + m.width / 2.0, v.r1.x(), 4.0);
    EXPECT_NEAR(m.top + m.height / 2.0, v.r1.y(), 4.0);
}

} // namespace
