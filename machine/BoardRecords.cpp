/*
 * Makes the MQNG records of a board and later reduces its result tables to what counts as NG.
 * CreateBoardRecordRows appends the records with zero quantities; ConsolidateBoard cleans YJNG and
 * FrameNG, applies the bad-block rule and then fills those quantities in. The order matters:
 * passed components are dealt with before the bad-block rule counts, and windows are counted again
 * once both steps have deleted rows. Tables are walked through their current row, so the code
 * gathers bookmarks in one pass and edits or deletes in a second.
 */
#include "machine/BoardRecords.h"

#include "foundation/core/MessageFormat.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsMarkQuoteNG.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsNgYJ.h"
#include "foundation/store/dsYJNG.h"
#include "machine/RunTexts.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <map>

namespace {

// YJNG rows with this YJID are markers, not components. The value lies below kCodeFailureYjid, so
// the test YJID >= -1 in ConsolidateBoard leaves them out of the record counts.
constexpr int kMarkerYjid = -2;
// Rows with this YJID survive CleanUpMarkers even without NG windows and belong to a record like a
// component, but the bad-block rule neither counts nor deletes them.
constexpr int kCodeFailureYjid = -1;
const QString kBadBlockLoc = QStringLiteral("BADBLOCK");

// A field of the current row; null when the table has no rows or lacks the field.
QVariant Value(const TDataSetRW &table, const QString &field)
{
    if (!table.HasRecords())
        return {};
    const TField *f = table.DataSet().FindField(field);
    return f ? f->Value() : QVariant();
}

// A null value or a missing field reads as 0, which is also a valid block or mark number.
int IntValue(const TDataSetRW &table, const QString &field)
{
    return Value(table, field).toInt();
}

// Runs visit on every row of the table as it is shown now.
template <typename Visit> void ForEachRow(TDataSetRW &table, Visit visit)
{
    // visit must leave the current row where it is: Next steps on from whatever row is current.
    // Callers therefore only read or collect bookmarks here and change rows afterwards. The table
    // ends up past its last row.
    table.First();
    while (!table.Eof()) {
        visit();
        table.Next();
    }
}

// Deletes the rows of the bookmarks; rows already gone are skipped.
void DeleteRows(TDataSetRW &table, std::vector<TBookmark> &rows)
{
    for (TBookmark &row : rows)
        if (table.GotoBookmark(row, true))
            table.Delete();
    rows.clear();
}

// A window result that counts as NG: a text other than "OK" (a null result is no NG, as the
// table filter "NgType<>'OK'" treats it).
bool IsNgWindow(const TDataSetRW &frameNg)
{
    const QVariant type = Value(frameNg, QStringLiteral("NgType"));
    // An empty text that is not null counts as NG, since it differs from "OK".
    return !type.isNull() && !IsOkText(type.toString());
}

// Windows of each component: NG ones and all.
struct WindowCounts
{
    int ng = 0;
    int all = 0;
};
QHash<int, WindowCounts> CountWindows(TdsFrameNG &frameNg)
{
    // The result is a snapshot keyed by YJID. It goes stale as soon as windows are deleted, so
    // take it again after each clean-up step that a later count depends on.
    QHash<int, WindowCounts> counts;
    ForEachRow(frameNg, [&] {
        WindowCounts &c = counts[IntValue(frameNg, QStringLiteral("YJID"))];
        ++c.all;
        if (IsNgWindow(frameNg))
            ++c.ng;
    });
    return counts;
}

void DeleteWindowsOf(TdsFrameNG &frameNg, const QSet<int> &yjids)
{
    if (yjids.isEmpty())
        return;
    std::vector<TBookmark> rows;
    ForEachRow(frameNg, [&] {
        if (yjids.contains(IntValue(frameNg, QStringLiteral("YJID"))))
            rows.push_back(frameNg.GetBookmark());
    });
    DeleteRows(frameNg, rows);
}

// The program's NG statistics without review: one NG per component with an NG window.
BoardNgCounts CountWithoutReview(const BoardTables &tables, TdsNcCompM &runComponents, TdsNgYJ *ngStats,
                                 const QString &side)
{
    BoardNgCounts counts;
    QSet<int> components;
    // QSet has no order of its own; this list keeps the components in the order of their first NG
    // window, so the statistics are counted in table order.
    std::vector<int> order;
    ForEachRow(*tables.frameNg, [&] {
        if (!IsNgWindow(*tables.frameNg))
            return;
        // A component with three NG windows adds 3 to windows but only 1 to components.
        ++counts.windows;
        const int yjid = IntValue(*tables.frameNg, QStringLiteral("YJID"));
        if (!components.contains(yjid)) {
            components.insert(yjid);
            order.push_back(yjid);
        }
    });
    counts.components = static_cast<int>(order.size());
    if (!ngStats)
        return counts;
    for (int yjid : order) {
        // A component that is not in the component list has no statistics row to count in.
        if (yjid <= 0 || !runComponents.Locate(QStringLiteral("YJID"), yjid))
            continue;
        // Locate has made this component the current row, which is the row the two getters below
        // read.
        QString loc, compName, item;
        int width = 0, height = 0, angle = 0;
        runComponents.GetSizeAngleName(width, height, angle, compName, loc);
        runComponents.GetItem(item);
        ngStats->CountNg(side, loc, compName, item, yjid);
    }
    return counts;
}

// Step 3: markers lose the windows of their mark component; a component left without NG windows
// is removed, or kept as "OK" when passes are saved.
void CleanUpMarkers(const ConsolidationInput &input, const BoardTables &tables)
{
    TdsYJNG &yjng = *tables.yjng;
    TdsFrameNG &frameNg = *tables.frameNg;
    // In this combination of modes no component row is removed or set to "OK"; only the windows
    // named by markers are deleted. The window counts are not needed then and stay empty.
    const bool unattended = input.studyMode == 1 && input.pauseMode == 1;
    // Counted before the marker windows are deleted, so a mark component that had NG windows keeps
    // its own row.
    const QHash<int, WindowCounts> windows = unattended ? QHash<int, WindowCounts>() : CountWindows(frameNg);
    QSet<int> markerWindows;
    std::vector<TBookmark> removed;
    std::vector<TBookmark> passed;
    ForEachRow(yjng, [&] {
        const int yjid = IntValue(yjng, QStringLiteral("YJID"));
        if (yjid == kMarkerYjid) {
            markerWindows.insert(IntValue(yjng, QStringLiteral("StandardId")));
            return;
        }
        // A component without any window gets a zero count from value() and is treated as passed,
        // just like one whose windows are all OK.
        if (unattended || yjid == kCodeFailureYjid || windows.value(yjid).ng > 0)
            return;
        (input.savePass ? passed : removed).push_back(yjng.GetBookmark());
    });
    DeleteWindowsOf(frameNg, markerWindows);
    // Rows set to "OK" stay in YJNG, but neither the bad-block count nor the NG counts of
    // ConsolidateBoard include them.
    for (TBookmark &row : passed) {
        if (!yjng.GotoBookmark(row, true))
            continue;
        yjng.Edit();
        yjng.SetFirstNGName(QStringLiteral("OK"));
        yjng.Post();
    }
    DeleteRows(yjng, removed);
}

// Step 4: the bad-block rule; the bad count of each bad block.
std::map<int, int> ApplyBadBlockRule(const ConsolidationInput &input, const BoardTables &tables)
{
    TdsYJNG &yjng = *tables.yjng;
    std::map<int, int> badCounts;
    for (const BoardBlock &block : input.blocks) {
        // ngRate is a percentage of the block's components: 10 with 42 components gives 4.2,
        // rounded to 4. Four NG components are still accepted and the fifth makes the block bad. A
        // rate of 0 gives limit 0, so a single NG component is enough.
        const int limit =
            static_cast<int>(RoundHalfEven(block.ngRate * static_cast<double>(block.compQty) / 100.0));
        int count = 0;
        bool badMark = false;
        // Taken from the block's first component row for the marker appended below; it stays 0
        // when the block has no component rows.
        int mqjd = 0;
        bool mqjdSeen = false;
        QSet<int> blockComponents;
        std::vector<TBookmark> rows;
        ForEachRow(yjng, [&] {
            if (IntValue(yjng, QStringLiteral("BlockID")) != block.id)
                return;
            const int yjid = IntValue(yjng, QStringLiteral("YJID"));
            const QVariant first = Value(yjng, QStringLiteral("FirstNgName"));
            const bool notOk = !first.isNull() && !IsOkText(first.toString());
            if (yjid > 0) {
                if (notOk)
                    ++count;
                // OK components are collected too, because a bad block loses all its component
                // rows and their windows, not just the NG ones.
                blockComponents.insert(yjid);
                rows.push_back(yjng.GetBookmark());
                if (!mqjdSeen) {
                    mqjd = IntValue(yjng, QStringLiteral("MQJD"));
                    mqjdSeen = true;
                }
            } else if (yjid == kMarkerYjid && notOk &&
                       Value(yjng, QStringLiteral("LOC")).toString() == kBadBlockLoc) {
                badMark = true;
            }
        });
        if (count <= limit && !badMark)
            continue;
        // A block that is bad through its mark alone can be stored with count 0, so test for the
        // key, not for a value above 0.
        badCounts[block.id] = count;
        // With one code for the panel the block has no MQNG record of its own to carry the bad
        // count, so a marker row at the block's centre stands for it. Its size is in pixels: x0 =
        // 10 and x1 = 50 at 20 pixels per mm give 800. The absolute value allows the corners in
        // either order.
        if (input.oneCodeForPanel) {
            yjng.Append();
            yjng.SetComponent(kMarkerYjid, 0, 0, QString(), QString(), QString());
            yjng.SetPosition(0, (block.x0 + block.x1) / 2.0, (block.y0 + block.y1) / 2.0);
            yjng.SetBlockID(block.id);
            yjng.SetMQJD(mqjd);
            yjng.SetSize(static_cast<int>(RoundHalfEven(std::abs(block.x1 - block.x0) * input.pixelsPerMm)),
                         static_cast<int>(RoundHalfEven(std::abs(block.y1 - block.y0) * input.pixelsPerMm)));
            yjng.SetMmvsp1(input.pixelsPerMm);
            yjng.Post();
        }
        DeleteRows(yjng, rows);
        DeleteWindowsOf(*tables.frameNg, blockComponents);
    }
    return badCounts;
}

} // namespace

bool IsOkText(const QString &text)
{
    return text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0;
}

TDateTime BoardRecordKey(TDateTime boardTime, int number)
{
    if (number == 0)
        return boardTime;
    // The milliseconds are the last three digits of "0" followed by number × 10.
    const QString digits = QStringLiteral("0") + QString::number(number * 10);
    // Number 7 gives "070" and 70 ms, 12 gives "0120" and 120 ms, 99 gives "0990" and 990 ms.
    // Number 100 would give "01000" and so 0 ms, the key of number 0.
    const int ms = digits.right(3).toInt();
    return DateTimeFromQt(DateTimeToQt(boardTime).addMSecs(ms));
}

QString BoardTimeCode(TDateTime boardTime)
{
    return FormatDateTime(QStringLiteral("yyyymmdd hhnnss"), boardTime);
}

QString CheckRecordNumbers(const BoardRecordInput &input)
{
    // This must choose between blocks and marks exactly as CreateBoardRecordRows does, or numbers
    // would be checked that no record uses.
    const bool byBlock = !input.oneCodeForPanel && !input.blocks.empty();
    std::vector<int> numbers;
    if (byBlock)
        for (const BoardBlock &b : input.blocks)
            numbers.push_back(b.id);
    else
        for (const BoardMarkArea &m : input.marks)
            numbers.push_back(m.id);
    for (int n : numbers)
        if (n < 0 || n > kMaxRecordNumber)
            return FormatMessage(RunText(byBlock ? "R0003" : "R0004"), {input.side, n, kMaxRecordNumber});
    return QString();
}

int CreateBoardRecordRows(const BoardRecordInput &input, TdsMarkQuoteNG &mqng)
{
    mqng.Close();
    mqng.CreateTable();
    const QString timeCode = BoardTimeCode(input.boardTime);
    auto appendRecord = [&](int number, const QString &side, const QString &code, const QString &bigCode,
                            double x0, double y0, double x1, double y1) {
        mqng.Append();
        mqng.SetBoard(BoardRecordKey(input.boardTime, number), side, code, number);
        mqng.SetMachine(input.machineId, input.pcName, input.productLine);
        mqng.SetProgram(input.progType, input.progName);
        mqng.SetArea(x0, y0, x1, y1);
        mqng.SetFlag(false);
        // The quantities stay zero until ConsolidateBoard fills them in.
        mqng.SetQuantities(0, 0, 0, 0);
        mqng.SetSideMMWidth(input.sideWidthMm);
        mqng.SetMmvsp1(input.pixelsPerMm);
        mqng.SetRelateCode(bigCode, QString(), 0);
        mqng.SetAppliModelID(input.appliModelId);
        mqng.SetNotSaveToDB(input.notSaveToDb);
        mqng.Post();
    };

    int made = 0;
    if (!input.oneCodeForPanel) {
        QString code = timeCode;
        // A typed code becomes the record's own code only when the side has a single block. With
        // several blocks each record keeps the time code, and the typed code is stored only as the
        // related code.
        if (!input.enteredCode.isEmpty() && input.blocks.size() == 1)
            code = input.enteredCode;
        for (const BoardBlock &b : input.blocks) {
            const QString side = b.sideText.isEmpty() ? input.side : b.sideText;
            appendRecord(b.id, side, code, input.enteredCode, b.x0, b.y0, b.x1, b.y1);
            ++made;
        }
        // A side without blocks falls through to the mark entries, even when each block should
        // have its own code.
        if (made > 0)
            return made;
    }
    for (const BoardMarkArea &m : input.marks) {
        appendRecord(m.id, input.side, timeCode, QString(), m.x0, m.y0, m.x1, m.y1);
        ++made;
    }
    return made;
}

BoardNgCounts ConsolidateBoard(const ConsolidationInput &input, const BoardTables &tables,
                               TdsNcCompM &runComponents, TdsNgYJ *ngStats)
{
    TdsYJNG &yjng = *tables.yjng;
    TdsFrameNG &frameNg = *tables.frameNg;
    TdsMarkQuoteNG &mqng = *tables.mqng;
    // The grids bound to the tables follow the end result only.
    yjng.DataSet().DisableControls();
    frameNg.DataSet().DisableControls();
    // The component list belongs to the run, so its filter is put back at the end. It has to be
    // off meanwhile, or the component counts would cover only the filtered rows.
    const QString componentFilter = runComponents.GetFilter();
    yjng.SetFilter(QString());
    frameNg.SetFilter(QString());
    runComponents.SetFilter(QString());

    BoardNgCounts counts;
    if (input.ngReviewMode == 0) {
        counts = CountWithoutReview(tables, runComponents, ngStats, input.side);
    } else {
        // This runs first so that components found to have passed no longer count towards the
        // limit of their block.
        CleanUpMarkers(input, tables);
        const std::map<int, int> badCounts = ApplyBadBlockRule(input, tables);

        // By block, YJNG and the component list are both matched on BlockID; otherwise YJNG is
        // matched on MQJD and the component list on MarkID.
        const bool byBlock = !input.blocks.empty() && !input.oneCodeForPanel;
        const QString groupField = byBlock ? QStringLiteral("BlockID") : QStringLiteral("MQJD");
        const QString listField = byBlock ? QStringLiteral("BlockID") : QStringLiteral("MarkID");
        // Both steps above delete windows, so the counts have to be taken here and not earlier.
        const QHash<int, WindowCounts> windows = CountWindows(frameNg);

        if (input.readLastCode && input.codeList)
            CarryBoardCodes(mqng, *input.codeList);
        // One value is passed through the whole record loop and then to FinishPanelCode, so it
        // must be declared outside the loop.
        std::optional<QString> panelCode;

        std::vector<TBookmark> records;
        ForEachRow(mqng, [&] { records.push_back(mqng.GetBookmark()); });
        for (TBookmark &record : records) {
            if (!mqng.GotoBookmark(record, true))
                continue;
            const int id = IntValue(mqng, QStringLiteral("LineId"));
            int compQty = 0;
            ForEachRow(runComponents, [&] {
                if (IntValue(runComponents, QStringLiteral("YJID")) >= kCodeFailureYjid &&
                    IntValue(runComponents, listField) == id)
                    ++compQty;
            });
            int ngComponents = 0;
            int ngWindows = 0;
            std::vector<TBookmark> rows;
            ForEachRow(yjng, [&] {
                if (IntValue(yjng, QStringLiteral("YJID")) >= kCodeFailureYjid &&
                    IntValue(yjng, groupField) == id)
                    rows.push_back(yjng.GetBookmark());
            });
            for (TBookmark &row : rows) {
                if (!yjng.GotoBookmark(row, true))
                    continue;
                // The record number goes into MQJD because the CSV writer later picks a record's
                // components by that field.
                if (byBlock) {
                    yjng.Edit();
                    yjng.SetMQJD(id);
                    yjng.Post();
                }
                if (IsOkText(Value(yjng, QStringLiteral("FirstNgName")).toString()))
                    continue;
                const int ng = windows.value(IntValue(yjng, QStringLiteral("YJID"))).ng;
                if (ng > 0) {
                    ++ngComponents;
                    ngWindows += ng;
                }
            }
            counts.components += ngComponents;
            counts.windows += ngWindows;

            // The component rows of a bad block are already deleted, so its NG components show in
            // the bad count instead. No code items are asked for it.
            const bool badBlock = byBlock && badCounts.count(id) > 0;
            if (input.codeItems && !badBlock)
                AskRecordCode(*input.codeItems, mqng, input.askBarcode, panelCode);
            // Edit changes the current row, so MQNG must still stand on this record after
            // AskRecordCode.
            mqng.Edit();
            // A bad block with 42 listed components, 6 of them NG, and no code failure rows gets
            // 42, 6, 0, 0.
            mqng.SetQuantities(compQty, badBlock ? badCounts.at(id) : 0, ngComponents, ngWindows);
            mqng.Post();
        }
        if (input.codeItems)
            FinishPanelCode(*input.codeItems, mqng, input.askBarcode, panelCode);
    }

    // Both review modes must come through here; a return added above would leave the grids
    // detached and the component list unfiltered.
    yjng.SetFilter(QString());
    frameNg.SetFilter(QString());
    runComponents.SetFilter(componentFilter);
    yjng.DataSet().EnableControls();
    frameNg.DataSet().EnableControls();
    return counts;
}

std::vector<BoardBlock> SideBlocks(TdsBlock *table, const QString &side)
{
    std::vector<BoardBlock> blocks;
    if (!table || !table->Active())
        return blocks;
    const QString filter = table->GetFilter();
    TBookmark current = table->GetBookmark();
    table->SetFilter(QString());
    table->First();
    while (!table->Eof()) {
        QString blockSide;
        table->GetSideName(blockSide);
        if (blockSide == side) {
            BoardBlock b;
            int angle = 0;
            table->GetBlockID(b.id);
            table->GetSideStr(b.sideText);
            // The getter takes both x values before both y values, unlike the order of the
            // BoardBlock fields.
            table->GetRectAngle(b.x0, b.x1, b.y0, b.y1, angle);
            table->GetNgRateCompQty(b.ngRate, b.compQty);
            blocks.push_back(b);
        }
        table->Next();
    }
    // The filter goes back before the bookmark, because changing a filter can move the current
    // row.
    table->SetFilter(filter);
    table->GotoBookmark(current, true);
    return blocks;
}
