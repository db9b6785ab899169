#pragma once
// The registration editor opened on a small component in tests: a body and windows of the kinds
// given, captured from a random field picture.

#include "standards/FrmStandardReg.h"
#include "tests/standards/RegCaptureFixture.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

// Component 5: Body (BODY, 60 x 30 at x 300) and Item001.. of the kinds given (itemWidth x 30 from
// x 60, 10 px apart), captured from a random 640 x 300 field picture; the frames are bound and the
// windows shown through the grid's handlers.
inline void OpenEditorOnKinds(TFrmStandardReg &form, const std::vector<const char *> &kinds, int itemWidth = 20)
{
    std::vector<RegWindowSpec> specs{{QStringLiteral("Body"), "BODY", 300, 150, 60, 30}};
    for (size_t i = 0; i < kinds.size(); ++i)
        specs.push_back({QStringLiteral("Item%1").arg(i + 1, 3, 10, QLatin1Char('0')), kinds[i],
                         60 + static_cast<int>(i) * (itemWidth + 10), 150, itemWidth, 30});
    std::mt19937 rng(17);
    ASSERT_EQ(BuildAndCapture(form.Model(), specs, RandomPicture(rng, 640, 300)), CaptureResult::Captured);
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
