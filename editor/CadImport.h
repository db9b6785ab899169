#pragma once
// The conversion steps of the CAD import wizard without a window: reading a design tool's
// component list, splitting its lines into the 26 columns of the raw CAD table, giving columns
// their roles, building the CAD rows and converting their units, coordinates and angles, and the
// turns and mirrors of the placement step. The wizard's forms call these with their controls'
// values.

#include <QString>
#include <QStringList>

class QChar;
class TClientDataSet;
class TdsCad;
class TdsCad1;

namespace CadImport {

// The delimiter boxes of the first step.
struct CadDelimiters
{
    bool tab = false;
    bool semicolon = false;
    bool comma = false;
    bool space = true; // also splits on Tab
    bool other = false;
    QString otherText; // the characters of "other", separated by commas
};

bool IsCadDelimiter(QChar c, const CadDelimiters &delimiters);
// False (S2092) when no box is checked, or only "other" with a blank list.
bool DelimitersChosen(const CadDelimiters &delimiters);

// The text of a component list: UTF-8 (a byte-order mark dropped), Latin-1 when the bytes are not
// valid UTF-8. False when the file cannot be read.
bool ReadCadText(const QString &fileName, QString &text);

// The fields of one line (already upper-cased and trimmed): runs of delimiters count as one and
// leading ones are ignored. A field that starts with a double quote runs to the closing quote
// with delimiters inside it kept ("4,7K" stays one field), a doubled quote inside stands for one
// quote, and the quotes are dropped; a quoted empty field keeps its column.
QStringList SplitCadFields(const QString &line, const CadDelimiters &delimiters);

// Lines first..last (counted from 1, each at least 1; last ignored with toEnd) of text into cad,
// emptied first: every line upper-cased and trimmed, empty lines and comment lines (starting with
// '#') skipped, at most 26 fields of at most 50 characters each per row. The column count: the
// highest column filled plus one, at least 1.
int SplitCadLines(const QString &text, int first, int last, bool toEnd, const CadDelimiters &delimiters,
                  TdsCad &cad);
// The same from a file; false (cad left empty) when the file cannot be read.
bool SplitCadLine(const QString &fileName, int first, int last, bool toEnd, const CadDelimiters &delimiters,
                  TdsCad &cad, int &columnCount);

// Roles of the columns, in the order of the role indexes.
enum CadRole : int {
    kRoleLocation = 0,
    kRoleX = 1,
    kRoleY = 2,
    kRoleAngle = 3,
    kRoleBzName = 4,
    kRoleItem = 5,
    kRoleCount = 6,
    kRoleNone = -1,
};
// The role's text in the active language; S2075 "No Use" for kRoleNone.
QString RoleText(int role);

// Column index per role, -1 when not assigned.
struct ColumnRoles
{
    int index[kRoleCount] = {-1, -1, -1, -1, -1, -1};
    int operator[](int role) const { return index[role]; }
};

// Gives column its role in the display label of the raw table. The column first becomes "No
// Use"; for a role another column already carries (compared without regard to case) S2310 is shown
// and false returned.
bool AssignColumnRole(TClientDataSet &cad, int column, int role);
// Every column "No Use" (S2088).
void ResetColumnRoles(TClientDataSet &cad);
ColumnRoles ReadColumnRoles(const TClientDataSet &cad);

// What the next button of the role step says. A missing X or Y gives a warning and the step
// stays; a missing angle, location or part number gives a Yes/No question.
struct RoleCheck
{
    QString warning;  // S2080/S2081 joined with ",", then "," and S2082; empty when both are there
    QString question; // S2083, S2084, S2086 lines, then S2087; empty when all are there
};
RoleCheck CheckColumnRoles(const ColumnRoles &roles);

// A number read from a CAD field: C-locale digits, optionally followed by a unit of letters (as
// "12.5MM"), which is ignored. False for anything else.
bool ReadCadNumber(const QString &text, double &value);
// One CAD row per raw row (rows emptied first). Texts upper-cased; X, Y, angle 0 when their role is
// missing, an angle 0 when its field is empty or no number. A row whose X or Y field is empty or
// holds no number has no position: it is a heading, a note or a footer of the list, not a
// component, and is left out.
void BuildCadRows(TClientDataSet &cad, const ColumnRoles &roles, TdsCad1 &rows);

// X rounded to 2 decimals, halves to even.
double RoundTo2(double x);

// Evaluates a formula: numbers, + - * / ^, unary minus, parentheses and the functions SIN COS TAN
// ATN SQR ABS EXP LOG INT FIX in any case, angles in radians, the precedence of VBScript (^ before
// the sign, which comes before * and /). Numbers are in the C locale whatever the user's locale.
// False for anything else (names, several results, other operators) and for a result that is not a
// finite number.
bool EvalScriptExpression(const QString &expression, double &result);

enum CadTarget : int { kTargetX = 0, kTargetY = 1, kTargetAngle = 2 };
// The formula button: every row's target value v becomes the value of "v*formula", X and Y
// rounded to 2 decimals, the angle to whole degrees; a row whose evaluation fails keeps its value.
void ApplyFormula(TdsCad1 &rows, int target, const QString &formula);
// X and Y times factor, each rounded to 2 decimals.
void ScaleCoordinates(TdsCad1 &rows, double factor);
// Every angle from radians to whole degrees in 0..359.
void RadiansToDegrees(TdsCad1 &rows);
// Moves every row so that the smallest X and the smallest Y become 1 mm.
void ShiftToOrigin(TdsCad1 &rows);

// The turn and mirror buttons of the placement step.
enum CadTurn : int {
    kTurnClockwise = 0,
    kTurnAnticlockwise = 1,
    kTurn180 = 2,
    kMirrorHorizontal = 3,
    kMirrorVertical = 4,
};
// Turns or mirrors every row inside the side of length x width mm; turn (accumulated, 0..359) is
// raised by the step, and w, h become the working size after it.
void TurnCadRows(TdsCad1 &rows, int kind, double length, double width, int &turn, double &w, double &h);

} // namespace CadImport
