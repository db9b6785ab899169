#pragma once
// The image thread of the run engine, tDoImage: one for the engine's lifetime. For each field
// message of the motion thread it waits the rest of the settle time, grabs into gGrabBitmap,
// reads the stage position at the grab into the camera position entry, releases the motion thread
// (for the last position only after its picture is on the stack), waits for the frame, stitches
// grouped positions and pushes the pictures onto the image stack. A frame that does not come is
// reported to the motion thread, which takes the picture again; no picture of a failed grab is
// ever pushed. Between runs it polls the machine inputs. Grab, position read, frame poll and I/O
// poll run on the user-interface thread through UiDispatcher::Synchronize.

#include "machine/FieldStitch.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stop_token>

class tThreadManage;
struct ThreadMessage;

class tDoImage
{
public:
    explicit tDoImage(tThreadManage &engine);
    tDoImage(const tDoImage &) = delete;
    tDoImage &operator=(const tDoImage &) = delete;

    // The thread's body, until stop is requested.
    void Execute(std::stop_token stop);

    // User-interface thread, at the start of a run: the stitching starts afresh and the camera's
    // sizes and resolutions of this run are taken.
    void PrepareRun(const StitchOptics &optics, uint32_t settleTimeMs);
    // Motion thread, right before it posts a field message: the start of the settle time.
    void SetSettleStart(int64_t counter) { m_settleStart.store(counter); }
    // A field message is being handled (the motion thread's drain waits for it).
    bool Busy() const { return m_busy.load(); }

    static constexpr int kFrameWaitMs = 800;

private:
    // One step: handles a message if one is waiting; false when none was.
    bool HandleFieldMessage(std::stop_token stop);
    void HandleField(const ThreadMessage &msg, std::stop_token stop);
    void IdlePoll();
    bool PushToStack(int index, const Bitmap24 &picture, std::stop_token stop);
    void SignalGrabbed();
    void CameraReady();

    tThreadManage &m_engine;

    double m_actualX = 0;
    double m_actualY = 0;
    bool m_frameReady = false;
    FieldStitch m_stitch; // group picture, search area, strip, anchor, previous group
    int m_currentIndex = 0;
    uint32_t m_lastPoll = 0;
    uint32_t m_lastIdle = 0;
    std::atomic<int64_t> m_settleStart{0};

    std::mutex m_runMutex; // guards the three below, written by PrepareRun
    StitchOptics m_optics;
    uint32_t m_settleTimeMs = 40;
    bool m_resetPending = false;

    std::atomic<bool> m_busy{false};
};
