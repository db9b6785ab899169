#pragma once
// The registration editor opened on a small component in tests: a body and windows of the kinds
// given, captured from a random field picture.

#include "foundation/FieldFrames.h"
#include "standards/FrmStandardReg.h"
#include "tests/standards/RegCaptureFixture.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// A ChipR component 5: Body (BODY, 60 x 30 at x 300) and Item001.. of the kinds given (itemWidth x
// 30 from x 60, 10 px apart), captured from a random 640 x 300 field picture; the frames are bound
// and the windows shown through the grid's handlers.
inline void OpenEditorOnKinds(TFrmStandardReg &form, const std::vector<const char *> &kinds, int itemWidth = 20)
{
    RegComponent comp;
    comp.yjid = 5;
    comp.compTypeId = QStringLiteral("ChipR");
    comp.compName = QStringLiteral("C5");
    comp.mmvsp1 = 50;
    TFramePanel view;
    auto add = [&](int id, const QString &name, const char *kind, int cx, int w, bool body) {
        TFrameModel &f = *TFrameModel::Create(view);
        f.CompId = 5;
        f.YJIDD = id;
        f.IsBody = body;
        f.InspectKind = QString::fromLatin1(kind);
        f.WriteWidth1(w);
        f.WriteHeight1(30);
        FieldFrames::UpdateFrameBounds(f);
        f.Left = cx - f.Width / 2;
        f.Top = 150 - f.Height / 2;
        f.WriteFocusMode(2);
        RegWindow win;
        win.yjidd = id;
        win.loc = name;
        win.inspectKind = f.InspectKind;
        win.isBody = body ? QStringLiteral("Y") : QStringLiteral("N");
        win.width1 = w;
        win.height1 = 30;
        comp.windows.push_back(win);
    };
    add(1, QStringLiteral("Body"), "BODY", 300, 60, true);
    for (size_t i = 0; i < kinds.size(); ++i)
        add(static_cast<int>(i) + 2, QStringLiteral("Item%1").arg(i + 1, 3, 10, QLatin1Char('0')), kinds[i],
            60 + static_cast<int>(i) * (itemWidth + 10), itemWidth, false);
    RegSettings settings;
    settings.pixelsPerMm = 50;
    form.Model().BuildStandardFromComponent(comp, settings);
    std::mt19937 rng(17);
    FieldSource source(RandomPicture(rng, 640, 300));
    ScriptedDialogs dialogs;
    ASSERT_EQ(form.Model().CaptureComponentPicture(view, source), CaptureResult::Captured);
    form.BindFrames();
    form.Model().AttachScrollHandlers(true);
    form.ShowCurrentWindow();
}

// Moves the grid to the window of that name (the editor saves and shows on the way).
inline void GoToWindow(TFrmStandardReg &form, const char *name)
{
    TdsStandardD &d = form.Model().WorkD();
    for (d.First(); !d.Eof(); d.Next())
        if (d.GetFieldValue(QStringLiteral("CompDName")).toString() == QLatin1String(name))
            return;
    FAIL() << name;
}
