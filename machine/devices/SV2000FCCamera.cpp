/*
 * Runs the camera from the library's set-up calls to the finished bitmap. Open configures the
 * device and starts a snap into m_raw; Trigger first tells m_frames which shot number and bitmap
 * are awaited, then fires. The library calls OnSnap on its own thread, and Snapped converts m_raw
 * into m_rgb and offers it under its frame number. That number must match m_shots, which restarts
 * with each snap and counts only successful triggers.
 */
#include "machine/devices/SV2000FCCamera.h"

#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/TimeLapse.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcSv2000fc, "aoi.machine.camera.sv2000fc")

namespace {

// Control codes and command numbers of the device library.
constexpr uint8_t kAecMode = 3;
constexpr uint8_t kAecExposure = 2;
constexpr uint8_t kAgcGain = 2;
constexpr uint8_t kAgc16 = 16;
constexpr uint8_t kAgc19 = 19;
constexpr uint8_t kAdcLevel = 2;
constexpr int kCommandLut = 21;
constexpr int kCommand17 = 17;
constexpr int kCommand128 = 128;
constexpr int kLayoutRedFirst = 4;

// The 12-bit to 8-bit table of the camera's output.
struct LutCommand
{
    // HVCommand gets this struct by address, so the order and sizes of the fields matter; the
    // table must live until the call returns.
    uint32_t channel;
    const uint32_t *table;
    uint32_t bytes;
};

} // namespace

tSV2000FCCamera::tSV2000FCCamera()
    : m_raw(size_t(kWidth) * kHeight), m_rgb(size_t(kWidth) * kHeight * 3)
{
    // Identity tables, so the Bayer conversion leaves the colour values unchanged.
    for (int i = 0; i < 256; ++i)
        m_lutRed[i] = m_lutGreen[i] = m_lutBlue[i] = static_cast<uint8_t>(i);
}

tSV2000FCCamera::~tSV2000FCCamera()
{
    Close();
}

void tSV2000FCCamera::ApplyPreset()
{
    // Only the table index is clamped: a preset of 7 uses the fourth entry, while m_shutterPreset
    // stays 7.
    const Preset &preset = kPresets[std::clamp(m_shutterPreset, 0, 3)];
    int v = preset.exposure;
    int agc16 = 20, agc19 = 1;
    if (m_exposureMode == 1) {
        // Divides first in whole numbers, exact for the present table because its exposures are
        // multiples of 3: 18 becomes 24.
        v = v / 3 * 4;
    } else if (m_exposureMode == 2) {
        v = v * 2;
        agc16 = 31;
        agc19 = 5;
    }
    // Stored even without a device, so a choice made while closed already counts for AfterTrigger;
    // OpenSteps calls this method again to send it.
    m_exposure = v;
    if (!m_device)
        return;
    try {
        HVAECControl(m_device, kAecMode, 1);
        HVAECControl(m_device, kAecExposure, static_cast<uint32_t>(v));
        HVAGCControl(m_device, kAgcGain, static_cast<uint32_t>(preset.gain));
        HVAGCControl(m_device, kAgc16, static_cast<uint32_t>(agc16));
        HVAGCControl(m_device, kAgc19, static_cast<uint32_t>(agc19));
    } catch (...) {
    }
}

bool tSV2000FCCamera::OpenSteps()
{
    // A failure in a later step leaves m_device set. The next Open or Close ends it, since both
    // test the handle and not m_open.
    if (BeginHVDevice(1, &m_device) != kHvOk)
        return false;
    int32_t size[2] = {0, 0};
    int bytes = sizeof size;
    if (HVGetDeviceInfo(m_device, kHvInfoResolution, size, &bytes) != kHvOk)
        return false;
    // m_raw and m_rgb were sized for exactly this resolution in the constructor, and the library
    // writes into m_raw.
    if (size[0] != kWidth || size[1] != kHeight) {
        qCInfo(lcSv2000fc) << "camera of" << size[0] << "x" << size[1] << "not opened";
        return false;
    }
    if (HVSetSnapMode(m_device, 1) != kHvOk)
        return false;
    ApplyPreset();
    {
        std::vector<uint32_t> table(4096);
        // Entry 400 gives 100, and entries from 1020 up give 255, so the upper three quarters of
        // the 12-bit range saturate.
        for (size_t i = 0; i < table.size(); ++i)
            table[i] = std::min<uint32_t>(uint32_t(i / 4), 255);
        LutCommand command{0, table.data(), uint32_t(table.size() * sizeof(uint32_t))};
        int length = static_cast<int>(command.bytes);
        if (HVCommand(m_device, kCommandLut, &command, &length) != kHvOk)
            return false;
    }
    if (HVADCControl(m_device, kAdcLevel, 0) != kHvOk)
        return false;
    if (HVSetOutputWindow(m_device, 0, 0, kWidth, kHeight) != kHvOk)
        return false;
    uint32_t command17 = 4096;
    int length = sizeof command17;
    // The results of this command and the next are not checked; a refusal of either does not stop
    // the opening.
    HVCommand(m_device, kCommand17, &command17, &length);
    uint32_t command128[2] = {5, 3};
    length = sizeof command128;
    HVCommand(m_device, kCommand128, command128, &length);
    if (HVOpenSnap(m_device, &tSV2000FCCamera::OnSnap, this) != kHvOk)
        return false;
    uint8_t *buffers[1] = {m_raw.data()};
    // Reset before the snap starts, because frame numbers count from there: the first trigger
    // awaits frame 1.
    m_shots = 0;
    return HVStartSnap(m_device, buffers, 1) == kHvOk;
}

bool tSV2000FCCamera::Open(bool showMessage)
{
    if (m_device)
        Close();
    m_open = false;
    m_frames.Await(nullptr, 0);
    try {
        m_open = OpenSteps();
    } catch (const std::exception &e) {
        qCWarning(lcSv2000fc) << "camera library failed:" << e.what();
    } catch (...) {
        qCWarning(lcSv2000fc) << "camera library failed";
    }
    if (!m_open && showMessage && m_lang)
        TheDialogs().ShowDialog(TheMessageTable().Text(QStringLiteral("ID101")), kDialogWarning, true);
    return m_open;
}

void tSV2000FCCamera::Close()
{
    m_open = false;
    // The target is withdrawn before the snap is closed, so a late callback does not write into a
    // bitmap the caller may have given up.
    m_frames.Await(nullptr, 0);
    if (!m_device)
        return;
    try {
        HVCloseSnap(m_device); // waits for a snap callback in progress
    } catch (...) {
    }
    TheClock().SleepMs(100);
    try {
        EndHVDevice(m_device);
    } catch (...) {
    }
    m_device = nullptr;
}

int tSV2000FCCamera::OnSnap(HvSnapInfo *info)
{
    if (info && info->context)
        static_cast<tSV2000FCCamera *>(info->context)->Snapped(info->frameNumber);
    return 1;
}

void tSV2000FCCamera::Snapped(uint64_t frameNumber)
{
    // Without a target the costly conversion is skipped.
    if (!m_frames.HasTarget())
        return;
    if (ConvertBayer2Rgb(m_rgb.data(), m_raw.data(), kWidth, kHeight, 0, m_lutRed.data(), m_lutGreen.data(),
                         m_lutBlue.data(), true, kLayoutRedFirst) != kHvOk)
        return;
    const bool taken = m_frames.Offer(frameNumber, [&](Bitmap24 &buffer) {
        buffer.SetSize(kWidth, kHeight);
        const size_t rowBytes = size_t(kWidth) * 3;
        // m_rgb holds the bottom row first, so its row 0 goes to bitmap row 1235.
        for (int i = 0; i < kHeight; ++i)
            std::memcpy(buffer.Row(kHeight - 1 - i), m_rgb.data() + i * rowBytes, rowBytes);
    });
    if (!taken)
        qCDebug(lcSv2000fc) << "frame" << frameNumber << "not awaited, dropped";
}

bool tSV2000FCCamera::Trigger(int tries, Bitmap24 &bitmap)
{
    bitmap.SetSize(kWidth, kHeight);
    // Registered before firing, as the callback may come on the other thread before HVTriggerShot
    // returns. After four successful shots the number is 5; a closed camera awaits 0, meaning no
    // frame.
    m_frames.Await(&bitmap, m_open ? m_shots + 1 : 0);
    if (!m_open)
        return false;
    bool triggered = false;
    for (int i = 0; i < tries && !triggered; ++i) {
        try {
            triggered = HVTriggerShot(m_device) == kHvOk;
        } catch (...) {
            triggered = false;
        }
        if (!triggered)
            gTimeLapse.PreciseDelay(5);
    }
    // A failed shot must not be counted, or later numbers would run ahead of the library's; its
    // await is withdrawn instead.
    if (triggered)
        ++m_shots;
    else
        m_frames.Await(&bitmap, 0);
    gLastTriggerTick = TheClock().TickMs();
    return triggered;
}

void tSV2000FCCamera::AfterTrigger()
{
    // Preset 0 in exposure mode 1 gives 8 + 10 = 18 ms.
    gTimeLapse.PreciseDelay(std::round(m_exposure) + 10);
}

bool tSV2000FCCamera::Snap(Bitmap24 &bitmap, uint32_t timeoutMs, int tries)
{
    if (!StrobedTrigger(bitmap, tries))
        return false;
    // The cap keeps the cast to int from turning a huge time-out negative.
    TheClock().SleepMs(static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7fffffff)));
    for (int i = 0; i < 5; ++i) {
        if (FrameReady())
            return true;
        TheClock().SleepMs(2);
        UiPump::ProcessPendingMessages();
    }
    return false;
}

void tSV2000FCCamera::SetShutterPreset(int index)
{
    if (index == m_shutterPreset)
        return;
    m_shutterPreset = index;
    ApplyPreset();
}

QString tSV2000FCCamera::GetName()
{
    return m_open ? kSv2000fcCameraName : kNoCameraName;
}

void tSV2000FCCamera::SetExposureMode(int mode)
{
    if (mode == m_exposureMode)
        return;
    m_exposureMode = mode;
    ApplyPreset();
}
