/*
 * Plans a program's camera fields side by side, together with the order in which they are visited.
 * Components are measured from the store, turned into pixel boxes and given a hand-placed, grouped
 * or own field; the fields are then ordered along a path that starts at a mark. PlanSide and its
 * helpers work on plain values, while PlanCurrentSide reads the tables before calling it and
 * writes the results afterwards. The write-back pairs components with results by position, so both
 * passes need the same YJID order and side filter. Boxes and fields are in pixels at gPixelsPerMm,
 * stored positions in mm.
 */
#include "foundation/FovPlanning.h"

#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/StandardHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgSide.h"
#include "platform/dataset/FilterExpression.h"
#include "vision/FovGrouping.h"
#include "vision/PathOrder.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace FovPlanning {

namespace {

Q_LOGGING_CATEGORY(lcPlanning, "aoi.foundation")

// A grid never has more columns or rows than this; a damaged size would otherwise ask for
// millions of fields.
constexpr int kMaxGridSide = 1000;

struct Rect
{
    int L = 0;
    int T = 0;
    int R = 0;
    int B = 0;
};

// Only the centre is converted from mm; Width and Height are pixels already. The code below takes
// T as the smaller y and B as the larger.
Rect ComponentRect(const PlanComponent &c, double ppm)
{
    const FieldFrames::IntRect r = FieldFrames::CentreSizeToRect(c.Xmm * ppm, c.Ymm * ppm, c.Width, c.Height);
    return {r.left, r.top, r.right, r.bottom};
}

// Number of fields along one axis when neighbours overlap by 2 mm. With extent 2500, fov 1000 and
// 50 pixels per mm the step is 900, and 2500 / 900 rounds up to 3. A zero extent gives 1, and so
// does a field no wider than the overlap, which could not advance.
int GridCount(int extent, int fov, double ppm)
{
    const double step = fov - 2 * ppm;
    if (!(step > 0))
        return 1;
    // The cap is applied while the value is still a double, because converting one beyond the int
    // range would be undefined.
    const double n = std::ceil(std::abs(static_cast<double>(extent)) / step);
    return std::clamp(static_cast<int>(std::min(n, static_cast<double>(kMaxGridSide))), 1, kMaxGridSide);
}

QString SideFilterOf(const QString &side)
{
    return QStringLiteral("SideName = ") + FilterLiteral(side);
}

// Deletes what the table's current filter shows, so the filter must already be narrowed to one
// side or the positions of other sides go too.
void DeleteVisible(TdsJtData &table)
{
    while (table.HasRecords()) {
        table.First();
        table.Delete();
    }
}

} // namespace

// Tests the centre alone, with half a millimetre of tolerance. On a side 100 mm wide, -0.5 is
// still inside and 100.5 is outside. The upper tests are negated so that a NaN coordinate counts
// as outside.
bool OutsideSide(double xmm, double ymm, double widthMm, double heightMm)
{
    return xmm < -0.5 || !(xmm < widthMm + 0.5) || ymm < -0.5 || !(ymm < heightMm + 0.5);
}

// Index of the first field that strictly encloses the box, or -1; a shared edge does not count. A
// field 1000 wide at X 500 spans 0 to 1000, so it holds a box from 1 to 999 but not one from 0 to
// 900.
int ManualFieldHolding(const std::vector<PlanField> &manual, int fovW, int fovH, int l, int t, int r, int b)
{
    for (size_t i = 0; i < manual.size(); ++i) {
        const PlanField &f = manual[i];
        const double fl = f.X - fovW / 2.0, fr = f.X + fovW / 2.0;
        const double ft = f.Y - fovH / 2.0, fb = f.Y + fovH / 2.0;
        if (fl < l && r < fr && ft < t && b < fb)
            return static_cast<int>(i);
    }
    return -1;
}

void GridSize(int width, int height, int fovW, int fovH, double pixelsPerMm, int &nx, int &ny)
{
    nx = GridCount(width, fovW, pixelsPerMm);
    ny = GridCount(height, fovH, pixelsPerMm);
}

// Turns one already ordered field into a grid covering the box; a box that needs a single cell
// changes nothing. A box from 0 to 2500 with fov 1000 and 50 pixels per mm gets columns at X 500,
// 1400 and 2300, the last reaching 2800. Rows start at the largest y and step down.
void SpreadComponent(std::vector<PlanField> &fields, size_t fieldIndex, int l, int t, int r, int b, int fovW,
                     int fovH, double pixelsPerMm, int yjid)
{
    int nx = 1, ny = 1;
    GridSize(r - l, b - t, fovW, fovH, pixelsPerMm, nx, ny);
    const int cells = nx * ny;
    if (cells <= 1)
        return;
    const int first = fields[fieldIndex].Order;
    // Makes room for the grid in the visiting order. A field with Order 4 spread over 3 by 2 cells
    // pushes Order 5 to 10, and the grid takes 4 to 9.
    for (PlanField &f : fields)
        if (f.Order > first)
            f.Order += cells - 1;
    PlanField &origin = fields[fieldIndex];
    // An axis with a single cell keeps the field's centre on the component; otherwise the first
    // cell is aligned with the edge of the box.
    if (nx > 1)
        origin.X = RoundHalfEven(l + fovW / 2.0);
    if (ny > 1)
        origin.Y = RoundHalfEven(b - fovH / 2.0);
    origin.CodeYJID = yjid;
    const int stepX = fovW - RoundHalfEven(2 * pixelsPerMm);
    const int stepY = fovH - RoundHalfEven(2 * pixelsPerMm);
    // A copy is needed because the reserve below may move the vector's storage and leave the
    // origin reference dangling.
    const PlanField base = origin;
    fields.reserve(fields.size() + static_cast<size_t>(cells - 1));
    for (int j = 1; j <= ny; ++j) {
        for (int k = 1; k <= nx; ++k) {
            if (j == 1 && k == 1)
                continue;
            PlanField f;
            f.X = base.X + (k - 1) * stepX;
            f.Y = base.Y - (j - 1) * stepY;
            f.Order = first + (j - 1) * nx + (k - 1);
            f.ManualSet = false;
            f.CodeYJID = yjid;
            fields.push_back(f);
        }
    }
}

// Tags link components to fields by 1-based position in plan.Fields, not by Order, because the
// orders are assigned late and shift again during spreading. Fields may therefore only be
// appended, never inserted or removed, until Jt0 has been filled at the end.
SidePlan PlanSide(const SideInput &in)
{
    SidePlan plan;
    const size_t n = in.Components.size();
    // Ends as -1 for a component outside the side, 0 for one without a field, and otherwise the
    // Order of its field.
    plan.Jt0.assign(n, 0);
    std::vector<Rect> rects(n);
    std::vector<int> tags(n, -1); // 1-based field of each component; 0 none; -1 unset
    std::vector<size_t> ordinary, flagged;
    std::vector<std::pair<size_t, int>> inManual; // component, hand-placed field index

    for (size_t i = 0; i < n; ++i) {
        const PlanComponent &c = in.Components[i];
        rects[i] = ComponentRect(c, in.PixelsPerMm);
        const Rect &r = rects[i];
        if (OutsideSide(c.Xmm, c.Ymm, in.WidthMm, in.HeightMm)) {
            plan.OutsideLocs.push_back(c.Loc);
            plan.Jt0[i] = -1;
            continue;
        }
        // Flagged components skip this test: each gets a field of its own, even where a
        // hand-placed one would hold it.
        if (!in.ManualFields.empty() && !c.Jg) {
            const int field = ManualFieldHolding(in.ManualFields, in.FovW, in.FovH, r.L, r.T, r.R, r.B);
            if (field >= 0) {
                inManual.emplace_back(i, field);
                continue;
            }
        }
        if (c.Jg)
            flagged.push_back(i);
        else
            ordinary.push_back(i);
    }

    // Ordinary components: one grouping on a side with one mark block (or none), else one per
    // block, the tags shifted past the fields of the blocks before.
    const auto group = [&](const std::vector<size_t> &members) {
        if (members.empty())
            return;
        Tframes frames;
        frames.reserve(members.size());
        // The initialiser passes bottom before right, unlike the member order of Rect.
        for (size_t i : members)
            frames.push_back(Tframe{rects[i].L, rects[i].T, rects[i].B, rects[i].R, -1});
        tjts centres;
        int count = 0;
        FovGrouping(in.FovW, in.FovH, frames, centres, count);
        const int before = static_cast<int>(plan.Fields.size());
        for (int k = 0; k < count && k < static_cast<int>(centres.size()); ++k)
            plan.Fields.push_back(
                PlanField{centres[static_cast<size_t>(k)].X, centres[static_cast<size_t>(k)].Y});
        // Group tags count from 1 within one call. If earlier blocks produced 3 fields, tag 2
        // becomes 5; a tag that is not positive becomes 0, meaning no field.
        for (size_t m = 0; m < members.size(); ++m)
            tags[members[m]] = frames[m].Tag > 0 ? frames[m].Tag + before : 0;
    };
    if (in.MarkBlocks.size() <= 1) {
        group(ordinary);
    } else {
        // A component whose MarkID is not among the blocks joins no group. Its tag stays -1 and it
        // is counted as having no field.
        for (int markId : in.MarkBlocks) {
            std::vector<size_t> members;
            for (size_t i : ordinary)
                if (in.Components[i].MarkID == markId)
                    members.push_back(i);
            group(members);
        }
    }

    // Hand-placed fields follow the grouped ones, including those that hold no component. After 3
    // grouped fields, hand-placed index 0 becomes tag 4.
    const int manualBase = static_cast<int>(plan.Fields.size());
    for (const PlanField &f : in.ManualFields)
        plan.Fields.push_back(PlanField{f.X, f.Y, 0, true, 0});
    for (const auto &[i, field] : inManual)
        tags[i] = manualBase + field + 1;

    for (size_t i : flagged) {
        const Rect &r = rects[i];
        plan.Fields.push_back(
            PlanField{RoundHalfEven((r.L + r.R) / 2.0), RoundHalfEven((r.T + r.B) / 2.0), 0, false, 0});
        // Read after the push, the size is the 1-based position of the field just added.
        tags[i] = static_cast<int>(plan.Fields.size());
    }

    if (!plan.Fields.empty()) {
        TPathOrder path;
        // The start goes in first as point 1, so field k is point k + 2. Subtracting 1 from the
        // order takes the start's own place out of the count.
        path.AddPoint(in.StartX, in.StartY);
        for (const PlanField &f : plan.Fields)
            path.AddPoint(f.X, f.Y);
        int startPt = 1, endPt = 0, outStart = 0, outEnd = 0;
        path.PathOrder(startPt, endPt, outStart, outEnd);
        for (size_t k = 0; k < plan.Fields.size(); ++k)
            plan.Fields[k].Order = path.Point(static_cast<int>(k) + 2).Order - 1;
    }

    // Spreading appends grid fields after every tagged field, so the tags stay valid.
    for (size_t i : flagged) {
        const Rect &r = rects[i];
        SpreadComponent(plan.Fields, static_cast<size_t>(tags[i] - 1), r.L, r.T, r.R, r.B, in.FovW, in.FovH,
                        in.PixelsPerMm, in.Components[i].YJID);
        // Set again here because SpreadComponent returns before marking the field when one cell is
        // enough.
        plan.Fields[static_cast<size_t>(tags[i] - 1)].CodeYJID = in.Components[i].YJID;
    }

    // Must run after all spreading, since each spread can raise the Order of fields belonging to
    // other components.
    for (size_t i = 0; i < n; ++i) {
        if (plan.Jt0[i] < 0)
            continue;
        if (tags[i] > 0 && tags[i] <= static_cast<int>(plan.Fields.size())) {
            plan.Jt0[i] = plan.Fields[static_cast<size_t>(tags[i] - 1)].Order;
        } else {
            plan.Jt0[i] = 0;
            ++plan.NoFieldCount;
        }
    }
    return plan;
}

namespace {

// Moves the cursor of NcCompD and leaves it on the matching window, or at the end if there is
// none.
bool HasWindows(TSideDataManage &doc, int yjid)
{
    if (!doc.NcCompD || !doc.NcCompD->Active())
        return false;
    TdsNcCompD &details = *doc.NcCompD;
    for (details.First(); !details.Eof(); details.Next()) {
        int id = 0, idd = 0;
        details.GetYjidYjidd(id, idd);
        if (id == yjid)
            return true;
    }
    return false;
}

// Measures the components of the current side (NcCompM filtered to it, in YJID order), storing
// their centre, mark block and body angle.
std::vector<PlanComponent> MeasureComponents(TSideDataManage &doc, double ppm)
{
    TdsNcCompM &comps = *doc.NcCompM;
    std::vector<PlanComponent> out;
    out.reserve(static_cast<size_t>(comps.RecordCount()));
    // Half a millimetre is added to the whole width and height, so a box grows by about a quarter
    // on each edge.
    const int margin = RoundHalfEven(0.5 * ppm);
    for (comps.First(); !comps.Eof(); comps.Next()) {
        PlanComponent c;
        comps.GetYJID(c.YJID);
        double x = 0, y = 0;
        int bodyAngle = -1;
        // The centre helper works on the current component, so it relies on this loop's cursor
        // standing on the row being measured.
        const bool windowed = HasWindows(doc, c.YJID);
        if (windowed)
            FieldFrames::GetCompWindowsCentre(x, y, bodyAngle);
        else
            comps.GetXmmYmm(x, y); // no windows: the stored centre stays (the centre rule gives 0, 0)
        int markId = -1;
        comps.GetMarkID(markId);
        // The block is looked up by the newly measured centre; when none contains it, the side's
        // first block is used.
        int found = doc.FindMarkContaining(markId, x, y, 0.1, 0.1);
        if (found < 0)
            found = doc.FirstMarkOfSide();
        double mmvsp1 = 0;
        // Read after the centre helper, which replaces a resolution not above 0 and posts it.
        comps.GetMmvsp1(mmvsp1);
        int w = 0, h = 0, jd = 0, rawW = 0, rawH = 0;
        QString name;
        // The unscaled size is kept so that storing a new angle below writes back the stored size
        // rather than the scaled one.
        comps.GetSizeAngleName(rawW, rawH, jd, name, c.Loc);
        comps.GetSizeAngleNameScaled(w, h, mmvsp1, jd, name, c.Loc);
        if (comps.Edit()) {
            comps.SetXmmYmm(x, y);
            if (found >= 0 && found != markId)
                comps.SetMarkID(found);
            // The body window's angle overrides the component's; -1 means there is no body window.
            // The extent below then uses the corrected angle.
            if (bodyAngle >= 0 && bodyAngle != jd) {
                comps.SetSizeAngleName(rawW, rawH, bodyAngle, name, c.Loc);
                jd = bodyAngle;
            }
            comps.Post();
        }
        int ew = 0, eh = 0;
        FieldFrames::RotatedExtent(w, h, jd, ew, eh);
        c.Xmm = x;
        c.Ymm = y;
        c.Width = ew + margin;
        c.Height = eh + margin;
        comps.GetJg(c.Jg);
        c.MarkID = found;
        out.push_back(std::move(c));
    }
    return out;
}

// Path start in pixels, taken from the side's first used block: its first mark if that has an
// image, else its second, else the block's zbx0 and zby0. Without blocks it is (0, 0).
void StartPoint(const TSideDataManage &doc, const std::vector<int> &blocks, double ppm, double &x, double &y)
{
    x = 0;
    y = 0;
    if (blocks.empty())
        return;
    const TMarkData &mark = doc.Marks[static_cast<size_t>(blocks.front())];
    if (!mark.Mark1.Img.IsEmpty()) {
        x = mark.Mark1.mx;
        y = mark.Mark1.my;
    } else if (!mark.Mark2.Img.IsEmpty()) {
        x = mark.Mark2.mx;
        y = mark.Mark2.my;
    } else {
        x = mark.zbx0;
        y = mark.zby0;
    }
    x *= ppm;
    y *= ppm;
}

// Plans the side the document currently stands on. Both tables are left filtered to this side;
// PlanFovPaths restores their filters.
void PlanCurrentSide(TSideDataManage &doc, const QString &side, double widthMm, double heightMm)
{
    TdsNcCompM &comps = *doc.NcCompM;
    TdsJtData &positions = *doc.MarkJT0;
    gPublicFunc.ShowWaitWindow(FormatMessage(gPublicFunc.GetMsgText(QStringLiteral("S2153")), {side}), true);
    doc.AssignBlocks(side);
    const QString filter = SideFilterOf(side);
    comps.SetFilter(filter);
    positions.SetFilter(filter);
    // A side without components loses all its positions, hand-placed ones included.
    if (!comps.HasRecords()) {
        DeleteVisible(positions);
        return;
    }

    const double ppm = gPixelsPerMm;
    SideInput in;
    FieldFrames::GetMaxFrameSize(in.FovW, in.FovH);
    in.PixelsPerMm = ppm;
    in.WidthMm = widthMm;
    in.HeightMm = heightMm;
    // Hand-placed positions must be collected before the table is emptied below; they return to it
    // through the plan's fields.
    for (positions.First(); !positions.Eof(); positions.Next()) {
        bool manual = false;
        if (!positions.GetManualSet(manual) || !manual)
            continue;
        double x = 0, y = 0;
        positions.GetXmmYmm(x, y);
        // Rounding to whole pixels can shift a stored position slightly: 12.345 mm at 50 pixels
        // per mm becomes 617 pixels and is written back as 12.34 mm.
        in.ManualFields.push_back(PlanField{RoundHalfEven(x * ppm), RoundHalfEven(y * ppm), 0, true, 0});
    }
    for (size_t i = 0; i < doc.Marks.size(); ++i)
        if (doc.Marks[i].Used() && doc.Marks[i].SideName == side)
            in.MarkBlocks.push_back(static_cast<int>(i));
    in.Components = MeasureComponents(doc, ppm);
    StartPoint(doc, in.MarkBlocks, ppm, in.StartX, in.StartY);

    const SidePlan plan = PlanSide(in);
    if (!plan.OutsideLocs.empty()) {
        QStringList locs;
        for (const QString &loc : plan.OutsideLocs)
            locs << loc;
        gPublicFunc.ShowDialog(
            FormatMessage(gPublicFunc.GetMsgText(QStringLiteral("S2441")), {locs.join(',')}), kDialogWarning);
    }

    size_t i = 0;
    // Results are matched by position, so the YJID is compared on each row; at the first mismatch
    // the loop stops rather than store numbers on the wrong components.
    for (comps.First(); !comps.Eof() && i < in.Components.size(); comps.Next(), ++i) {
        int yjid = 0;
        comps.GetYJID(yjid);
        if (yjid != in.Components[i].YJID) {
            qCWarning(lcPlanning) << "Component order changed while planning side" << side;
            break;
        }
        // Components outside the side have -1 here and keep the field number already stored; 0 is
        // written for those without a field.
        if (plan.Jt0[i] >= 0 && comps.Edit()) {
            comps.SetJt0(plan.Jt0[i]);
            comps.Post();
        }
    }

    // The side's positions are replaced as a whole, after the component rows have received the
    // matching Order values.
    DeleteVisible(positions);
    for (const PlanField &f : plan.Fields) {
        positions.Append();
        positions.SetJt(f.Order);
        positions.SetXmmYmm(f.X / ppm, f.Y / ppm);
        positions.SetSideName(side);
        positions.SetInnerID(-2);
        positions.SetManualSet(f.ManualSet);
        positions.SetCodeYJID(f.CodeYJID);
        positions.Post();
    }

    if (plan.NoFieldCount > 0) {
        gPublicFunc.ShowWaitWindow(QString(), false);
        gPublicFunc.ShowDialog(
            FormatMessage(gPublicFunc.GetMsgText(QStringLiteral("S2487")), {side, plan.NoFieldCount}),
            kDialogHint);
    }
}

} // namespace

// Does nothing unless all three tables exist and are active. The filters, and with several sides
// the current side, are put back afterwards.
void PlanFovPaths(TSideDataManage &doc)
{
    if (!doc.ProgSide || !doc.NcCompM || !doc.MarkJT0 || !doc.ProgSide->Active() || !doc.NcCompM->Active() ||
        !doc.MarkJT0->Active())
        return;
    TdsProgSide &sides = *doc.ProgSide;
    TdsNcCompM &comps = *doc.NcCompM;
    const QString compFilter = comps.GetFilter();
    const QString positionFilter = doc.MarkJT0->GetFilter();
    const bool severalSides = sides.RecordCount() > 1;
    TBookmark current;
    if (severalSides)
        current = sides.GetBookmark();
    IStandardHelperHost &host = TheStandardHelperHost();
    host.SetNcDataLinksActive(false);
    // Measuring and writing back both walk the components in this order.
    comps.SetIndexFieldNames(QStringLiteral("YJID"));

    // The mark-block lookups follow the document's current side.
    const auto follow = [&] {
        QString name;
        sides.GetSideName(name);
        if (name != doc.SideName)
            doc.ApplyCurrentSide();
        return name;
    };
    try {
        // The document has to follow each side before it is planned, because the mark lookups used
        // in measuring depend on it.
        for (sides.First(); !sides.Eof(); sides.Next()) {
            const QString side = follow();
            double x0 = 0, y0 = 0, width = 0, height = 0;
            bool inner = false;
            sides.GetBoardRect(x0, y0, width, height, inner);
            PlanCurrentSide(doc, side, width, height);
        }
    } catch (const std::exception &e) {
        // An exception ends the planning of the remaining sides too, but is not passed on, so the
        // restoring steps below still run.
        qCWarning(lcPlanning) << "Camera-field planning stopped:" << e.what();
    }

    // Returning to the bookmark moves only the side table; follow then brings the document back in
    // line with it.
    if (severalSides && sides.GotoBookmark(current, true))
        follow();
    gPublicFunc.ShowWaitWindow(QString(), false);
    comps.SetFilter(compFilter);
    doc.MarkJT0->SetFilter(positionFilter);
    host.SetNcDataLinksActive(true);
}

} // namespace FovPlanning
