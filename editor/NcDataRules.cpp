/*
 * Carries out the component window's operations on two tables: components, identified by YJID, and
 * their windows, identified by YJIDD and tied to a component by YJID. Operations that delete or
 * move rows first collect the ids in one walk and then locate each id again, because a delete or a
 * changed sort field shifts the rows under a running walk. KeepFilterAndRow and AllRows are scope
 * guards, so the user's view of a table comes back on early returns too.
 */
#include "editor/NcDataRules.h"

#include "editor/ProgramFileActions.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "platform/dataset/FilterExpression.h"

#include <QSet>
#include <QVariant>
#include <QVector>

namespace NcDataRules {

namespace {

// The YJIDDs of the windows of one component (or of all windows when yjid is below 0), read before
// any of them changes.
QVector<int> WindowIds(TdsNcCompD &windows, int yjid)
{
    QVector<int> ids;
    for (windows.First(); !windows.Eof(); windows.Next()) {
        int owner = 0, yjidd = 0;
        windows.GetYjidYjidd(owner, yjidd);
        if (yjid < 0 || owner == yjid)
            ids.push_back(yjidd);
    }
    return ids;
}

void DeleteWindows(TdsNcCompD &windows, int yjid)
{
    // The guard opens the whole table for the duration of the call, since the wanted windows need
    // not belong to the component now selected.
    AllRows all(windows);
    const QVector<int> ids = WindowIds(windows, yjid);
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        if (windows.Locate(QStringLiteral("YJIDD"), *it))
            windows.Delete();
}

// Puts the filter and current row of a table back on every way out.
struct KeepFilterAndRow
{
    explicit KeepFilterAndRow(TDataSetRW &t) : table(t), filter(t.GetFilter()), bookmark(t.GetBookmark()) {}
    ~KeepFilterAndRow()
    {
        // The filter goes back before the bookmark, because the row has to be found within the
        // rows the user was seeing. When that row was deleted meanwhile, the first row becomes
        // current.
        table.SetFilter(filter);
        if (!table.GotoBookmark(bookmark, true))
            table.First();
    }
    TDataSetRW &table;
    QString filter;
    TBookmark bookmark;
};

QString SideFilter(const QString &sideName)
{
    return QStringLiteral("SideName = ") + FilterLiteral(sideName);
}

} // namespace

QString PositionText(int recNo, int recordCount)
{
    return QString::number(recNo) + QStringLiteral(" Of ") + QString::number(recordCount);
}

bool FindComponent(TdsNcCompM &components, const QString &text, bool exact)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() || !components.HasRecords())
        return false;
    // With rows R1 and R10, the text "r1" finds the first of them in the table's order when exact
    // is off, and neither when it is on.
    const TLocateOptions options = exact ? TLocateOptions{} : TLocateOptions{loCaseInsensitive | loPartialKey};
    return components.Locate(QStringLiteral("LOC"), wanted, options);
}

int SetAllFlags(TdsNcCompM &components, NcFlag flag, bool on)
{
    if (!components.HasRecords())
        return 0;
    const QString value = on ? QStringLiteral("Y") : QStringLiteral("N");
    TBookmark bookmark = components.GetBookmark();
    int written = 0;
    // The flags take no part in an index of the grid, so the walk is not disturbed by the posts.
    for (components.First(); !components.Eof(); components.Next()) {
        // The three values are written together, so the current ones are read first and the two
        // not chosen go back unchanged.
        QString study, pause, mask;
        components.GetStudyPauseMask(study, pause, mask);
        (flag == NcFlag::Study ? study : pause) = value;
        // A row that refuses the edit, the write or the post is left out of the count, and the
        // walk goes on with the next.
        if (components.Edit() && components.SetStudyPauseMask(study, pause, mask) && components.Post())
            ++written;
    }
    if (!components.GotoBookmark(bookmark, true))
        components.First();
    return written;
}

bool DeleteCurrentComponent(TSideDataManage &doc)
{
    if (!doc.NcCompM || !doc.NcCompD || !doc.NcCompM->HasRecords() || !doc.NcCompD->Active())
        return false;
    int yjid = 0;
    // The YJID is read before anything is deleted, as it is the only tie to the windows. They go
    // first, so no window is left behind without its component.
    doc.NcCompM->GetYJID(yjid);
    DeleteWindows(*doc.NcCompD, yjid);
    doc.NcCompM->Delete();
    return true;
}

PurgeCount Purge(TSideDataManage &doc)
{
    PurgeCount count;
    if (!doc.NcCompM || !doc.NcCompD || !doc.NcCompM->Active() || !doc.NcCompD->Active())
        return count;
    TdsNcCompM &comps = *doc.NcCompM;
    TdsNcCompD &windows = *doc.NcCompD;
    {
        KeepFilterAndRow keep(comps);
        QVector<int> unlinked;
        for (comps.First(); !comps.Eof(); comps.Next()) {
            int standardId = 0, yjid = 0;
            comps.GetStandardID(standardId);
            comps.GetYJID(yjid);
            if (standardId <= 0)
                unlinked.push_back(yjid);
        }
        // Each component is located afresh by YJID, because deleting the one before has changed
        // the current row. Its windows are deleted while its id is still at hand.
        for (int yjid : unlinked) {
            DeleteWindows(windows, yjid);
            if (comps.Locate(QStringLiteral("YJID"), yjid)) {
                comps.Delete();
                ++count.Components;
            }
        }
    }
    QSet<int> owners;
    {
        // The owners are gathered after the deletions above and from the unfiltered table. Under a
        // filter, the windows of hidden components would look ownerless and be deleted. With
        // components 3 and 7 left, a window with YJID 5 is an orphan.
        AllRows allComps(comps);
        for (comps.First(); !comps.Eof(); comps.Next()) {
            int yjid = 0;
            comps.GetYJID(yjid);
            owners.insert(yjid);
        }
    }
    AllRows allWindows(windows);
    QVector<int> orphans;
    for (windows.First(); !windows.Eof(); windows.Next()) {
        int owner = 0, yjidd = 0;
        windows.GetYjidYjidd(owner, yjidd);
        if (!owners.contains(owner))
            orphans.push_back(yjidd);
    }
    for (int yjidd : orphans)
        if (windows.Locate(QStringLiteral("YJIDD"), yjidd))
            windows.Delete();
    count.Windows += orphans.size();
    return count;
}

void GotoPosition(int jt0, double compX, double compY, double windowX, double windowY, double &x, double &y)
{
    // With Jt0 0, a window at (12, 5) and a component at (10, 4), the target is (12, 5); with Jt0
    // 1 it is (10, 4).
    x = jt0 <= 0 ? windowX : compX;
    y = jt0 <= 0 ? windowY : compY;
}

bool BodyWindowPosition(TdsNcCompD &windows, int yjid, double &x, double &y)
{
    // The search must not depend on the component now selected, so it runs over the whole window
    // table and stops at the first body window of yjid. When there is none, x and y keep the
    // values the caller gave them.
    AllRows all(windows);
    for (windows.First(); !windows.Eof(); windows.Next()) {
        bool jx = false, need = false, body = false;
        QString kind, loc;
        int imgId = 0, owner = 0, yjidd = 0;
        windows.GetYjidYjidd(owner, yjidd);
        windows.GetWindowFlags(jx, need, body, kind, loc, imgId);
        if (owner == yjid && body)
            return windows.GetXmmYmm(x, y);
    }
    return false;
}

int WholeOffset(TSideDataManage &doc, const QString &sideName, int batch, double dx, double dy)
{
    if (!doc.NcCompM || !doc.NcCompD || !doc.NcCompM->Active() || !doc.NcCompD->Active())
        return 0;
    TdsNcCompM &comps = *doc.NcCompM;
    TdsNcCompD &windows = *doc.NcCompD;
    // Declared before the side filter is set, so that it records the user's own filter and row.
    KeepFilterAndRow keep(comps);
    comps.SetFilter(SideFilter(sideName));
    // Moving a row changes its place in an index on Xmm, Ymm or MarkID: the batch is fixed first.
    QVector<int> batchIds;
    for (comps.First(); !comps.Eof(); comps.Next()) {
        int jt90 = 0, yjid = 0;
        comps.GetJt90(jt90);
        comps.GetYJID(yjid);
        if (jt90 == batch)
            batchIds.push_back(yjid);
    }
    const QSet<int> batchSet(batchIds.cbegin(), batchIds.cend());
    int moved = 0;
    // With dx 5 and an index on Xmm, a row at 10 moves to 15, past one at 12, and a running walk
    // would meet it a second time. Going by the collected ids shifts it once.
    for (int yjid : batchIds) {
        if (!comps.Locate(QStringLiteral("YJID"), yjid))
            continue;
        double x = 0, y = 0;
        int mark = -1;
        comps.GetXmmYmm(x, y);
        comps.GetMarkID(mark);
        x += dx;
        y += dy;
        // The block is looked up at the new position, before the row is edited. A negative answer
        // falls back to the side's first block, and if that is negative too the component keeps
        // the mark it had.
        int newMark = doc.FindMarkContaining(mark, x, y, 0.1, 0.1);
        if (newMark < 0)
            newMark = doc.FirstMarkOfSide();
        if (!comps.Edit())
            continue;
        comps.SetXmmYmm(x, y);
        if (newMark >= 0 && newMark != mark)
            comps.SetMarkID(newMark);
        comps.Post();
        ++moved;
    }
    AllRows allWindows(windows);
    QVector<int> windowIds;
    // The windows are collected by owner before any is moved, for the same reason as the
    // components.
    for (windows.First(); !windows.Eof(); windows.Next()) {
        int owner = 0, yjidd = 0;
        windows.GetYjidYjidd(owner, yjidd);
        if (batchSet.contains(owner))
            windowIds.push_back(yjidd);
    }
    for (int yjidd : windowIds) {
        if (!windows.Locate(QStringLiteral("YJIDD"), yjidd) || !windows.Edit())
            continue;
        double x = 0, y = 0;
        windows.GetXmmYmm(x, y);
        windows.SetXmmYmm(x + dx, y + dy);
        windows.Post();
    }
    return moved;
}

LimitBoxes LimitBoxesFor(double dpxs, const std::function<double(double)> &limit)
{
    LimitBoxes boxes;
    // limit(2) = 0.5 gives DDP1 0.5 and DP1 0.25. A coefficient of 0 cannot be divided by, so the
    // limit is then asked for with coefficient 1.
    if (dpxs != 0.0) {
        const double l = limit(dpxs);
        boxes.DDP1 = ProgramFileActions::NcNumber(l);
        boxes.DP1 = ProgramFileActions::NcNumber(l / dpxs);
    } else {
        boxes.DP1 = ProgramFileActions::NcNumber(limit(1.0));
        boxes.DDP1 = QStringLiteral("0");
    }
    boxes.DPXS = ProgramFileActions::NcNumber(dpxs);
    return boxes;
}

bool DeleteCameraPosition(TdsJtData &positions)
{
    bool manual = false;
    // The tests run left to right: the flag is read only when there is a row, and a failed read
    // counts as not set by hand.
    if (!positions.HasRecords() || !positions.GetManualSet(manual) || !manual)
        return false;
    positions.Delete();
    return true;
}

QString SortIndex(const QString &fieldName)
{
    // Sorting by LOC gives "LOC;YJID": the id puts rows with equal values in a fixed order.
    return fieldName == QLatin1String("YJID") ? QStringLiteral("YJID") : fieldName + QStringLiteral(";YJID");
}

} // namespace NcDataRules
