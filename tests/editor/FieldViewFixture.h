#pragma once
// The field view docked in the main window of the simulated machine with the demonstration program
// open and the first component of the side under the camera, with helpers that read the program's
// components and the frames on the view.

#include "editor/FrmAoiFov.h"

#include "editor/FrmMain.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/StartupData.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "tests/e2e/MachineSession.h"

#include <QDockWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace field_view_fixture {

using e2e::MachineSession;

struct CompRow
{
    int yjid = 0;
    double xmm = 0, ymm = 0;
    int jd = 0;
    int markId = -1;
};

inline CompRow ReadComp(int yjid)
{
    CompRow row;
    TdsNcCompM &comps = *gSideDataManage->NcCompM;
    if (!comps.Locate(QStringLiteral("YJID"), yjid))
        return row;
    row.yjid = yjid;
    comps.GetXmmYmm(row.xmm, row.ymm);
    int w = 0, h = 0;
    QString name, loc;
    comps.GetSizeAngleName(w, h, row.jd, name, loc);
    comps.GetMarkID(row.markId);
    return row;
}

// The frames of a component on the view.
inline std::vector<TFrameModel *> FramesOf(TFrmAoiFov &view, int yjid)
{
    std::vector<TFrameModel *> frames;
    TFramePanel &panel = view.FramePanel();
    for (int i = 0; i < panel.Count(); ++i)
        if (!panel.At(i).Fixed && panel.At(i).CompId == yjid)
            frames.push_back(&panel.At(i));
    return frames;
}

inline int ComponentFrameCount(TFrmAoiFov &view)
{
    int count = 0;
    TFramePanel &panel = view.FramePanel();
    for (int i = 0; i < panel.Count(); ++i)
        count += panel.At(i).Fixed ? 0 : 1;
    return count;
}

inline void ClearFocus(TFrmAoiFov &view)
{
    TFramePanel &panel = view.FramePanel();
    for (int i = 0; i < panel.Count(); ++i)
        panel.At(i).WriteFocusMode(0);
}

// Brings the first component of the side under the camera with its frames shown; its id.
inline int ShowFirstComponent(TFrmAoiFov &)
{
    TSideDataManage &doc = *gSideDataManage;
    TdsNcCompM &comps = *doc.NcCompM;
    comps.First();
    int yjid = 0, markId = -1;
    double x = 0, y = 0;
    comps.GetYJID(yjid);
    comps.GetXmmYmm(x, y);
    comps.GetMarkID(markId);
    if (markId < 0)
        markId = doc.FirstMarkOfSide();
    double mx = x, my = y;
    if (doc.IsMarkValid(markId))
        doc.Marks[static_cast<size_t>(markId)].Transform.BoardToMachine(x, y, mx, my);
    gMotion->MoveToAndWait(2, mx, my);
    CameraMotion::GrabToFovView(200, 1);
    gBoardMoved = 0;
    gEditMode = true;
    FrmMain->ActEditViewComp->setChecked(true);
    FieldFrames::ShowCompFramesInView(false);
    return yjid;
}

inline MachineSession *tSession = nullptr;

// Runs the scenario in the main window of the simulated machine with the demo program open and the
// first component's frames on the view.
inline void WithFieldView(const std::function<void(TFrmAoiFov &view, int yjid)> &scenario)
{
    const DemoSetup setup = DefaultDemoSetup();
    MachineSession session(1);
    tSession = &session;
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    session.Run([&] {
        ASSERT_TRUE(session.OpenProgram());
        ASSERT_TRUE(gFrmAoiFov);
        ASSERT_EQ(FrmMain->WorkDock(MainActions::WorkForm::FieldView)->widget(), gFrmAoiFov);
        TFrmAoiFov &view = *gFrmAoiFov;
        const int yjid = ShowFirstComponent(view);
        ASSERT_FALSE(FramesOf(view, yjid).empty());
        scenario(view, yjid);
    });
}

inline TFrameModel &BodyOf(TFrmAoiFov &view, int yjid)
{
    std::vector<TFrameModel *> frames = FramesOf(view, yjid);
    for (TFrameModel *frame : frames)
        if (frame->IsBody)
            return *frame;
    return *frames.front();
}

} // namespace field_view_fixture

using namespace field_view_fixture;
