#pragma once
// The simulated machine that the simulated motion card and camera share: the stage, the input and
// output lines, the board lying on the table and the camera looking down at the stage position.
// One instance per process (TheSimWorld); tests reset it to the power-up state.
//
// Machine coordinates in mm, x to the right and y upwards; the camera's field centre is the stage
// position. The board's (0, 0) lies at the board offset; the camera may be mounted turned by an angle.

#include "platform/devices/BoardPicture.h"
#include "platform/devices/FrameDelivery.h"
#include "platform/devices/SimIo.h"
#include "platform/devices/SimLights.h"
#include "platform/devices/SimStage.h"
#include "platform/devices/SimTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>

struct SimCameraOptics
{
    int width = 1628;
    int height = 1236;
    double pixelsPerMm = 50;
    double angleDeg = 0;         // camera turned against the stage axes, counter-clockwise
    double minFrameDelayMs = 20; // a frame arrives this long after its trigger, at random in between
    double maxFrameDelayMs = 60;
    // What a real camera adds, all off by default: Gaussian sensor noise of this standard deviation
    // in grey levels, a slow drift of the lighting gain of at most this many percent either way, and
    // a stage that settles up to half a pixel off its target in each axis. Every frame draws its own
    // noise, gain and settling from its trigger number and the seed, so a run repeats exactly.
    double noiseSigma = 0;
    double lightDriftPercent = 0;
    bool subPixelStage = false;
    // How far the camera is from its focus height, mm: the picture blurs with the distance
    // (a Gaussian of kFocusBlurPerMm pixels per mm); 0 in focus.
    double focusOffsetMm = 0;
    uint32_t noiseSeed = 970;
};

// The lighting gain of frame number under a drift of at most driftPercent either way: one slow
// swing over kLightDriftFrames frames.
inline constexpr int kLightDriftFrames = 60;
double LightDriftGain(uint64_t number, double driftPercent);

inline constexpr double kFocusBlurPerMm = 1.5;

// Resolution the demonstration board is drawn at for the simulated camera.
inline constexpr double kDemoBoardPixelsPerMm = 50;

// One exposure of the camera: its number (1, 2, ...), where and when it was taken, when its frame
// is due and whether it is to be lost.
struct SimExposure
{
    uint64_t number = 0;
    double atMs = 0;
    double dueMs = 0;
    double fieldX = 0;
    double fieldY = 0;
    bool drop = false;
    std::array<double, 3> lightGain{1, 1, 1}; // blue, green, red, as the lights were at the trigger
};

class SimWorld
{
public:
    SimWorld();

    // Power-up state: stage at rest at the home positions with counters 0, inputs and outputs as
    // SimIo::Reset, the demonstration board at 50 pixels per mm at offset (20, -120), default optics,
    // no frame pending. The time source is kept.
    void Reset();
    void SetTimeSource(SimTimeSource time);
    double NowMs() const;

    SimStage &Stage() { return m_stage; }
    SimIo &Io() { return m_io; }
    SimLights &Lights() { return m_lights; }

    void SetBoardPicture(BoardPicture picture);
    std::shared_ptr<const BoardPicture> Board() const;
    void SetBoardOffset(double x, double y);
    void BoardOffset(double &x, double &y) const;
    void SetOptics(const SimCameraOptics &optics);
    SimCameraOptics Optics() const;

    // The picture the camera sees with its field centre at machine (fieldX, fieldY). Outside the
    // board picture the table shows dark grey.
    cv::Mat RenderField(double fieldX, double fieldY) const;
    // The same as frame number of the camera: settled off the target, under the lights' gain,
    // with the drift's gain and noise.
    cv::Mat RenderFrame(uint64_t number, double fieldX, double fieldY,
                        const std::array<double, 3> &lightGain = {1, 1, 1}) const;

    // One camera trigger at the current stage position: numbered (1, 2, ...), logged with the
    // outputs, rendered and delivered on the frame thread after the frame delay.
    uint64_t TriggerCamera();
    // The same exposure without the frame thread: the caller renders and delivers the frame itself
    // (the stand-ins of the vendor camera libraries).
    SimExposure Expose();
    bool FrameReady(uint64_t number) const { return m_frames.Ready(number); }
    bool TakeFrame(uint64_t number, cv::Mat &out) { return m_frames.Take(number, out); }
    // The next count frames are never delivered; the next frame arrives extraMs later than usual.
    void DropNextFrames(int count);
    void DelayNextFrame(double extraMs);
    void WaitFramesIdle() { m_frames.WaitIdle(); }

private:
    SimTimeSource m_time;
    SimStage m_stage;
    SimIo m_io;
    SimLights m_lights;

    mutable std::mutex m_mutex;
    std::shared_ptr<const BoardPicture> m_board;
    mutable std::shared_ptr<const BoardPicture>
        m_scaledBoard; // m_board resampled near the camera's resolution
    mutable std::shared_ptr<const BoardPicture> m_scaledFrom;
    double m_boardOffsetX = 0;
    double m_boardOffsetY = 0;
    SimCameraOptics m_optics;
    uint64_t m_triggerCount = 0;
    int m_dropCount = 0;
    double m_extraDelayMs = 0;
    std::mt19937 m_random{970};
    // Last, so its thread ends before the state it renders from goes away.
    FrameDelivery m_frames;
};

SimWorld &TheSimWorld();

// The field picture of a board picture seen by a camera of the given optics at machine (fieldX,
// fieldY), the board's (0, 0) at (offsetX, offsetY). Free of noise and drift.
cv::Mat RenderBoardField(const BoardPicture &board, const SimCameraOptics &optics, double offsetX,
                         double offsetY, double fieldX, double fieldY);

// field with the lights' gain (blue, green, red), the lighting drift and the sensor noise of frame
// number under optics applied in place.
void ApplySensorEffects(cv::Mat &field, const SimCameraOptics &optics, uint64_t number,
                        const std::array<double, 3> &lightGain = {1, 1, 1});
