#include "machine/devices/Camera.h"

#include "foundation/core/Clock.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "vision/Bitmap24.h"

#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcCamera, "aoi.machine.camera")

namespace {

// The camera of last resort: no camera answered; it never opens and takes no picture.
class NoCamera : public tCamera
{
public:
    bool Open(bool) override { return false; }
    bool IsOpen() override { return false; }
    void Close() override {}
    bool Trigger(int, Bitmap24 &) override { return false; }
    bool FrameReady() override { return false; }
    void AfterTrigger() override {}
    bool Snap(Bitmap24 &bitmap, uint32_t, int tries) override
    {
        return StrobedTrigger(bitmap, tries, m_beforeSnap, m_afterSnap);
    }
    void SetShutterPreset(int index) override { m_shutterPreset = index; }
    QString GetName() override { return kNoCameraName; }
    void SetStrobeCallbacks(StrobeCallback beforeSnap, StrobeCallback afterSnap) override
    {
        m_beforeSnap = std::move(beforeSnap);
        m_afterSnap = std::move(afterSnap);
    }
    void SetExposureMode(int mode) override { m_exposureMode = mode; }

private:
    StrobeCallback m_beforeSnap;
    StrobeCallback m_afterSnap;
};

} // namespace

bool tCamera::StrobedTrigger(Bitmap24 &bitmap, int tries, const StrobeCallback &beforeSnap,
                             const StrobeCallback &afterSnap)
{
    if (beforeSnap) {
        beforeSnap();
        TheClock().PreciseDelayMs(10);
    }
    const bool triggered = Trigger(tries, bitmap);
    AfterTrigger();
    if (afterSnap)
        afterSnap();
    return triggered;
}

std::vector<CameraCandidate> KnownCameras()
{
    // The vendor cameras join this list as their drivers arrive; until then the simulated machine
    // stands in when it is enabled, and the camera of last resort reports that there is none.
    std::vector<CameraCandidate> cameras;
    if (gSimMachine.enabled)
        cameras.push_back({[] { return static_cast<tCamera *>(new tSimCamera()); }, gSimMachine.cameraWidth,
                           gSimMachine.cameraHeight});
    cameras.push_back({[] { return static_cast<tCamera *>(new NoCamera()); }, 1628, 1236});
    return cameras;
}

tCamera *CreateCameraFrom(const std::vector<CameraCandidate> &candidates, bool showMessage, int shutterPreset)
{
    FreeCamera();
    gLastTriggerTick = 0;
    gMachineModelName = "ZEP970J";
    for (size_t i = 0; i < candidates.size(); ++i) {
        const bool last = i + 1 == candidates.size();
        std::unique_ptr<tCamera> camera;
        try {
            camera.reset(candidates[i].create ? candidates[i].create() : nullptr);
            if (!camera)
                continue;
            camera->SetShutterPreset(shutterPreset);
            camera->Open(showMessage);
            gCameraWidth = candidates[i].width;
            gCameraHeight = candidates[i].height;
            if (camera->IsOpen() || last) {
                gCamera = camera.release();
                break;
            }
            camera->Close();
        } catch (const std::exception &e) {
            qCWarning(lcCamera) << "camera could not be opened:" << e.what();
        } catch (...) {
            qCWarning(lcCamera) << "camera could not be opened";
        }
    }
    if (!gCamera) {
        gCamera = new NoCamera();
        gCamera->SetShutterPreset(shutterPreset);
        gCameraWidth = 1628;
        gCameraHeight = 1236;
    }
    qCInfo(lcCamera) << "camera:" << gCamera->GetName() << (gCamera->IsOpen() ? "open" : "not open");
    return gCamera;
}

tCamera *CreateCamera(bool showMessage, int shutterPreset)
{
    return CreateCameraFrom(KnownCameras(), showMessage, shutterPreset);
}

void FreeCamera()
{
    tCamera *camera = gCamera;
    gCamera = nullptr;
    if (!camera)
        return;
    try {
        camera->Close();
        delete camera;
    } catch (...) {
    }
}
