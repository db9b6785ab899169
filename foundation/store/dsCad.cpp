/*
 * Creates the two CAD import tables and gives typed access to the current row of the second.
 * Values are stored as passed in; two getters adjust what they read, one by trimming texts and one
 * by rounding the angle.
 */
#include "foundation/store/dsCad.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kItemLocation[] = {"Item", "Location"};
const char *const kRow[] = {"Item", "Location", "CADBzName", "X", "Y", "JD"};
const char *const kXY[] = {"X", "Y"};
} // namespace

bool TdsCad::CreateTable()
{
    return CreateFromLayout(TheDM().CDSCad);
}

bool TdsCad1::CreateTable()
{
    return CreateFromLayout(TheDM().CdsCad1);
}

bool TdsCad1::GetItemLocation(QString &item, QString &location) const
{
    // Locals take the raw texts, so the caller's strings are assigned only after both fields were
    // read. A stored " R1 " comes back as "R1", while the row keeps its blanks.
    QString rawItem, rawLocation;
    if (!GetFields(*this, kItemLocation, rawItem, rawLocation))
        return false;
    item = rawItem.trimmed();
    location = rawLocation.trimmed();
    return true;
}

bool TdsCad1::SetRow(const QString &item, const QString &location, const QString &cadBzName, double x,
                     double y, double jd)
{
    return SetFields(*this, kRow, item, location, cadBzName, x, y, jd);
}

bool TdsCad1::GetCADBzName(QString &cadBzName) const
{
    return GetFields(*this, {"CADBzName"}, cadBzName);
}

bool TdsCad1::SetCADBzName(const QString &cadBzName)
{
    return SetFields(*this, {"CADBzName"}, cadBzName);
}

// The int output selects the rounding read: in a float field both 89.5 and 90.5 give 90. Writing
// the result back through SetJd would therefore drop the fraction.
bool TdsCad1::GetJd(int &jd) const
{
    return GetFields(*this, {"JD"}, jd);
}

bool TdsCad1::SetJd(double jd)
{
    return SetFields(*this, {"JD"}, jd);
}

// Passed as plain text without the YesNo wrapper, so the caller compares it with "Y" itself.
bool TdsCad1::GetLinkStus(QString &linkStus) const
{
    return GetFields(*this, {"LinkStus"}, linkStus);
}

bool TdsCad1::SetLinkStus(const QString &linkStus)
{
    return SetFields(*this, {"LinkStus"}, linkStus);
}

bool TdsCad1::GetXY(double &x, double &y) const
{
    return GetFields(*this, kXY, x, y);
}

bool TdsCad1::SetXY(double x, double y)
{
    return SetFields(*this, kXY, x, y);
}
