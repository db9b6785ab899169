/*
 * Fills and reads rows of tables that have no class of their own, passing field names and values
 * to the shared SetFields and GetFields helpers.
 */
#include "foundation/store/RowAccess.h"

#include "foundation/store/TableAccess.h"
#include "platform/dataset/FieldValues.h"

#include <QDateTime>

namespace {
// The order must match the values SetMachineCheckRow passes, because names and values pair by
// position.
const char *const kMachineCheck[] = {"CheckTypeID", "CheckID", "CheckName", "CheckValue", "CheckDate"};
} // namespace

bool SetMachineCheckRow(TDataSetRW &table, int checkTypeId, int checkId, const QString &checkName,
                        const QString &checkValue)
{
    const QDateTime now = QDateTime::currentDateTime();
    const double checkDate =
        DayNumber(now.date().year(), now.date().month(), now.date().day(), now.time().msecsSinceStartOfDay());
    return SetFields(table, kMachineCheck, checkTypeId, checkId, checkName, checkValue, checkDate);
}

bool ReadImgDBlob(const TDataSetRW &table, Bitmap24 &picture)
{
    return GetFields(table, {"ImgD"}, Bmp(picture));
}
