/*
 * Serves a camera library's calls from the simulated machine. Control calls are logged in the one
 * HvSim of the process, and the settings needed later are kept in the HvDevice behind the handle.
 * A caller opens the device, sets the output window, registers the callback and starts the snap
 * before it triggers. An accepted trigger makes an exposure and gives it a frame number; Deliver
 * looks that number up on the stream's thread, fills the caller's buffer and calls back. The
 * device's mutex guards what the two threads share.
 */
#include "platform/devices/hv/HvDevice.h"

#include "platform/devices/SimFrameStream.h"
#include "platform/devices/SimWorld.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

struct HvDevice
{
    std::mutex mutex; // guards everything the snap thread reads
    int width = HvSim::kDeviceWidth;
    int height = HvSim::kDeviceHeight;
    // Both stay 0 until HVSetOutputWindow accepts a size, and HVStartSnap refuses to run before
    // that.
    int windowWidth = 0;
    int windowHeight = 0;
    double exposureMs = 0;
    HvSnapProc proc = nullptr;
    void *context = nullptr;
    std::vector<uint8_t *> buffers;
    uint64_t exposures = 0;
    std::map<uint64_t, uint64_t> numbers; // exposure of the simulated machine -> frame since the start
    // Declared last, so it is destroyed first, while the mutex, buffers and numbers that Deliver
    // uses still exist.
    std::unique_ptr<SimFrameStream> stream;

    // Runs on the stream's thread. A frame is dropped without a callback when its exposure has no
    // number, when no buffers are set or when its size differs from the window, since the copy
    // must fit the caller's buffer.
    void Deliver(const SimExposure &e, const cv::Mat &bgr)
    {
        HvSnapInfo info;
        HvSnapProc callback = nullptr;
        {
            std::lock_guard lock(mutex);
            const auto it = numbers.find(e.number);
            if (it == numbers.end() || buffers.empty() || bgr.cols != windowWidth || bgr.rows != windowHeight)
                return;
            info.frameNumber = it->second;
            numbers.erase(it);
            const cv::Mat raw = MosaicBayerRg(bgr);
            // At one byte a pixel the pixel count is also the byte count: 1628 × 1236 gives
            // 2,012,208 bytes. Only the first buffer is filled, which agrees with the bufferIndex
            // of 0 left in info.
            std::memcpy(buffers[0], raw.data, raw.total());
            info.context = context;
            callback = proc;
        }
        // The mutex is released by now, so the callback can call HVTriggerShot, which takes it
        // again, without a deadlock.
        if (callback)
            callback(&info);
    }
};

void HvSim::Log(std::string entry)
{
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(entry));
}

HvStatus BeginHVDevice(int number, HvHandle *device)
{
    if (!device)
        return kHvErrorInvalidParameter;
    HvSim &sim = TheHvSim();
    if (number != 1 || !sim.Connected())
        return kHvErrorNoDevice;
    // The size is copied once, so a later SetDeviceSize reaches only devices opened after it. The
    // caller holds the device until EndHVDevice.
    auto *d = new HvDevice();
    sim.DeviceSize(d->width, d->height);
    *device = d;
    return kHvOk;
}

HvStatus EndHVDevice(HvHandle device)
{
    if (!device)
        return kHvErrorInvalidHandle;
    // The stream calls Deliver through a plain pointer to the device, so it has to end before the
    // delete.
    device->stream.reset();
    delete device;
    return kHvOk;
}

HvStatus HVGetDeviceInfo(HvHandle device, int kind, void *buffer, int *size)
{
    if (!device || !buffer || !size)
        return kHvErrorInvalidParameter;
    if (kind != kHvInfoResolution || *size < 8)
        return kHvErrorInvalidParameter;
    const int32_t values[2] = {device->width, device->height};
    std::memcpy(buffer, values, sizeof values);
    *size = sizeof values;
    return kHvOk;
}

HvStatus HVSetSnapMode(HvHandle device, int mode)
{
    if (!device)
        return kHvErrorInvalidHandle;
    TheHvSim().Log("SnapMode " + std::to_string(mode));
    return kHvOk;
}

HvStatus HVCommand(HvHandle device, int code, void *, int *length)
{
    if (!device)
        return kHvErrorInvalidHandle;
    TheHvSim().Log("Command " + std::to_string(code) + " " + std::to_string(length ? *length : 0));
    return kHvOk;
}

HvStatus HVADCControl(HvHandle device, uint8_t kind, uint32_t value)
{
    if (!device)
        return kHvErrorInvalidHandle;
    TheHvSim().Log("ADC " + std::to_string(kind) + " " + std::to_string(value));
    return kHvOk;
}

HvStatus HVAECControl(HvHandle device, uint8_t kind, uint32_t value)
{
    if (!device)
        return kHvErrorInvalidHandle;
    TheHvSim().Log("AEC " + std::to_string(kind) + " " + std::to_string(value));
    // Other kinds are only logged. The time applies to the triggers that follow.
    if (kind == 2) {
        std::lock_guard lock(device->mutex);
        device->exposureMs = value;
    }
    return kHvOk;
}

HvStatus HVAGCControl(HvHandle device, uint8_t kind, uint32_t value)
{
    if (!device)
        return kHvErrorInvalidHandle;
    TheHvSim().Log("AGC " + std::to_string(kind) + " " + std::to_string(value));
    return kHvOk;
}

HvStatus HVSetOutputWindow(HvHandle device, int x, int y, int width, int height)
{
    if (!device)
        return kHvErrorInvalidHandle;
    TheHvSim().Log("Window " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                   std::to_string(height));
    // A refused window is in the log too. The smallest size, 2 × 2, holds one whole Bayer cell.
    if (x != 0 || y != 0 || width < 2 || height < 2 || width > device->width || height > device->height)
        return kHvErrorInvalidParameter;
    std::lock_guard lock(device->mutex);
    device->windowWidth = width;
    device->windowHeight = height;
    return kHvOk;
}

HvStatus HVOpenSnap(HvHandle device, HvSnapProc proc, void *context)
{
    if (!device || !proc)
        return kHvErrorInvalidParameter;
    TheHvSim().Log("OpenSnap");
    std::lock_guard lock(device->mutex);
    device->proc = proc;
    device->context = context;
    return kHvOk;
}

HvStatus HVStartSnap(HvHandle device, uint8_t **buffers, int count)
{
    if (!device || !buffers || count < 1)
        return kHvErrorInvalidParameter;
    TheHvSim().Log("StartSnap " + std::to_string(count));
    if (!device->proc || device->windowWidth == 0 || device->stream)
        return kHvErrorNotSnapping;
    SimWorld &world = TheSimWorld();
    // Only the size is changed in the copy, so the machine's other optical settings survive.
    // Frames then come in the window's size, as Deliver requires.
    SimCameraOptics optics = world.Optics();
    optics.width = device->windowWidth;
    optics.height = device->windowHeight;
    world.SetOptics(optics);
    {
        // Done before the stream exists, so its first frame meets the new buffers and an empty
        // numbering. Only the pointers are copied; the frame memory stays the caller's and must
        // last until HVCloseSnap.
        std::lock_guard lock(device->mutex);
        device->buffers.assign(buffers, buffers + count);
        device->exposures = 0;
        device->numbers.clear();
    }
    device->stream = std::make_unique<SimFrameStream>(
        world, [device](const SimExposure &e, const cv::Mat &bgr) { device->Deliver(e, bgr); });
    return kHvOk;
}

HvStatus HVTriggerShot(HvHandle device)
{
    if (!device)
        return kHvErrorInvalidHandle;
    HvSim &sim = TheHvSim();
    sim.Log("Trigger");
    // A requested failure is used up even when no snap is running, and it makes no exposure and
    // takes no frame number.
    if (sim.TakeTriggerFailure())
        return kHvErrorTrigger;
    if (!device->stream)
        return kHvErrorNotSnapping;
    // Held from the trigger until the number is stored, so Deliver cannot look the exposure up too
    // early. If the machine's exposure 57 is the first since the start, numbers[57] becomes 1. A
    // frame that never arrives leaves a gap in the numbers.
    std::lock_guard lock(device->mutex);
    const SimExposure e = device->stream->Trigger(device->exposureMs);
    device->numbers[e.number] = ++device->exposures;
    return kHvOk;
}

HvStatus HVCloseSnap(HvHandle device)
{
    if (!device)
        return kHvErrorInvalidHandle;
    TheHvSim().Log("CloseSnap");
    // The mutex must not be held here: Deliver needs it, and waiting for Deliver while holding it
    // would never end.
    device->stream.reset(); // waits for a snap callback in progress
    std::lock_guard lock(device->mutex);
    device->buffers.clear();
    device->proc = nullptr;
    return kHvOk;
}

HvStatus ConvertBayer2Rgb(uint8_t *destination, const uint8_t *source, int width, int height, int conversion,
                          const uint8_t *lutRed, const uint8_t *lutGreen, const uint8_t *lutBlue, bool flip,
                          int layout)
{
    // OpenCV names a pattern by the second row's second and third pixels.
    int code = 0;
    // In layout 4 the second row reads G B G B, so its second and third pixels are B G, which
    // gives the BG code for a pattern that starts with red.
    switch (layout) {
    case 1: // B G / G R
        code = cv::COLOR_BayerRG2BGR;
        break;
    case 2: // G B / R G
        code = cv::COLOR_BayerGR2BGR;
        break;
    case 3: // G R / B G
        code = cv::COLOR_BayerGB2BGR;
        break;
    case 4: // R G / G B
        code = cv::COLOR_BayerBG2BGR;
        break;
    default:
        return kHvErrorInvalidParameter;
    }
    if (!destination || !source || width < 2 || height < 2 || conversion != 0)
        return kHvErrorInvalidParameter;
    const cv::Mat raw(height, width, CV_8UC1, const_cast<uint8_t *>(source));
    cv::Mat out(height, width, CV_8UC3, destination);
    cv::Mat bgr;
    cv::cvtColor(raw, bgr, code);
    if (flip)
        cv::flip(bgr, out, 0);
    else
        bgr.copyTo(out);
    // The tables apply only when all three are given, and each needs 256 entries. Pixels are
    // stored blue first, so index 0 goes through lutBlue.
    if (lutRed && lutGreen && lutBlue) {
        for (int y = 0; y < height; ++y) {
            cv::Vec3b *row = out.ptr<cv::Vec3b>(y);
            for (int x = 0; x < width; ++x)
                row[x] = cv::Vec3b(lutBlue[row[x][0]], lutGreen[row[x][1]], lutRed[row[x][2]]);
        }
    }
    return kHvOk;
}

bool HvSim::TakeTriggerFailure()
{
    // Test and decrement share one lock, so two triggers cannot take the same failure.
    std::lock_guard lock(m_mutex);
    if (m_failTriggers <= 0)
        return false;
    --m_failTriggers;
    return true;
}

void HvSim::DeviceSize(int &width, int &height) const
{
    std::lock_guard lock(m_mutex);
    width = m_width;
    height = m_height;
}

void HvSim::Reset()
{
    std::lock_guard lock(m_mutex);
    m_connected = false;
    m_width = kDeviceWidth;
    m_height = kDeviceHeight;
    m_failTriggers = 0;
    m_calls.clear();
}

void HvSim::SetConnected(bool connected)
{
    std::lock_guard lock(m_mutex);
    m_connected = connected;
}

bool HvSim::Connected() const
{
    std::lock_guard lock(m_mutex);
    return m_connected;
}

void HvSim::SetDeviceSize(int width, int height)
{
    std::lock_guard lock(m_mutex);
    m_width = width;
    m_height = height;
}

void HvSim::FailNextTriggers(int count)
{
    std::lock_guard lock(m_mutex);
    m_failTriggers = std::max(0, count);
}

std::vector<std::string> HvSim::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void HvSim::ClearCalls()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

HvSim &TheHvSim()
{
    static HvSim sim;
    return sim;
}
