/*
 * Reads and writes the current shield row in groups: the rectangle, the side name and the SID.
 */
#include "foundation/store/dsShield.h"

#include "foundation/store/TableAccess.h"

namespace {
// One corner comes first, then the opposite one, as in the argument lists.
const char *const kRect[] = {"zbx0", "zby0", "zbx1", "zby1"};
} // namespace

bool TdsShield::GetRect(double &zbx0, double &zby0, double &zbx1, double &zby1) const
{
    return GetFields(*this, kRect, zbx0, zby0, zbx1, zby1);
}

// The corners are stored as given; nothing swaps them when zbx1 is below zbx0.
bool TdsShield::SetRect(double zbx0, double zby0, double zbx1, double zby1)
{
    return SetFields(*this, kRect, zbx0, zby0, zbx1, zby1);
}

bool TdsShield::GetSideName(QString &sideName) const
{
    return GetFields(*this, {"SideName"}, sideName);
}

bool TdsShield::SetSideName(const QString &sideName)
{
    return SetFields(*this, {"SideName"}, sideName);
}

bool TdsShield::GetSID(int &sid) const
{
    return GetFields(*this, {"SID"}, sid);
}

bool TdsShield::SetSID(int sid)
{
    return SetFields(*this, {"SID"}, sid);
}
