#pragma once
// Table Machine of SysConfigure.dat: one row with the motion settings, soft limits, lens
// calibration and identity of the machine. Not change-tracked.

#include "foundation/core/DateTime.h"
#include "foundation/store/DataSetRW.h"

#include <QString>

#include <array>

// Five lens calibration coefficients of one axis (index 0 to 4).
using CoordCoefficients = std::array<double, 5>;

class TdsMachine : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    bool GetLanguage(int &language) const;
    bool SetLanguage(int language);
    // Date of the last camera check.
    bool GetMmvsp1(TDateTime &value) const;
    bool SetMmvsp1(TDateTime value);
    // Date of the last light-source test.
    bool GetMmvsp2(TDateTime &value) const;
    bool SetMmvsp2(TDateTime value);
    // Speeds in mm/s, settle time in ms; the acceleration and extra deceleration times are passed
    // in seconds and stored in ms.
    bool GetMotionParams(int &lowSpeedMm, int &hiSpeedMm, int &testWaitingTime, double &time1Seconds,
                         double &time2Seconds) const;
    bool SetMotionParams(int lowSpeedMm, int hiSpeedMm, int testWaitingTime, double time1Seconds,
                         double time2Seconds);
    bool GetMotionLimits(double &xMin, double &xMax, double &yMin, double &yMax) const;
    bool SetMotionLimits(double xMin, double xMax, double yMin, double yMax);
    // Tmp1 is the light-curtain switch: "Y" switches the light-curtain check off.
    bool GetMachineInfo(int &machineId, QString &machineNo, QString &tmp1, double &pcbX0,
                        double &pcbY0) const;
    bool SetMachineInfo(int machineId, const QString &machineNo, const QString &tmp1, double pcbX0,
                        double pcbY0);
    // Picture to machine (X, Y), then machine to picture (X, Y).
    bool GetCoordCoefficients(CoordCoefficients &p2mx, CoordCoefficients &p2my, CoordCoefficients &m2px,
                              CoordCoefficients &m2py) const;
    bool SetCoordCoefficients(const CoordCoefficients &p2mx, const CoordCoefficients &p2my,
                              const CoordCoefficients &m2px, const CoordCoefficients &m2py);
    // Default offset percentage index: 0 none, 1 25 %, 2 50 %, 3 75 %.
    bool GetTmp3(int &tmp3) const;
    bool SetTmp3(int tmp3);
    // X and Y transmission factors of the stage.
    bool GetMmvsp4(double &mmvsp4x, double &mmvsp4y) const;
    bool SetMmvsp4(double mmvsp4x, double mmvsp4y);
};
