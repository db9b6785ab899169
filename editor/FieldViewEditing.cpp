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

} // namespace FieldViewEditing
