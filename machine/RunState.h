#pragma once
// The run-state flags of the machine program: what the machine is doing and the switches of the
// editing side that a run reads. Written on the user-interface thread; worker threads read them, so
// each is an atomic.

#include <atomic>
#include <cstdint>

// What the machine is doing: 0 idle, 1 test, 2 miniature scan, 3 offline data scan, 4 barcode
// picture, 5 calibration, 7 side settings window, 8 side flag editor, 10 mark editor. Any value but
// 0 keeps a test from starting and the main window from closing.
extern std::atomic<int> gActivity;
extern std::atomic<bool> gTestRunning;   // a test is running: editing handlers do nothing
extern std::atomic<uint8_t> gBoardMoved; // the board moved since the last mark correction
extern std::atomic<bool> gEditMode;      // the logged-in user is not an operator
extern std::atomic<bool> gNcFollow;      // the component data window follows the current component

// Switches of the run-mode window that the engine reads.
extern std::atomic<bool> gPcbNotMoveOut; // the board stays in place after a test
extern std::atomic<bool> gShowFovImage;  // show each field picture during the run
extern std::atomic<bool> gOfflineDebug;  // offline debugging by a station
// Set by the engine at the start of a run: study mode 1 and pause mode 1 (no learning, no pausing).
extern std::atomic<bool> gUnattendedRun;
// Automatic (loop) test selected in the main window; the same flag as gLoopTest of the run mode.
extern std::atomic<bool> &gAutoTest;

// Run kinds of gActivity.
enum : int {
    kActivityIdle = 0,
    kActivityTest = 1,
    kActivityMiniature = 2,
    kActivityOfflineData = 3,
    kActivityBarcodeImage = 4,
    kActivityCalibration = 5,
    kActivitySideSettings = 7,
    kActivitySideFlag = 8,
    kActivityMarkEditor = 10,
};
