#pragma once
// Our stand-in for the device library of the SV2000FC camera and its Bayer conversion, as far as
// the camera driver uses them, with the simulated machine's camera behind them. A status of kHvOk
// is success.
//
// The simulated device (TheHvSim) logs every control call; after HVStartSnap each HVTriggerShot
// makes one exposure at the stage position, and once the programmed exposure time and the frame
// delay of the simulated machine have passed, the library's thread writes the raw frame (Bayer,
// one byte a pixel, red at even rows and columns, rows top-down) into the snap buffer and calls
// the snap callback. Lost and delayed frames come from the simulated machine.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

using HvStatus = int32_t;
inline constexpr HvStatus kHvOk = 0;
inline constexpr HvStatus kHvErrorNoDevice = -1;
inline constexpr HvStatus kHvErrorInvalidHandle = -2;
inline constexpr HvStatus kHvErrorInvalidParameter = -3;
inline constexpr HvStatus kHvErrorNotSnapping = -4;
inline constexpr HvStatus kHvErrorTrigger = -5;

struct HvDevice;
using HvHandle = HvDevice *;

// What the snap callback is given: the context of HVOpenSnap, the buffer index and the number of
// the exposure since HVStartSnap.
struct HvSnapInfo
{
    void *context = nullptr;
    int bufferIndex = 0;
    uint64_t frameNumber = 0;
};
using HvSnapProc = int (*)(HvSnapInfo *info);

// Information kinds of HVGetDeviceInfo.
inline constexpr int kHvInfoResolution = 1; // two 32-bit values: width, height

HvStatus BeginHVDevice(int number, HvHandle *device);
HvStatus EndHVDevice(HvHandle device);
// size: in the buffer's size in bytes, out the bytes written.
HvStatus HVGetDeviceInfo(HvHandle device, int kind, void *buffer, int *size);
HvStatus HVSetSnapMode(HvHandle device, int mode);
HvStatus HVCommand(HvHandle device, int code, void *context, int *length);
HvStatus HVADCControl(HvHandle device, uint8_t kind, uint32_t value);
// Kind 2 sets the exposure time in ms.
HvStatus HVAECControl(HvHandle device, uint8_t kind, uint32_t value);
HvStatus HVAGCControl(HvHandle device, uint8_t kind, uint32_t value);
HvStatus HVSetOutputWindow(HvHandle device, int x, int y, int width, int height);
HvStatus HVOpenSnap(HvHandle device, HvSnapProc proc, void *context);
// buffers: count frame buffers of width × height bytes of the output window.
HvStatus HVStartSnap(HvHandle device, uint8_t **buffers, int count);
HvStatus HVTriggerShot(HvHandle device);
HvStatus HVCloseSnap(HvHandle device);

// Converts a raw frame of the given Bayer layout (4: red at even rows and columns) to blue, green,
// red bytes through the three lookup tables. Conversion 0 interpolates bilinearly. With flip
// set the rows come out bottom-up, as in a device-independent bitmap.
HvStatus ConvertBayer2Rgb(uint8_t *destination, const uint8_t *source, int width, int height, int conversion,
                          const uint8_t *lutRed, const uint8_t *lutGreen, const uint8_t *lutBlue, bool flip,
                          int layout);

// The simulated device behind the library.
class HvSim
{
public:
    static constexpr int kDeviceWidth = 1628;
    static constexpr int kDeviceHeight = 1236;

    // Not connected, the device's own size, no trigger failing, log empty.
    void Reset();
    void SetConnected(bool connected);
    bool Connected() const;
    // The size the device reports and delivers.
    void SetDeviceSize(int width, int height);
    // The next count HVTriggerShot calls fail.
    void FailNextTriggers(int count);
    // One entry a control call: "AEC 2 8", "AGC 16 20", "ADC 2 0", "Command 21 16384", "SnapMode 1",
    // "Window 0 0 1628 1236", "OpenSnap", "StartSnap 1", "Trigger", "CloseSnap".
    std::vector<std::string> Calls() const;
    void ClearCalls();

    // The library's side: logs a call; takes one of the failures asked for.
    void Log(std::string entry);
    bool TakeTriggerFailure();
    void DeviceSize(int &width, int &height) const;

private:

    mutable std::mutex m_mutex;
    bool m_connected = false;
    int m_width = kDeviceWidth;
    int m_height = kDeviceHeight;
    int m_failTriggers = 0;
    std::vector<std::string> m_calls;
};

HvSim &TheHvSim();
