// The field view docked in the main window of the simulated machine with the demonstration program
// open: frames over the components under the camera, edited with mouse and keys and written back
// into the program, the stage jogged, the picture moved to a click, camera positions added and the
// cross-hair drawn into the picture.
#include "editor/FrmAoiFov.h"
#include "tests/editor/FieldViewFixture.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrameGenerator.h"
#include "editor/FrmMain.h"
#include "editor/MyFrame.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/FovTools.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "tests/e2e/MachineSession.h"
#include "vision/Bitmap24.h"
#include "vision/PictureCodecs.h"
#include "vision/Zbzh.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDockWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>


// Shift-click straight left of the centre turns the component to 180 degrees and stores it; with
// nothing selected nothing turns and nothing is stored; a click on the centre is ignored.
TEST(FieldViewMouse, ShiftClickTurnsTheSelectedComponent)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        ClearFocus(view);
        const CompRow before = ReadComp(yjid);
        TFrameModel &body = BodyOf(view, yjid);
        const int fxBefore = body.Fx();
        int cx = 0, cy = 0, bodyAngle = 0;
        FieldFrames::GetFramesCentre(yjid, view.FramePanel(), cx, cy, bodyAngle);
        view.ImgMainMouseDown(MouseButton::Left, {true, false}, cx - 40, cy);
        EXPECT_EQ(body.Fx(), fxBefore);
        const CompRow untouched = ReadComp(yjid);
        EXPECT_EQ(untouched.xmm, before.xmm);
        EXPECT_EQ(untouched.ymm, before.ymm);
        EXPECT_EQ(untouched.jd, before.jd);

        body.WriteFocusMode(1);
        view.ImgMainMouseDown(MouseButton::Left, {true, false}, cx, cy);
        EXPECT_EQ(body.Fx(), fxBefore);

        view.ImgMainMouseDown(MouseButton::Left, {true, false}, cx - 40, cy);
        EXPECT_EQ(body.Fx(), 180);
        EXPECT_EQ(ReadComp(yjid).jd, 180);
        EXPECT_FALSE(view.DragArmed());
    });
}

// The keys reach the popup actions: Delete with Shift or Alt deletes, Ctrl with a digit does
// nothing, outside edit mode nothing runs, and Escape is always taken.
TEST(FieldViewKeysOnTheForm, DeleteAndDigits)
{
    WithFieldView([](TFrmAoiFov &view, int) {
        std::map<QString, int> triggered;
        for (QAction *action : view.ActPop->actions())
            QObject::connect(action, &QAction::triggered, &view,
                             [&triggered, action] { ++triggered[action->objectName()]; });
        EXPECT_TRUE(view.FormKeyDown(Qt::Key_Delete, Qt::ShiftModifier));
        EXPECT_TRUE(view.FormKeyDown(Qt::Key_Delete, Qt::AltModifier));
        EXPECT_EQ(triggered[QStringLiteral("ActDel")], 2);
        for (int digit = Qt::Key_0; digit <= Qt::Key_9; ++digit)
            EXPECT_FALSE(view.FormKeyDown(digit, Qt::ControlModifier));
        EXPECT_TRUE(view.FormKeyDown(Qt::Key_C, Qt::ControlModifier));
        EXPECT_EQ(triggered[QStringLiteral("ActCopy")], 1);
        gEditMode = false;
        EXPECT_FALSE(view.FormKeyDown(Qt::Key_Delete, {}));
        EXPECT_TRUE(view.FormKeyDown(Qt::Key_Escape, {}));
        gEditMode = true;
        int total = 0;
        for (const auto &[name, count] : triggered)
            total += count;
        EXPECT_EQ(total, 3);
        EXPECT_FALSE(view.KeyBusy());
    });
}

// Shift+left on a frame at 180 degrees shrinks it from the left (its right edge stays); Shift+up
// at 270 degrees shrinks it and keeps its top; Ctrl moves by one pixel.
TEST(FieldViewKeysOnTheForm, ShiftArrowsResizeByTheAngle)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        TFrameModel &frame = BodyOf(view, yjid);
        frame.Linked = false;
        frame.WriteImageid(0);
        frame.WriteFocusMode(1);
        frame.WriteFx(180);
        const int right = frame.Left + frame.Width;
        const int width1 = frame.width1();
        ASSERT_TRUE(view.FormKeyDown(Qt::Key_Left, Qt::ShiftModifier));
        EXPECT_EQ(frame.width1(), width1 - 1);
        EXPECT_EQ(frame.Left + frame.Width, right);

        frame.WriteFx(270);
        const int top = frame.Top;
        const int w270 = frame.width1();
        ASSERT_TRUE(view.FormKeyDown(Qt::Key_Up, Qt::ShiftModifier));
        EXPECT_EQ(frame.width1(), w270 - 1);
        EXPECT_EQ(frame.Top, top);

        const int left = frame.Left;
        ASSERT_TRUE(view.FormKeyDown(Qt::Key_Right, Qt::ControlModifier));
        EXPECT_EQ(frame.Left, left + 1);
    });
}

// A moved and resized frame is written with its board centre and its sizes and angle rescaled to
// the component's own resolution; a frame whose window row is gone is hidden and nothing written.
TEST(FieldViewWriteBack, FrameRescaledToTheComponentResolution)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        TSideDataManage &doc = *gSideDataManage;
        TdsNcCompM &comps = *doc.NcCompM;
        ASSERT_TRUE(comps.Locate(QStringLiteral("YJID"), yjid));
        const double ppm = gPixelsPerMm;
        comps.Edit();
        comps.SetMmvsp1(ppm * 2);
        ASSERT_TRUE(comps.Post());
        TFrameModel &frame = BodyOf(view, yjid);
        frame.Linked = false;
        frame.WriteImageid(0);
        frame.WriteFx(90);
        frame.WriteWidth1(60);
        frame.WriteHeight1(31);
        frame.Left += 7;
        frame.Top -= 3;
        frame.Repaint();
        view.StoreFocusedFrame(frame);

        TdsNcCompD &windows = *doc.NcCompD;
        ASSERT_TRUE(comps.Locate(QStringLiteral("YJID"), yjid));
        ASSERT_TRUE(windows.Locate(QStringLiteral("YJIDD"), frame.YJIDD));
        int w = 0, h = 0, jd = 0;
        windows.GetSizeAngle(w, h, jd);
        EXPECT_EQ(w, 120);
        EXPECT_EQ(h, 62);
        EXPECT_EQ(jd, 90);
        double x = 0, y = 0, mx = 0, my = 0, bx = 0, by = 0;
        windows.GetXmmYmm(x, y);
        const FieldViewStore::FieldGeometry field = view.CurrentField();
        FieldViewStore::PixelToMachinePos(field, frame.Left + frame.Width / 2.0,
                                          frame.Top + frame.Height / 2.0, mx, my);
        FieldViewStore::MachineToBoardPos(doc.CurrentMark, mx, my, bx, by);
        EXPECT_NEAR(x, bx, 1e-9);
        EXPECT_NEAR(y, by, 1e-9);

        // The window row deleted meanwhile: the frame is hidden, no row is written or added.
        windows.Delete();
        const int rows = windows.RecordCount();
        frame.Visible = true;
        frame.Left += 5;
        view.StoreFocusedFrame(frame);
        EXPECT_FALSE(frame.Visible);
        EXPECT_EQ(windows.RecordCount(), rows);
        EXPECT_FALSE(windows.Locate(QStringLiteral("YJIDD"), frame.YJIDD));
    });
}

// A component moved into another mark block's area gets that block's MarkID.
TEST(FieldViewWriteBack, MovedIntoAnotherMarkBlock)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        TSideDataManage &doc = *gSideDataManage;
        const CompRow before = ReadComp(yjid);
        const int oldMark = before.markId >= 0 ? before.markId : doc.FirstMarkOfSide();
        ASSERT_TRUE(doc.IsMarkValid(oldMark));
        const int newMark = static_cast<int>(doc.Marks.size());
        doc.AddMark(newMark);
        ASSERT_TRUE(doc.IsMarkValid(newMark));
        TMarkData &added = doc.Marks[static_cast<size_t>(newMark)];
        const TMarkData &old = doc.Marks[static_cast<size_t>(oldMark)];
        added.SideName = doc.SideName;
        added.Transform = old.Transform;
        added.Found = true;
        // The new block covers the component's new place, the old one no longer does.
        added.zbx0 = before.xmm - 20;
        added.zby0 = before.ymm - 20;
        added.zbx1 = 40;
        added.zby1 = 40;
        TMarkData &oldBlock = doc.Marks[static_cast<size_t>(oldMark)];
        oldBlock.zbx0 = before.xmm + 30;
        oldBlock.zby0 = before.ymm + 30;
        oldBlock.zbx1 = 10;
        oldBlock.zby1 = 10;
        BodyOf(view, yjid).WriteFocusMode(1);
        ASSERT_TRUE(view.FormKeyDown(Qt::Key_Right, Qt::ControlModifier));
        EXPECT_EQ(ReadComp(yjid).markId, newMark);
    });
}

// Move-to brings the clicked board point to the picture centre within a pixel.
TEST(FieldViewMouse, MoveToCentresTheClickedPoint)
{
    WithFieldView([](TFrmAoiFov &view, int) {
        view.PanTools->setProperty("tag", 300);
        const FieldViewStore::FieldGeometry field = view.CurrentField();
        const int px = field.width / 2 + 120, py = field.height / 2 - 70;
        double mx = 0, my = 0;
        FieldViewStore::PixelToMachinePos(field, px, py, mx, my);
        view.ImgMainMouseDown(MouseButton::Left, {}, px, py);
        const FieldViewStore::FieldGeometry moved = view.CurrentField();
        double cx = 0, cy = 0;
        MachineToPixel(moved.width, moved.height, mx, my, moved.centreX, moved.centreY, cx, cy);
        EXPECT_NEAR(cx, moved.width / 2.0, 1.0);
        EXPECT_NEAR(cy, moved.height / 2.0, 1.0);
        EXPECT_TRUE(view.PanViewMain->Picture().Enabled);
        EXPECT_GT(ComponentFrameCount(view), 0);
    });
}

// A step with the stage past PcbY0 - 35 mm leaves the frames hidden and marks the board as moved;
// the offline station redraws them.
TEST(FieldViewJogOnTheForm, StepNearTheLoadingEdge)
{
    WithFieldView([](TFrmAoiFov &view, int) {
        double x = 0, y = 0;
        gMotion->GetXY(0, x, y);
        int machineId = 0;
        QString machineNo, tmp1;
        double pcbX0 = 0, pcbY0 = 0;
        ASSERT_TRUE(gdsMachine->GetMachineInfo(machineId, machineNo, tmp1, pcbX0, pcbY0));
        gdsMachine->Edit();
        ASSERT_TRUE(gdsMachine->SetMachineInfo(machineId, machineNo, tmp1, pcbX0, y + 20));
        ASSERT_TRUE(gdsMachine->Post());
        view.CkbViewFrame->setChecked(true);
        gBoardMoved = 0;
        gOfflineStation = false;
        view.BtnLeftStepClick(view.BtnDownStep);
        EXPECT_EQ(ComponentFrameCount(view), 0);
        EXPECT_EQ(gBoardMoved.load(), 1);

        gBoardMoved = 0;
        gOfflineStation = true;
        FrmMain->ActEditViewComp->setChecked(true);
        view.BtnLeftStepClick(view.BtnUpStep);
        gOfflineStation = false;
        EXPECT_EQ(gBoardMoved.load(), 0);
        EXPECT_GT(ComponentFrameCount(view), 0);

        // Far from the edge the frames come back.
        gdsMachine->Edit();
        gdsMachine->SetMachineInfo(machineId, machineNo, tmp1, pcbX0, y + 100);
        gdsMachine->Post();
        view.BtnLeftStepClick(view.BtnLeftStep);
        EXPECT_EQ(gBoardMoved.load(), 0);
        EXPECT_GT(ComponentFrameCount(view), 0);
    });
}

// A camera position is added at the rounded stage position as a manual one; none past the board
// height + 10 mm.
TEST(FieldViewCameraPositions, AddedAsManualPositions)
{
    WithFieldView([](TFrmAoiFov &view, int) {
        TSideDataManage &doc = *gSideDataManage;
        TdsJtData &positions = *doc.MarkJT0;
        const int rows = positions.RecordCount();
        view.ActAddJt->trigger();
        ASSERT_EQ(positions.RecordCount(), rows + 1);
        double x = 0, y = 0, sx = 0, sy = 0;
        gMotion->GetXY(2, sx, sy);
        positions.GetXmmYmm(x, y);
        EXPECT_NEAR(x, sx, 0.005 + 1e-9);
        EXPECT_NEAR(y, sy, 0.005 + 1e-9);
        EXPECT_EQ(positions.GetFieldValue(QStringLiteral("InnerID")).toInt(), -2);
        bool manual = false;
        positions.GetManualSet(manual);
        EXPECT_TRUE(manual);
        int jt = 0;
        positions.GetJt(jt);
        EXPECT_EQ(jt, 1);
        QString side;
        positions.GetSideName(side);
        EXPECT_EQ(side, doc.SideName);

        EXPECT_TRUE(FieldViewStore::AddCameraPosition(10, doc.PcbHeightMm + 10));
        EXPECT_FALSE(FieldViewStore::AddCameraPosition(10, doc.PcbHeightMm + 10.02));
        EXPECT_EQ(positions.RecordCount(), rows + 2);
    });
}

// The cross-hair drawn into the picture: one tick per mm on both sides of the centre, every fifth
// twice as long.
TEST(FieldViewCrosshairOnThePicture, TicksCountedOnThePicture)
{
    WithFieldView([](TFrmAoiFov &view, int) {
        FrmMain->ActOtherShowPlus->setChecked(true);
        int noJt = 0, noBZ = 0, ng = 0, ok = 0, fq = 0, cross = 0, jtlj = 0;
        gdsSysConfigure->GetColors(noJt, noBZ, ng, ok, fq, cross, jtlj);
        const int w = gCameraWidth, h = gCameraHeight;
        view.ShowPicture(Bitmap24(w, h));
        const QImage &picture = view.Picture();
        ASSERT_EQ(picture.width(), w);
        const double px = gAoiSys.PixelsPerMmX > 0 ? gAoiSys.PixelsPerMmX : gPixelsPerMm.load();
        const QColor colour = ToQColor(static_cast<TColor>(cross));
        // Crossings of a row with the ticks, leaving out the centre lines.
        const auto crossings = [&](int row) {
            int count = 0;
            for (int x = 0; x < w; ++x)
                if (std::abs(x - w / 2) > 3 && picture.pixelColor(x, row) == colour &&
                    (x == 0 || picture.pixelColor(x - 1, row) != colour))
                    ++count;
            return count;
        };
        int all = 0, doubled = 0;
        const int n = static_cast<int>(std::lround(w / px / 2));
        for (int i = 1; i <= n; ++i)
            for (const double tx : {w / 2.0 + i * px, w / 2.0 - i * px})
                if (std::lround(tx) >= 0 && std::lround(tx) < w) {
                    ++all;
                    doubled += i % 5 == 0;
                }
        ASSERT_GT(doubled, 0);
        EXPECT_EQ(crossings(static_cast<int>(std::lround(h / 2.0 - px / 4))), all);
        EXPECT_EQ(crossings(static_cast<int>(std::lround(h / 2.0 - px * 0.75))), doubled);
    });
}

// The form facade reaches the docked view: the mark box is its frame control, a picture shown
// through the facade lands in the view, and the template frames outlive the component frames.
TEST(FieldViewFacade, MarkBoxPictureAndTemplates)
{
    WithFieldView([](TFrmAoiFov &view, int) {
        gFormPublicFunc->ShowMarkBox(10, 20, 30, 40);
        EXPECT_TRUE(view.MarkBox->Visible);
        EXPECT_EQ(view.MarkBox->Left, 10);
        EXPECT_EQ(view.MarkBox->Top, 20);
        EXPECT_EQ(view.MarkBox->width1(), 30);
        EXPECT_EQ(view.MarkBox->height1(), 40);
        gFormPublicFunc->HideMarkBox();
        EXPECT_FALSE(view.MarkBox->Visible);

        FrmMain->ActOtherShowPlus->setChecked(false);
        Bitmap24 picture(gCameraWidth, gCameraHeight);
        uint8_t *pixel = picture.Pixel(5, 5);
        pixel[0] = 0x20;
        pixel[1] = 0x40;
        pixel[2] = 0x60;
        gFormPublicFunc->ShowFieldPicture(picture);
        EXPECT_EQ(view.Picture().pixelColor(5, 5), ToQImage(picture).pixelColor(5, 5));
        EXPECT_NE(view.Picture().pixelColor(5, 5), QColor(Qt::black));

        FieldFrames::ShowCompFramesInView(false);
        EXPECT_GT(ComponentFrameCount(view), 0);
        FovTools::FreeFrames(view.FramePanel());
        EXPECT_EQ(ComponentFrameCount(view), 0);
        for (const char *name : {"FraBody", "Fra00", "Fra08", "FraBFH", "MarkBox"})
            EXPECT_TRUE(view.PanViewMain->findChild<Tmyframe *>(QString::fromLatin1(name))) << name;
    });
}

namespace {

// One stored window as read back from the program.
struct WindowRow
{
    int yjidd = 0;
    QString kind;
    QString hint;
    bool jx = false;
    bool isBody = false;
};

std::vector<WindowRow> WindowsOf(int yjid)
{
    std::vector<WindowRow> rows;
    TSideDataManage &doc = *gSideDataManage;
    if (!doc.NcCompM->Locate(QStringLiteral("YJID"), yjid))
        return rows;
    TdsNcCompD &windows = *doc.NcCompD;
    for (windows.First(); !windows.Eof(); windows.Next()) {
        int owner = 0, yjidd = 0;
        windows.GetYjidYjidd(owner, yjidd);
        if (owner != yjid)
            continue;
        WindowRow row;
        row.yjidd = yjidd;
        bool needInspect = false;
        QString loc;
        int imgId = 0;
        windows.GetWindowFlags(row.jx, needInspect, row.isBody, row.kind, loc, imgId);
        row.hint = windows.GetFieldValue(QStringLiteral("Hint")).toString();
        rows.push_back(row);
    }
    return rows;
}

int TimedMessagesWith(const QString &id)
{
    int count = 0;
    const QString text = gPublicFunc.GetMsgText(id);
    for (const ScriptedDialogs::Call &call : tSession->Dialogs().Calls())
        count += call.what == ScriptedDialogs::What::TimedMessage && call.text.startsWith(text) ? 1 : 0;
    return count;
}

// A left drag on the picture from (x0, y0) to (x1, y1) with the tool of the tag.
void DragWith(TFrmAoiFov &view, int tag, int x0, int y0, int x1, int y1)
{
    view.ToolButton(tag)->click();
    view.ImgMainMouseDown(MouseButton::Left, {}, x0, y0);
    view.ImgMainMouseMove({}, (x0 + x1) / 2, (y0 + y1) / 2);
    view.ImgMainMouseMove({}, x1, y1);
    view.ImgMainMouseUp(MouseButton::Left, {}, x1, y1);
}

void CentreOf(TFrmAoiFov &view, int yjid, int &cx, int &cy)
{
    int angle = 0;
    FieldFrames::GetFramesCentre(yjid, view.FramePanel(), cx, cy, angle);
}

} // namespace

// A drag with each drawing tool over the first component's place makes one new component of the
// tool's type with one window per laid-out frame, the kinds of the layout and the focus modes of
// the copies; the preview shows the template frames meanwhile.
TEST(FrameGeneratorOnTheView, EveryToolStoresItsComponent)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        using namespace FrameGenerator;
        int standardId = 0;
        if (gdsStandardM && gdsStandardM->HasRecords()) {
            gdsStandardM->First();
            gdsStandardM->GetStandardID(standardId);
        }
        SetStandardLibrary({nullptr, [] { return true; }, [standardId] { return standardId; }});
        int cx = 0, cy = 0;
        CentreOf(view, yjid, cx, cy);
        const QString shotDir = qEnvironmentVariable("AOI_TOOL_SHOTS");
        const int mode = gSideDataManage->AppliModelID;
        for (const ToolButton &tool : ToolButtons()) {
            if (tool.tag == kToolSelect || tool.tag == kToolMoveTo)
                continue;
            SCOPED_TRACE(tool.name);
            // Shown components again after the previous drag.
            FrmMain->ActEditViewComp->setChecked(true);
            const int before = gdsProgMain->YJID();
            const Drag drag{cx - 40, cy + 15, cx + 40, cy - 15};
            view.ToolButton(tool.tag)->click();
            EXPECT_EQ(view.PanTools->property("tag").toInt(), tool.tag);
            EXPECT_EQ(view.PanTools->toolTip(), QString::fromLatin1(tool.keyword));
            view.ImgMainMouseDown(MouseButton::Left, {}, drag.downX, drag.downY);
            view.ImgMainMouseMove({}, drag.curX, drag.curY);
            const Layout layout = LayoutTool(tool.tag, drag, mode, true);
            Tmyframe *templates[] = {view.FraBody, view.Fra00, view.Fra01, view.Fra02, view.Fra03, view.Fra04,
                                     view.Fra05,   view.Fra06, view.Fra07, view.Fra08, view.FraBFH};
            for (const FrameSpec &spec : layout.frames) {
                EXPECT_EQ(templates[spec.frame]->Visible, spec.shown) << spec.frame;
                EXPECT_EQ(templates[spec.frame]->Left, spec.left) << spec.frame;
                EXPECT_EQ(templates[spec.frame]->Fx(), spec.fx) << spec.frame;
            }
            if (!shotDir.isEmpty()) {
                // The preview alone, around the drag and enlarged.
                std::vector<TFrameModel *> hidden;
                TFramePanel &panel = view.FramePanel();
                for (int i = 0; i < panel.Count(); ++i)
                    if (!panel.At(i).Fixed && panel.At(i).Visible) {
                        panel.At(i).Visible = false;
                        hidden.push_back(&panel.At(i));
                    }
                const QRect around(cx - 100, cy - 80, 200, 160);
                view.PanViewMain->grab(around).scaled(600, 480).save(
                    shotDir + QStringLiteral("/") + QString::fromLatin1(tool.name) + QStringLiteral(".png"));
                for (TFrameModel *frame : hidden)
                    frame->Visible = true;
            }
            view.ImgMainMouseUp(MouseButton::Left, {}, drag.curX, drag.curY);
            for (Tmyframe *frame : templates)
                EXPECT_FALSE(frame->Visible);

            const int yjidNew = gdsProgMain->YJID();
            ASSERT_EQ(yjidNew, before + 1);
            ASSERT_TRUE(gSideDataManage->NcCompM->Locate(QStringLiteral("YJID"), yjidNew));
            if (tool.tag == kToolCompLib) {
                // The library component is linked to the library's current standard at once, which
                // gives it the standard's type and windows.
                int linked = 0;
                gSideDataManage->NcCompM->GetStandardID(linked);
                EXPECT_EQ(linked, standardId);
                EXPECT_FALSE(WindowsOf(yjidNew).empty());
                continue;
            }
            QString type;
            gSideDataManage->NcCompM->GetCompTypeID(type);
            EXPECT_EQ(type, QString::fromLatin1(tool.keyword));
            const std::vector<WindowRow> rows = WindowsOf(yjidNew);
            std::vector<const FrameSpec *> stored;
            for (const FrameSpec &spec : layout.frames)
                if (spec.stored)
                    stored.push_back(&spec);
            ASSERT_EQ(rows.size(), stored.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                if (!stored[i]->kind.isEmpty())
                    EXPECT_EQ(rows[i].kind, stored[i]->kind) << i;
                EXPECT_EQ(rows[i].jx, stored[i]->jx) << i;
                EXPECT_EQ(rows[i].hint, stored[i]->hint) << i;
            }
            const std::vector<TFrameModel *> copies = FramesOf(view, yjidNew);
            ASSERT_EQ(copies.size(), stored.size());
            for (size_t i = 0; i < copies.size(); ++i) {
                EXPECT_EQ(copies[i]->FocusMode(), stored[i]->hint == QStringLiteral("1") ? 1 : 2) << i;
                EXPECT_EQ(copies[i]->YJIDD, rows[i].yjidd) << i;
            }
        }
        // The edge tool, the last one, gives the body template its own kind back.
        EXPECT_EQ(view.FraBody->InspectKind, QStringLiteral("OTHER"));
        SetStandardLibrary({});
    });
}

// What a drag refuses: no mark block (also for the select tool), a drag under 20 pixels, a centre
// outside the mark area (the id is used up, no window stored) and the library tool with an empty
// library (the id is used up too).
TEST(FrameGeneratorOnTheView, FailuresCreateNothing)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        using namespace FrameGenerator;
        int cx = 0, cy = 0;
        CentreOf(view, yjid, cx, cy);
        TSideDataManage &doc = *gSideDataManage;
        const int comps = doc.NcCompM->RecordCount();
        const int mark = doc.CurrentMark;
        ASSERT_GE(mark, 0);

        doc.CurrentMark = -1;
        const int yjidBefore = gdsProgMain->YJID();
        DragWith(view, kToolU3, cx - 40, cy - 15, cx + 40, cy + 15);
        DragWith(view, kToolSelect, cx - 40, cy - 15, cx + 40, cy + 15);
        EXPECT_EQ(TimedMessagesWith(QStringLiteral("S2373")), 2);
        EXPECT_EQ(gdsProgMain->YJID(), yjidBefore);
        doc.CurrentMark = mark;

        DragWith(view, kToolU3, cx, cy, cx + 10, cy + 9);
        EXPECT_EQ(gdsProgMain->YJID(), yjidBefore);
        EXPECT_EQ(doc.NcCompM->RecordCount(), comps);

        TMarkData &area = doc.Marks[static_cast<size_t>(mark)];
        const double zbx0 = area.zbx0;
        area.zbx0 += 100000;
        DragWith(view, kToolU3, cx - 40, cy - 15, cx + 40, cy + 15);
        area.zbx0 = zbx0;
        EXPECT_EQ(gdsProgMain->YJID(), yjidBefore + 1);
        EXPECT_EQ(TimedMessagesWith(QStringLiteral("S2372")), 1);
        EXPECT_EQ(doc.NcCompM->RecordCount(), comps);
        EXPECT_TRUE(FramesOf(view, yjidBefore + 1).empty());

        SetStandardLibrary({});
        DragWith(view, kToolCompLib, cx - 40, cy - 15, cx + 40, cy + 15);
        EXPECT_EQ(gdsProgMain->YJID(), yjidBefore + 2);
        EXPECT_EQ(doc.NcCompM->RecordCount(), comps + 1);
        EXPECT_TRUE(WindowsOf(yjidBefore + 2).empty());
        EXPECT_TRUE(FramesOf(view, yjidBefore + 2).empty());
    });
}

// The select tool: the rubber band follows the drag, the release selects every frame the
// rectangle touches and the whole of a linked component, and nothing else.
TEST(FrameGeneratorOnTheView, SelectDragSelectsWhatItTouches)
{
    WithFieldView([](TFrmAoiFov &view, int yjid) {
        using namespace FrameGenerator;
        // A transistor of five windows beside the first component.
        int cx = 0, cy = 0;
        CentreOf(view, yjid, cx, cy);
        DragWith(view, kToolU3, cx - 40, cy - 15, cx + 40, cy + 15);
        std::vector<TFrameModel *> frames = FramesOf(view, gdsProgMain->YJID());
        ASSERT_EQ(frames.size(), 5u);
        TFrameModel &touched = *frames.back();
        for (TFrameModel *frame : frames)
            frame->Linked = false;
        // A band whose left edge lies on the frame's right edge touches it.
        const int x0 = touched.Left + touched.Width, y0 = touched.Top;
        view.ToolButton(kToolSelect)->click();
        view.ImgMainMouseDown(MouseButton::Left, {}, x0, y0);
        view.ImgMainMouseMove({}, x0 + 3, y0 + 2);
        EXPECT_TRUE(view.ShpM->Visible);
        EXPECT_EQ(view.ShpM->BoundsRect(), QRect(x0, y0, 3, 2));
        view.ImgMainMouseUp(MouseButton::Left, {}, x0 + 3, y0 + 2);
        EXPECT_FALSE(view.ShpM->Visible);
        EXPECT_EQ(touched.FocusMode(), 2);
        TFramePanel &panel = view.FramePanel();
        const QRect band(x0, y0, 4, 3);
        for (int i = 0; i < panel.Count(); ++i) {
            TFrameModel &frame = panel.At(i);
            if (!frame.Fixed &&
                !QRect(frame.Left, frame.Top, frame.Width + 1, frame.Height + 1).intersects(band))
                EXPECT_EQ(frame.FocusMode(), 0) << frame.Name.toStdString();
        }
        // Linked: the whole component.
        touched.Linked = true;
        view.ImgMainMouseDown(MouseButton::Left, {}, x0, y0);
        view.ImgMainMouseUp(MouseButton::Left, {}, x0 + 3, y0 + 2);
        for (TFrameModel *frame : frames)
            EXPECT_EQ(frame->FocusMode(), 2) << frame->Name.toStdString();
    });
}

// The load-point button pressed while no board is tested moves the stage to the load position and
// takes the component frames off the field view, the "show components" box unchecked.
TEST(FieldViewAfterTestMove, LoadPointButtonClearsTheFrames)
{
    WithFieldView([](TFrmAoiFov &view, int) {
        ASSERT_GT(ComponentFrameCount(view), 0);
        ASSERT_TRUE(view.CkbViewFrame->isChecked());
        ASSERT_TRUE(gThreadManage && gMotion);
        TheSimWorld().Io().SetInput(SimInput::LoadPointButton, true);
        gThreadManage->PollMachineIO();
        TheSimWorld().Io().SetInput(SimInput::LoadPointButton, false);
        EXPECT_EQ(ComponentFrameCount(view), 0);
        EXPECT_FALSE(view.CkbViewFrame->isChecked());
        EXPECT_FALSE(FrmMain->ActEditViewComp->isChecked());
        EXPECT_EQ(gBoardMoved.load(), 1);
    });
}
