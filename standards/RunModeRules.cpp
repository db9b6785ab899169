/*
 * Turns the run-mode globals into plain control state, keeps that state consistent while it is
 * edited, and turns it back into values to store. FromGlobals fills the controls, the Clicked
 * functions adjust them in place, Confirm reduces them to a RunModeValues without touching any
 * global, and Apply writes that to the settings file and the globals. Confirm repeats the
 * offline-debug and after-test rules itself, so these hold in its result whichever click handlers
 * ran before.
 */
#include "standards/RunModeRules.h"

#include "foundation/RunMode.h"
#include "foundation/StartupData.h"
#include "machine/RunState.h"
#include "platform/ini/IniFile.h"

namespace RunModeRules {

namespace {

// Clears the whole group before setting one entry, so at most one button stays checked. With mode
// -1 or 6 nothing is checked, which StudyModeOf and PauseModeOf then read as mode 1.
void CheckAlone(std::array<bool, 6> &group, int mode)
{
    group.fill(false);
    if (mode >= 0 && mode < 6)
        group[static_cast<size_t>(mode)] = true;
}

} // namespace

int StudyModeOf(const std::array<bool, 6> &study)
{
    // The first checked entry in this order wins: with 0 and 3 both set the result is 3. Mode 1 is
    // not tested because it is the fallback.
    for (int mode : {5, 4, 3, 2, 0})
        if (study[static_cast<size_t>(mode)])
            return mode;
    return kStudyNone;
}

int PauseModeOf(const std::array<bool, 6> &pause)
{
    // Unlike the study order, 0 comes before 3 and 2 here, so 0 and 3 both set give 0.
    for (int mode : {5, 4, 0, 3, 2})
        if (pause[static_cast<size_t>(mode)])
            return mode;
    return kPauseNone;
}

int PositionModeOf(int index)
{
    return index == 1 || index == 2 ? index : 0;
}

void SetStudyMode(RunModeControls &controls, int mode)
{
    CheckAlone(controls.study, mode);
}

void SetPauseMode(RunModeControls &controls, int mode)
{
    CheckAlone(controls.pause, mode);
}

RunModeControls FromGlobals(bool offlineStation, bool conveyorMachine)
{
    // Must come before the loads below, so that the check box is filled from the cleared global.
    if (offlineStation)
        gOfflineDebug = false;
    RunModeControls c;
    c.offlineDebugEnabled = !offlineStation;
    c.outputInfoEnabled = conveyorMachine;
    SetStudyMode(c, gStudyMode.load());
    SetPauseMode(c, gPauseMode.load());
    c.positionIndex = gPositionMode.load();
    c.studyQty = gStudyQty.load();
    c.studyCompQty = gStudyCompQty.load();
    c.pauseCompQty = gPauseCompQty.load();
    c.pauseErrorRange = gPauseErrorRange.load();
    c.batchStudy = gBatchStudy.load();
    c.offlineDebug = gOfflineDebug.load();
    c.notSaveToDB = gDebugNotSaveToDB.load();
    c.outputInfo = gAutoOutputSignals.load();
    c.pcbNotMoveOut = gPcbNotMoveOut.load();
    c.viewJt = gShowFovImage.load();
    c.inspectAgain = gInspectAgain.load();
    c.deriveFirst = gDeriveFirst.load();
    return c;
}

void BatchStudyClicked(RunModeControls &controls)
{
    // Unticking enables the panel again but does not bring back the pause mode that ticking
    // replaced.
    controls.pausePanelEnabled = !controls.batchStudy;
    if (controls.batchStudy)
        SetPauseMode(controls, kPauseNone);
}

void StudyNoneClicked(RunModeControls &controls)
{
    controls.batchStudy = false;
    controls.pausePanelEnabled = true;
}

void OfflineDebugClicked(RunModeControls &controls, bool offlineStation)
{
    if (!controls.offlineDebug)
        return;
    // StudyNoneClicked does not check the radio button itself, so the mode is set first.
    if (!(controls.study[kStudyAfterTest] && offlineStation)) {
        SetStudyMode(controls, kStudyNone);
        StudyNoneClicked(controls);
    }
    SetPauseMode(controls, kPauseNone);
}

void StudyAfterTestClicked(RunModeControls &controls)
{
    SetPauseMode(controls, kPauseNone);
    controls.pausePanelEnabled = false;
}

RunModeValues Confirm(const RunModeControls &c, bool offlineStation, bool autoOutputSignalsNow)
{
    RunModeValues v;
    v.writeSettings = c.outputInfo != autoOutputSignalsNow;
    v.offlineDebug = c.offlineDebug;
    v.studyMode = StudyModeOf(c.study);
    v.pauseMode = PauseModeOf(c.pause);
    // For example, offline debugging with study mode 3 and pause mode 2 yields 1 and 1.
    if (v.offlineDebug) {
        if (!(v.studyMode == kStudyAfterTest && offlineStation))
            v.studyMode = kStudyNone;
        v.pauseMode = kPauseNone;
    }
    if (v.studyMode == kStudyAfterTest)
        v.pauseMode = kPauseNone;
    v.batchStudy = c.batchStudy;
    v.positionMode = PositionModeOf(c.positionIndex);
    v.pcbNotMoveOut = c.pcbNotMoveOut;
    v.showFovImage = c.viewJt;
    v.studyQty = c.studyQty;
    v.studyCompQty = c.studyCompQty;
    v.pauseCompQty = c.pauseCompQty;
    v.pauseErrorRange = c.pauseErrorRange;
    v.autoOutputSignals = c.outputInfo;
    v.inspectAgain = c.inspectAgain;
    v.deriveFirst = c.deriveFirst;
    v.debugNotSaveToDB = c.notSaveToDB;
    return v;
}

bool Apply(const RunModeValues &v, const QString &settingsFile)
{
    // Stays true when no write is requested, so false means only a failed write.
    bool written = true;
    if (v.writeSettings) {
        TIniFile ini(settingsFile);
        ini.BeginBatch();
        ini.WriteBool(QStringLiteral("Set"), QStringLiteral("AutoOutputInfo"), v.autoOutputSignals);
        ini.WriteBool(QStringLiteral("Set"), QStringLiteral("DebugNotSaveToDB"), v.debugNotSaveToDB);
        written = ini.EndBatch();
    }
    // The globals take the new values even when the file write failed.
    gOfflineDebug = v.offlineDebug;
    gStudyMode = v.studyMode;
    gPauseMode = v.pauseMode;
    gBatchStudy = v.batchStudy;
    gPositionMode = v.positionMode;
    gPcbNotMoveOut = v.pcbNotMoveOut;
    gShowFovImage = v.showFovImage;
    gStudyQty = v.studyQty;
    gStudyCompQty = v.studyCompQty;
    gPauseCompQty = v.pauseCompQty;
    gPauseErrorRange = v.pauseErrorRange;
    gAutoOutputSignals = v.autoOutputSignals;
    gInspectAgain = v.inspectAgain;
    gDeriveFirst = v.deriveFirst;
    gDebugNotSaveToDB = v.debugNotSaveToDB;
    return written;
}

} // namespace RunModeRules
