#pragma once
// What the link window decides when a window of the current standard is saved, and the window
// operations of its popup: the rules of a kind change (derived windows, derive groups, the
// image-changed flag), dissolving a derive group, cancelling a derive, priority, deleting a window
// and making a window registered. They work on the standard tables they are given, on the current
// StandardD row (and its StandardImg row). User-interface thread only.

#include <QString>

struct StandardTables;

namespace WindowEditing {

// The outcome of Act_Save's first steps for a window of oldKind saved as newKind.
struct SaveRules
{
    bool kindChanged = false;      // not derived and the kind differs
    bool askDeleteDerived = false; // S2508: a grouped base window changes its kind
    bool refused = false;          // S2509: a grouped derived window changes its kind; nothing saved
    bool imageChanged = false;     // the image-changed flag after the rules
    bool askRecover = false;       // S2510: from a body kind (or SHORT) to another kind
};
SaveRules DecideSave(const QString &oldKind, const QString &newKind, bool derived, int gp, bool imageChanged);

// Every window of the standard in group gp loses it: derived windows are deleted with their image
// rows, the others get GP 0 in StandardD and StandardImg. Positions are restored.
void DissolveGroup(const StandardTables &tables, int standardId, int gp);

// N8: the current window leaves its group. The message id that refuses it (S2398 while another
// window of the standard has the same group), else empty after GP := 0 in StandardD and StandardImg.
QString CancelDerive(const StandardTables &tables);

// N1: the image of the current window comes first in its group (PS := now).
bool Prioritise(const StandardTables &tables);

// N3: deletes the current window; the message id that refuses it (S2283 a non-derived body window,
// S2397 a non-derived window of a group, S1693 a registered window whose image another window
// shares), else empty. A registered window's image row goes with it.
QString DeleteWindow(const StandardTables &tables);

// BtnModiToReg: the current window gets an image row of its own (ImgID = highest + 1, named after
// the window, every parameter of the shared row) and becomes "Register". S2470 when it is
// registered already, else empty.
QString MakeRegistered(const StandardTables &tables, int &newImgId);

// The CODE window's size limits as shown: a minimum below 1.5 shows 1.5, a maximum below 4 shows 15.
double ShownCodeMinimum(double stored);
double ShownCodeMaximum(double stored);

} // namespace WindowEditing
