#include "foundation/store/dsProgMain.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kTypeAndName[] = {"ProgTypeID", "ProgName"};
const char *const kCodeRule[] = {"CodeStr", "BeginStr", "LengthStr"};
} // namespace

bool TdsProgMain::CreateTable()
{
    return CreateFromLayout(TheDM().CDSProgM);
}

bool TdsProgMain::GetTypeAndName(QString &progTypeId, QString &progName) const
{
    return GetFields(*this, kTypeAndName, progTypeId, progName);
}

bool TdsProgMain::SetTypeAndName(const QString &progTypeId, const QString &progName)
{
    return SetFields(*this, kTypeAndName, progTypeId, progName);
}

bool TdsProgMain::GetTrackWidthMm(double &trackWidthMm) const
{
    return GetFields(*this, {"TrackWidthMM"}, trackWidthMm);
}

bool TdsProgMain::SetTrackWidthMm(double trackWidthMm)
{
    return SetFields(*this, {"TrackWidthMM"}, trackWidthMm);
}

bool TdsProgMain::GetDBver(int &dbVer) const
{
    return GetFields(*this, {"DBver"}, dbVer);
}

bool TdsProgMain::SetDBver(int dbVer)
{
    return SetFields(*this, {"DBver"}, dbVer);
}

bool TdsProgMain::GetMemo(QString &memo) const
{
    return GetFields(*this, {"Memo"}, memo);
}

bool TdsProgMain::SetMemo(const QString &memo)
{
    return SetFields(*this, {"Memo"}, memo);
}

bool TdsProgMain::GetCodeRule(QString &codeStr, int &beginStr, int &lengthStr) const
{
    return GetFields(*this, kCodeRule, codeStr, beginStr, lengthStr);
}

bool TdsProgMain::SetCodeRule(const QString &codeStr, int beginStr, int lengthStr)
{
    return SetFields(*this, kCodeRule, codeStr, beginStr, lengthStr);
}
