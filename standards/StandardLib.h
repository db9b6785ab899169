#pragma once
// What the program standard library browser decides, apart from its window: the type filter, the
// guards of its buttons, the check of a replace and the body frame a link starts from.

#include <QString>

class TFramePanel;
class TdsNcCompM;

namespace StandardLib {

// The type that stands for all types.
inline const QString kAllTypes = QStringLiteral("0000");

// The list's filter for a chosen type: empty (all types) for "0000" and for no type.
QString TypeFilter(const QString &compTypeId);

// Edit mode of the browser: the program is in edit mode and the user is not an operator.
bool EditMode(bool programEditMode, const QString &userType);

// "设为模板" acts when no test runs, in edit mode, on a list with rows.
bool CanSetModel(bool testRunning, bool editMode, int recordCount);
// "链接" acts when no test runs, a program is open and the list has a current row.
bool CanLink(bool testRunning, bool programOpen, bool hasCurrentRow);

// The message id that refuses a replace of sourceId by targetId (0 = no standard in the box), or an
// empty text when the replace may go on.
QString ReplaceRefusal(int sourceId, int targetId);

// The component of the last selected body frame (focus mode above 0, body flag set) whose component
// is a row of comps, searching from the last frame; 0 when none. Moves comps to the rows it tries.
int SelectedBodyComp(const TFramePanel &panel, TdsNcCompM *comps);

} // namespace StandardLib
