#include "machine/devices/Camera.h"

#include "foundation/core/Clock.h"
#include "foundation/core/UiPump.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/JAI500GE.h"
#include "machine/devices/SV2000FCCamera.h"
#include "machine/devices/SimCamera.h"
#include "platform/devices/hv/HvDevice.h"
#include "platform/devices/jai/JaiFactory.h"
#include "vision/Bitmap24.h"

#include <QLoggingCategory>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcCamera, "aoi.machine.camera")

namespace {

// The camera of last resort, when no driver could even be made: it never opens and takes no picture.
class NoCamera : public tStrobedCamera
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
        return StrobedTrigger(bitmap, tries);
    }
    void SetShutterPreset(int index) override { m_shutterPreset = index; }
    QString GetName() override { return kNoCameraName; }
    void SetExposureMode(int mode) override { m_exposureMode = mode; }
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

void tStrobedCamera::SetStrobeCallbacks(StrobeCallback beforeSnap, StrobeCallback afterSnap)
{
    m_beforeSnap = std::move(beforeSnap);
    m_afterSnap = std::move(afterSnap);
}

bool tStrobedCamera::WaitForFrame(uint32_t timeoutMs)
{
    return UiPump::WaitUntil([this] { return FrameReady(); },
                             static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7fffffff)), 5);
}

std::vector<CameraCandidate> KnownCameras()
{
    // The vendor libraries here are stand-ins with the simulated machine behind them: it says which
    // camera answers, and it is set up for the board before that camera opens.
    const bool simulated = gSimMachine.enabled;
    const SimCameraModel model = gSimMachine.camera;
    TheJaiSim().SetConnected(simulated && model == SimCameraModel::Jai);
    TheHvSim().SetConnected(simulated && model == SimCameraModel::Sv2000fc);
    const auto prepare = [simulated, model](int shutterPreset) {
        if (!simulated || (model != SimCameraModel::Jai && model != SimCameraModel::Sv2000fc))
            return;
        QString error;
        if (!PrepareSimulatedMachine(shutterPreset, error))
            qCWarning(lcCamera) << "simulated machine keeps its board:" << error;
    };
    std::vector<CameraCandidate> cameras;
    if (simulated && model == SimCameraModel::Simulated)
        cameras.push_back({[] { return static_cast<tCamera *>(new tSimCamera()); }, gSimMachine.cameraWidth,
                           gSimMachine.cameraHeight, {}});
    cameras.push_back({[] { return static_cast<tCamera *>(new tJAI500GE()); }, tJAI500GE::kWidth,
                       tJAI500GE::kHeight, prepare});
    cameras.push_back({[] { return static_cast<tCamera *>(new tSV2000FCCamera()); }, tSV2000FCCamera::kWidth,
                       tSV2000FCCamera::kHeight, prepare});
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
            if (candidates[i].prepare)
                candidates[i].prepare(shutterPreset);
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
