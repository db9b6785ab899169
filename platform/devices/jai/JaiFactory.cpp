/*
 * Serves a camera factory library from the simulated machine. A caller opens a factory, refreshes
 * its list, opens the camera by id, fetches nodes by name and opens the stream. Node writes pass
 * through the log of the shared JaiSim, which may refuse them, before they change the camera. Once
 * acquisition has started, a 0, 1, 0 sequence of strings on the trigger node makes Fire expose and
 * number a frame, and Deliver hands it to the callback on the stream's thread. The camera's mutex
 * guards the numbering and node values between the threads.
 */
#include "platform/devices/jai/JaiFactory.h"

#include "platform/devices/SimFrameStream.h"
#include "platform/devices/SimWorld.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <set>

namespace {

// The nodes of the simulated camera: those with a value and the commands.
const std::set<std::string> kValueNodes = {
    "AcquisitionStop", "ShutterMode", "PresetShutter", "ExposureMode", "GainRaw", "LineSelector",
    "LineSource", "PulseGeneratorClear", "GevCurrentIPConfigurationDHCP",
    "GevCurrentIPConfigurationPersistentIP", "GevSCPSPacketSize", "GevSCPD", "UserSetSelector",
    "SoftwareTrigger0",
};
// "AcquisitionStop" is in both sets because it can be written as a value and executed as a
// command; J_Node_SetValueInt64 and J_Node_ExecuteCommand both stop the acquisition through it.
const std::set<std::string> kCommandNodes = {"AcquisitionStart", "AcquisitionStop", "UserSetSave"};

} // namespace

struct JaiFactory
{
    bool listed = false; // the camera list was refreshed
};

// Owned by the camera's node map, so a node handle is valid only until J_Camera_Close.
struct JaiNode
{
    JaiCamera *camera = nullptr;
    std::string name;
};

// Part of the camera itself: the thread handle given out by J_Image_OpenStream points into
// JaiCamera and is not released separately.
struct JaiStreamThread
{
    std::unique_ptr<SimFrameStream> stream;
};

struct JaiCamera
{
    std::mutex mutex; // guards the node values and the stream's numbering
    std::map<std::string, std::unique_ptr<JaiNode>> nodes;
    std::map<std::string, std::string> values;
    bool armed = false; // "0" then "1" written to the trigger node
    std::atomic<bool> acquiring = false;
    void *object = nullptr;
    JaiFrameCallback callback = nullptr;
    uint64_t exposures = 0;
    std::map<uint64_t, uint64_t> numbers; // exposure of the simulated machine -> frame of the stream
    JaiStreamThread thread;
    int width = JaiSim::kSensorWidth;
    int height = JaiSim::kSensorHeight;

    // The frame of one exposure, handed to the callback on the stream thread.
    void Deliver(const SimExposure &e, const cv::Mat &bgr)
    {
        JaiFrameCallback cb = nullptr;
        void *obj = nullptr;
        uint64_t number = 0;
        {
            std::lock_guard lock(mutex);
            cb = callback;
            obj = object;
            const auto it = numbers.find(e.number);
            // An exposure without a number was not made by Fire on this stream, so its frame is
            // dropped uncounted.
            if (it == numbers.end())
                return;
            number = it->second;
            numbers.erase(it);
        }
        cv::Mat raw = MosaicBayerRg(bgr);
        JaiImage image;
        image.pixelFormat = kJaiPixelBayerRg8;
        image.width = static_cast<uint32_t>(raw.cols);
        image.height = static_cast<uint32_t>(raw.rows);
        image.imageSize = image.width * image.height;
        // The pixels belong to the local raw, so they are valid only during the callback; a
        // receiver that needs them longer has to copy them.
        image.buffer = raw.data;
        image.frameNumber = number;
        // Counted before the callback runs, so FramesDelivered already includes the frame the
        // callback is looking at.
        TheJaiSim().CountDelivered();
        if (cb)
            cb(obj, &image);
    }

    // One exposure, when the stream is running.
    JaiStatus Fire()
    {
        // Needs both an open stream and a started acquisition. The caller must not hold the mutex,
        // which is taken below.
        if (!thread.stream || !acquiring)
            return kJaiErrorNotStreaming;
        // Held until the number is stored; otherwise a fast frame could reach Deliver first, find
        // no number and be lost. Numbers start at 1 for each stream.
        std::lock_guard lock(mutex);
        const SimExposure e = thread.stream->Trigger();
        numbers[e.number] = ++exposures;
        return kJaiOk;
    }
};

JaiStatus J_Factory_Open(const char *, JaiFactoryHandle *factory)
{
    if (!factory)
        return kJaiErrorInvalidParameter;
    *factory = new JaiFactory();
    return kJaiOk;
}

JaiStatus J_Factory_Close(JaiFactoryHandle factory)
{
    if (!factory)
        return kJaiErrorInvalidHandle;
    delete factory;
    return kJaiOk;
}

JaiStatus J_Factory_UpdateCameraList(JaiFactoryHandle factory, bool *changed)
{
    if (!factory)
        return kJaiErrorInvalidHandle;
    // True only for the first refresh of this factory, whether or not a camera is connected.
    if (changed)
        *changed = !factory->listed;
    factory->listed = true;
    return kJaiOk;
}

JaiStatus J_Factory_GetNumOfCameras(JaiFactoryHandle factory, uint32_t *count)
{
    if (!factory || !count)
        return kJaiErrorInvalidParameter;
    *count = factory->listed && TheJaiSim().Connected() ? 1 : 0;
    return kJaiOk;
}

JaiStatus J_Factory_GetCameraIDByIndex(JaiFactoryHandle factory, int32_t index, char *id, uint32_t *size)
{
    if (!factory || !id || !size)
        return kJaiErrorInvalidParameter;
    uint32_t count = 0;
    // Goes through the count, so no index is valid before the list was refreshed; after that only
    // index 0 is, while the camera is connected.
    J_Factory_GetNumOfCameras(factory, &count);
    if (index < 0 || static_cast<uint32_t>(index) >= count)
        return kJaiErrorNoCamera;
    const size_t length = std::strlen(JaiSim::kCameraId);
    // The terminating zero needs room too. A buffer that is too small is refused without writing
    // anything.
    if (*size < length + 1)
        return kJaiErrorInvalidParameter;
    std::memcpy(id, JaiSim::kCameraId, length + 1);
    *size = static_cast<uint32_t>(length + 1);
    return kJaiOk;
}

JaiStatus J_Camera_Open(JaiFactoryHandle factory, const char *id, JaiCameraHandle *camera)
{
    if (!factory || !id || !camera)
        return kJaiErrorInvalidParameter;
    if (!TheJaiSim().Connected() || std::strcmp(id, JaiSim::kCameraId) != 0)
        return kJaiErrorNoCamera;
    auto *c = new JaiCamera();
    // The size is fixed for this camera from here on; SetSensorSize affects only cameras opened
    // later.
    TheJaiSim().SensorSize(c->width, c->height);
    *camera = c;
    return kJaiOk;
}

JaiStatus J_Camera_Close(JaiCameraHandle camera)
{
    if (!camera)
        return kJaiErrorInvalidHandle;
    // Stops new exposures first, then ends the stream, and only then frees the camera that Deliver
    // works on. The mutex is not held, because the delivery being waited for may need it.
    camera->acquiring = false;
    camera->thread.stream.reset(); // waits for a frame being delivered
    delete camera;
    return kJaiOk;
}

JaiStatus J_Camera_GetNodeByName(JaiCameraHandle camera, const char *name, JaiNodeHandle *node)
{
    if (!camera || !name || !node)
        return kJaiErrorInvalidParameter;
    if (!kValueNodes.count(name) && !kCommandNodes.count(name))
        return kJaiErrorNoNode;
    std::lock_guard lock(camera->mutex);
    // A node is created at its first request and then reused, so the same name gives the same
    // handle each time.
    auto &slot = camera->nodes[name];
    if (!slot)
        slot.reset(new JaiNode{camera, name});
    *node = slot.get();
    return kJaiOk;
}

namespace {

JaiStatus LogWrite(const std::string &entry, const std::string &node)
{
    return TheJaiSim().LogWrite(entry, node);
}

} // namespace

JaiStatus J_Camera_ExecuteCommand(JaiCameraHandle camera, const char *name)
{
    if (!camera || !name)
        return kJaiErrorInvalidParameter;
    if (!kCommandNodes.count(name))
        return kJaiErrorNoNode;
    // Only logs the command and reports a refusal; the acquiring flag is left as it is.
    return LogWrite(std::string(name) + "!", name);
}

JaiStatus J_Node_SetValueString(JaiNodeHandle node, bool, const char *value)
{
    if (!node || !value || !kValueNodes.count(node->name))
        return kJaiErrorInvalidParameter;
    // A refused write ends here: it is in the log, but neither the stored value nor the trigger
    // state changes.
    JaiStatus status = LogWrite(node->name + "=" + value, node->name);
    if (status != kJaiOk)
        return status;
    JaiCamera &camera = *node->camera;
    const std::string v = value;
    if (node->name == "SoftwareTrigger0") {
        bool edge = false;
        {
            // Writing "0", "1", "0" to a new camera: the first "0" finds no earlier value, "1"
            // finds "0" and arms, the last "0" finds "1" while armed and gives the edge. That last
            // "0" also serves as the first of the next pulse, so "1", "0" is then enough. Without
            // a leading "0", or with "1" written twice, nothing fires.
            std::lock_guard lock(camera.mutex);
            const std::string before = camera.values[node->name];
            if (v == "1")
                camera.armed = before == "0";
            else if (v == "0")
                edge = camera.armed && before == "1";
            else
                camera.armed = false;
            if (v == "0")
                camera.armed = false;
        }
        // Outside the lock, because Fire takes the same mutex. A requested failure replaces the
        // exposure, so no frame number is used.
        if (edge) {
            if (TheJaiSim().TakeTriggerFailure())
                status = kJaiErrorNodeRefused;
            else
                status = camera.Fire();
        }
    }
    // Stored even when the trigger failed, so the next pulse can start from this "0".
    std::lock_guard lock(camera.mutex);
    camera.values[node->name] = v;
    return status;
}

JaiStatus J_Node_SetValueInt64(JaiNodeHandle node, bool, int64_t value)
{
    if (!node || !kValueNodes.count(node->name))
        return kJaiErrorInvalidParameter;
    const JaiStatus status = LogWrite(node->name + "=" + std::to_string(value), node->name);
    if (status != kJaiOk)
        return status;
    JaiCamera &camera = *node->camera;
    std::lock_guard lock(camera.mutex);
    // Kept as text, like the string writes. An integer written to the trigger node fires nothing.
    camera.values[node->name] = std::to_string(value);
    // Any value stops the acquisition, 0 included.
    if (node->name == "AcquisitionStop")
        camera.acquiring = false;
    return kJaiOk;
}

JaiStatus J_Node_ExecuteCommand(JaiNodeHandle node)
{
    if (!node || !kCommandNodes.count(node->name))
        return kJaiErrorInvalidParameter;
    const JaiStatus status = LogWrite(node->name + "!", node->name);
    if (status != kJaiOk)
        return status;
    if (node->name == "AcquisitionStart")
        node->camera->acquiring = true;
    else if (node->name == "AcquisitionStop")
        node->camera->acquiring = false;
    return kJaiOk;
}

JaiStatus J_Image_OpenStream(JaiCameraHandle camera, uint32_t channel, void *object, JaiFrameCallback callback,
                             JaiThreadHandle *thread, uint32_t bufferSize, uint32_t)
{
    if (!camera || !callback || !thread || channel != 0)
        return kJaiErrorInvalidParameter;
    // The buffer must hold a whole raw frame at one byte a pixel: 2456 × 2058 needs 5,054,448
    // bytes.
    if (bufferSize < static_cast<uint32_t>(camera->width) * static_cast<uint32_t>(camera->height))
        return kJaiErrorInvalidParameter;
    // One stream for each camera; it lasts until J_Camera_Close.
    if (camera->thread.stream)
        return kJaiErrorInvalidHandle;
    SimWorld &world = TheSimWorld();
    SimCameraOptics optics = world.Optics();
    optics.width = camera->width;
    optics.height = camera->height;
    // Makes the machine deliver frames of the sensor size while its other optical settings stay as
    // they were.
    world.SetOptics(optics);
    {
        // Set before the stream is created, so its first frame finds the callback and a fresh
        // numbering.
        std::lock_guard lock(camera->mutex);
        camera->object = object;
        camera->callback = callback;
        camera->exposures = 0;
        camera->numbers.clear();
    }
    camera->thread.stream = std::make_unique<SimFrameStream>(
        world, [camera](const SimExposure &e, const cv::Mat &bgr) { camera->Deliver(e, bgr); });
    *thread = &camera->thread;
    return kJaiOk;
}

JaiStatus J_Image_Malloc(const JaiImage *raw, JaiImage *image)
{
    if (!raw || !image || raw->width == 0 || raw->height == 0)
        return kJaiErrorInvalidParameter;
    *image = JaiImage();
    image->pixelFormat = kJaiPixelBgr8;
    image->width = raw->width;
    image->height = raw->height;
    image->offsetX = raw->offsetX;
    image->offsetY = raw->offsetY;
    image->imageSize = raw->width * raw->height * 3;
    // Any buffer image held before is not released, so an image in use has to go through
    // J_Image_Free first.
    image->buffer = new uint8_t[image->imageSize];
    return kJaiOk;
}

JaiStatus J_Image_Free(JaiImage *image)
{
    if (!image)
        return kJaiErrorInvalidParameter;
    // For images from J_Image_Malloc only; the buffer of a delivered raw frame belongs to Deliver.
    // Clearing the record makes a second call harmless, since deleting a null pointer does
    // nothing.
    delete[] image->buffer;
    *image = JaiImage();
    return kJaiOk;
}

JaiStatus J_Image_FromRawToImageEx(const JaiImage *raw, JaiImage *image, uint32_t bayerAlgorithm, uint32_t gainRed,
                                   uint32_t gainGreen, uint32_t gainBlue)
{
    if (!raw || !image || !raw->buffer || !image->buffer || bayerAlgorithm != 0 ||
        raw->pixelFormat != kJaiPixelBayerRg8 || raw->width != image->width || raw->height != image->height ||
        image->imageSize < raw->width * raw->height * 3)
        return kJaiErrorInvalidParameter;
    const cv::Mat in(static_cast<int>(raw->height), static_cast<int>(raw->width), CV_8UC1, raw->buffer);
    // Wraps the caller's buffer, so what is written to out lands in image.
    cv::Mat out(static_cast<int>(image->height), static_cast<int>(image->width), CV_8UC3, image->buffer);
    DemosaicBayerRg(in).copyTo(out);
    // A gain of 4096 means factor 1, and the step is skipped when all three are. A red gain of
    // 6144 gives 1.5: red 100 becomes 150, while 200 would be 300 and is limited to 255. The
    // factors stand in blue, green, red order like the pixels.
    if (gainRed != 4096 || gainGreen != 4096 || gainBlue != 4096) {
        const cv::Scalar gains(gainBlue / 4096.0, gainGreen / 4096.0, gainRed / 4096.0);
        cv::multiply(out, gains, out);
    }
    image->frameNumber = raw->frameNumber;
    return kJaiOk;
}

JaiStatus JaiSim::LogWrite(const std::string &entry, const std::string &node)
{
    std::lock_guard lock(m_mutex);
    // Logged before the refusal is decided, so Writes also shows the refused attempts.
    m_writes.push_back(entry);
    return !m_refused.empty() && m_refused == node ? kJaiErrorNodeRefused : kJaiOk;
}

bool JaiSim::TakeTriggerFailure()
{
    std::lock_guard lock(m_mutex);
    if (m_failTriggers <= 0)
        return false;
    --m_failTriggers;
    return true;
}

void JaiSim::CountDelivered()
{
    // Called on the stream's thread while other threads may read the count, hence the lock.
    std::lock_guard lock(m_mutex);
    ++m_delivered;
}

void JaiSim::SensorSize(int &width, int &height) const
{
    std::lock_guard lock(m_mutex);
    width = m_width;
    height = m_height;
}

void JaiSim::Reset()
{
    std::lock_guard lock(m_mutex);
    m_connected = false;
    m_width = kSensorWidth;
    m_height = kSensorHeight;
    m_refused.clear();
    m_failTriggers = 0;
    m_writes.clear();
    m_delivered = 0;
}

void JaiSim::SetConnected(bool connected)
{
    std::lock_guard lock(m_mutex);
    m_connected = connected;
}

bool JaiSim::Connected() const
{
    std::lock_guard lock(m_mutex);
    return m_connected;
}

void JaiSim::SetSensorSize(int width, int height)
{
    std::lock_guard lock(m_mutex);
    // At least 2 each way, so that a frame holds one whole Bayer cell.
    m_width = std::max(2, width);
    m_height = std::max(2, height);
}

void JaiSim::RefuseNode(const std::string &name)
{
    std::lock_guard lock(m_mutex);
    m_refused = name;
}

void JaiSim::FailNextTriggers(int count)
{
    std::lock_guard lock(m_mutex);
    m_failTriggers = std::max(0, count);
}

std::vector<std::string> JaiSim::Writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

void JaiSim::ClearWrites()
{
    std::lock_guard lock(m_mutex);
    m_writes.clear();
}

uint64_t JaiSim::FramesDelivered() const
{
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

JaiSim &TheJaiSim()
{
    // Created at first use and shared by the whole process, so settings and log carry over until
    // Reset.
    static JaiSim sim;
    return sim;
}
