/*
 * Defines the shared device globals and keeps the serial light controller's pointer in an atomic.
 */
#include "machine/devices/MachineState.h"

tMotion *gMotion = nullptr;
tCamera *gCamera = nullptr;
std::atomic<int> gCameraWidth{0};
std::atomic<int> gCameraHeight{0};
std::atomic<uint32_t> gLastTriggerTick{0};
QString gMachineModelName;
std::atomic<bool> gSerialLight{false};
std::atomic<int> gLightChannelMask{0};
SimMachineSettings gSimMachine;

namespace {
std::atomic<ISerialLight *> gSerialLightController{nullptr};
}

ISerialLight *SerialLightController()
{
    return gSerialLightController.load();
}

// The pointer is stored, not owned: pass null before the controller is destroyed.
void SetSerialLightController(ISerialLight *controller)
{
    gSerialLightController.store(controller);
}
