/*
 * Answers the library browser's questions as plain functions that keep no state between calls. The
 * button guards and the replace check work from their arguments alone, while SelectedBodyComp also
 * searches a component table and moves its cursor.
 */
#include "standards/StandardLib.h"

#include "foundation/FrameModel.h"
#include "foundation/LoginRules.h"
#include "foundation/store/dsNcCompM.h"
#include "platform/dataset/FilterExpression.h"

namespace StandardLib {

QString TypeFilter(const QString &compTypeId)
{
    if (compTypeId.isEmpty() || compTypeId == kAllTypes)
        return QString();
    return QStringLiteral("CompTypeId=") + FilterLiteral(compTypeId);
}

bool EditMode(bool programEditMode, const QString &userType)
{
    return programEditMode && userType.compare(LoginRules::kOperator, Qt::CaseInsensitive) != 0;
}

bool CanSetModel(bool testRunning, bool editMode, int recordCount)
{
    return !testRunning && editMode && recordCount > 0;
}

bool CanLink(bool testRunning, bool programOpen, bool hasCurrentRow)
{
    return !testRunning && programOpen && hasCurrentRow;
}

QString ReplaceRefusal(int sourceId, int targetId)
{
    // The order decides which message wins: with both ids 0 the source is reported, and equality
    // is tested only for two positive ids.
    if (sourceId <= 0)
        return QStringLiteral("S1674");
    if (targetId <= 0)
        return QStringLiteral("S1675");
    if (sourceId == targetId)
        return QStringLiteral("S1676");
    return QString();
}

int SelectedBodyComp(const TFramePanel &panel, TdsNcCompM *comps)
{
    if (!comps)
        return 0;
    // Walking down from the last index makes the last selected body frame win; Locate runs only
    // for frames that pass both cheaper tests.
    for (int i = panel.Count() - 1; i >= 0; --i) {
        const TFrameModel &frame = panel.At(i);
        if (frame.FocusMode() > 0 && frame.IsBody && comps->Locate(QStringLiteral("YJID"), frame.CompId))
            return frame.CompId;
    }
    return 0;
}

} // namespace StandardLib
