// The field view's automatic locate and automatic drawing: linked body windows searched in a
// fresh picture and their components moved onto the match; a model taken from a standard's body
// picture and searched in four orientations, a new component drawn and linked at the best match.
// The searches themselves are in editor/AutoLocate.h.
#include "editor/FrmAoiFov.h"

#include "editor/AutoLocate.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrameGenerator.h"
#include "editor/FrmMain.h"
#include "editor/MyFrame.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/PictureCodecs.h"
#include "vision/Zbzh.h"

#include <QAction>
#include <QLabel>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Category for the warnings the two automatic actions log when an exception ends them early.
Q_LOGGING_CATEGORY(lcAutoLocate, "aoi.editor.autolocate")

void Timed(const char *id)
{
    // Turns a message id such as S1382 into its text before showing it.
    gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QString::fromLatin1(id)));
}

// Restores on every path what the locate changes for its duration.
class LocateScope
{
public:
    // The busy flag is held by reference, so the flag passed in must outlive this object.
    explicit LocateScope(bool &busy) : m_busy(busy)
    {
        // Raised first, because switching the real-time action below can run connected slots, and
        // a locate started from there must already find the flag set.
        m_busy = true;
        m_realTime = FrmMain ? FrmMain->ActOtherShowPicRealTime : nullptr;
        m_realTimeWas = m_realTime && m_realTime->isChecked();
        if (m_realTime)
            m_realTime->setChecked(false);
        gNcFollow = false;
        // Remembers which standard the table stands on, since the locate works on that same table.
        // The id stays 0 if none is read, and the destructor then leaves the cursor alone.
        if (gdsStandardM)
            gdsStandardM->GetStandardID(m_standardId);
        if (gFormPublicFunc)
            gFormPublicFunc->SetStandardLinksActive(false);
        if (gFrmAoiFov)
            gFrmAoiFov->SetBusyCursor(true);
    }
    ~LocateScope()
    {
        gNcFollow = true;
        if (gFrmAoiFov)
            gFrmAoiFov->SetBusyCursor(false);
        if (m_realTime)
            m_realTime->setChecked(m_realTimeWas);
        // The cursor goes back while the standard links are still inactive; they are switched on
        // only after it stands on its old row.
        if (gdsStandardM && m_standardId > 0)
            gdsStandardM->Locate(QStringLiteral("StandardID"), m_standardId);
        if (gFormPublicFunc)
            gFormPublicFunc->SetStandardLinksActive(true);
        // Cleared last, so no new locate can begin while the state above is still being put back.
        m_busy = false;
    }
    LocateScope(const LocateScope &) = delete;
    LocateScope &operator=(const LocateScope &) = delete;

private:
    bool &m_busy;
    QAction *m_realTime = nullptr;
    bool m_realTimeWas = false;
    int m_standardId = 0;
};

// Keys, view-idle and the drawing action held off while a drawing runs.
class DrawScope
{
public:
    explicit DrawScope(TFrmAoiFov &view) : m_view(view)
    {
        m_view.SetKeysEnabled(false);
        m_view.SetViewIdle(false);
        // Also the guard against a second run: ActAutoDrawFrameExecute returns at once when it
        // finds this action disabled.
        m_view.ActAutoDrawFrame->setEnabled(false);
    }
    ~DrawScope()
    {
        m_view.SetKeysEnabled(true);
        m_view.SetViewIdle(true);
        m_view.ActAutoDrawFrame->setEnabled(true);
    }
    DrawScope(const DrawScope &) = delete;
    DrawScope &operator=(const DrawScope &) = delete;

private:
    TFrmAoiFov &m_view;
};

} // namespace

void TFrmAoiFov::MniAutoGotoClick()
{
    // 0 limits the locate to focused frames; FovGotoClick sets 1 to take unfocused ones too.
    gLocateAll = 0;
    ActAutoGotoExecute();
}

void TFrmAoiFov::FovGotoClick()
{
    if (!gProgramOpen.load() || gTestRunning.load())
        return;
    gLocateAll = 1;
    ActAutoGotoExecute();
}

// Takes one picture and one stage position, then walks the panel. For a linked body fully in view
// it searches the window's picture, moves the component by the offset found and rebuilds its
// window frames. Frames without facts, without a match or with an offset too small to count stay
// as they are.
void TFrmAoiFov::ActAutoGotoExecute()
{
    if (m_locating || !MayEdit(true) || !gdsStandardM || !gdsStandardImg || !gMotion)
        return;
    TFramePanel &panel = PanViewMain->Panel();
    const bool all = gLocateAll.load() != 0;
    if (!all && FieldFrames::CountFocusedFrames(panel) == 0)
        return;
    // Declared outside the try block, so the held state lasts through the catch handlers and the
    // final repaint.
    LocateScope scope(m_locating);
    try {
        CameraMotion::GrabToFovView(200, 1);
        const Bitmap24 field = CameraMotion::GrabBitmap();
        TSideDataManage &doc = *gSideDataManage;
        const double ppm = gPixelsPerMm.load();
        double stageX = 0, stageY = 0;
        // Read once after the grab: all windows are mapped to pixels with this position, so the
        // stage has to stay where the picture was taken.
        gMotion->GetXY(2, stageX, stageY);
        const Tzbzh &transform = doc.Marks[static_cast<size_t>(doc.CurrentMark)].Transform;
        const int viewWidth = PanViewMain->width(), viewHeight = PanViewMain->height();
        for (int i = 0; i < panel.Count(); ++i) {
            TFrameModel &frame = panel.At(i);
            if (frame.Fixed || (!all && frame.FocusMode() == 0))
                continue;
            // Focus mode 1 marks a frame selected alone, so its pass is the last. Mode and
            // component id are copied now because frames are created further down, and the code
            // after that need not go back to this frame.
            const bool endsLoop = frame.FocusMode() == 1;
            if (frame.Linked && frame.IsBody &&
                AutoLocate::FrameInsideView(frame.Left, frame.Top, frame.Width, frame.Height, viewWidth,
                                            viewHeight)) {
                const int compId = frame.CompId;
                std::optional<AutoLocate::WindowFacts> facts = AutoLocate::ReadWindowFacts(
                    *doc.NcCompM, *doc.NcCompD, *gdsStandardM, *gdsStandardImg, compId, frame.YJIDD, ppm);
                if (facts) {
                    // The search centre is filled in here from the window's board position in mm,
                    // and must be set before LocateWindow runs.
                    transform.BoardToPixel(field.Width(), field.Height(), facts->xmm, facts->ymm, stageX,
                                           stageY, facts->search.centreX, facts->search.centreY);
                    const std::optional<AutoLocate::WindowFound> found =
                        AutoLocate::LocateWindow(field, facts->search);
                    if (found && AutoLocate::OffsetMoves(found->offset)) {
                        TdsNcCompD &windows = *doc.NcCompD;
                        // One move can affect several windows, and each returned id gets its frame
                        // rebuilt. CreateWindowFrame is given the table rather than an id, so the
                        // cursor must first be placed on that window's row; an id that is not
                        // found is passed over.
                        for (int windowId :
                             AutoLocate::MoveComponent(*doc.NcCompM, windows, compId, found->offset)) {
                            AllRows allWindows(windows);
                            if (windows.Locate(QStringLiteral("YJIDD"), windowId))
                                FieldFrames::CreateWindowFrame(windows, facts->loc, facts->compPixelsPerMm,
                                                               facts->markId, facts->jt0);
                        }
                    }
                }
            }
            if (endsLoop)
                break;
        }
    } catch (const std::exception &error) {
        // Components moved before the exception keep their new positions; only the rest of the
        // walk is dropped.
        qCWarning(lcAutoLocate) << "locate stopped:" << error.what();
    } catch (...) {
        qCWarning(lcAutoLocate) << "locate stopped";
    }
    PanViewMain->update();
}

void TFrmAoiFov::ActAsModelExecute()
{
    if (!gProgramOpen.load() || gTestRunning.load() || !gEditMode.load() || !gSideDataManage ||
        !gSideDataManage->NcCompM)
        return;
    const TFrameModel *body = SelectedBody();
    if (!body) {
        Timed("S1382");
        return;
    }
    // The previous model is dropped before the picture check, so a body without a picture leaves
    // no model id behind. With no body selected, the earlier return keeps the previous model.
    m_modelStandardId = 0;
    if (body->Imageid() <= 0) {
        Timed("S1377");
        return;
    }
    int standardId = 0;
    {
        TdsNcCompM &comps = *gSideDataManage->NcCompM;
        AllRows all(comps);
        if (comps.Locate(QStringLiteral("YJID"), body->CompId))
            comps.GetStandardID(standardId);
    }
    // Receives 0 when the component's row is not found.
    SetModelStandard(standardId);
}

void TFrmAoiFov::ActAutoDrawFrameExecute()
{
    if (!gProgramOpen.load() || gTestRunning.load() || !gEditMode.load() || !ActAutoDrawFrame->isEnabled())
        return;
    if (!MainChecked("ActEditViewComp")) {
        Timed("S1370");
        return;
    }
    if (!MayEdit(true))
        return;
    DrawScope scope(*this);
    try {
        // A model under 2 pixels in either direction, including no picture at all, counts as no
        // model.
        const Bitmap24 model = FromQImage(m_modelPicture);
        if (model.Width() < 2 || model.Height() < 2) {
            Timed("S1385");
            return;
        }
        // The match comes back through FraBody, whose position and size are read below.
        FindModelInView(PanViewMain->Panel(), FromQImage(Picture()), m_modelPixelsPerMm, model);
        // Without a standard id the match is still shown on FraBody, but no component is added.
        if (m_modelStandardId <= 0)
            return;
        // Focus is cleared first so that, after the loop below, just the new component's frames
        // are focused.
        TFramePanel &panel = PanViewMain->Panel();
        for (int i = 0; i < panel.Count(); ++i)
            if (!panel.At(i).Fixed)
                panel.At(i).WriteFocusMode(0);
        // AddComponentFromFrame takes its rectangle from these members, not from the frame passed
        // in, so they must be set before the call.
        m_workLeft = FraBody->Left;
        m_workTop = FraBody->Top;
        m_workWidth = FraBody->Width;
        m_workHeight = FraBody->Height;
        FraBody->Hint = m_modelCompTypeId;
        const int compId = AddComponentFromFrame(*FraBody);
        gPublicFunc.LinkStandardToComps({compId}, m_modelStandardId);
        FieldFrames::ShowCompFramesInView(false);
        // Looked up only after the frames have been shown again, as the pointer refers to an
        // element of the panel.
        TFrameModel *newBody = nullptr;
        for (int i = 0; i < panel.Count(); ++i) {
            TFrameModel &frame = panel.At(i);
            if (frame.Fixed || frame.CompId != compId)
                continue;
            frame.WriteFocusMode(2);
            if (frame.IsBody)
                newBody = &frame;
        }
        if (newBody) {
            QScrollBar *h = ScbViewMain->horizontalScrollBar();
            QScrollBar *v = ScbViewMain->verticalScrollBar();
            // Brings the body's left edge, not its centre, to the middle of the viewport. With
            // value 300, panel x -300, Left 900 and width 820, the new value is 300 + 900 - 300 -
            // 400 = 500, which puts the edge 400 pixels in. The scroll bar clamps values outside
            // its range.
            h->setValue(h->value() + newBody->Left + PanViewMain->x() -
                        RoundHalfEven((ScbViewMain->width() - 20) / 2.0));
            v->setValue(v->value() + newBody->Top + PanViewMain->y() -
                        RoundHalfEven((ScbViewMain->height() - 20) / 2.0));
        }
    } catch (const std::exception &error) {
        qCWarning(lcAutoLocate) << "automatic drawing stopped:" << error.what();
    }
    PanViewMain->update();
}

void TFrmAoiFov::FindModelInView(TFramePanel &panel, const Bitmap24 &viewPicture, double modelPixelsPerMm,
                                 const Bitmap24 &model)
{
    const double ppm = gPixelsPerMm.load();
    std::vector<AutoLocate::ViewFrame> frames;
    for (int i = 0; i < panel.Count(); ++i) {
        const TFrameModel &frame = panel.At(i);
        if (!frame.Fixed && frame.Visible)
            frames.push_back({frame.CompId, frame.Left, frame.Top, frame.Width, frame.Height});
    }
    AutoLocate::MarkBounds bounds;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (gSideDataManage && gMotion &&
        gSideDataManage->GetMarkArea(gSideDataManage->CurrentMark, x1, y1, x2, y2)) {
        double stageX = 0, stageY = 0;
        gMotion->GetXY(2, stageX, stageY);
        const int w = viewPicture.Width(), h = viewPicture.Height();
        // The corners are sorted first, as GetMarkArea may give them in either order. From (10, 5)
        // and (2, 8), the point (2, 5) gives left and bottom, and (10, 8) gives right and top.
        MachineToPixel(w, h, std::min(x1, x2), std::min(y1, y2), stageX, stageY, bounds.left, bounds.bottom);
        MachineToPixel(w, h, std::max(x1, x2), std::max(y1, y2), stageX, stageY, bounds.right, bounds.top);
        bounds.valid = true;
    }
    const uint32_t started = TheClock().TickMs();
    const AutoLocate::ModelMatch match =
        AutoLocate::FindModel(viewPicture, model, modelPixelsPerMm, ppm, frames, bounds);
    // Shows how long the search took, in milliseconds.
    if (FrmMain && FrmMain->ResultPanel)
        FrmMain->ResultPanel->setText(QString::number(TheClock().TickMs() - started));
    FraBody->WriteWidth1(match.width1);
    FraBody->WriteHeight1(match.height1);
    FraBody->Left = match.left;
    FraBody->Top = match.top;
    FraBody->WriteJx(true);
    FraBody->WriteFx(match.angle);
    // Comes last, because the bounds depend on the size, position and angle written above.
    FieldFrames::UpdateFrameBounds(*FraBody);
}

int TFrmAoiFov::AddComponentFromFrame(TFrameModel &frame)
{
    const int compId = FrameGenerator::NextComponentId();
    // The window id is advanced and the frame stored only when the component was added.
    if (FieldFrames::AddCompAtView(frame.Hint, m_workLeft, m_workTop, m_workWidth, m_workHeight)) {
        if (IComponentStore *store = TheComponentStore())
            store->NextWindowId();
        // The stored name swaps the first three characters for Item0: a frame named FraBody would
        // be stored as Item0Body.
        FieldFrames::StoreFrameToSide(frame, frame.Hint, QStringLiteral("Item0") + frame.Name.mid(3));
    }
    return compId;
}
