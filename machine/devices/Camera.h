#pragma once
// The area camera that looks down on the board from the stage. tCamera is the interface every camera
// driver implements; exactly one instance, gCamera, made by CreateCamera. Pictures are Bitmap24s
// that the caller owns and passes in. Open, Close, Snap and the set-up run on the user-interface
// thread; Trigger, FrameReady and AfterTrigger also on the run engine's image thread.
//
// A frame belongs to the trigger that asked for it: a driver numbers its triggers, delivers only the
// frame of the latest one, and copies it into the caller's bitmap under its own lock on the caller's
// thread (in FrameReady), so a late frame never answers a newer trigger and never writes a picture
// the caller is reading.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class Bitmap24;
class TsiLang;

inline const char *const kNoCameraName = "No Camera !";

class tCamera
{
public:
    using StrobeCallback = std::function<void()>;

    virtual ~tCamera() = default;

    virtual bool Open(bool showMessage) = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    // Makes bitmap the target of the next frame, clears the frame-ready flag and fires one trigger
    // (up to tries attempts); returns at once. False when the camera is not open or every try failed.
    virtual bool Trigger(int tries, Bitmap24 &bitmap) = 0;
    // The frame of the last trigger is in the target bitmap.
    virtual bool FrameReady() = 0;
    // The exposure wait that must pass after a trigger before the lights may go off.
    virtual void AfterTrigger() = 0;
    // One strobed exposure: lights on, 10 ms, trigger, exposure wait, lights off, wait for the frame.
    virtual bool Snap(Bitmap24 &bitmap, uint32_t timeoutMs, int tries) = 0;
    virtual void SetShutterPreset(int index) = 0;
    virtual QString GetName() = 0;
    virtual void SetStrobeCallbacks(StrobeCallback beforeSnap, StrobeCallback afterSnap) = 0;
    virtual void SetExposureMode(int mode) = 0;

    void SetLang(TsiLang *lang) { m_lang = lang; }
    int ShutterPreset() const { return m_shutterPreset; }
    int ExposureMode() const { return m_exposureMode; }

protected:
    // Steps 1-4 of a snap: before-snap callback and 10 ms (only when it is set), trigger, exposure
    // wait, after-snap callback. The trigger's result.
    bool StrobedTrigger(Bitmap24 &bitmap, int tries, const StrobeCallback &beforeSnap,
                        const StrobeCallback &afterSnap);

    int m_shutterPreset = 0;
    int m_exposureMode = 0;
    TsiLang *m_lang = nullptr;
};

// A camera driver whose snap runs the strobe callbacks it was given around its trigger.
class tStrobedCamera : public tCamera
{
public:
    void SetStrobeCallbacks(StrobeCallback beforeSnap, StrobeCallback afterSnap) override;

protected:
    // Steps 1-4 of a snap with the stored callbacks.
    bool StrobedTrigger(Bitmap24 &bitmap, int tries)
    {
        return tCamera::StrobedTrigger(bitmap, tries, m_beforeSnap, m_afterSnap);
    }
    // Polls FrameReady every 5 ms, serving the user interface, until it is true or timeoutMs passed.
    bool WaitForFrame(uint32_t timeoutMs);

    StrobeCallback m_beforeSnap;
    StrobeCallback m_afterSnap;
};

// One camera CreateCamera may use: how to make its driver (may throw or return null), its picture
// size, and what to set up before it opens (given the shutter preset; may be empty).
struct CameraCandidate
{
    CameraCandidate(std::function<tCamera *()> make, int w, int h, std::function<void(int)> setUp = {})
        : create(std::move(make)), width(w), height(h), prepare(std::move(setUp))
    {
    }
    std::function<tCamera *()> create;
    int width = 0;
    int height = 0;
    std::function<void(int shutterPreset)> prepare;
};

// The cameras this program knows, in the order they are tried: the simulated camera when the
// simulated machine has it connected, then the GigE camera, then the SV2000FC camera, which is kept
// whether it opened or not.
std::vector<CameraCandidate> KnownCameras();
tCamera *CreateCameraFrom(const std::vector<CameraCandidate> &candidates, bool showMessage,
                          int shutterPreset);
tCamera *CreateCamera(bool showMessage, int shutterPreset);
void FreeCamera();
