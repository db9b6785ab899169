#include "foundation/store/DSFileLoad.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kRow[] = {"ProgName", "SID"};
} // namespace

bool tDSFileLoad::CreateTable()
{
    return CreateFromLayout(TheDM().CDSFileLoad);
}

bool tDSFileLoad::SetRow(const QString &progName, const QString &sid)
{
    return SetFields(*this, kRow, progName, sid);
}
