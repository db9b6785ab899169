/*
 * Creates the user table from its layout and writes a name with its password exactly as given,
 * doing no scrambling here.
 */
#include "foundation/store/dsUserInfo.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kUser[] = {"UserName", "Password"};
} // namespace

bool TdsUserInfo::CreateTable()
{
    return CreateFromLayout(TheDM().CDSUserInfo);
}

bool TdsUserInfo::SetUser(const QString &userName, const QString &password)
{
    return SetFields(*this, kUser, userName, password);
}
