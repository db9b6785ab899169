#pragma once
// The table work of the field view's editing commands, apart from the frames and the widgets: the
// checks of a join, breaking a link, deleting windows and components, moving a window into another
// component, renaming and the side code mark. Each sees every row of the tables it is given (filter,
// master link and after-scroll handler set aside and put back, with the current row where it still
// exists) and posts what it changes. User-interface thread.

#include <QString>

#include <functional>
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

// The copy buffer. Empties both buffers and appends every listed component that exists, with all its
// windows, field by field by name. Returns how many components were copied.
int CopyToClip(TdsNcCompM &comps, TdsNcCompD &windows, const std::vector<int> &compIds, TdsNcCompM &clipComps,
               TdsNcCompD &clipWindows);
// The paste reference of the copied windows: the first body window ("Y"), else the window with the
// smallest Xmm. False without windows.
bool PasteReference(TdsNcCompD &clipWindows, double &x, double &y);
// Appends a copy of the source's current component row with a new YJID, centre and LOC and CompName
// both := name; markId below 0 keeps the copied MarkID.
bool AppendComponentCopy(TdsNcCompM &comps, const TdsNcCompM &source, int newId, double x, double y,
                         int markId, const QString &name);
// Appends a copy of every source window of the old component to the new one, each with the next
// window id and its position moved by (dx, dy). Returns how many were appended.
int AppendWindowCopies(TdsNcCompD &windows, TdsNcCompD &source, int oldId, int newId,
                       const std::function<int()> &nextWindowId, double dx, double dy);

// Paste at a board point of the copied components, in buffer order: each moved by the target minus
// the paste reference, skipped when no mark area holds its new centre, else numbered by the next
// component id and named by the next name of its type; its windows follow. The new component ids.
struct PasteSeams
{
    std::function<int(double x, double y)> markContaining; // -1 for none
    std::function<int()> nextCompId;
    std::function<int()> nextWindowId;
    std::function<QString(const QString &compTypeId)> newName;
};
std::vector<int> PasteAt(TdsNcCompM &comps, TdsNcCompD &windows, TdsNcCompM &clipComps,
                         TdsNcCompD &clipWindows, double refX, double refY, double targetX, double targetY,
                         const PasteSeams &seams);

// The batch paste of the copied components as a grid: P1 starts row 1 column 1, P2 the last row and
// column; a copy lying in the cell it came from (found by stepping its centre back by the pitches
// while it lies beyond P2) ends that cell. Cells whose 1 x 1 mm square at the new centre no mark
// block holds are skipped. Each copy is named by its LOC and the last two digits of row + 100 and of
// column + 100, and keeps its MarkID. Returns how many components were made.
struct ArrayPaste
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int rows = 1, cols = 1;
    double rowPitch = 0, colPitch = 0;
};
struct ArraySeams
{
    std::function<bool(double x, double y)> markHolds; // a mark block holds the 1 x 1 mm square at (x, y)
    std::function<int()> nextCompId;
    std::function<int()> nextWindowId;
};
int PasteArray(TdsNcCompM &comps, TdsNcCompD &windows, TdsNcCompM &clipComps, TdsNcCompD &clipWindows,
               const ArrayPaste &grid, const ArraySeams &seams);
// The suffix of a grid cell: the last two digits of row + 100 and column + 100.
QString CellSuffix(int row, int col);

} // namespace FieldViewEditing
