#pragma once
// The run mode: how the run engine studies, pauses and positions, set by the mode window and read
// by the run engine, the dispatcher and the learning windows. Written on the user-interface thread
// only while no inspection runs; worker threads read them as atomics.

#include <QString>
#include <atomic>
#include <functional>

extern std::atomic<int> gStudyMode;       // 0 all, 1 none, 2 limited quantity, 3 by NC data, 4 appointed, 5 after the test
extern std::atomic<int> gStudyQty;        // study quantity of limited study
extern std::atomic<int> gStudyCompQty;    // study component quantity
extern std::atomic<int> gPauseMode;       // 0 all, 1 none, 2 on NG, 3 on OK, 4 by NC data, 5 error range above threshold
extern std::atomic<int> gPauseCompQty;    // pause component quantity
extern std::atomic<int> gPauseErrorRange; // error-range threshold of pause mode 5
extern std::atomic<bool> gLoopTest;       // automatic (loop) test instead of manual test
extern std::atomic<int> gNgReviewMode;    // 0 nowhere, 1 review station over the network, 2 local review window
extern std::atomic<int> gPositionMode;    // 0 off, 1 after a correct test, 2 always
extern std::atomic<bool> gInspectAgain;   // second test
extern std::atomic<bool> gDeriveFirst;    // newly derived standards are learned first
extern std::atomic<bool> gBatchStudy;     // learn records go to the batch-study window

namespace RunMode {

// The run-mode defaults (study none, pause none, review locally, no positioning); gBatchStudy stays.
void ResetRunMode();
// The status-bar text of the current run mode: study part, " ", pause part, " ", position part.
QString RunModeStatusText();
// Where ShowRunModeStatus puts its text: the main window's status panel 5, registered at start-up.
using StatusSink = std::function<void(const QString &text)>;
void SetStatusSink(StatusSink sink);
void ShowRunModeStatus();

} // namespace RunMode
