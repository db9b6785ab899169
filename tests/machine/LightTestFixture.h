#pragma once
// The simulated machine of the light-test windows: the configuration in a temporary program
// folder, a plain grey plate (120 on every channel) under a small simulated camera whose snaps
// switch the lights through the simulated card, and an administrator logged in. A test puts its own
// clock in force and chooses how the simulated lights follow the card or the controller.

#include "foundation/LoginRules.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Paths.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

// A manual clock whose sleeps also give the frame thread a moment of real time.
class YieldingClock : public ManualClock
{
public:
    using ManualClock::ManualClock;
    void SleepMs(int ms) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        Advance(ms);
    }
};

class LightTestMachine : public ::testing::Test
{
protected:
    static constexpr int kPlateLevel = 120;

    void SetUp() override
    {
        m_savedAppPath = gAppPath;
        gAppPath = dir.path();
        CreateDefaultSysConfigure();
        ASSERT_TRUE(LoadStartupData());
        gSimMachine = SimMachineSettings();
        gSimMachine.instantMoves = true;
        gSimMachine.cameraWidth = 80;
        gSimMachine.cameraHeight = 60;
        gSimMachine.boardOffsetX = 0;
        gSimMachine.boardOffsetY = 0;
        gCameraWidth = 80;
        gCameraHeight = 60;
        gSerialLight = false;
        TheSimWorld().Reset();
        BoardPicture plate;
        plate.image = cv::Mat(400, 400, CV_8UC3, cv::Scalar::all(kPlateLevel));
        plate.pixelsPerMm = 2;
        plate.originX = -100;
        plate.originY = -100;
        TheSimWorld().SetBoardPicture(plate);
        card = std::make_unique<tSimMotion>();
        card->SetupAxes(0, 1, 2);
        gMotion = card.get();
        camera = std::make_unique<tSimCamera>();
        ASSERT_TRUE(camera->Open(false));
        camera->SetStrobeCallbacks([] { gMotion->LightsOn(); }, [] { gMotion->LightsOff(); });
        gCamera = camera.get();
        gUserType = LoginRules::kAdministrator;
    }
    void TearDown() override
    {
        gMotion = nullptr;
        gCamera = nullptr;
        camera.reset();
        card.reset();
        gSerialLight = false;
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
        gUserType = QString();
        FreeTableObjects();
        gAppPath = m_savedAppPath;
    }

    TempFolder dir;
    QString m_savedAppPath;
    ScriptedDialogs dialogs;
    std::unique_ptr<tSimMotion> card;
    std::unique_ptr<tSimCamera> camera;
};
