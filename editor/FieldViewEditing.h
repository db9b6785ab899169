#pragma once
// The table work of the field view's editing commands, apart from the frames and the widgets: the
// checks of a join, breaking a link, deleting windows and components, moving a window into another
// component, renaming and the side code mark. Each sees every row of the tables it is given (filter,
// master link and after-scroll handler set aside and put back, with the current row where it still
// exists) and posts what it changes. User-interface thread.

#include <QString>

#include <optional>
#include <vector>

class TdsNcCompD;
class TdsNcCompM;

namespace FieldViewEditing {

// A selected frame as the join sees it.
struct JoinFrame
{
    int compId = 0;
    bool isBody = false;
    bool linked = false;
};
struct JoinCheck
{
    QString refusal; // message id, empty when the join may go on
    int target = 0;  // the component of the body frame
};
// The selected frames in order: a second body gives S1379, any linked frame S1380 (the first of the
// two met ends the check), no body at all S1381.
JoinCheck CheckJoin(const std::vector<JoinFrame> &frames);

// What the link and register commands read of a component.
struct ComponentFacts
{
    int standardId = 0;
    QString compTypeId;
    QString cadBzName;
    int windowCount = 0;
    bool ringWindow = false; // one of its windows is of kind "RING"
};
std::optional<ComponentFacts> ReadComponent(TdsNcCompM &comps, TdsNcCompD &windows, int compId);

// The component's StandardID and every window's ImgID become 0. False when the component is missing.
bool BreakLink(TdsNcCompM &comps, TdsNcCompD &windows, int compId);
// Deletes the window, and its component when no window of it is left. False when the window is missing.
bool DeleteWindow(TdsNcCompM &comps, TdsNcCompD &windows, int compId, int windowId);
// Deletes the component with all its windows.
void DeleteComponent(TdsNcCompM &comps, TdsNcCompD &windows, int compId);
// Moves the window from its component into target (its YJID); the old component is deleted when
// it has no window left. False (nothing changed) when the old component or the window is missing.
bool MoveWindow(TdsNcCompM &comps, TdsNcCompD &windows, int fromCompId, int windowId, int target);
// LOC of the component, read and written; Width1, Height1, Jd and CompName are written back as they were.
std::optional<QString> ComponentLoc(TdsNcCompM &comps, int compId);
bool RenameComponent(TdsNcCompM &comps, int compId, const QString &loc);
// The side code mark of the component when the window is a "CODE" window: CodeType 0 becomes 1,
// anything else 0; the new value, or nothing when the component or window is missing or no code window.
std::optional<int> ToggleCodeMark(TdsNcCompM &comps, TdsNcCompD &windows, int compId, int windowId);

} // namespace FieldViewEditing
