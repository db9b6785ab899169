// A CAD placement list as read from disk, split into the raw table, given column roles and built
// into CAD rows, then the formula, origin, unit and turn steps on them; every line is also evaluated as
// a formula. Nothing crashes, no raw field exceeds its column, and a formula that evaluates gives a
// finite number.
//
// Input: byte 0 the delimiter boxes (bit 0 Tab, 1 semicolon, 2 comma, 3 space, 4 "other" with
// "|,:"), bytes 1..6 the columns of the six roles (value % 27 - 1, -1 none), byte 7 the formula's
// target and the turn (bit 7: angles in radians); the rest is the file.
#include "editor/CadImport.h"
#include "foundation/store/dsCad.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace CadImport;

namespace {
constexpr size_t kHeader = 8;

CadDelimiters DelimitersOf(uint8_t bits)
{
    CadDelimiters d;
    d.tab = bits & 1;
    d.semicolon = bits & 2;
    d.comma = bits & 4;
    d.space = bits & 8;
    d.other = bits & 16;
    d.otherText = QStringLiteral("|,:");
    return d;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kHeader)
        return 0;
    static QTemporaryDir dir;
    const QString fileName = dir.path() + QStringLiteral("/placement.txt");
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data + kHeader), static_cast<qint64>(size - kHeader));
    }
    const CadDelimiters delimiters = DelimitersOf(data[0]);
    QString text;
    if (!ReadCadText(fileName, text))
        return 0;

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size() && i < 64; ++i) {
        double value = 0;
        if (EvalScriptExpression(lines.at(i), value) && !std::isfinite(value))
            std::abort();
        SplitCadFields(lines.at(i).toUpper().trimmed(), delimiters);
    }

    TdsCad cad;
    int columns = 0;
    if (!SplitCadLine(fileName, 1, 1, true, delimiters, cad, columns))
        return 0;
    if (columns < 1 || columns > 26)
        std::abort();
    TClientDataSet &raw = cad.DataSet();
    for (raw.First(); !raw.Eof(); raw.Next())
        for (int f = 0; f < raw.FieldCount(); ++f)
            if (raw.Fields(f)->AsString().size() > 50)
                std::abort();

    ColumnRoles roles;
    for (int role = 0; role < kRoleCount; ++role)
        roles.index[role] = data[1 + role] % 27 - 1;
    TdsCad1 rows;
    rows.CreateTable();
    BuildCadRows(raw, roles, rows);
    ApplyFormula(rows, data[7] % 3, lines.value(0));
    ShiftToOrigin(rows);
    if (data[7] & 0x80)
        RadiansToDegrees(rows);
    ScaleCoordinates(rows, 25.4);
    int turn = 0;
    double w = 0, h = 0;
    TurnCadRows(rows, (data[7] / 3) % 5, 300, 200, turn, w, h);
    if (turn < 0 || turn > 359)
        std::abort();
    return 0;
}
