#include "foundation/FieldFrames.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"
#include "foundation/StartupData.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/devices/MachineState.h"
#include "tests/support/PanelFieldView.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/Bitmap24.h"
#include "vision/Zbzh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace FieldFrames;

namespace {

class EditorState : public IEditorLink
{
public:
    bool ShowComponentsChecked() override { return showComponents; }
    void SetShowComponents(bool checked) override { showComponents = checked; }
    bool EditMode() override { return true; }
    bool TestRunning() override { return testRunning; }
    bool BoardMoved() override { return false; }
    void RunMarkCorrection() override {}
    void CheckSideModeButton(const QString &) override {}

    bool showComponents = true;
    bool testRunning = false;
};

class RecordingStore : public IComponentStore
{
public:
    void AddComponentWindow(double xmm, double ymm, int width1, int height1, int angle, bool, bool,
                            const QString &kind, bool isBody, const QString &hint,
                            const QString &name) override
    {
        windows.push_back({xmm, ymm, width1, height1, angle, kind, isBody, hint, name});
    }
    bool AddComponent(const QString &name, double xmm, double ymm) override
    {
        comps.push_back({xmm, ymm, 0, 0, 0, QString(), false, QString(), name});
        return true;
    }
    int NextWindowId() override { return ++maxWindowId; }
    int HighestComponentId() override { return 31; }

    struct Window
    {
        double x, y;
        int w, h, angle;
        QString kind;
        bool isBody;
        QString hint, name;
    };
    std::vector<Window> windows, comps;
    int maxWindowId = 70;
};

TFrameModel *Frame(TFramePanel &panel, int left, int top, int w, int h, int fx, int compId = 1)
{
    TFrameModel *frame = TFrameModel::Create(panel);
    frame->WriteWidth1(w);
    frame->WriteHeight1(h);
    frame->WriteFx(fx);
    frame->Left = left;
    frame->Top = top;
    frame->CompId = compId;
    return frame;
}

QPointF Centre(const TFrameModel &frame)
{
    return QPointF(frame.Left + frame.Width / 2.0, frame.Top + frame.Height / 2.0);
}

} // namespace

// Rotated extents: the bounding box of a turned rectangle, rounded.
TEST(FieldFrameGeometry, RotatedExtent)
{
    const struct
    {
        int w, h;
        double angle;
        int width, height;
    } cases[] = {{40, 20, 90, 20, 40}, {40, 20, 0, 40, 20},   {40, 20, 180, 40, 20}, {40, 20, 45, 42, 42},
                 {10, 10, 30, 14, 14}, {100, 2, -90, 2, 100}, {0, 0, 33, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "@" << c.angle);
        int width = -1, height = -1;
        RotatedExtent(c.w, c.h, c.angle, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// Corners of a turned rectangle with y pointing down the picture.
TEST(FieldFrameGeometry, RotatedRectCorners)
{
    const struct
    {
        double angle;
        std::array<double, 8> corners;
    } cases[] = {
        {0, {-20, -10, -20, 10, 20, 10, 20, -10}},
        {90, {-10, 20, 10, 20, 10, -20, -10, -20}},
        {180, {20, 10, 20, -10, -20, -10, -20, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        const auto corners = RotatedRectCorners(40, 20, c.angle);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(corners[i], c.corners[i], 1e-9) << i;
    }
}

// Point rotation about a centre; integer angles are brought into 0..359, a real angle of 0 leaves
// the point alone.
TEST(FieldFrameGeometry, PointRotation)
{
    const struct
    {
        int angle;
        QPoint point, centre, expected;
    } cases[] = {{90, {10, 0}, {0, 0}, {0, 10}},
                 {-270, {10, 0}, {0, 0}, {0, 10}},
                 {450, {15, 5}, {5, 5}, {5, 15}},
                 {180, {7, 3}, {2, 2}, {-3, 1}},
                 {0, {4, 9}, {1, 1}, {4, 9}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(RotatePointInt(c.angle, c.point, c.centre), c.expected);
    }
    const QPointF p = RotatePointFloat(90, QPointF(2, 1), QPointF(1, 1));
    EXPECT_NEAR(p.x(), 1, 1e-9);
    EXPECT_NEAR(p.y(), 2, 1e-9);
    EXPECT_EQ(RotatePointFloat(0, QPointF(1.25, -3.5), QPointF(100, 100)), QPointF(1.25, -3.5));
}

// Pixel offsets become mm with y up, turned by the angle; a missing resolution is the machine's.
TEST(FieldFrameGeometry, PixelOffsetToMm)
{
    gPixelsPerMm = 50;
    const struct
    {
        double dx, dy, ppm, angle, xmm, ymm, ppmAfter;
    } cases[] = {{100, 50, 50, 0, 2, -1, 50},
                 {100, 0, 0, 0, 2, 0, 50},
                 {0, -40, -1, 90, -0.8, 0, 50},
                 {40, 0, 20, 180, -2, 0, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " ppm " << c.ppm);
        double ppm = c.ppm, x = 0, y = 0;
        PixelOffsetToMm(c.dx, c.dy, ppm, c.angle, x, y);
        EXPECT_NEAR(x, c.xmm, 1e-9);
        EXPECT_NEAR(y, c.ymm, 1e-9);
        EXPECT_DOUBLE_EQ(ppm, c.ppmAfter);
    }
}

// Rectangles from centres, containment with shared edges, and the largest frame.
TEST(FieldFrameGeometry, RectanglesAndLimits)
{
    EXPECT_EQ(CentreSizeToRect(10, 20, 6, 4), (IntRect{7, 18, 13, 22}));
    EXPECT_EQ(CentreSizeToRect(10, 10, 5, 5), (IntRect{8, 8, 12, 12})); // 7.5 and 12.5 to even
    const struct
    {
        IntRect inner, outer;
        bool inside;
    } cases[] = {{{0, 0, 10, 10}, {0, 0, 10, 10}, true},
                 {{1, 1, 9, 9}, {0, 0, 10, 10}, true},
                 {{-1, 1, 9, 9}, {0, 0, 10, 10}, false},
                 {{1, 1, 9, 11}, {0, 0, 10, 10}, false}};
    for (const auto &c : cases)
        EXPECT_EQ(RectInside(c.inner, c.outer), c.inside);
    gCameraWidth = 1628;
    gCameraHeight = 1236;
    int w = 0, h = 0;
    GetMaxFrameSize(w, h);
    EXPECT_EQ(w, 1547); // 1546.6
    EXPECT_EQ(h, 1174); // 1174.2
}

// Turning a frame about a pivot moves its centre and adds the angle; a frame on the pivot only
// turns, and a frame turned by -90 ends at 270.
TEST(FieldFrameGeometry, RotateAboutPivots)
{
    const struct
    {
        int angle;
        double pivotX, pivotY;
        double centreX, centreY; // of the frame afterwards
        int fx;
    } cases[] = {
        {90, 100, 100, 100, 80, 90},   // centre (120, 100) 20 px right of the pivot goes above it
        {180, 100, 100, 80, 100, 180}, // to the left
        {90, 120, 100, 120, 100, 90},  // on the pivot: turns in place
        {90, 120.0005, 99.9995, 120, 100, 90}, {-90, 100, 100, 100, 120, 270},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " about " << c.pivotX << "," << c.pivotY);
        TFramePanel panel;
        TFrameModel *frame = Frame(panel, 100, 90, 40, 20, 0); // centre (120, 100)
        RotateFrameAbout(*frame, c.angle, c.pivotX, c.pivotY);
        EXPECT_EQ(frame->Fx(), c.fx);
        EXPECT_NEAR(Centre(*frame).x(), c.centreX, 0.5);
        EXPECT_NEAR(Centre(*frame).y(), c.centreY, 0.5);
    }
    TFramePanel panel;
    TFrameModel *frame = Frame(panel, 100, 90, 40, 20, 0);
    RotateFrame(*frame, -90);
    EXPECT_EQ(frame->Fx(), 270);
    EXPECT_EQ(frame->Width, 20);
    EXPECT_EQ(frame->Height, 40);
    EXPECT_EQ(Centre(*frame), QPointF(120, 100));
}

// Turning a component with pivot (0, 0) turns about the centre of its joint box and writes the pivot
// back; frames of other components stay.
TEST(FieldFrameGeometry, RotateComponentFrames)
{
    TFramePanel panel;
    TFrameModel *a = Frame(panel, 0, 0, 40, 20, 0);
    TFrameModel *b = Frame(panel, 60, 0, 40, 20, 0);
    TFrameModel *other = Frame(panel, 300, 300, 40, 20, 0, 2);
    double px = 0.3, py = -0.2;
    RotateCompFrames(*a, 180, px, py);
    EXPECT_DOUBLE_EQ(px, 50);
    EXPECT_DOUBLE_EQ(py, 10);
    EXPECT_EQ(Centre(*a), QPointF(80, 10));
    EXPECT_EQ(Centre(*b), QPointF(20, 10));
    EXPECT_EQ(a->Fx(), 180);
    EXPECT_EQ(other->Fx(), 0);
    EXPECT_EQ(other->Left, 300);
}

// The four frames of a chip at the four right angles: ends outside the short sides at the gap,
// centred across the body.
TEST(FieldFrameGeometry, ArrangeChipFrames)
{
    const struct
    {
        int angle;
        int aLeft, aTop, bLeft, bTop;
        int aFx, bFx;
    } cases[] = {
        // body 40 x 20 at (100, 50): end 20 x 22.4 (rounded 20 x 22), gap -15
        {0, 125, 49, 95, 49, 0, 180},
        {180, 95, 49, 125, 49, 180, 0},
        {90, 99, 45, 99, 75, 90, 270},
        {270, 99, 75, 99, 45, 270, 90},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        TFramePanel panel;
        TFrameModel *body = Frame(panel, 0, 0, 10, 10, 30);
        TFrameModel *inner = Frame(panel, 0, 0, 10, 10, 0);
        TFrameModel *endA = Frame(panel, 0, 0, 10, 10, 0);
        TFrameModel *endB = Frame(panel, 0, 0, 10, 10, 0);
        ArrangeChipFrames(*body, *inner, *endA, *endB, 100, 50, 40, 20, c.angle);
        EXPECT_EQ(body->Left, 100);
        EXPECT_EQ(body->Top, 50);
        EXPECT_EQ(body->width1(), 40);
        EXPECT_EQ(body->height1(), 20);
        EXPECT_EQ(body->Fx(), c.angle);
        EXPECT_EQ(endA->width1(), 20);
        EXPECT_EQ(endA->height1(), 22);
        EXPECT_EQ(endB->width1(), 20);
        EXPECT_EQ(endA->Left, c.aLeft);
        EXPECT_EQ(endA->Top, c.aTop);
        EXPECT_EQ(endB->Left, c.bLeft);
        EXPECT_EQ(endB->Top, c.bTop);
        EXPECT_EQ(endA->Fx(), c.aFx);
        EXPECT_EQ(endB->Fx(), c.bFx);
        EXPECT_EQ(inner->width1(), 27);
        EXPECT_EQ(inner->height1(), 13);
        EXPECT_EQ(inner->Fx(), 30); // the body's angle before the call
        EXPECT_EQ(inner->Left, 100 + (c.angle % 180 == 0 ? 7 : 3));
    }
}

// Finding, counting, focusing and ordering the frames of a panel.
TEST(FieldFramePanel, FindCountFocusOrder)
{
    PanelView view;
    EditorState editor;
    SetEditorLink(&editor);
    TFramePanel &panel = view.panel;
    TFrameModel *a = Frame(panel, 0, 0, 40, 20, 0, 1);
    TFrameModel *b = Frame(panel, 0, 0, 40, 20, 0, 1);
    TFrameModel *c = Frame(panel, 0, 0, 40, 20, 0, 2);
    TFrameModel *d = Frame(panel, 0, 0, 40, 20, 0, 3);
    a->YJIDD = 5;
    b->YJIDD = 5;
    c->YJIDD = 6;
    EXPECT_EQ(FindFrameByWindowId(panel, 5), b); // searched from the last
    EXPECT_EQ(FindFrameByWindowId(panel, 99), nullptr);

    FocusCompFrames(*a);
    EXPECT_EQ(a->FocusMode(), 2);
    EXPECT_EQ(b->FocusMode(), 2);
    EXPECT_EQ(c->FocusMode(), 0);
    EXPECT_EQ(CountFocusedFrames(panel), 2);
    c->WriteFocusMode(1); // clears the others
    b->WriteFocusMode(2);
    d->WriteFocusMode(2);
    // From the last backwards: d (2), c (1) stops the count.
    EXPECT_EQ(CountFocusedFrames(panel), 2);
    editor.showComponents = false;
    EXPECT_EQ(CountFocusedFrames(panel), 0);

    ZOrderSelectedFrames(true, panel);
    EXPECT_EQ(panel.IndexOf(*a), 3);
    ZOrderSelectedFrames(false, panel);
    EXPECT_EQ(panel.IndexOf(*a), 0);
    SetEditorLink(nullptr);
}

// The centre of a group of frames: the joint box of the controls, or in the body's axes when the
// body is turned off the right angles.
TEST(FieldFramePanel, FramesCentre)
{
    TFramePanel panel;
    TFrameModel *body = Frame(panel, 0, 0, 40, 20, 0, 4);
    body->IsBody = true;
    Frame(panel, 60, 40, 20, 10, 0, 4);
    TFrameModel *selected = Frame(panel, 200, 200, 10, 10, 0, 9);
    selected->WriteFocusMode(2);
    int x = 0, y = 0, angle = 0;
    GetFramesCentre(4, panel, x, y, angle);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 25);
    EXPECT_EQ(angle, 0);
    GetFramesCentre(-1, panel, x, y, angle);
    EXPECT_EQ(x, 205);
    EXPECT_EQ(y, 205);
    EXPECT_EQ(angle, -1);

    // Two windows on the body's axis, the body turned by 30 degrees: the centre is their midpoint.
    TFramePanel turned;
    TFrameModel *tb = Frame(turned, 0, 0, 40, 20, 30, 5);
    tb->IsBody = true;
    TFrameModel *end = Frame(turned, 0, 0, 20, 20, 30, 5);
    tb->Left = 100 - tb->Width / 2;
    tb->Top = 100 - tb->Height / 2;
    // The end 60 px along the body's axis.
    const QPointF ec(100 + 60 * std::cos(kPi / 6), 100 - 60 * std::sin(kPi / 6));
    end->Left = static_cast<int>(ec.x() - end->Width / 2.0);
    end->Top = static_cast<int>(ec.y() - end->Height / 2.0);
    GetFramesCentre(5, turned, x, y, angle);
    EXPECT_EQ(angle, 30);
    // In the body's axes the box runs from -20 to 70 px along the axis: its centre is 25 px along.
    const QPointF expected = Centre(*tb) + 25 * QPointF(std::cos(kPi / 6), -std::sin(kPi / 6));
    EXPECT_NEAR(x, expected.x(), 1.5);
    EXPECT_NEAR(y, expected.y(), 1.5);
}

// The outline colours of window frames, and which frames are ellipses.
TEST(FieldFrameDecisions, OutlineColoursAndEllipses)
{
    const uint32_t noBZ = 0x00AA00, noJt = 0x0000AA;
    const struct
    {
        bool isBody;
        int imageId, jt0;
        uint32_t color;
    } cases[] = {{true, 0, 0, noBZ}, {true, 0, 5, noBZ},      {true, 3, 5, kClRed},
                 {true, 3, 0, noJt}, {false, 0, 0, kClWhite}, {false, 3, 5, kClWhite}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.isBody << " " << c.imageId << " " << c.jt0);
        const FrameOutline outline = WindowFrameOutline(c.isBody, c.imageId, c.jt0, noBZ, noJt);
        EXPECT_EQ(outline.color, c.color);
        EXPECT_EQ(outline.width, 1);
    }
    EXPECT_TRUE(WindowFrameEllipse(QStringLiteral("HOLE"), true));
    EXPECT_TRUE(WindowFrameEllipse(QStringLiteral("CREST"), false));
    EXPECT_FALSE(WindowFrameEllipse(QStringLiteral("CREST"), true));
    EXPECT_FALSE(WindowFrameEllipse(QStringLiteral("SILK"), false));
}

// The centre of a component's windows in mm; a component without windows gives (0, 0) and -1.
TEST(FieldFrameDecisions, CompWindowsCentre)
{
    double x = 7, y = 7;
    int body = 7;
    CompWindowsCentre({}, 50, 0, x, y, body);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, 0);
    EXPECT_EQ(body, -1);

    const std::vector<WindowBox> windows = {{10, 20, 100, 50, 0, true}, {14, 20, 50, 50, 0, false}};
    CompWindowsCentre(windows, 50, 0, x, y, body);
    // Boxes 2 x 1 mm at x 10 and 1 x 1 mm at x 14: from 9 to 14.5.
    EXPECT_DOUBLE_EQ(x, 11.75);
    EXPECT_DOUBLE_EQ(y, 20);
    EXPECT_EQ(body, 0);
    // Turned by 45 degrees the symmetric pair keeps its midpoint.
    const std::vector<WindowBox> pair = {{0, 0, 50, 50, 0, false}, {10, 10, 50, 50, 0, true}};
    CompWindowsCentre(pair, 50, 45, x, y, body);
    EXPECT_NEAR(x, 5, 1e-9);
    EXPECT_NEAR(y, 5, 1e-9);
}

// A copied frame takes a new window id, the component's id and the source's look, and its window
// is stored at the frame's machine position.
TEST(FieldFramePanel, CloneFrameStoresAWindow)
{
    PanelView view;
    RecordingStore store;
    SetFieldView(&view);
    SetComponentStore(&store);
    SetLensCoefficients(LensCoefficients::Default(50));
    gViewPosX = 100;
    gViewPosY = 50;
    TFrameModel *source = Frame(view.panel, 150, 100, 40, 20, 90); // centre (160, 120)
    source->Name = QStringLiteral("Frame12");
    source->InspectKind = QStringLiteral("SILK");
    source->IsBody = true;
    TFrameModel *copy = CloneFrame(*source, QStringLiteral("R1"));
    EXPECT_EQ(copy->YJIDD, 71);
    EXPECT_EQ(copy->Name, QStringLiteral("Frame71"));
    EXPECT_EQ(copy->CompId, 31);
    EXPECT_EQ(copy->FocusMode(), 2);
    EXPECT_EQ(copy->Hint, QStringLiteral("R1"));
    EXPECT_EQ(copy->Fx(), 90);
    EXPECT_EQ(copy->Left, 150);
    EXPECT_EQ(copy->Top, 100);
    ASSERT_EQ(store.windows.size(), 1u);
    EXPECT_EQ(store.windows[0].name, QStringLiteral("Item0me12"));
    EXPECT_EQ(store.windows[0].kind, QStringLiteral("SILK"));
    EXPECT_NEAR(store.windows[0].x, 100, 0.05); // the centre of the picture is the stage position
    EXPECT_NEAR(store.windows[0].y, 50, 0.05);

    TFrameModel *alone = CloneFrame(*source, QStringLiteral("1"));
    EXPECT_EQ(alone->FocusMode(), 1);
    EXPECT_TRUE(alone->Hint.isEmpty());
    EXPECT_EQ(copy->FocusMode(), 0);

    EXPECT_TRUE(AddCompAtView(QStringLiteral("C1"), 150, 110, 20, 20));
    ASSERT_EQ(store.comps.size(), 1u);
    EXPECT_NEAR(store.comps[0].x, 100, 0.05);
    SetComponentStore(nullptr);
    EXPECT_FALSE(AddCompAtView(QStringLiteral("C2"), 0, 0, 1, 1));
    SetFieldView(nullptr);
}

// The frame's turned region is cut out of the picture at its own size.
TEST(FieldFramePanel, CropFrameImage)
{
    TFramePanel panel;
    TFrameModel *frame = Frame(panel, 10, 10, 30, 10, 90);
    Bitmap24 picture(60, 60);
    picture.View()(cv::Rect(10, 10, 10, 30)).setTo(cv::Scalar(255, 255, 255));
    Bitmap24 target;
    CropFrameImage(picture, *frame, target);
    ASSERT_EQ(target.Width(), 30);
    ASSERT_EQ(target.Height(), 10);
    EXPECT_GT(cv::mean(target.View())[0], 200);
}

namespace {

// An open program shell with one mark block over the whole board and the working tables filled.
class FieldViewFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs.Answer(true);
        doc = std::make_unique<TSideDataManage>(QStringLiteral("/nonexistent/none.Dat"));
        gSideDataManage = doc.get();
        doc->SideName = QStringLiteral("T");
        doc->Marks.resize(1);
        TMarkData &mark = doc->Marks[0];
        mark.MarkID = 0;
        mark.zbx0 = 0;
        mark.zby0 = 0;
        mark.zbx1 = 200;
        mark.zby1 = 200;
        mark.SideName = QStringLiteral("T");
        mark.Transform.SetIdentity();
        doc->NcCompM = std::make_unique<TdsNcCompM>();
        doc->NcCompD = std::make_unique<TdsNcCompD>();
        ASSERT_TRUE(doc->NcCompM->CreateTable());
        ASSERT_TRUE(doc->NcCompD->CreateTable());
        ASSERT_TRUE(config.CreateTable());
        config.Append();
        ASSERT_TRUE(config.SetColors(0x0000AA, 0x00AA00, 0, 0, 0, 0, 0));
        ASSERT_TRUE(config.Post());
        gdsSysConfigure = &config;
        gPixelsPerMm = 50;
        gCameraWidth = 320;
        gCameraHeight = 240;
        gViewPosX = 50;
        gViewPosY = 50;
        SetLensCoefficients(LensCoefficients::Default(50));
        SetFieldView(&view);
        SetEditorLink(&editor);
    }
    void TearDown() override
    {
        SetFieldView(nullptr);
        SetEditorLink(nullptr);
        gdsSysConfigure = nullptr;
        gSideDataManage = nullptr;
        doc.reset();
    }
    void AddComp(int yjid, const QString &side, int jt0 = 0)
    {
        TdsNcCompM &m = *doc->NcCompM;
        m.Append();
        ASSERT_TRUE(m.SetYJID(yjid));
        ASSERT_TRUE(
            m.SetSizeAngleName(40, 20, 0, QStringLiteral("C%1").arg(yjid), QStringLiteral("L%1").arg(yjid)));
        ASSERT_TRUE(m.SetSideName(side));
        ASSERT_TRUE(m.SetMmvsp1(50));
        ASSERT_TRUE(m.SetMarkID(0));
        ASSERT_TRUE(m.SetJt0(jt0));
        ASSERT_TRUE(m.Post());
    }
    void AddWindow(int yjid, int yjidd, double x, double y, const QString &kind = QStringLiteral("OTHER"),
                   bool body = false, int image = 0)
    {
        TdsNcCompD &d = *doc->NcCompD;
        d.Append();
        ASSERT_TRUE(d.SetYjidYjidd(yjid, yjidd));
        ASSERT_TRUE(d.SetXmmYmm(x, y));
        ASSERT_TRUE(d.SetSizeAngle(40, 20, 0));
        ASSERT_TRUE(d.SetWindowInfo(QStringLiteral("N"), kind, QStringLiteral("Y"),
                                    body ? QStringLiteral("Y") : QStringLiteral("N"), QString(), image));
        ASSERT_TRUE(d.Post());
    }
    std::vector<int> WindowIds() const
    {
        std::vector<int> ids;
        for (int i = 0; i < view.panel.Count(); ++i)
            ids.push_back(view.panel.At(i).YJIDD);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    ScriptedDialogs dialogs;
    PanelView view;
    EditorState editor;
    TdsSysConfigure config;
    std::unique_ptr<TSideDataManage> doc;
};

} // namespace

// Only components whose first window inside the 1.5-field search window lies in the picture get
// frames, and then all their windows do; a component whose first window leaves the search window gets
// none even when a later one is in view; other sides and background windows get none.
TEST_F(FieldViewFrames, FirstWindowRule)
{
    AddComp(1, QStringLiteral("T"));
    AddWindow(1, 10, 50.5, 50);
    AddWindow(1, 11, 52, 51);
    AddComp(2, QStringLiteral("T"));
    AddWindow(2, 20, 70, 50); // beyond 9.6 mm
    AddWindow(2, 21, 50, 50);
    AddComp(3, QStringLiteral("T"));
    AddWindow(3, 30, 55, 50); // in the search window, not in the picture
    AddWindow(3, 31, 49, 49.5);
    AddWindow(3, 32, 49, 49, QStringLiteral("BACKIMG"));
    AddComp(4, QStringLiteral("B"));
    AddWindow(4, 40, 50, 50);
    AddComp(5, QStringLiteral("T"));

    ShowCompFramesInView(false);
    EXPECT_EQ(WindowIds(), (std::vector<int>{10, 11, 30, 31}));
    EXPECT_EQ(doc->CurrentMark, 0);
    EXPECT_GE(view.crosshairs, 1);
    const TFrameModel *frame = FindFrameByWindowId(view.panel, 10);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Name, QStringLiteral("Frame10"));
    EXPECT_EQ(frame->CompId, 1);
    EXPECT_EQ(frame->Hint, QStringLiteral("L1"));
    EXPECT_TRUE(frame->Visible);
    // 0.5 mm right of the field centre at 50 px/mm.
    EXPECT_NEAR(frame->Left + frame->Width / 2.0, 160 + 25, 1.0);
    EXPECT_NEAR(frame->Top + frame->Height / 2.0, 120, 1.0);

    // Nothing while a test runs or with the components switched off.
    editor.testRunning = true;
    ShowCompFramesInView(false);
    EXPECT_EQ(view.panel.Count(), 0);
    editor.testRunning = false;
    editor.showComponents = false;
    ShowCompFramesInView(false);
    EXPECT_EQ(view.panel.Count(), 0);
}

// Window frames: outline by body, standard image and camera position; ellipse kinds; a frame is
// updated in place; a mark block not in use gives no frame.
TEST_F(FieldViewFrames, CreateWindowFrame)
{
    AddWindow(1, 10, 50, 50, QStringLiteral("SILK"), true, 0);
    AddWindow(1, 11, 50, 50, QStringLiteral("HOLE"), false, 4);
    AddWindow(1, 12, 50, 50, QStringLiteral("IC"), true, 4);
    TdsNcCompD &d = *doc->NcCompD;
    for (d.First(); !d.Eof(); d.Next())
        CreateWindowFrame(d, QStringLiteral("R5"), 50, 0, 3);
    ASSERT_EQ(view.panel.Count(), 3);
    const TFrameModel *body = FindFrameByWindowId(view.panel, 10);
    const TFrameModel *hole = FindFrameByWindowId(view.panel, 11);
    const TFrameModel *ic = FindFrameByWindowId(view.panel, 12);
    EXPECT_EQ(body->FrameColor(), 0x00AA00u);
    EXPECT_FALSE(body->Linked);
    EXPECT_EQ(hole->FrameColor(), kClWhite);
    EXPECT_TRUE(hole->EllipseYn);
    EXPECT_TRUE(hole->Linked);
    EXPECT_EQ(ic->FrameColor(), kClRed);
    EXPECT_EQ(ic->Imageid(), 4);
    EXPECT_EQ(ic->FrameWidth(), 1);

    d.First();
    CreateWindowFrame(d, QStringLiteral("R5"), 100, 0, 3); // stored at 100 px/mm: half the size here
    EXPECT_EQ(view.panel.Count(), 3);
    EXPECT_EQ(FindFrameByWindowId(view.panel, 10)->width1(), 20);

    doc->Marks[0].MarkID = -1;
    view.panel.Clear();
    CreateWindowFrame(d, QStringLiteral("R5"), 50, 0, 3);
    EXPECT_EQ(view.panel.Count(), 0);
}

// Building the frames walks both working tables but leaves the current component and window where
// they were, and no scroll handler of theirs sees the walk.
TEST_F(FieldViewFrames, WalkKeepsTheCurrentRows)
{
    AddComp(1, QStringLiteral("T"));
    AddWindow(1, 10, 50.5, 50);
    AddComp(2, QStringLiteral("T"));
    AddWindow(2, 20, 50, 50);
    AddWindow(2, 21, 51, 50);
    AddComp(3, QStringLiteral("T"));
    AddWindow(3, 30, 49, 50);
    TdsNcCompM &m = *doc->NcCompM;
    TdsNcCompD &d = *doc->NcCompD;
    ASSERT_TRUE(m.Locate(QStringLiteral("YJID"), 2));
    ASSERT_TRUE(d.Locate(QStringLiteral("YJIDD"), 21));
    int scrolls = 0;
    for (TDataSetRW *table : {static_cast<TDataSetRW *>(&m), static_cast<TDataSetRW *>(&d)}) {
        table->SetAfterScroll([&scrolls](TClientDataSet &) { ++scrolls; });
        table->SetBeforeScroll([&scrolls](TClientDataSet &) { return ++scrolls, true; });
        table->EnableAfterScroll(true);
        table->EnableBeforeScroll(true);
    }

    ShowCompFramesInView(false);
    EXPECT_EQ(WindowIds(), (std::vector<int>{10, 20, 21, 30}));
    int yjid = 0, yjidd = 0;
    m.GetYJID(yjid);
    EXPECT_EQ(yjid, 2);
    d.GetYjidYjidd(yjid, yjidd);
    EXPECT_EQ(yjidd, 21);
    EXPECT_EQ(scrolls, 0);
    EXPECT_TRUE(m.AfterScrollEnabled());
    EXPECT_TRUE(d.AfterScrollEnabled());
    // The handlers are attached again afterwards.
    m.First();
    EXPECT_EQ(scrolls, 2);
}
