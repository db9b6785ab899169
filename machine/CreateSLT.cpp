/*
 * Builds the picture of a rectangular area from a grid of camera grabs. SetScanArea must succeed
 * first; one of the three scan methods then chooses mode, scale and grid step and runs ScanTiles.
 * That loop drives the stage to each cell, grabs, and pastes a grab only after the stage has
 * reached the next cell. The grabs share gGrabBitmap, so each must be placed before the next
 * trigger. Depending on the mode, tiles go into one picture or into the offline tile table.
 */
#include "machine/CreateSLT.h"

#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsODFJtImage.h"
#include "machine/ThreadManage.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "machine/devices/TimeLapse.h"
#include "vision/BitmapPrimitives.h"
#include "vision/WindowCutting.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcEngine)

std::atomic<int> gExpandPixel{0};

namespace {

// Pixels the miniature and offline steps leave of the camera picture, so neighbouring grabs overlap
// and each tile is cut from the middle of its grab.
constexpr int kStepMarginPx = 128;
constexpr double kCodeWindowPixelsPerMm = 40.0;
constexpr double kMinCodeWindowMm = 0.1;
constexpr int kMaxCodeWindowMm = 200;
constexpr int kMaxMiniaturePx = 2500;

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

double Nominal()
{
    return gPixelsPerMm.load();
}

// Whole millimetres of a camera extent in pixels.
double StepOf(double pixels)
{
    // Cut down, never up, so a step does not exceed the camera extent: 1152 pixels at 40 per mm
    // give 28 mm, not 28.8. A step of 0 makes CellsOf return 0, and ScanTiles then refuses to run.
    const double nominal = Nominal();
    return nominal > 0 ? std::trunc(pixels / nominal) : 0;
}

// Grid cells along an extent: enough steps to cover it.
int CellsOf(double extent, double step)
{
    if (step <= 0)
        return 0;
    // Rounding may fall short, hence the check after it: 60 mm in steps of 28 rounds to 2 cells,
    // which cover 56 mm, so a third is added.
    int cells = static_cast<int>(std::lround(extent / step));
    if (cells * step < extent)
        ++cells;
    return cells;
}

void MoveAndSettle(tMotion &card, double x, double y, int sleepMs)
{
    card.MoveXY(2, 1, x, y, true);
    card.WaitMoveDone();
    UiPump::Delay(sleepMs);
}

} // namespace

double MiniatureScale(double width, double height)
{
    const double w = width * Nominal(), h = height * Nominal();
    const double larger = std::max(w, h);
    // An area without extent would divide by zero below.
    if (larger == 0)
        return 0.4;
    // The shorter side limits the scale too: 4000 x 3000 pixels give 2500 / 4000 = 0.625, but 4000
    // x 1000 give 1000 / 4000 = 0.25.
    return std::min({w, h, double(kMaxMiniaturePx)}) / larger;
}

TCreateSLT::TCreateSLT(IScanView *view) : m_view(view)
{
}

bool TCreateSLT::SetScanArea(double x0, double y0, double width, double height)
{
    if (!gMotion)
        return false;
    const tMotion &card = *gMotion;
    // Both ends of each axis are checked, so the positions between them are covered as well. State
    // 2 passes, state 0 is reported with the minus sign and any other state with the plus sign.
    const struct
    {
        uint16_t axis;
        double value;
        const char *below, *above;
    } edges[] = {
        {card.AxisX(), x0, ":X- ", ":X+ "},
        {card.AxisX(), x0 + width, ":X- ", ":X+ "},
        {card.AxisY(), y0, ":Y- ", ":Y+ "},
        {card.AxisY(), y0 + height, ":Y- ", ":Y+ "},
    };
    for (const auto &edge : edges) {
        const int state = card.LimitState(2, edge.axis, edge.value);
        if (state == 2)
            continue;
        const QString text = Msg("S2009") + QLatin1String(state == 0 ? edge.below : edge.above);
        TheDialogs().ShowDialog(text, kDialogWarning, true);
        return false;
    }
    if (!CameraMotion::CheckPixelScale()) {
        // An error dialog rather than the wait window: the callers close the wait window at once.
        TheDialogs().ShowDialog(Msg("S2425"), kDialogError, true);
        return false;
    }
    // Stored only after all checks, so a refused area leaves the earlier one in place.
    m_x0 = x0;
    m_y0 = y0;
    m_width = width;
    m_height = height;
    gGrabBitmap.SetSize(gCameraWidth, gCameraHeight);
    return true;
}

void TCreateSLT::SetGrid(double stepX, double stepY)
{
    m_stepX = stepX;
    m_stepY = stepY;
    // Tile sizes are camera pixels at the nominal resolution; m_scale is applied later, where
    // tiles are cut and placed.
    m_tileWidth = RoundHalfEven(stepX * Nominal());
    m_tileHeight = RoundHalfEven(stepY * Nominal());
    m_columns = CellsOf(m_width, stepX);
    m_rows = CellsOf(m_height, stepY);
}

bool TCreateSLT::ScanMiniature(Bitmap24 &picture, double displayScale)
{
    m_mode = 2;
    m_picture = &picture;
    m_displayScale = displayScale;
    tMotion::PositionChanged outline;
    if (gMotion) {
        // The position handler is taken off for the scan and put back at the end, so it is not
        // called for the scan's own moves.
        outline = gMotion->OnPositionChanged();
        gMotion->SetOnPositionChanged({});
    }
    m_pixelsPerMmX = gAoiSys.PixelsPerMmX;
    m_pixelsPerMmY = gAoiSys.PixelsPerMmY;
    m_scale = MiniatureScale(m_width, m_height);
    const double nominal = Nominal();
    // The picture has the size of the area, not of the grid, which may reach beyond it.
    picture.SetSize(RoundHalfEven(m_scale * m_width * nominal), RoundHalfEven(m_scale * m_height * nominal));
    m_overview.SetSize(RoundHalfEven(picture.Width() * displayScale),
                       RoundHalfEven(picture.Height() * displayScale));
    if (m_view)
        m_view->ShowOverview(m_overview);
    SetGrid(StepOf(gCameraWidth - kStepMarginPx), StepOf(gCameraHeight - kStepMarginPx));
    if (m_view)
        m_view->ShowLensFrame(0, 0, RoundHalfEven(m_tileWidth * m_scale * displayScale),
                              RoundHalfEven(m_tileHeight * m_scale * displayScale));
    bool ok = false;
    if (m_width > 0 && m_height > 0)
        ok = ScanTiles();
    else
        TheDialogs().ShowDialog(Msg("S2007"), kDialogError, true);
    if (gMotion)
        gMotion->SetOnPositionChanged(std::move(outline));
    return ok;
}

bool TCreateSLT::ScanOfflineTiles(const QString &sideName, TdsODFJtImage &tiles, int &columns, int &rows,
                                  int &tileWidth, int &tileHeight)
{
    m_mode = 3;
    m_sideName = sideName;
    m_tiles = &tiles;
    m_scale = 1.0;
    m_pixelsPerMmX = gAoiSys.PixelsPerMmX;
    m_pixelsPerMmY = gAoiSys.PixelsPerMmY;
    // Half the usable camera extent per step, so these tiles are smaller and more numerous than
    // those of the miniature.
    SetGrid(StepOf((gCameraWidth - kStepMarginPx) * 0.5), StepOf((gCameraHeight - kStepMarginPx) * 0.5));
    const bool ok = ScanTiles();
    // The grid is handed out even when the scan failed or was stopped, so the caller has to go by
    // the result.
    columns = m_columns;
    rows = m_rows;
    tileWidth = m_tileWidth;
    tileHeight = m_tileHeight;
    return ok;
}

bool TCreateSLT::ScanCodeWindow(Bitmap24 &picture, double pixelsPerMmX, double pixelsPerMmY)
{
    if (m_width <= kMinCodeWindowMm || m_height <= kMinCodeWindowMm) {
        TheDialogs().ShowDialog(Msg("S2390"), kDialogError, true);
        return false;
    }
    if (m_width > kMaxCodeWindowMm || m_height > kMaxCodeWindowMm) {
        TheDialogs().ShowDialog(FormatMessage(Msg("S2391"), {kMaxCodeWindowMm}), kDialogError, true);
        return false;
    }
    if (Nominal() <= 0 || pixelsPerMmX <= 0 || pixelsPerMmY <= 0)
        return false;
    m_mode = 4;
    m_picture = &picture;
    m_pixelsPerMmX = pixelsPerMmX;
    m_pixelsPerMmY = pixelsPerMmY;
    // The factor from nominal pixels to the fixed output resolution: at a nominal 50 pixels per mm
    // it is 0.8.
    m_scale = kCodeWindowPixelsPerMm / Nominal();
    picture.SetSize(RoundHalfEven(kCodeWindowPixelsPerMm * m_width),
                    RoundHalfEven(kCodeWindowPixelsPerMm * m_height));
    // A window that fits into one picture becomes a single cell. With 1280 pixels at 40 per mm the
    // picture covers 32 mm: a 20 mm window takes one column, a 40 mm window takes steps of 16 mm
    // and three columns.
    const double stepX = gCameraWidth / pixelsPerMmX >= m_width ? m_width : StepOf(gCameraWidth * 0.5);
    const double stepY = gCameraHeight / pixelsPerMmY >= m_height ? m_height : StepOf(gCameraHeight * 0.5);
    SetGrid(stepX, stepY);
    return ScanTiles();
}

TCreateSLT::Tile TCreateSLT::TileAt(int i) const
{
    Tile tile;
    // Cells run row by row from the lower-left corner. The division needs at least one column,
    // which ScanTiles checks beforehand.
    tile.row = i / m_columns;
    tile.column = i % m_columns;
    const double wantedX = tile.column * m_stepX + m_stepX / 2;
    const double wantedY = tile.row * m_stepY + m_stepY / 2;
    double offsetX = wantedX, offsetY = wantedY;
    // A cell whose centre lies beyond the axis limit is taken at the area's far edge instead, which
    // the area check keeps within the limits.
    if (gMotion->LimitState(2, gMotion->AxisX(), m_x0 + offsetX) == 1) {
        offsetX = m_width - m_stepX / 2;
        tile.shifted = true;
    }
    if (gMotion->LimitState(2, gMotion->AxisY(), m_y0 + offsetY) == 1) {
        offsetY = m_height - m_stepY / 2;
        tile.shifted = true;
    }
    const double pixelsPerMm = m_scale * Nominal();
    // The shift records how far the grabbed spot is from the cell. In a 60 mm area with 28 mm
    // steps, column 2 wants 70 mm but is taken at 46; at 10 pixels per mm shiftX is 240. The y
    // difference is reversed because picture rows count downward.
    tile.shiftX = RoundHalfEven((wantedX - offsetX) * pixelsPerMm);
    tile.shiftY = RoundHalfEven((offsetY - wantedY) * pixelsPerMm);
    tile.targetX = m_x0 + offsetX;
    tile.targetY = m_y0 + offsetY;
    return tile;
}

void TCreateSLT::WaitAxesStopped()
{
    tMotion &card = *gMotion;
    const uint32_t none = 0;
    uint32_t stoppedSince = none;
    bool stopped = false;
    for (;;) {
        uint8_t reasonX = kStopMoving, reasonY = kStopMoving;
        const bool movingX = card.AxisMoving(card.AxisX(), reasonX);
        const bool movingY = card.AxisMoving(card.AxisY(), reasonY);
        if (!movingX && !movingY)
            return;
        // Messages and machine inputs are served while waiting, so the window stays responsive and
        // a stop request can arrive.
        UiPump::ProcessPendingMessages();
        if (gThreadManage)
            gThreadManage->PollMachineIO();
        // A card that keeps reporting motion after both axes gave a stop reason is waited for at most
        // a second more.
        if (reasonX != kStopMoving && reasonY != kStopMoving && !card.StopRequested()) {
            // The unsigned difference below stays right when the tick counter wraps around.
            const uint32_t now = TheClock().TickMs();
            if (!stopped) {
                stopped = true;
                stoppedSince = now;
            } else if (now - stoppedSince >= 1000) {
                return;
            }
        }
        TheClock().SleepMs(1);
    }
}

bool TCreateSLT::WaitFrame(int timeoutMs, int pollMs)
{
    // Gives false at once without a camera, otherwise when no frame is ready within the timeout.
    return gCamera && UiPump::WaitUntil([] { return gCamera->FrameReady(); }, timeoutMs, pollMs);
}

void TCreateSLT::WaitFrameAndShow()
{
    // The result is not used: after 500 ms at the latest the scan goes on with whatever the grab
    // bitmap holds.
    WaitFrame(500, 2);
    if (m_view)
        m_view->ShowGrab(gGrabBitmap);
}

bool TCreateSLT::ScanTiles()
{
    if (!gMotion || !gCamera || m_columns < 1 || m_rows < 1)
        return false;
    tMotion &card = *gMotion;
    int tileW = RoundHalfEven(m_scale * m_tileWidth), tileH = RoundHalfEven(m_scale * m_tileHeight);
    if (m_mode == 3) {
        // Offline tiles get the margin on both sides, so 480 pixels with a margin of 10 become
        // 500; a negative margin counts as 0.
        const int margin = std::max(0, gExpandPixel.load());
        tileW += 2 * margin;
        tileH += 2 * margin;
    }
    m_tile.SetSize(tileW, tileH);
    // Frees the tile's pixels on every way out, including a stopped scan.
    struct TileRelease
    {
        Bitmap24 &tile;
        ~TileRelease() { tile = Bitmap24(); }
    } release{m_tile};

    const double firstX = m_x0 + m_stepX / 2, firstY = m_y0 + m_stepY / 2;
    // The first cell is approached in two short moves from the lower side of both axes.
    MoveAndSettle(card, firstX - 2, firstY - 2, 200);
    MoveAndSettle(card, firstX - 1, firstY - 1, 200);
    // A stop requested before this point is dropped, so the first cell does not open the pause
    // dialog.
    card.ClearStop();

    Tile previous;
    const int count = m_columns * m_rows;
    // The index advances only after a grab, so a paused cell is driven to again.
    for (int i = 0; i < count;) {
        UiPump::ProcessPendingMessages();
        Tile tile = TileAt(i);
        // Each row starts with a long way back in x, so its first cell is again approached from
        // the lower side in steps of 1 mm.
        if (tile.column == 0) {
            MoveAndSettle(card, tile.targetX - 2, tile.targetY, 100);
            MoveAndSettle(card, tile.targetX - 1, tile.targetY, 100);
        }
        card.MoveXY(2, 1, tile.targetX, tile.targetY, true);
        // The frame of the previous cell is collected while the stage is already moving; the first
        // cell has none.
        if (i > 0)
            WaitFrameAndShow();
        WaitAxesStopped();
        if (card.StopRequested()) {
            // Ends the scan when the dialog returns false or there is no thread manager to show
            // it.
            if (!gThreadManage || !gThreadManage->ShowPauseDialog())
                return false;
            card.ClearStop();
            continue;
        }
        // Stands after the stop check, so a pause does not place the same tile twice, and before
        // the trigger, which reuses the grab bitmap.
        if (i > 0)
            PlaceTile(previous);
        card.LightsOn();
        // The card's settle time counts only from 12 upward; with the fixed 20 after it, the wait
        // is at least 32 before the trigger.
        gTimeLapse.PreciseDelay(std::max<uint32_t>(12, card.GetSettleTime()));
        gTimeLapse.PreciseDelay(20);
        gCamera->Trigger(1, gGrabBitmap);
        gCamera->AfterTrigger();
        // Where the stage really stands is kept with the tile, so PasteTile can correct the offset
        // from the target.
        card.GetXY(2, tile.actualX, tile.actualY);
        // The lights stay on until the frame is ready or 400 ms have passed.
        WaitFrame(400, 5);
        card.LightsOff();
        previous = tile;
        ++i;
    }
    // The last cell has no following pass to place it, so this is done here.
    WaitFrameAndShow();
    PlaceTile(previous);
    return true;
}

void TCreateSLT::PasteTile(const Tile &tile)
{
    // The grid cell's centre in the grab: the picture centre moved by where the stage stood against
    // its target (picture y downward, board y upward).
    const double centreX = gGrabBitmap.Width() / 2.0 + (tile.targetX - tile.actualX) * m_pixelsPerMmX;
    // If the stage stands 0.1 mm below its target at 40 pixels per mm, the cell's centre is 4
    // pixels higher in the grab.
    const double centreY = gGrabBitmap.Height() / 2.0 - (tile.targetY - tile.actualY) * m_pixelsPerMmY;
    CutComponentWindow(gGrabBitmap, m_tile, -gAoiSys.LensAngle, m_tile.Width(), m_tile.Height(), centreX,
                       centreY, 0, 0, m_scale * Nominal(), m_pixelsPerMmX, m_pixelsPerMmY);
}

void TCreateSLT::PlaceTile(const Tile &tile)
{
    PasteTile(tile);
    if (tile.shifted) {
        // A copy is needed because the tile is both source and destination of the shift.
        const Bitmap24 cut = m_tile;
        CopyPicture24(cut, m_tile, -tile.shiftX, -tile.shiftY);
    }
    if (m_mode == 3) {
        if (m_tiles) {
            m_tiles->Append();
            // A tile that cannot be stored is only logged; the scan goes on and can still return
            // true.
            const bool set = m_tiles->SetTile(m_sideName, tile.column, tile.row, m_tile);
            if (!set || !m_tiles->Post())
                qCWarning(lcEngine) << "offline tile" << tile.column << tile.row << "not stored";
        }
    } else if (m_picture) {
        const int cellW = RoundHalfEven(m_tileWidth * m_scale), cellH = RoundHalfEven(m_tileHeight * m_scale);
        // Row 0 is at the bottom: with a height of 1000 and cells of 300, row 0 starts at y = 700
        // and row 3 at -200, since the grid may reach beyond the area.
        const int x = tile.column * cellW, y = m_picture->Height() - cellH * (tile.row + 1);
        CopyPicture24(m_tile, *m_picture, x, y);
        if (m_mode == 2 && m_view) {
            StretchBitmap(*m_picture, m_overview);
            int scrollX = 0, scrollY = 0;
            m_view->ScrollPosition(scrollX, scrollY);
            m_view->ShowOverview(m_overview);
            // The frame is given relative to the visible part of the view, so the scroll position
            // is taken off the scaled picture position.
            m_view->ShowLensFrame(
                RoundHalfEven(x * m_displayScale) - scrollX, RoundHalfEven(y * m_displayScale) - scrollY,
                RoundHalfEven(cellW * m_displayScale), RoundHalfEven(cellH * m_displayScale));
        }
    }
    UiPump::ProcessPendingMessages();
}

bool OfflineScanner::SetScanArea(double x0, double y0, double width, double height)
{
    return m_scan.SetScanArea(x0, y0, width, height);
}

bool OfflineScanner::ScanOfflineTiles(const QString &sideName, TdsODFJtImage &tiles, int &columns, int &rows,
                                      int &tileWidth, int &tileHeight)
{
    // Works on the area of the last accepted SetScanArea call on this object.
    return m_scan.ScanOfflineTiles(sideName, tiles, columns, rows, tileWidth, tileHeight);
}

bool ScanSideMiniature(IScanView *view, double x0, double y0, double width, double height, Bitmap24 &picture,
                       double displayScale)
{
    TCreateSLT scan(view);
    // The miniature is started only if the area was accepted; otherwise picture is left untouched.
    return scan.SetScanArea(x0, y0, width, height) && scan.ScanMiniature(picture, displayScale);
}
