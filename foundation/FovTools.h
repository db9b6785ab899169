#pragma once
// The helper object's switches of the field view around long operations, and the board test of a
// point of the current side.

class TFramePanel;

namespace FovTools {

// Frees every component frame of the panel (not the Fixed ones), from the last to the first, with
// the busy cursor meanwhile.
void FreeFrames(TFramePanel &panel);
// Show-components unchecked and the field view's component frames freed.
void HideComponentFrames();
// Before a long operation: select tool held down, drawing ended, show-components unchecked, the
// frames of the view freed and its tools switched off.
void DisableFovTools();
// After it: the tools switched on again and a drawing in progress ended.
void EnableFovTools();
// True when 0 <= x <= board width and 0 <= y <= board height (mm) of the open program's current side.
bool IsPointOnBoard(double x, double y);

} // namespace FovTools
