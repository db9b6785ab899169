#include "foundation/FovTools.h"

#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsProgSide.h"

namespace FovTools {

void FreeFrames(TFramePanel &panel)
{
    IFieldView *view = TheFieldView();
    if (view)
        view->SetBusyCursor(true);
    panel.FreeComponentFrames();
    if (view)
        view->SetBusyCursor(false);
}

void HideComponentFrames()
{
    if (IEditorLink *link = TheEditorLink())
        link->SetShowComponents(false);
    if (IFieldView *view = TheFieldView())
        FreeFrames(view->FramePanel());
}

void DisableFovTools()
{
    IFieldView *view = TheFieldView();
    if (!view)
        return;
    view->HoldSelectTool();
    view->EndDrawing();
    HideComponentFrames();
    view->SetToolsEnabled(false);
}

void EnableFovTools()
{
    IFieldView *view = TheFieldView();
    if (!view)
        return;
    view->SetToolsEnabled(true);
    view->EndDrawing();
}

bool IsPointOnBoard(double x, double y)
{
    if (!gSideDataManage || !gSideDataManage->ProgSide)
        return false;
    double x0 = 0, y0 = 0, width = 0, height = 0;
    bool inner = false;
    if (!gSideDataManage->ProgSide->GetBoardRect(x0, y0, width, height, inner))
        return false;
    return x >= 0 && x <= width && y >= 0 && y <= height;
}

} // namespace FovTools
