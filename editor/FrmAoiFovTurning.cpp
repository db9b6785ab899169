// The field view's turning commands: the angle window, a fixed angle from the main window's buttons,
// and the whole selection about its centre.
#include "editor/FrmAoiFov.h"

#include "editor/FrameCanvas.h"
#include "editor/FrmMain.h"
#include "editor/FrmModifyAngle.h"
#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"

#include <QAction>
#include <QSpinBox>

// A linked frame that is not a body is left out, because its component turns through the body and
// would otherwise turn twice. An empty result means that editing is refused or nothing suitable is
// selected, and callers just stop.
std::vector<TFrameModel *> TFrmAoiFov::TurnItems() const
{
    std::vector<TFrameModel *> items;
    if (!MayEdit(false))
        return items;
    for (TFrameModel *frame : SelectedFrames())
        if (!frame->Linked || frame->IsBody)
            items.push_back(frame);
    if (items.empty())
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S1371")));
    return items;
}

void TFrmAoiFov::TurnItemsBy(const std::vector<TFrameModel *> &items, int angle)
{
    double pivotX = 0, pivotY = 0;
    for (TFrameModel *frame : items) {
        if (frame->Linked)
            FieldFrames::RotateCompFrames(*frame, angle, pivotX, pivotY);
        else
            FieldFrames::RotateFrame(*frame, angle);
    }
    PanViewMain->update();
}

void TFrmAoiFov::ActModifyAngleExecute()
{
    const std::vector<TFrameModel *> items = TurnItems();
    if (items.empty())
        return;
    // A single item opens at its own angle and the answer is absolute, so it turns by the
    // difference: from 30 to 90 is a turn of 60. Several items open at 0 and each turns by the
    // answer itself.
    const int start = items.size() == 1 ? items.front()->Fx() : 0;
    TFrmModifyAngle dialog(this);
    dialog.setProperty("tag", static_cast<int>(items.size()));
    dialog.SetStartAngle(start);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int angle = dialog.ResultAngle();
    TurnItemsBy(items, items.size() == 1 ? angle - start : angle);
    StoreFocusedComponents(true);
}

void TFrmAoiFov::RotateSelection(int angle)
{
    const std::vector<TFrameModel *> items = TurnItems();
    if (items.empty())
        return;
    TurnItemsBy(items, angle);
    StoreFocusedComponents(true);
}

void TFrmAoiFov::ActRotateGroupExecute()
{
    if (!MayEdit(false))
        return;
    const int box = FrmMain && FrmMain->SpeAngle ? FrmMain->SpeAngle->value() : 0;
    // The box counts in the opposite sense: 30 becomes 330. A box of 0 gives 360, which NormAngle
    // brings into its range.
    const int angle = Conversions::NormAngle(360 - box);
    int cx = 0, cy = 0, bodyAngle = -1;
    FieldFrames::GetFramesCentre(-1, PanViewMain->Panel(), cx, cy, bodyAngle);
    // Each selected frame moves separately about the common centre, so linked windows are not
    // filtered out as in TurnItems.
    for (TFrameModel *frame : SelectedFrames())
        FieldFrames::RotateFrameAbout(*frame, angle, cx, cy);
    PanViewMain->update();
    StoreFocusedComponents(true);
}
