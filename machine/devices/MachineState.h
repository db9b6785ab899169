#pragma once
// Run-state globals of the motion card and the camera: the two device objects, the camera picture
// size, the tick of the last trigger, the serial light controller switch, and the settings of the
// simulated machine. The device objects are made and freed on the user-interface thread; what
// worker threads read is atomic.

#include <QString>

#include <atomic>
#include <cstdint>

class tMotion;
class tCamera;

// The one motion card and the one camera (CreateMotion / CreateCamera); null before and after.
extern tMotion *gMotion;
extern tCamera *gCamera;

// Picture size of the camera model in use.
extern std::atomic<int> gCameraWidth;
extern std::atomic<int> gCameraHeight;
// Tick (ms) at the end of the last trigger of a camera; 0 after CreateCamera.
extern std::atomic<uint32_t> gLastTriggerTick;
// Model name of the machine; CreateCamera sets it.
extern QString gMachineModelName;

// The serial light controller drives the lights in place of the card's outputs while gSerialLight
// is on; gLightChannelMask selects its channels.
extern std::atomic<bool> gSerialLight;
extern std::atomic<int> gLightChannelMask;

// The serial light controller as the motion card reaches it; the controller registers itself.
class ISerialLight
{
public:
    virtual ~ISerialLight() = default;
    virtual void LightOn(int channelMask, int mode) = 0;
    virtual void LightOff() = 0;
};
ISerialLight *SerialLightController();
void SetSerialLightController(ISerialLight *controller);

// The motion card the simulated machine presents: the direct simulated card, or the GEP, the
// DMC2210 or the DMC2000 card through its library's stand-in.
enum class SimMotionCard { Direct, Gep, Dmc2210, Dmc2000 };
// The camera the simulated machine has connected: its own simulated camera, the GigE camera or
// the SV2000FC camera behind the stand-ins of their makers' libraries, or none.
enum class SimCameraModel { Simulated, Jai, Sv2000fc, None };

// The simulated machine that stands in for the card and the camera when this computer has neither.
struct SimMachineSettings
{
    bool enabled = true;
    SimMotionCard motionCard = SimMotionCard::Direct;
    SimCameraModel camera = SimCameraModel::Simulated;
    // Stage: point-to-point moves end at once instead of taking their profile's time.
    bool instantMoves = false;
    // Camera picture size, pixels per mm by resolution index 0..3, mounting angle in degrees.
    int cameraWidth = 1628;
    int cameraHeight = 1236;
    double cameraPixelsPerMm[4] = {50, 200.0 / 3.0, 100, 40};
    double cameraAngleDeg = 0;
    // What a real camera adds (off here; the program's settings switch them on): sensor noise in
    // grey levels (standard deviation), lighting drift in percent either way, sub-pixel settling.
    double cameraNoiseSigma = 0;
    double lightDriftPercent = 0;
    bool subPixelStage = false;
    // Distance of the camera from its focus height, mm (0: in focus).
    double cameraFocusOffsetMm = 0;
    // Board picture file (PNG or JPEG) in place of the generated board; empty: the generated board.
    QString boardPictureFile;
    double boardPixelsPerMm = 50;
    double boardOriginX = 0; // board mm of the picture's bottom-left corner
    double boardOriginY = 0;
    // Defects of the generated board, as "R2:Missing,C1:Shifted"; empty: a good board.
    QString boardDefects;
    // Machine position of the board's (0, 0).
    double boardOffsetX = 20;
    double boardOffsetY = -120;
};
extern SimMachineSettings gSimMachine;
