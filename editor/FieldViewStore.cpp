/*
 * Carries edited frames from the view into the window and component tables of the document in
 * gSideDataManage. StoreFocusedComponents first writes each focused frame through
 * StoreFocusedFrame, then recentres the components those frames belong to; both turn pixels into
 * machine and then board positions with the two converters. Locating a row makes it current, and
 * the getters, Edit, setters and Post that follow act on it, so the locate must come first.
 * AddCameraPosition stands apart and appends a row to MarkJT0.
 */
#include "editor/FieldViewStore.h"

#include "editor/FieldViewRules.h"
#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/FrameModel.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/RunState.h"
#include "vision/Zbzh.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcFieldViewStore, "aoi.editor.fieldview")

namespace FieldViewStore {

namespace {

QString YesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

bool LocateComponent(TdsNcCompM &comps, int yjid)
{
    return comps.HasRecords() && comps.Locate(QStringLiteral("YJID"), yjid);
}

// Sets gNcFollow back to 1 however the store ends.
struct NcFollowScope
{
    explicit NcFollowScope(bool follow) { gNcFollow = follow; }
    // Writes true rather than the earlier value, so a caller that had switched following off finds
    // it on afterwards.
    ~NcFollowScope() { gNcFollow = true; }
};

} // namespace

void PixelToMachinePos(const FieldGeometry &field, double px, double py, double &x, double &y)
{
    PixelToMachine(field.width, field.height, px, py, field.centreX, field.centreY, x, y);
}

void MachineToBoardPos(int markIndex, double mx, double my, double &x, double &y)
{
    // IsMarkValid has to pass before the index is cast and used on Marks.
    if (gSideDataManage && gSideDataManage->IsMarkValid(markIndex)) {
        gSideDataManage->Marks[static_cast<size_t>(markIndex)].Transform.MachineToBoard(mx, my, x, y);
        return;
    }
    x = mx;
    y = my;
}

bool StoreFocusedFrame(TFrameModel &frame, const FieldGeometry &field)
{
    TSideDataManage *doc = gSideDataManage;
    TdsNcCompM *comps = doc ? doc->NcCompM.get() : nullptr;
    TdsNcCompD *windows = doc ? doc->NcCompD.get() : nullptr;
    if (!comps || !windows || !LocateComponent(*comps, frame.CompId) || !windows->HasRecords() ||
        !windows->Locate(QStringLiteral("YJIDD"), frame.YJIDD)) {
        frame.Visible = false;
        frame.Repaint();
        return false;
    }
    frame.WriteWidth1(frame.width1());
    frame.WriteHeight1(frame.height1());
    double mx = 0, my = 0, x = 0, y = 0;
    PixelToMachinePos(field, frame.Left + frame.Width / 2.0, frame.Top + frame.Height / 2.0, mx, my);
    MachineToBoardPos(doc->CurrentMark, mx, my, x, y);
    double mmvsp1 = 0;
    comps->GetMmvsp1(mmvsp1);
    // A component without a positive scale of its own has its frame sizes scaled by the global
    // one.
    if (mmvsp1 <= 0)
        mmvsp1 = gPixelsPerMm;

    double oldX = 0, oldY = 0;
    windows->GetXmmYmm(oldX, oldY);
    // Read so that loc can go back unchanged through SetWindowInfo, which writes these fields
    // together; the others are replaced from the frame.
    QString jx, kind, needInspect, isBody, loc;
    int imgId = 0;
    windows->GetWindowInfo(jx, kind, needInspect, isBody, loc, imgId);
    windows->Edit();
    if (oldX != x || oldY != y)
        windows->SetXmmYmm(x, y);
    windows->SetSizeAngleScaled(frame.width1(), frame.height1(), frame.Fx(), mmvsp1);
    // A linked frame stores only its position, size and angle; the ids, kind and flags in its row
    // are not rewritten.
    if (!frame.Linked) {
        windows->SetYjidYjidd(frame.CompId, frame.YJIDD);
        windows->SetWindowInfo(YesNo(frame.Jx()), frame.InspectKind, YesNo(frame.NeedInspect), YesNo(frame.IsBody),
                               loc, frame.Imageid());
    }
    return windows->Post();
}

std::vector<int> StoreFocusedComponents(TFramePanel &panel, const FieldGeometry &field, bool withAngle,
                                        bool ncFollow)
{
    // Stands ahead of the early return, so following is on again after every exit.
    NcFollowScope follow(ncFollow);
    std::vector<int> ids;
    TSideDataManage *doc = gSideDataManage;
    if (!doc || !doc->NcCompM)
        return ids;
    try {
        for (int i = panel.Count() - 1; i >= 0; --i) {
            TFrameModel &frame = panel.At(i);
            if (frame.FocusMode() == 0)
                continue;
            StoreFocusedFrame(frame, field);
            // Several focused frames of one component yield one id, so it is recentred once, after
            // all of them are written.
            if (std::find(ids.begin(), ids.end(), frame.CompId) == ids.end())
                ids.push_back(frame.CompId);
        }
        TdsNcCompM &comps = *doc->NcCompM;
        for (const int id : ids) {
            int cx = 0, cy = 0, bodyAngle = -1;
            FieldFrames::GetFramesCentre(id, panel, cx, cy, bodyAngle);
            if (!LocateComponent(comps, id))
                continue;
            double mx = 0, my = 0, x = 0, y = 0;
            PixelToMachinePos(field, cx, cy, mx, my);
            int markId = -1;
            comps.GetMarkID(markId);
            // The component's own mark entry converts the position; a negative MarkID means the
            // current mark is used.
            MachineToBoardPos(markId < 0 ? doc->CurrentMark : markId, mx, my, x, y);
            // The search takes the machine position. A negative result falls back to the side's
            // first mark, and MarkID is written only when the entry is valid and differs.
            int newMark = doc->FindMarkContaining(markId, mx, my, 0, 0);
            if (newMark < 0)
                newMark = doc->FirstMarkOfSide();
            comps.Edit();
            comps.SetXmmYmm(x, y);
            if (doc->IsMarkValid(newMark) && newMark != markId)
                comps.SetMarkID(newMark);
            if (withAngle && bodyAngle != -1) {
                int w = 0, h = 0, jd = 0;
                QString name, loc;
                // Read first because SetSizeAngleName writes all five values and only the angle is
                // to change.
                comps.GetSizeAngleName(w, h, jd, name, loc);
                comps.SetSizeAngleName(w, h, bodyAngle, name, loc);
            }
            comps.Post();
        }
    } catch (const std::exception &error) {
        // One failure also ends the pass for the components still waiting. Nothing posted earlier
        // is undone here, and the ids gathered so far are still returned.
        qCWarning(lcFieldViewStore) << "edited frames not stored:" << error.what();
    }
    return ids;
}

bool AddCameraPosition(double x, double y)
{
    TSideDataManage *doc = gSideDataManage;
    if (!doc || !doc->MarkJT0 || !doc->MarkJT0->Active())
        return false;
    x = Conversions::RoundDecimals(2, x);
    y = Conversions::RoundDecimals(2, y);
    // Tested after rounding and before Append, so a refusal leaves no row begun. With a board
    // height of 200, y = 210.004 rounds to 210 and is accepted.
    if (!FieldViewRules::CameraPositionAllowed(y, doc->PcbHeightMm))
        return false;
    TdsJtData &positions = *doc->MarkJT0;
    positions.Append();
    positions.SetJt(1);
    positions.SetXmmYmm(x, y);
    positions.SetSideName(doc->SideName);
    positions.SetInnerID(-2);
    positions.SetManualSet(true);
    return positions.Post();
}

} // namespace FieldViewStore
