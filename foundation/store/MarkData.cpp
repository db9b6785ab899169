/*
 * Turns a stored mark row into the in-memory mark block and tests whether one board rectangle lies
 * inside another. LoadMarkEntry resets the entry, lets LoadPoint read each fiducial, then adds the
 * values that concern both. A dataset error in a required read ends the load, while one in an
 * optional read is swallowed on the spot.
 */
#include "foundation/store/MarkData.h"

#include "foundation/store/dsMarkData.h"
#include "platform/dataset/DataSetTypes.h"

#include <algorithm>

namespace {
// Runs one read of a field that older files lack; its absence only skips that read.
template <typename Fn> void Optional(Fn &&read)
{
    try {
        read();
    } catch (const EDatabaseError &) {
    }
}

void LoadPoint(const TdsMarkData &table, int n, TMarkPoint &point)
{
    point = TMarkPoint{};
    table.GetMarkParams(n, point.mx, point.my, point.MarkSSFWmm, point.Dmp, point.MxaNew, point.MxbNew,
                        point.MnaNew, point.MnbNew);
    table.GetMarkImg(n, point.Img);
    Optional([&] { table.GetMarkLowHigh(n, point.Low, point.High); });
}
} // namespace

void TMarkData::Clear()
{
    *this = TMarkData{};
}

bool LoadMarkEntry(const TdsMarkData &table, TMarkData &entry)
{
    entry = TMarkData{};
    try {
        table.GetRect(entry.zbx0, entry.zby0, entry.zbx1, entry.zby1);
        LoadPoint(table, 1, entry.Mark1);
        LoadPoint(table, 2, entry.Mark2);
        // Must follow both LoadPoint calls: each resets its whole TMarkPoint and would wipe the
        // resolution. The same holds for Mask below.
        Optional([&] { table.GetMarkMmvsp1(entry.Mark1.mmvsp1, entry.Mark2.mmvsp1); });
        table.GetMask(entry.Mark1.Mask);
        entry.Mark2.Mask = entry.Mark1.Mask;
        table.GetSideName(entry.SideName);
        int markId = -1;
        table.GetMarkID(markId);
        entry.MarkID = markId;
        return true;
    } catch (const EDatabaseError &) {
        entry.MarkID = -1;
        return false;
    }
}

bool RectInsideRect(double outerX1, double outerY1, double outerX2, double outerY2, double innerX1,
                    double innerY1, double innerX2, double innerY2)
{
    // Sorting the corners makes their order irrelevant: outer x values 10 and 0 give left 0 and
    // right 10.
    const double left = std::min(outerX1, outerX2), right = std::max(outerX1, outerX2);
    const double bottom = std::min(outerY1, outerY2), top = std::max(outerY1, outerY2);
    return std::min(innerX1, innerX2) >= left && std::max(innerX1, innerX2) <= right &&
           std::min(innerY1, innerY2) >= bottom && std::max(innerY1, innerY2) <= top;
}
