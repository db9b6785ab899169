#pragma once
// The simulated machine for board scans: card and camera on the real clock, stage moves at once, the
// board's (0, 0) at the origin of coordinate mode 2, a run engine with a scripted pause dialog and a
// view that records what the scan shows.

#include "machine/CreateSLT.h"

#include "foundation/AoiSys.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/machine/EngineFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace boardscan {

using enginefixture::ScriptedPause;

// The simulated card and camera on the real clock, stage moves at once, the board's (0, 0) at the
// origin of coordinate mode 2, texts in language 2; gMotion and gCamera point at them.
inline void StartSimMachine(std::unique_ptr<tSimMotion> &card, std::unique_ptr<tSimCamera> &camera)
{
    gSimMachine = SimMachineSettings();
    gSimMachine.instantMoves = true;
    gSerialLight = false;
    TheSimWorld().Reset();
    SimCameraOptics optics = TheSimWorld().Optics();
    optics.minFrameDelayMs = 1;
    optics.maxFrameDelayMs = 2;
    TheSimWorld().SetOptics(optics);
    gAoiSys = TAoiSys();
    gPixelsPerMm = 50;
    gExpandPixel = 0;
    gActivity = kActivityIdle;
    TheMessageTable().SetActiveLanguage(2);
    card = std::make_unique<tSimMotion>();
    card->SetupAxes(0, 1, 2);
    card->SetBoardOffset(gSimMachine.boardOffsetX, gSimMachine.boardOffsetY);
    gMotion = card.get();
    gCameraWidth = gSimMachine.cameraWidth;
    gCameraHeight = gSimMachine.cameraHeight;
    camera = std::make_unique<tSimCamera>();
    ASSERT_TRUE(camera->Open(false));
    gCamera = camera.get();
}

// Takes down what StartSimMachine set up and puts the machine settings back.
inline void StopSimMachine(std::unique_ptr<tSimMotion> &card, std::unique_ptr<tSimCamera> &camera)
{
    gMotion = nullptr;
    gCamera = nullptr;
    camera.reset();
    card.reset();
    gActivity = kActivityIdle;
    TheMessageTable().SetActiveLanguage(1);
    TheSimWorld().Reset();
    TheSimWorld().WaitFramesIdle();
    gSimMachine = SimMachineSettings();
    gAoiSys = TAoiSys();
    gPixelsPerMm = 50;
    gExpandPixel = 0;
}

// What the scan shows, recorded.
class RecordingScanView : public IScanView
{
public:
    void ShowGrab(const Bitmap24 &picture) override
    {
        ++grabs;
        grabWidth = picture.Width();
        if (onGrab)
            onGrab(grabs);
    }
    void ScrollPosition(int &x, int &y) override
    {
        x = scrollX;
        y = scrollY;
    }
    void ShowOverview(const Bitmap24 &picture) override
    {
        overviewWidth = picture.Width();
        overviewHeight = picture.Height();
        ++overviews;
    }
    void ShowLensFrame(int x, int y, int width, int height) override
    {
        frames.push_back({x, y, width, height});
    }

    int grabs = 0;
    int grabWidth = 0;
    std::function<void(int grab)> onGrab;
    int scrollX = 0, scrollY = 0;
    int overviewWidth = 0, overviewHeight = 0, overviews = 0;
    std::vector<cv::Rect> frames;
};

// The simulated card and camera on the real clock, stage moves at once, the board's (0, 0) at the
// origin of coordinate mode 2, and a run engine whose pause dialog answers from the test.
class BoardScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartSimMachine(card, camera));
        RunHooks hooks;
        hooks.CreatePauseDialog = [this] {
            auto dialog = std::make_unique<ScriptedPause>();
            pause = dialog.get();
            return dialog;
        };
        SetRunHooks(std::move(hooks));
        engine = std::make_unique<tThreadManage>(1);
        gThreadManage = engine.get();
    }
    void TearDown() override
    {
        engine.reset();
        SetRunHooks({});
        StopSimMachine(card, camera);
    }

    static int Triggers()
    {
        int n = 0;
        for (const SimIoEvent &event : TheSimWorld().Io().Log())
            n += event.kind == SimIoEvent::CameraTrigger;
        return n;
    }
    // The board area (board mm, lower-left corner) as the camera would see it in one picture at
    // pixelsPerMm.
    static cv::Mat BoardAt(double x0, double y0, double width, double height, double pixelsPerMm)
    {
        SimCameraOptics optics;
        optics.width = static_cast<int>(std::lround(width * pixelsPerMm));
        optics.height = static_cast<int>(std::lround(height * pixelsPerMm));
        optics.pixelsPerMm = pixelsPerMm;
        return RenderBoardField(*TheSimWorld().Board(), optics, 0, 0, x0 + width / 2, y0 + height / 2);
    }
    static double MeanDifference(const cv::Mat &a, const cv::Mat &b, const cv::Rect &area)
    {
        cv::Mat diff;
        cv::absdiff(a(area), b(area), diff);
        const cv::Scalar m = cv::mean(diff);
        return (m[0] + m[1] + m[2]) / 3;
    }

    ScriptedDialogs dialogs;
    RecordingScanView view;
    std::unique_ptr<tSimMotion> card;
    std::unique_ptr<tSimCamera> camera;
    std::unique_ptr<tThreadManage> engine;
    ScriptedPause *pause = nullptr;
};

} // namespace boardscan
