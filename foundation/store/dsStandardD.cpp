/*
 * Reads and writes the current window row of a standard, each method handling a small group of
 * columns that belong together. Getter and setter of a group name the same columns in the same
 * order.
 */
#include "foundation/store/dsStandardD.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

bool TdsStandardD::CreateTable()
{
    return CreateFromLayout(TheDM().CDSStandardD);
}

bool TdsStandardD::GetStandardIdIdd(int &standardId, int &standardIdd) const
{
    return GetFields(*this, {"StandardId", "StandardIdd"}, standardId, standardIdd);
}

// StandardId is the link to the StandardM row, so writing another value moves the window to
// another standard.
bool TdsStandardD::SetStandardIdIdd(int standardId, int standardIdd)
{
    return SetFields(*this, {"StandardId", "StandardIdd"}, standardId, standardIdd);
}

// The angle is kept in column Jd, and left and top in DLeft and DTop.
bool TdsStandardD::GetImgPlacement(int &imgId, int &left, int &top, int &angle) const
{
    return GetFields(*this, {"ImgId", "DLeft", "DTop", "Jd"}, imgId, left, top, angle);
}

// Writes ImgId along with the position: to move a window only, pass its present ImgId back, or it
// will point at another image record.
bool TdsStandardD::SetImgPlacement(int imgId, int left, int top, int angle)
{
    return SetFields(*this, {"ImgId", "DLeft", "DTop", "Jd"}, imgId, left, top, angle);
}

bool TdsStandardD::GetNameAndLink(QString &compDName, QString &standardOrLink) const
{
    return GetFields(*this, {"CompDName", "StandardOrLink"}, compDName, standardOrLink);
}

bool TdsStandardD::SetNameAndLink(const QString &compDName, const QString &standardOrLink)
{
    return SetFields(*this, {"CompDName", "StandardOrLink"}, compDName, standardOrLink);
}

bool TdsStandardD::GetGP(int &gp) const
{
    return GetFields(*this, {"GP"}, gp);
}

bool TdsStandardD::SetGP(int gp)
{
    return SetFields(*this, {"GP"}, gp);
}

bool TdsStandardD::GetDeriveFlag(bool &derived) const
{
    return GetFields(*this, {"DeriveFlag"}, derived);
}

bool TdsStandardD::SetDeriveFlag(bool derived)
{
    return SetFields(*this, {"DeriveFlag"}, derived);
}

bool TdsStandardD::GetCreateTime(double &createTime) const
{
    return GetFields(*this, {"CreateTime"}, createTime);
}

bool TdsStandardD::SetCreateTime(double createTime)
{
    return SetFields(*this, {"CreateTime"}, createTime);
}
