#pragma once
// A simulated machine at its power-up state on a manual clock, with scripted dialogs, and the
// position of a bright mark in a camera picture.

#include "foundation/core/Clock.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/Zbzh.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <memory>
#include <numbers>

// Centre of the bright disk within r pixels of (px, py) of a camera picture; (-1, -1) when there is none.
inline cv::Point2d BrightCentre(const cv::Mat &image, double px, double py, int r)
{
    const cv::Rect box = cv::Rect(static_cast<int>(px) - r, static_cast<int>(py) - r, 2 * r + 1, 2 * r + 1) &
                         cv::Rect(0, 0, image.cols, image.rows);
    cv::Mat grey;
    cv::cvtColor(image(box), grey, cv::COLOR_BGR2GRAY);
    cv::threshold(grey, grey, 120, 255, cv::THRESH_TOZERO);
    const cv::Moments m = cv::moments(grey);
    if (m.m00 <= 0)
        return {-1, -1};
    return {box.x + m.m10 / m.m00, box.y + m.m01 / m.m00};
}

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

    // Machine position of a board point where the simulated machine lays the board.
    static void BoardToMachine(double boardX, double boardY, double &mx, double &my)
    {
        Tzbzh placement;
        placement.SetFromMarks(nullptr, nullptr, nullptr, nullptr, 0, gSimMachine.boardOffsetX,
                               gSimMachine.boardOffsetY, 0);
        placement.BoardToMachine(boardX, boardY, mx, my);
    }
    // The machine-to-picture transform of a camera of k pixels per mm turned by angleDeg.
    static LensCoefficients CameraLens(double k, double angleDeg = 0)
    {
        const double a = angleDeg * std::numbers::pi / 180;
        LensCoefficients lens;
        lens.machineToPixel[0][3] = k * std::cos(a);
        lens.machineToPixel[0][4] = k * std::sin(a);
        lens.machineToPixel[1][3] = k * std::sin(a);
        lens.machineToPixel[1][4] = -k * std::cos(a);
        return lens;
    }

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
};
