#pragma once
// The driver of the 2456 × 2058 GigE colour camera through its maker's factory library. The camera
// runs a frame stream; each picture is asked for by a software trigger and arrives as a raw Bayer
// frame on the library's stream thread, which converts it and hands it over (FrameHandOver).
// The exposure is the camera's fixed preset: the shutter preset and exposure mode are only stored.

#include "machine/devices/Camera.h"
#include "machine/devices/FrameHandOver.h"
#include "platform/devices/jai/JaiFactory.h"
#include "vision/Bitmap24.h"

#include <cstdint>

inline const char *const kJaiCameraName = "JAI5000GE";
inline const char *const kNoJaiCameraText = "There is no camera";

class tJAI500GE : public tStrobedCamera
{
public:
    static constexpr int kWidth = 2456;
    static constexpr int kHeight = 2058;

    tJAI500GE();
    ~tJAI500GE() override;

    bool Open(bool showMessage) override;
    // Every step of the open succeeded.
    bool IsOpen() override { return m_open; }
    void Close() override;
    bool Trigger(int tries, Bitmap24 &bitmap) override;
    bool FrameReady() override { return m_frames.Ready(); }
    void AfterTrigger() override;
    // True only when the frame of this snap's trigger arrived within the time-out.
    bool Snap(Bitmap24 &bitmap, uint32_t timeoutMs, int tries) override;
    void SetShutterPreset(int index) override;
    QString GetName() override { return kJaiCameraName; }
    void SetExposureMode(int mode) override;

private:
    static void OnFrame(void *object, JaiImage *raw);
    void Frame(const JaiImage &raw);
    bool OpenSteps(bool showMessage);
    // Releases the camera (which stops its stream), the conversion image and the factory.
    void ReleaseHandles();

    bool m_open = false;
    JaiFactoryHandle m_factory = nullptr;
    JaiCameraHandle m_camera = nullptr;
    JaiThreadHandle m_streamThread = nullptr;
    // Touched by the stream thread only, and by ReleaseHandles once the stream has stopped.
    JaiImage m_conversion;
    bool m_conversionAllocated = false;
    uint64_t m_triggers = 0; // successful triggers since the stream opened: the frames' numbers
    FrameHandOver m_frames;
    Bitmap24 m_ownBitmap; // the target until the first trigger
};
