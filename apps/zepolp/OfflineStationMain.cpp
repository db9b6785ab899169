/*
 * Builds the step hooks of the shared start-up and hands them to RunMainBlock.
 * CreateStationDevices fills the global camera, picture size and motion card and registers the
 * data reader, which the release step takes back. OfflineStationMain sets offlineStation and
 * releaseStation over whatever the caller gave.
 */
#include "apps/zepolp/OfflineStationMain.h"

#include "editor/FormPublicFunc.h"
#include "foundation/FrmRemoteSetup.h"
#include "foundation/WidgetDialogs.h"
#include "machine/devices/MachineState.h"
#include "offline/CameraOLP.h"
#include "offline/MotionOLP.h"
#include "offline/OfflineDataLoad.h"

namespace {

constexpr uint32_t kStationSettleTimeMs = 40;

void CreateStationDevices()
{
    auto *camera = new tCameraOLP();
    camera->Open(false);
    gCamera = camera;
    gCameraWidth = tCameraOLP::PictureWidth();
    gCameraHeight = tCameraOLP::PictureHeight();
    auto *card = new TMotionOLP();
    gMotion = card;
    card->SetSettleTime(kStationSettleTimeMs);
    RegisterOfflineDataReader();
}

} // namespace

MainBlockSteps OfflineStationSteps()
{
    MainBlockSteps steps;
    steps.instanceName = QString::fromLatin1(kZepolpTitle);
    steps.initialiseApplication = [] {
        InstallWidgetDialogs();
        InstallRemoteSetupWindow();
    };
    return steps;
}

StartupEnd OfflineStationMain(MainBlockSteps steps)
{
    steps.offlineStation = true;
    // A step the caller has set is kept, so other devices can stand in for CreateStationDevices.
    if (!steps.createStationDevices)
        steps.createStationDevices = CreateStationDevices;
    steps.releaseStation = [] {
        ReleaseOfflineDataReader();
        gOfflineStation = false;
    };
    return RunMainBlock(std::move(steps));
}
