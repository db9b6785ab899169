#include "foundation/store/dsNgYJ.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kNewRow[] = {"SideName", "Loc", "CompName", "Item", "YJID", "NGCount"};
} // namespace

bool TdsNgYJ::CreateTable()
{
    return CreateFromLayout(TheDM().CdsNgYJ);
}

bool TdsNgYJ::CountNg(const QString &sideName, const QString &loc, const QString &compName,
                      const QString &item, int yjid)
{
    if (!Active())
        CreateTable();
    if (Locate(QStringLiteral("YJID"), yjid)) {
        int count = 0;
        GetFields(*this, {"NGCount"}, count);
        Edit();
        SetFields(*this, {"NGCount"}, count + 1);
        Post();
    } else {
        Append();
        SetFields(*this, kNewRow, sideName, loc, compName, item, yjid, 1);
        Post();
    }
    return true;
}
