// The frame canvas with real widgets: frames painted over a picture, pressed, dragged, resized,
// selected and passed through by mouse events sent to the canvas as the window system sends them.
#include "editor/FrameCanvas.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class FrameCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas.resize(400, 300);
        QImage white(400, 300, QImage::Format_RGB32);
        white.fill(Qt::white);
        canvas.Picture().SetPicture(white);
    }

    Tmyframe *Frame(int left, int top, int width1, int height1, int fx = 0, int compId = 0,
                    bool linked = false)
    {
        Tmyframe *frame = Tmyframe::Create(canvas);
        frame->WriteWidth1(width1);
        frame->WriteHeight1(height1);
        frame->WriteFx(fx);
        frame->Left = left;
        frame->Top = top;
        frame->CompId = compId;
        frame->Linked = linked;
        frame->Repaint();
        return frame;
    }

    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(pos), QPointF(canvas.mapToGlobal(pos)), button, buttons, modifiers);
        QApplication::sendEvent(&canvas, &event);
    }
    void Press(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, pos, button, button, modifiers);
    }
    void Move(QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        Send(QEvent::MouseMove, pos, Qt::NoButton, buttons);
    }
    void Release(QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }
    void Click(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(pos, modifiers);
        Release(pos);
    }
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Move((from + to) / 2);
        Move(to);
        Release(to);
    }
    static QPoint Centre(const Tmyframe &frame) { return frame.BoundsRect().center(); }
    static QPoint HandleCentre(const Tmyframe &frame, int k)
    {
        return frame.Handles()[static_cast<size_t>(k)].center() + QPoint(frame.Left, frame.Top);
    }
    static QPoint CornerOnCanvas(const Tmyframe &frame, int k)
    {
        return frame.Corners()[static_cast<size_t>(k)] + QPoint(frame.Left, frame.Top);
    }
    QColor PixelAt(QPoint point) { return canvas.grab().toImage().pixelColor(point); }
    // The colour within a pixel of the point (a 2-pixel pen may fall either side of a vertex).
    bool ColourNear(QPoint point, const QColor &colour)
    {
        const QImage shot = canvas.grab().toImage();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (shot.pixelColor(point + QPoint(dx, dy)) == colour)
                    return true;
        return false;
    }

    TFrameCanvas canvas{QStringLiteral("ImgMain")};
};

} // namespace

TEST_F(FrameCanvasTest, FramesAreChildrenFoundByName)
{
    Tmyframe *frame = Frame(10, 10, 40, 20);
    frame->SetName(QStringLiteral("Frame7"));
    EXPECT_EQ(canvas.findChild<Tmyframe *>(QStringLiteral("Frame7")), frame);
    EXPECT_EQ(canvas.findChild<TCanvasImage *>(QStringLiteral("ImgMain")), &canvas.Picture());
    // A frame made by the model layer on the canvas's panel is a frame control of the canvas too.
    TFrameModel *model = TFrameModel::Create(canvas.Panel());
    model->Name = QStringLiteral("Frame8");
    model->Repaint();
    EXPECT_NE(canvas.findChild<Tmyframe *>(QStringLiteral("Frame8")), nullptr);
    frame->Free();
    EXPECT_EQ(canvas.findChild<Tmyframe *>(QStringLiteral("Frame7")), nullptr);
    EXPECT_EQ(canvas.ZOrder().size(), 2U); // the picture and the model's frame
}

// width1 3 is stored as 5; a handle drag may make it smaller, but the released control is never
// narrower than 5 pixels.
TEST_F(FrameCanvasTest, HandleDragBelowFiveKeepsTheControlFiveWide)
{
    Tmyframe *frame = Frame(100, 100, 60, 40);
    frame->WriteWidth1(3);
    EXPECT_EQ(frame->width1(), 5);
    frame->WriteWidth1(60);
    Click(Centre(*frame));
    ASSERT_EQ(frame->FocusMode(), 1);
    const QPoint handle = HandleCentre(*frame, 5);
    Press(handle);
    Move(handle - QPoint(57, 0));
    Release(handle - QPoint(57, 0));
    EXPECT_EQ(frame->width1(), 3);
    EXPECT_EQ(frame->Width, 5);
    EXPECT_FALSE(frame->Dragging());
}

// A frame with a standard image shows its handles in the complement colour, ignores handle drags
// and still moves by its inside.
TEST_F(FrameCanvasTest, FrameWithStandardImageMovesButKeepsItsSize)
{
    Tmyframe *frame = Frame(100, 100, 80, 50);
    frame->WriteImageid(12);
    Click(Centre(*frame));
    ASSERT_EQ(frame->FocusMode(), 1);
    EXPECT_EQ(PixelAt(HandleCentre(*frame, 5)), QColor(255, 255, 0));
    const QPoint handle = HandleCentre(*frame, 5);
    Drag(handle, handle + QPoint(20, 0));
    EXPECT_EQ(frame->width1(), 80);
    EXPECT_EQ(frame->Left, 100);
    Drag(Centre(*frame), Centre(*frame) + QPoint(10, 4));
    EXPECT_EQ(frame->Left, 110);
    EXPECT_EQ(frame->Top, 104);
    EXPECT_EQ(frame->width1(), 80);
}

// Turned by 90 degrees the control swaps its sides and chevron A points from the top edge inwards.
TEST_F(FrameCanvasTest, QuarterTurnPutsChevronAAtTheTop)
{
    Tmyframe *frame = Frame(100, 50, 80, 30, 90);
    frame->IsBody = true;
    frame->Repaint();
    EXPECT_EQ(frame->Width, 30);
    EXPECT_EQ(frame->Height, 80);
    for (const QPoint &p : frame->ChevronA())
        EXPECT_LE(p.y(), 12);
    const QPoint tip = frame->FramePoint(80 / 2.0 - 11, 0) + QPoint(frame->Left, frame->Top);
    EXPECT_TRUE(ColourNear(tip, QColor(255, 0, 0)));
}

// Chevron A is drawn with the direction switch or as an ellipse, chevron B only with neither
// polarity nor ellipse; the tip of each is looked up in the painted canvas.
TEST_F(FrameCanvasTest, ChevronsDrawnByPolarityAndEllipse)
{
    const struct
    {
        bool fxEnabled, jx, ellipse, drawsA, drawsB;
    } cases[] = {{true, false, false, true, true},    {true, true, false, true, false},
                 {false, false, false, false, false}, {false, true, false, false, false},
                 {false, false, true, true, false},   {true, false, true, true, false}};
    Tmyframe *frame = Frame(100, 100, 120, 60);
    frame->IsBody = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fxEnabled << c.jx << c.ellipse);
        frame->WriteFxenabled(c.fxEnabled);
        frame->WriteJx(c.jx);
        frame->EllipseYn = c.ellipse;
        frame->Repaint();
        const QPoint origin(frame->Left, frame->Top);
        EXPECT_EQ(ColourNear(frame->FramePoint(60 - 11, 0) + origin, QColor(255, 0, 0)), c.drawsA);
        EXPECT_EQ(ColourNear(frame->FramePoint(10 - 60, 0) + origin, QColor(255, 0, 0)), c.drawsB);
    }
}

// Shift-click on an unlinked frame in mode 0 selects it and pulls the singly selected frame into
// the group; on one in mode 2 it unselects it.
TEST_F(FrameCanvasTest, ShiftClicksOnUnlinkedFrames)
{
    Tmyframe *a = Frame(20, 20, 60, 30);
    Tmyframe *b = Frame(200, 20, 60, 30);
    Click(Centre(*a));
    EXPECT_EQ(a->FocusMode(), 1);
    Click(Centre(*b), Qt::ShiftModifier);
    EXPECT_EQ(b->FocusMode(), 2);
    EXPECT_EQ(a->FocusMode(), 2);
    Click(Centre(*b), Qt::ShiftModifier);
    EXPECT_EQ(b->FocusMode(), 0);
    EXPECT_EQ(a->FocusMode(), 2);
    Click(Centre(*b), Qt::ControlModifier);
    EXPECT_EQ(b->FocusMode(), 2);
}

// A press in the empty corner of a turned frame goes to what lies beneath: a second frame missed
// there passes it on too; the first frame hit inside its shape takes it, else the picture does.
TEST_F(FrameCanvasTest, PressOutsideTurnedShapesPassesThrough)
{
    int pictureDowns = 0;
    QPoint pictureAt;
    canvas.Picture().OnMouseDown = [&](QObject &, MouseButton, ShiftState, int x, int y) {
        ++pictureDowns;
        pictureAt = QPoint(x, y);
    };
    Tmyframe *below = Frame(95, 95, 60, 40);
    Tmyframe *middle = Frame(98, 98, 100, 20, 45);
    Tmyframe *top = Frame(100, 100, 100, 20, 45);
    TCanvasShape *shape = canvas.AddShape(QStringLiteral("ShpM"));
    shape->Left = 90;
    shape->Top = 90;
    shape->Width = 20;
    shape->Height = 20;
    top->BringToFront();
    const QPoint point(106, 106);
    ASSERT_EQ(top->FindHitZone(6, 6), kZoneOutside);
    ASSERT_EQ(middle->FindHitZone(8, 8), kZoneOutside);
    ASSERT_EQ(below->FindHitZone(11, 11), kZoneInside);

    Click(point);
    EXPECT_EQ(below->FocusMode(), 1);
    EXPECT_EQ(top->FocusMode(), 0);
    EXPECT_EQ(middle->FocusMode(), 0);
    EXPECT_EQ(pictureDowns, 0);
    EXPECT_FALSE(gFramePassThrough);
    // Each frame passed on went to the back with the shapes and the picture it overlaps.
    const auto &order = canvas.ZOrder();
    const auto indexOf = [&](QObject *o) { return std::find(order.begin(), order.end(), o) - order.begin(); };
    EXPECT_LT(indexOf(shape), indexOf(below));
    EXPECT_LT(indexOf(&canvas.Picture()), indexOf(middle));
    EXPECT_LT(indexOf(middle), indexOf(top));

    // Without a frame beneath, the chain comes back to the first frame and the picture takes it.
    below->Free();
    top->BringToFront();
    Press(point);
    EXPECT_EQ(canvas.Captured(), &canvas.Picture());
    Release(point);
    EXPECT_EQ(pictureDowns, 1);
    EXPECT_EQ(pictureAt, point);
    EXPECT_EQ(top->FocusMode(), 0);
    EXPECT_EQ(middle->FocusMode(), 0);
    EXPECT_FALSE(gFramePassThrough);
}

TEST_F(FrameCanvasTest, HandleCursorsFollowTheAngle)
{
    const struct
    {
        int fx, handle;
        Qt::CursorShape shape;
    } cases[] = {{0, 5, Qt::SizeHorCursor},  {0, 7, Qt::SizeVerCursor},    {0, 0, Qt::SizeFDiagCursor},
                 {30, 5, Qt::SizeHorCursor}, {30, 6, Qt::SizeBDiagCursor}, {90, 5, Qt::SizeVerCursor},
                 {90, 7, Qt::SizeHorCursor}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx << " handle " << c.handle);
        Tmyframe *frame = Frame(120, 80, 100, 60, c.fx);
        Click(Centre(*frame));
        ASSERT_EQ(frame->FocusMode(), 1);
        Move(HandleCentre(*frame, c.handle), Qt::NoButton);
        EXPECT_EQ(canvas.cursor().shape(), c.shape);
        Move(Centre(*frame), Qt::NoButton);
        EXPECT_EQ(canvas.cursor().shape(), Qt::SizeAllCursor);
        frame->Free();
    }
}

// Each of the eight handles resizes the frame with the opposite corner held within a pixel.
TEST_F(FrameCanvasTest, HandleDragsKeepTheOppositeCorner)
{
    const int anchored[8] = {2, 2, 3, 3, 0, 0, 1, 1};
    for (int fx : {0, 90}) {
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(testing::Message() << "Fx " << fx << " handle " << k);
            Tmyframe *frame = Frame(140, 90, 90, 60, fx);
            Click(Centre(*frame));
            const QPoint before = CornerOnCanvas(*frame, anchored[k]);
            const QPoint handle = HandleCentre(*frame, k);
            Drag(handle, handle + QPoint(9, 7));
            frame->Repaint();
            const QPoint after = CornerOnCanvas(*frame, anchored[k]);
            EXPECT_LE(std::abs(after.x() - before.x()), 1);
            EXPECT_LE(std::abs(after.y() - before.y()), 1);
            EXPECT_TRUE(frame->width1() != 90 || frame->height1() != 60);
            frame->Free();
        }
    }
}

TEST_F(FrameCanvasTest, LinkedGroupMovesTogetherAndDoubleClickSelectsIt)
{
    Tmyframe *a = Frame(20, 20, 50, 30, 0, 5, true);
    Tmyframe *b = Frame(90, 20, 50, 30, 0, 5, true);
    Tmyframe *other = Frame(250, 150, 50, 30, 0, 6, true);
    Click(Centre(*a));
    EXPECT_EQ(a->FocusMode(), 2);
    EXPECT_EQ(b->FocusMode(), 2);
    Drag(Centre(*a), Centre(*a) + QPoint(15, -8));
    EXPECT_EQ(QPoint(a->Left, a->Top), QPoint(35, 12));
    EXPECT_EQ(QPoint(b->Left, b->Top), QPoint(105, 12));
    EXPECT_EQ(QPoint(other->Left, other->Top), QPoint(250, 150));

    Tmyframe *c = Frame(250, 220, 50, 30, 0, 6, false);
    Click(Centre(*c)); // unlinked: selected alone
    ASSERT_EQ(c->FocusMode(), 1);
    Send(QEvent::MouseButtonDblClick, Centre(*c), Qt::LeftButton, Qt::LeftButton);
    Release(Centre(*c));
    EXPECT_EQ(c->FocusMode(), 2);
    EXPECT_EQ(other->FocusMode(), 2);
    EXPECT_FALSE(c->Dragging());
}

TEST_F(FrameCanvasTest, RightPressOpensThePopupWithItsFrame)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Delete"));
    Tmyframe *frame = Frame(60, 60, 60, 40);
    frame->PopupMenu = &menu;
    Press(Centre(*frame), Qt::NoModifier, Qt::RightButton);
    Release(Centre(*frame), Qt::RightButton);
    EXPECT_EQ(PopupComponent(&menu), frame);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(frame->FocusMode(), 1);
    EXPECT_FALSE(frame->Dragging());
    menu.close();
    frame->Free();
    EXPECT_EQ(PopupComponent(&menu), nullptr);
}

// Frames turned by 0, 37, 90 and 180 degrees with their label, an ellipse and a picture; the
// painted canvas is written out for a look when AOI_SCREENSHOT_DIR is set.
TEST_F(FrameCanvasTest, PaintsTurnedFramesWithLabelEllipseAndPicture)
{
    QImage grey(400, 300, QImage::Format_RGB32);
    grey.fill(QColor(90, 110, 90));
    canvas.Picture().SetPicture(grey);
    Bitmap24 picture(40, 20);
    picture.View().setTo(cv::Scalar(255, 255, 255));
    int left = 10;
    for (int fx : {0, 37, 90, 180}) {
        Tmyframe *body = Frame(left, 20, 80, 40, fx);
        body->IsBody = true;
        body->Hint = QStringLiteral("R12");
        body->Repaint();
        Tmyframe *ellipse = Frame(left, 130, 70, 40, fx);
        ellipse->EllipseYn = true;
        ellipse->WriteFocusMode(fx == 37 ? 1 : 0);
        Tmyframe *withPicture = Frame(left, 210, 60, 30, fx);
        withPicture->WriteBitmap(picture);
        withPicture->WriteBitmapEnabled(true);
        left += 95;
    }
    const QImage shot = canvas.grab().toImage();
    if (const char *dir = std::getenv("AOI_SCREENSHOT_DIR"))
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frames.png")));
    // The unturned picture frame is white inside; the surround of the turned one keeps the grey.
    const auto *flat = canvas.findChildren<Tmyframe *>().at(2);
    EXPECT_EQ(shot.pixelColor(flat->BoundsRect().center()), QColor(255, 255, 255));
    const auto *turned = canvas.findChildren<Tmyframe *>().at(5);
    EXPECT_EQ(shot.pixelColor(turned->BoundsRect().topLeft() + QPoint(2, 2)), QColor(90, 110, 90));
    EXPECT_EQ(shot.pixelColor(turned->BoundsRect().center()), QColor(255, 255, 255));
}
