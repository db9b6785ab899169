/*
 * Gives typed access to the machine's settings row, whose table is created from the layout in the
 * DM object. Settings are grouped as callers use them: a group is read or written in one call
 * through a name array shared by getter and setter. Times are converted between seconds and
 * milliseconds on the way, and the calibration is moved as four blocks of coefficients.
 */
#include "foundation/store/dsMachine.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kMotionParams[] = {"MotionLowSpeedMm", "MotionHiSpeedMm", "TestWaitingTime", "MotionTime1",
                                     "MotionTime2"};
// Minimum before maximum, X before Y, as in the parameters of GetMotionLimits and SetMotionLimits;
// all four are doubles, so a mix-up would compile.
const char *const kMotionLimits[] = {"MotionXMin0", "MotionXMax0", "MotionYMin0", "MotionYMax0"};
const char *const kMachineInfo[] = {"MachineId", "MachineNo", "Tmp1", "PcbX0", "PcbY0"};
// Twenty names for four arrays of five, laid out in the order the arrays are passed: p2mx takes
// names 0 to 4, p2my 5 to 9, m2px 10 to 14 and m2py 15 to 19. So m2px[2] belongs to name 10 + 2 =
// 12, which is M2px2. Changing the size of CoordCoefficients means changing this list as well.
const char *const kCoefficients[] = {
    "P2mx0", "P2mx1", "P2mx2", "P2mx3", "P2mx4", "P2my0", "P2my1", "P2my2", "P2my3", "P2my4",
    "M2px0", "M2px1", "M2px2", "M2px3", "M2px4", "M2py0", "M2py1", "M2py2", "M2py3", "M2py4",
};
const char *const kMmvsp4[] = {"mmvsp4x", "mmvsp4y"};
} // namespace

bool TdsMachine::CreateTable()
{
    return CreateFromLayout(TheDM().CDSMachine);
}

bool TdsMachine::GetLanguage(int &language) const
{
    return GetFields(*this, {"Language"}, language);
}

bool TdsMachine::SetLanguage(int language)
{
    return SetFields(*this, {"Language"}, language);
}

bool TdsMachine::GetMmvsp1(TDateTime &value) const
{
    return GetFields(*this, {"mmvsp1"}, value);
}

bool TdsMachine::SetMmvsp1(TDateTime value)
{
    return SetFields(*this, {"mmvsp1"}, value);
}

bool TdsMachine::GetMmvsp2(TDateTime &value) const
{
    return GetFields(*this, {"mmvsp2"}, value);
}

bool TdsMachine::SetMmvsp2(TDateTime value)
{
    return SetFields(*this, {"mmvsp2"}, value);
}

bool TdsMachine::GetMotionParams(int &lowSpeedMm, int &hiSpeedMm, int &testWaitingTime, double &time1Seconds,
                                 double &time2Seconds) const
{
    // Only the last two times go through Seconds: a stored 250 comes back as 0.25. The waiting
    // time stays in milliseconds, so the two kinds must not be mixed in calculations.
    return GetFields(*this, kMotionParams, lowSpeedMm, hiSpeedMm, testWaitingTime, Seconds(time1Seconds),
                     Seconds(time2Seconds));
}

bool TdsMachine::SetMotionParams(int lowSpeedMm, int hiSpeedMm, int testWaitingTime, double time1Seconds,
                                 double time2Seconds)
{
    return SetFields(*this, kMotionParams, lowSpeedMm, hiSpeedMm, testWaitingTime, Seconds(time1Seconds),
                     Seconds(time2Seconds));
}

bool TdsMachine::GetMotionLimits(double &xMin, double &xMax, double &yMin, double &yMax) const
{
    return GetFields(*this, kMotionLimits, xMin, xMax, yMin, yMax);
}

bool TdsMachine::SetMotionLimits(double xMin, double xMax, double yMin, double yMax)
{
    return SetFields(*this, kMotionLimits, xMin, xMax, yMin, yMax);
}

bool TdsMachine::GetMachineInfo(int &machineId, QString &machineNo, QString &tmp1, double &pcbX0,
                                double &pcbY0) const
{
    // The text of tmp1 is returned as stored, not turned into a bool, so the caller has to compare
    // it with "Y" itself.
    return GetFields(*this, kMachineInfo, machineId, machineNo, tmp1, pcbX0, pcbY0);
}

bool TdsMachine::SetMachineInfo(int machineId, const QString &machineNo, const QString &tmp1, double pcbX0,
                                double pcbY0)
{
    return SetFields(*this, kMachineInfo, machineId, machineNo, tmp1, pcbX0, pcbY0);
}

bool TdsMachine::GetCoordCoefficients(CoordCoefficients &p2mx, CoordCoefficients &p2my,
                                      CoordCoefficients &m2px, CoordCoefficients &m2py) const
{
    // The four arrays share one type; their order must follow the blocks in kCoefficients, or one
    // direction's calibration would be read as the other's.
    return GetFields(*this, kCoefficients, p2mx, p2my, m2px, m2py);
}

bool TdsMachine::SetCoordCoefficients(const CoordCoefficients &p2mx, const CoordCoefficients &p2my,
                                      const CoordCoefficients &m2px, const CoordCoefficients &m2py)
{
    return SetFields(*this, kCoefficients, p2mx, p2my, m2px, m2py);
}

bool TdsMachine::GetTmp3(int &tmp3) const
{
    return GetFields(*this, {"Tmp3"}, tmp3);
}

bool TdsMachine::SetTmp3(int tmp3)
{
    return SetFields(*this, {"Tmp3"}, tmp3);
}

bool TdsMachine::GetMmvsp4(double &mmvsp4x, double &mmvsp4y) const
{
    return GetFields(*this, kMmvsp4, mmvsp4x, mmvsp4y);
}

bool TdsMachine::SetMmvsp4(double mmvsp4x, double mmvsp4y)
{
    return SetFields(*this, kMmvsp4, mmvsp4x, mmvsp4y);
}
