#pragma once
// The driver of the simulated camera: tCamera over the camera of the simulated machine
// (TheSimWorld), which renders the field seen at the stage position from the board picture and
// delivers it on its own thread 20-60 ms after the trigger. The resolution follows the shutter
// preset (the machine's resolution index) through the simulated machine's settings; a board
// picture file named there replaces the generated board.

#include "machine/devices/Camera.h"
#include "vision/Bitmap24.h"

#include <mutex>

class SimWorld;

inline const char *const kSimCameraName = "Simulated Camera";

// Sets the simulated machine up for a camera at this shutter preset (resolution index): its clock,
// the board of the settings and where it lies, the camera's optics. False, with why, when the board
// picture file cannot be read; the board then stays as it was.
bool PrepareSimulatedMachine(int shutterPreset, QString &error);

class tSimCamera : public tStrobedCamera
{
public:
    tSimCamera();
    ~tSimCamera() override;

    bool Open(bool showMessage) override;
    bool IsOpen() override { return m_open; }
    void Close() override;
    bool Trigger(int tries, Bitmap24 &bitmap) override;
    bool FrameReady() override;
    void AfterTrigger() override;
    // Returns whether the frame arrived within the time-out.
    bool Snap(Bitmap24 &bitmap, uint32_t timeoutMs, int tries) override;
    void SetShutterPreset(int index) override;
    QString GetName() override { return kSimCameraName; }
    void SetExposureMode(int mode) override;

    // Why the last Open failed (empty after a successful one).
    QString LastError() const { return m_lastError; }

private:
    SimWorld &m_world;
    bool m_open = false;
    std::mutex m_mutex; // guards the fields below, taken by Trigger and FrameReady
    Bitmap24 *m_target = nullptr;
    uint64_t m_awaited = 0; // number of the trigger whose frame is awaited; 0 none
    bool m_ready = false;
    Bitmap24 m_ownBitmap; // the target until the first trigger
    QString m_lastError;
};
