#pragma once
// The machine's row of the central library's table HQMMachineInfo: who this machine is, its
// program version, resolution, calibration state and last light adjustment. Collected from the
// settings by the main window after start-up and written through Qt Sql with bound values.

#include "foundation/core/DateTime.h"

#include <QString>

class QSqlDatabase;

struct MachineInfoRow
{
    QString MachineNo;
    QString MachineIP;
    QString Ver;
    QString ResolvingPower;
    QString AoiName;
    QString MachineType;
    QString Calibrationed;
    QString Lastadjust;
};

struct MachineInfoInputs
{
    QString machineNo;
    QString computerName;
    QString address;        // of the computer name
    int resolvingPower = 0; // 0..3
    bool offlineStation = false;
    QString cameraName;
    double calibratedPixelsPerMm = 0; // of the lens
    double nominalPixelsPerMm = 0;
    TDateTime lastAdjust = 0; // light adjustment; 1999-12-31 when there was none
    TDateTime now = 0;
};

namespace MachineInfo {

// "3.0SP1 " and the last 8 characters of the caption's version text.
QString VersionText();
// "20um", "15um", "10um", "25um" for the index 0..3; empty for another index.
QString ResolvingPowerText(int index);
// The machine type: "OffLine" on the offline station, else by the camera's family.
QString MachineTypeText(bool offlineStation, const QString &cameraName);
// The last adjustment as "yyyy-mm-dd" when it lies from 2009-01-01 up to now, else empty.
QString LastAdjustText(TDateTime lastAdjust, TDateTime now);
MachineInfoRow Collect(const MachineInfoInputs &inputs);

// Updates the machine's row or appends one; false with the reason when the database refuses.
bool Write(QSqlDatabase &db, const MachineInfoRow &row, QString *error = nullptr);

} // namespace MachineInfo
