// Automatic locate and automatic drawing on the field view of the simulated machine with the
// demonstration program: components put off their place come back with all their windows, the
// selection and border rules, one locate at a time, the model and its refusals, and a second chip
// drawn where it is, linked to the model, never over the drawn one or outside the mark block.
#include "editor/AutoLocate.h"
#include "editor/FrmMain.h"
#include "foundation/ForwardingHelperHost.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "tests/editor/FieldViewFixture.h"
#include "tests/support/CalibratedLens.h"
#include "vision/BitmapPrimitives.h"
#include "vision/PictureCodecs.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

constexpr double kShiftX = 0.3, kShiftY = -0.2;

struct Place
{
    double xmm = 0, ymm = 0;
    std::map<int, QPointF> windows; // YJIDD -> board mm
};

Place PlaceOf(int compId)
{
    Place p;
    const CompRow row = ReadComp(compId);
    p.xmm = row.xmm;
    p.ymm = row.ymm;
    AllRows all(Windows());
    for (Windows().First(); !Windows().Eof(); Windows().Next()) {
        int yjid = 0, yjidd = 0;
        Windows().GetYjidYjidd(yjid, yjidd);
        double x = 0, y = 0;
        Windows().GetXmmYmm(x, y);
        if (yjid == compId)
            p.windows[yjidd] = {x, y};
    }
    return p;
}

// The linked components whose body frame lies well inside the view (the locate skips the others).
std::vector<int> LocatableComps(TFrmAoiFov &view)
{
    std::vector<int> ids;
    for (int id : CompsOnView(view)) {
        TFrameModel &body = BodyOf(view, id);
        if (body.IsBody && body.Linked && body.Left > 40 && body.Top > 40 &&
            body.Left + body.Width < view.PictureWidth() - 40 &&
            body.Top + body.Height < view.PictureHeight() - 40)
            ids.push_back(id);
    }
    return ids;
}

void ExpectPlace(const Place &actual, const Place &expected, double tolerance, const char *what)
{
    EXPECT_NEAR(actual.xmm, expected.xmm, tolerance) << what;
    EXPECT_NEAR(actual.ymm, expected.ymm, tolerance) << what;
    ASSERT_EQ(actual.windows.size(), expected.windows.size()) << what;
    for (const auto &[id, point] : expected.windows) {
        EXPECT_NEAR(actual.windows.at(id).x(), point.x(), tolerance) << what << " window " << id;
        EXPECT_NEAR(actual.windows.at(id).y(), point.y(), tolerance) << what << " window " << id;
    }
}

// The scenario on the view after the marks were measured (the board transform in force), with the
// first component under the camera.
void WithCorrectedView(const std::function<void(TFrmAoiFov &, int)> &scenario)
{
    WithFieldView([&](TFrmAoiFov &view, int) {
        // A new machine's settings map machine to picture only; the camera calibration gives both ways.
        CalibratedLens lens(gPixelsPerMm.load());
        view.RunMarkCorrection();
        TSideDataManage &doc = *gSideDataManage;
        const int mark = doc.FirstMarkOfSide();
        ASSERT_TRUE(doc.IsMarkValid(mark));
        ASSERT_TRUE(doc.Marks[static_cast<size_t>(mark)].Found);
        const int yjid = ShowFirstComponent(view);
        ASSERT_FALSE(FramesOf(view, yjid).empty());
        scenario(view, yjid);
    });
}

// Puts the components off their place and rebuilds the frames.
void Shift(TFrmAoiFov &view, const std::vector<int> &ids, double dx, double dy)
{
    for (int id : ids)
        AutoLocate::MoveComponent(Comps(), Windows(), id, {dx, dy});
    FieldFrames::ShowCompFramesInView(false);
    ClearFocus(view);
}

// Counts the locates that start (each switches the standard links off once) and starts a second
// one from inside the first.
class NestingHost : public ForwardingHelperHost
{
public:
    TFrmAoiFov *view = nullptr;
    int offCalls = 0;
    void SetStandardLinksActive(bool on) override
    {
        ForwardingHelperHost::SetStandardLinksActive(on);
        if (on)
            return;
        ++offCalls;
        if (offCalls == 1 && view)
            view->FovGotoClick();
    }
};

TEST(FieldViewLocate, ShiftedComponentsComeBackWithAllTheirWindows)
{
    WithCorrectedView([](TFrmAoiFov &view, int) {
        const std::vector<int> ids = LocatableComps(view);
        ASSERT_GE(ids.size(), 3u);
        // The components first brought onto their place in the picture.
        view.FovGotoClick();
        std::map<int, Place> truth;
        for (int id : ids) {
            AddPinWindow(id);
            truth[id] = PlaceOf(id);
        }
        FieldFrames::ShowCompFramesInView(false);
        std::map<int, QPoint> frameAt;
        for (int id : ids)
            frameAt[id] = {BodyOf(view, id).Left, BodyOf(view, id).Top};
        Shift(view, ids, kShiftX, kShiftY);

        // "自动定位" with nothing selected does nothing.
        view.MniAutoGotoClick();
        for (int id : ids)
            EXPECT_NEAR(PlaceOf(id).xmm, truth[id].xmm + kShiftX, 1e-9);

        // "FOV 定位" locates every linked body of the view, once even when started again meanwhile.
        NestingHost host;
        host.previous = &TheStandardHelperHost();
        host.view = &view;
        SetStandardHelperHost(&host);
        FrmMain->ActOtherShowPicRealTime->setChecked(true);
        view.FovGoto->click();
        SetStandardHelperHost(host.previous);
        EXPECT_EQ(host.offCalls, 1);
        EXPECT_TRUE(FrmMain->ActOtherShowPicRealTime->isChecked());
        EXPECT_TRUE(gNcFollow.load());
        const double onePixel = 1 / gPixelsPerMm.load();
        for (int id : ids) {
            ExpectPlace(PlaceOf(id), truth[id], onePixel, "after FOV locate");
            EXPECT_NEAR(BodyOf(view, id).Left, frameAt[id].x(), 1);
            EXPECT_NEAR(BodyOf(view, id).Top, frameAt[id].y(), 1);
        }
    });
}

TEST(FieldViewLocate, SelectedFramesOnlyAndTheBorderRule)
{
    WithCorrectedView([](TFrmAoiFov &view, int) {
        const std::vector<int> ids = LocatableComps(view);
        ASSERT_GE(ids.size(), 2u);
        view.FovGotoClick();
        std::map<int, Place> truth;
        for (int id : ids)
            truth[id] = PlaceOf(id);
        Shift(view, ids, kShiftX, kShiftY);

        // Alt+G on the first component's body locates it alone.
        BodyOf(view, ids[0]).WriteFocusMode(1);
        EXPECT_TRUE(view.FormKeyDown(Qt::Key_G, Qt::AltModifier));
        ExpectPlace(PlaceOf(ids[0]), truth[ids[0]], 1 / gPixelsPerMm.load(), "selected");
        EXPECT_NEAR(PlaceOf(ids[1]).xmm, truth[ids[1]].xmm + kShiftX, 1e-9);

        // A linked body 5 pixels from the left edge is not located.
        ClearFocus(view);
        TFrameModel &body = BodyOf(view, ids[1]);
        body.Left = 5;
        body.WriteFocusMode(1);
        view.MniAutoGotoClick();
        EXPECT_NEAR(PlaceOf(ids[1]).xmm, truth[ids[1]].xmm + kShiftX, 1e-9);
        EXPECT_NEAR(PlaceOf(ids[1]).ymm, truth[ids[1]].ymm + kShiftY, 1e-9);

        // Both off their place and selected, the earlier of the panel in focus mode 1: the locate
        // ends after it.
        Shift(view, {ids[0]}, kShiftX, kShiftY);
        TFramePanel &panel = view.FramePanel();
        const auto indexOf = [&](int id) {
            for (int i = 0; i < panel.Count(); ++i)
                if (&panel.At(i) == &BodyOf(view, id))
                    return i;
            return -1;
        };
        const bool firstEarlier = indexOf(ids[0]) < indexOf(ids[1]);
        const int early = firstEarlier ? ids[0] : ids[1], late = firstEarlier ? ids[1] : ids[0];
        const Place lateBefore = PlaceOf(late);
        BodyOf(view, early).WriteFocusMode(1);
        BodyOf(view, late).WriteFocusMode(2);
        view.MniAutoGotoClick();
        ExpectPlace(PlaceOf(early), truth[early], 1 / gPixelsPerMm.load(), "the focus-1 frame");
        ExpectPlace(PlaceOf(late), lateBefore, 1e-9, "after the focus-1 frame");
    });
}

TEST(FieldViewModel, SetFromAFrameAndRefusals)
{
    WithCorrectedView([](TFrmAoiFov &view, int yjid) {
        ClearFocus(view);
        EXPECT_TRUE(view.FormKeyDown(Qt::Key_Z, Qt::ControlModifier));
        EXPECT_TRUE(LastTimed("S1382"));

        TFrameModel &body = BodyOf(view, yjid);
        body.WriteFocusMode(1);
        view.ActAsModel->trigger();
        const int standardId = CompField(yjid, "StandardID").toInt();
        ASSERT_GT(standardId, 0);
        EXPECT_EQ(view.ModelStandardId(), standardId);
        EXPECT_DOUBLE_EQ(view.ModelPixelsPerMm(), gPixelsPerMm.load());
        EXPECT_FALSE(view.ModelCompTypeId().isEmpty());

        // A frame without a standard image clears the model.
        body.WriteImageid(0);
        view.ActAsModelExecute();
        EXPECT_TRUE(LastTimed("S1377"));
        EXPECT_EQ(view.ModelStandardId(), 0);

        // A model that matches best turned by 270 degrees: FraBody at 270, as high as the model is wide.
        const Bitmap24 picture = FromQImage(view.Picture());
        Bitmap24 model;
        FieldFrames::CropFrameImage(picture, body, model);
        RotateBitmap(model, 90);
        ClearFocus(view);
        for (TFrameModel *frame : FramesOf(view, yjid))
            frame->Visible = false; // the component itself is not masked
        view.FindModelInView(view.FramePanel(), picture, gPixelsPerMm.load(), model);
        EXPECT_EQ(view.FraBody->Fx(), 270);
        EXPECT_EQ(view.FraBody->width1(), model.Width());
        EXPECT_EQ(view.FraBody->Height, model.Width());
        EXPECT_EQ(view.FraBody->Width, model.Height());

        // A standard without a body image cannot be the model.
        view.SetModelStandard(987654);
        EXPECT_TRUE(LastTimed("S1574"));
    });
}

// R1 and R2 are the same chip 6 mm apart; R2's component is deleted and drawn again.
TEST(FieldViewAutoDraw, DrawsTheSecondChipWhereItIsLinkedToTheModel)
{
    WithCorrectedView([](TFrmAoiFov &view, int) {
        const auto idOf = [](const char *loc) {
            AllRows all(Comps());
            for (Comps().First(); !Comps().Eof(); Comps().Next()) {
                int w = 0, h = 0, jd = 0, id = 0;
                QString name, l;
                Comps().GetSizeAngleName(w, h, jd, name, l);
                Comps().GetYJID(id);
                if (l == QLatin1String(loc))
                    return id;
            }
            return 0;
        };
        const int r1 = idOf("R1"), r2 = idOf("R2");
        ASSERT_GT(r1, 0);
        ASSERT_GT(r2, 0);
        const Place r2Place = PlaceOf(r2);
        const Place r1Place = PlaceOf(r1);
        const int standardId = CompField(r1, "StandardID").toInt();
        FieldViewEditing::DeleteComponent(Comps(), Windows(), r2);
        FieldFrames::ShowCompFramesInView(false);
        ClearFocus(view);

        // The drawing starts disabled (a copy enables it) and needs a model and shown components.
        EXPECT_FALSE(view.ActAutoDrawFrame->isEnabled());
        view.ActAutoDrawFrame->setEnabled(true);
        view.ActAutoDrawFrameExecute();
        EXPECT_TRUE(LastTimed("S1385"));
        EXPECT_TRUE(view.ViewIdle());
        EXPECT_TRUE(view.KeysEnabled());
        EXPECT_TRUE(view.ActAutoDrawFrame->isEnabled());
        FrmMain->ActEditViewComp->setChecked(false);
        view.ActAutoDrawFrameExecute();
        EXPECT_TRUE(LastTimed("S1370"));
        FrmMain->ActEditViewComp->setChecked(true);
        FieldFrames::ShowCompFramesInView(false);

        BodyOf(view, r1).WriteFocusMode(1);
        view.ActAsModelExecute();
        ASSERT_EQ(view.ModelStandardId(), standardId);
        const int highest = gdsProgMain->YJID();
        EXPECT_TRUE(view.FormKeyDown(Qt::Key_Space, Qt::NoModifier));
        EXPECT_TRUE(view.ViewIdle());
        EXPECT_TRUE(view.KeysEnabled());
        EXPECT_TRUE(view.ActAutoDrawFrame->isEnabled());
        EXPECT_EQ(view.FraBody->Fx() % 180, 0);
        EXPECT_FALSE(FrmMain->ResultPanel->text().isEmpty());

        const int drawn = gdsProgMain->YJID();
        ASSERT_EQ(drawn, highest + 1);
        ASSERT_TRUE(CompExists(drawn));
        EXPECT_EQ(CompField(drawn, "StandardID").toInt(), standardId);
        const Place place = PlaceOf(drawn);
        const double onePixel = 1 / gPixelsPerMm.load();
        EXPECT_NEAR(place.xmm, r2Place.xmm, 1.5 * onePixel);
        EXPECT_NEAR(place.ymm, r2Place.ymm, 1.5 * onePixel);
        EXPECT_GT(std::hypot(place.xmm - r1Place.xmm, place.ymm - r1Place.ymm), 1.0);
        EXPECT_EQ(place.windows.size(), r1Place.windows.size());
        // The new component's frames are selected.
        ASSERT_FALSE(FramesOf(view, drawn).empty());
        for (TFrameModel *frame : FramesOf(view, drawn))
            EXPECT_EQ(frame->FocusMode(), 2);

        // With R2 free again and the mark block ending below it, nothing is drawn at R2 or R1.
        TSideDataManage &doc = *gSideDataManage;
        TMarkData &mark = doc.Marks[static_cast<size_t>(doc.CurrentMark)];
        FieldViewEditing::DeleteComponent(Comps(), Windows(), drawn);
        const double savedHeight = mark.zby1;
        mark.zby1 = (r1Place.ymm + r2Place.ymm) / 2 - mark.zby0;
        FieldFrames::ShowCompFramesInView(false);
        view.ActAutoDrawFrameExecute();
        const int again = gdsProgMain->YJID();
        if (CompExists(again)) {
            const Place p = PlaceOf(again);
            EXPECT_GT(std::hypot(p.xmm - r2Place.xmm, p.ymm - r2Place.ymm), 1.0);
            EXPECT_GT(std::hypot(p.xmm - r1Place.xmm, p.ymm - r1Place.ymm), 1.0);
            EXPECT_LE(p.ymm, mark.zby0 + mark.zby1 + 0.5);
        }
        mark.zby1 = savedHeight;
    });
}

} // namespace
