/*
 * Gives typed access to the current row of the block table by pairing lists of field names with
 * arguments by position. The getters and setters neither move to another row nor start or post an
 * edit; the caller does that around them.
 */
#include "foundation/store/dsBlock.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
// Getter and setter share this list. The compile-time check compares only the number of names and
// values, so swapping two names here would still build but exchange their values.
const char *const kRectAngle[] = {"ZbX0", "ZbX1", "ZbY0", "ZbY1", "Angle"};
const char *const kNgRateCompQty[] = {"NgRate", "CompQty"};
const char *const kWidth1Height1[] = {"Width1", "Height1"};
} // namespace

bool TdsBlock::CreateTable()
{
    return CreateFromLayout(TheDM().CdsBlock);
}

// The coordinates keep their fractions, but the angle is an int: a float field holding 44.5 comes
// back as 44.
bool TdsBlock::GetRectAngle(double &zbX0, double &zbX1, double &zbY0, double &zbY1, int &angle) const
{
    return GetFields(*this, kRectAngle, zbX0, zbX1, zbY0, zbY1, angle);
}

bool TdsBlock::SetRectAngle(double zbX0, double zbX1, double zbY0, double zbY1, int angle)
{
    return SetFields(*this, kRectAngle, zbX0, zbX1, zbY0, zbY1, angle);
}

bool TdsBlock::GetBlockID(int &blockId) const
{
    return GetFields(*this, {"BlockID"}, blockId);
}

bool TdsBlock::SetBlockID(int blockId)
{
    return SetFields(*this, {"BlockID"}, blockId);
}

bool TdsBlock::GetNgRateCompQty(int &ngRate, int &compQty) const
{
    return GetFields(*this, kNgRateCompQty, ngRate, compQty);
}

bool TdsBlock::SetNgRateCompQty(int ngRate, int compQty)
{
    return SetFields(*this, kNgRateCompQty, ngRate, compQty);
}

bool TdsBlock::GetSideName(QString &sideName) const
{
    return GetFields(*this, {"SideName"}, sideName);
}

bool TdsBlock::SetSideName(const QString &sideName)
{
    return SetFields(*this, {"SideName"}, sideName);
}

bool TdsBlock::GetSideStr(QString &sideStr) const
{
    return GetFields(*this, {"SideStr"}, sideStr);
}

bool TdsBlock::GetWidth1Height1(double &width1, double &height1) const
{
    // Both fields are looked up before either is read, so if one does not exist the exception
    // leaves width1 and height1 unchanged.
    return GetFields(*this, kWidth1Height1, width1, height1);
}

bool TdsBlock::SetWidth1Height1(double width1, double height1)
{
    return SetFields(*this, kWidth1Height1, width1, height1);
}
