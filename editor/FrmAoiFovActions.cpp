// The field view's editing commands on the selected frames or the frame under the popup menu: link,
// register, break, delete, study and pause flags, rename, join, z-order, the side code mark and
// finding the component in the test result, with the two popup menus that run them.
#include "editor/FrmAoiFov.h"

#include "editor/AutoLocate.h"
#include "editor/FieldViewEditing.h"
#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrameGenerator.h"
#include "editor/FrmMain.h"
#include "editor/FrmModifyCompName.h"
#include "editor/MainActions.h"
#include "editor/MyFrame.h"
#include "editor/StandardForms.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "foundation/store/dsYJNG.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "vision/PictureCodecs.h"
#include "vision/WindowCutting.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

Q_LOGGING_CATEGORY(lcFieldEdit, "aoi.editor.fieldview")

QString Msg(const char *id)
{
    return gPublicFunc.GetMsgText(QString::fromLatin1(id));
}

// For notices that need no answer; refusals the user must acknowledge go through ShowDialog
// instead.
void Timed(const char *id)
{
    gPublicFunc.ShowTimedMessage(Msg(id));
}

QString Text(const char *id)
{
    // A language number of 0 or below falls back to 1: 0 gives 1, 3 stays 3.
    const int language = gLanguage.load() > 0 ? gLanguage.load() : 1;
    return MainActions::Text(QString::fromLatin1(id), language);
}

// The open program's component tables; null while none is open.
TdsNcCompM *Comps()
{
    // A borrowed pointer: the tables belong to gSideDataManage, so fetch it again for each use
    // instead of keeping it. The commands dereference it only after MayEdit or their own null
    // test.
    return gSideDataManage ? gSideDataManage->NcCompM.get() : nullptr;
}

TdsNcCompD *Windows()
{
    return gSideDataManage ? gSideDataManage->NcCompD.get() : nullptr;
}

// The component data window stops following the selection.
void UncheckNcAutoMove()
{
    // The form is reached through its object tree and a property set by name, so its class need
    // not be known here. Without the form or the check box nothing happens.
    if (QObject *nc = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::NcData) : nullptr)
        if (QObject *box = nc->findChild<QObject *>(QStringLiteral("CkbNcAutoMove")))
            box->setProperty("checked", false);
}

// A visible top-level window of that name.
QWidget *OpenWindow(const char *name)
{
    // Hidden windows do not count: a form that still exists but was closed to hidden must not hold
    // up the command that asks.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name) && window->isVisible())
            return window;
    return nullptr;
}

bool MainShowsPage(QWidget *FrmMainPage)
{
    // The page counts only when it is the current tab of the main window; a null window, tab
    // control or page gives false, so a caller may ask early.
    return FrmMain && FrmMain->PcMain && FrmMainPage && FrmMain->PcMain->currentWidget() == FrmMainPage;
}

} // namespace

// Builds both popup menus, then ties each action to its handler. The actions, the frames,
// MnuPopPan and the buttons must exist before, as they are used without a test. Call it once: a
// second call would connect the handlers again and run each command twice.
void TFrmAoiFov::BuildPopupMenus()
{
    // The captions come first because the menu items below copy the text when they are made; a
    // later change of an action's text does not reach its items.
    for (QAction *action : ActPop->actions())
        if (action != ActAddJt)
            action->setText(Text(action->objectName().toLatin1().constData()));
    MnuPop = new QMenu(this);
    MnuPop->setObjectName(QStringLiteral("MnuPop"));
    // Items that run an action show its caption; the shortcuts are shown only, the view's keys run them.
    const auto item = [this](QMenu *menu, const char *name, QAction *target, const QKeySequence &keys = {}) {
        // The entry is an action of its own that forwards to the target. So one command, such as
        // ActPaste, can stand in both menus under different object names, with a shortcut shown in
        // one of them.
        QAction *entry = menu->addAction(target->text());
        entry->setObjectName(QString::fromLatin1(name));
        entry->setShortcut(keys);
        // With Qt's default window context the key would also trigger the entry, and the command
        // would run beside the view's own key handling.
        entry->setShortcutContext(Qt::WidgetShortcut);
        connect(entry, &QAction::triggered, target, &QAction::trigger);
        // Only the enabled state is carried over, at each change of the target. The entry is the
        // context object, so the connection ends with it.
        connect(target, &QAction::changed, entry,
                [entry, target] { entry->setEnabled(target->isEnabled()); });
        return entry;
    };
    // For items without an action behind them: the entry calls the member function directly and
    // has no enabled state to follow. A null function gives an item that does nothing.
    const auto handler = [this](const char *name, const char *textId, void (TFrmAoiFov::*run)()) {
        QAction *entry = MnuPop->addAction(Text(textId));
        entry->setObjectName(QString::fromLatin1(name));
        connect(entry, &QAction::triggered, this, [this, run] {
            if (run)
                (this->*run)();
        });
        return entry;
    };
    item(MnuPop, "MniLink", ActLink, QKeySequence(Qt::ALT | Qt::Key_L));
    item(MnuPop, "MniBreak", ActBreak, QKeySequence(Qt::ALT | Qt::Key_D));
    item(MnuPop, "MniDel", ActDel, QKeySequence(Qt::Key_Delete));
    {
        // The menu item locates the selected frames only (MniAutoGotoClick).
        QAction *entry = item(MnuPop, "MniAutoGoto", ActAutoGoto, QKeySequence(Qt::ALT | Qt::Key_G));
        // The connection made by item() has to go first, or one click would run ActAutoGoto's
        // handler as well as MniAutoGotoClick.
        disconnect(entry, &QAction::triggered, ActAutoGoto, &QAction::trigger);
        connect(entry, &QAction::triggered, this, [this] { MniAutoGotoClick(); });
    }
    MnuPop->addSeparator();
    item(MnuPop, "MniStudy", ActStudy, QKeySequence(Qt::ALT | Qt::Key_S));
    item(MnuPop, "MniCancelStudy", ActCancelStudy);
    item(MnuPop, "MniPause", ActPause, QKeySequence(Qt::ALT | Qt::Key_P));
    item(MnuPop, "MniCancelPause", ActCancelPause);
    item(MnuPop, "MniModifyCompName", ActModifyCompName, QKeySequence(Qt::ALT | Qt::Key_N));
    MnuPop->addSeparator();
    item(MnuPop, "MniCopy", ActCopy, QKeySequence(Qt::CTRL | Qt::Key_C));
    item(MnuPop, "MniPaste", ActPaste, QKeySequence(Qt::CTRL | Qt::Key_V));
    item(MnuPop, "N8", ActBatchPaste);
    MnuPop->addSeparator();
    item(MnuPop, "MniRegStandard", ActRegStandard, QKeySequence(Qt::ALT | Qt::Key_R));
    MnuPop->addSeparator();
    item(MnuPop, "MniRotateGroup", ActRotateGroup, QKeySequence(Qt::ALT | Qt::Key_A));
    item(MnuPop, "MniModifyAngle", ActModifyAngle);
    MnuPop->addSeparator();
    item(MnuPop, "MniSendToBack", ActSendToBack);
    item(MnuPop, "MniBringToFront", ActBringToFront);
    MnuPop->addSeparator();
    item(MnuPop, "MniAssembly", ActAssembly);
    MnuPop->addSeparator();
    handler("CAD1", "ActFileCADLink", &TFrmAoiFov::CAD1Click);
    MnuPop->addSeparator();
    item(MnuPop, "N2", ActAsModel);
    handler("NSetPad", "NSetPad", &TFrmAoiFov::NSetPadClick);
    handler("nSetCode", "nSetCode", &TFrmAoiFov::nSetCodeClick);
    handler("N10", "N10", &TFrmAoiFov::N10Click);

    // Unlike MnuPop, which is made above, this menu exists already, so it is emptied before it is
    // filled.
    MnuPopPan->clear();
    item(MnuPopPan, "MenuItem14", ActPaste);
    item(MnuPopPan, "N9", ActBatchPaste);
    MnuPopPan->addSeparator();
    item(MnuPopPan, "Space1", ActAutoDrawFrame);
    MnuPopPan->addSeparator();
    item(MnuPopPan, "N4", ActAddJt);

    // All eleven frames share one menu, so a handler that works on the clicked frame must ask
    // PopupFrame which one it was opened on.
    for (Tmyframe *frame : {FraBody, Fra00, Fra01, Fra02, Fra03, Fra04, Fra05, Fra06, Fra07, Fra08, FraBFH})
        frame->PopupMenu = MnuPop;

    // Menu items and buttons trigger the action and the action runs the handler, so each command
    // is bound to its handler in one place. ActAddJt gets no handler here.
    connect(ActLink, &QAction::triggered, this, [this] { ActLinkExecute(); });
    connect(ActBreak, &QAction::triggered, this, [this] { ActBreakExecute(); });
    connect(ActDel, &QAction::triggered, this, [this] { ActDelExecute(); });
    connect(ActStudy, &QAction::triggered, this, [this] { ActStudyExecute(); });
    connect(ActCancelStudy, &QAction::triggered, this, [this] { ActCancelStudyExecute(); });
    connect(ActPause, &QAction::triggered, this, [this] { ActPauseExecute(); });
    connect(ActCancelPause, &QAction::triggered, this, [this] { ActCancelPauseExecute(); });
    connect(ActModifyCompName, &QAction::triggered, this, [this] { ActModifyCompNameExecute(); });
    connect(ActRegStandard, &QAction::triggered, this, [this] { ActRegStandardExecute(); });
    connect(ActSendToBack, &QAction::triggered, this, [this] { ActSendToBackExecute(); });
    connect(ActBringToFront, &QAction::triggered, this, [this] { ActBringToFrontExecute(); });
    connect(ActAssembly, &QAction::triggered, this, [this] { ActAssemblyExecute(); });
    connect(ActDisassembly, &QAction::triggered, this, [this] { ActDisassemblyExecute(); });
    connect(ActCopy, &QAction::triggered, this, [this] { ActCopyExecute(); });
    connect(ActPaste, &QAction::triggered, this, [this] { ActPasteExecute(); });
    connect(ActBatchPaste, &QAction::triggered, this, [this] { ActBatchPasteExecute(); });
    connect(ActModifyAngle, &QAction::triggered, this, [this] { ActModifyAngleExecute(); });
    connect(ActRotateGroup, &QAction::triggered, this, [this] { ActRotateGroupExecute(); });
    connect(ActAutoGoto, &QAction::triggered, this, [this] { ActAutoGotoExecute(); });
    connect(ActAsModel, &QAction::triggered, this, [this] { ActAsModelExecute(); });
    connect(ActAutoDrawFrame, &QAction::triggered, this, [this] { ActAutoDrawFrameExecute(); });
    // FovGoto has no action of its own; the two buttons below trigger the same actions as their
    // menu items.
    connect(FovGoto, &QPushButton::clicked, this, [this] { FovGotoClick(); });
    connect(BtnAsModel, &QPushButton::clicked, ActAsModel, &QAction::trigger);
    connect(BtnAutoDrawFrame, &QPushButton::clicked, ActAutoDrawFrame, &QAction::trigger);
}

// Selection.

std::vector<TFrameModel *> TFrmAoiFov::SelectedFrames() const
{
    // The result is a snapshot of pointers into the panel, so a caller may remove the frame it is
    // handling without upsetting its loop. With frames 0 to 4 and 1 and 3 selected, the order is
    // 3, 1. Fixed frames are left out whatever their focus mode.
    std::vector<TFrameModel *> frames;
    TFramePanel &panel = PanViewMain->Panel();
    for (int i = panel.Count() - 1; i >= 0; --i)
        if (!panel.At(i).Fixed && panel.At(i).FocusMode() > 0)
            frames.push_back(&panel.At(i));
    return frames;
}

TFrameModel *TFrmAoiFov::SelectedBody() const
{
    // Follows the order of SelectedFrames: with several bodies selected, the one latest in the
    // panel is returned. Null when the selection holds no body.
    for (TFrameModel *frame : SelectedFrames())
        if (frame->IsBody)
            return frame;
    return nullptr;
}

Tmyframe *TFrmAoiFov::PopupFrame() const
{
    // May be null, so the handlers test the result before they use it.
    return PopupComponent(MnuPop);
}

bool TFrmAoiFov::MayEdit(bool needsMark) const
{
    // Once this returns true, gSideDataManage and both tables are not null, and the callers
    // dereference them without a further test.
    if (gTestRunning.load() || !gProgramOpen.load() || !Comps() || !Windows())
        return false;
    // The mark is looked at last, when a program is known to be open.
    return !needsMark || FrameGenerator::HasCurrentMark();
}

// Link and register.

void TFrmAoiFov::ActLinkExecute()
{
    if (!MayEdit(true))
        return;
    TSideDataManage &doc = *gSideDataManage;
    const int mark = doc.CurrentMark;
    // Without a valid mark the board counts as not turned.
    const double boardAngle =
        doc.IsMarkValid(mark) ? doc.Marks[static_cast<size_t>(mark)].Transform.Angle : 0;
    const double ppm = gPixelsPerMm.load();
    // Each axis falls back on the common scale when its own is not set: with PixelsPerMmX 0 and a
    // common scale of 50, ppmX is 50.
    const double ppmX = gAoiSys.PixelsPerMmX > 0 ? gAoiSys.PixelsPerMmX : ppm;
    const double ppmY = gAoiSys.PixelsPerMmY > 0 ? gAoiSys.PixelsPerMmY : ppm;
    Bitmap24 cut;
    TFrameModel *body = nullptr;
    FieldViewEditing::ComponentFacts facts;
    // Looks for a selected body that already has a standard, so that the window can open on it.
    // With standards 0, 7, 0 the second body is taken; with 0, 0, 0 the loop runs out and the last
    // one handled stays, with its facts.
    for (TFrameModel *frame : SelectedFrames()) {
        if (!frame->IsBody)
            continue;
        body = frame;
        const Bitmap24 &grab = CameraMotion::GrabBitmap();
        // The window is cut about the centre of the frame: Left 100 and Width 40 give 120. Its
        // angle is that of the frame plus the board's turn less the lens angle. An empty grab is
        // not cut from.
        if (grab.Width() > 0 && grab.Height() > 0)
            CutComponentWindow(grab, cut, frame->Fx() + boardAngle - gAoiSys.LensAngle, frame->width1(),
                               frame->height1(), frame->Left + frame->Width / 2.0,
                               frame->Top + frame->Height / 2.0, 0.5, 0.5, ppm, ppmX, ppmY);
        // A component that cannot be read counts as one without a standard, so the search goes on.
        facts = FieldViewEditing::ReadComponent(*Comps(), *Windows(), frame->CompId)
                    .value_or(FieldViewEditing::ComponentFacts{});
        if (facts.standardId > 0)
            break;
    }
    if (!body) {
        Timed("S1371");
        return;
    }
    int standardId = 0;
    // The ring window is used only under AppliModelID 2, for a component with exactly one window
    // or with a ring window. It gets no cut picture; the other link window gets the picture, the
    // type and the component id as well.
    if (doc.AppliModelID == 2 && (facts.windowCount == 1 || facts.ringWindow)) {
        ColorRingSetup setup;
        setup.caption = Msg("S1374");
        setup.viewPanel = &PanViewMain->Panel();
        setup.standardId = facts.standardId;
        standardId = StandardForms::LinkColorRing(setup);
    } else {
        StandardLinkSetup setup;
        setup.componentPicture = cut;
        setup.compTypeId = facts.compTypeId;
        setup.standardId = facts.standardId;
        setup.compId = body->CompId;
        setup.caption = Msg("S1374");
        setup.viewPanel = &PanViewMain->Panel();
        standardId = StandardForms::LinkStandard(setup);
    }
    // An id of 0 or below means nothing was chosen: the links and the model stay as they are.
    if (standardId > 0) {
        gPublicFunc.LinkSelectedComps(standardId);
        SetModelStandard(standardId);
    }
}

void TFrmAoiFov::ActRegStandardExecute()
{
    if (gTestRunning.load())
        return;
    // Open windows are dealt with before the test for an open program, as bringing them to the
    // front needs none. A registration already on screen is raised instead of starting a second
    // one.
    if (QWidget *registration = OpenWindow("FrmStandardReg")) {
        registration->raise();
        registration->activateWindow();
        return;
    }
    if (QWidget *cadLink = OpenWindow("FrmCadLinkBz")) {
        cadLink->raise();
        cadLink->activateWindow();
        // While the CAD link window is open, its own button is clicked, so the registration runs
        // by that window's handling and not by RegisterStandard below.
        if (auto *button = cadLink->findChild<QAbstractButton *>(QStringLiteral("BtnRegstand"))) {
            button->setFocus();
            button->click();
        }
        return;
    }
    if (!gProgramOpen.load())
        return;
    const int standardId = RegisterStandard();
    if (standardId > 0)
        SetModelStandard(standardId);
}

int TFrmAoiFov::RegisterStandard(const QString &name)
{
    if (gTestRunning.load() || !Comps() || !Windows())
        return 0;
    // Exceptions from the tables or the forms end here as a log line and the result 0; they must
    // not pass into Qt's event loop, which calls this through the action.
    try {
        std::vector<TFrameModel *> selected = SelectedFrames();
        if (selected.empty()) {
            Timed("S1371");
            return 0;
        }
        // Only the first selected frame decides which component is registered. The selection is
        // cleared and built again from that component's frames, so frames of other components drop
        // out. The reference stays good because no frame is removed.
        TFrameModel &first = *selected.front();
        TFramePanel &panel = PanViewMain->Panel();
        for (int i = 0; i < panel.Count(); ++i)
            if (!panel.At(i).Fixed)
                panel.At(i).WriteFocusMode(0);
        FieldFrames::FocusCompFrames(first);
        // The list has to be read again: the earlier one still holds the selection from before the
        // change of focus.
        selected = SelectedFrames();
        // One frame that is too small refuses the whole registration: 20 by 14 is 280 and is
        // refused, 20 by 15 is 300 and passes.
        for (TFrameModel *frame : selected)
            if (frame->Width * frame->Height < 300) {
                gPublicFunc.ShowDialog(Msg("S2413"), kDialogWarning);
                return 0;
            }
        // The body supplies the component id for the lookup that follows.
        const TFrameModel *body = SelectedBody();
        if (!body) {
            gPublicFunc.ShowDialog(Msg("S2276"), kDialogYesNo);
            return 0;
        }
        const std::optional<FieldViewEditing::ComponentFacts> facts =
            FieldViewEditing::ReadComponent(*Comps(), *Windows(), body->CompId);
        if (!facts)
            return 0;
        const QString proposed = name.isEmpty() ? facts->cadBzName : name;
        int standardId = 0;
        // Under AppliModelID 2 a component of type FreeFrame or with a single window is registered
        // in the ring form; everything else goes to the general form.
        if (gSideDataManage->AppliModelID == 2 &&
            (facts->compTypeId == QLatin1String("FreeFrame") || facts->windowCount == 1)) {
            ColorRingSetup setup;
            setup.registerMode = true;
            setup.caption = Msg("S1373");
            setup.viewPanel = &panel;
            setup.name = proposed;
            standardId = StandardForms::RegisterColorRing(setup);
        } else {
            StandardRegSetup setup;
            setup.caption = Msg("S1373");
            setup.viewPanel = &panel;
            setup.name = proposed;
            standardId = StandardForms::RegisterStandard(setup);
        }
        // The library page is refreshed only while it is in front, and also when the form returned
        // 0.
        if (FrmMain && MainShowsPage(FrmMain->TsStandardLib))
            StandardForms::RefreshStandardLibrary();
        return standardId;
    } catch (const std::exception &error) {
        qCWarning(lcFieldEdit) << "registration failed:" << error.what();
    } catch (...) {
        qCWarning(lcFieldEdit) << "registration failed";
    }
    return 0;
}

void TFrmAoiFov::SetModelStandard(int standardId)
{
    m_modelStandardId = standardId;
    if (!gSideDataManage || !gdsStandardM || !gdsStandardD || !gdsStandardImg)
        return;
    // The links are switched off while the standard table is moved and read, and on again below.
    // Keep the two calls paired: a return added between them would leave the links off.
    if (gFormPublicFunc)
        gFormPublicFunc->SetStandardLinksActive(false);
    int current = 0;
    gdsStandardM->GetStandardID(current);
    // The table is moved only when it stands on another record.
    if (current != standardId)
        gdsStandardM->Locate(QStringLiteral("StandardID"), standardId);
    const std::optional<AutoLocate::Model> model =
        AutoLocate::ReadModel(*gdsStandardM, *gdsStandardD, *gdsStandardImg, standardId);
    // Picture, scale and type are taken over together, since the picture can be matched only at
    // its own pixels per mm.
    if (model) {
        m_modelPixelsPerMm = model->pixelsPerMm;
        m_modelPicture = ToQImage(model->picture);
        m_modelCompTypeId = model->compTypeId;
    }
    if (gFormPublicFunc)
        gFormPublicFunc->SetStandardLinksActive(true);
    // Reported after the links are active again, so the message does not appear while they are
    // off.
    if (!model)
        Timed("S1574");
}

// Break and delete.

void TFrmAoiFov::ActBreakExecute()
{
    if (!MayEdit(true))
        return;
    // BreakLink works by component id, so it is called for the bodies only; the other selected
    // frames of a component would repeat the same call.
    for (TFrameModel *frame : SelectedFrames())
        if (frame->IsBody)
            FieldViewEditing::BreakLink(*Comps(), *Windows(), frame->CompId);
    FieldFrames::ShowCompFramesInView(false);
}

// An unlinked frame loses just its own window, while a linked component goes as a whole and only
// if its body is selected. Say the body and a window of linked component 12 and an unlinked frame
// of 15 are selected: 12 is noted once, its window is skipped, and one window of 15 is deleted.
void TFrmAoiFov::ActDelExecute()
{
    if (!MayEdit(true))
        return;
    std::vector<int> linkedComps;
    for (TFrameModel *frame : SelectedFrames()) {
        if (frame->Linked) {
            if (frame->IsBody)
                linkedComps.push_back(frame->CompId);
            continue;
        }
        FieldViewEditing::DeleteWindow(*Comps(), *Windows(), frame->CompId, frame->YJIDD);
        // Comes last for this frame, because the deletion above still reads its ids.
        frame->Panel().Remove(*frame);
    }
    if (!linkedComps.empty()) {
        // The frames go before their components, so no frame is left pointing at a deleted one.
        // This ends the selected pointers too, which is why the ids were collected as plain
        // numbers.
        PanViewMain->Panel().FreeComponentFrames();
        UncheckNcAutoMove();
        // The following is off while the rows are deleted and on again before the frames are
        // shown.
        gNcFollow = false;
        for (int compId : linkedComps)
            FieldViewEditing::DeleteComponent(*Comps(), *Windows(), compId);
        gNcFollow = true;
        FieldFrames::ShowCompFramesInView(false);
    }
    // Needed for the case where only unlinked windows were removed, as the frames are not shown
    // anew then.
    PanViewMain->update();
}

// Flags of the popup's component.

void TFrmAoiFov::SetCompFlagOfPopup(const char *flag, const char *value)
{
    // Study and pause need an open program but no current mark. They act on the frame the menu was
    // opened on, not on the selection.
    if (!MayEdit(false))
        return;
    if (Tmyframe *frame = PopupFrame())
        gPublicFunc.SetCompFlag(frame->CompId, QString::fromLatin1(flag), QString::fromLatin1(value));
}

void TFrmAoiFov::ActStudyExecute()
{
    SetCompFlagOfPopup("Study", "Y");
}

void TFrmAoiFov::ActCancelStudyExecute()
{
    SetCompFlagOfPopup("Study", "N");
}

void TFrmAoiFov::ActPauseExecute()
{
    SetCompFlagOfPopup("Pause", "Y");
}

void TFrmAoiFov::ActCancelPauseExecute()
{
    SetCompFlagOfPopup("Pause", "N");
}

// Rename.

void TFrmAoiFov::ActModifyCompNameExecute()
{
    if (!MayEdit(true))
        return;
    const TFrameModel *body = SelectedBody();
    if (!body)
        return;
    // The id is copied because the dialog runs its own event loop, during which the frame may be
    // replaced; the pointer is not used after it.
    const int compId = body->CompId;
    const std::optional<QString> loc = FieldViewEditing::ComponentLoc(*Comps(), compId);
    if (!loc)
        return;
    {
        TFrmModifyCompName dialog(this);
        dialog.EdOldName->setText(*loc);
        if (dialog.exec() == QDialog::Accepted)
            FieldViewEditing::RenameComponent(*Comps(), compId, dialog.NewName());
    }
    // Runs after a cancel as well; the dialog is gone by then, as its block has ended.
    FieldFrames::ShowCompFramesInView(false);
}

// Join.

void TFrmAoiFov::ActAssemblyExecute()
{
    if (!MayEdit(false))
        return;
    const std::vector<TFrameModel *> selected = SelectedFrames();
    std::vector<FieldViewEditing::JoinFrame> facts;
    // The check gets plain facts instead of frames, so it can decide on the join without touching
    // the panel. It returns either the id of a refusal message or the component that takes the
    // windows.
    for (const TFrameModel *frame : selected)
        facts.push_back({frame->CompId, frame->IsBody, frame->Linked});
    const FieldViewEditing::JoinCheck check = FieldViewEditing::CheckJoin(facts);
    if (!check.refusal.isEmpty()) {
        gPublicFunc.ShowTimedMessage(gPublicFunc.GetMsgText(check.refusal));
        return;
    }
    // Windows already in the target stay: with target 7 and frames of 7, 9, 9, two windows move
    // from 9 to 7.
    for (TFrameModel *frame : selected) {
        if (frame->CompId == check.target)
            continue;
        // Saved before the frame takes the new id, since the window is still stored under the old
        // one.
        const int from = frame->CompId;
        frame->CompId = check.target;
        // A failed move ends the command without the closing message.
        if (!FieldViewEditing::MoveWindow(*Comps(), *Windows(), from, frame->YJIDD, check.target))
            return;
    }
    gPublicFunc.ShowTimedMessage(QStringLiteral("Ok!"));
}

void TFrmAoiFov::ActDisassemblyExecute()
{
    // An entry of the rights table without an effect of its own.
}

// Z-order.

void TFrmAoiFov::ActSendToBackExecute()
{
    if (Tmyframe *frame = PopupFrame()) {
        frame->SendToBack();
        // The picture has to go back after the frame; otherwise the frame would lie beneath it and
        // be hidden.
        PanViewMain->SendToBack(&PanViewMain->Picture());
        PanViewMain->update();
    }
}

void TFrmAoiFov::ActBringToFrontExecute()
{
    if (Tmyframe *frame = PopupFrame()) {
        frame->BringToFront();
        PanViewMain->update();
    }
}

// Side code mark and the test result.

void TFrmAoiFov::nSetCodeClick()
{
    if (!MayEdit(false))
        return;
    Tmyframe *frame = PopupFrame();
    if (!frame)
        return;
    // Switches the mark of the window under the menu and returns its new state: 1 brings the first
    // message, another value the second. Without a result nothing is said.
    const std::optional<int> codeType =
        FieldViewEditing::ToggleCodeMark(*Comps(), *Windows(), frame->CompId, frame->YJIDD);
    if (codeType)
        Timed(*codeType == 1 ? "S3358" : "S3359");
}

void TFrmAoiFov::N10Click()
{
    // The order matters: FrmMain is tested before its result page is read. The command works only
    // while that page is in front.
    if (!FrmMain || !MainShowsPage(FrmMain->TsResult) || !MayEdit(true) || !gThreadManage)
        return;
    // Moves the result table to the row whose YJID equals the component id. The body comes from
    // the selection, not from the frame the menu was opened on.
    if (const TFrameModel *body = SelectedBody())
        gThreadManage->YJNG().Locate(QStringLiteral("YJID"), body->CompId);
}
