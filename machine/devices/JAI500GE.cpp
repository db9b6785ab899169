/*
 * Opens the camera step by step, fires it by software trigger and passes each converted frame to
 * the bitmap that waits for it. Trigger names the target bitmap and the expected frame number to
 * m_frames; the stream thread later enters OnFrame, and Frame converts the raw data and offers it
 * under its own number. m_triggers links the two sides, so it restarts at 0 with an open and
 * counts successful triggers only. Open and Close both go through ReleaseHandles, so handles of an
 * earlier session do not outlive a reopen.
 */
#include "machine/devices/JAI500GE.h"

#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/TimeLapse.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcJai, "aoi.machine.camera.jai")

namespace {

// The set-up written at every open, in this order; each write must succeed.
struct NodeValue
{
    const char *node;
    const char *text; // a string value, or null for the integer
    int64_t number;
};
// Selectors stand before the values they govern: LineSelector picks CameraTrigger0 before
// LineSource ties it to SoftwareTrigger0, the node that Trigger pulses.
const NodeValue kSetup[] = {
    {"ShutterMode", "PresetShutter", 0},
    {"PresetShutter", "Shutter_60", 0},
    {"ExposureMode", "EdgePreSelect", 0},
    {"GainRaw", nullptr, 180},
    {"LineSelector", "CameraTrigger0", 0},
    {"LineSource", "SoftwareTrigger0", 0},
    {"PulseGeneratorClear", "FreeRun", 0},
    {"GevCurrentIPConfigurationDHCP", nullptr, 0},
    {"GevCurrentIPConfigurationPersistentIP", nullptr, 1},
    {"GevSCPSPacketSize", nullptr, 4036},
    {"GevSCPD", nullptr, 929},
    {"UserSetSelector", nullptr, 1},
};

// Six bytes per pixel: 2456 × 2058 × 6 = 30 326 688, well within 32 bits.
constexpr uint32_t kStreamBufferBytes = uint32_t(tJAI500GE::kWidth) * tJAI500GE::kHeight * 6;

} // namespace

tJAI500GE::tJAI500GE()
{
    // A trigger awaits m_triggers + 1, so at least 1; 0 is passed wherever no picture is expected.
    m_frames.Await(&m_ownBitmap, 0);
}

tJAI500GE::~tJAI500GE()
{
    Close();
}

bool tJAI500GE::Open(bool showMessage)
{
    // A step that fails below leaves the handles obtained so far in place; the next Open or Close
    // releases them here.
    ReleaseHandles();
    m_open = false;
    m_triggers = 0;
    m_frames.Await(&m_ownBitmap, 0);
    try {
        m_open = OpenSteps(showMessage);
    } catch (const std::exception &e) {
        qCWarning(lcJai) << "camera library failed:" << e.what();
    } catch (...) {
        qCWarning(lcJai) << "camera library failed";
    }
    return m_open;
}

bool tJAI500GE::OpenSteps(bool showMessage)
{
    if (J_Factory_Open("", &m_factory) != kJaiOk)
        return false;
    bool changed = false;
    if (J_Factory_UpdateCameraList(m_factory, &changed) != kJaiOk)
        return false;
    uint32_t count = 0;
    if (J_Factory_GetNumOfCameras(m_factory, &count) != kJaiOk)
        return false;
    if (count == 0 && showMessage) {
        TheDialogs().ShowDialog(QString::fromLatin1(kNoJaiCameraText), kDialogHint, true);
        return false;
    }
    char id[513] = {};
    uint32_t size = sizeof id;
    if (J_Factory_GetCameraIDByIndex(m_factory, 0, id, &size) != kJaiOk)
        return false;
    // The handle decides, not the returned status. ReleaseHandles has set it to null before, so a
    // non-null value comes from this call.
    J_Camera_Open(m_factory, id, &m_camera);
    if (!m_camera)
        return false;
    // The object travels as the callback's context and comes back as the first argument of
    // OnFrame. The stream is opened before AcquisitionStart so that the first frame already has a
    // receiver.
    if (J_Image_OpenStream(m_camera, 0, this, &tJAI500GE::OnFrame, &m_streamThread, kStreamBufferBytes, 0) !=
        kJaiOk)
        return false;
    JaiNodeHandle node = nullptr;
    if (J_Camera_GetNodeByName(m_camera, "AcquisitionStop", &node) == kJaiOk)
        J_Node_SetValueInt64(node, false, 0);
    for (const NodeValue &v : kSetup) {
        if (J_Camera_GetNodeByName(m_camera, v.node, &node) != kJaiOk)
            return false;
        const JaiStatus status =
            v.text ? J_Node_SetValueString(node, false, v.text) : J_Node_SetValueInt64(node, false, v.number);
        if (status != kJaiOk) {
            qCInfo(lcJai) << "camera refused" << v.node << "status" << status;
            return false;
        }
    }
    // The last entry of the table selected user set 1, so the settings just written are saved
    // there. The open goes on whatever the save returns.
    J_Camera_ExecuteCommand(m_camera, "UserSetSave");
    if (J_Camera_GetNodeByName(m_camera, "AcquisitionStart", &node) != kJaiOk)
        return false;
    return J_Node_ExecuteCommand(node) == kJaiOk;
}

void tJAI500GE::ReleaseHandles()
{
    try {
        // The order matters: the camera goes first because its callbacks write m_conversion, and
        // the factory last because the camera was opened from it. Each close has its own try
        // block, so an exception in one neither skips the other nor leaves the destructor.
        if (m_camera)
            J_Camera_Close(m_camera); // waits for a frame callback in progress
    } catch (...) {
    }
    m_camera = nullptr;
    m_streamThread = nullptr;
    if (m_conversionAllocated) {
        J_Image_Free(&m_conversion);
        m_conversionAllocated = false;
    }
    try {
        if (m_factory)
            J_Factory_Close(m_factory);
    } catch (...) {
    }
    m_factory = nullptr;
}

void tJAI500GE::Close()
{
    // AcquisitionStart is the last step of an open, so a camera that was only partly opened has
    // nothing to stop and just loses its handles.
    if (m_open) {
        try {
            JaiNodeHandle node = nullptr;
            if (J_Camera_GetNodeByName(m_camera, "AcquisitionStop", &node) == kJaiOk)
                J_Node_ExecuteCommand(node);
        } catch (...) {
        }
    }
    m_open = false;
    ReleaseHandles();
    // Turns the target away from the caller's last bitmap, which may not live as long as this
    // object.
    m_frames.Await(&m_ownBitmap, 0);
}

void tJAI500GE::OnFrame(void *object, JaiImage *raw)
{
    if (object && raw)
        static_cast<tJAI500GE *>(object)->Frame(*raw);
}

// Runs on the stream thread. The conversion image is kept from frame to frame and replaced only
// when the size changes. When the allocation or the conversion fails the frame is dropped without
// notice, and a waiting Snap ends through its time-out.
void tJAI500GE::Frame(const JaiImage &raw)
{
    if (m_conversionAllocated && (m_conversion.width != raw.width || m_conversion.height != raw.height)) {
        J_Image_Free(&m_conversion);
        m_conversionAllocated = false;
    }
    if (!m_conversionAllocated) {
        if (J_Image_Malloc(&raw, &m_conversion) != kJaiOk)
            return;
        m_conversionAllocated = true;
    }
    if (J_Image_FromRawToImageEx(&raw, &m_conversion, 0, 4096, 4096, 4096) != kJaiOk)
        return;
    const int width = static_cast<int>(m_conversion.width);
    const int height = static_cast<int>(m_conversion.height);
    // The rows are copied one at a time because the target gives an address per row, while the
    // source rows follow each other without a gap, 2456 × 3 = 7368 bytes apart at full width.
    const bool taken = m_frames.Offer(raw.frameNumber, [&](Bitmap24 &buffer) {
        buffer.SetSize(width, height);
        const size_t rowBytes = size_t(width) * 3;
        for (int y = 0; y < height; ++y)
            std::memcpy(buffer.Row(y), m_conversion.buffer + y * rowBytes, rowBytes);
    });
    if (!taken)
        qCDebug(lcJai) << "frame" << raw.frameNumber << "not awaited, dropped";
}

// The result says that the pulse was accepted, not that a picture arrived. With tries at 0 or
// below no pulse is sent and the result is false.
bool tJAI500GE::Trigger(int tries, Bitmap24 &bitmap)
{
    // The frame of this trigger will carry the next number; it is awaited before the trigger fires.
    m_frames.Await(&bitmap, m_open ? m_triggers + 1 : 0);
    if (!m_open)
        return false;
    bool triggered = false;
    for (int i = 0; i < tries && !triggered; ++i) {
        try {
            JaiNodeHandle node = nullptr;
            if (J_Camera_GetNodeByName(m_camera, "SoftwareTrigger0", &node) == kJaiOk) {
                // Writing 0 first makes the following 1 a rising edge whatever state the line was
                // in. The status of the closing 0 alone decides whether the try counts.
                J_Node_SetValueString(node, false, "0");
                J_Node_SetValueString(node, false, "1");
                triggered = J_Node_SetValueString(node, false, "0") == kJaiOk;
            }
        } catch (...) {
            triggered = false;
        }
        if (!triggered)
            TheClock().SleepMs(5);
    }
    // A failed trigger must not advance the count, or later frames would no longer match. After 4
    // good triggers number 5 is awaited; if that trigger fails, the next one awaits 5 again.
    if (triggered)
        ++m_triggers;
    else
        m_frames.Await(&bitmap, 0);
    gLastTriggerTick = TheClock().TickMs();
    return triggered;
}

void tJAI500GE::AfterTrigger()
{
    gTimeLapse.PreciseDelay(50);
}

bool tJAI500GE::Snap(Bitmap24 &bitmap, uint32_t timeoutMs, int tries)
{
    if (!StrobedTrigger(bitmap, tries))
        return false;
    return WaitForFrame(timeoutMs);
}

void tJAI500GE::SetShutterPreset(int index)
{
    if (index != m_shutterPreset)
        m_shutterPreset = index;
}

void tJAI500GE::SetExposureMode(int mode)
{
    if (mode != m_exposureMode)
        m_exposureMode = mode;
}
