#pragma once
// The run engine, gThreadManage: one object made by the machine program's main block after the
// hardware is set up and freed at shut-down. This is its frame: creation and destruction and the
// running flag; the threads, the image stack, the result tables and the learn hand-over join it
// with the run issues. Also the run-state record gUI, the machine model code and the two work
// pictures the start-up makes. User-interface thread unless a line says otherwise.

#include "vision/Bitmap24.h"

#include <atomic>
#include <cstdint>

// The run-state record: what kind of run is active (0 none) and whether the logged-in user may edit.
struct TUI
{
    std::atomic<uint8_t> runKind{0};
    std::atomic<bool> editAllowed{false};
};
extern TUI gUI;

// The machine model code of this program: no stage encoders and no conveyor, so every
// model-dependent branch of the run engine stays off.
constexpr int kZep970MachineModel = 970;
extern std::atomic<int> gMachineModel;

// The camera work picture that grabs go into, and the picture the standard windows load a
// standard's picture into; both empty until used, kept until the process ends.
extern Bitmap24 gGrabBitmap;
extern Bitmap24 gStdPicture;

class tThreadManage
{
public:
    // Marks the standards as changed, so the first run takes fresh copies of the standard tables.
    tThreadManage();
    ~tThreadManage();
    tThreadManage(const tThreadManage &) = delete;
    tThreadManage &operator=(const tThreadManage &) = delete;

    bool IsRunning() const { return m_running; }

private:
    bool m_running = false;
};

extern tThreadManage *gThreadManage;
