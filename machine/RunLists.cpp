/*
 * Builds a run's lists for one board side by walking tables row by row. BuildComponentLists copies
 * the input into the caller's working tables and thins those in place, first by side and then by
 * shield, so the input copies keep their rows. BuildFieldEntries reads camera positions into plain
 * rows, sorts them and converts each through its mark's transform. The shield and camera position
 * tables are walked directly, so their cursors are put back through bookmarks afterwards.
 */
#include "machine/RunLists.h"

#include "foundation/core/Rounding.h"
#include "foundation/store/MarkData.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsShield.h"
#include "foundation/store/dsYJNG.h"

#include <algorithm>
#include <cmath>

namespace {
struct ShieldRect
{
    double x0, y0, x1, y1;
};

QString RowSide(const TDataSetRW &table)
{
    return table.GetFieldValue("SideName").toString();
}

std::vector<ShieldRect> SideShields(TdsShield *shields, const QString &side)
{
    std::vector<ShieldRect> rects;
    if (!shields || !shields->Active())
        return rects;
    TBookmark mark = shields->GetBookmark();
    for (shields->First(); !shields->Eof(); shields->Next()) {
        QString name;
        shields->GetSideName(name);
        ShieldRect r{};
        // A shield of this side whose rectangle cannot be read is left out, so it neither hides
        // components nor gets a record.
        if (name == side && shields->GetRect(r.x0, r.y0, r.x1, r.y1))
            rects.push_back(r);
    }
    shields->GotoBookmark(mark, true);
    return rects;
}

bool FirstWindowIsCode(TdsNcCompD &windows, int yjid)
{
    // Leaves the cursor of windows on the row found. A component without a window, or with
    // unreadable window data, does not count as a code.
    if (!windows.Locate("YJID", yjid))
        return false;
    QString jx, kind, need, body, loc;
    int imgId = 0;
    if (!windows.GetWindowInfo(jx, kind, need, body, loc, imgId))
        return false;
    return kind == "CODE";
}
} // namespace

int BuildComponentLists(const ComponentListInput &input, TdsNcCompM &components, TdsNcCompD &windows,
                        TdsYJNG &yjng)
{
    if (input.components)
        components.CopyDataFrom(*input.components);
    if (input.windows)
        windows.CopyDataFrom(*input.windows);
    if (!components.Active())
        return 0;
    if (windows.Active())
        windows.SetIndexFieldNames("YJID");

    // The loop has no step of its own because Delete is relied on to bring up the following row;
    // calling Next after a deletion would skip that row unchecked.
    for (components.First(); !components.Eof();) {
        if (RowSide(components) != input.side)
            components.Delete();
        else
            components.Next();
    }

    const std::vector<ShieldRect> shields = SideShields(input.shields, input.side);
    // When the side has no components, no shield records are written either, even if shields
    // exist.
    if (components.RecordCount() > 0 && !shields.empty()) {
        for (const ShieldRect &r : shields) {
            yjng.Append();
            yjng.SetComponent(-2, 0, 0, QString(), QString(), QString());
            yjng.SetBlockID(0);
            yjng.SetMQJD(0);
            yjng.SetPosition(0, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
            yjng.SetMmvsp1(input.pixelsPerMm);
            // At 50 pixels per mm a shield from x = 10 to x = 12.5 gets centre 11.25 and width 2.5
            // * 50 = 125 pixels.
            yjng.SetSize(static_cast<int>(RoundHalfEven(std::fabs(r.x1 - r.x0) * input.pixelsPerMm)),
                         static_cast<int>(RoundHalfEven(std::fabs(r.y1 - r.y0) * input.pixelsPerMm)));
            yjng.Post();
        }
        for (components.First(); !components.Eof();) {
            double x = 0, y = 0;
            int yjid = 0;
            components.GetXmmYmm(x, y);
            components.GetYJID(yjid);
            // Only the component's position counts, not its size. The comparisons are strict: with
            // x0 = 10, a component at x = 10 lies on the edge and is kept.
            const bool inside = std::any_of(shields.begin(), shields.end(), [&](const ShieldRect &r) {
                return r.x0 < x && x < r.x1 && r.y0 < y && y < r.y1;
            });
            // The tests run from cheap to costly, so the window lookup is made only for shielded
            // components and only while the barcode box is off.
            const bool keepCode =
                inside && !input.shieldBarcodes && windows.Active() && FirstWindowIsCode(windows, yjid);
            if (inside && !keepCode)
                components.Delete();
            else
                components.Next();
        }
    }
    components.StopChangeLog();
    components.First();
    return components.RecordCount();
}

tJtArray BuildFieldEntries(TdsJtData &jtData, const QString &side, const std::vector<TMarkData> &marks,
                           const MarkFinder &finder)
{
    struct Row
    {
        int jt, group;
        double x, y;
    };
    std::vector<Row> rows;
    if (jtData.Active()) {
        TBookmark mark = jtData.GetBookmark();
        for (jtData.First(); !jtData.Eof(); jtData.Next()) {
            if (RowSide(jtData) != side)
                continue;
            Row r{};
            jtData.GetJt(r.jt);
            jtData.GetXmmYmm(r.x, r.y);
            jtData.GetCodeYJID(r.group);
            rows.push_back(r);
        }
        jtData.GotoBookmark(mark, true);
    }
    // The sort is stable, so positions with the same Jt keep their table order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.jt < b.jt; });

    tJtArray entries;
    for (const Row &r : rows) {
        int index = finder ? finder(r.x, r.y) : -1;
        if (index < 0)
            index = 0;
        // This also covers an empty marks list, where the fallback index 0 is already out of range
        // and every position is dropped. Dropped positions leave no gap, so an entry's place in
        // the result need not match its JtID.
        if (index >= static_cast<int>(marks.size()) || !marks[index].Used())
            continue;
        tJtEntry e;
        marks[index].Transform.BoardToMachine(r.x, r.y, e.X, e.Y);
        e.JtID = r.jt;
        e.MarkIndex = index;
        e.StitchGroup = r.group;
        entries.push_back(e);
    }
    return entries;
}
