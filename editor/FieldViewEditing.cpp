#include "editor/FieldViewEditing.h"

#include "foundation/store/DataSetRW.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"

namespace FieldViewEditing {

namespace {

const QString kYjid = QStringLiteral("YJID");
const QString kYjidd = QStringLiteral("YJIDD");

bool HasWindowOf(TdsNcCompD &windows, int compId)
{
    return windows.Locate(kYjid, compId);
}

void DeleteRowsOf(TdsNcCompD &windows, int compId)
{
    while (windows.Locate(kYjid, compId))
        windows.Delete();
}

// The current row of source into the row being edited in target, field by field by name; fields
// only one of the two has are left alone.
void CopyFieldsByName(TDataSetRW &target, const TDataSetRW &source)
{
    for (int i = 0; i < source.FieldCount(); ++i) {
        QString name;
        if (source.GetFieldName(i, name) && target.FieldExists(name))
            target.SetFieldValue(name, source.GetFieldValue(name));
    }
}

} // namespace

JoinCheck CheckJoin(const std::vector<JoinFrame> &frames)
{
    JoinCheck check;
    int bodies = 0;
    for (const JoinFrame &frame : frames) {
        if (frame.isBody) {
            check.target = frame.compId;
            if (++bodies > 1) {
                check.refusal = QStringLiteral("S1379");
                return check;
            }
        }
        if (frame.linked) {
            check.refusal = QStringLiteral("S1380");
            return check;
        }
    }
    if (bodies == 0)
        check.refusal = QStringLiteral("S1381");
    return check;
}

std::optional<ComponentFacts> ReadComponent(TdsNcCompM &comps, TdsNcCompD &windows, int compId)
{
    AllRows allComps(comps);
    AllRows allWindows(windows);
    if (!comps.Locate(kYjid, compId))
        return std::nullopt;
    ComponentFacts facts;
    comps.GetStandardID(facts.standardId);
    comps.GetCompTypeID(facts.compTypeId);
    comps.GetCADBzName(facts.cadBzName);
    for (windows.First(); !windows.Eof(); windows.Next()) {
        if (windows.GetFieldValue(kYjid).toInt() != compId)
            continue;
        ++facts.windowCount;
        if (windows.GetFieldValue(QStringLiteral("InspectKind")).toString() == QLatin1String("RING"))
            facts.ringWindow = true;
    }
    return facts;
}

bool BreakLink(TdsNcCompM &comps, TdsNcCompD &windows, int compId)
{
    AllRows allComps(comps);
    AllRows allWindows(windows);
    if (!comps.Locate(kYjid, compId) || !comps.Edit())
        return false;
    comps.SetStandardID(0);
    comps.Post();
    for (windows.First(); !windows.Eof(); windows.Next()) {
        if (windows.GetFieldValue(kYjid).toInt() != compId)
            continue;
        if (windows.Edit()) {
            windows.SetFieldValue(QStringLiteral("ImgID"), 0);
            windows.Post();
        }
    }
    return true;
}

bool DeleteWindow(TdsNcCompM &comps, TdsNcCompD &windows, int compId, int windowId)
{
    AllRows allComps(comps);
    AllRows allWindows(windows);
    if (!windows.Locate(kYjidd, windowId))
        return false;
    windows.Delete();
    if (!HasWindowOf(windows, compId) && comps.Locate(kYjid, compId))
        comps.Delete();
    return true;
}

void DeleteComponent(TdsNcCompM &comps, TdsNcCompD &windows, int compId)
{
    AllRows allComps(comps);
    AllRows allWindows(windows);
    DeleteRowsOf(windows, compId);
    if (comps.Locate(kYjid, compId))
        comps.Delete();
}

bool MoveWindow(TdsNcCompM &comps, TdsNcCompD &windows, int fromCompId, int windowId, int target)
{
    AllRows allComps(comps);
    AllRows allWindows(windows);
    if (!comps.Locate(kYjid, fromCompId) || !windows.Locate(kYjidd, windowId) || !windows.Edit())
        return false;
    windows.SetFieldValue(kYjid, target);
    windows.Post();
    if (fromCompId != target && !HasWindowOf(windows, fromCompId) && comps.Locate(kYjid, fromCompId))
        comps.Delete();
    return true;
}

std::optional<QString> ComponentLoc(TdsNcCompM &comps, int compId)
{
    AllRows all(comps);
    if (!comps.Locate(kYjid, compId))
        return std::nullopt;
    int w = 0, h = 0, jd = 0;
    QString name, loc;
    comps.GetSizeAngleName(w, h, jd, name, loc);
    return loc;
}

bool RenameComponent(TdsNcCompM &comps, int compId, const QString &loc)
{
    AllRows all(comps);
    if (!comps.Locate(kYjid, compId))
        return false;
    int w = 0, h = 0, jd = 0;
    QString name, oldLoc;
    comps.GetSizeAngleName(w, h, jd, name, oldLoc);
    if (!comps.Edit())
        return false;
    comps.SetSizeAngleName(w, h, jd, name, loc);
    return comps.Post();
}

std::optional<int> ToggleCodeMark(TdsNcCompM &comps, TdsNcCompD &windows, int compId, int windowId)
{
    AllRows allComps(comps);
    AllRows allWindows(windows);
    if (!comps.Locate(kYjid, compId) || !windows.Locate(kYjidd, windowId))
        return std::nullopt;
    if (windows.GetFieldValue(QStringLiteral("InspectKind")).toString() != QLatin1String("CODE"))
        return std::nullopt;
    int codeType = 0;
    comps.GetCodeType(codeType);
    const int next = codeType == 0 ? 1 : 0;
    if (!comps.Edit())
        return std::nullopt;
    comps.SetCodeType(next);
    comps.Post();
    return next;
}

int CopyToClip(TdsNcCompM &comps, TdsNcCompD &windows, const std::vector<int> &compIds, TdsNcCompM &clipComps,
               TdsNcCompD &clipWindows)
{
    clipComps.EmptyTable();
    clipWindows.EmptyTable();
    AllRows allComps(comps);
    AllRows allWindows(windows);
    int copied = 0;
    for (int compId : compIds) {
        if (!comps.Locate(kYjid, compId))
            continue;
        clipComps.Append();
        CopyFieldsByName(clipComps, comps);
        clipComps.Post();
        ++copied;
        for (windows.First(); !windows.Eof(); windows.Next()) {
            if (windows.GetFieldValue(kYjid).toInt() != compId)
                continue;
            clipWindows.Append();
            CopyFieldsByName(clipWindows, windows);
            clipWindows.Post();
        }
    }
    return copied;
}

bool PasteReference(TdsNcCompD &clipWindows, double &x, double &y)
{
    AllRows all(clipWindows);
    if (!clipWindows.HasRecords())
        return false;
    if (clipWindows.Locate(QStringLiteral("IsBody"), QStringLiteral("Y")))
        return clipWindows.GetXmmYmm(x, y);
    bool found = false;
    for (clipWindows.First(); !clipWindows.Eof(); clipWindows.Next()) {
        double wx = 0, wy = 0;
        clipWindows.GetXmmYmm(wx, wy);
        if (!found || wx < x) {
            x = wx;
            y = wy;
            found = true;
        }
    }
    return found;
}

bool AppendComponentCopy(TdsNcCompM &comps, const TdsNcCompM &source, int newId, double x, double y,
                         int markId, const QString &name)
{
    if (!source.HasRecords())
        return false;
    int w = 0, h = 0, jd = 0;
    QString oldName, oldLoc;
    source.GetSizeAngleName(w, h, jd, oldName, oldLoc);
    comps.Append();
    CopyFieldsByName(comps, source);
    comps.SetYJID(newId);
    comps.SetXmmYmm(x, y);
    if (markId >= 0)
        comps.SetMarkID(markId);
    comps.SetSizeAngleName(w, h, jd, name, name);
    return comps.Post();
}

int AppendWindowCopies(TdsNcCompD &windows, TdsNcCompD &source, int oldId, int newId,
                       const std::function<int()> &nextWindowId, double dx, double dy)
{
    AllRows all(source);
    int appended = 0;
    for (source.First(); !source.Eof(); source.Next()) {
        if (source.GetFieldValue(kYjid).toInt() != oldId)
            continue;
        double x = 0, y = 0;
        source.GetXmmYmm(x, y);
        const int windowId = nextWindowId();
        windows.Append();
        CopyFieldsByName(windows, source);
        windows.SetYjidYjidd(newId, windowId);
        windows.SetXmmYmm(x + dx, y + dy);
        if (windows.Post())
            ++appended;
    }
    return appended;
}

std::vector<int> PasteAt(TdsNcCompM &comps, TdsNcCompD &windows, TdsNcCompM &clipComps,
                         TdsNcCompD &clipWindows, double refX, double refY, double targetX, double targetY,
                         const PasteSeams &seams)
{
    std::vector<int> pasted;
    AllRows allComps(comps);
    AllRows allWindows(windows);
    AllRows allClip(clipComps);
    const double dx = targetX - refX, dy = targetY - refY;
    for (clipComps.First(); !clipComps.Eof(); clipComps.Next()) {
        double x = 0, y = 0;
        clipComps.GetXmmYmm(x, y);
        x += dx;
        y += dy;
        const int markId = seams.markContaining(x, y);
        if (markId < 0)
            continue;
        int oldId = 0;
        QString typeId;
        clipComps.GetYJID(oldId);
        clipComps.GetCompTypeID(typeId);
        const int newId = seams.nextCompId();
        if (!AppendComponentCopy(comps, clipComps, newId, x, y, markId, seams.newName(typeId)))
            continue;
        AppendWindowCopies(windows, clipWindows, oldId, newId, seams.nextWindowId, dx, dy);
        pasted.push_back(newId);
    }
    return pasted;
}

QString CellSuffix(int row, int col)
{
    return QString::number(row + 100).right(2) + QString::number(col + 100).right(2);
}

int PasteArray(TdsNcCompM &comps, TdsNcCompD &windows, TdsNcCompM &clipComps, TdsNcCompD &clipWindows,
               const ArrayPaste &grid, const ArraySeams &seams)
{
    AllRows allComps(comps);
    AllRows allWindows(windows);
    AllRows allClip(clipComps);
    int count = 0;
    for (int r = 1; r <= grid.rows; ++r) {
        for (int c = 1; c <= grid.cols; ++c) {
            const double offX = (c - 1) * grid.colPitch, offY = (r - 1) * grid.rowPitch;
            for (clipComps.First(); !clipComps.Eof(); clipComps.Next()) {
                double x = 0, y = 0;
                clipComps.GetXmmYmm(x, y);
                int k = 1, m = 1;
                while (x > grid.x2 && grid.colPitch > 0) {
                    x -= grid.colPitch;
                    ++k;
                }
                while (y > grid.y2 && grid.rowPitch > 0) {
                    y -= grid.rowPitch;
                    ++m;
                }
                if (m == r && k == c)
                    break; // the copies lie in the cell they came from
                const double px = x + offX, py = y + offY;
                if (!seams.markHolds(px, py))
                    continue;
                int oldId = 0, w = 0, h = 0, jd = 0;
                QString name, loc;
                clipComps.GetYJID(oldId);
                clipComps.GetSizeAngleName(w, h, jd, name, loc);
                const int newId = seams.nextCompId();
                if (!AppendComponentCopy(comps, clipComps, newId, px, py, -1, loc + CellSuffix(r, c)))
                    continue;
                AppendWindowCopies(windows, clipWindows, oldId, newId, seams.nextWindowId,
                                   offX - (k - 1) * grid.colPitch, offY - (m - 1) * grid.rowPitch);
                ++count;
            }
        }
    }
    return count;
}

} // namespace FieldViewEditing
