/*
 * Puts the stored machine settings into gAoiSys, the motion card and the lens conversion, and
 * takes pictures with stage and camera, from a single grab to a region stitched out of several
 * fields. ApplySysConfigure sets the nominal gPixelsPerMm, which ApplyMotionSettings falls back on
 * when there is no usable calibration, so it has to run first. Grabs here go through
 * WaitTriggerInterval; the one for the field view lands in the shared work picture bound with
 * SetGrabBitmap. The camera, motion card and table pointers may be null, and the steps that need
 * them are then skipped.
 */
#include "foundation/CameraMotion.h"

#include "foundation/AoiSys.h"
#include "foundation/FieldViewLink.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/Bitmap24.h"
#include "vision/BitmapPrimitives.h"
#include "vision/TemplateSearch.h"
#include "foundation/store/MarkSearch.h"
#include "vision/WindowCutting.h"
#include "vision/Zbzh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CameraMotion {

namespace {

// The store's mark search shares the work picture and reads the ring light group of the settings.
void BindStore(Bitmap24 *grabBitmap)
{
    // Starts from a copy of the bindings in force so that the other bindings survive the update.
    MarkSearchBindings bindings = TheMarkSearchBindings();
    bindings.GrabBitmap = grabBitmap;
    bindings.LightGroup = [] { return gAoiSys.LightGroup; };
    SetMarkSearchBindings(std::move(bindings));
}

// Overlap of neighbouring fields of a stitched region, mm.
constexpr double kFieldOverlapMm = 4.0;
// The seam search: template strip length, search area length and the template's start in it.
constexpr int kSeamStrip = 80;
// The search area is 60 px longer than the 80 px strip; starting it 30 px early leaves 30 px of
// play on either side, 0.75 mm at 40 px/mm. It ends 110 px into the new field, within the 160 px
// overlap the mosaic already covers.
constexpr int kSeamSearch = 140;
constexpr int kSeamLead = 30;
constexpr int kSeamAcross = 20;

struct ResolutionRow
{
    double pixelSizeUm;
    double pixelsPerMm;
    double tolerance;
};

// pixelsPerMm is 1000 divided by the pixel size, so 15 um gives 66.67. An index outside 1 to 3
// gets the 20 um row.
ResolutionRow ResolutionOf(int index)
{
    switch (index) {
    case 1:
        return {15, 66.67, 2.0};
    case 2:
        return {10, 100.0, 3.0};
    case 3:
        return {25, 40.0, 1.5};
    default:
        return {20, 50.0, 1.5};
    }
}

// One grab of a region: trigger interval, snap, then resampled to 40 px/mm.
bool GrabAt40(Bitmap24 &picture)
{
    WaitTriggerInterval();
    // The picture is rescaled even after a failed snap, so callers must go by the result.
    const bool result = gCamera && gCamera->Snap(picture, kTriggerIntervalMs, 1);
    ::RescaleBitmap(picture, kRegionPixelsPerMm, (gAoiSys.PixelsPerMmX + gAoiSys.PixelsPerMmY) / 2.0);
    return result;
}

void StagePosition(double &x, double &y)
{
    x = 0;
    y = 0;
    if (gMotion)
        gMotion->GetXY(2, x, y);
}

void MoveTo(double x, double y)
{
    if (gMotion)
        gMotion->MoveToAndWait(2, x, y);
}

// The mosaic grown to at least width x height, its content kept.
void GrowMosaic(Bitmap24 &mosaic, int width, int height)
{
    if (mosaic.Width() >= width && mosaic.Height() >= height)
        return;
    mosaic =
        ResizedKeepingOverlap(mosaic, std::max(width, mosaic.Width()), std::max(height, mosaic.Height()));
}

// A part of a picture, clipped; black where it reaches past the picture.
Bitmap24 CutPart(const Bitmap24 &picture, int left, int top, int width, int height)
{
    Bitmap24 part(width, height);
    if (!part.IsEmpty())
        CopyPicture24(picture, part, -left, -top);
    return part;
}

// The offset correction of a new field against the mosaic across the overlap; (0, 0) when the
// match is poor. alongX: a row of fields; else a column.
void SeamCorrection(const Bitmap24 &mosaic, const Bitmap24 &field, int offsetX, int offsetY, bool alongX,
                    int &dx, int &dy)
{
    dx = 0;
    dy = 0;
    Bitmap24 templ, area;
    if (alongX) {
        int strip = field.Height() / 2;
        if (strip > 49)
            strip -= 40;
        // The template is the field's leading edge, centred across the seam. With field and mosaic
        // 960 px high, the strip is 440 px from row 260 and the area 480 px from row 240, which
        // leaves kSeamAcross, 20 px, on both sides.
        templ = CutPart(field, 0, (field.Height() - strip) / 2, kSeamStrip, strip);
        const int areaHeight = mosaic.Height() / 2;
        area =
            CutPart(mosaic, offsetX - kSeamLead, (mosaic.Height() - areaHeight) / 2, kSeamSearch, areaHeight);
    } else {
        int strip = field.Width() / 2;
        if (strip > 49)
            strip -= 40;
        templ = CutPart(field, (field.Width() - strip) / 2, 0, strip, kSeamStrip);
        const int areaWidth = mosaic.Width() / 2;
        area = CutPart(mosaic, (mosaic.Width() - areaWidth) / 2, offsetY - kSeamLead, areaWidth, kSeamSearch);
    }
    if (templ.IsEmpty() || area.IsEmpty())
        return;
    uint32_t score = 0;
    int x = 0, y = 0;
    double fx = 0, fy = 0;
    MatchTemplate(area, templ, score, x, y, fx, fy, false, 2);
    // The score is a difference, lower being better, and the limit grows with the template: 80 x
    // 440 px allows 2,703,360.
    const double limit = 0.2 * 384.0 * templ.Width() * templ.Height();
    if (score > limit)
        return;
    if (alongX) {
        // A match at the expected place is found at (30, 20) and gives (0, 0); one at (33, 18)
        // moves the field by (3, -2).
        dx = x - kSeamLead;
        dy = y - kSeamAcross;
    } else {
        dx = x - kSeamAcross;
        dy = y - kSeamLead;
    }
}

} // namespace

Bitmap24 &GrabBitmap()
{
    return ::GrabBitmap();
}

void SetGrabBitmap(Bitmap24 *bitmap)
{
    BindStore(bitmap);
}

void ApplySysConfigure()
{
    if (!gdsSysConfigure || gdsSysConfigure->RecordCount() < 1) {
        gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S1586")), kDialogError);
        return;
    }
    int resolvingPower = 0, lightGroup = 0, lightOpenLayers = 0;
    std::array<int, 4> colorLayers{}, ldLayers{};
    gdsSysConfigure->GetResolutionAndLights(resolvingPower, lightGroup, lightOpenLayers, colorLayers,
                                            ldLayers);
    gAoiSys.ResolvingPower = resolvingPower;
    gAoiSys.LightGroup = lightGroup;
    gAoiSys.LightOpenLayers = lightOpenLayers;
    gAoiSys.ColorLayers = colorLayers;
    gAoiSys.LdLayers = ldLayers;
    gLightChannelMask = lightOpenLayers;   // the channels the serial light controller switches on
    SetResolutionConstants(resolvingPower);
    if (gMotion)
        gMotion->SetLightMode(lightGroup);
    gRingLightGroup = lightGroup == 1;
    if (gMotion)
        gMotion->SetLightOnPattern(15);
}

void SetResolutionConstants(int index)
{
    const ResolutionRow row = ResolutionOf(index);
    gAoiSys.PixelSizeUm = row.pixelSizeUm;
    gPixelsPerMm = row.pixelsPerMm;
    gAoiSys.PixelsPerMmTolerance = row.tolerance;
    // Each axis is judged alone: at index 2 a calibrated 98 px/mm is kept, while 96 is more than 3
    // off and becomes 100.
    if (std::abs(gAoiSys.PixelsPerMmX - row.pixelsPerMm) > row.tolerance)
        gAoiSys.PixelsPerMmX = row.pixelsPerMm;
    if (std::abs(gAoiSys.PixelsPerMmY - row.pixelsPerMm) > row.tolerance)
        gAoiSys.PixelsPerMmY = row.pixelsPerMm;
}

bool CheckPixelScale()
{
    // ApplyMotionSettings stores the lens scales without comparing them with the nominal value;
    // this is that comparison, limits included. At index 0 it accepts 48.5 to 51.5.
    const double nominal = gPixelsPerMm, tolerance = gAoiSys.PixelsPerMmTolerance;
    const auto inside = [&](double value) {
        return value >= nominal - tolerance && value <= nominal + tolerance;
    };
    return nominal > 0 && inside(gAoiSys.PixelsPerMmX) && inside(gAoiSys.PixelsPerMmY);
}

void ApplyMotionSettings()
{
    if (gdsSysConfigure) {
        gdsSysConfigure->GetProductLine(gAoiSys.ProductLine);
        gdsSysConfigure->GetSoftOrigin(gAoiSys.SoftX0, gAoiSys.SoftY0);
        // The conveyor reference is kept; machines of this system have no conveyor axis to set up.
        gdsSysConfigure->GetTrackSettings(gAoiSys.TrackWidth, gAoiSys.ConveyorOrg);
    }
    if (gMotion)
        gMotion->SetOrigin(gAoiSys.SoftX0, gAoiSys.SoftY0);
    if (gdsMachine) {
        int low = 0, high = 0, settle = 0;
        double time1 = 0, time2 = 0;
        if (gdsMachine->GetMotionParams(low, high, settle, time1, time2)) {
            gAoiSys.StartSpeed = low;
            gAoiSys.MaxSpeed = high;
            gAoiSys.SettleTimeMs = settle;
            gAoiSys.AccTime = time1;
            gAoiSys.DecTime = time2;
        }
    }
    if (gMotion) {
        // A negative time would become a huge unsigned one. The values sent here are not yet
        // limited; ClampMotionSpeeds below sends the limited ones.
        gMotion->SetSettleTime(static_cast<uint32_t>(std::max(0, gAoiSys.SettleTimeMs)));
        for (uint16_t axis : {gMotion->AxisX(), gMotion->AxisY()})
            gMotion->SetAxisProfile(axis, gAoiSys.StartSpeed, gAoiSys.MaxSpeed, gAoiSys.AccTime,
                                    gAoiSys.DecTime);
    }
    if (gdsMachine)
        gdsMachine->GetMotionLimits(gAoiSys.XMin, gAoiSys.XMax, gAoiSys.YMin, gAoiSys.YMax);
    if (gMotion) {
        gMotion->SetAxisLimits(gMotion->AxisX(), gAoiSys.XMin, gAoiSys.XMax);
        gMotion->SetAxisLimits(gMotion->AxisY(), gAoiSys.YMin, gAoiSys.YMax);
    }
    if (gdsMachine)
        gdsMachine->GetMachineInfo(gAoiSys.MachineId, gAoiSys.MachineNo, gAoiSys.LightCurtainSwitch,
                                   gAoiSys.LoadX, gAoiSys.LoadY);
    if (gMotion) {
        gMotion->SetLoadPosition(gAoiSys.LoadX, gAoiSys.LoadY);
        // Exactly "Y" turns the check off; an empty or other text leaves it on.
        gMotion->SetLightCurtainCheck(gAoiSys.LightCurtainSwitch != QStringLiteral("Y"));
    }
    CoordCoefficients p2mx{}, p2my{}, m2px{}, m2py{};
    bool lensOk = gdsMachine && gdsMachine->GetCoordCoefficients(p2mx, p2my, m2px, m2py);
    if (lensOk) {
        // The stored calibration becomes the one every board-to-picture conversion uses.
        LensCoefficients lens;
        lens.pixelToMachine = {p2mx, p2my};
        lens.machineToPixel = {m2px, m2py};
        SetLensCoefficients(lens);
    }
    double angle = 0, scaleX = 0, scaleY = 0;
    // Angle and scales are derived from the machine-to-picture coefficients. If that fails, the
    // nominal scales and angle 0 are used although the lens coefficients have already been set.
    if (lensOk)
        lensOk = AffineAngleScales(-m2py[4], m2py[3], m2px[4], m2px[3], angle, scaleX, scaleY);
    if (lensOk) {
        gAoiSys.LensAngle = angle;
        gAoiSys.PixelsPerMmX = scaleX;
        gAoiSys.PixelsPerMmY = scaleY;
    } else {
        gAoiSys.LensAngle = 0;
        gAoiSys.PixelsPerMmX = gPixelsPerMm;
        gAoiSys.PixelsPerMmY = gPixelsPerMm;
    }
    if (gdsMachine)
        gdsMachine->GetTmp3(gAoiSys.OffsetPercentIndex);
    ClampMotionSpeeds();
    SizeGrabBitmap();
}

void ClampMotionValues(const QString &cardName, int &settleTimeMs, double &startSpeed, double &maxSpeed,
                       double &accTime, double &decTime)
{
    settleTimeMs = std::max(settleTimeMs, 5);
    startSpeed = std::clamp(startSpeed, 5.0, 200.0);
    maxSpeed = std::clamp(maxSpeed, 50.0, 600.0);
    accTime = std::clamp(accTime, 0.04, 0.99);
    decTime = std::max(decTime, 0.01);
    // accTime must be limited before this line: 0.02 has been raised to 0.04, so decTime may be at
    // most 0.02.
    decTime = std::min(decTime, accTime / 2.0);
    if (cardName == QLatin1String(kDmc2210Name)) {
        // The card's narrower limits come on top: 10 ms, 100 and 500 mm/s become 30 ms, 20 and 400
        // mm/s. decTime still stays within half of accTime, as accTime is at least 0.08 here and
        // decTime is raised no further than 0.02.
        settleTimeMs = std::max(settleTimeMs, 30);
        startSpeed = std::min(startSpeed, 20.0);
        maxSpeed = std::min(maxSpeed, 400.0);
        accTime = std::clamp(accTime, 0.08, 0.5);
        decTime = std::clamp(decTime, 0.02, 0.08);
    }
}

void ClampMotionSpeeds()
{
    const QString cardName = gMotion ? gMotion->CardName() : QString();
    ClampMotionValues(cardName, gAoiSys.SettleTimeMs, gAoiSys.StartSpeed, gAoiSys.MaxSpeed, gAoiSys.AccTime,
                      gAoiSys.DecTime);
    if (!gMotion)
        return;
    gMotion->SetSettleTime(static_cast<uint32_t>(gAoiSys.SettleTimeMs));
    for (uint16_t axis : {gMotion->AxisX(), gMotion->AxisY()})
        gMotion->SetAxisProfile(axis, gAoiSys.StartSpeed, gAoiSys.MaxSpeed, gAoiSys.AccTime, gAoiSys.DecTime);
}

void SizeGrabBitmap()
{
    Bitmap24 &grab = GrabBitmap();
    if (grab.Width() != gCameraWidth || grab.Height() != gCameraHeight)
        grab.SetSize(gCameraWidth, gCameraHeight);
}

void WaitTriggerInterval()
{
    Clock &clock = TheClock();
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 5 it gives
    // 11 ms.
    const uint32_t elapsed = clock.TickMs() - gLastTriggerTick.load();
    if (elapsed < kTriggerIntervalMs)
        clock.PreciseDelayMs(kTriggerIntervalMs - elapsed);
}

bool GrabToFovView(uint32_t timeoutMs, int tries)
{
    WaitTriggerInterval();
    Bitmap24 &grab = GrabBitmap();
    const bool result = gCamera && gCamera->Snap(grab, timeoutMs, tries);
    if (IFieldView *view = TheFieldView())
        view->ShowPicture(grab);
    return result;
}

bool EnsureMarkCorrected()
{
    IEditorLink *editor = TheEditorLink();
    if (!editor || !editor->BoardMoved())
        return true;
    if (!gPublicFunc.ShowDialog(gPublicFunc.GetMsgText(QStringLiteral("S2152")), kDialogYesNo))
        return false;
    // The position is read before the correction, which may move the stage.
    double x = 0, y = 0;
    StagePosition(x, y);
    editor->RunMarkCorrection();
    const bool corrected = !editor->BoardMoved();
    if (IFieldView *view = TheFieldView())
        view->SetShowCompsBox(corrected);
    const bool onBoard = gSideDataManage && x >= 0 && x <= gSideDataManage->PcbWidthMm && y >= 0 &&
                         y <= gSideDataManage->PcbHeightMm;
    // After a successful correction the stage goes back only to a position on the board; after a
    // failed one it goes back regardless. The grab comes last so that the view shows the place
    // where the stage ended.
    if (onBoard || !corrected)
        MoveTo(x, y);
    GrabToFovView(kTriggerIntervalMs, 1);
    return !editor->BoardMoved();
}

int GrabRegionImage(Bitmap24 &target, double x0, double y0, double width, double height)
{
    const double ppm = gPixelsPerMm;
    if (ppm <= 0 || gCameraWidth <= 0 || gCameraHeight <= 0)
        return 0;
    const double fieldW = gCameraWidth / ppm, fieldH = gCameraHeight / ppm;
    // Fields are stitched in one direction only, so a region exceeding the field both ways is
    // refused.
    if (width > fieldW && height > fieldH)
        return 0;
    const int targetW = RoundHalfEven(width * kRegionPixelsPerMm);
    const int targetH = RoundHalfEven(height * kRegionPixelsPerMm);
    if (width <= fieldW && height <= fieldH) {
        MoveTo(x0 + width / 2, y0 + height / 2);
        Bitmap24 grab;
        const bool result = GrabAt40(grab);
        target.SetSize(targetW, targetH);
        // The field was taken at the region's centre, so the grab is centred in the target: for
        // 400 px out of 1024 it is placed at -312. A failed snap returns 0 with the target already
        // overwritten.
        CopyPicture24(grab, target, DivTrunc(targetW - grab.Width(), 2),
                      DivTrunc(targetH - grab.Height(), 2));
        return result ? 1 : 0;
    }
    const bool alongX = width > fieldW;
    std::vector<std::pair<double, double>> centres;
    if (alongX) {
        const double y = y0 + height / 2;
        for (int k = 0;; ++k) {
            // Centres lie one field less the overlap apart. With a 25.6 mm field, x0 = 0 and width
            // 60 they are 10.8, 32.4 and 54; 75.6 is past the limit of 72.8. The first field
            // starts at -2, half the overlap before the region.
            const double x = x0 + (2 * k + 1) * (fieldW - kFieldOverlapMm) / 2;
            if (!(x < x0 + width + fieldW / 2))
                break;
            centres.emplace_back(x, y);
        }
    } else {
        const double x = x0 + width / 2;
        for (int k = 0;; ++k) {
            // A column starts at the largest y, because picture rows run down while machine y runs
            // up. With a 19.2 mm field, y0 = 0 and height 50 the centres are 42.4, 27.2, 12 and
            // -3.2.
            const double y = (y0 + height) - (2 * k + 1) * (fieldH - kFieldOverlapMm) / 2;
            if (y < y0 - fieldH / 2)
                break;
            centres.emplace_back(x, y);
        }
    }
    const int fieldPixW = RoundHalfEven(gCameraWidth * kRegionPixelsPerMm / ppm);
    const int fieldPixH = RoundHalfEven(gCameraHeight * kRegionPixelsPerMm / ppm);
    Bitmap24 mosaic;
    double originX = 0, originY = 0;
    for (size_t k = 0; k < centres.size(); ++k) {
        MoveTo(centres[k].first, centres[k].second);
        Bitmap24 field;
        // A field that did not arrive would leave a stale or black piece in the mosaic: the region
        // is refused instead and the target left alone.
        if (!GrabAt40(field))
            return 0;
        if (k == 0) {
            mosaic = field;
            // Later fields are placed by the position the stage reports relative to this one, not
            // by the planned centres.
            StagePosition(originX, originY);
            continue;
        }
        double x = 0, y = 0;
        StagePosition(x, y);
        const int offsetX = RoundHalfEven((x - originX) * kRegionPixelsPerMm);
        // In a column y falls from field to field, so the distance is made positive to count
        // picture rows downwards.
        const int offsetY = RoundHalfEven(std::abs(y - originY) * kRegionPixelsPerMm);
        GrowMosaic(mosaic, offsetX + fieldPixW, offsetY + fieldPixH);
        int dx = 0, dy = 0;
        SeamCorrection(mosaic, field, offsetX, offsetY, alongX, dx, dy);
        CopyPicture24(field, mosaic, offsetX + dx, offsetY + dy);
    }
    target.SetSize(targetW, targetH);
    // At 50 px/mm the margin is 22 - 12 = 10. The further 80 px are the 2 mm the first field
    // covers before the region, so a row is copied from column 90 of the mosaic on.
    const int margin = RoundHalfEven(22 - 600 / ppm);
    if (alongX)
        CopyPicture24(mosaic, target, -margin - 80, DivTrunc(targetH - mosaic.Height(), 2) - margin);
    else
        CopyPicture24(mosaic, target, DivTrunc(targetW - mosaic.Width(), 2) - margin, -margin - 80);
    return 1;
}

void SetCameraLightMode(int appliModelId, bool force)
{
    // A missing light group is bound here, before the store's function runs, and the picture
    // already bound is kept.
    if (!TheMarkSearchBindings().LightGroup)
        BindStore(TheMarkSearchBindings().GrabBitmap);
    ::SetCameraLightMode(appliModelId, force);
}

QString SideModeButtonName(int appliModelId)
{
    switch (appliModelId) {
    case 1:
        return QStringLiteral("RedGlueBtn");
    case 2:
        return QStringLiteral("RingBtn");
    case 3:
        return QStringLiteral("SolderBtn");
    case 4:
        return QStringLiteral("BtnCrest");
    default:
        return QStringLiteral("PCBABtn");
    }
}

void SyncSideModeButtons()
{
    IEditorLink *editor = TheEditorLink();
    if (!editor)
        return;
    // Without a loaded side the mode stays 0, which selects PCBABtn.
    int mode = 0;
    if (gSideDataManage && gSideDataManage->ProgSide)
        gSideDataManage->ProgSide->GetAppliModelID(mode);
    editor->CheckSideModeButton(QStringLiteral("PCBABtn"));
    const QString button = SideModeButtonName(mode);
    if (button != QStringLiteral("PCBABtn"))
        editor->CheckSideModeButton(button);
}

} // namespace CameraMotion
