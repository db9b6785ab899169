#include "foundation/ProgramList.h"

#include "foundation/StartupData.h"
#include "foundation/core/DateTime.h"
#include "foundation/store/dsProgList.h"

#include <QDateTime>

#include <algorithm>

namespace ProgramList {

void AddProgramToList(const QString &progName, const QString &, const QString &progTypeId,
                      const QString &memo)
{
    if (!gdsProgList || !gdsProgList->Active())
        return;
    if (gdsProgList->Locate(QStringLiteral("ProgName"), progName, loCaseInsensitive))
        return;
    // The highest ProgID over the rows, read without moving the cursor.
    const TClientDataSet &data = gdsProgList->DataSet();
    const TField *idField = data.FindField(QStringLiteral("ProgID"));
    int highest = 0;
    if (idField) {
        for (int i = 0; i < data.RecordCount(); ++i)
            highest = std::max(highest, data.ValueAt(i, idField->Index()).toInt());
    }
    const int progId = data.RecordCount() == 0 ? 1 : highest + 1;
    const TDateTime now = DateTimeFromQt(QDateTime::currentDateTime());
    gdsProgList->Append();
    gdsProgList->SetProgID(progId);
    gdsProgList->SetProgram(progName, progTypeId, QString(), now, now);
    gdsProgList->SetMemo(memo);
    gdsProgList->Post();
}

} // namespace ProgramList
