// The field view's copy buffer (copying the selected components, pasting them at the last mouse
// point, the batch paste window) and the pad size of a chip component.
#include "editor/FrmAoiFov.h"

#include "editor/FieldViewEditing.h"
#include "editor/FrameCanvas.h"
#include "editor/FrameGenerator.h"
#include "editor/FrmCopyComponent.h"
#include "editor/FrmSetPad.h"
#include "editor/MyFrame.h"
#include "editor/ProgramSetRules.h"
#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "vision/Zbzh.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The component-data follow flag is off while components are copied or pasted, and on again
// however that ends.
struct FollowOff
{
    // The destructor writes true and not the earlier value, so these guards must not be nested: an
    // inner one would turn following on while the outer scope still works.
    FollowOff() { gNcFollow = false; }
    ~FollowOff() { gNcFollow = true; }
};

// The next component name of the type's prefix (PreChar of table CompType).
QString NewNameOfType(const QString &compTypeId)
{
    // The prefix stays empty when the table is closed or holds no row of this type, and
    // NewCompName is then called with the empty string.
    QString prefix;
    if (gdsCompType && gdsCompType->Active()) {
        AllRows all(*gdsCompType);
        if (gdsCompType->Locate(QStringLiteral("CompTypeId"), compTypeId, loCaseInsensitive))
            prefix = gdsCompType->GetFieldValue(QStringLiteral("PreChar")).toString();
    }
    return gPublicFunc.NewCompName(prefix);
}

// Sees the application's quit request while a wait pumps messages in place of the message loop.
class QuitWatch : public QObject
{
public:
    QuitWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuitWatch() override
    {
        // The application object can be gone by the time the watch ends; instance() is null then
        // and there is no filter to remove.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    bool Ending() const
    {
        // The quit event is only one sign of the end; the other two tests cover a shutdown that
        // began without this filter seeing that event.
        return m_quit || QCoreApplication::closingDown() || UiDispatcher::IsShuttingDown();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            m_quit = true;
        // False passes the event on, so the watch only notes the quit and the application still
        // handles it.
        return false;
    }

private:
    bool m_quit = false;
};

// ActPasteExecute indexes Marks with CurrentMark and uses the side data without tests of its own,
// so this check has to come first.
bool PasteAllowed()
{
    return gEditMode.load() && FrameGenerator::HasCurrentMark();
}

} // namespace

// Only body frames give an id, so a selected window frame whose body is not selected adds nothing
// to the buffer.
void TFrmAoiFov::ActCopyExecute()
{
    if (gTestRunning.load() || !gProgramOpen.load() || !gSideDataManage || !gSideDataManage->NcCompM ||
        !gSideDataManage->NcCompD)
        return;
    std::vector<int> compIds;
    for (TFrameModel *frame : SelectedFrames())
        if (frame->IsBody)
            compIds.push_back(frame->CompId);
    // With no body selected the buffer keeps what an earlier copy put there.
    if (compIds.empty()) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S1371")));
        return;
    }
    {
        FollowOff follow;
        FieldViewEditing::CopyToClip(*gSideDataManage->NcCompM, *gSideDataManage->NcCompD, compIds,
                                     *m_clipComps, *m_clipWindows);
    }
    // The reference point belongs to the windows just copied. ActPasteExecute hands it to PasteAt
    // together with the target point, so it has to be renewed with each copy.
    FieldViewEditing::PasteReference(*m_clipWindows, m_pasteX, m_pasteY);
    ActAutoDrawFrame->setEnabled(m_clipComps->RecordCount() > 0);
}

// Turns the last mouse point into board coordinates, lets PasteAt add the buffered rows to the
// stores, shows the frames again and then focuses those whose id PasteAt returned.
void TFrmAoiFov::ActPasteExecute()
{
    if (gTestRunning.load() || !PasteAllowed() || m_clipComps->RecordCount() == 0)
        return;
    TSideDataManage &doc = *gSideDataManage;
    std::vector<int> pasted;
    {
        FollowOff follow;
        const FieldViewStore::FieldGeometry field = CurrentField();
        double tx = 0, ty = 0;
        // The mouse point is in pixels of the field; the current mark's transform and the field
        // centre turn it into the board position tx, ty.
        doc.Marks[static_cast<size_t>(doc.CurrentMark)].Transform.PixelToBoard(
            field.width, field.height, m_curX, m_curY, field.centreX, field.centreY, tx, ty);
        // PasteAt gets its mark lookup, new ids and new names through these callbacks, so it needs
        // no access to the globals behind them.
        FieldViewEditing::PasteSeams seams;
        seams.markContaining = [&doc](double x, double y) { return doc.FindMarkContaining(-1, x, y, 0, 0); };
        seams.nextCompId = &FrameGenerator::NextComponentId;
        seams.nextWindowId = [] { return FrameGenerator::ProgramComponentStore().NextWindowId(); };
        seams.newName = &NewNameOfType;
        pasted = FieldViewEditing::PasteAt(*doc.NcCompM, *doc.NcCompD, *m_clipComps, *m_clipWindows, m_pasteX,
                                           m_pasteY, tx, ty, seams);
        // This has to precede the loop, which can only focus pasted components whose frames are
        // already in the panel.
        FieldFrames::ShowCompFramesInView(false);
        TFramePanel &panel = PanViewMain->Panel();
        for (int i = 0; i < panel.Count(); ++i)
            if (!panel.At(i).Fixed &&
                std::find(pasted.begin(), pasted.end(), panel.At(i).CompId) != pasted.end())
                panel.At(i).WriteFocusMode(2);
    }
    PanViewMain->update();
}

void TFrmAoiFov::ActBatchPasteExecute()
{
    if (gTestRunning.load() || !PasteAllowed() || m_clipComps->RecordCount() == 0)
        return;
    // The window gets raw pointers to buffers this form goes on owning. Mode 0 comes with
    // component buffers; the block window opens the same class with mode 1 and null for both.
    auto *window = new TFrmCopyComponent(0, m_clipComps.get(), m_clipWindows.get(), this);
    window->setWindowFlag(Qt::Window);
    window->show();
}

// Shows the pad as a box over the selected chip, waits while a modeless dialog is open, then
// stores the box size in the component row. Sizes in the row are pixels at the row's own scale r,
// while the box uses the scale of the view, so they are converted on the way in and out.
void TFrmAoiFov::NSetPadClick()
{
    if (gTestRunning.load() || !gProgramOpen.load() || !FrameGenerator::HasCurrentMark())
        return;
    const TFrameModel *body = SelectedBody();
    TSideDataManage &doc = *gSideDataManage;
    if (!body || !doc.NcCompM)
        return;
    TdsNcCompM &comps = *doc.NcCompM;
    // The id is kept by value because the row is looked up again after the wait; the frame pointer
    // is not used past that point.
    const int compId = body->CompId;
    int standardId = 0, padWidth = 0, padHeight = 0, width1 = 0, height1 = 0, jd = 0, markId = -1;
    double r = 0, x = 0, y = 0;
    QString typeId, name, loc;
    {
        AllRows all(comps);
        if (!comps.Locate(QStringLiteral("YJID"), compId))
            return;
        comps.GetStandardID(standardId);
        comps.GetCompTypeID(typeId);
        comps.GetMmvsp1(r);
        comps.GetPadSize(padWidth, padHeight);
        comps.GetSizeAngleName(width1, height1, jd, name, loc);
        comps.GetXmmYmm(x, y);
        comps.GetMarkID(markId);
    }
    if (standardId <= 0) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(QStringLiteral("S3063")));
        return;
    }
    if (typeId.toUpper() != QLatin1String("CHIPR") && typeId.toUpper() != QLatin1String("CHIPC"))
        return;
    const double view = gPixelsPerMm.load();
    // A row without a scale is taken to be at the view's scale, which also makes both conversions
    // drop out.
    if (r <= 0)
        r = view;
    // If either side is missing, both are replaced: a pad of 0 x 40 on a component of 60 x 30
    // starts as 60 x 30, not 60 x 40.
    if (padWidth <= 0 || padHeight <= 0) {
        padWidth = width1;
        padHeight = height1;
    }
    // The mark id is used as an index below and r as a divisor; r can still be zero here if the
    // view scale was zero.
    if (!doc.IsMarkValid(markId) || r <= 0)
        return;

    // The wait below ends on a nonzero value, so a result left from an earlier dialog would end it
    // at once.
    PadDialogCount = 0;
    auto *dialog = new TFrmSetPad(PadDialogCount, this);
    dialog->setWindowFlag(Qt::Window);
    dialog->Edt_Width->setText(ProgramSetRules::FormatMm(padWidth / r));
    dialog->Edt_Height->setText(ProgramSetRules::FormatMm(padHeight / r));
    // For example, 50 pixels stored at 25 per mm are 2 mm, which takes 100 pixels in a view of 50
    // per mm. The texts above are set first, from the unconverted size.
    if (view != r) {
        RescaleSize(padWidth, view, r);
        RescaleSize(padHeight, view, r);
    }
    MarkBox->WriteFx(body->Fx());
    MarkBox->WriteWidth1(padWidth);
    MarkBox->WriteHeight1(padHeight);
    int w = 0, h = 0;
    // The box keeps its unturned size and its angle; the outer rectangle is worked out from them.
    // A 60 x 30 box at 90 degrees needs 30 x 60.
    FieldFrames::RotatedExtent(MarkBox->width1(), MarkBox->height1(), MarkBox->Fx(), w, h);
    const FieldViewStore::FieldGeometry field = CurrentField();
    double px = 0, py = 0;
    // The component's own mark places the box, which need not be the current mark.
    doc.Marks[static_cast<size_t>(markId)].Transform.BoardToPixel(field.width, field.height, x, y,
                                                                  field.centreX, field.centreY, px, py);
    MarkBox->Width = w;
    MarkBox->Height = h;
    // The pixel position is the centre, so half the extent comes off: centre 200 and width 60 give
    // a left edge of 170.
    MarkBox->Left = static_cast<int>(std::nearbyint(px - w / 2.0));
    MarkBox->Top = static_cast<int>(std::nearbyint(py - h / 2.0));
    MarkBox->Visible = true;
    MarkBox->BringToFront();
    MarkBox->Repaint();
    PanViewMain->update();
    dialog->show();

    // The user sizes the box while the machine inputs keep being polled.
    const QuitWatch quit;
    // Without the quit test, an application that is ending would leave this wait running until the
    // dialog reported a result.
    UiPump::WaitUntil(
        [this, &quit] {
            if (gThreadManage)
                gThreadManage->PollMachineIO();
            return PadDialogCount != 0 || quit.Ending();
        },
        -1, 5);
    // A value of 1 ends the wait without storing; only larger values write the size to the row.
    if (PadDialogCount > 1) {
        int newWidth = MarkBox->width1(), newHeight = MarkBox->height1();
        // The inverse of the conversion above: 100 pixels at 50 per mm go back to 50 at 25 per mm.
        if (view != r) {
            RescaleSize(newWidth, r, view);
            RescaleSize(newHeight, r, view);
        }
        // Messages ran during the wait, so the table may stand on another row or the row may be
        // gone; if it is not found, nothing is written.
        AllRows all(comps);
        if (comps.Locate(QStringLiteral("YJID"), compId) && comps.Edit()) {
            comps.SetPadSize(newWidth, newHeight);
            comps.Post();
        }
    }
    MarkBox->Visible = false;
    MarkBox->Repaint();
    PanViewMain->update();
}
