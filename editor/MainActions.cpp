#include "editor/MainActions.h"

#include "foundation/core/MessageTable.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsActionInfo.h"

#include <QAction>
#include <QVariant>

namespace MainActions {

namespace {
const char *const kTagProperty = "tag";
} // namespace

int ActionTag(const QObject *action)
{
    return action ? action->property(kTagProperty).toInt() : 0;
}

void SetActionTag(QObject *action, int tag)
{
    action->setProperty(kTagProperty, tag);
}

QString WorkFormName(WorkForm form)
{
    switch (form) {
    case WorkForm::FieldView:
        return QStringLiteral("FrmAoiFov");
    case WorkForm::Miniature:
        return QStringLiteral("FrmMiniature");
    case WorkForm::NcData:
        return QStringLiteral("FrmNcData");
    case WorkForm::StandardLib:
        return QStringLiteral("FrmStandardLib");
    case WorkForm::Check:
        return QStringLiteral("FrmCheck");
    case WorkForm::TestResult:
        return QStringLiteral("FrmTestResult");
    }
    return QString();
}

QString UserTypeText(const QString &userType)
{
    if (userType == QLatin1String("Operator"))
        return TheMessageTable().Text(QStringLiteral("S1481"));
    if (userType == QLatin1String("Programmer"))
        return TheMessageTable().Text(QStringLiteral("S1482"));
    if (userType == QLatin1String("Administrator"))
        return TheMessageTable().Text(QStringLiteral("S1483"));
    return QString();
}

} // namespace MainActions
