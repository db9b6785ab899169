/*
 * Connects the lower layers to the form facade, the thread manager and the shared tables by
 * filling in their callbacks and host objects. RegisterRunHooks writes straight into the shared
 * hooks object, while RegisterLayerBindings copies each binding set, changes some members and sets
 * it back. The callbacks look up the global objects when they are called and cope with a missing
 * one, but the table pointers are taken at registration, so the tables must exist by then.
 * ReleaseLayerBindings clears those pointers and the two hosts again.
 */
#include "editor/RunHooksRegistration.h"

#include "editor/FormPublicFunc.h"
#include "editor/OfflineDataReader.h"
#include "editor/OlpLink.h"
#include "foundation/AoiSys.h"
#include "foundation/FovTools.h"
#include "foundation/OfflineExport.h"
#include "foundation/ProgramOpen.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/store/MarkSearch.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsNgYJ.h"
#include "foundation/store/dsProgSide.h"
#include "machine/BoardCodes.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"

#include <QAction>

namespace {

// The side loader of the board overview, as far as the run needs it: the program side the side
// list stands on becomes the current side. The overview's own drawing comes with the overview.
void LoadCurrentSide()
{
    // A record number below 1 means the list stands on no side, and the current side is then left
    // as it is. The side is applied first, and its code settings are then read from the same row.
    if (gSideDataManage && gSideDataManage->ProgSide && gSideDataManage->ProgSide->RecNo() >= 1) {
        gSideDataManage->ApplyCurrentSide();
        ApplySideCodeSettings(*gSideDataManage->ProgSide);
    }
}

} // namespace

void RegisterRunHooks()
{
    // This is a reference, so each assignment takes effect at once and no set call follows.
    RunHooks &hooks = TheRunHooks();
    // The argument is ignored: the side comes from the row the side list stands on, so the caller
    // must have positioned the list beforehand.
    hooks.LoadSideView = [](int) { LoadCurrentSide(); };
    hooks.StartTest = [] {
        if (gFormPublicFunc)
            gFormPublicFunc->StartTest();
    };
    hooks.FinishTest = [](uint32_t elapsedMs) {
        if (gFormPublicFunc)
            gFormPublicFunc->FinishTest(elapsedMs);
    };
    hooks.ExitOnMachineFault = [] {
        if (gFormPublicFunc)
            gFormPublicFunc->ExitOnMachineFault();
    };
    hooks.IsBarcodeFrameShielded = [] {
        // Without a facade the answer is false, meaning not shielded. The test comes first so that
        // the call behind it is never made on a null pointer.
        return gFormPublicFunc && gFormPublicFunc->IsBarcodeFrameShielded();
    };
    hooks.SetResultText = [](const QString &text, const QColor &colour) {
        if (gFormPublicFunc)
            gFormPublicFunc->SetResultText(text, colour);
    };
    hooks.FilterTestResults = [] {
        if (gFormPublicFunc)
            gFormPublicFunc->FilterTestResults();
    };
    hooks.ShowResultImages = [](int mode) {
        if (gFormPublicFunc)
            gFormPublicFunc->ShowResultImages(mode);
    };
    hooks.ShowBoardNgReview = [](TdsMarkQuoteNG &boardRecords) {
        if (gFormPublicFunc)
            gFormPublicFunc->ShowBoardNgReview(boardRecords);
    };
    hooks.ReadBoardCodes = [] {
        if (gThreadManage)
            gThreadManage->ReadBoardCodes();
    };
    // The flag is read on each call, so a change of the entry mode counts from the next question
    // on.
    hooks.CodesEnteredByHand = [] { return gManualCodeEntry.load(); };
    hooks.AskBarcode = [](const Bitmap24 &picture, int length, const QString &oldCode, QString &code) {
        // Without a facade this gives false and leaves code untouched, just as if no code had been
        // obtained.
        return gFormPublicFunc && gFormPublicFunc->AskBarcode(picture, length, oldCode, code);
    };
    // Hands out a copy of the stored code. The code stays stored until ForgetCodeOfBoard clears
    // it, so it can be asked for more than once.
    hooks.GetCodeOfBoard = [] { return gBarcodeBeforeTest; };
    hooks.ForgetCodeOfBoard = [] { gBarcodeBeforeTest.clear(); };
    hooks.RefreshResultViews = [] {
        if (gFormPublicFunc)
            gFormPublicFunc->RefreshResultViews();
    };
    hooks.ShowsResultPage = [] { return gFormPublicFunc && gFormPublicFunc->ShowsResultPage(); };
    // The learn notices of a debugged board go to the station of the session.
    hooks.SendOfflineLink = [](const QString &text) { return SendOfflineText(LinkOper().Peer, text); };
    hooks.ShowFieldPictureAndStatus = [](const Bitmap24 &picture, const QString &text) {
        if (gFormPublicFunc)
            gFormPublicFunc->ShowFieldPictureAndStatus(text, picture);
    };
    // After the board moved out (or the load-point button): no component frames on the field view.
    hooks.ClearFieldViewFrames = FovTools::HideComponentFrames;
    // Cancel in the pause dialog: the loop test ends and the main window goes to manual test.
    hooks.SwitchToManualTest = [] {
        if (!gFormPublicFunc)
            return;
        // Controls are found by object name and set through the "checked" property, so their
        // widget classes need not be known here. A missing window or control is passed over
        // silently, so renaming either control in its form would end this switching without any
        // error.
        const auto uncheckOrCheck = [](FacadeForm form, const char *name, bool on) {
            QObject *window = gFormPublicFunc->Form(form);
            if (QObject *control = window ? window->findChild<QObject *>(QString::fromLatin1(name)) : nullptr)
                control->setProperty("checked", on);
        };
        // The loop is switched off before manual test is switched on, so whatever reacts to the
        // second change already finds the loop box unchecked.
        uncheckOrCheck(FacadeForm::FieldView, "CkbLoop", false);
        // Item 1 of the main window's AutoTestGroup.
        uncheckOrCheck(FacadeForm::Main, "ManualTest", true);
    };
}

namespace {

// The open path of programs as the main window and the run engine see it.
class MainProgramOpenHost : public IProgramOpenHost
{
public:
    void UncheckShowComps() override
    {
        QObject *main = gFormPublicFunc ? gFormPublicFunc->Form(FacadeForm::Main) : nullptr;
        // The lookup asks for a QAction of this name, so an object of another class with the same
        // name is not taken.
        if (auto *showComps = main ? main->findChild<QAction *>(QStringLiteral("ActEditViewComp")) : nullptr)
            showComps->setChecked(false);
    }
    void SetMainCaption(const QString &caption) override
    {
        if (gFormPublicFunc)
            gFormPublicFunc->SetMainCaption(caption);
    }
    void UpgradeProgramData() override
    {
        if (gFormPublicFunc)
            gFormPublicFunc->UpgradeProgramData();
    }
    void ResetAfterProgramChange() override
    {
        if (gThreadManage)
            gThreadManage->ResetAfterProgramChange();
    }
    bool OfflineStation() const override { return gOfflineStation.load(); }
    void CloseOfflineData() override
    {
        if (gFormPublicFunc)
            gFormPublicFunc->CloseOfflineData();
    }
    void LoadOfflineData() override
    {
        if (gFormPublicFunc)
            gFormPublicFunc->LoadOfflineData(true);
    }
    bool OfflineDataLoaded() const override
    {
        const IOfflineDataReader *reader = TheOfflineDataReader();
        // With no reader registered the data counts as not loaded.
        return reader && reader->OfflineDataLoaded();
    }
};

// The field-view steps of the default host, with the run state of the machine program.
class MainStandardHelperHost : public FieldViewHelperHost
{
public:
    bool TestRunning() const override { return gTestRunning.load(); }
};

} // namespace

void RegisterLayerBindings()
{
    // Starting from the present bindings keeps the members that are not assigned below. A fresh
    // object would lose what others have already bound.
    SideDataBindings side = TheSideDataBindings();
    side.ProgSide = gDsrcProgSide;
    side.StandardM = gDsrcStandardM;
    side.StandardD = gDsrcStandardD;
    side.NcCompM = gDsrcNcCompM;
    side.NcCompD = gDsrcNcCompD;
    side.JtData = gDsrcJtData;
    side.CompTypes = gdsCompType;
    side.NgYJ = gdsNgYJ;
    // The data set passed in is not used; like the run's hook, this goes by the row the side list
    // stands on.
    side.LoadSideView = [](TClientDataSet &) { LoadCurrentSide(); };
    SetSideDataBindings(std::move(side));

    // The grab picture and the light group are bound by the camera start-up; the rest is added.
    MarkSearchBindings marks = TheMarkSearchBindings();
    // The settings are read at each call, so a calibration changed later is seen by the next mark
    // search without binding again.
    marks.CalibratedResolution = [](double &pixelsPerMmX, double &pixelsPerMmY, double &lensAngle) {
        pixelsPerMmX = gAoiSys.PixelsPerMmX;
        pixelsPerMmY = gAoiSys.PixelsPerMmY;
        lensAngle = gAoiSys.LensAngle;
    };
    marks.PollMachineIO = [] {
        if (gThreadManage)
            gThreadManage->PollMachineIO();
    };
    // Without a thread manager no dialog can be shown and the answer is true; otherwise the
    // dialog's own result is passed on.
    marks.PauseDialog = [] { return !gThreadManage || gThreadManage->ShowPauseDialog(); };
    marks.HideMarkBox = [] {
        if (gFormPublicFunc)
            gFormPublicFunc->HideMarkBox();
    };
    marks.ShowInFieldView = [](const Bitmap24 &picture) {
        if (gFormPublicFunc)
            gFormPublicFunc->ShowFieldPicture(picture);
    };
    marks.ShowSideInfo = [] {
        if (gFormPublicFunc)
            gFormPublicFunc->ShowSideCounts();
    };
    marks.SetBoardMoved = [] { gBoardMoved = 1; };
    marks.SetRunKind = [](int runKind) { SetRunKind(runKind); };
    SetMarkSearchBindings(std::move(marks));

    // Static, because only the address is handed over: the host must outlive this function and
    // stay valid until the release sets the pointer to null. The same holds for the helper host
    // below.
    static MainProgramOpenHost programOpenHost;
    SetProgramOpenHost(&programOpenHost);
    static MainStandardHelperHost standardHelperHost;
    SetStandardHelperHost(&standardHelperHost);

    OfflineExportBindings offline = TheOfflineExportBindings();
    offline.SetRunKind = [](int runKind) { SetRunKind(runKind); };
    // Read at call time, so a model set after this registration is still reported correctly.
    offline.MachineModel = [] { return gMachineModel.load(); };
    SetOfflineExportBindings(std::move(offline));
}

// The mark search and offline export bindings keep their callbacks: these capture nothing and read
// the globals when called. The table pointers are held by value and would dangle once the tables
// are freed, so they must be cleared before that.
void ReleaseLayerBindings()
{
    SideDataBindings side = TheSideDataBindings();
    side.ProgSide = side.StandardM = side.StandardD = side.NcCompM = side.NcCompD = side.JtData = nullptr;
    side.CompTypes = nullptr;
    side.NgYJ = nullptr;
    side.LoadSideView = nullptr;
    SetSideDataBindings(std::move(side));
    SetProgramOpenHost(nullptr);
    SetStandardHelperHost(nullptr);
}
