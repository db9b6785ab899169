/*
 * Holds the rules for the sides of a program: naming and creating a side, reading and writing its
 * settings, computing conveyor, glue and stop-point values, and deleting a side with its dependent
 * rows. Table work goes through helpers that detach the after-scroll handler, so a scan does not
 * trigger it on each row. Settings travel in a SideSettings value that is filled from the current
 * side row and written back to it. Side names are compared without regard to letter case
 * throughout.
 */
#include "editor/ProgramSetRules.h"

#include "foundation/core/DateTime.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsBlock.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsMarkData.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsProgSide.h"
#include "foundation/store/dsShield.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ProgramSetRules {

namespace {

const char *const kSideLetters[] = {"A", "B", "C", "D"};

// Runs body with the table's after-scroll handler detached, attaching it again also when body raises.
template <typename Body> auto WithoutAfterScroll(TDataSetRW &table, Body body)
{
    // The earlier state is remembered rather than assumed, so a nested call does not switch the
    // handler on while an outer one still needs it off.
    const bool attached = table.AfterScrollEnabled();
    table.EnableAfterScroll(false);
    struct Restore
    {
        TDataSetRW &table;
        bool attached;
        ~Restore() { table.EnableAfterScroll(attached); }
    } restore{table, attached};
    return body();
}

// Visits every row of the table with its filter off; matches returns true to delete the row. The
// filter and, where it survives, the current row are put back.
void DeleteRowsWhere(TDataSetRW &table, const std::function<bool()> &matches)
{
    if (!table.Active())
        return;
    const QString filter = table.GetFilter();
    table.SetFilter(QString());
    WithoutAfterScroll(table, [&] {
        table.First();
        while (!table.Eof()) {
            // Delete leaves the cursor on the following row, so Next runs only when the row stays;
            // calling it after a delete would skip a row untested.
            if (matches())
                table.Delete();
            else
                table.Next();
        }
        return 0;
    });
    table.SetFilter(filter);
    // The cursor ends on the first row that passes the restored filter, not on the row that was
    // current before the call.
    table.First();
}

// Agrees with the loCaseInsensitive lookups in AddProgramSide and DeleteSide, so scans and lookups
// mean the same side.
bool SameSide(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Deletes the rows of a table with a SideName accessor that belong to the side.
template <typename Table> void DeleteSideRows(Table *table, const QString &sideName)
{
    // The tables passed by DeleteSide may be null; there is then nothing to delete.
    if (!table)
        return;
    DeleteRowsWhere(*table, [&] {
        QString name;
        table->GetSideName(name);
        return SameSide(name, sideName);
    });
}

} // namespace

// Returns the first unused letter in the order A to D: with A and C present the answer is B. When
// all four are taken the result is empty, so callers must test for that before adding a side.
QString NextFreeSideName(TdsProgSide &sides)
{
    if (!sides.HasRecords())
        return QStringLiteral("A");
    return WithoutAfterScroll(sides, [&] {
        TBookmark here = sides.GetBookmark();
        QString found;
        for (const char *letter : kSideLetters) {
            bool used = false;
            for (sides.First(); !sides.Eof() && !used; sides.Next()) {
                QString name;
                sides.GetSideName(name);
                used = SameSide(name, QString::fromLatin1(letter));
            }
            if (!used) {
                found = QString::fromLatin1(letter);
                break;
            }
        }
        // Puts the caller's row back before the after-scroll handler is attached again, so the
        // scan leaves the current side unchanged.
        sides.GotoBookmark(here, true);
        return found;
    });
}

// Takes board rectangle and offset percentage from the current row, so a further side starts with
// the same board. The first side has nothing to copy and gets the machine's percentage.
SideSettings NewSideSettings(TdsProgSide &sides, int machineOffsetPercent)
{
    SideSettings s;
    if (sides.HasRecords()) {
        sides.GetBoardRect(s.Zbx0, s.Zby0, s.PcbWidthMm, s.PcbHeightMm, s.JtInnerFlag);
        sides.GetYJOfsetPercent(s.OffsetPercent);
    } else {
        s.OffsetPercent = machineOffsetPercent;
    }
    // Must follow GetBoardRect, which has just filled this flag from the existing side; a new side
    // does not inherit it.
    s.JtInnerFlag = false;
    s.AppMode = 0;
    s.RedArea = 5;
    s.Fz = 150;
    s.RedMaxYz = 0;
    s.StopXmm = s.StopYmm = 0;
    s.CodeNA = 0;
    s.CodeBmJD = 0;
    s.SideName = NextFreeSideName(sides);
    return s;
}

SideSettings CurrentSideSettings(const TdsProgSide &sides)
{
    SideSettings s;
    sides.GetSideName(s.SideName);
    sides.GetBoardRect(s.Zbx0, s.Zby0, s.PcbWidthMm, s.PcbHeightMm, s.JtInnerFlag);
    sides.GetAppliModelID(s.AppMode);
    sides.GetRedParams(s.Fz, s.RedMaxYz, s.RedArea);
    sides.GetYJOfsetPercent(s.OffsetPercent);
    sides.GetStopXY(s.StopXmm, s.StopYmm);
    sides.GetCodeNaBmJd(s.CodeNA, s.CodeBmJD);
    sides.GetCodeLength(s.CodeLength);
    sides.GetCodeType(s.CodeType);
    return s;
}

bool AddProgramSide(TdsProgSide &sides, const QString &letter, const NewSideDefaults &defaults)
{
    return WithoutAfterScroll(sides, [&] {
        // An existing side counts as success and keeps its values; Locate has made it the current
        // row.
        if (sides.HasRecords() && sides.Locate(QStringLiteral("SideName"), letter, loCaseInsensitive))
            return true;
        sides.Append();
        sides.SetMmvsp1(defaults.PixelsPerMm);
        sides.SetSideName(letter);
        sides.SetUseDateTime(DateTimeFromQt(QDateTime::currentDateTime()));
        // Same argument order as in WriteSideSettings: Fz 150, RedMaxYz 200, RedArea 5.
        sides.SetRedParams(150, 200, 5);
        const CopperReference &cu = defaults.Copper;
        sides.SetCopperParams(cu.CuR, cu.CuG, cu.CuB, cu.CuFZ, cu.CuArea);
        const BackgroundColors &b = defaults.Back;
        sides.SetBackColors({b.BackR1, b.BackG1, b.BackB1, b.BackR2, b.BackG2, b.BackB2, b.BackR3, b.BackG3,
                             b.BackB3, b.BackYz});
        sides.SetAppliModelID(0);
        sides.SetStopXY(0, 0);
        sides.SetCodeNaBmJd(0, 0);
        return sides.Post();
    });
}

bool ParseNumber(const QString &text, double &value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QString FormatMm(double value)
{
    QString text = QString::number(value, 'f', 2);
    // Stops once the point is gone, so zeros of the whole part stay: 12.50 becomes 12.5 and 100.00
    // becomes 100.
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    // Small negatives round to this form: -0.001 gives -0.00, which is cut down to -0.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// When several flags are set the highest mode wins: red and ring together give 2, and no flag
// gives 0.
int SelectedAppMode(bool red, bool ring, bool solder, bool crest)
{
    if (crest)
        return 4;
    if (solder)
        return 3;
    if (ring)
        return 2;
    return red ? 1 : 0;
}

// Neither opens nor posts the edit; the caller has to put the side row into edit mode before and
// post it afterwards.
void WriteSideSettings(TdsProgSide &sides, const SideSettings &values, bool stopPointApplies)
{
    sides.SetBoardRect(values.Zbx0, values.Zby0, values.PcbWidthMm, values.PcbHeightMm, values.JtInnerFlag);
    sides.SetAppliModelID(values.AppMode);
    sides.SetYJOfsetPercent(values.OffsetPercent);
    // In other modes the stored red values stay as they were, so switching modes does not lose
    // them.
    if (values.AppMode == 1)
        sides.SetRedParams(values.Fz, values.RedMaxYz, values.RedArea);
    if (stopPointApplies)
        sides.SetStopXY(values.StopXmm, values.StopYmm);
    // Only manual or not manual is kept: a CodeNA of 1 is stored as 0. The angle, code type and
    // code length are fixed here, whatever values holds.
    sides.SetCodeNaBmJd(CodeSourceIsManual(values.CodeNA) ? 2 : 0, 0);
    sides.SetCodeType(4);
    sides.SetCodeLength(0);
}

bool CodeSourceIsManual(int codeNA)
{
    return codeNA == 2;
}

double ConveyorWidthFor(double boardWidthMm, double trackWidthMm)
{
    const double width = std::fabs(boardWidthMm);
    // The track stays as it is unless the board exceeds it by more than 7. With a track of 60, a
    // board of 100 gives 107, while boards of 65 or exactly 67 leave 60. The sign of the board
    // width is ignored.
    return width - 7 > trackWidthMm ? width + 7 : trackWidthMm;
}

// The bar position depends on the rounded upper limit, so the order of the two lines matters.
// Means of 200, 100 and 95 give a limit of 185, then (395 - 185) / 2 - 30 = 75.
void RedGlueLimits(double meanR, double meanG, double meanB, int &upperLimit, int &barPosition)
{
    upperLimit = RoundHalfEven(std::max({meanR, meanG, meanB}) - 15);
    barPosition = RoundHalfEven((meanR + meanG + meanB - upperLimit) / 2) - 30;
}

// Both limits are themselves allowed, and a refusal leaves dy untouched. With machineY 200 and
// loadY 50, dy is 153 for rightInto and 147 otherwise.
QString StopPointFromY(double machineY, double loadY, bool rightInto, double &dy)
{
    if (machineY > 450)
        return QStringLiteral("S3346");
    if (machineY < -50)
        return QStringLiteral("S3347");
    dy = rightInto ? machineY - loadY + 3 : machineY - loadY - 3;
    return QString();
}

// The y part undoes StopPointFromY: dy 153 with loadY 50 and rightInto gives 200 again. The 3 must
// stay equal in both functions, and rightInto must be the same in both calls.
void StopPointTarget(double dx, double dy, double loadX, double loadY, bool rightInto, double &x, double &y)
{
    if (rightInto) {
        x = dx + loadX - 101.82;
        y = dy + loadY - 3;
    } else {
        x = dx + loadX + 101.82;
        y = dy + loadY + 3;
    }
}

bool SideHasComponents(TSideDataManage &doc, const QString &sideName)
{
    TdsNcCompM *comps = doc.NcCompM.get();
    if (!comps || !comps->Active())
        return false;
    const QString filter = comps->GetFilter();
    // A filter could hide the side's components and make it look empty, so the search runs over
    // the whole table.
    comps->SetFilter(QString());
    bool found = false;
    WithoutAfterScroll(*comps, [&] {
        TBookmark here = comps->GetBookmark();
        for (comps->First(); !comps->Eof() && !found; comps->Next()) {
            QString name;
            comps->GetSideName(name);
            found = SameSide(name, sideName);
        }
        comps->GotoBookmark(here, true);
        return 0;
    });
    comps->SetFilter(filter);
    return found;
}

// Removes the side row first; false means that no side was found and nothing was deleted.
// Component rows are not touched, so a caller that cares asks SideHasComponents beforehand.
bool DeleteSide(TSideDataManage &doc, const QString &sideName)
{
    TdsProgSide *sides = doc.ProgSide.get();
    if (!sides || !sides->HasRecords())
        return false;
    const bool located = WithoutAfterScroll(*sides, [&] {
        if (!sides->Locate(QStringLiteral("SideName"), sideName, loCaseInsensitive))
            return false;
        sides->Delete();
        return true;
    });
    if (!located)
        return false;
    if (TdsMarkData *marks = doc.MarkData.get()) {
        DeleteRowsWhere(*marks, [&] {
            QString name;
            marks->GetSideName(name);
            if (!SameSide(name, sideName))
                return false;
            int markId = -1;
            // DeleteMark needs the id while the mark row still exists; returning true afterwards
            // lets DeleteRowsWhere remove the row itself.
            if (marks->GetMarkID(markId))
                doc.DeleteMark(markId);
            return true;
        });
    }
    DeleteSideRows(doc.MarkJT0.get(), sideName);
    DeleteSideRows(gdsShield, sideName);
    DeleteSideRows(gdsBlock, sideName);
    return true;
}

} // namespace ProgramSetRules
