/*
 * Turns a document by rewriting its table rows in place, one side after the other. RotateProgram
 * first copies the name and old size of the sides to turn, since the formulas need the size before
 * the turn and the side row is overwritten at the end of its own pass. The Turn functions then
 * edit and post the rows of one side through two geometry rules, one for points and one for
 * rectangles. Edit, Post and lost rows report by exception, which RotateProgram catches to load
 * the byte copies of the tables back.
 */
#include "editor/ProgRotation.h"

#include "foundation/Conversions.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsShield.h"
#include "vision/BitmapPrimitives.h"

#include <QDir>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace ProgRotation {

// Both inputs are copied first because x is overwritten before y is computed from it. On a 100 x
// 60 side the point (10, 20) goes to (20, 90) for k = 1, (90, 40) for k = 2 and (40, 10) for k =
// 3; another k leaves it unchanged.
void RotatePoint(int k, double width, double height, double &x, double &y)
{
    const double x0 = x;
    const double y0 = y;
    switch (k) {
    case 1:
        x = y0;
        y = width - x0;
        break;
    case 2:
        x = width - x0;
        y = height - y0;
        break;
    case 3:
        x = height - y0;
        y = x0;
        break;
    default:
        break;
    }
}

// The new lower-left corner comes from a different old corner, which is why the old size is
// subtracted: on a 100 x 60 side, corner (10, 20) with size 30 x 5 becomes for k = 1 corner (20,
// 60) with size 5 x 30. A negative size works too, which TurnTwoCornerFields relies on.
void RotateCornerSize(int k, double width, double height, double &x0, double &y0, double &w, double &h)
{
    const double x = x0;
    const double y = y0;
    const double ow = w;
    const double oh = h;
    switch (k) {
    case 1:
        x0 = y;
        y0 = width - x - ow;
        w = oh;
        h = ow;
        break;
    case 2:
        x0 = width - x - ow;
        y0 = height - y - oh;
        break;
    case 3:
        x0 = height - y - oh;
        y0 = x;
        w = oh;
        h = ow;
        break;
    default:
        break;
    }
}

namespace {

[[noreturn]] void Fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// Throws instead of returning false, so a turn step needs no checks of its own and the whole turn
// is undone in one place.
void Edit(TDataSetRW &table)
{
    if (!table.Edit())
        Fail(QStringLiteral("%1: the row cannot be edited").arg(table.TableName()));
}

void Post(TDataSetRW &table)
{
    if (!table.Post())
        Fail(QStringLiteral("%1: the row cannot be written").arg(table.TableName()));
}

double Num(const TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QString::fromLatin1(field)).toDouble();
}

void SetNum(TDataSetRW &table, const char *field, double value)
{
    table.SetFieldValue(QString::fromLatin1(field), value);
}

// Bookmarks of the rows of one side, taken before any row is changed, so that a table ordered by
// a field the turn edits is neither walked twice nor skipped.
std::vector<TBookmark> SideRows(TDataSetRW &table, const QString &side)
{
    std::vector<TBookmark> rows;
    for (table.First(); !table.Eof(); table.Next())
        if (table.GetFieldValue(QStringLiteral("SideName")).toString() == side)
            rows.push_back(table.GetBookmark());
    return rows;
}

// The turn runs with its row current and must do its own Edit and Post; it may post several times,
// as TurnMarks does. A bookmark that no longer leads to a row aborts the whole turn.
void ForEachSideRow(TDataSetRW &table, const QString &side, const std::function<void()> &turn)
{
    for (TBookmark bookmark : SideRows(table, side)) {
        if (!table.GotoBookmark(bookmark, false))
            Fail(QStringLiteral("%1: a row went away during the turn").arg(table.TableName()));
        turn();
    }
}

// Passes 270, 180 or 90 for k = 1, 2 or 3, the same amounts that component and window angles gain.
void TurnPicture(Bitmap24 &picture, int k)
{
    RotateBitmap(picture, 360 - 90 * k);
}

// A point pair (x, y) of the current row by the point rule.
void TurnPointFields(TDataSetRW &table, const char *xField, const char *yField, int k, double w, double h)
{
    double x = Num(table, xField);
    double y = Num(table, yField);
    RotatePoint(k, w, h, x, y);
    SetNum(table, xField, x);
    SetNum(table, yField, y);
}

// A rectangle stored as corner and size.
void TurnCornerSizeFields(TDataSetRW &table, const char *x0f, const char *y0f, const char *wf, const char *hf, int k,
                          double w, double h)
{
    double x0 = Num(table, x0f), y0 = Num(table, y0f), rw = Num(table, wf), rh = Num(table, hf);
    RotateCornerSize(k, w, h, x0, y0, rw, rh);
    SetNum(table, x0f, x0);
    SetNum(table, y0f, y0);
    SetNum(table, wf, rw);
    SetNum(table, hf, rh);
}

// A rectangle stored as two corners: taken as corner and signed size, written back as corner and
// corner + size.
void TurnTwoCornerFields(TDataSetRW &table, const char *x0f, const char *y0f, const char *x1f, const char *y1f, int k,
                         double w, double h)
{
    double x0 = Num(table, x0f), y0 = Num(table, y0f);
    // The size is negative when the corners are stored in the other order, and that order
    // survives: on a width of 100 with k = 2, x0 = 30 and x1 = 10 give rw = -20, then x0 = 90 and
    // x1 = 70.
    double rw = Num(table, x1f) - x0, rh = Num(table, y1f) - y0;
    RotateCornerSize(k, w, h, x0, y0, rw, rh);
    SetNum(table, x0f, x0);
    SetNum(table, y0f, y0);
    SetNum(table, x1f, x0 + rw);
    SetNum(table, y1f, y0 + rh);
}

// Values of a side row read before the turn; w and h stay the old size while the row itself gets
// the new one.
struct Side
{
    QString name;
    double zbx0 = 0, zby0 = 0, w = 0, h = 0;
    bool inner = false;
};

void TurnMarks(TSideDataManage &doc, const Side &side, int k)
{
    TdsMarkData &marks = *doc.MarkData;
    ForEachSideRow(marks, side.name, [&] {
        for (int n = 1; n <= 2; ++n) {
            Bitmap24 picture;
            if (!marks.GetMarkImg(n, picture) || picture.IsEmpty())
                continue; // a fiducial without picture keeps its centre
            TurnPicture(picture, k);
            Edit(marks);
            marks.SetMarkImg(n, picture);
            if (n == 1)
                TurnPointFields(marks, "mx1", "my1", k, side.w, side.h);
            else
                TurnPointFields(marks, "mx2", "my2", k, side.w, side.h);
            Post(marks);
        }
        Edit(marks);
        // In this table zbx1 and zby1 hold the size of the rectangle, while the shield table uses
        // the same names for its second corner; the two need different functions.
        TurnCornerSizeFields(marks, "zbx0", "zby0", "zbx1", "zby1", k, side.w, side.h);
        Post(marks);
        // Must run while the posted row is current, so that the document's mark array takes the
        // turned values.
        doc.LoadMarkFromTable();
        // The code window only where one is set; every other code field stays as it is.
        if (marks.GetFieldValue(QStringLiteral("CodeType")).toInt() >= 0 || Num(marks, "zby3") > 0) {
            Edit(marks);
            TurnCornerSizeFields(marks, "CodeX0", "CodeY0", "CodeW", "CodeH", k, side.w, side.h);
            marks.SetFieldValue(QStringLiteral("CodeBmJD"),
                                Conversions::NormAngle(marks.GetFieldValue(QStringLiteral("CodeBmJD")).toInt() + 90 * k));
            Post(marks);
        }
    });
}

void TurnCameraPositions(TSideDataManage &doc, const Side &side, int k)
{
    TdsJtData &positions = *doc.MarkJT0;
    ForEachSideRow(positions, side.name, [&] {
        Edit(positions);
        TurnPointFields(positions, "Xmm", "Ymm", k, side.w, side.h);
        Post(positions);
        Bitmap24 picture;
        if (positions.GetImg(picture) && !picture.IsEmpty()) {
            TurnPicture(picture, k);
            Edit(positions);
            TurnPointFields(positions, "mx", "my", k, side.w, side.h);
            positions.SetImg(picture);
            Post(positions);
        }
    });
}

void TurnComponents(TSideDataManage &doc, const Side &side, int k)
{
    TdsNcCompM &comps = *doc.NcCompM;
    TdsNcCompD &windows = *doc.NcCompD;
    // Components by the YJIDs taken first, their windows by the YJIDDs of those components.
    std::vector<int> ids;
    // The ids are collected before the first Post, as the coordinates, Jd and Jt0 change and a
    // walk ordered by one of them could skip rows; the set makes the window lookup below cheap.
    std::set<int> idSet;
    for (comps.First(); !comps.Eof(); comps.Next())
        if (comps.GetFieldValue(QStringLiteral("SideName")).toString() == side.name) {
            const int id = comps.GetFieldValue(QStringLiteral("YJID")).toInt();
            ids.push_back(id);
            idSet.insert(id);
        }
    std::vector<int> windowIds;
    for (windows.First(); !windows.Eof(); windows.Next())
        if (idSet.count(windows.GetFieldValue(QStringLiteral("YJID")).toInt()))
            windowIds.push_back(windows.GetFieldValue(QStringLiteral("YJIDD")).toInt());
    // Added to Jd and then normalised: with k = 1 a component at 180 sums to 450, the same
    // direction as 90. No size field is swapped, since the angle carries the turn.
    const int compTurn = k == 1 ? 270 : k == 2 ? 180 : 90;
    for (int id : ids) {
        if (!comps.Locate(QStringLiteral("YJID"), id))
            Fail(QStringLiteral("NcCompM: component %1 went away during the turn").arg(id));
        Edit(comps);
        TurnPointFields(comps, "Xmm", "Ymm", k, side.w, side.h);
        comps.SetFieldValue(QStringLiteral("Jd"),
                            Conversions::NormAngle(comps.GetFieldValue(QStringLiteral("Jd")).toInt() + compTurn));
        if (k != 2)
            comps.SetFieldValue(QStringLiteral("Jt0"), 0); // to be assigned to a camera position again
        Post(comps);
    }
    // Windows are turned about the board just like components, not relative to their component, so
    // Xmm and Ymm here are board coordinates as well.
    for (int id : windowIds) {
        if (!windows.Locate(QStringLiteral("YJIDD"), id))
            Fail(QStringLiteral("NcCompD: window %1 went away during the turn").arg(id));
        Edit(windows);
        TurnPointFields(windows, "Xmm", "Ymm", k, side.w, side.h);
        windows.SetFieldValue(QStringLiteral("Jd"), Conversions::NormAngle(
                                                        windows.GetFieldValue(QStringLiteral("Jd")).toInt() + 360 - 90 * k));
        Post(windows);
    }
}

void TurnShields(TdsShield &shield, const Side &side, int k)
{
    ForEachSideRow(shield, side.name, [&] {
        Edit(shield);
        TurnTwoCornerFields(shield, "zbx0", "zby0", "zbx1", "zby1", k, side.w, side.h);
        Post(shield);
    });
}

void TurnBlocks(TdsBlock &block, const Side &side, int k)
{
    ForEachSideRow(block, side.name, [&] {
        Edit(block);
        TurnTwoCornerFields(block, "ZbX0", "ZbY0", "ZbX1", "ZbY1", k, side.w, side.h);
        // With a positive Angle a quarter turn swaps Width1 and Height1; w1 holds the old width
        // while its field is overwritten. A half turn changes neither.
        if (k != 2 && block.GetFieldValue(QStringLiteral("Angle")).toInt() > 0) {
            const QVariant w1 = block.GetFieldValue(QStringLiteral("Width1"));
            block.SetFieldValue(QStringLiteral("Width1"), block.GetFieldValue(QStringLiteral("Height1")));
            block.SetFieldValue(QStringLiteral("Height1"), w1);
        }
        Post(block);
    });
}

void TurnSideRow(TdsProgSide &sides, const Side &side, const RotateRequest &request)
{
    const int k = request.k;
    Bitmap24 slt;
    if (sides.GetSlt(slt) && !slt.IsEmpty()) {
        TurnPicture(slt, k);
        Edit(sides);
        sides.SetSlt(slt);
        Post(sides);
        // The file is written after the Post above, so the row it is taken from already holds the
        // turned thumbnail.
        if (!request.sltFolder.isEmpty()) {
            QDir().mkpath(request.sltFolder);
            sides.SaveSltToFile(QDir(request.sltFolder).filePath(request.progName + side.name + QStringLiteral(".JPG")));
        }
    }
    Edit(sides);
    Bitmap24 picture;
    if (sides.GetImg(picture) && !picture.IsEmpty()) {
        TurnPicture(picture, k);
        TurnPointFields(sides, "mx", "my", k, side.w, side.h);
        sides.SetImg(picture);
    }
    // The board origin fields stay; a 100 x 60 side is stored as 60 x 100 for k = 1 and 3 and
    // keeps its size for k = 2.
    const bool quarter = k != 2;
    sides.SetBoardRect(side.zbx0, side.zby0, quarter ? side.h : side.w, quarter ? side.w : side.h, side.inner);
    Post(sides);
}

// The turned tables as they were before, put back on a failure.
struct Snapshot
{
    // The table pointers are not owned, so the tables must outlive the snapshot.
    std::vector<std::pair<TDataSetRW *, QByteArray>> tables;
    void Take(TDataSetRW *table)
    {
        if (table && table->Active())
            tables.emplace_back(table, table->DataSet().SaveToBytes());
    }
    void Restore() const
    {
        for (const auto &[table, bytes] : tables)
            table->DataSet().LoadFromBytes(bytes);
    }
};

} // namespace

bool RotateProgram(TSideDataManage &doc, TdsShield *shield, TdsBlock *block, const RotateRequest &request,
                   QString *error)
{
    if (request.k < 1 || request.k > 3 || !doc.ProgSide || !doc.MarkData || !doc.MarkJT0 || !doc.NcCompM ||
        !doc.NcCompD || !doc.ProgSide->HasRecords()) {
        if (error)
            *error = QStringLiteral("No program side to turn");
        return false;
    }
    TdsProgSide &sides = *doc.ProgSide;
    // The current side row is kept; the other tables are seen whole while they are turned.
    const TBookmark current = sides.GetBookmark();
    std::vector<Side> todo;
    {
        auto read = [&] {
            Side side;
            sides.GetSideName(side.name);
            sides.GetBoardRect(side.zbx0, side.zby0, side.w, side.h, side.inner);
            todo.push_back(side);
        };
        if (request.currentSideOnly)
            read();
        else {
            // Lifts the filter just for this walk; with currentSideOnly the row under the cursor
            // is read without moving.
            AllRows all(sides);
            for (sides.First(); !sides.Eof(); sides.Next())
                read();
        }
    }
    Snapshot snapshot;
    for (TDataSetRW *t : std::initializer_list<TDataSetRW *>{&sides, doc.MarkData.get(), doc.MarkJT0.get(),
                                                             doc.NcCompM.get(), doc.NcCompD.get(), shield, block})
        snapshot.Take(t);
    bool ok = true;
    {
        const bool scroll = sides.AfterScrollEnabled();
        // Keeps the walks below from running the scroll handler for the rows they pass; the former
        // setting comes back after the cursor does.
        sides.EnableAfterScroll(false);
        try {
            AllRows allSides(sides);
            AllRows allMarks(*doc.MarkData), allPositions(*doc.MarkJT0), allComps(*doc.NcCompM),
                allWindows(*doc.NcCompD);
            // Held by pointer because these tables are optional; a null pointer below also means
            // that the table is not turned.
            std::unique_ptr<AllRows> allShields, allBlocks;
            if (shield && shield->Active())
                allShields = std::make_unique<AllRows>(*shield);
            if (block && block->Active())
                allBlocks = std::make_unique<AllRows>(*block);
            for (const Side &side : todo) {
                TurnMarks(doc, side, request.k);
                TurnCameraPositions(doc, side, request.k);
                TurnComponents(doc, side, request.k);
                if (allShields)
                    TurnShields(*shield, side, request.k);
                if (allBlocks)
                    TurnBlocks(*block, side, request.k);
                if (!sides.Locate(QStringLiteral("SideName"), side.name))
                    Fail(QStringLiteral("ProgSide: side %1 went away during the turn").arg(side.name));
                TurnSideRow(sides, side, request);
            }
        } catch (const std::exception &e) {
            ok = false;
            if (error)
                *error = QString::fromStdString(e.what());
        }
        if (!ok) {
            // The AllRows guards of the try block have already ended here, so the tables are
            // reloaded with their own filters back in place.
            snapshot.Restore();
            // The mark array follows the restored rows.
            AllRows allMarks(*doc.MarkData);
            for (doc.MarkData->First(); !doc.MarkData->Eof(); doc.MarkData->Next())
                doc.LoadMarkFromTable();
        }
        // Runs on success and on failure. A bookmark that no longer leads anywhere falls back to
        // the first row.
        TBookmark back = current;
        if (!sides.GotoBookmark(back, false))
            sides.First();
        sides.EnableAfterScroll(scroll);
    }
    return ok;
}

} // namespace ProgRotation
