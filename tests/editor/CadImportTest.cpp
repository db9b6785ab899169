/*
 * Takes CAD placement text through the steps of the import and checks each against worked values.
 * Text is split into the raw table of a TdsCad, columns there are given roles, and the role
 * columns become the component rows of a TdsCad1. Scaling, formulas, shifts and turns then change
 * those rows in place. Tests of the later steps skip the splitting: they write rows with Fill, run
 * a step and read the table back through Rows. Most cases stand in tables, with a trace naming the
 * one that failed.
 */
#include "editor/CadImport.h"

#include "foundation/PublicFunc.h"
#include "foundation/store/dsCad.h"
#include "platform/dataset/ClientDataSet.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <locale>

using namespace CadImport;

namespace {

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Sets all four boxes explicitly because a default CadDelimiters already splits on spaces, which
// the raw-table test relies on.
CadDelimiters Only(bool tab, bool semicolon, bool comma, bool space)
{
    CadDelimiters d;
    d.tab = tab;
    d.semicolon = semicolon;
    d.comma = comma;
    d.space = space;
    return d;
}

// Rows count from 0 here but record numbers from 1. The call moves the table's cursor.
QStringList Row(TdsCad &cad, int row)
{
    TClientDataSet &data = cad.DataSet();
    data.SetRecNo(row + 1);
    QStringList out;
    for (int i = 0; i < data.FieldCount(); ++i)
        out << data.Fields(i)->AsString();
    // A raw record has more fields than most lines fill, so empty ones at the end are cut before
    // comparing; empty fields between filled ones stay and keep their position.
    while (!out.isEmpty() && out.back().isEmpty())
        out.removeLast();
    return out;
}

struct CadRow
{
    QString item, location;
    double x, y, jd;
};

// Walks the table from its first record and leaves the cursor at the end. The tests rely on
// getting the rows in the order in which Fill wrote them.
std::vector<CadRow> Rows(TdsCad1 &rows)
{
    std::vector<CadRow> out;
    TClientDataSet &data = rows.DataSet();
    for (data.First(); !data.Eof(); data.Next())
        out.push_back({data.FieldByName(QStringLiteral("Item"))->AsString(),
                       data.FieldByName(QStringLiteral("Location"))->AsString(),
                       data.FieldByName(QStringLiteral("X"))->AsFloat(),
                       data.FieldByName(QStringLiteral("Y"))->AsFloat(),
                       data.FieldByName(QStringLiteral("JD"))->AsFloat()});
    return out;
}

// Creating the table anew drops earlier rows, so a test can refill the same object and find its
// new values from index 0 on.
void Fill(TdsCad1 &rows, const std::vector<CadRow> &values)
{
    rows.CreateTable();
    for (const CadRow &r : values) {
        rows.Append();
        rows.SetRow(r.item, r.location, QString(), r.x, r.y, r.jd);
        rows.Post();
    }
}

} // namespace

// Splitting follows the delimiter boxes: runs of delimiters count as one, a final delimiter
// makes no empty column, the space box also splits on Tab, quoted fields keep their commas.
TEST(CadSplit, FieldsOfALine)
{
    // With every box off, the line comes back as one field, tab included. An empty pair of quotes
    // gives an empty field, whereas the run ;; gives none, and a doubled quote inside quotes
    // stands for one quote.
    const struct
    {
        const char *line;
        CadDelimiters delimiters;
        QStringList fields;
    } cases[] = {
        {"R1;;10.5;20", Only(false, true, false, false), {"R1", "10.5", "20"}},
        {"C3,1,2,", Only(false, false, true, false), {"C3", "1", "2"}},
        {"U1\t5\t6", Only(false, false, false, true), {"U1", "5", "6"}},
        {"U1\t5 6", Only(false, false, false, false), {"U1\t5 6"}},
        {"  R2   1.5  2.5", Only(false, false, false, true), {"R2", "1.5", "2.5"}},
        {"R3,\"4,7K\",10,20", Only(false, false, true, false), {"R3", "4,7K", "10", "20"}},
        {"R4,\"\",10,20", Only(false, false, true, false), {"R4", "", "10", "20"}},
        {"\"A \"\"B\"\"\",1", Only(false, false, true, false), {"A \"B\"", "1"}},
        {"\"R5\" \"0805 10K\" 3", Only(false, false, false, true), {"R5", "0805 10K", "3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCadFields(QString::fromLatin1(c.line), c.delimiters), c.fields);
    }
}

// The "other" box takes the characters of its list but never a comma; a blank list with only
// that box chosen counts as no delimiter.
TEST(CadSplit, OtherDelimitersAndChoice)
{
    CadDelimiters d = Only(false, false, false, false);
    d.other = true;
    // The x in the list matches as a capital, and the comma in it is ignored because the comma box
    // is off.
    d.otherText = QStringLiteral(" x,| ");
    EXPECT_TRUE(IsCadDelimiter(u'X', d));
    EXPECT_TRUE(IsCadDelimiter(u'|', d));
    EXPECT_FALSE(IsCadDelimiter(u',', d));
    EXPECT_FALSE(IsCadDelimiter(u'x', d)); // lines are upper-cased before splitting
    EXPECT_TRUE(DelimitersChosen(d));
    d.otherText = QStringLiteral("  ");
    EXPECT_FALSE(DelimitersChosen(d));
    EXPECT_FALSE(DelimitersChosen(Only(false, false, false, false)));
    // A blank list in the other box doesn't spoil the choice once a further box is on.
    d.comma = true;
    EXPECT_TRUE(DelimitersChosen(d));
}

// Lines are upper-cased and trimmed; the range, empty and '#' lines are skipped; a 27th field is
// dropped; the column count is the widest line's.
TEST(CadSplit, LinesIntoTheRawTable)
{
    // Builds F1 to F27, one field more than a record takes; the count returned below is therefore
    // 26.
    QString wide;
    for (int i = 1; i <= 27; ++i)
        wide += QStringLiteral("F%1 ").arg(i);
    const QString text =
        QStringLiteral("# header line\nheading\n r1 1 2 \n\n") + wide + QStringLiteral("\nc3 4\n");
    TdsCad cad;
    // With the flag true, lines after the given end, 1, are read too. Of the six lines the '#'
    // line and the empty one drop out, which leaves four records.
    EXPECT_EQ(SplitCadLines(text, 1, 1, true, CadDelimiters(), cad), 26);
    ASSERT_EQ(cad.DataSet().RecordCount(), 4);
    EXPECT_EQ(Row(cad, 0), QStringList{QStringLiteral("HEADING")});
    EXPECT_EQ(Row(cad, 1), (QStringList{"R1", "1", "2"}));
    EXPECT_EQ(Row(cad, 2).size(), 26);
    EXPECT_EQ(Row(cad, 2).back(), QStringLiteral("F26"));

    EXPECT_EQ(SplitCadLines(text, 3, 3, false, CadDelimiters(), cad), 3);
    ASSERT_EQ(cad.DataSet().RecordCount(), 1);
    EXPECT_EQ(Row(cad, 0), (QStringList{"R1", "1", "2"}));
    EXPECT_EQ(SplitCadLines(QStringLiteral("C3,1,2,"), 1, 1, true, Only(false, false, true, false), cad), 3);
}

// A file is read as UTF-8, or as Latin-1 when it is not valid UTF-8; a missing file is refused.
TEST(CadSplit, FileEncodings)
{
    TempFolder dir;
    // The literal is broken before the F because a hex escape takes every hex digit that follows,
    // so \xB5F would be read as one escape. The leading three bytes are the UTF-8 byte order mark,
    // which must not end up in the first field.
    const QString utf8 = dir.write(QStringLiteral("u.txt"), QByteArray("\xEF\xBB\xBFR1 \xC2\xB5"
                                                                       "F 1 2\n"));
    // A lone B5 byte can't occur in valid UTF-8, so this file takes the Latin-1 path. Its carriage
    // return must not stick to the last field.
    const QString latin1 = dir.write(QStringLiteral("l.txt"), QByteArray("R1 \xB5"
                                                                         "F 1 2\r\n"));
    for (const QString &file : {utf8, latin1}) {
        TdsCad cad;
        int columns = 0;
        ASSERT_TRUE(SplitCadLine(file, 1, 1, true, CadDelimiters(), cad, columns));
        EXPECT_EQ(columns, 4);
        // Upper-casing turns the micro sign U+00B5 into the Greek capital mu U+039C, so both files
        // must give the same four fields.
        EXPECT_EQ(Row(cad, 0), (QStringList{QStringLiteral("R1"), QString(QChar(0x39C)) + QStringLiteral("F"),
                                            QStringLiteral("1"), QStringLiteral("2")}));
    }
    TdsCad cad;
    int columns = 0;
    EXPECT_FALSE(
        SplitCadLine(dir.file(QStringLiteral("none.txt")), 1, 1, true, CadDelimiters(), cad, columns));
}

// A role goes to one column only: a second "Coordinate X" gives S2310 and stays "No Use"; reset
// makes every column "No Use".
TEST(CadRoles, AssignOnce)
{
    // Records the message that the refused role raises, so that its text can be checked below.
    ScriptedDialogs dialogs;
    TdsCad cad;
    cad.CreateTable();
    TClientDataSet &data = cad.DataSet();
    ResetColumnRoles(data);
    EXPECT_TRUE(AssignColumnRole(data, 0, kRoleX));
    EXPECT_FALSE(AssignColumnRole(data, 1, kRoleX));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].text, Msg("S2310"));
    EXPECT_EQ(data.Fields(1)->DisplayLabel(), Msg("S2075"));
    EXPECT_TRUE(AssignColumnRole(data, 1, kRoleY));
    // Giving a column no role releases the one it had; without this step column 2 would be refused
    // X as column 1 was.
    EXPECT_TRUE(AssignColumnRole(data, 0, kRoleNone)); // frees X
    EXPECT_TRUE(AssignColumnRole(data, 2, kRoleX));
    // The roles are read back from the data set itself, as column indexes from 0, with -1 for a
    // role that no column has.
    const ColumnRoles roles = ReadColumnRoles(data);
    EXPECT_EQ(roles[kRoleX], 2);
    EXPECT_EQ(roles[kRoleY], 1);
    EXPECT_EQ(roles[kRoleAngle], -1);
    ResetColumnRoles(data);
    EXPECT_EQ(ReadColumnRoles(data)[kRoleX], -1);
}

// Missing X or Y stop the step; missing angle, location and part number are asked about in order.
TEST(CadRoles, NextChecks)
{
    // Fresh roles have no column at all, so both coordinates are missing.
    ColumnRoles roles;
    RoleCheck check = CheckColumnRoles(roles);
    EXPECT_EQ(check.warning, Msg("S2080") + "," + Msg("S2081") + "," + Msg("S2082"));
    roles.index[kRoleX] = 0;
    // With X set, S2080 goes and S2081 stays for Y; S2082 closes the warning in both cases.
    EXPECT_EQ(CheckColumnRoles(roles).warning, Msg("S2081") + "," + Msg("S2082"));
    roles.index[kRoleY] = 1;
    check = CheckColumnRoles(roles);
    EXPECT_TRUE(check.warning.isEmpty());
    // The question is a text of several lines, whereas the warning is one line joined by commas.
    EXPECT_EQ(check.question, Msg("S2083") + "\n" + Msg("S2084") + "\n" + Msg("S2086") + "\n" + Msg("S2087"));
    roles.index[kRoleAngle] = 2;
    roles.index[kRoleLocation] = 3;
    roles.index[kRoleItem] = 4;
    EXPECT_TRUE(CheckColumnRoles(roles).question.isEmpty());
}

// CAD rows take their role columns upper-cased; no angle role gives 0; unit suffixes are read;
// heading and note lines (text or nothing where X and Y stand) are no components.
TEST(CadRows, BuiltFromRoles)
{
    TdsCad cad;
    // Of the four lines only r1 has numbers in both coordinates: c2 has 3 for X but a letter for
    // Y. The quoted comma keeps 4,7k in one field; split there, the coordinates would move one
    // column to the right.
    SplitCadLines(
        QStringLiteral("Designator,Comment,Mid X,Mid Y\nr1,\"4,7k\",10.5mm,-2\nc2,,3,x\nUnits used: mm\n"), 1,
        1, true, Only(false, false, true, false), cad);
    ColumnRoles roles;
    roles.index[kRoleLocation] = 0;
    roles.index[kRoleItem] = 1;
    roles.index[kRoleX] = 2;
    roles.index[kRoleY] = 3;
    TdsCad1 rows;
    BuildCadRows(cad.DataSet(), roles, rows);
    const auto out = Rows(rows);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].location, QStringLiteral("R1"));
    EXPECT_EQ(out[0].item, QStringLiteral("4,7K"));
    EXPECT_DOUBLE_EQ(out[0].x, 10.5);
    EXPECT_DOUBLE_EQ(out[0].y, -2);
    EXPECT_DOUBLE_EQ(out[0].jd, 0);
}

// Letters after a number are taken as a unit, so 12E reads as 12 because no digits follow the
// exponent mark. A comma, a second point or a blank followed by a digit makes the field invalid.
// For refused texts the value in the table isn't compared.
TEST(CadRows, NumbersOfFields)
{
    const struct
    {
        const char *text;
        bool ok;
        double value;
    } cases[] = {{"12.5", true, 12.5},  {"-3", true, -3},  {"1.5E2", true, 150}, {"12MM", true, 12},
                 {"2.5MIL", true, 2.5}, {"12E", true, 12}, {"X", false, 0},      {"1,5", false, 0},
                 {"1.2.3", false, 0},   {"", false, 0},    {"5 6", false, 0},    {"NAN", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        double v = -1;
        EXPECT_EQ(ReadCadNumber(QString::fromLatin1(c.text), v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

// Units, radians and formulas as the conversion step gives them.
TEST(CadRows, Conversions)
{
    TdsCad1 rows;
    Fill(rows, {{"", "A", 1.0, 3, 1.5708}, {"", "B", 10.126, 0, -1.5708}});
    ScaleCoordinates(rows, 25.4);
    auto out = Rows(rows);
    // 1.0 x 25.4 = 25.4 and 3 x 25.4 = 76.2.
    EXPECT_DOUBLE_EQ(out[0].x, 25.4);
    EXPECT_DOUBLE_EQ(out[0].y, 76.2);
    // Refilled because scaling has overwritten the rows.
    Fill(rows, {{"", "A", 1.0, 3, 1.5708}, {"", "B", 10.126, 0, -1.5708}});
    ScaleCoordinates(rows, 0.0254);
    out = Rows(rows);
    // Results are rounded to two decimals: 3 x 0.0254 = 0.0762 gives 0.08, and 0.0254 gives 0.03.
    EXPECT_DOUBLE_EQ(out[0].y, 0.08);
    EXPECT_DOUBLE_EQ(out[0].x, 0.03);

    Fill(rows, {{"", "A", 1.0, 3, 1.5708}, {"", "B", 10.126, 0, -1.5708}});
    RadiansToDegrees(rows);
    out = Rows(rows);
    // 1.5708 is slightly more than a quarter turn and rounds to 90; the negative angle becomes
    // 270, not -90.
    EXPECT_EQ(out[0].jd, 90);
    EXPECT_EQ(out[1].jd, 270);

    // The formula's value is a factor on the column: 10.126 x 2 = 20.252, stored as 20.25. Later
    // formulas work on that stored result.
    ApplyFormula(rows, kTargetX, QStringLiteral("2"));
    out = Rows(rows);
    EXPECT_DOUBLE_EQ(out[1].x, 20.25);
    EXPECT_DOUBLE_EQ(out[0].x, 2);
    ApplyFormula(rows, kTargetX, QStringLiteral("1+SIN(0)"));
    EXPECT_DOUBLE_EQ(Rows(rows)[1].x, 20.25);
    ApplyFormula(rows, kTargetAngle, QStringLiteral("0.5"));
    EXPECT_EQ(Rows(rows)[0].jd, 45);
    // An expression that can't be evaluated leaves the column as it was.
    ApplyFormula(rows, kTargetY, QStringLiteral("CreateObject(\"x\")"));
    EXPECT_DOUBLE_EQ(Rows(rows)[0].y, 3);
    ApplyFormula(rows, kTargetX, QStringLiteral("0"));
    out = Rows(rows);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[1].x, 0);
    // Zero and minus zero compare equal, so the sign is checked separately.
    EXPECT_FALSE(std::signbit(out[1].x));
}

// Shift to origin puts the lowest X and the lowest Y at 1 mm.
TEST(CadRows, ShiftToOrigin)
{
    TdsCad1 rows;
    Fill(rows, {{"", "A", 5, -3, 0}, {"", "B", 12.5, 7, 0}});
    ShiftToOrigin(rows);
    const auto out = Rows(rows);
    // X moves by 1 - 5 = -4 and Y by 1 - (-3) = 4, which takes B from (12.5, 7) to (8.5, 11).
    EXPECT_DOUBLE_EQ(out[0].x, 1);
    EXPECT_DOUBLE_EQ(out[0].y, 1);
    EXPECT_DOUBLE_EQ(out[1].x, 8.5);
    EXPECT_DOUBLE_EQ(out[1].y, 11);
}

namespace {

// Swaps point and comma, so number reading that follows the global C++ locale would misread 1.5.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
};

// Powers group from the left: 2^3^2 is 8^2 = 64, not 2^9 = 512. INT goes down to -3 where FIX cuts
// to -2. Division by zero is refused and gives no infinity.
const struct
{
    const char *expression;
    bool ok;
    double value;
} kFormulas[] = {
    {"1+2*3", true, 7},
    {"(1+2)*3", true, 9},
    {"2^3^2", true, 64}, // left to right, as VBScript
    {"-2^2", true, -4},  // the power before the sign
    {"2*-3", true, -6},
    {"10/4", true, 2.5},
    {"1.5e2", true, 150},
    {"12.5*1+SIN(0)", true, 12.5},
    {"cos(0)", true, 1},
    {"Tan(0)", true, 0},
    {"ATN(1)*4", true, 3.14159265358979},
    {"SQR(16)", true, 4},
    {"ABS(-2.5)", true, 2.5},
    {"EXP(0)", true, 1},
    {"LOG(EXP(2))", true, 2},
    {"INT(-2.5)", true, -3},
    {"FIX(-2.5)", true, -2},
    {"CreateObject(\"x\")", false, 0},
    {"1;2", false, 0},
    {"1,2", false, 0},
    {"x", false, 0},
    {"_pi", false, 0},
    {"1<2", false, 0},
    {"1?2:3", false, 0},
    {"max(1,2)", false, 0},
    {"1/0", false, 0},
    {"", false, 0},
    {"2*", false, 0},
    {"sin 1", false, 0},
};

void CheckFormulas()
{
    for (const auto &f : kFormulas) {
        SCOPED_TRACE(f.expression);
        // No accepted formula yields -99, so finding it afterwards shows that a refused expression
        // left the result alone.
        double result = -99;
        EXPECT_EQ(EvalScriptExpression(QString::fromLatin1(f.expression), result), f.ok);
        if (f.ok) {
            EXPECT_NEAR(result, f.value, 1e-12);
        } else {
            EXPECT_EQ(result, -99);
        }
    }
}

} // namespace

// The formula language: precedence, every function in any case, and nothing else.
TEST(CadFormula, Evaluator)
{
    CheckFormulas();
}

// The same results when the user's locale writes decimals with a comma.
TEST(CadFormula, CommaDecimalLocale)
{
    // The locale object takes ownership of the facet and deletes it.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    // A default QLocale copies the current default, so it must be taken before the next line
    // changes that.
    const QLocale savedQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CheckFormulas();
    TdsCad1 rows;
    Fill(rows, {{"", "A", 10.126, 0.5, 0}});
    ApplyFormula(rows, kTargetX, QStringLiteral("2"));
    ApplyFormula(rows, kTargetY, QStringLiteral("1.5"));
    const auto out = Rows(rows);
    EXPECT_DOUBLE_EQ(out[0].x, 20.25);
    EXPECT_DOUBLE_EQ(out[0].y, 0.75);
    // Both locales apply to the whole process and would carry over into later tests. The checks
    // above use EXPECT, which goes on after a failure, so these lines are still reached.
    QLocale::setDefault(savedQt);
    std::locale::global(saved);
}

// Turns and mirrors of the placement step.
TEST(CadTurns, FourQuarterTurnsRestore)
{
    const std::vector<CadRow> start = {
        {"", "A", 10, 5, 0}, {"", "B", 90, 45, 90}, {"", "C", 33.5, 12.25, 270}};
    const struct
    {
        const char *name;
        std::vector<int> kinds;
    } cases[] = {
        {"4 x clockwise", {kTurnClockwise, kTurnClockwise, kTurnClockwise, kTurnClockwise}},
        {"clockwise, anticlockwise", {kTurnClockwise, kTurnAnticlockwise}},
        {"anticlockwise, clockwise", {kTurnAnticlockwise, kTurnClockwise}},
        {"2 x 180", {kTurn180, kTurn180}},
        {"2 x horizontal", {kMirrorHorizontal, kMirrorHorizontal}},
        {"2 x vertical", {kMirrorVertical, kMirrorVertical}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TdsCad1 rows;
        Fill(rows, start);
        int turn = 0;
        double w = 0, h = 0;
        // Every call gets the unturned size 100 x 50, even when an earlier quarter turn has left
        // the board 50 x 100. Besides the rows, turn, w and h are what carries over between the
        // steps, so they are declared outside this loop.
        for (int kind : c.kinds)
            TurnCadRows(rows, kind, 100, 50, turn, w, h);
        const auto out = Rows(rows);
        for (size_t i = 0; i < start.size(); ++i) {
            EXPECT_DOUBLE_EQ(out[i].x, start[i].x);
            EXPECT_DOUBLE_EQ(out[i].y, start[i].y);
            EXPECT_EQ(out[i].jd, start[i].jd);
        }
    }
}

// On the 100 x 50 board, clockwise takes (x, y) to (y, 100 - x), so (10, 5) becomes (5, 90);
// anticlockwise gives (50 - y, x) = (45, 10). A horizontal mirror turns an angle a into 180 - a, a
// vertical one into -a, brought into 0 to 359. Quarter turns in either direction report 90 and
// swap the sides; the other kinds report 180.
TEST(CadTurns, SingleSteps)
{
    const struct
    {
        int kind;
        double x, y, jd0, jd90;
        int turn;
        double w, h;
    } cases[] = {
        {kTurnClockwise, 5, 90, 270, 0, 90, 50, 100},    {kTurnAnticlockwise, 45, 10, 90, 180, 90, 50, 100},
        {kTurn180, 90, 45, 180, 270, 180, 100, 50},      {kMirrorHorizontal, 90, 5, 180, 90, 180, 100, 50},
        {kMirrorVertical, 10, 45, 0, 270, 180, 100, 50},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        TdsCad1 rows;
        // Both rows share one place, so the second shows just what happens to an angle of 90.
        Fill(rows, {{"", "A", 10, 5, 0}, {"", "B", 10, 5, 90}});
        int turn = 0;
        double w = 0, h = 0;
        TurnCadRows(rows, c.kind, 100, 50, turn, w, h);
        const auto out = Rows(rows);
        EXPECT_DOUBLE_EQ(out[0].x, c.x);
        EXPECT_DOUBLE_EQ(out[0].y, c.y);
        EXPECT_EQ(out[0].jd, c.jd0);
        EXPECT_EQ(out[1].jd, c.jd90);
        EXPECT_EQ(turn, c.turn);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

// An angle far beyond the range of int (a stray number in the angle column) still turns to an angle
// in 0..359, whole turns taken off first; ordinary angles round halves to even as before.
TEST(CadRows, HugeAnglesStayAngles)
{
    TdsCad1 rows;
    Fill(rows, {{"", "A", 10, 5, 7.5e44}, {"", "B", 10, 5, -1e300}, {"", "C", 10, 5, 718.5},
                {"", "D", 10, 5, 361.5}});
    int turn = 0;
    double w = 0, h = 0;
    TurnCadRows(rows, kTurn180, 100, 50, turn, w, h);
    auto out = Rows(rows);
    // Neighbouring doubles of this size lie far more than 360 apart, so no exact angle can be
    // expected, just one in range.
    for (const CadRow &row : out) {
        EXPECT_GE(row.jd, 0);
        EXPECT_LT(row.jd, 360);
    }
    // Less whole turns, 718.5 + 180 is 178.5 and 361.5 + 180 is 181.5; halves to even give 178 and
    // 182.
    EXPECT_EQ(out[2].jd, 178);
    EXPECT_EQ(out[3].jd, 182);

    Fill(rows, {{"", "A", 10, 5, 1e300}, {"", "B", 10, 5, 3.14159265359 * 5}});
    RadiansToDegrees(rows);
    out = Rows(rows);
    EXPECT_GE(out[0].jd, 0);
    EXPECT_LT(out[0].jd, 360);
    // Five times pi is 900 degrees, which leaves 180 after two whole turns.
    EXPECT_EQ(out[1].jd, 180);
}
