/*
 * Turns settings into the text columns of one machine's database row and stores that row. Collect
 * is pure formatting on top of the small text functions and touches no database; Write then looks
 * for the machine number and updates or inserts accordingly.
 */
#include "editor/MachineInfo.h"

#include "editor/FormPublicFunc.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace MachineInfo {

QString VersionText()
{
    const QString version = QString::fromLatin1(kCaptionVersion);
    return QStringLiteral("3.0SP1 ") + version.right(8);
}

QString ResolvingPowerText(int index)
{
    static const char *const texts[] = {"20um", "15um", "10um", "25um"};
    // The range test comes first, so an index such as -1 or 4 gives an empty text instead of
    // reading outside the array.
    return index >= 0 && index < 4 ? QString::fromLatin1(texts[index]) : QString();
}

QString MachineTypeText(bool offlineStation, const QString &cameraName)
{
    if (offlineStation)
        return QStringLiteral("OffLine");
    const QString name = cameraName.toUpper();
    // The first match wins, so a name holding both SIM and GIGE counts as simulated. The
    // comparison uses the upper-case copy, which makes case irrelevant.
    if (name.contains(QLatin1String("SIM")))
        return QStringLiteral("Simulated");
    if (name.contains(QLatin1String("GIGE")))
        return QStringLiteral("GigE");
    if (name.contains(QLatin1String("1394")))
        return QStringLiteral("1394");
    // An unknown camera keeps its name in the original case, cut to 20 characters.
    return cameraName.isEmpty() ? QStringLiteral("Online") : cameraName.left(20);
}

QString LastAdjustText(TDateTime lastAdjust, TDateTime now)
{
    // Both ends are included. The placeholder 1999-12-31 lies before 2009 and gives an empty text,
    // as does a time later than now.
    if (lastAdjust < EncodeDate(2009, 1, 1) || lastAdjust > now)
        return QString();
    return FormatDateTime(QStringLiteral("yyyy-mm-dd"), lastAdjust);
}

MachineInfoRow Collect(const MachineInfoInputs &inputs)
{
    MachineInfoRow row;
    row.MachineNo = inputs.machineNo;
    row.MachineIP = inputs.address;
    row.Ver = VersionText();
    row.ResolvingPower = ResolvingPowerText(inputs.resolvingPower);
    row.AoiName = inputs.computerName;
    row.MachineType = MachineTypeText(inputs.offlineStation, inputs.cameraName);
    // Equal figures mean the nominal value is still in use, which gives N; a difference above 1e-9
    // gives Y. The tolerance absorbs rounding. An offline station gets Y whatever the figures are.
    const bool calibrated = std::fabs(inputs.calibratedPixelsPerMm - inputs.nominalPixelsPerMm) > 1e-9;
    row.Calibrationed = calibrated || inputs.offlineStation ? QStringLiteral("Y") : QStringLiteral("N");
    row.Lastadjust = LastAdjustText(inputs.lastAdjust, inputs.now);
    return row;
}

bool Write(QSqlDatabase &db, const MachineInfoRow &row, QString *error)
{
    auto fail = [error](const QSqlQuery &query) {
        if (error)
            *error = query.lastError().text();
        return false;
    };
    // The order must match the placeholders of both statements. The machine number is left out
    // because the UPDATE binds it last, in its WHERE clause, and the INSERT binds it first.
    const QVariant values[] = {row.MachineIP,   row.Ver,           row.ResolvingPower, row.AoiName,
                               row.MachineType, row.Calibrationed, row.Lastadjust};
    QSqlQuery find(db);
    find.prepare(QStringLiteral("SELECT COUNT(*) FROM HQMMachineInfo WHERE MachineNO = ?"));
    find.addBindValue(row.MachineNo);
    // COUNT(*) yields one row even when nothing matches, so a missing row here is treated as a
    // failure, not as a new machine.
    if (!find.exec() || !find.next())
        return fail(find);
    const bool exists = find.value(0).toInt() > 0;
    // Releases the finished SELECT before the second statement runs on the same connection.
    find.finish();

    QSqlQuery write(db);
    if (exists) {
        write.prepare(QStringLiteral("UPDATE HQMMachineInfo SET MachineIP = ?, Ver = ?, ResolvingPower = ?, "
                                     "AoiName = ?, MachineType = ?, Calibrationed = ?, Lastadjust = ? "
                                     "WHERE MachineNO = ?"));
        for (const QVariant &value : values)
            write.addBindValue(value);
        write.addBindValue(row.MachineNo);
    } else {
        write.prepare(QStringLiteral("INSERT INTO HQMMachineInfo (MachineNo, MachineIP, Ver, ResolvingPower, "
                                     "AoiName, MachineType, Calibrationed, Lastadjust) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        write.addBindValue(row.MachineNo);
        for (const QVariant &value : values)
            write.addBindValue(value);
    }
    if (!write.exec())
        return fail(write);
    return true;
}

} // namespace MachineInfo
