// The card's four-group light test on the simulated machine in light mode 2: the groups fixed by
// the application mode, the step codes stepping one lamp group, the automatic adjustment stepping
// at most one group per tick until all lie within +-3 (S2172), the stop button during it (S2297),
// and the overview's application-mode box shown in the window and given back.
#include "machine/FrmLightTest.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsMachine.h"
#include "machine/LightTestRules.h"
#include "machine/LightTestRuns.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/machine/LightTestFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// The lamp groups of the machine: red, green, blue and white.
constexpr std::array<int, 4> kLamps{LightTest::kColorRed, LightTest::kColorGreen, LightTest::kColorBlue,
                                    LightTest::kColorWhite};

class FrmLightTestTest : public LightTestMachine
{
protected:
    void SetUp() override
    {
        LightTestMachine::SetUp();
        card->SetLightMode(2);
    }
    static double Value(TFrmLightTest &form, int group)
    {
        return form.findChild<QLabel *>(QStringLiteral("CurValue%1").arg(group))->text().toDouble();
    }
    static QString Standard(TFrmLightTest &form, int group)
    {
        return form.findChild<QLabel *>(QStringLiteral("StdValue%1").arg(group))->text();
    }

    YieldingClock clock{100000};
    ScopedClock scopedClock{clock};
};

} // namespace

// The groups by application mode: the ring mode's red 80, green 80, blue 128, white 50 with the on
// boxes usable; any other mode red 40, red 40, green 80, blue 128 with them disabled.
TEST_F(FrmLightTestTest, GroupsByApplicationMode)
{
    const struct
    {
        int mode;
        const char *standards[4];
        bool boxesEnabled;
    } cases[] = {{2, {"80", "80", "128", "50"}, true}, {0, {"40", "40", "80", "128"}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        TFrmLightTest form(c.mode);
        for (int g = 1; g <= 4; ++g) {
            EXPECT_EQ(Standard(form, g), QString::fromLatin1(c.standards[g - 1]));
            QCheckBox *box = form.findChild<QCheckBox *>(QStringLiteral("OpenLight%1").arg(g));
            EXPECT_TRUE(box->isChecked());
            EXPECT_EQ(box->isEnabled(), c.boxesEnabled);
        }
    }
}

// Each group is lit alone and measured on its colour (white on green); the step codes 49..56 and
// 17..24 step one lamp group.
TEST_F(FrmLightTestTest, StepCodesStepOneGroup)
{
    TheSimWorld().Lights().FollowCardGroups(kLamps);
    TFrmLightTest form(2);
    form.FormShow();
    for (int g = 1; g <= 4; ++g)
        EXPECT_NEAR(Value(form, g), 120, 0.6) << g;
    dialogs.Answer(true);
    form.BtnModeClick();
    ASSERT_TRUE(form.AdjustMode());
    form.findChild<QPushButton *>("IncValue3")->click();
    EXPECT_EQ(TheSimWorld().Lights().Steps(), (SimLights::CardSteps{0, 0, 1, 0}));
    EXPECT_NEAR(Value(form, 3), 121.2, 0.6);
    form.findChild<QPushButton *>("DecValue1")->click();
    EXPECT_EQ(TheSimWorld().Lights().Steps(), (SimLights::CardSteps{-1, 0, 1, 0}));
    EXPECT_TRUE(form.Changed());
}

// The automatic adjustment steps at most one group per tick and ends with S2172 once every group
// lies within +-3 of its standard; closing stores the date.
TEST_F(FrmLightTestTest, AutomaticAdjustmentStepsOneGroupPerTick)
{
    TheSimWorld().Lights().FollowCardGroups(kLamps, {-40, -25, 10, -45}); // 72, 90, 132, 66
    {
        TFrmLightTest form(2);
        form.show();
        dialogs.Answer(true);
        form.BtnModeClick();
        form.StartTimerMode(TFrmLightTest::kAutomatic);
        EXPECT_EQ(form.Timer()->interval(), TFrmLightTest::kRoundMs);
        int ticks = 0;
        SimLights::CardSteps before = TheSimWorld().Lights().Steps();
        while (form.Mode() == TFrmLightTest::kAutomatic && ticks < 100) {
            form.Timer1Timer();
            ++ticks;
            const SimLights::CardSteps after = TheSimWorld().Lights().Steps();
            int stepped = 0;
            for (int g = 0; g < 4; ++g)
                stepped += std::abs(after[g] - before[g]);
            EXPECT_LE(stepped, 1) << ticks;
            before = after;
        }
        ASSERT_EQ(form.Mode(), TFrmLightTest::kCapture);
        EXPECT_GE(ticks, 20); // some 23 steps, one per tick, and the tick that finds all within
        EXPECT_EQ(dialogs.Calls().back().text, gPublicFunc.GetMsgText("S2172"));
        const int standards[4] = {80, 80, 128, 50};
        for (int g = 1; g <= 4; ++g)
            EXPECT_LE(std::abs(Value(form, g) - standards[g - 1]), 3) << g;
        if (const char *shots = std::getenv("AOI_SCREENSHOT_DIR"))
            form.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("light-test.png")));
        form.reject();
    }
    TDateTime stored = 0;
    ASSERT_TRUE(gdsMachine->GetMmvsp2(stored));
    EXPECT_FALSE(LightTest::AdjustDateLabel(stored, LightTest::AdjustNow()).isEmpty());
}

// The stop button while the automatic adjustment runs gives S2297.
TEST_F(FrmLightTestTest, StopDuringTheAdjustmentFails)
{
    TheSimWorld().Lights().FollowCardGroups(kLamps, {-30, 0, 0, 0});
    TFrmLightTest form(2);
    form.FormShow();
    dialogs.Answer(true);
    form.BtnModeClick();
    form.StartTimerMode(TFrmLightTest::kAutomatic);
    form.Timer1Timer();
    form.findChild<QPushButton *>("StopBtn")->click();
    EXPECT_EQ(form.Mode(), TFrmLightTest::kCapture);
    EXPECT_FALSE(form.Timer()->isActive());
    EXPECT_EQ(dialogs.Calls().back().text, gPublicFunc.GetMsgText("S2297"));
    // Stopping a capture round says nothing.
    const size_t shown = dialogs.Calls().size();
    form.StartTimerMode(TFrmLightTest::kCapture);
    EXPECT_EQ(form.Timer()->interval(), TFrmLightTest::kCaptureMs);
    form.StopBtnClick();
    EXPECT_EQ(dialogs.Calls().size(), shown);
}

// The overview's box moves into the window's panel and back to its place when the window closes.
TEST_F(FrmLightTestTest, AppModeBoxVisitsTheWindow)
{
    QWidget overview;
    auto *row = new QHBoxLayout(&overview);
    auto *before = new QWidget(&overview);
    auto *box = new QWidget(&overview);
    box->setObjectName("GpbAppModel");
    auto *after = new QWidget(&overview);
    row->addWidget(before);
    row->addWidget(box);
    row->addWidget(after);
    {
        TFrmLightTest form(0, box);
        QWidget *panel = form.findChild<QWidget *>("PanAppModel");
        ASSERT_TRUE(panel);
        EXPECT_EQ(box->parentWidget(), panel);
        form.reject();
        EXPECT_EQ(box->parentWidget(), &overview);
    }
    EXPECT_EQ(row->indexOf(box), 1);
}
