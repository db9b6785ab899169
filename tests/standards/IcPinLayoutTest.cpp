#include "standards/IcPinLayout.h"

#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ShowingEditorLink.h"
#include "vision/BitmapPrimitives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// A grey picture with pads: a bright rectangle whose left third is darker, so that its four
// orientations differ.
Bitmap24 Background(int width, int height)
{
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = picture.Pixel(x, y);
            p[0] = p[1] = p[2] = static_cast<uint8_t>(40 + (x * 7 + y * 13) % 11);
        }
    return picture;
}
Bitmap24 Pad(int width, int height)
{
    Bitmap24 pad(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t *p = pad.Pixel(x, y);
            const bool dark = x < width / 3;
            p[0] = dark ? 120 : 230;
            p[1] = dark ? 90 : 210;
            p[2] = static_cast<uint8_t>(dark ? 60 : 180 + y);
        }
    return pad;
}
void Paste(Bitmap24 &picture, const Bitmap24 &pad, int left, int top)
{
    pad.View().copyTo(picture.View()(cv::Rect(left, top, pad.Width(), pad.Height())));
}

class IcPinLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_layout = std::make_unique<IcPinLayout>(m_panel);
        m_layout->TestRunning = [this] { return m_testRunning; };
        m_layout->Picture = Background(320, 200);
    }
    void TearDown() override { m_layout.reset(); }
    // A drag on the picture as the dialog delivers it: press, move, the click, then the release.
    void Drag(QPoint start, QPoint end, bool shift = false)
    {
        m_layout->MouseDown(start, shift);
        m_layout->MouseMove(end);
        m_layout->Click();
        m_layout->MouseUp(end);
    }
    TFrameModel &Window(int left, int top, int width1, int height1, int angle = 0)
    {
        TFrameModel &frame = m_layout->CopyFrame(*m_layout->FraBody);
        frame.WriteWidth1(width1);
        frame.WriteHeight1(height1);
        frame.WriteFx(angle);
        FieldFrames::UpdateFrameBounds(frame);
        frame.Left = left;
        frame.Top = top;
        frame.WriteFocusMode(0);
        frame.HelpKeyword = QStringLiteral("Register");
        frame.Name = IcPinLayout::WindowName(m_layout->NamePrefix, frame.YJIDD);
        return frame;
    }
    std::vector<TFrameModel *> Windows() const { return m_layout->WindowFrames(); }
    static QPoint Centre(const TFrameModel &f) { return QPoint(f.Left + f.Width / 2, f.Top + f.Height / 2); }

    ShowingEditorLink m_editor;
    ScriptedDialogs m_dialogs;
    TFramePanel m_panel;
    std::unique_ptr<IcPinLayout> m_layout;
    bool m_testRunning = false;
};

// A drawn window needs width + height of 20 pixels; its direction follows the drag, a tall one
// with width1 the long side.
TEST_F(IcPinLayoutTest, DrawnWindowSizeAndDirection)
{
    const struct
    {
        const char *name;
        QPoint start, end;
        bool added;
        int angle, width1, height1;
    } cases[] = {
        {"19 pixels", {10, 10}, {20, 19}, false, 0, 0, 0},
        {"20 pixels, square", {10, 10}, {20, 20}, true, 0, 10, 10},
        {"right", {10, 10}, {50, 22}, true, 0, 40, 12},
        {"left", {50, 10}, {20, 20}, true, 180, 30, 10},
        {"up", {10, 50}, {20, 10}, true, 90, 40, 10},
        {"down", {10, 10}, {22, 50}, true, 270, 40, 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_panel.FreeComponentFrames();
        m_layout->NextWindowId = 6;
        m_layout->ComponentId = 33;
        m_layout->NewFrameKind = QStringLiteral("SOLDER");
        m_layout->NamePrefix = QStringLiteral("SD");
        Drag(c.start, c.end);
        ASSERT_EQ(Windows().size(), c.added ? 1u : 0u);
        if (!c.added)
            continue;
        const TFrameModel &w = *Windows()[0];
        EXPECT_EQ(w.Fx(), c.angle);
        EXPECT_EQ(w.width1(), c.width1);
        EXPECT_EQ(w.height1(), c.height1);
        EXPECT_EQ(QRect(w.Left, w.Top, w.Width, w.Height), m_layout->DragRect);
        EXPECT_EQ(w.Name, QStringLiteral("SD0007"));
        EXPECT_EQ(w.YJIDD, 7);
        EXPECT_EQ(w.Hint, QStringLiteral("7"));
        EXPECT_EQ(w.HelpKeyword, QStringLiteral("Register"));
        EXPECT_EQ(w.InspectKind, QStringLiteral("SOLDER"));
        EXPECT_EQ(w.CompId, 33);
        EXPECT_TRUE(w.Jx());
        EXPECT_FALSE(w.IsBody);
        EXPECT_EQ(w.FocusMode(), 1);
        EXPECT_EQ(m_layout->CurrentFrame, &w);
        EXPECT_FALSE(m_layout->FraBody->Visible);
    }
}

// The other tools: a background sample without polarity, a circle, and nothing while a test runs.
TEST_F(IcPinLayoutTest, ToolsMakeTheirKinds)
{
    const struct
    {
        int tool;
        const char *kind;
        bool jx, ellipse;
    } cases[] = {{IcPinLayout::kToolBackground, "BACKIMG", false, false},
                 {IcPinLayout::kToolCircle, "CREST", false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        m_panel.FreeComponentFrames();
        m_layout->Tool = c.tool;
        Drag({30, 30}, {70, 60});
        ASSERT_EQ(Windows().size(), 1u);
        EXPECT_EQ(Windows()[0]->InspectKind, QString::fromLatin1(c.kind));
        EXPECT_EQ(Windows()[0]->Jx(), c.jx);
        EXPECT_EQ(Windows()[0]->EllipseYn, c.ellipse);
        EXPECT_FALSE(m_layout->FraBFH->Visible);
    }
    m_testRunning = true;
    Drag({30, 100}, {70, 130});
    EXPECT_EQ(Windows().size(), 1u);
}

// With the select tool a click selects the frames whose box holds the point, a drag those its
// rectangle meets.
TEST_F(IcPinLayoutTest, SelectToolSelectsByBox)
{
    TFrameModel &a = Window(10, 10, 20, 10);
    TFrameModel &b = Window(100, 100, 20, 10);
    m_layout->Tool = IcPinLayout::kToolSelect;
    const struct
    {
        const char *name;
        QPoint start, end;
        int a, b;
    } cases[] = {
        {"click inside a", {15, 15}, {15, 15}, 1, 0},
        {"click on b's edge", {120, 110}, {120, 110}, 0, 1},
        {"click on nothing", {60, 60}, {60, 60}, 0, 0},
        {"rectangle over both", {5, 5}, {105, 105}, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Drag(c.start, c.end);
        // One selected frame becomes selected alone.
        EXPECT_EQ(a.FocusMode(), c.a);
        EXPECT_EQ(b.FocusMode(), c.b);
        EXPECT_FALSE(m_layout->BandVisible);
    }
    EXPECT_EQ(Windows().size(), 2u);
}

// SpeM rounds add exactly that many linked windows, also beyond the copies the picture holds,
// and never on a frame already placed.
TEST_F(IcPinLayoutTest, RepeatedWindowsAddExactlyTheCount)
{
    const Bitmap24 pad = Pad(18, 8);
    Paste(m_layout->Picture, pad, 40, 50);
    Paste(m_layout->Picture, pad, 200, 120);
    Window(250, 20, 30, 14); // already placed: its place is never matched
    Drag({38, 48}, {60, 60});
    TFrameModel *model = m_layout->SelectedAlone();
    ASSERT_NE(model, nullptr);
    int pauses = 0;
    std::vector<bool> busy;
    m_layout->OnSearchPause = [&] { ++pauses; };
    m_layout->OnSearchBusy = [&](bool on) { busy.push_back(on); };
    ASSERT_TRUE(m_layout->AddRepeatedWindows(3));
    const std::vector<TFrameModel *> windows = Windows();
    ASSERT_EQ(windows.size(), 5u);
    EXPECT_EQ(busy, (std::vector<bool>{false, true}));
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(windows[2]->Left, 198);
    EXPECT_EQ(windows[2]->Top, 118);
    for (size_t i = 2; i < windows.size(); ++i) {
        SCOPED_TRACE(i);
        const TFrameModel &w = *windows[i];
        EXPECT_EQ(w.HelpKeyword, QStringLiteral("Link to:") + model->Name);
        EXPECT_TRUE(w.Jx());
        EXPECT_EQ(w.YJIDD, static_cast<int>(i) + 1);
        for (size_t j = 0; j < i; ++j) {
            const QRect other(windows[j]->Left, windows[j]->Top, windows[j]->Width, windows[j]->Height);
            EXPECT_FALSE(QRect(w.Left, w.Top, w.Width, w.Height).intersects(other)) << j;
        }
    }
    EXPECT_EQ(model->HelpKeyword, QStringLiteral("Register"));
    EXPECT_EQ(m_layout->WindowPicture.Width(), 22);
    EXPECT_FALSE(m_layout->PreviewPicture.IsEmpty());

    // Without a frame selected alone nothing happens.
    m_layout->DeselectAll();
    EXPECT_FALSE(m_layout->AddRepeatedWindows(3));
    EXPECT_EQ(Windows().size(), 5u);
}

// A copy standing in the 90-degree orientation is found by that template: Fx 90 and the box with
// width and height exchanged.
TEST_F(IcPinLayoutTest, CopyFoundTurnedGetsItsAngle)
{
    Bitmap24 pad = Background(26, 12);
    Paste(pad, Pad(22, 8), 2, 2);
    Paste(m_layout->Picture, pad, 20, 20);
    Bitmap24 turned = pad;
    RotateBitmap(turned, 90);
    ASSERT_EQ(turned.Width(), 12);
    Paste(m_layout->Picture, turned, 150, 80);
    Drag({20, 20}, {46, 32});
    ASSERT_TRUE(m_layout->AddRepeatedWindows(1));
    const TFrameModel &found = *Windows().back();
    EXPECT_EQ(found.Fx(), 90);
    EXPECT_EQ(found.width1(), 26);
    EXPECT_EQ(found.height1(), 12);
    EXPECT_EQ(QRect(found.Left, found.Top, found.Width, found.Height), QRect(150, 80, 12, 26));
}

// Eight identical pads, one drawn window and SpeM 7: every pad is found at its place.
TEST_F(IcPinLayoutTest, EightPadsAllFound)
{
    const Bitmap24 pad = Pad(16, 10);
    std::vector<QPoint> places;
    for (int i = 0; i < 8; ++i) {
        const QPoint at(20 + (i % 4) * 70, 40 + (i / 4) * 80);
        Paste(m_layout->Picture, pad, at.x(), at.y());
        places.push_back(at);
    }
    Drag(places[0] - QPoint(3, 3), places[0] + QPoint(19, 13));
    ASSERT_TRUE(m_layout->AddRepeatedWindows(7));
    const std::vector<TFrameModel *> windows = Windows();
    ASSERT_EQ(windows.size(), 8u);
    for (const QPoint &place : places) {
        int matches = 0;
        for (const TFrameModel *w : windows)
            if (std::abs(w->Left + 3 - place.x()) <= 1 && std::abs(w->Top + 3 - place.y()) <= 1 &&
                w->Fx() == 0)
                ++matches;
        EXPECT_EQ(matches, 1) << place.x() << "," << place.y();
    }
}

// Copy and paste: ids advance by two, names follow the id, and a copy of a linked window links to
// the same model; the paste copies alone are selected afterwards.
TEST_F(IcPinLayoutTest, PasteLinksAndNumbers)
{
    TFrameModel &model = Window(10, 10, 20, 10);
    TFrameModel &linked = Window(60, 10, 20, 10, 90);
    linked.HelpKeyword = QStringLiteral("Link to:") + model.Name;
    linked.InspectKind = QStringLiteral("SOLDER");
    model.WriteFocusMode(2);
    linked.WriteFocusMode(2);
    m_layout->NextWindowId = 5;
    EXPECT_TRUE(m_layout->KeyDown(Qt::Key_C, false, true));
    EXPECT_EQ(m_layout->CopiedIds, (std::vector<int>{model.YJIDD, linked.YJIDD}));
    EXPECT_TRUE(m_layout->KeyDown(Qt::Key_V, false, true));
    const std::vector<TFrameModel *> windows = Windows();
    ASSERT_EQ(windows.size(), 4u);
    const struct
    {
        int id;
        const char *name;
        QString link;
        int left, fx;
    } want[] = {{7, "IC0007", QStringLiteral("Link to:") + model.Name, 15, 0},
                {9, "IC0009", QStringLiteral("Link to:") + model.Name, 65, 90}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TFrameModel &copy = *windows[2 + i];
        EXPECT_EQ(copy.YJIDD, want[i].id);
        EXPECT_EQ(copy.Name, QString::fromLatin1(want[i].name));
        EXPECT_EQ(copy.HelpKeyword, want[i].link);
        EXPECT_EQ(copy.Left, want[i].left);
        EXPECT_EQ(copy.Top, 15);
        EXPECT_EQ(copy.Fx(), want[i].fx);
        EXPECT_EQ(copy.FocusMode(), 2);
        EXPECT_TRUE(copy.Jx());
    }
    EXPECT_EQ(windows[3]->InspectKind, QStringLiteral("SOLDER"));
    EXPECT_EQ(model.FocusMode(), 0);
    EXPECT_EQ(m_layout->NextWindowId, 9);
}

// A model that a window links to stays with S1709 while the other selected frames go; the copy
// alone can be deleted, and then the model too.
TEST_F(IcPinLayoutTest, DeleteKeepsLinkedModel)
{
    TFrameModel &model = Window(10, 10, 20, 10);
    TFrameModel &copy = Window(60, 10, 20, 10);
    copy.HelpKeyword = QStringLiteral("Link to:") + model.Name;
    TFrameModel &other = Window(110, 10, 20, 10);
    model.WriteFocusMode(2);
    other.WriteFocusMode(2);
    const QString modelName = model.Name;
    m_layout->KeyDown(Qt::Key_Delete, false, false);
    ASSERT_EQ(m_dialogs.Calls().size(), 1u);
    EXPECT_EQ(m_dialogs.Calls()[0].text,
              modelName + QLatin1Char(':') + gPublicFunc.GetMsgText(QStringLiteral("S1709")));
    EXPECT_EQ(m_dialogs.Calls()[0].kind, kDialogError);
    EXPECT_EQ(Windows(), (std::vector<TFrameModel *>{&model, &copy}));

    model.WriteFocusMode(0);
    copy.WriteFocusMode(2);
    m_layout->DeleteSelected();
    model.WriteFocusMode(2);
    m_layout->DeleteSelected();
    EXPECT_TRUE(Windows().empty());
    EXPECT_EQ(m_dialogs.Calls().size(), 1u);
}

// SpeAngle 90 turns the selection a quarter turn clockwise on the screen about its centre; nothing
// while a test runs.
TEST_F(IcPinLayoutTest, RotateTurnsClockwiseOnScreen)
{
    TFrameModel &a = Window(90, 45, 20, 10);  // centre (100, 50)
    TFrameModel &b = Window(130, 45, 20, 10); // centre (140, 50)
    a.WriteFocusMode(2);
    b.WriteFocusMode(2);
    m_testRunning = true;
    m_layout->RotateSelected(90);
    EXPECT_EQ(Centre(a), QPoint(100, 50));
    m_testRunning = false;
    m_layout->RotateSelected(90);
    EXPECT_EQ(Centre(a), QPoint(120, 30));
    EXPECT_EQ(Centre(b), QPoint(120, 70));
    EXPECT_EQ(a.Fx(), 270);
    EXPECT_EQ(QSize(a.Width, a.Height), QSize(10, 20));
}

// A Shift press aims the selected frames from their centre at the point, counter-clockwise with y up;
// a press on the centre keeps the angles.
TEST_F(IcPinLayoutTest, ShiftPressAimsSelection)
{
    TFrameModel &a = Window(90, 45, 20, 10, 0); // centre (100, 50)
    a.WriteFocusMode(2);
    const struct
    {
        QPoint point;
        int angle;
    } cases[] = {{{110, 40}, 45}, {{90, 40}, 135}, {{90, 60}, 225},  {{110, 60}, 315},
                 {{130, 50}, 0},  {{100, 20}, 90}, {{100, 90}, 270}, {{60, 50}, 180}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        a.WriteFx(0);
        a.Left = 90;
        a.Top = 45;
        FieldFrames::UpdateFrameBounds(a);
        // The centre of the selection stays (100, 50) for the box of any angle used here.
        a.Left = 100 - a.Width / 2;
        a.Top = 50 - a.Height / 2;
        m_layout->MouseDown(c.point, true);
        EXPECT_FALSE(m_layout->Dragging);
        EXPECT_EQ(a.Fx(), c.angle);
    }
    a.WriteFx(30);
    FieldFrames::UpdateFrameBounds(a);
    int x = 0, y = 0, body = 0;
    FieldFrames::GetFramesCentre(-1, m_panel, x, y, body);
    m_layout->MouseDown(QPoint(x, y), true);
    EXPECT_EQ(a.Fx(), 30);
}

// Ctrl and an arrow move the focused frames a pixel; Shift and an arrow resize them on the screen,
// width1 or height1 by their angle; the focused frames' pictures follow.
TEST_F(IcPinLayoutTest, ArrowKeysMoveAndResize)
{
    TFrameModel &flat = Window(20, 20, 30, 10, 0);
    TFrameModel &upright = Window(80, 20, 30, 10, 90);
    flat.WriteFocusMode(2);
    upright.WriteFocusMode(2);
    m_layout->KeyDown(Qt::Key_Right, false, true);
    m_layout->KeyDown(Qt::Key_Down, false, true);
    EXPECT_EQ(QPoint(flat.Left, flat.Top), QPoint(21, 21));
    EXPECT_EQ(QPoint(upright.Left, upright.Top), QPoint(81, 21));
    m_layout->KeyDown(Qt::Key_Right, true, false); // wider on the screen
    m_layout->KeyDown(Qt::Key_Up, true, false);    // lower on the screen
    EXPECT_EQ(QSize(flat.width1(), flat.height1()), QSize(31, 9));
    EXPECT_EQ(QSize(upright.width1(), upright.height1()), QSize(29, 11));
    EXPECT_EQ(QSize(upright.Width, upright.Height), QSize(11, 29));
    // The pass over the focused frames ends on the first one from the back.
    EXPECT_EQ(m_layout->CurrentFrame, &flat);
    EXPECT_EQ(m_layout->WindowPicture.Width(), 31);
}

TEST(IcPinNames, LastFourDigitsOfIdPlus10000)
{
    const struct
    {
        int id;
        const char *name;
    } cases[] = {{7, "IC0007"}, {0, "IC0000"}, {9999, "IC9999"}, {10000, "IC0000"}, {123456, "IC3345"}};
    for (const auto &c : cases)
        EXPECT_EQ(IcPinLayout::WindowName(QStringLiteral("IC"), c.id), QString::fromLatin1(c.name)) << c.id;
}

} // namespace
