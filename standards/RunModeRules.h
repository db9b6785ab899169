#pragma once
// The rules of the run-mode dialog without its widgets: the controls' state as plain values, which
// mode the radio buttons stand for, how ticking one choice changes the others, and what confirming
// stores in the run-mode globals and in SPCIni.Ini.

#include <QString>

#include <array>

struct RunModeControls
{
    // Study radio buttons by mode: all, none, limited, by NC data, appointed, after the test.
    std::array<bool, 6> study{};
    // Pause radio buttons by mode: all, none, on error, on correct, by NC data, error range.
    std::array<bool, 6> pause{};
    int positionIndex = 0;
    int studyQty = 100;
    int studyCompQty = 0;
    int pauseCompQty = 0;
    int pauseErrorRange = 18;
    bool batchStudy = false;
    bool offlineDebug = false;
    bool notSaveToDB = false;
    bool outputInfo = false;
    bool pcbNotMoveOut = false;
    bool viewJt = false;
    bool inspectAgain = false;
    bool deriveFirst = false;
    bool offlineDebugEnabled = true;
    bool outputInfoEnabled = false;
    bool pausePanelEnabled = true;
};

// What a confirmation stores.
struct RunModeValues
{
    int studyMode = 1;
    int pauseMode = 1;
    int positionMode = 0;
    int studyQty = 100;
    int studyCompQty = 0;
    int pauseCompQty = 0;
    int pauseErrorRange = 18;
    bool batchStudy = false;
    bool offlineDebug = false;
    bool debugNotSaveToDB = false;
    bool autoOutputSignals = false;
    bool pcbNotMoveOut = false;
    bool showFovImage = false;
    bool inspectAgain = false;
    bool deriveFirst = false;
    // The two [Set] keys are written only when the output check box changed.
    bool writeSettings = false;
};

namespace RunModeRules {

inline constexpr int kStudyAll = 0, kStudyNone = 1, kStudyAfterTest = 5;
inline constexpr int kPauseAll = 0, kPauseNone = 1;

// The mode the checked radio button stands for, by the dialog's priorities.
int StudyModeOf(const std::array<bool, 6> &study);
int PauseModeOf(const std::array<bool, 6> &pause);
// The positioning item 1 or 2, anything else 0.
int PositionModeOf(int index);
// Checks the radio button of a mode alone; a mode outside the table checks none.
void SetStudyMode(RunModeControls &controls, int mode);
void SetPauseMode(RunModeControls &controls, int mode);

// The controls as the dialog shows them from the run-mode globals. In the offline station offline
// debugging is switched off (also in its global) and its box disabled; the output box is enabled
// only on conveyor machines.
RunModeControls FromGlobals(bool offlineStation, bool conveyorMachine);

// Keeping the choices consistent while editing.
void BatchStudyClicked(RunModeControls &controls);
void StudyNoneClicked(RunModeControls &controls);
void OfflineDebugClicked(RunModeControls &controls, bool offlineStation);
void StudyAfterTestClicked(RunModeControls &controls);

RunModeValues Confirm(const RunModeControls &controls, bool offlineStation, bool autoOutputSignalsNow);
// Stores the values in the globals and, when asked, the two keys in section [Set] of the settings
// file (one replace of the file). False when the settings file could not be written.
bool Apply(const RunModeValues &values, const QString &settingsFile);

} // namespace RunModeRules
