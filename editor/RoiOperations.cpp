/*
 * Turns the options and the frame of the ROI window into a range and a move, and applies them to
 * the component and window tables of a side. ComputeRoi fills the range that InRoi tests, and
 * MovePoint and TurnedAngle do the geometry for components and windows alike. OffsetOrCopy and
 * DeleteComponents filter the component table by side, test each row's stored position or block,
 * and carry the component's windows along. Mapping to board coordinates needs a found mark block;
 * otherwise side positions are used as they stand.
 */
#include "editor/RoiOperations.h"

#include "foundation/FieldFrames.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgMain.h"
#include "platform/dataset/FilterExpression.h"
#include "vision/BitmapPrimitives.h"
#include "vision/TemplateSearch.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

#include <vector>

namespace RoiOps {

namespace {

QString SideFilter(const QString &sideName)
{
    return QStringLiteral("SideName = ") + FilterLiteral(sideName);
}

bool IsTurn(RoiWay way)
{
    return way != RoiWay::Movement;
}

// The extent w and h is in pixels, so dividing by mmvsp1 gives the millimetres the block search
// works in; the caller must pass a value above zero. With 40 pixels per mm, a part 80 pixels wide
// is searched as 2 mm.
int MarkOfMoved(const TSideDataManage &doc, int fixedMark, double x, double y, int w, int h, double mmvsp1)
{
    if (fixedMark >= 0)
        return fixedMark;
    int mark = doc.FindMarkContaining(-1, x, y, w / mmvsp1, h / mmvsp1);
    if (mark < 0)
        mark = doc.FirstMarkOfSide();
    return mark;
}

// Ends the filter of a table on every way out.
struct FilterOff
{
    TDataSetRW &table;
    ~FilterOff() { table.SetFilter(QString()); }
};

// The current row's window numbers, read before any is changed so that an order by a changed field
// cannot make the walk visit a row twice or skip one.
std::vector<int> WindowIds(TdsNcCompD &windows)
{
    std::vector<int> ids;
    for (windows.First(); !windows.Eof(); windows.Next()) {
        int yjid = 0, yjidd = 0;
        // A row whose numbers cannot be read is left out, so it is neither moved nor turned.
        if (windows.GetYjidYjidd(yjid, yjidd))
            ids.push_back(yjidd);
    }
    return ids;
}

// A block's board position of a machine point; a block not found has no transform yet (it would map
// every point to 0, 0), so the point stays.
void BlockBoardOf(const TMarkData &block, double mx, double my, double &x, double &y)
{
    x = mx;
    y = my;
    if (block.Found)
        block.Transform.MachineToBoard(mx, my, x, y);
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Rounded(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

RoiControls UpdateControls(RoiFunction function, RoiWay way, RoiPitch pitch)
{
    RoiControls c;
    // The replaced pitch must be settled first, because the visibility flags below are derived
    // from it. Turn90 with InputData gives LocateImage, so the pictures show, the typed offset
    // hides, and for Offset or Copy the mark box shows as well.
    c.Pitch = IsTurn(way) && pitch == RoiPitch::InputData ? RoiPitch::LocateImage : pitch;
    c.OptionsVisible = function == RoiFunction::Offset || function == RoiFunction::Copy;
    c.InputVisible = c.Pitch == RoiPitch::InputData;
    c.PictureVisible = !c.InputVisible;
    c.MarkBoxVisible = c.OptionsVisible && c.Pitch == RoiPitch::LocateImage;
    return c;
}

QString ConfirmRefusal(RoiArea area, RoiFunction function, int currentMark)
{
    if (area == RoiArea::CurrentMark && currentMark < 0)
        return QStringLiteral("S2452");
    // With the whole side as range InRoi accepts every component, so nothing could lie outside it.
    if (area == RoiArea::AllData && function == RoiFunction::DeleteOutside)
        return QStringLiteral("S2488");
    return QString();
}

bool PlaceRoiFrame(const TSideDataManage &doc, RoiArea area, int currentMark, double scale, int sideHeightPx,
                   RoiFrame &frame)
{
    if (area == RoiArea::InsideRoi)
        return false;
    int width = 0, height = 0, left = 0, bottom = 0;
    if (area == RoiArea::CurrentMark) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (currentMark < 0 || !doc.GetMarkArea(currentMark, x0, y0, x1, y1))
            return false;
        width = Rounded(std::abs(x1 - x0) * scale);
        height = Rounded(std::abs(y1 - y0) * scale);
        // The block's corners may come in either order, so the smaller one is taken as left and as
        // bottom, matching the absolute width and height above.
        left = std::min(Rounded(x0 * scale), Rounded(x1 * scale));
        bottom = std::min(Rounded(y0 * scale), Rounded(y1 * scale));
    } else {
        // The side's own origin: the thumbnail's coordinates start there.
        width = Rounded(doc.PcbWidthMm * scale);
        height = Rounded(doc.PcbHeightMm * scale);
    }
    frame.Width1 = width;
    frame.Height1 = height;
    frame.Left = left - frame.ScrollX;
    // Board y grows upwards and pixel y downwards, so the top is counted from the side's height. A
    // side 400 pixels high with a block 100 high at bottom 50 gives 400 - 100 - 50 = 250, less the
    // scroll position. ComputeRoi reverses this sum, so the two must change together.
    frame.Top = sideHeightPx - height - bottom - frame.ScrollY;
    return true;
}

void PointOfSide(const TSideDataManage &doc, double x, double y, int &mark, double &px, double &py)
{
    mark = doc.FindMarkContaining(-1, x, y, 1, 1);
    px = x;
    py = y;
    if (mark >= 0)
        BlockBoardOf(doc.Marks[static_cast<size_t>(mark)], x, y, px, py);
}

bool MatchEndPicture(const Bitmap24 &searchWindow, const Bitmap24 &startPicture, RoiWay way, EndMatch &match)
{
    if (startPicture.IsEmpty() || searchWindow.IsEmpty())
        return false;
    // The enum value is the number of quarter turns, so the order of RoiWay matters here and in
    // TurnedAngle.
    const int quarter = static_cast<int>(way);
    Bitmap24 templ;
    CopyBitmap24(startPicture, templ);
    // Turn90 rotates the template by 270 and the found picture by 90 further down; the two add up
    // to a full turn, so Shown has the orientation of the start picture and can be compared with
    // it.
    if (quarter != 0)
        RotateBitmap(templ, 360 - 90 * quarter);
    // The size is tested after the rotation because a quarter turn swaps width and height. An
    // equal size is refused too, in either direction.
    if (searchWindow.Width() <= templ.Width() || searchWindow.Height() <= templ.Height())
        return false;
    uint32_t score = 0;
    int x = 0, y = 0;
    MatchTemplate(searchWindow, templ, score, x, y, match.Dx, match.Dy, false, 2);
    Bitmap24 found(templ.Width(), templ.Height());
    // The negative offset shifts the window so that the match's corner at x, y lands on the origin
    // of found, which cuts out just the matched part.
    CopyPicture24(searchWindow, found, -x, -y);
    if (quarter != 0)
        RotateBitmap(found, 90 * quarter);
    match.Shown = found;
    return true;
}

bool ComputeRoi(const TSideDataManage &doc, const RoiFrame &frame, double scale, int sideHeightPx,
                RoiRange &range)
{
    if (range.Area != RoiArea::InsideRoi)
        return true;
    if (scale <= 0)
        return false;
    // Adding the scroll position turns the control's place into thumbnail pixels, and scale turns
    // those into mm. With scale 2, side height 400, Top 250, Height1 100 and no scroll, y1 is 150
    // / 2 = 75 and y0 is 75 - 50 = 25.
    const double x0 = (frame.Left + frame.ScrollX) / scale;
    const double x1 = x0 + frame.Width1 / scale;
    const double y1 = (sideHeightPx - frame.Top - frame.ScrollY) / scale;
    const double y0 = y1 - frame.Height1 / scale;
    const int mark = doc.FindMarkContaining(-1, x0 + 3, y0 + 3, std::abs(x1 - x0 - 6), std::abs(y1 - y0 - 6));
    if (mark < 0)
        return false;
    const TMarkData &block = doc.Marks[static_cast<size_t>(mark)];
    // Two opposite corners are mapped, top left into x0, y1 and bottom right into x1, y0. The
    // range is written only from here on, so the failures above leave it untouched.
    BlockBoardOf(block, x0 - 0.5, y1 - 0.5, range.x0, range.y1);
    BlockBoardOf(block, x1 + 0.5, y0 + 0.5, range.x1, range.y0);
    return true;
}

bool InRoi(const RoiRange &range, int markId, double x, double y)
{
    switch (range.Area) {
    case RoiArea::CurrentMark:
        return markId == range.CurrentMark;
    case RoiArea::AllData:
        return true;
    case RoiArea::InsideRoi:
        break;
    }
    // All four bounds are inclusive. If x0 is above x1, or y0 above y1, no point passes.
    return range.x0 <= x && x <= range.x1 && range.y0 <= y && y <= range.y1;
}

// The point's distance from the start point is turned clockwise, with y upwards, and added to the
// end point. With start (10, 10) and end (50, 50), the point (12, 10) has u = 2 and v = 0: Turn90
// gives (50, 48), Turn180 (48, 50) and Turn270 (50, 52). Both distances are taken before x or y is
// overwritten.
void MovePoint(const RoiMove &move, double &x, double &y)
{
    const double u = x - move.StartX;
    const double v = y - move.StartY;
    switch (move.Way) {
    case RoiWay::Movement:
        x += move.dx;
        y += move.dy;
        return;
    case RoiWay::Turn90:
        x = move.EndX + v;
        y = move.EndY - u;
        return;
    case RoiWay::Turn180:
        x = move.EndX - u;
        y = move.EndY - v;
        return;
    case RoiWay::Turn270:
        x = move.EndX - v;
        y = move.EndY + u;
        return;
    }
}

// A clockwise turn lowers the angle, and the added 360 keeps the sum from going negative. Angle 0
// with Turn90 gives 270, and 90 gives 360, which wraps to 0. One subtraction is enough for angles
// up to 359, and Movement returns them unchanged.
int TurnedAngle(int angle, RoiWay way)
{
    int turned = angle + 360 - 90 * static_cast<int>(way);
    if (turned >= 360)
        turned -= 360;
    return turned;
}

int OffsetOrCopy(TSideDataManage &doc, const RoiRange &range, const RoiMove &move, bool copy,
                 const QString &suffix, int fixedMark, const std::function<void()> &progress)
{
    if (!doc.NcCompM || !doc.NcCompD || !doc.NcCompM->Active() || !doc.NcCompD->Active() || !gdsProgMain)
        return 0;
    TdsNcCompM &comps = *doc.NcCompM;
    TdsNcCompD &windows = *doc.NcCompD;
    const bool turn = IsTurn(move.Way);
    int done = 0;

    // Moves one component row of source (its fields read there) and gives the new values.
    struct Moved
    {
        int yjid = 0, width = 0, height = 0, jd = 0, mark = -1;
        double x = 0, y = 0;
        QString name, loc;
    };
    const auto moveComponent = [&](const TdsNcCompM &source, Moved &m) {
        int markId = -1;
        source.GetXmmYmm(m.x, m.y);
        source.GetMarkID(markId);
        if (!InRoi(range, markId, m.x, m.y))
            return false;
        source.GetYJID(m.yjid);
        source.GetSizeAngleName(m.width, m.height, m.jd, m.name, m.loc);
        double mmvsp1 = 0;
        source.GetMmvsp1(mmvsp1);
        // A component without a usable resolution of its own takes the general one, which also
        // keeps the division in MarkOfMoved away from zero.
        if (mmvsp1 <= 0)
            mmvsp1 = gPixelsPerMm;
        MovePoint(move, m.x, m.y);
        // The new angle has to be set before the extent is computed, as the block is searched with
        // the part's size after the turn.
        m.jd = TurnedAngle(m.jd, move.Way);
        int w = 0, h = 0;
        FieldFrames::RotatedExtent(m.width, m.height, m.jd, w, h);
        m.mark = MarkOfMoved(doc, fixedMark, m.x, m.y, w, h, mmvsp1);
        return true;
    };
    // Writes the moved position (for a turn also the angle) of source's window into the document's
    // row being edited, and posts it.
    const auto putMovedWindow = [&](const TdsNcCompD &source) {
        double x = 0, y = 0;
        int w = 0, h = 0, jd = 0;
        source.GetXmmYmm(x, y);
        source.GetSizeAngle(w, h, jd);
        MovePoint(move, x, y);
        windows.SetXmmYmm(x, y);
        if (turn)
            windows.SetSizeAngle(w, h, TurnedAngle(jd, move.Way));
        windows.Post();
    };

    if (copy) {
        // Working copies: the rows appended to the document are never visited.
        TdsNcCompM sourceComps;
        TdsNcCompD sourceWindows;
        {
            AllRows allComps(comps);
            AllRows allWindows(windows);
            sourceComps.CopyDataFrom(comps);
            sourceWindows.CopyDataFrom(windows);
        }
        sourceComps.SetFilter(SideFilter(doc.SideName));
        for (sourceComps.First(); !sourceComps.Eof(); sourceComps.Next()) {
            Moved m;
            if (!moveComponent(sourceComps, m))
                continue;
            // The counter is raised before the row is appended, and the new number is used for the
            // component and for all its windows, which ties them together.
            gdsProgMain->SetYJID(gdsProgMain->YJID() + 1);
            const int newId = gdsProgMain->YJID();
            comps.Append();
            // The whole record is copied first and the differing fields are set after it; the
            // other way round the copy would overwrite the new number, position and block.
            comps.CopyRecordFrom(sourceComps);
            comps.SetYJID(newId);
            comps.SetXmmYmm(m.x, m.y);
            comps.SetMarkID(m.mark);
            comps.SetSizeAngleName(m.width, m.height, m.jd, m.name, m.loc + suffix);
            comps.Post();
            // The original's YJID selects the windows to copy; the new rows get newId as their
            // owner.
            sourceWindows.SetFilter(QStringLiteral("YJID = ") + QString::number(m.yjid));
            for (sourceWindows.First(); !sourceWindows.Eof(); sourceWindows.Next()) {
                doc.SetMaxYJIDD(doc.MaxYJIDD() + 1);
                windows.Append();
                windows.CopyRecordFrom(sourceWindows);
                windows.SetYjidYjidd(newId, doc.MaxYJIDD());
                putMovedWindow(sourceWindows);
            }
            if (++done % 20 == 0 && progress)
                progress();
        }
        return done;
    }

    // The components to move are listed first: editing Xmm, Ymm or MarkID moves a row within a
    // table sorted by one of them, so a walk over the table itself would visit it twice or skip it.
    FilterOff filterOff{comps};
    comps.SetFilter(SideFilter(doc.SideName));
    std::vector<int> ids;
    for (comps.First(); !comps.Eof(); comps.Next()) {
        double x = 0, y = 0;
        int markId = -1, yjid = 0;
        comps.GetXmmYmm(x, y);
        comps.GetMarkID(markId);
        // A component is listed once by its place before the move, so one that lands inside the
        // range again is not moved a second time.
        if (InRoi(range, markId, x, y) && comps.GetYJID(yjid))
            ids.push_back(yjid);
    }
    for (const int id : ids) {
        if (!comps.Locate(QStringLiteral("YJID"), id))
            continue;
        Moved m;
        if (!moveComponent(comps, m))
            continue;
        comps.Edit();
        comps.SetXmmYmm(m.x, m.y);
        comps.SetMarkID(m.mark);
        if (turn)
            comps.SetSizeAngleName(m.width, m.height, m.jd, m.name, m.loc);
        comps.Post();
        for (const int yjidd : WindowIds(windows)) {
            // Each window is looked up again by its own number, because posting the previous one
            // may have changed the order of the rows.
            if (!windows.Locate(QStringLiteral("YJIDD"), yjidd))
                continue;
            windows.Edit();
            putMovedWindow(windows);
        }
        if (++done % 20 == 0 && progress)
            progress();
    }
    return done;
}

// The loop steps on with Next only for rows it keeps, as it relies on Delete bringing up the
// following row; a further Next would skip one. With inside true the rows in range go, with false
// those out of range.
int DeleteComponents(TSideDataManage &doc, const RoiRange &range, bool inside,
                     const std::function<void()> &progress)
{
    if (!doc.NcCompM || !doc.NcCompD || !doc.NcCompM->Active() || !doc.NcCompD->Active())
        return 0;
    TdsNcCompM &comps = *doc.NcCompM;
    TdsNcCompD &windows = *doc.NcCompD;
    FilterOff filterOff{comps};
    comps.SetFilter(SideFilter(doc.SideName));
    int count = 0;
    int walked = 0;
    comps.First();
    while (!comps.Eof()) {
        double x = 0, y = 0;
        int markId = -1;
        comps.GetXmmYmm(x, y);
        comps.GetMarkID(markId);
        // Progress counts rows walked, not rows deleted, so it also runs while nothing matches: 45
        // rows give calls at 20 and 40.
        if (++walked % 20 == 0 && progress)
            progress();
        if (InRoi(range, markId, x, y) != inside) {
            comps.Next();
            continue;
        }
        int yjid = 0;
        comps.GetYJID(yjid);
        windows.First();
        while (!windows.Eof()) {
            int owner = 0, yjidd = 0;
            windows.GetYjidYjidd(owner, yjidd);
            // The owner is compared for each row, so a window of another component stays even if
            // the table shows it. The windows go first, while their component still exists.
            if (owner == yjid)
                windows.Delete();
            else
                windows.Next();
        }
        comps.Delete();
        ++count;
    }
    return count;
}

} // namespace RoiOps
