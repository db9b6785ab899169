/*
 * Fills rows of the action table through SetFields, which returns false and writes nothing unless
 * the table is being edited, so the caller starts the edit before SetAction or SetRights and posts
 * afterwards.
 */
#include "foundation/store/dsActionInfo.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
// Names pair with the arguments of SetAction by position alone, so both orders must change
// together.
const char *const kAction[] = {"Id", "ParentId", "ActionName", "ActionCaption", "ActionCaptionEng"};
const char *const kRights[] = {"Programmer", "Operator"};
} // namespace

bool TdsActionInfo::CreateTable()
{
    return CreateFromLayout(TheDM().CDSActionInfo);
}

bool TdsActionInfo::SetAction(const QString &id, const QString &parentId, const QString &actionName,
                              const QString &actionCaption, const QString &actionCaptionEng)
{
    return SetFields(*this, kAction, id, parentId, actionName, actionCaption, actionCaptionEng);
}

bool TdsActionInfo::SetRights(const QString &programmer, const QString &oper)
{
    return SetFields(*this, kRights, programmer, oper);
}
