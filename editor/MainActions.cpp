/*
 * Decides which actions a user may run and keeps the table behind that decision up to date.
 * Actions are matched to rows by object name when rights are read and by tag when rows are built,
 * so both must stay stable. For a restricted user type, reading goes through WithRightsFilter,
 * which narrows the table to the permitted rows before Locate is called; GenerateRightItems
 * instead needs the unfiltered table. ApplyUserRights also sets the globals gSaveEnabled and
 * gLocalSaveEnabled. The remaining functions are small rules computed from their arguments alone.
 */
#include "editor/MainActions.h"

#include "foundation/core/MessageTable.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsActionInfo.h"

#include <QAction>
#include <QLoggingCategory>
#include <QVariant>

#include <exception>

Q_LOGGING_CATEGORY(lcRights, "aoi.editor.rights")

namespace MainActions {

namespace {
// SetActionTag and ActionTag must use the same key, otherwise a stored tag reads back as 0 and the
// action counts as unrestricted.
const char *const kTagProperty = "tag";
} // namespace

// A null action and an action that never got a tag both give 0, because an unset property converts
// to 0. Callers therefore treat an untagged action as one the rights do not govern.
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
    // There is no default label, so a compiler that checks switches can report a newly added
    // window without a name. A value outside the enum falls through to the empty string.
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

// The comparison is exact and case-sensitive, so "operator" gives an empty text.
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

namespace MainActions {

namespace {

// Reads from the row the cursor is on, so a Locate or a move has to come first. Ids are compared
// as text throughout, which is why tags are turned into strings before they are matched.
QString FieldText(const TDataSetRW &table, const char *field)
{
    return table.GetFieldValue(QString::fromLatin1(field)).toString();
}

} // namespace

namespace {

// Runs body with the table filtered to the rows the user type may run and puts the previous
// filter back afterwards (the rights editor and the generation read the whole table). False when
// the type has no column or the table cannot be read.
template <class Body> bool WithRightsFilter(TdsActionInfo &table, const QString &userType, Body body)
{
    // The column is named like the type; only the two restricted types have one, so no other text
    // ever reaches the filter.
    if (userType != QLatin1String("Programmer") && userType != QLatin1String("Operator"))
        return false;
    if (!table.Active() || !table.DataSet().FindField(userType))
        return false;
    // Read before the new filter replaces it, so that the caller's view of the table can be
    // restored.
    const QString previous = table.GetFilter();
    // For the type Operator the filter becomes "Operator = 'Y'".
    const bool ok = table.SetFilter(userType + QStringLiteral(" = 'Y'"));
    if (ok)
        body();
    // Runs also when SetFilter reported failure, so a refused filter does not replace the previous
    // one.
    table.SetFilter(previous);
    return ok;
}

} // namespace

// MayRun and ApplyUserRights compare these with action names exactly, so renaming one of these
// actions means changing its entry here too.
QStringList AlwaysAllowedActionNames()
{
    return {QStringLiteral("ActOtherChangeEditMode"), QStringLiteral("ActFileClose")};
}

bool MayRun(TdsActionInfo *table, const QString &userType, const QString &actionName)
{
    if (userType == QLatin1String("Administrator") || AlwaysAllowedActionNames().contains(actionName))
        return true;
    // Stays false when the body never runs, which covers an unknown type, a closed table and a
    // missing column. That is why the result of WithRightsFilter is not needed here.
    bool allowed = false;
    if (table)
        WithRightsFilter(*table, userType,
                         [&] { allowed = table->Locate(QStringLiteral("ActionName"), actionName); });
    return allowed;
}

// Works in stages: collect the actions, enable the always-allowed ones, then either enable
// everything for the Administrator or disable the restricted ones and re-enable what the table
// permits. The save flags are set last, from the state the actions ended up in.
bool ApplyUserRights(const std::vector<ActionList> &lists, const std::vector<QAction *> &extra,
                     TdsActionInfo *table, const QString &userType)
{
    const bool administrator = userType == QLatin1String("Administrator");
    const QStringList alwaysAllowed = AlwaysAllowedActionNames();
    std::vector<QAction *> actions;
    for (const ActionList &list : lists)
        actions.insert(actions.end(), list.actions.begin(), list.actions.end());
    actions.insert(actions.end(), extra.begin(), extra.end());
    // Done before any table access, so logging in again and closing stay possible even when the
    // rights cannot be read.
    for (QAction *action : actions) {
        if (action && alwaysAllowed.contains(action->objectName()))
            action->setEnabled(true);
    }
    // Dereferences table without a check, so it may only run behind the null test in the call
    // below. It relies on the filter being set: a row that Locate finds is then a row the type may
    // run.
    auto apply = [&] {
        for (QAction *action : actions) {
            if (!action || ActionTag(action) == 0 || alwaysAllowed.contains(action->objectName()))
                continue;
            action->setEnabled(administrator ||
                               table->Locate(QStringLiteral("ActionName"), action->objectName()));
        }
    };
    // Returns before the table is touched, so an Administrator keeps full rights with a missing or
    // unreadable table.
    if (administrator) {
        for (QAction *action : actions) {
            if (action && ActionTag(action) != 0)
                action->setEnabled(true);
        }
        gSaveEnabled = true;
        gLocalSaveEnabled = true;
        return true;
    }
    // Fail closed: every restricted action is off until the table allows it, so a table that cannot
    // be read never leaves the previous user's rights in place.
    auto disableRestricted = [&] {
        for (QAction *action : actions) {
            if (action && ActionTag(action) != 0 && !alwaysAllowed.contains(action->objectName()))
                action->setEnabled(false);
        }
    };
    disableRestricted();
    bool applied = false;
    try {
        applied = table && WithRightsFilter(*table, userType, apply);
    } catch (const std::exception &error) {
        qCWarning(lcRights) << "rights not applied:" << error.what();
        applied = false;
    }
    if (!applied) {
        disableRestricted(); // also what an error in the middle had enabled
        gSaveEnabled = false;
        gLocalSaveEnabled = false;
        qCWarning(lcRights) << "no rights for user type" << userType << "- restricted actions disabled";
        return false;
    }
    // Looks at the first action with the name and gives false when there is none. The save flags
    // thus depend on the save actions being among the lists or the extra actions passed in.
    auto enabledByName = [&](const char *name) {
        for (QAction *action : actions) {
            if (action && action->objectName() == QLatin1String(name))
                return action->isEnabled();
        }
        return false;
    };
    gSaveEnabled = enabledByName("ActFileSave");
    gLocalSaveEnabled = enabledByName("ActFileSaveToLocal");
    return true;
}

// Prunes first, then writes the list row, then the action rows that name the list's tag as their
// parent. Running it again updates the same rows, because they are found by Id.
void GenerateRightItems(TdsActionInfo &table, const ActionList &list, bool chineseShown)
{
    if (!table.Active())
        return;
    // A filter left on the table would hide rows from the locates below and make them append
    // copies of rows that exist.
    table.SetFilter(QString());
    const QString listTag = QString::number(list.tag);
    // Rows of actions that left the list go; rows of other lists stay.
    QStringList kept;
    // Untagged actions are left out, so an action whose tag was reset to 0 loses its old row
    // below.
    for (QAction *action : list.actions) {
        if (action && ActionTag(action) != 0)
            kept << QString::number(ActionTag(action));
    }
    // The parent id is taken from the stored row rather than from listTag, so children saved under
    // an earlier tag of the same list are found as well.
    if (table.Locate(QStringLiteral("ActionName"), list.name)) {
        const QString parentId = FieldText(table, "Id");
        table.First();
        // Walks the whole table rather than a filtered view: deleting under a filter on the
        // parent id would move the cursor past rows.
        while (!table.Eof()) {
            // After Delete the cursor is expected to stand on the following row, so Next is called
            // only when nothing was deleted. Calling it in both cases would skip a row after each
            // deletion.
            if (FieldText(table, "ParentId") == parentId && !kept.contains(FieldText(table, "Id")))
                table.Delete();
            else
                table.Next();
        }
    }

    // Rights are set only on an appended row; an existing row keeps what was granted in it.
    if (table.Locate(QStringLiteral("Id"), listTag)) {
        table.Edit();
    } else {
        table.Append();
        table.SetRights(QStringLiteral("Y"), QStringLiteral("Y"));
    }
    table.SetAction(listTag, QStringLiteral("0000"), list.name, list.caption, list.captionEng);
    table.Post();

    for (QAction *action : list.actions) {
        if (!action || ActionTag(action) == 0)
            continue;
        const QString tag = QString::number(ActionTag(action));
        const QString caption = action->text();
        if (table.Locate(QStringLiteral("Id"), tag)) {
            table.Edit();
            // The caption of the other language is read from the row before SetAction writes both,
            // so the stored translation survives. With Chinese shown, the action's text replaces
            // ActionCaption and ActionCaptionEng is written back unchanged.
            const QString chinese = chineseShown ? caption : FieldText(table, "ActionCaption");
            const QString english = chineseShown ? FieldText(table, "ActionCaptionEng") : caption;
            table.SetAction(tag, listTag, action->objectName(), chinese, english);
        } else {
            // Only one language is known for a new row, so its caption fills both columns until a
            // run in the other language replaces its own.
            table.Append();
            table.SetAction(tag, listTag, action->objectName(), caption, caption);
            table.SetRights(QStringLiteral("Y"), QStringLiteral("N"));
        }
        table.Post();
    }
}

// A null or closed table gives false, so that callers do not try to build rows in it. The filter
// is lifted for the search and put back, but the cursor is not returned to its earlier row.
bool ListRowMissing(TdsActionInfo *table, const QString &listName)
{
    if (!table || !table->Active())
        return false;
    const QString filter = table->GetFilter();
    if (!filter.isEmpty())
        table->SetFilter(QString());
    const bool missing = !table->Locate(QStringLiteral("ActionName"), listName);
    if (!filter.isEmpty())
        table->SetFilter(filter);
    return missing;
}

bool RightsTableEmpty(TdsActionInfo *table)
{
    if (!table || !table->Active())
        return false;
    // A filter left on would hide rows that exist.
    const QString filter = table->GetFilter();
    if (!filter.isEmpty())
        table->SetFilter(QString());
    const bool empty = table->RecordCount() == 0;
    if (!filter.isEmpty())
        table->SetFilter(filter);
    return empty;
}

// Example: in mode 1 with both boxes checked, the review station box is cleared and the result is
// 2. In mode 0 with both checked, the review station wins and the result is 1.
int NgReviewModeAfterCheck(int currentMode, bool &localChecked, bool &spcChecked)
{
    if (currentMode == 2 && localChecked)
        localChecked = false;
    if (currentMode == 1 && spcChecked)
        spcChecked = false;
    if (spcChecked)
        return 1;
    if (localChecked)
        return 2;
    return 0;
}

// An Administrator without an active safety input gets Close, like any other user; both conditions
// are needed to go on without the stage.
HomingOutcome AfterFailedHoming(bool retryHomed, bool administrator, bool safetyInputActive)
{
    if (retryHomed)
        return HomingOutcome::Continue;
    if (administrator && safetyInputActive)
        return HomingOutcome::ContinueWithoutStage;
    return HomingOutcome::Close;
}

QStringList StageActionNames()
{
    return {QStringLiteral("ActTest"),
            QStringLiteral("ActTestStep"),
            QStringLiteral("ActCtrBackPcbLoadPoint"),
            QStringLiteral("ActOtherGenRightItem"),
            QStringLiteral("ActOtherRight"),
            QStringLiteral("ActSetCameraDemarcate"),
            QStringLiteral("ActCtrBackOrigin"),
            QStringLiteral("ActEditMarkCheck"),
            QStringLiteral("ActEditSetMark")};
}

// The match is on the whole text and case-sensitive, so "f2" or "Shift+F2" is not a quick-load
// key.
bool IsQuickLoadKey(const QString &key)
{
    static const QStringList keys = {QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F5"),
                                     QStringLiteral("F6"), QStringLiteral("F7"), QStringLiteral("F8"),
                                     QStringLiteral("F9")};
    return keys.contains(key);
}

} // namespace MainActions
