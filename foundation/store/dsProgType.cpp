/*
 * Reads and writes the current ProgType row two columns at a time; each getter and its setter
 * share one list of column names, so both address the same columns.
 */
#include "foundation/store/dsProgType.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
// Names pair with arguments by position, so a new order here must be matched in both methods.
const char *const kNameParent[] = {"ProgTypeName", "ParentTypeId"};
const char *const kIdSort[] = {"ProgTypeId", "SortId"};
} // namespace

bool TdsProgType::CreateTable()
{
    return CreateFromLayout(TheDM().CDSProgType);
}

bool TdsProgType::GetNameParent(QString &progTypeName, QString &parentTypeId) const
{
    return GetFields(*this, kNameParent, progTypeName, parentTypeId);
}

bool TdsProgType::SetNameParent(const QString &progTypeName, const QString &parentTypeId)
{
    return SetFields(*this, kNameParent, progTypeName, parentTypeId);
}

bool TdsProgType::GetIdSort(QString &progTypeId, int &sortId) const
{
    return GetFields(*this, kIdSort, progTypeId, sortId);
}

bool TdsProgType::SetIdSort(const QString &progTypeId, int sortId)
{
    return SetFields(*this, kIdSort, progTypeId, sortId);
}
