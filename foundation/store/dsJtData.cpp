/*
 * Moves values between typed variables and the fields of the reference-flag table, whose structure
 * comes from a layout in the DM object. Fields that travel together are named in arrays at the
 * top, and a getter and its setter share one array, so both keep the same order. Failure is
 * reported through the returned bool, except in GetSideName.
 */
#include "foundation/store/dsJtData.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kXmmYmm[] = {"Xmm", "Ymm"};
// Paired by position with the arguments of GetMarkPosition and SetMarkPosition, so names and
// arguments must be reordered together.
const char *const kMarkPosition[] = {"mx", "my", "MarkSSFWmm", "Mask"};
const char *const kMarkLimits[] = {"Dmp", "MxaNew", "MxbNew", "MnaNew", "MnbNew"};
} // namespace

bool TdsJtData::CreateTable()
{
    return CreateFromLayout(TheDM().CDSJTData);
}

void TdsJtData::GetSideName(QString &sideName) const
{
    // Cleared first because the result of the read is dropped: the caller's old text must not pass
    // for a side name.
    sideName.clear();
    GetFields(*this, {"SideName"}, sideName);
}

bool TdsJtData::SetSideName(const QString &sideName)
{
    return SetFields(*this, {"SideName"}, sideName);
}

bool TdsJtData::GetJt(int &jt) const
{
    return GetFields(*this, {"Jt"}, jt);
}

bool TdsJtData::SetJt(int jt)
{
    return SetFields(*this, {"Jt"}, jt);
}

bool TdsJtData::GetXmmYmm(double &xmm, double &ymm) const
{
    return GetFields(*this, kXmmYmm, xmm, ymm);
}

bool TdsJtData::SetXmmYmm(double xmm, double ymm)
{
    return SetFields(*this, kXmmYmm, xmm, ymm);
}

bool TdsJtData::SetInnerID(int innerId)
{
    return SetFields(*this, {"InnerID"}, innerId);
}

bool TdsJtData::GetImg(Bitmap24 &picture) const
{
    return GetFields(*this, {"Img"}, Bmp(picture));
}

bool TdsJtData::SetImg(const Bitmap24 &picture)
{
    return SetFields(*this, {"Img"}, Bmp(picture));
}

bool TdsJtData::GetMarkPosition(double &mx, double &my, double &markSSFWmm, bool &mask) const
{
    // Mask is kept as text, hence the YesNo wrapper; ManualSet below is passed as a plain bool.
    return GetFields(*this, kMarkPosition, mx, my, markSSFWmm, YesNo(mask));
}

bool TdsJtData::SetMarkPosition(double mx, double my, double markSSFWmm, bool mask)
{
    return SetFields(*this, kMarkPosition, mx, my, markSSFWmm, YesNo(mask));
}

bool TdsJtData::GetMarkLimits(double &dmp, int &mxaNew, int &mxbNew, int &mnaNew, int &mnbNew) const
{
    return GetFields(*this, kMarkLimits, dmp, mxaNew, mxbNew, mnaNew, mnbNew);
}

bool TdsJtData::SetMarkLimits(double dmp, int mxaNew, int mxbNew, int mnaNew, int mnbNew)
{
    return SetFields(*this, kMarkLimits, dmp, mxaNew, mxbNew, mnaNew, mnbNew);
}

bool TdsJtData::GetManualSet(bool &manualSet) const
{
    // A true result does not prove that the field exists, so give manualSet a default before the
    // call.
    return GetFieldsTolerant(*this, {"ManualSet"}, manualSet);
}

bool TdsJtData::SetManualSet(bool manualSet)
{
    return SetFields(*this, {"ManualSet"}, manualSet);
}

bool TdsJtData::GetCodeYJID(int &codeYjid) const
{
    return GetFields(*this, {"CodeYJID"}, codeYjid);
}

bool TdsJtData::SetCodeYJID(int codeYjid)
{
    return SetFields(*this, {"CodeYJID"}, codeYjid);
}
