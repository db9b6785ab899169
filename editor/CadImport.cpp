/*
 * Reads a component list into a raw text table, builds CAD rows from its columns and converts
 * those rows in place. SplitCadLines fills the raw table; AssignColumnRole writes a column's role
 * into its display label, ReadColumnRoles turns the labels into column indexes, and BuildCadRows
 * uses these to fill the second table. The later steps work on that second table alone and
 * overwrite its values, so a further scaling or turn starts from the last result, and another
 * BuildCadRows discards them all. Formulas pass through a small parser built on muParser.
 */
#include "editor/CadImport.h"

#include "foundation/Conversions.h"
#include "foundation/PublicFunc.h"
#include "foundation/store/dsCad.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFile>
#include <QStringDecoder>

#include <muParserBase.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace CadImport {

namespace {

constexpr int kCadColumns = 26;
constexpr int kCadFieldSize = 50;

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// Degrees to the whole angle in 0..359, halves to even. The turn is taken off first, so that an
// angle far beyond the range of int (a stray number in the angle column) still gives an angle;
// not a number gives 0.
int WholeDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    // fmod keeps the sign and nearbyint may reach 360, so NormAngle has to come last: 725.5 gives
    // 5.5 and then 6, 359.7 gives 360 and then 0, -90 gives 270.
    return Conversions::NormAngle(static_cast<int>(std::nearbyint(std::fmod(degrees, 360.0))));
}

// Temporarily takes the bound controls of a table off, also when the work ends early.
struct ControlsOff
{
    explicit ControlsOff(TClientDataSet &data) : m_data(data) { m_data.DisableControls(); }
    ~ControlsOff() { m_data.EnableControls(); }
    // A reference, so the table must outlive the guard. The loops below go back to the first row
    // while the guard still holds, so the bound controls return to a table already in place.
    TClientDataSet &m_data;
};

double Field(TClientDataSet &data, const char *name)
{
    const TField *field = data.FindField(QString::fromLatin1(name));
    return field && !field->IsNull() ? field->AsFloat() : 0.0;
}

void SetField(TClientDataSet &data, const char *name, double value)
{
    data.FieldByName(QString::fromLatin1(name))->SetAsFloat(value);
}

} // namespace

bool IsCadDelimiter(QChar c, const CadDelimiters &delimiters)
{
    const QChar tab(u'\t');
    if (delimiters.tab && c == tab)
        return true;
    if (delimiters.semicolon && c == u';')
        return true;
    if (delimiters.comma && c == u',')
        return true;
    if (delimiters.space && (c == u' ' || c == tab))
        return true;
    // The comma only separates the entries of the list, so it never splits a line by way of this
    // box. The list is upper-cased because SplitCadLines upper-cases the line first: an entry x
    // has to match X.
    if (delimiters.other && c != u',') {
        const QString chars = delimiters.otherText.trimmed().toUpper();
        return chars.contains(c);
    }
    return false;
}

bool DelimitersChosen(const CadDelimiters &d)
{
    if (!d.tab && !d.semicolon && !d.comma && !d.space && !d.other)
        return false;
    if (d.other && !d.tab && !d.semicolon && !d.comma && !d.space && d.otherText.trimmed().isEmpty())
        return false;
    return true;
}

bool ReadCadText(const QString &fileName, QString &text)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // Stateless makes a sequence cut off at the end of the file count as an error too, instead of
    // being held for a next call. hasError means something only after the result has become a
    // QString, as that is when the decoding runs.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        decoded = QString::fromLatin1(bytes);
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    text = decoded;
    return true;
}

// Walks the line once with two flags: quoted while inside the quotes, wasQuoted until the field
// ends. A field is stored if it has text or was quoted, so with the comma as delimiter A,,B gives
// two fields and A,"",B gives three. A quote left open takes the rest of the line into its field.
QStringList SplitCadFields(const QString &line, const CadDelimiters &delimiters)
{
    QStringList fields;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field was quoted (kept even when empty)
    const int n = line.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && line.at(i + 1) == u'"') {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only as its first character. Later ones are plain text, so
        // 5"X stays as it is, and text after a closing quote joins the field: "AB"C gives ABC.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
            continue;
        }
        if (IsCadDelimiter(c, delimiters)) {
            if (!field.isEmpty() || wasQuoted)
                fields << field;
            field.clear();
            wasQuoted = false;
            continue;
        }
        field += c;
    }
    if (!field.isEmpty() || wasQuoted)
        fields << field;
    return fields;
}

int SplitCadLines(const QString &text, int first, int last, bool toEnd, const CadDelimiters &delimiters,
                  TdsCad &cad)
{
    TClientDataSet &data = cad.DataSet();
    if (!data.Active())
        cad.CreateTable();
    data.EmptyDataSet();
    first = std::max(first, 1);
    last = std::max(last, 1);
    int columnCount = 1;
    ControlsOff off(data);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Counted over the lines as they stand in the text, blank and comment lines included, so
        // first and last match the line numbers of a text editor.
        const int lineNo = i + 1;
        if (lineNo < first)
            continue;
        if (!toEnd && lineNo > last)
            break;
        const QString line = lines.at(i).toUpper().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = SplitCadFields(line, delimiters);
        data.Append();
        const int count = std::min<int>(static_cast<int>(fields.size()), kCadColumns);
        for (int column = 0; column < count; ++column) {
            data.Fields(column)->SetAsString(fields.at(column).left(kCadFieldSize));
            columnCount = std::max(columnCount, column + 1);
        }
        data.Post();
    }
    data.First();
    return columnCount;
}

bool SplitCadLine(const QString &fileName, int first, int last, bool toEnd, const CadDelimiters &delimiters,
                  TdsCad &cad, int &columnCount)
{
    QString text;
    if (!ReadCadText(fileName, text)) {
        if (cad.DataSet().Active())
            cad.DataSet().EmptyDataSet();
        return false;
    }
    columnCount = SplitCadLines(text, first, last, toEnd, delimiters, cad);
    return true;
}

// These texts serve as the stored key of a role: they are written into display labels and matched
// against them later. Two roles must not share a text, and the language must stay the same between
// assigning and reading.
QString RoleText(int role)
{
    switch (role) {
    case kRoleLocation:
        return Msg("S2076");
    case kRoleX:
        return Msg("S1878");
    case kRoleY:
        return Msg("S1879");
    case kRoleAngle:
        return Msg("S2077");
    case kRoleBzName:
        return Msg("S2078");
    case kRoleItem:
        return Msg("S2079");
    default:
        return Msg("S2075");
    }
}

bool AssignColumnRole(TClientDataSet &cad, int column, int role)
{
    if (!cad.Active() || column < 0 || column >= cad.FieldCount())
        return false;
    // Cleared before the search, so that a column given the role it already has does not collide
    // with itself. After a refusal it stays cleared.
    cad.Fields(column)->SetDisplayLabel(RoleText(kRoleNone));
    if (role < 0 || role >= kRoleCount)
        return true;
    const QString text = RoleText(role);
    for (int i = 0; i < cad.FieldCount(); ++i)
        if (cad.Fields(i)->DisplayLabel().compare(text, Qt::CaseInsensitive) == 0) {
            gPublicFunc.ShowTimedMessage(Msg("S2310"));
            return false;
        }
    cad.Fields(column)->SetDisplayLabel(text);
    return true;
}

void ResetColumnRoles(TClientDataSet &cad)
{
    if (!cad.Active())
        return;
    for (int i = 0; i < cad.FieldCount(); ++i)
        cad.Fields(i)->SetDisplayLabel(Msg("S2088"));
}

ColumnRoles ReadColumnRoles(const TClientDataSet &cad)
{
    ColumnRoles roles;
    if (!cad.Active())
        return roles;
    for (int column = 0; column < cad.FieldCount(); ++column) {
        const QString label = cad.Fields(column)->DisplayLabel().trimmed().toUpper();
        for (int role = 0; role < kRoleCount; ++role)
            if (label == RoleText(role).toUpper())
                roles.index[role] = column;
    }
    return roles;
}

RoleCheck CheckColumnRoles(const ColumnRoles &roles)
{
    RoleCheck check;
    QStringList missing;
    if (roles[kRoleX] < 0)
        missing << Msg("S2080");
    if (roles[kRoleY] < 0)
        missing << Msg("S2081");
    if (!missing.isEmpty()) {
        check.warning = missing.join(QLatin1Char(',')) + QLatin1Char(',') + Msg("S2082");
        return check;
    }
    QString lines;
    const struct
    {
        int role;
        const char *message;
    } optional[] = {{kRoleAngle, "S2083"}, {kRoleLocation, "S2084"}, {kRoleItem, "S2086"}};
    for (const auto &o : optional)
        if (roles[o.role] < 0)
            lines += Msg(o.message) + QLatin1Char('\n');
    if (!lines.isEmpty())
        check.question = lines + Msg("S2087");
    return check;
}

// Takes the longest start made of number characters, backs off over exponent letters that do not
// belong to it, then demands that the rest be letters. 12.5MM gives 12.5, while 1,5 and 12 MM
// fail, because a comma or a blank is no letter. value changes only on success.
bool ReadCadNumber(const QString &text, double &value)
{
    const QString t = text.trimmed();
    int end = 0;
    while (end < t.size() && (t.at(end).isDigit() || t.at(end) == u'.' || t.at(end) == u'-' ||
                              t.at(end) == u'+' || ((t.at(end) == u'E' || t.at(end) == u'e') && end > 0)))
        ++end;
    // An exponent letter may begin a unit instead ("12E" is no number, "1.5E2" is).
    bool ok = false;
    double v = t.left(end).toDouble(&ok);
    // For 12EM the scan takes 12E, which does not convert; one step back gives 12 and leaves EM as
    // the unit.
    while (!ok && end > 0 && (t.at(end - 1) == u'E' || t.at(end - 1) == u'e')) {
        --end;
        v = t.left(end).toDouble(&ok);
    }
    if (!ok || !std::isfinite(v))
        return false;
    for (int i = end; i < t.size(); ++i)
        if (!t.at(i).isLetter())
            return false;
    value = v;
    return true;
}

void BuildCadRows(TClientDataSet &cad, const ColumnRoles &roles, TdsCad1 &rows)
{
    if (!rows.DataSet().Active())
        rows.CreateTable();
    TClientDataSet &out = rows.DataSet();
    out.EmptyDataSet();
    if (!cad.Active())
        return;
    ControlsOff offIn(cad);
    ControlsOff offOut(out);
    const auto text = [&](int role) {
        const int column = roles[role];
        return column >= 0 && column < cad.FieldCount() ? cad.Fields(column)->AsString().toUpper().trimmed()
                                                        : QString();
    };
    for (cad.First(); !cad.Eof(); cad.Next()) {
        double numbers[3] = {0, 0, 0};
        bool heading = false;
        const int numberRoles[3] = {kRoleX, kRoleY, kRoleAngle};
        // X and Y decide whether the row is kept, the angle does not. With both roles assigned, a
        // title line whose X field reads X is dropped, while a part with X 10, Y 20 and the angle
        // N/A stays with angle 0. An unassigned X or Y role gives 0 and drops nothing.
        for (int k = 0; k < 3; ++k) {
            const QString t = text(numberRoles[k]);
            const bool isNumber = !t.isEmpty() && ReadCadNumber(t, numbers[k]);
            if (!isNumber)
                numbers[k] = 0;
            // A line without a position is a heading, a note or a footer of the list.
            if (k < 2 && roles[numberRoles[k]] >= 0 && !isNumber)
                heading = true;
        }
        if (heading)
            continue;
        out.Append();
        rows.SetRow(text(kRoleItem), text(kRoleLocation), text(kRoleBzName), numbers[0], numbers[1],
                    numbers[2]);
        out.Post();
    }
    cad.First();
    out.First();
}

double RoundTo2(double x)
{
    // Ties go to even in the default rounding mode: 0.125 is 12.5 steps, which becomes 12 and then
    // 0.12.
    return std::nearbyint(x / 0.01) * 0.01;
}

namespace {

// Reads a number at the start of text: digits with an optional '.' fraction and exponent, never a
// sign, a name or a locale's separator.
int ReadNumber(const mu::char_type *text, int *position, mu::value_type *value)
{
    const char *start = text;
    // from_chars alone would also take a leading minus, inf or nan. The test of the first
    // character rules these out and leaves a sign to the infix operators.
    if (!(std::isdigit(static_cast<unsigned char>(*start)) || *start == '.'))
        return 0;
    const char *end = start + std::strlen(start);
    double v = 0;
    const auto result = std::from_chars(start, end, v, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr == start)
        return 0;
    *position += static_cast<int>(result.ptr - start);
    *value = v;
    return 1;
}

// A parser that knows only the formula language: no constants, variables, comparisons or other
// functions; '.' is the decimal separator whatever the locale.
class FormulaParser : public mu::ParserBase
{
public:
    FormulaParser()
    {
        // Has to come before InitOprt, because muParser refuses to define an operator such as +
        // while its own built-in ones are on.
        EnableBuiltInOprt(false);
        AddValIdent(ReadNumber);
        InitCharSets();
        InitFun();
        InitConst();
        InitOprt();
        SetDecSep('.');
        SetArgSep(',');
    }

protected:
    void InitCharSets() override
    {
        DefineNameChars("abcdefghijklmnopqrstuvwxyz");
        DefineOprtChars("+-*/^");
        DefineInfixOprtChars("+-");
    }
    void InitFun() override
    {
        using Unary = double (*)(double);
        // The names follow the formula language, not C: sqr is the square root and log the natural
        // logarithm. The casts pick the double overload of each function.
        DefineFun("sin", static_cast<Unary>(std::sin));
        DefineFun("cos", static_cast<Unary>(std::cos));
        DefineFun("tan", static_cast<Unary>(std::tan));
        DefineFun("atn", static_cast<Unary>(std::atan));
        DefineFun("sqr", static_cast<Unary>(std::sqrt));
        DefineFun("abs", static_cast<Unary>(std::fabs));
        DefineFun("exp", static_cast<Unary>(std::exp));
        DefineFun("log", static_cast<Unary>(std::log));
        // int rounds down and fix cuts toward zero: int(-1.5) is -2, fix(-1.5) is -1.
        DefineFun("int", static_cast<Unary>(std::floor));
        DefineFun("fix", static_cast<Unary>(std::trunc));
    }
    void InitConst() override {}
    void InitOprt() override
    {
        DefineOprt(
            "+", [](double a, double b) { return a + b; }, mu::prADD_SUB);
        DefineOprt(
            "-", [](double a, double b) { return a - b; }, mu::prADD_SUB);
        DefineOprt(
            "*", [](double a, double b) { return a * b; }, mu::prMUL_DIV);
        DefineOprt(
            "/", [](double a, double b) { return a / b; }, mu::prMUL_DIV);
        // Left-associative, so 2^3^2 is 8^2 = 64. The signs below bind weaker than this operator:
        // -2^2 gives -4.
        DefineOprt(
            "^", [](double a, double b) { return std::pow(a, b); }, mu::prPOW, mu::oaLEFT);
        DefineInfixOprt("-", [](double a) { return -a; });
        DefineInfixOprt("+", [](double a) { return a; });
    }
};

// The text of a value in the C locale, exact enough to read back the same double.
QString NumberText(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace

// Lowers the text, screens its characters, then evaluates it with a parser made for this one call.
// result changes only on success: 1/0 and sqr(-1) are refused by the finite test, a syntax error
// by way of the exception that muParser throws.
bool EvalScriptExpression(const QString &expression, double &result)
{
    const QString text = expression.trimmed().toLower();
    if (text.isEmpty())
        return false;
    // Only the characters of the language reach the parser (its own ?: and , stay out).
    static const QString allowed = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789. +-*/^()");
    for (const QChar c : text)
        if (!allowed.contains(c))
            return false;
    try {
        FormulaParser parser;
        parser.SetExpr(text.toStdString());
        const double value = parser.Eval();
        if (parser.GetNumResults() != 1 || !std::isfinite(value))
            return false;
        result = value;
        return true;
    } catch (const mu::ParserError &) {
        return false;
    }
}

void ApplyFormula(TdsCad1 &rows, int target, const QString &formula)
{
    TClientDataSet &data = rows.DataSet();
    if (!data.Active())
        return;
    const char *name = target == kTargetX ? "X" : target == kTargetY ? "Y" : "JD";
    ControlsOff off(data);
    for (data.First(); !data.Eof(); data.Next()) {
        const double value = Field(data, name);
        double result = 0;
        // The formula is appended without parentheses, so the product takes in its first term
        // alone: 10 with the formula 2+1 becomes 10*2+1 = 21, not 30.
        if (!EvalScriptExpression(NumberText(value) + QLatin1Char('*') + formula.trimmed(), result))
            continue;
        // The angle is rounded but not wrapped: 270 with the formula 2 becomes 540, which
        // TurnCadRows later reads as 180.
        result = target == kTargetAngle ? std::nearbyint(result) : RoundTo2(result);
        if (result == 0)
            result = 0; // no negative zero
        data.Edit();
        SetField(data, name, result);
        data.Post();
    }
    data.First();
}

void ScaleCoordinates(TdsCad1 &rows, double factor)
{
    TClientDataSet &data = rows.DataSet();
    if (!data.Active())
        return;
    ControlsOff off(data);
    for (data.First(); !data.Eof(); data.Next()) {
        const double x = RoundTo2(Field(data, "X") * factor), y = RoundTo2(Field(data, "Y") * factor);
        data.Edit();
        SetField(data, "X", x);
        SetField(data, "Y", y);
        data.Post();
    }
    data.First();
}

void RadiansToDegrees(TdsCad1 &rows)
{
    TClientDataSet &data = rows.DataSet();
    if (!data.Active())
        return;
    ControlsOff off(data);
    for (data.First(); !data.Eof(); data.Next()) {
        // 1.5708 becomes 90.0002 and then 90. The row does not record its unit, so a second run
        // would take the 90 for radians.
        const int degrees = WholeDegrees(Field(data, "JD") * 180 / 3.14159265359);
        data.Edit();
        SetField(data, "JD", degrees);
        data.Post();
    }
    data.First();
}

void ShiftToOrigin(TdsCad1 &rows)
{
    TClientDataSet &data = rows.DataSet();
    if (!data.Active() || data.IsEmpty())
        return;
    ControlsOff off(data);
    double minX = 999999, minY = 999999;
    // The smallest values must be known before any row is written, hence two passes. Rows at X 12
    // and 20 end at 1 and 9.
    for (data.First(); !data.Eof(); data.Next()) {
        minX = std::min(minX, Field(data, "X"));
        minY = std::min(minY, Field(data, "Y"));
    }
    for (data.First(); !data.Eof(); data.Next()) {
        const double x = Field(data, "X") - minX + 1, y = Field(data, "Y") - minY + 1;
        data.Edit();
        SetField(data, "X", x);
        SetField(data, "Y", y);
        data.Post();
    }
    data.First();
}

void TurnCadRows(TdsCad1 &rows, int kind, double length, double width, int &turn, double &w, double &h)
{
    const int step = kind == kTurnClockwise || kind == kTurnAnticlockwise ? 90 : 180;
    // Both quarter turns add 90 whatever their direction and the other kinds add 180, so turn does
    // not give the real orientation. It tells whether the sides are swapped, and must be a
    // multiple of 90 on entry.
    turn = Conversions::NormAngle(turn + step);
    const bool upright = turn == 0 || turn == 180;
    w = upright ? length : width;
    h = upright ? width : length;
    TClientDataSet &data = rows.DataSet();
    if (!data.Active())
        return;
    ControlsOff off(data);
    for (data.First(); !data.Eof(); data.Next()) {
        const double x = Field(data, "X"), y = Field(data, "Y");
        const int e = WholeDegrees(Field(data, "JD"));
        double nx = x, ny = y;
        int angle = e;
        switch (kind) {
        // w and h are already the size after the step. For a side of 100 x 60 at turn 0 they are
        // now 60 and 100, and a part at (10, 20) with angle 0 goes to (20, 90) with angle 270.
        case kTurnClockwise:
            nx = y;
            ny = h - x;
            angle = e + 270;
            break;
        // The same part goes to (60 - 20, 10) = (40, 10) with angle 90.
        case kTurnAnticlockwise:
            nx = w - y;
            ny = x;
            angle = e + 90;
            break;
        case kTurn180:
            nx = w - x;
            ny = h - y;
            angle = e + 180;
            break;
        // A mirror swaps only the two angles along its own axis, here 0 and 180, in the vertical
        // case 90 and 270; other angles stay.
        case kMirrorHorizontal:
            nx = w - x;
            angle = e == 0 ? 180 : e == 180 ? 0 : e;
            break;
        case kMirrorVertical:
            ny = h - y;
            angle = e == 90 ? 270 : e == 270 ? 90 : e;
            break;
        default:
            break;
        }
        data.Edit();
        SetField(data, "X", nx);
        SetField(data, "Y", ny);
        SetField(data, "JD", Conversions::NormAngle(angle));
        data.Post();
    }
    data.First();
}

} // namespace CadImport
