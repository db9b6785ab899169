#pragma once
// What the main window's actions decide, apart from the widgets so it is tested without a window:
// the action lists and their tags, the user rights over the ActionInfo table, the NG review
// source, the outcome of a failed homing, the quick-load keys and the texts of the window in the
// four interface languages.

#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QObject;
class TdsActionInfo;

namespace MainActions {

// One action list: its name and tag in the rights table and its actions in list order.
struct ActionList
{
    QString name;
    int tag = 0;
    QString caption;    // Simplified Chinese
    QString captionEng; // English
    std::vector<QAction *> actions;
};

// The tag of an action (0 = never restricted), kept as the property "tag".
int ActionTag(const QObject *action);
void SetActionTag(QObject *action, int tag);

// The six work windows of the main window.
enum class WorkForm { FieldView, Miniature, NcData, StandardLib, Check, TestResult };
constexpr int kWorkFormCount = 6;
// The dock widget's object name of a work window (FrmAoiFov, FrmMiniature, ...).
QString WorkFormName(WorkForm form);

// User types and the text of status panel 0 (S1481, S1482 or S1483; empty for another type).
QString UserTypeText(const QString &userType);

// The actions every user may run whatever the rights table says: logging in again and leaving the
// program, so nobody is ever locked in.
QStringList AlwaysAllowedActionNames();

// Whether a user type may run an action named actionName: the Administrator runs everything; any
// other type the always-allowed actions and what a row of the table with that ActionName has "Y"
// in the column named like the type. A missing table or column allows nothing else.
bool MayRun(TdsActionInfo *table, const QString &userType, const QString &actionName);

// Enables or disables every action with a tag other than 0 of the lists (and the extra actions,
// the field view's popup list) by MayRun. Returns false, leaving the actions as they were (the
// always-allowed ones enabled), when the table cannot be read. Afterwards the save rights mirror
// ActFileSave and ActFileSaveToLocal. The table's own filter is put back afterwards.
bool ApplyUserRights(const std::vector<ActionList> &lists, const std::vector<QAction *> &extra,
                     TdsActionInfo *table, const QString &userType);

// Brings the table's rows of one list up to date: rows of actions no longer in the list go, the
// list row is written (new: Y/Y), each tagged action's row is written (new: Programmer Y,
// Operator N; existing: only the caption of the shown language changes).
void GenerateRightItems(TdsActionInfo &table, const ActionList &list, bool chineseShown);
// True when the rights table is open and holds no row at all (a new installation): the main window
// then builds its rows once before applying them.
bool RightsTableEmpty(TdsActionInfo *table);
// True when the rights table is open and has no row for the list named listName (a list added
// after its rows were built): its rows are then built before the rights are applied, so that the
// types other than the Administrator keep the list's actions.
bool ListRowMissing(TdsActionInfo *table, const QString &listName);

// The NG review source after one of its two auto-check actions was toggled: choosing the active
// source again switches review off. Unchecks the action of the previous mode when it is still
// checked and returns the new gNgReviewMode (1 review station, 2 local, 0 none).
int NgReviewModeAfterCheck(int currentMode, bool &localChecked, bool &spcChecked);

// What start-up does after a failed homing and one more attempt.
enum class HomingOutcome {
    Continue,             // the second homing succeeded
    ContinueWithoutStage, // an Administrator goes on with the stage actions disabled
    Close,                // the program ends
};
HomingOutcome AfterFailedHoming(bool retryHomed, bool administrator, bool safetyInputActive);
// The actions that move the stage or depend on a homed stage; they stay disabled while a safety
// input is active or after a homing that failed.
QStringList StageActionNames();

// The program a quick-load key names: the function keys F2, F3, F5 to F9 have one; F4 and any
// other key none.
bool IsQuickLoadKey(const QString &key);

// Texts of the window in a language (1..4; others read as 2): an action's caption by its name, a
// page, a menu or a placeholder window by an id of its own. Unknown ids give an empty text.
QString Text(const QString &id, int language);
// Every id of the table.
QStringList TextIds();

} // namespace MainActions
