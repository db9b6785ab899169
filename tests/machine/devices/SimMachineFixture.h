#pragma once
// A simulated machine at its power-up state on a manual clock, with scripted dialogs.

#include "foundation/core/Clock.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <memory>

class SimMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSimMachine = SimMachineSettings();
        gSerialLight = false;
        TheSimWorld().Reset();
    }
    void TearDown() override
    {
        // Reset first: it drops a frame still waiting for its time on a clock that no longer moves.
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
    }

    // A simulated card with the defaults of a driver, axes set up.
    std::unique_ptr<tSimMotion> Card(bool instant = false)
    {
        gSimMachine.instantMoves = instant;
        auto card = std::make_unique<tSimMotion>();
        card->SetupAxes(0, 1, 2);
        return card;
    }
    // Puts the card's X and Y reading at (x, y) mm (the physical stage stays where it is).
    static void SetReading(tMotion &card, double x, double y)
    {
        TheSimWorld().Stage().SetCommandPulses(0, x * card.PulsesPerMm(0));
        TheSimWorld().Stage().SetCommandPulses(1, y * card.PulsesPerMm(1));
    }

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
};
