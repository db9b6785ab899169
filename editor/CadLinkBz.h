#pragma once
// The work of the CAD part-number link window without a window: the list of a side's CAD part
// numbers with their link state, cancelling the links of a part number's components, turning them
// by 90 degrees, the stage position of a component, and the part-number links of the central public
// library (bound parameters throughout). Also the seam through which the window asks the public
// library window for a standard.

#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TdsCad1;
class TdsNcCompM;

namespace CadLink {

// The filter of a side's components that carry a CAD part number.
QString CadComponentFilter(const QString &sideName);

// One row per distinct CADBzName of comps (its visible rows in their order): LinkStus "Y" when the
// first component of the part number has a standard. list is made anew and ordered by
// "LinkStus;CADBzName". The number of linked part numbers.
int BuildPartNumberList(TdsNcCompM &comps, TdsCad1 &list);

// The YJID above 0 of the visible rows of comps.
std::vector<int> ComponentIds(TdsNcCompM &comps);

// In the program document: every listed component loses its standard (StandardId 0, CompTypeId
// "FreeFrame"), its windows but the body windows are deleted, the body windows get ImgID 0.
void CancelLinks(const std::vector<int> &ids);

// In the program document and in copy (when given): every listed component's angle +90, each of
// its windows' angle +90 and its position turned 90 degrees anticlockwise about the component's
// centre.
void TurnComponents(const std::vector<int> &ids, TdsNcCompM *copy);

// The machine position of a component at board (xmm, ymm) of mark markId (no mark: the point).
void MachinePosition(int markId, double xmm, double ymm, double &x, double &y);

// PubStandardItem of the central library: whether name is linked to a library part number; the
// link replaced (deleted first when replace) by item -> name. True when the statements ran.
bool LibraryLinkExists(const QString &customer, const QString &kind, const QString &name);
bool WriteLibraryLink(const QString &customer, const QString &kind, const QString &item, const QString &name,
                      bool replace);

// The standard picked in the public library window.
struct PublicStandardChoice
{
    QString item;     // the library part number
    QString customer; // the customer and board kind shown in the window
    QString kind;
};
// Opens the public library window as a picker for customer and the board kind of application mode
// appMode; true when the user linked a standard.
using PublicStandardPicker =
    std::function<bool(QWidget *parent, const QString &customer, int appMode, PublicStandardChoice &choice)>;
// The picker in force; the standards layer registers its window, tests a scripted one. Without one
// nothing is picked.
void SetPublicStandardPicker(PublicStandardPicker picker);
bool PickPublicStandard(QWidget *parent, const QString &customer, int appMode, PublicStandardChoice &choice);

} // namespace CadLink
