#include "foundation/FrameModel.h"

#include <gtest/gtest.h>

namespace {

TFrameModel *MakeFrame(TFramePanel &panel, int width1, int height1, int fx, int compId = 0,
                       bool linked = false)
{
    TFrameModel *frame = TFrameModel::Create(panel);
    frame->WriteWidth1(width1);
    frame->WriteHeight1(height1);
    frame->WriteFx(fx);
    frame->CompId = compId;
    frame->Linked = linked;
    return frame;
}

void Click(TFrameModel &frame, ShiftState shift = {}, MouseButton button = MouseButton::Left)
{
    const int x = frame.Width / 2, y = frame.Height / 2;
    frame.MouseDown(button, shift, x, y, QPoint(frame.Left + x, frame.Top + y));
    frame.MouseUp();
}

} // namespace

// Written angles are kept in 0..359 and written sizes never drop below 5.
TEST(FrameModel, WrittenValuesAreNormalised)
{
    const struct
    {
        int written, stored;
    } angles[] = {{-90, 270}, {725, 5}, {360, 0}, {0, 0}, {-720, 0}, {359, 359}};
    TFramePanel panel;
    TFrameModel *frame = TFrameModel::Create(panel);
    for (const auto &c : angles) {
        SCOPED_TRACE(c.written);
        frame->WriteFx(c.written);
        EXPECT_EQ(frame->Fx(), c.stored);
    }
    frame->WriteWidth1(3);
    frame->WriteHeight1(-7);
    EXPECT_EQ(frame->width1(), 5);
    EXPECT_EQ(frame->height1(), 5);
}

// A new frame has the defaults of the control and comes to the front of its panel.
TEST(FrameModel, DefaultsOfANewFrame)
{
    TFramePanel panel;
    TFrameModel *first = TFrameModel::Create(panel);
    TFrameModel *second = TFrameModel::Create(panel);
    EXPECT_EQ(panel.IndexOf(*second), 1);
    EXPECT_EQ(first->width1(), 40);
    EXPECT_EQ(first->height1(), 20);
    EXPECT_EQ(first->Width, 40);
    EXPECT_EQ(first->Height, 20);
    EXPECT_EQ(first->FrameColor(), kClRed);
    EXPECT_EQ(first->FrameWidth(), 2);
    EXPECT_EQ(first->FrameboxColor(), kClBlue);
    EXPECT_EQ(first->FrameboxSize(), 6);
    EXPECT_EQ(first->FocusMode(), 0);
    EXPECT_TRUE(first->Fxenabled());
    EXPECT_TRUE(first->ShowHint);
    EXPECT_TRUE(first->CanMoveYn);
    EXPECT_FALSE(first->Linked);
}

// The control is the bounding box of the turned rectangle.
TEST(FrameModel, BoundsFollowTheAngle)
{
    const struct
    {
        int w, h, fx, width, height;
    } cases[] = {{40, 20, 0, 40, 20},   {40, 20, 90, 20, 40}, {40, 20, 180, 40, 20},
                 {40, 20, 270, 20, 40}, {40, 20, 45, 42, 42}, {100, 10, 30, 92, 59}};
    TFramePanel panel;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fx);
        TFrameModel *frame = MakeFrame(panel, c.w, c.h, c.fx);
        EXPECT_EQ(frame->Width, c.width);
        EXPECT_EQ(frame->Height, c.height);
    }
}

// Corners and chevrons sit where the frame axes put them; at 90 degrees chevron A points down from
// the top edge.
TEST(FrameModel, GeometryOfCornersAndChevrons)
{
    TFramePanel panel;
    TFrameModel *flat = MakeFrame(panel, 40, 20, 0);
    EXPECT_EQ(flat->Corners()[0], QPoint(1, 1));
    EXPECT_EQ(flat->Corners()[1], QPoint(1, 19));
    EXPECT_EQ(flat->Corners()[2], QPoint(39, 19));
    EXPECT_EQ(flat->Corners()[3], QPoint(39, 1));
    EXPECT_EQ(flat->ChevronA()[1], QPoint(29, 10));
    EXPECT_EQ(flat->ChevronB()[1], QPoint(10, 10));
    // Handles stay inside the control.
    for (const QRect &r : flat->Handles()) {
        EXPECT_GE(r.left(), 0);
        EXPECT_GE(r.top(), 0);
        EXPECT_LE(r.left() + r.width(), flat->Width);
        EXPECT_LE(r.top() + r.height(), flat->Height);
    }

    TFrameModel *up = MakeFrame(panel, 40, 20, 90);
    ASSERT_EQ(up->Width, 20);
    EXPECT_EQ(up->ChevronA()[0].y(), 1); // tip row of chevron A's open ends at the top edge
    EXPECT_EQ(up->ChevronA()[1], QPoint(10, 11));
    EXPECT_LT(up->ChevronA()[0].y(), up->ChevronA()[1].y());
}

// Which chevrons a paint draws.
TEST(FrameModel, ChevronSwitches)
{
    const struct
    {
        bool fxEnabled, jx, ellipse, a, b;
    } cases[] = {{true, false, false, true, true},
                 {true, true, false, true, false},
                 {false, false, false, false, false},
                 {false, false, true, true, false},
                 {true, false, true, true, false}};
    TFramePanel panel;
    TFrameModel *frame = TFrameModel::Create(panel);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fxEnabled << c.jx << c.ellipse);
        frame->WriteFxenabled(c.fxEnabled);
        frame->WriteJx(c.jx);
        frame->EllipseYn = c.ellipse;
        EXPECT_EQ(frame->DrawsChevronA(), c.a);
        EXPECT_EQ(frame->DrawsChevronB(), c.b);
    }
}

// Hit zones: handles first, then the turned shape, else outside; the empty corner of a turned
// frame's box is outside.
TEST(FrameModel, HitZones)
{
    TFramePanel panel;
    TFrameModel *flat = MakeFrame(panel, 40, 20, 0);
    EXPECT_EQ(flat->FindHitZone(1, 1), 0);
    EXPECT_EQ(flat->FindHitZone(1, 10), 1);
    EXPECT_EQ(flat->FindHitZone(39, 19), 4);
    EXPECT_EQ(flat->FindHitZone(20, 18), 3);
    EXPECT_EQ(flat->FindHitZone(20, 2), 7);
    EXPECT_EQ(flat->FindHitZone(15, 10), kZoneInside);

    TFrameModel *turned = MakeFrame(panel, 60, 10, 45);
    ASSERT_EQ(turned->Width, 49);
    EXPECT_EQ(turned->FindHitZone(35, 14), kZoneInside); // on the long axis, clear of the handles
    EXPECT_EQ(turned->FindHitZone(turned->Width - 1, turned->Height - 1), kZoneOutside);
}

// Cursors by zone, focus and angle.
TEST(FrameModel, CursorTable)
{
    TFramePanel panel;
    TFrameModel *frame = MakeFrame(panel, 40, 20, 0);
    EXPECT_EQ(frame->CursorFor(kZoneOutside), FrameCursor::Default);
    EXPECT_EQ(frame->CursorFor(3), FrameCursor::SizeAll);
    frame->WriteFocusMode(1);
    const struct
    {
        int fx, zone;
        FrameCursor cursor;
    } cases[] = {{0, 1, FrameCursor::SizeWE},
                 {0, 5, FrameCursor::SizeWE},
                 {0, 0, FrameCursor::SizeNWSE},
                 {0, 3, FrameCursor::SizeNS},
                 {0, 6, FrameCursor::SizeNESW},
                 {90, 1, FrameCursor::SizeNS},
                 {45, 1, FrameCursor::SizeNESW},
                 {0, kZoneInside, FrameCursor::SizeAll},
                 {0, kZoneOutside, FrameCursor::Default}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx << " " << c.zone);
        frame->WriteFx(c.fx);
        EXPECT_EQ(frame->CursorFor(c.zone), c.cursor);
    }
}

// A plain click selects an unlinked frame alone and a linked one with its group.
TEST(FrameModel, PlainClickSelection)
{
    TFramePanel panel;
    TFrameModel *a = MakeFrame(panel, 40, 20, 0, 1, true);
    TFrameModel *b = MakeFrame(panel, 40, 20, 0, 1, true);
    TFrameModel *single = MakeFrame(panel, 40, 20, 0, 2, true);
    TFrameModel *loose = MakeFrame(panel, 40, 20, 0, 3, false);

    Click(*a);
    EXPECT_EQ(a->FocusMode(), 2);
    EXPECT_EQ(b->FocusMode(), 2);
    Click(*single);
    EXPECT_EQ(single->FocusMode(), 1);
    EXPECT_EQ(a->FocusMode(), 0);
    EXPECT_EQ(b->FocusMode(), 0);
    Click(*loose);
    EXPECT_EQ(loose->FocusMode(), 1);
    EXPECT_EQ(single->FocusMode(), 0);
    // A focused frame keeps the selection as it is.
    single->WriteFocusMode(2);
    Click(*loose);
    EXPECT_EQ(loose->FocusMode(), 1);
    EXPECT_EQ(single->FocusMode(), 2);
    // Writing 1 leaves the frame the only focused one.
    a->WriteFocusMode(1);
    EXPECT_EQ(loose->FocusMode(), 0);
    EXPECT_EQ(single->FocusMode(), 0);
}

// Shift-clicks: an unlinked frame toggles and pulls the singly selected frame into the group; a
// linked frame selects or unselects its whole group.
TEST(FrameModel, ShiftClickSelection)
{
    TFramePanel panel;
    TFrameModel *loose = MakeFrame(panel, 40, 20, 0, 5);
    TFrameModel *other = MakeFrame(panel, 40, 20, 0, 6);
    other->WriteFocusMode(1);
    Click(*loose, {true, false});
    EXPECT_EQ(loose->FocusMode(), 2);
    EXPECT_EQ(other->FocusMode(), 2);
    Click(*loose, {true, false});
    EXPECT_EQ(loose->FocusMode(), 0);
    EXPECT_EQ(other->FocusMode(), 2);

    TFrameModel *a = MakeFrame(panel, 40, 20, 0, 9, true);
    TFrameModel *b = MakeFrame(panel, 40, 20, 0, 9, true);
    loose->WriteFocusMode(1); // clears the others
    Click(*a, {false, true});
    EXPECT_EQ(a->FocusMode(), 2);
    EXPECT_EQ(b->FocusMode(), 2);
    EXPECT_EQ(loose->FocusMode(), 2);
    Click(*a, {true, false});
    EXPECT_EQ(a->FocusMode(), 0);
    EXPECT_EQ(b->FocusMode(), 0);
    EXPECT_EQ(loose->FocusMode(), 2);
}

// A handle drag resizes with the opposite corner held; it may make width1 small, but the control
// never ends narrower than 5 pixels. A frame with a standard image only moves.
TEST(FrameModel, HandleDragAndLockedSize)
{
    TFramePanel panel;
    TFrameModel *frame = MakeFrame(panel, 40, 20, 0);
    frame->Left = 100;
    frame->Top = 50;
    frame->WriteFocusMode(1);
    const QPoint c2 = QPoint(frame->Left, frame->Top) + frame->Corners()[2];
    // Handle 0 (top-left corner) dragged 10 right and 4 down.
    frame->MouseDown(MouseButton::Left, {}, 1, 1, QPoint(101, 51));
    frame->MouseMove({}, 11, 5, QPoint(111, 55));
    EXPECT_EQ(frame->width1(), 30);
    EXPECT_EQ(frame->height1(), 16);
    EXPECT_EQ(QPoint(frame->Left, frame->Top) + frame->Corners()[2], c2);
    // Far past the opposite side.
    frame->MouseMove({}, 39, 5, QPoint(139, 55));
    EXPECT_EQ(frame->width1(), 2);
    frame->MouseUp();
    EXPECT_GE(frame->Width, 5);
    EXPECT_GE(frame->Height, 5);

    TFrameModel *locked = MakeFrame(panel, 40, 20, 0);
    locked->WriteImageid(7);
    locked->WriteFocusMode(1);
    EXPECT_EQ(locked->HandleColor(), 0x00FFFFu); // the complement of blue: yellow
    locked->MouseDown(MouseButton::Left, {}, 1, 1, QPoint(1, 1));
    locked->MouseMove({}, 11, 5, QPoint(11, 5));
    EXPECT_EQ(locked->width1(), 40);
    EXPECT_EQ(locked->height1(), 20);
    locked->MouseUp();
    locked->MouseDown(MouseButton::Left, {}, 15, 10, QPoint(15, 10));
    locked->MouseMove({}, 18, 12, QPoint(18, 12));
    locked->MouseUp();
    EXPECT_EQ(locked->Left, 3);
    EXPECT_EQ(locked->Top, 2);
}

// Frames selected together move together; a frame that may not move stays.
TEST(FrameModel, GroupMove)
{
    TFramePanel panel;
    TFrameModel *a = MakeFrame(panel, 40, 20, 0, 4, true);
    TFrameModel *b = MakeFrame(panel, 40, 20, 0, 4, true);
    TFrameModel *c = MakeFrame(panel, 40, 20, 0, 4, true);
    c->CanMoveYn = false;
    b->Left = 60;
    a->MouseDown(MouseButton::Left, {}, 20, 10, QPoint(20, 10));
    ASSERT_EQ(b->FocusMode(), 2);
    a->MouseMove({}, 25, 13, QPoint(25, 13));
    a->MouseMove({}, 27, 13, QPoint(27, 13));
    a->MouseUp();
    EXPECT_EQ(a->Left, 7);
    EXPECT_EQ(a->Top, 3);
    EXPECT_EQ(b->Left, 67);
    EXPECT_EQ(b->Top, 3);
    EXPECT_EQ(c->Left, 0);
}

// A click outside the turned shape travels down through the frames and ends back at the first.
TEST(FrameModel, ClickPassThroughChain)
{
    TFramePanel panel;
    TFrameModel *lower = MakeFrame(panel, 60, 10, 45);
    TFrameModel *upper = MakeFrame(panel, 60, 10, 45);
    const int x = upper->Width - 1, y = upper->Height - 1;
    EXPECT_TRUE(upper->MouseDown(MouseButton::Left, {}, x, y, QPoint(x, y)));
    EXPECT_TRUE(gFramePassThrough);
    EXPECT_EQ(gPassThroughFrame, upper);
    EXPECT_EQ(panel.IndexOf(*upper), 0);
    EXPECT_TRUE(lower->MouseDown(MouseButton::Left, {}, x, y, QPoint(x, y)));
    EXPECT_EQ(gPassThroughFrame, upper);
    EXPECT_EQ(panel.IndexOf(*lower), 0);
    EXPECT_FALSE(upper->MouseDown(MouseButton::Left, {}, x, y, QPoint(x, y)));
    EXPECT_FALSE(gFramePassThrough);
    EXPECT_EQ(gPassThroughFrame, nullptr);
    EXPECT_EQ(upper->FocusMode(), 0);

    // A hit inside a shape ends a pass-through too, and so does a new frame.
    upper->MouseDown(MouseButton::Left, {}, x, y, QPoint(x, y));
    TFrameModel::Create(panel);
    EXPECT_FALSE(gFramePassThrough);
}

// A double click selects the whole component; a frame alone keeps its focus.
TEST(FrameModel, DoubleClick)
{
    TFramePanel panel;
    TFrameModel *a = MakeFrame(panel, 40, 20, 0, 3);
    TFrameModel *b = MakeFrame(panel, 40, 20, 0, 3);
    TFrameModel *alone = MakeFrame(panel, 40, 20, 0, 8);
    a->DblClick();
    EXPECT_EQ(a->FocusMode(), 2);
    EXPECT_EQ(b->FocusMode(), 2);
    EXPECT_TRUE(a->Dragging());
    a->MouseUp();
    alone->WriteFocusMode(1);
    alone->DblClick();
    EXPECT_EQ(alone->FocusMode(), 1);
}

// The picture is turned into the frame; without pixels nothing is mapped.
TEST(FrameModel, RotatedPicture)
{
    TFramePanel panel;
    TFrameModel *frame = MakeFrame(panel, 40, 20, 90);
    Bitmap24 picture(40, 20);
    picture.View().setTo(cv::Scalar(200, 100, 50));
    frame->WriteBitmap(picture);
    ASSERT_EQ(frame->RotatedBitmap().Width(), frame->Width);
    ASSERT_EQ(frame->RotatedBitmap().Height(), frame->Height);
    EXPECT_EQ(frame->RotatedBitmap().Pixel(10, 20)[0], 200);
    frame->WriteBitmap(Bitmap24());
    EXPECT_TRUE(frame->RotatedBitmap().IsEmpty());
}
