#pragma once
// How a camera driver hands a frame from its library's thread to the caller: each trigger names the
// caller's bitmap and the number of the frame it awaits; the library's thread stores only that
// frame, in the driver's own buffer; the caller's thread copies it into its bitmap under the lock
// when it asks whether the frame is ready. A frame that comes after its trigger was given up or
// replaced is dropped, so it never writes a bitmap the caller may be reading.

#include "vision/Bitmap24.h"

#include <cstdint>
#include <functional>
#include <mutex>

class FrameHandOver
{
public:
    // A new trigger: target receives frame number (0: none awaited); the ready flag clears.
    void Await(Bitmap24 *target, uint64_t number);
    // On the library's thread: when number is the awaited frame and has not come yet, fill writes
    // it into the driver's buffer and true is answered; otherwise nothing is written.
    bool Offer(uint64_t number, const std::function<void(Bitmap24 &buffer)> &fill);
    // On the caller's thread: the awaited frame has come (and is now in the target bitmap).
    bool Ready();
    // Whether a bitmap is named for the next frame.
    bool HasTarget();

private:
    std::mutex m_mutex;
    Bitmap24 *m_target = nullptr;
    uint64_t m_awaited = 0;
    bool m_arrived = false; // the awaited frame is in m_buffer
    bool m_ready = false;   // and copied into the target
    Bitmap24 m_buffer;
};
