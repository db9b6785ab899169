#pragma once
// The driver of the 1628 × 1236 colour camera through its maker's device library and Bayer
// conversion. Exposure and gain come from a preset table chosen by the shutter preset (the
// machine's resolution index) and adjusted by the exposure mode. Each trigger takes one shot; the
// library's thread calls back with the raw frame, which is converted and handed over
// (FrameHandOver).

#include "machine/devices/Camera.h"
#include "machine/devices/FrameHandOver.h"
#include "platform/devices/hv/HvDevice.h"
#include "vision/Bitmap24.h"

#include <array>
#include <cstdint>
#include <vector>

inline const char *const kSv2000fcCameraName = "SV2000FC Camera";

class tSV2000FCCamera : public tStrobedCamera
{
public:
    static constexpr int kWidth = 1628;
    static constexpr int kHeight = 1236;

    struct Preset
    {
        int exposure; // ms
        int gain;
    };
    static constexpr std::array<Preset, 4> kPresets = {{{6, 250}, {12, 250}, {18, 310}, {6, 125}}};

    tSV2000FCCamera();
    ~tSV2000FCCamera() override;

    bool Open(bool showMessage) override;
    bool IsOpen() override { return m_open; }
    void Close() override;
    bool Trigger(int tries, Bitmap24 &bitmap) override;
    bool FrameReady() override { return m_frames.Ready(); }
    // Exposure + 10 ms.
    void AfterTrigger() override;
    // Waits the whole time-out, then looks for the frame five times 2 ms apart.
    bool Snap(Bitmap24 &bitmap, uint32_t timeoutMs, int tries) override;
    void SetShutterPreset(int index) override;
    QString GetName() override;
    void SetExposureMode(int mode) override;

    // The exposure last sent to the camera, ms.
    double Exposure() const { return m_exposure; }

private:
    static int OnSnap(HvSnapInfo *info);
    void Snapped(uint64_t frameNumber);
    bool OpenSteps();
    void ApplyPreset();

    bool m_open = false;
    double m_exposure = 6.0;
    HvHandle m_device = nullptr;
    std::vector<uint8_t> m_raw; // the snap buffer the library writes
    std::vector<uint8_t> m_rgb; // its conversion, rows bottom-up
    std::array<uint8_t, 256> m_lutRed{}, m_lutGreen{}, m_lutBlue{};
    uint64_t m_shots = 0; // successful shots since the snap started: the frames' numbers
    FrameHandOver m_frames;
};
