#pragma once
// The field view docked in the main window of the simulated machine with the demonstration program
// open and the first component of the side under the camera, with helpers that read the program's
// components and the frames on the view.

#include "editor/FrmAoiFov.h"

#include "editor/FieldViewEditing.h"
#include "editor/FrmMain.h"
#include "editor/MyFrame.h"
#include "foundation/CameraMotion.h"
#include "foundation/FieldFrames.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/RunState.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "tests/e2e/MachineSession.h"

#include <QDockWidget>

#include <gtest/gtest.h>

#include <algorithm>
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

inline const QString kYjid = QStringLiteral("YJID");
inline const QString kYjidd = QStringLiteral("YJIDD");

inline TdsNcCompM &Comps()
{
    return *gSideDataManage->NcCompM;
}

inline TdsNcCompD &Windows()
{
    return *gSideDataManage->NcCompD;
}

// The components with frames on the view, in panel order (first at the back).
inline std::vector<int> CompsOnView(TFrmAoiFov &view)
{
    std::vector<int> ids;
    TFramePanel &panel = view.FramePanel();
    for (int i = 0; i < panel.Count(); ++i) {
        const TFrameModel &frame = panel.At(i);
        if (!frame.Fixed && std::find(ids.begin(), ids.end(), frame.CompId) == ids.end())
            ids.push_back(frame.CompId);
    }
    return ids;
}

inline int WindowCount(int compId)
{
    AllRows all(Windows());
    int count = 0;
    for (Windows().First(); !Windows().Eof(); Windows().Next())
        count += Windows().GetFieldValue(kYjid).toInt() == compId ? 1 : 0;
    return count;
}

inline bool CompExists(int compId)
{
    AllRows all(Comps());
    return Comps().Locate(kYjid, compId);
}

inline QVariant CompField(int compId, const char *field)
{
    AllRows all(Comps());
    return Comps().Locate(kYjid, compId) ? Comps().GetFieldValue(QString::fromLatin1(field)) : QVariant();
}

inline void SetCompField(int compId, const char *field, const QVariant &value)
{
    AllRows all(Comps());
    ASSERT_TRUE(Comps().Locate(kYjid, compId));
    Comps().Edit();
    Comps().SetFieldValue(QString::fromLatin1(field), value);
    ASSERT_TRUE(Comps().Post());
}

inline void SetWindowField(int windowId, const char *field, const QVariant &value)
{
    AllRows all(Windows());
    ASSERT_TRUE(Windows().Locate(kYjidd, windowId));
    Windows().Edit();
    Windows().SetFieldValue(QString::fromLatin1(field), value);
    ASSERT_TRUE(Windows().Post());
}

// Every component of the view unlinked and the frames rebuilt.
inline void UnlinkAll(TFrmAoiFov &view)
{
    for (int id : CompsOnView(view))
        FieldViewEditing::BreakLink(Comps(), Windows(), id);
    FieldFrames::ShowCompFramesInView(false);
    ClearFocus(view);
}

// Gives every window of the component the image id (linked frames when not 0).
inline void SetImageIds(int compId, int imgId)
{
    AllRows all(Windows());
    for (Windows().First(); !Windows().Eof(); Windows().Next()) {
        if (Windows().GetFieldValue(kYjid).toInt() != compId)
            continue;
        Windows().Edit();
        Windows().SetFieldValue(QStringLiteral("ImgID"), imgId);
        Windows().Post();
    }
}

inline std::vector<QString> TimedTexts()
{
    std::vector<QString> texts;
    for (const ScriptedDialogs::Call &call : tSession->Dialogs().Calls())
        if (call.what == ScriptedDialogs::What::TimedMessage)
            texts.push_back(call.text);
    return texts;
}

inline bool LastTimed(const char *id)
{
    const std::vector<QString> texts = TimedTexts();
    return !texts.empty() && texts.back() == TheMessageTable().Text(QString::fromLatin1(id));
}

inline TFrameModel *PinOf(TFrmAoiFov &view, int compId)
{
    for (TFrameModel *frame : FramesOf(view, compId))
        if (!frame->IsBody)
            return frame;
    return nullptr;
}

// Opens the frames' popup menu on the frame (as a right press does).
inline void PopupOn(TFrmAoiFov &view, TFrameModel &frame)
{
    SetPopupComponent(view.MnuPop, dynamic_cast<Tmyframe *>(&frame));
}

// Adds a pin window to the component: a copy of its body window, no body, a quarter of its size,
// beside it.
inline void AddPinWindow(int compId)
{
    TdsNcCompD &windows = Windows();
    AllRows all(windows);
    const int newId = StandardHelpers::HighestWindowId(windows) + 1;
    ASSERT_TRUE(windows.Locate(kYjid, compId));
    std::vector<QVariant> values;
    for (int i = 0; i < windows.FieldCount(); ++i) {
        QString name;
        windows.GetFieldName(i, name);
        values.push_back(windows.GetFieldValue(name));
    }
    int w = 0, h = 0, jd = 0;
    double x = 0, y = 0;
    windows.GetSizeAngle(w, h, jd);
    windows.GetXmmYmm(x, y);
    windows.Append();
    for (int i = 0; i < windows.FieldCount(); ++i)
        windows.SetFieldValueByIndex(i, values[static_cast<size_t>(i)]);
    windows.SetFieldValue(kYjidd, newId);
    windows.SetFieldValue(QStringLiteral("IsBody"), QStringLiteral("N"));
    windows.SetSizeAngle(std::max(10, w / 2), std::max(10, h / 2), jd);
    windows.SetXmmYmm(x + 0.3, y);
    ASSERT_TRUE(windows.Post());
}

// The view with at least the given number of components that have a body and a pin window.
inline void WithComponents(size_t count, const std::function<void(TFrmAoiFov &, std::vector<int>)> &scenario)
{
    WithFieldView([&](TFrmAoiFov &view, int) {
        for (int id : CompsOnView(view))
            AddPinWindow(id);
        FieldFrames::ShowCompFramesInView(false);
        ClearFocus(view);
        std::vector<int> ids;
        for (int id : CompsOnView(view))
            if (WindowCount(id) >= 2 && PinOf(view, id) && &BodyOf(view, id) != PinOf(view, id))
                ids.push_back(id);
        ASSERT_GE(ids.size(), count) << "the demo field holds too few components";
        scenario(view, ids);
    });
}

} // namespace field_view_fixture

using namespace field_view_fixture;
