/*
 * Checks the defect view in two layers. The DefectViewGeometry tests call free functions with
 * plain sizes and windows and need no display. The DefectViewTest ones build a board in memory,
 * write it to a temporary folder and let a review window load it. There a test picks a row of
 * YJNG, calls ShowDefect and reads back labels, pictures and scroll positions; changing the row
 * alone is not enough, as the view is refreshed by that call. The global language and the database
 * connection are shared state, which the fixture puts back or closes after each test.
 */
#include "results/DefectViewGeometry.h"
#include "results/FrmDefectView.h"
#include "results/FrmNgCheck.h"

#include "editor/FormPublicFunc.h"
#include "foundation/RunMode.h"
#include "foundation/core/MessageTable.h"
#include "tests/support/ReviewFixtures.h"
#include "vision/PictureCodecs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// The defect view of the NG review window: its geometry without a display, then the view offscreen
// on fixture boards.

namespace {

using namespace defectview;
using reviewfixture::NgComponent;
using reviewfixture::ReviewBoard;

// Position is in millimetres on the board, width and height in picture pixels before zoom. The
// deviation dx0, dy0 is not set here; WindowCentres fills it in per case.
ViewWindow Window(double xmm, double ymm, int width, int height, int angle = 0, const QString &ngName = {},
                  const QString &bzname = {})
{
    ViewWindow w;
    w.xmm = xmm;
    w.ymm = ymm;
    w.width = width;
    w.height = height;
    w.angle = angle;
    w.ngName = ngName;
    w.bzname = bzname;
    return w;
}

// The stop list is not empty even when there is nothing to look at, so index 0 exists for a
// component without windows.
TEST(DefectViewGeometry, ComponentWithoutWindowsHasTheOneStopAtTheOrigin)
{
    EXPECT_EQ(ComputeViewStops({}, QSize(200, 150)), QList<QPointF>{QPointF(0, 0)});
    const QList<QRect> none = ViewStopRectangles({}, QSize(100, 80), 10, 5, 20, 1);
    EXPECT_TRUE(none.isEmpty());
}

TEST(DefectViewGeometry, OneSmallWindowIsItsOwnStop)
{
    // The component at (10, 5) mm lies at the picture's middle, (50, 40). A 30 x 20 window on it
    // starts at 50 - 15 = 35 and 40 - 10 = 30, and since it fits the 200 x 150 box, its centre is
    // the stop.
    const QList<QRect> rects = ViewStopRectangles({Window(10, 5, 30, 20)}, QSize(100, 80), 10, 5, 20, 1);
    ASSERT_EQ(rects.size(), 1);
    EXPECT_EQ(rects.front(), QRect(35, 30, 30, 20));
    EXPECT_EQ(ComputeViewStops(rects, QSize(200, 150)), QList<QPointF>{QPointF(50, 40)});
    // Turned a quarter and zoomed twice: sides swapped, everything doubled.
    const QList<QRect> turned = ViewStopRectangles({Window(10, 5, 30, 20, 90)}, QSize(100, 80), 10, 5, 20, 2);
    // The quarter turn makes 30 x 20 into 20 x 30, zoom 2 makes that 40 x 60, and the centre moves
    // to (100, 80): left 100 - 20 = 80, top 80 - 30 = 50.
    EXPECT_EQ(turned.front(), QRect(80, 50, 40, 60));
}

// A window wider than the box is split across its width: the stops run from the left, all on one
// row, and together cover the window.
TEST(DefectViewGeometry, WindowWiderThanTheBoxGivesStopsAcrossItsWidth)
{
    // The window is centred at x = 300 and spans 40 to 559. 520 / 200 = 2.6, so three boxes are
    // needed. Its height of 40 fits into 150, which leaves one row at y = 50.
    const QSize box(200, 150);
    const QList<QRect> rects = ViewStopRectangles({Window(10, 5, 520, 40)}, QSize(600, 100), 10, 5, 20, 1);
    const QList<QPointF> stops = ComputeViewStops(rects, box);
    ASSERT_EQ(stops.size(), 3);
    for (int i = 0; i < stops.size(); ++i) {
        EXPECT_EQ(stops[i].y(), 50);
        if (i > 0)
            EXPECT_GT(stops[i].x(), stops[i - 1].x());
    }
    // Half a box to the left of the first stop must reach the window's left edge, and half a box
    // to the right of the last one its right edge; otherwise part of the window could not be seen
    // at any stop.
    EXPECT_LE(stops.front().x() - box.width() / 2, rects.front().left());
    EXPECT_GE(stops.back().x() + box.width() / 2, rects.front().right());
}

// Stops of several windows go column by column of the box tiles, rows inside a column.
TEST(DefectViewGeometry, StopsAreOrderedByColumnThenRow)
{
    // The input is out of order on purpose. With a 200 x 150 box, x = 20 is in column 0 and x =
    // 450 in column 2, while y = 20 is in row 0 and y = 320 in row 2. Each rectangle is 20 wide
    // and high, so its centre is 10 further on.
    const QList<QRect> rects{QRect(450, 20, 20, 20), QRect(20, 320, 20, 20), QRect(20, 20, 20, 20),
                             QRect(450, 320, 20, 20)};
    const QList<QPointF> stops = ComputeViewStops(rects, QSize(200, 150));
    const QList<QPointF> expected{QPointF(30, 30), QPointF(30, 330), QPointF(460, 30), QPointF(460, 330)};
    EXPECT_EQ(stops, expected);
}

// Zoom goes from 1 to 2 just for a single window with the right NG name and standard window name
// and a small enough size. A standard picture, if there is one, replaces the window's size in that
// decision, in both directions: 90 x 49 lets the 120 long window be zoomed, 60 x 50 stops the 40 x
// 30 one.
TEST(DefectViewGeometry, AutomaticZoomOfTheLoneBodyWindow)
{
    struct Case
    {
        const char *name;
        bool compNotEnlarge;
        int zoom;
        QList<ViewWindow> windows;
        QSize standard;
        int expected;
    };
    // The two spellings of the NG name are deliberate: both reach zoom 2 in the table below, so
    // the comparison must ignore case.
    const ViewWindow body = Window(0, 0, 40, 30, 0, QStringLiteral("Other NG"), QStringLiteral("Item0Body"));
    const ViewWindow big = Window(0, 0, 120, 30, 0, QStringLiteral("OTHER NG"), QStringLiteral("Item0Body"));
    const Case cases[] = {
        {"40x30, CompNotEnlarge off", false, 1, {body}, QSize(), 2},
        {"40x30, CompNotEnlarge on", true, 1, {body}, QSize(), 1},
        {"zoom already 3", false, 3, {body}, QSize(), 3},
        {"two windows", false, 1, {body, body}, QSize(), 1},
        {"other NG name", false, 1, {Window(0, 0, 40, 30, 0, QStringLiteral("Missing"), QStringLiteral("Item0Body"))},
         QSize(), 1},
        {"other standard window", false, 1, {Window(0, 0, 40, 30, 0, QStringLiteral("OTHER NG"), QStringLiteral("Pin1"))},
         QSize(), 1},
        {"window too long", false, 1, {big}, QSize(), 1},
        {"small standard picture decides", false, 1, {big}, QSize(90, 49), 2},
        {"standard picture too high", false, 1, {body}, QSize(60, 50), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AutoComponentZoom(c.compNotEnlarge, c.zoom, c.windows, c.standard), c.expected);
    }
}

// The offset is box width less 4 less picture width: 300 - 4 - 200 = 96. If the picture is higher
// than box height less 4 (197 against 196), a vertical scroll bar takes another 20, giving 76. A
// negative result becomes 0.
TEST(DefectViewGeometry, RightAlignmentOfTheStandard)
{
    struct Case
    {
        bool on;
        QSize box, picture;
        int expected;
    };
    const Case cases[] = {
        {true, QSize(300, 200), QSize(200, 150), 96},  // 100 narrower, height fits
        {true, QSize(300, 200), QSize(200, 197), 76},  // height does not fit: room of the scroll bar
        {true, QSize(300, 200), QSize(200, 196), 96},  // exactly fits
        {true, QSize(300, 200), QSize(297, 100), 0},   // box less 4 narrower than the picture
        {true, QSize(300, 200), QSize(296, 100), 0},   // no room left
        {false, QSize(300, 200), QSize(200, 150), 0},  // off
    };
    for (const Case &c : cases)
        EXPECT_EQ(RightAlignOffset(c.on, c.box, c.picture), c.expected) << c.picture.width() << "x" << c.picture.height();
}

// Window centres in a component picture of 100 x 80 at 20 px/mm, the component at (10, 5).
TEST(DefectViewGeometry, WindowCentres)
{
    // Expected positions start from the picture's middle and add 20 px per mm. Board y points up
    // and picture y down, so 0.5 mm up gives 40 - 10 = 30. The deviation is added without that
    // flip: dx0 0.5 moves 70 to 80, and dy0 -0.25 moves 40 to 35.
    struct Case
    {
        const char *name;
        QSize picture;
        ViewWindow window;
        double dx0, dy0;
        QPoint centre, moved;
    };
    const Case cases[] = {
        {"on the component", QSize(100, 80), Window(10, 5, 30, 20), 0, 0, QPoint(50, 40), QPoint(50, 40)},
        {"1 mm right, 0.5 mm up", QSize(100, 80), Window(11, 5.5, 30, 20), 0, 0, QPoint(70, 30), QPoint(70, 30)},
        {"deviation applied", QSize(100, 80), Window(11, 5, 30, 20, 0, QStringLiteral("Missing")), 0.5, -0.25,
         QPoint(70, 40), QPoint(80, 35)},
        {"OCV NG not moved", QSize(100, 80), Window(11, 5, 30, 20, 0, QStringLiteral("ocv ng")), 0.5, -0.25,
         QPoint(70, 40), QPoint(70, 40)},
        {"TxJd 90: picture turned to 80 x 100", QSize(80, 100), Window(11, 5, 30, 20), 0, 0, QPoint(60, 50),
         QPoint(60, 50)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ViewWindow w = c.window;
        w.dx0 = c.dx0;
        w.dy0 = c.dy0;
        // The centre is computed first and moved afterwards, so a wrong millimetre conversion and
        // a wrong deviation fail in separate checks.
        const QPoint centre = WindowCentre(c.picture, 10, 5, w.xmm, w.ymm, 20);
        EXPECT_EQ(centre, c.centre);
        EXPECT_EQ(DeviatedCentre(centre, w, 20), c.moved);
    }
    // The names are matched whatever their case, as the mixed and the upper case spelling both
    // count.
    EXPECT_TRUE(IsColourWindow(QStringLiteral("Polarity NG")));
    EXPECT_TRUE(IsColourWindow(QStringLiteral("SILK NG")));
    EXPECT_FALSE(IsColourWindow(QStringLiteral("Missing")));
}

TEST(DefectViewGeometry, FitGraphicToBox)
{
    // The factor is the smaller of the two side ratios after 4 is taken off each box side: for 154
    // x 200 it is min(150 / 100, 196 / 100) = 1.5. Results under 0.6 fall back to 1, and an empty
    // size gives 1 instead of a division by zero.
    struct Case
    {
        QSize picture, box;
        double factor;
    };
    const Case cases[] = {
        {QSize(1000, 1000), QSize(504, 504), 1},     // 0.5: below 0.6, left as is
        {QSize(100, 100), QSize(154, 200), 1.5},     // applied
        {QSize(10, 10), QSize(500, 500), 2},         // capped at 2
        {QSize(100, 100), QSize(64, 64), 0.6},       // 0.6 exactly is applied
        {QSize(), QSize(500, 500), 1},               // empty picture
        {QSize(100, 100), QSize(), 1},               // empty box
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(FitGraphicFactor(c.picture, c.box), c.factor) << c.picture.width() << " " << c.box.width();
}

TEST(DefectViewGeometry, MagnifierSquares)
{
    // Here d is half the side of the square taken from the picture and e half the side it is drawn
    // at. d is 50 / zoom rounded and e is d x zoom, so zoom 3 gives 17 and 51, not 50. Zoom 0
    // still enlarges a little, 42 to 50.
    struct Case
    {
        int zoom, d, e;
    };
    const Case cases[] = {{0, 42, 50}, {1, 50, 50}, {3, 17, 51}, {10, 5, 50}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        const MagnifierSquares s = MagnifierAt(QPoint(100, 80), c.zoom);
        EXPECT_EQ(s.source, QRect(100 - c.d, 80 - c.d, 2 * c.d, 2 * c.d));
        EXPECT_EQ(s.target, QRect(100 - c.e, 80 - c.e, 2 * c.e, 2 * c.e));
    }
    // d never below 2.
    EXPECT_EQ(MagnifierAt(QPoint(0, 0), 40).source.width(), 4);
}

// The thumbnail piece is box width less 10 wide, at most 0.85 x that high, held inside the picture.
TEST(DefectViewGeometry, ThumbnailCropStaysInsideThePicture)
{
    // A box of 210 x 200 gives a piece 200 wide and 0.85 x 200 = 170 high. Around (200, 150) it
    // starts at (100, 65). Near an edge it is shifted, not cut: at the bottom right it starts at
    // 400 - 200 = 200 and 300 - 170 = 130.
    const QSize picture(400, 300), box(210, 200);
    struct Case
    {
        const char *name;
        QPointF centre;
        QRect expected;
    };
    const Case cases[] = {
        {"middle", QPointF(200, 150), QRect(100, 65, 200, 170)},
        {"top left corner", QPointF(0, 0), QRect(0, 0, 200, 170)},
        {"bottom right corner", QPointF(400, 300), QRect(200, 130, 200, 170)},
        {"top right beyond", QPointF(450, -20), QRect(200, 0, 200, 170)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThumbnailCrop(picture, c.centre, box), c.expected);
    }
    // The box's height limits; a smaller picture clips.
    EXPECT_EQ(ThumbnailCrop(picture, QPointF(200, 150), QSize(210, 100)).height(), 90);
    // When the picture is smaller than the piece, shifting cannot help and the whole picture is
    // returned. A box only 10 wide leaves no width at all, hence the empty rectangle.
    EXPECT_EQ(ThumbnailCrop(QSize(100, 80), QPointF(50, 40), box), QRect(0, 0, 100, 80));
    EXPECT_TRUE(ThumbnailCrop(picture, QPointF(0, 0), QSize(10, 10)).isEmpty());
    // Standard of 56 px at 20 px/mm, thumbnail 2 px/mm: (56 - 16) x 2 / 20 = 4.
    EXPECT_DOUBLE_EQ(ThumbnailComponentSide(56, 20, 2, 1), 4);
    // The zoom is taken out again: 112 px at zoom 2 is the same component as 56 px at zoom 1, so
    // the side stays 4.
    EXPECT_DOUBLE_EQ(ThumbnailComponentSide(112, 20, 2, 2), 4);
}

TEST(DefectViewGeometry, FieldPictureFit)
{
    // Whole picture scaled by the smaller ratio.
    FieldFit fit = FitFieldPicture(QSize(1000, 500), QSize(500, 400), false, QPointF(100, 100), 50);
    // The ratios are 500 / 1000 = 0.5 and 400 / 500 = 0.8; the smaller one shows everything, so
    // the component's position has no effect on the crop.
    EXPECT_DOUBLE_EQ(fit.ratio, 0.5);
    EXPECT_EQ(fit.crop, QRect(0, 0, 1000, 500));
    // Big: the larger ratio (0.8), the crop centred on the component and held inside.
    fit = FitFieldPicture(QSize(1000, 500), QSize(500, 400), true, QPointF(100, 100), 200);
    EXPECT_DOUBLE_EQ(fit.ratio, 0.8);
    // At 0.8 the room covers 500 / 0.8 = 625 by 400 / 0.8 = 500 picture pixels. Centred on x = 100
    // the crop would begin left of the picture, so it is held at 0.
    EXPECT_EQ(fit.crop, QRect(0, 0, 625, 500));
    // A small component is raised to a fifth of the room, never beyond 1.
    fit = FitFieldPicture(QSize(1000, 500), QSize(500, 400), true, QPointF(500, 250), 100);
    // At 0.8 the component of 100 would be 80 px, less than 500 / 5 = 100, so the ratio rises to
    // 1. The crop is then as large as the room and starts at 500 - 250 and 250 - 200.
    EXPECT_DOUBLE_EQ(fit.ratio, 1);
    EXPECT_EQ(fit.crop, QRect(250, 50, 500, 400));
    fit = FitFieldPicture(QSize(4000, 2000), QSize(500, 400), true, QPointF(2000, 1000), 200);
    // The larger ratio is 0.2, which shows the component of 200 at 40 px; reaching 100 px takes
    // 100 / 200 = 0.5, below the limit of 1.
    EXPECT_DOUBLE_EQ(fit.ratio, 0.5);
}

// ---- the view offscreen ----

// A picture of one colour.
Bitmap24 Filled(int width, int height, uint8_t b, uint8_t g, uint8_t r)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixel bytes are in the order blue, green, red, the same as the parameters.
            uint8_t *p = picture.Pixel(x, y);
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    return picture;
}

class DefectViewTest : public ::testing::Test
{
protected:
    // Must be declared before folder, which is built from its path. Members are destroyed in
    // reverse order, so the program folder scope ends before the temporary folder goes.
    TempFolder dir;
    ProgramFolderScope folder{dir.path()};
    // Read while the fixture is constructed, before SetUp changes the global, so TearDown can
    // restore the earlier value.
    int language = gLanguage.load();
    void SetUp() override { gLanguage = 2; }
    void TearDown() override
    {
        // Closed here because TearDown runs before the members are destroyed, so the connection is
        // gone while the temporary folder still exists.
        SqlConnection::Close(TheDM().AC);
        gLanguage = language;
    }

    // Show uses this path before it writes its settings text, so that text must not move
    // NgDataPath; the board would otherwise be stored under the earlier path.
    QString NgRoot() const { return LoadReviewSettings().NgDataPath; }

    // A board of components with their pictures (60 x 40 grey board picture, 50 x 30 standard,
    // 30 x 20 window pictures), written and taken into a new window.
    std::unique_ptr<TFrmNgCheck> Show(ReviewBoard &board, const QByteArray &settings = QByteArray(),
                                      const std::function<void(ReviewBoard &)> &edit = {})
    {
        board.Build();
        for (board.yjng.First(); !board.yjng.Eof(); board.yjng.Next()) {
            int yjid = 0, s = 0, a = 0;
            QString loc, name, item;
            board.yjng.GetComponent(yjid, s, a, loc, name, item);
            // Rows with a negative id get no pictures.
            if (yjid < 0)
                continue;
            board.yjng.Edit();
            board.yjng.SetImages(Filled(60, 40, 90, 90, 90), EncodeJpeg(Filled(50, 30, 200, 200, 200), 90));
            board.yjng.Post();
        }
        for (board.frameNg.First(); !board.frameNg.Eof(); board.frameNg.Next()) {
            board.frameNg.Edit();
            board.frameNg.SetImages(Filled(30, 20, 0, 120, 0), Filled(30, 20, 0, 0, 160));
            board.frameNg.Post();
        }
        // Runs after the default pictures are in and before the board is written, so a test can
        // replace rows or pictures and the window still loads the result.
        if (edit)
            edit(board);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_FALSE(board.Write(NgRoot()).isEmpty());
        EXPECT_FALSE(
            reviewfixture::WriteSidePicture(NgRoot(), board.aoiName, board.progName + board.side, 320, 240).isEmpty());
        // Has to come before the window is constructed, so that its Settings hold these values.
        reviewfixture::WriteReviewSettingsFile("[Set]\r\n" + settings);
        auto window = std::make_unique<TFrmNgCheck>();
        window->InMachineProgram = true;
        // Component box and scroll range follow the window's size, so it is fixed here.
        window->resize(1200, 900);
        window->AddBoardToReviewList(board.mqng, false);
        return window;
    }
};

TEST_F(DefectViewTest, TextsAndClassificationOfTheCurrentComponent)
{
    ReviewBoard board;
    // The first component has an empty result and counts as unclassified; the second carries the
    // result Offset and is marked as repaired.
    board.components = {NgComponent{1, 1, QStringLiteral("Missing"), QString(), 10, 8},
                        NgComponent{2, 1, QStringLiteral("Offset"), QStringLiteral("Offset"), 25, 20, 0, true}};
    auto w = Show(board);
    ASSERT_EQ(w->YJNG.RecordCount(), 2);
    TDefectView &v = *w->DefectView;
    // The frame is placed on the button whose text equals the component's NG name, so the texts
    // must be set before ShowDefect.
    w->NgTypeButtons[3]->setText(QStringLiteral("Missing"));
    w->NgTypeButtons[5]->setText(QStringLiteral("Offset"));
    w->YJNG.First();
    w->ShowDefect(true);
    EXPECT_EQ(w->PImgMPosi->text(), QStringLiteral("1 / 2"));
    EXPECT_EQ(w->PImgMPosi->toolTip(), QStringLiteral("1 / 2"));
    EXPECT_EQ(v.Lbl_Item->text(), QStringLiteral("Part No.:Item1"));
    EXPECT_EQ(w->ComnameEdit->text(), QStringLiteral("R1"));
    // Unclassified: the inspection's name, red, no repair, the frame on its button blinking.
    EXPECT_EQ(v.Lbl_NgResult->text(), QStringLiteral("Missing"));
    EXPECT_TRUE(v.Unclassified);
    EXPECT_EQ(v.ColumnFourColour, QColor(Qt::red));
    EXPECT_FALSE(w->SbRepair->isEnabled());
    EXPECT_FALSE(v.Frame->isHidden());
    EXPECT_TRUE(v.FrameOK->isHidden());
    const QRect b = w->NgTypeButtons[3]->geometry();
    // The frame begins 4 px left of and above the button. With 7 px more width and height it ends
    // 3 px beyond the right and bottom sides.
    EXPECT_EQ(v.Frame->geometry(), QRect(b.x() - 4, b.y() - 4, b.width() + 7, b.height() + 7));
    EXPECT_TRUE(w->Timer2->isActive());
    // Calling the timer's handler directly steps the blinking without waiting: one call hides the
    // frame, the next shows it again.
    v.Timer2Timer();
    EXPECT_TRUE(v.Frame->isHidden());
    v.Timer2Timer();
    EXPECT_FALSE(v.Frame->isHidden());
    EXPECT_FALSE(v.PPass->isVisible());

    // Classified and repaired: green, repair possible, the frame stays still.
    w->YJNG.Next();
    w->ShowDefect(true);
    EXPECT_EQ(w->PImgMPosi->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(v.Lbl_NgResult->text(), QStringLiteral("Offset"));
    EXPECT_FALSE(v.Unclassified);
    EXPECT_EQ(v.ColumnFourColour, QColor(0, 160, 0));
    EXPECT_TRUE(w->SbRepair->isEnabled());
    EXPECT_FALSE(w->Timer2->isActive());
    EXPECT_FALSE(v.Frame->isHidden());

    // The false call marks FrameOK; an unknown name marks nothing.
    w->YJNG.Edit();
    // Changing the row does not redraw anything by itself, so each new result is followed by
    // ShowDefect.
    w->YJNG.SetNGResult(w->FalseCallName);
    w->YJNG.Post();
    w->ShowDefect(true);
    EXPECT_TRUE(v.Frame->isHidden());
    EXPECT_FALSE(v.FrameOK->isHidden());
    w->YJNG.Edit();
    w->YJNG.SetNGResult(QStringLiteral("Nobody's"));
    w->YJNG.Post();
    w->ShowDefect(true);
    EXPECT_TRUE(v.Frame->isHidden());
    EXPECT_TRUE(v.FrameOK->isHidden());
    EXPECT_FALSE(w->Timer2->isActive());
}

TEST_F(DefectViewTest, EmptyComponentTableShowsThePassPanel)
{
    // The same empty table is labelled PASS or NG depending on the frame count in the board's list
    // row, so both are run.
    for (int frameQty : {0, 3}) {
        SCOPED_TRACE(frameQty);
        ReviewBoard board;
        board.components = {NgComponent{1, 1}};
        auto w = Show(board);
        // isVisible is true only if the parents are shown as well, so the checks on PPass need the
        // window on screen.
        w->show();
        // Keeps the after-scroll handler out of the way while the list row is edited and posted.
        w->ReviewList.EnableAfterScroll(false);
        w->ReviewList.Edit();
        w->ReviewList.SetQuantities(10, frameQty, 1, 1);
        w->ReviewList.Post();
        // No component has this id, so the filter empties the view of the table without deleting
        // rows.
        w->YJNG.SetFilter(QStringLiteral("YJID=999"));
        ASSERT_EQ(w->YJNG.RecordCount(), 0);
        TDefectView &v = *w->DefectView;
        w->ShowDefect(true);
        EXPECT_EQ(w->PImgMPosi->text(), QStringLiteral("Pass"));
        EXPECT_TRUE(v.PPass->isVisible());
        EXPECT_EQ(v.Label29->text(), frameQty > 0 ? QStringLiteral("NG") : QStringLiteral("PASS"));
        EXPECT_TRUE(v.ComPicture.isNull());
        EXPECT_TRUE(v.Lbl_Item->text().isEmpty());
        EXPECT_TRUE(w->ComnameEdit->text().isEmpty());
        EXPECT_FALSE(w->SbRepair->isEnabled());
        // With false, the empty table leaves position text and pass panel blank; Pass appears just
        // when the caller asks for it.
        w->ShowDefect(false);
        EXPECT_TRUE(w->PImgMPosi->text().isEmpty());
        EXPECT_FALSE(v.PPass->isVisible());
    }
}

// The fixture's components are turned by 90: the 60 x 40 board picture is shown 40 x 60, with the
// window pictures and frames drawn; frames off changes only the frame pixels.
TEST_F(DefectViewTest, TurnedComponentWithFramesOnAndOff)
{
    ReviewBoard board;
    board.components = {NgComponent{1, 1, QStringLiteral("Missing"), QString(), 10, 8}};
    auto w = Show(board);
    TDefectView &v = *w->DefectView;
    w->YJNG.First();
    w->ShowDefect(false);
    ASSERT_EQ(v.ComPicture.size(), QSize(40, 60));
    EXPECT_EQ(v.BzPicture.size(), QSize(40, 60));
    // A QImage copy keeps its pixels when the view later draws a new picture, so it serves as the
    // reference for the comparisons below.
    const QImage framed = v.ComPicture;
    // The frame in the border colour runs through the picture.
    bool red = false;
    for (int x = 0; x < framed.width() && !red; ++x)
        for (int y = 0; y < framed.height() && !red; ++y)
            red = framed.pixelColor(x, y) == w->BorderColour;
    EXPECT_TRUE(red);
    v.Act_NotFrameExecute();
    EXPECT_FALSE(w->DrawFrames);
    EXPECT_NE(v.ComPicture, framed);
    v.Act_NotFrameExecute();
    // The action is a toggle, and the second call must bring back exactly the same pixels, not
    // merely some frame.
    EXPECT_EQ(v.ComPicture, framed);
    // Fitted into the box: factor 2 at most.
    v.DcPanelClick();
    // 40 x 60 doubled; a larger box would not enlarge it further.
    EXPECT_EQ(v.ComPicture.size(), QSize(80, 120));
    // Double click: no window pictures.
    v.ComImageDblClick();
    EXPECT_FALSE(w->ShowWindowImages);
    EXPECT_NE(v.ComPicture, framed);
    // Checks nothing: it saves two screenshots into the folder named by the variable, if that is
    // set. processEvents lets the window paint before each grab.
    if (qEnvironmentVariableIsSet("AOI_SCREENSHOT")) {
        w->DrawFrames = true;
        w->ShowDefect(false);
        w->show();
        QCoreApplication::processEvents();
        w->grab().save(qEnvironmentVariable("AOI_SCREENSHOT") + QStringLiteral("/defect-frames-on.png"));
        v.Act_NotFrameExecute();
        QCoreApplication::processEvents();
        w->grab().save(qEnvironmentVariable("AOI_SCREENSHOT") + QStringLiteral("/defect-frames-off.png"));
    }
}

TEST_F(DefectViewTest, LoneBodyWindowOfOtherNgIsZoomedUnlessCompNotEnlarge)
{
    for (bool notEnlarge : {false, true}) {
        SCOPED_TRACE(notEnlarge);
        ReviewBoard board;
        board.components = {NgComponent{1, 1, QStringLiteral("OTHER NG"), QString(), 10, 8}};
        auto w = Show(board, notEnlarge ? "CompNotEnlarge=1\r\n" : "CompNotEnlarge=0\r\n", [](ReviewBoard &b) {
            b.frameNg.First();
            b.frameNg.Edit();
            // Gives the component's window the name and the 40 x 30 size that AutoComponentZoom
            // accepts, matching the OTHER NG name above.
            b.frameNg.SetWindow(QStringLiteral("R1"), QStringLiteral("Item0Body"), 40, 30, 0, 10, 8);
            b.frameNg.Post();
            // No standard picture: the window's size decides.
            for (b.yjng.First(); !b.yjng.Eof(); b.yjng.Next()) {
                b.yjng.Edit();
                b.yjng.SetImages(Filled(60, 40, 90, 90, 90), QByteArray());
                b.yjng.Post();
            }
        });
        // Stops early if the settings text did not reach the window, since the zoom checks would
        // then fail for a misleading reason.
        ASSERT_EQ(w->Settings.CompNotEnlarge, notEnlarge);
        w->YJNG.First();
        w->ShowDefect(false);
        EXPECT_EQ(w->CompZoom, notEnlarge ? 1 : 2);
        // The 60 x 40 picture is turned to 40 x 60 first; zoom 2 makes it 80 x 120.
        EXPECT_EQ(w->DefectView->ComPicture.size(), notEnlarge ? QSize(40, 60) : QSize(80, 120));
    }
}

// Several components of one field picture decode it once; another field decodes again, and so
// does a new board.
TEST_F(DefectViewTest, FieldPictureDecodedOncePerField)
{
    ReviewBoard board;
    board.fieldPictures = true;
    // The last value is the field: components 1 to 3 are on field 0, component 4 on field 1.
    board.components = {NgComponent{1, 1, QStringLiteral("Missing"), QString(), 10, 8, 0},
                        NgComponent{2, 1, QStringLiteral("Missing"), QString(), 12, 8, 0},
                        NgComponent{3, 1, QStringLiteral("Missing"), QString(), 14, 8, 0},
                        NgComponent{4, 1, QStringLiteral("Missing"), QString(), 30, 8, 1}};
    auto w = Show(board);
    w->Settings.JtImgFromNgTable = true;
    ASSERT_TRUE(w->HasFieldPictures);
    TDefectView &v = *w->DefectView;
    // Loading the board may already have shown a component, so the counter starts again and -1,
    // which is no field's number, forces a decode for the first row.
    v.FieldDecodes = 0;
    w->LastFieldShown = -1;
    w->YJNG.First();
    // The row advances after each display, so the loop ends on component 4, and the ShowDefect
    // after it is the first one for field 1.
    for (int i = 0; i < 3; ++i, w->YJNG.Next()) {
        w->ShowDefect(false);
        EXPECT_FALSE(v.JtPicture.isNull());
        EXPECT_FALSE(v.ComPicture.isNull());
    }
    EXPECT_EQ(v.FieldDecodes, 1);
    w->ShowDefect(false);
    EXPECT_EQ(v.FieldDecodes, 2);
    EXPECT_EQ(w->LastFieldShown, 1);
}

TEST_F(DefectViewTest, StopsOfTheShownComponentAndTheScroll)
{
    ReviewBoard board;
    board.components = {NgComponent{1, 1, QStringLiteral("Missing"), QString(), 10, 8}};
    auto w = Show(board, QByteArray(), [](ReviewBoard &b) {
        b.frameNg.First();
        b.frameNg.Edit();
        // 1500 px is wider than the box, which forces several stops; the picture is made 1600 wide
        // below so that the window lies inside it.
        b.frameNg.SetWindow(QStringLiteral("R1"), QStringLiteral("Body"), 1500, 20, 0, 10, 8);
        b.frameNg.Post();
        for (b.yjng.First(); !b.yjng.Eof(); b.yjng.Next()) {
            b.yjng.Edit();
            b.yjng.SetImages(Filled(1600, 60, 90, 90, 90), QByteArray());
            // The third value, the turn, is 0 here in place of the fixture's 90, so the long
            // window runs across the picture and the stops differ in x.
            b.yjng.SetComponent(1, 101, 0, QStringLiteral("R1"), QStringLiteral("C1"), QStringLiteral("Item1"));
            b.yjng.Post();
        }
    });
    // The viewport has its laid-out size only once the window is shown, and the stops depend on
    // that size.
    w->show();
    TDefectView &v = *w->DefectView;
    w->YJNG.First();
    w->ShowDefect(false);
    const QSize box = v.DcBox->viewport()->size();
    ASSERT_GT(box.width(), 10);
    // A precondition for the rest: if the box were as wide as the window, a single stop would do
    // and there would be no order to check.
    ASSERT_LT(box.width(), 1500);
    ASSERT_GE(w->ViewStops.size(), 2);
    EXPECT_EQ(w->ViewStopIndex, 0);
    for (int i = 1; i < w->ViewStops.size(); ++i)
        EXPECT_GT(w->ViewStops[i].x(), w->ViewStops[i - 1].x());
    // The first stop is in the middle of the box.
    EXPECT_EQ(v.DcBox->horizontalScrollBar()->value(),
              std::max(0, int(std::lround(w->ViewStops.front().x() - box.width() / 2.0))));
    // Positions left of and above the picture end at scroll value 0 on both bars.
    v.ScrollComponentTo(-50, -50);
    EXPECT_EQ(v.DcBox->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(v.DcBox->verticalScrollBar()->value(), 0);
}

} // namespace
