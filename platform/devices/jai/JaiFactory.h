#pragma once
// Our stand-in for the GigE camera maker's factory library, as far as the camera driver uses it,
// with the simulated machine's camera behind it. Every call answers a status, kJaiOk for success.
//
// The simulated camera (TheJaiSim) keeps a table of nodes: string, integer and command nodes by
// name. Every write is logged; any node can be made to refuse its writes. While the stream runs
// (after "AcquisitionStart"), the strings "0", "1", "0" written to "SoftwareTrigger0" make one
// exposure at the stage position; 20-60 ms later the stream thread hands the raw frame (Bayer,
// one byte a pixel, red at even rows and columns) to the stream's callback. Lost, delayed and late
// frames come from the simulated machine (SimWorld::DropNextFrames, DelayNextFrame).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using JaiStatus = int32_t;
inline constexpr JaiStatus kJaiOk = 0;
inline constexpr JaiStatus kJaiErrorNoCamera = -1;
inline constexpr JaiStatus kJaiErrorInvalidHandle = -2;
inline constexpr JaiStatus kJaiErrorInvalidParameter = -3;
inline constexpr JaiStatus kJaiErrorNodeRefused = -4;
inline constexpr JaiStatus kJaiErrorNoNode = -5;
inline constexpr JaiStatus kJaiErrorNotStreaming = -6;

inline constexpr uint32_t kJaiPixelBayerRg8 = 1;
inline constexpr uint32_t kJaiPixelBgr8 = 2;

// An image record: raw frames as the stream delivers them, converted images as the caller
// allocates them with J_Image_Malloc. frameNumber counts the exposures since the stream opened.
struct JaiImage
{
    uint32_t pixelFormat = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t imageSize = 0;
    uint8_t *buffer = nullptr;
    uint32_t offsetX = 0;
    uint32_t offsetY = 0;
    uint64_t frameNumber = 0;
};

struct JaiFactory;
struct JaiCamera;
struct JaiNode;
struct JaiStreamThread;
using JaiFactoryHandle = JaiFactory *;
using JaiCameraHandle = JaiCamera *;
using JaiNodeHandle = JaiNode *;
using JaiThreadHandle = JaiStreamThread *;
// Called on the stream thread for every frame; object is what the stream was opened with.
using JaiFrameCallback = void (*)(void *object, JaiImage *raw);

JaiStatus J_Factory_Open(const char *privateData, JaiFactoryHandle *factory);
JaiStatus J_Factory_Close(JaiFactoryHandle factory);
JaiStatus J_Factory_UpdateCameraList(JaiFactoryHandle factory, bool *changed);
JaiStatus J_Factory_GetNumOfCameras(JaiFactoryHandle factory, uint32_t *count);
// Writes the camera's id, zero-terminated, into id (size bytes); size becomes the length used.
JaiStatus J_Factory_GetCameraIDByIndex(JaiFactoryHandle factory, int32_t index, char *id, uint32_t *size);
JaiStatus J_Camera_Open(JaiFactoryHandle factory, const char *id, JaiCameraHandle *camera);
// Stops the stream, if any, and releases the camera.
JaiStatus J_Camera_Close(JaiCameraHandle camera);
JaiStatus J_Camera_GetNodeByName(JaiCameraHandle camera, const char *name, JaiNodeHandle *node);
JaiStatus J_Camera_ExecuteCommand(JaiCameraHandle camera, const char *name);
JaiStatus J_Node_SetValueString(JaiNodeHandle node, bool verify, const char *value);
JaiStatus J_Node_SetValueInt64(JaiNodeHandle node, bool verify, int64_t value);
JaiStatus J_Node_ExecuteCommand(JaiNodeHandle node);
JaiStatus J_Image_OpenStream(JaiCameraHandle camera, uint32_t channel, void *object, JaiFrameCallback callback,
                             JaiThreadHandle *thread, uint32_t bufferSize, uint32_t macroBlockSize);
// Fills image for the converted picture of raw: 24-bit BGR of raw's size and offsets, with a buffer
// of width × height × 3 bytes that J_Image_Free releases.
JaiStatus J_Image_Malloc(const JaiImage *raw, JaiImage *image);
JaiStatus J_Image_Free(JaiImage *image);
// Demosaics raw into image (allocated by J_Image_Malloc, rows top-down, blue green red), each
// channel scaled by its gain / 4096. Algorithm 0 interpolates bilinearly, the only one here.
JaiStatus J_Image_FromRawToImageEx(const JaiImage *raw, JaiImage *image, uint32_t bayerAlgorithm, uint32_t gainRed,
                                   uint32_t gainGreen, uint32_t gainBlue);

// The simulated camera behind the library.
class JaiSim
{
public:
    static constexpr int kSensorWidth = 2456;
    static constexpr int kSensorHeight = 2058;
    static constexpr const char *kCameraId = "TL=>GevTL , INT=>FD , DEV=>JAI5000GE-SIM";

    // Not connected, full sensor size, no node refused, no trigger failing, log empty.
    void Reset();
    void SetConnected(bool connected);
    bool Connected() const;
    // The picture size the sensor delivers (smaller sizes keep tests quick).
    void SetSensorSize(int width, int height);
    // Writes to this node answer kJaiErrorNodeRefused; an empty name refuses none.
    void RefuseNode(const std::string &name);
    // The next count trigger edges fail: their last write answers kJaiErrorNodeRefused.
    void FailNextTriggers(int count);
    // "Name=value" for every node write and "Name!" for every command, in order.
    std::vector<std::string> Writes() const;
    void ClearWrites();
    // Frames the streams have handed to their callbacks since the reset.
    uint64_t FramesDelivered() const;

    // The library's side: logs a write and answers whether the node takes it; takes one of the
    // trigger failures asked for; counts a delivered frame.
    JaiStatus LogWrite(const std::string &entry, const std::string &node);
    bool TakeTriggerFailure();
    void CountDelivered();
    void SensorSize(int &width, int &height) const;

private:
    mutable std::mutex m_mutex;
    bool m_connected = false;
    int m_width = kSensorWidth;
    int m_height = kSensorHeight;
    std::string m_refused;
    int m_failTriggers = 0;
    std::vector<std::string> m_writes;
    uint64_t m_delivered = 0;
};

JaiSim &TheJaiSim();
