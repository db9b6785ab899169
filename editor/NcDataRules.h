#pragma once
// What the component data window does to the open program's tables, without widgets: the position
// label, the find by location, the study and pause flags of all components, deleting a component
// with its windows, purging components without a standard and windows without a component, the
// stage target of a component, the whole offset of one CAD import batch, the limit boxes of a window
// and the index of a sorted grid column. User-interface thread only.

#include <QString>

#include <functional>

class TdsJtData;
class TdsNcCompD;
class TdsNcCompM;
class TSideDataManage;

namespace NcDataRules {

// "<row> Of <count>".
QString PositionText(int recNo, int recordCount);

// Moves the component table to the first row whose LOC equals the trimmed text exactly, letter case
// included (exact), or begins with it, letter case ignored. False (the row stays) when none matches
// or the text is blank.
bool FindComponent(TdsNcCompM &components, const QString &text, bool exact);

enum class NcFlag { Study, Pause };
// Writes "Y" (on) or "N" into the flag of every row the table shows, the other flags kept, and posts
// each row. The current row is kept. Gives the number of rows written.
int SetAllFlags(TdsNcCompM &components, NcFlag flag, bool on);

// Deletes the windows of the current component, from the last to the first, then the component.
// False without a current component.
bool DeleteCurrentComponent(TSideDataManage &doc);

struct PurgeCount
{
    int Components = 0; // deleted for a StandardId of 0 or less, with their windows
    int Windows = 0;    // all windows deleted
};
// Deletes every component without a standard with its windows, then every window whose YJID has no
// component. The window table's filter and master link are restored afterwards.
PurgeCount Purge(TSideDataManage &doc);

// The stage target of a component in board mm: the current window's position when Jt0 is 0 or less,
// else the component's own.
void GotoPosition(int jt0, double compX, double compY, double windowX, double windowY, double &x, double &y);

// The body window (IsBody "Y") of component yjid; false without one.
bool BodyWindowPosition(TdsNcCompD &windows, int yjid, double &x, double &y);

// Moves every component of the side whose Jt90 equals batch by (dx, dy) with all its windows. The
// batch is collected by YJID before anything moves, so a table sorted by a moved field moves each
// component exactly once; its sort order and current row stay. A moved component takes the mark
// block holding the 0.1 x 0.1 mm square at its new position (its own block searched first), or the
// side's first block; the mark is written only when one was found and it differs. Gives the number
// of components moved.
int WholeOffset(TSideDataManage &doc, const QString &sideName, int batch, double dx, double dy);

// The read-only limit boxes of a window. limit(coefficient) gives the window's limit with that error
// coefficient. A coefficient not 0: DDP1 = L and DP1 = L / DPXS; 0: L with coefficient 1, DP1 = L and
// DDP1 "0". All numbers "#####0.##".
struct LimitBoxes
{
    QString DP1, DDP1, DPXS;
};
LimitBoxes LimitBoxesFor(double dpxs, const std::function<double(double coefficient)> &limit);

// Deletes the current camera position when it was set by hand (ManualSet); an automatic one stays.
bool DeleteCameraPosition(TdsJtData &positions);

// The component table's index for a sorted grid column: "<field>;YJID", or "YJID" for that column.
QString SortIndex(const QString &fieldName);

} // namespace NcDataRules
