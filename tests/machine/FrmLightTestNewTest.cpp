// The serial controller's light test on the simulated machine: the controller must acknowledge
// adjust mode; the step buttons step one group; the automatic adjustment brings every lit group
// within its standard and stores the brightness and the date; an unanswered store keeps the window
// with "Save Failed!".
#include "machine/FrmLightTestNew.h"
#include "foundation/AoiSys.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/LightTestRules.h"
#include "machine/LightTestRuns.h"
#include "machine/Scm.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimLightController.h"
#include "platform/devices/SimWorld.h"
#include "tests/machine/LightTestFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// A manual clock whose sleeps first let the controller take in what was sent to it.
class SyncedClock : public ManualClock
{
public:
    using ManualClock::ManualClock;
    void SleepMs(int ms) override
    {
        if (light)
            light->WaitIdle();
        ManualClock::SleepMs(ms);
    }
    void PreciseDelayMs(double ms) override
    {
        if (light)
            light->WaitIdle();
        ManualClock::PreciseDelayMs(ms);
    }
    SimLightController *light = nullptr;
};

double ClockMs()
{
    return static_cast<double>(TheClock().Counter()) * 1000.0 /
           static_cast<double>(TheClock().CounterFrequency());
}

// Standards of groups 1..4 and their colours; group 3 is not lit.
constexpr std::array<int, 4> kStandards{100, 135, 60, 112};
constexpr std::array<int, 4> kColours{LightTest::kColorRed, LightTest::kColorGreen, LightTest::kColorBlue,
                                      LightTest::kColorWhite};
constexpr int kOpenLayers = 8 | 4 | 1;

class FrmLightTestNewTest : public LightTestMachine
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(light.IsOpen());
        clock.light = &light;
        LightTestMachine::SetUp();
        gdsSysConfigure->First();
        gdsSysConfigure->Edit();
        ASSERT_TRUE(gdsSysConfigure->SetResolutionAndLights(0, 2, kOpenLayers, kColours, kStandards));
        ASSERT_TRUE(gdsSysConfigure->Post());
        gLightChannelMask = kOpenLayers;
        ASSERT_TRUE(scm.OpenPort(TScm::kLightPort, light.DevicePath()));
        ASSERT_TRUE(scm.SetupPort(TScm::kLightPort, QStringLiteral("baud=9600 parity=n data=8 stop=1")));
        gScm = &scm;
        gSerialLight = true;
        TheSimWorld().Lights().FollowController(&light, kColours);
    }
    void TearDown() override
    {
        gScm = nullptr;
        gLightChannelMask = 0;
        LightTestMachine::TearDown();
        clock.light = nullptr;
    }

    std::vector<QString> CommandsNamed(const QString &name)
    {
        light.WaitIdle();
        std::vector<QString> out;
        for (const QString &c : light.Commands())
            if (c == name)
                out.push_back(c);
        return out;
    }
    bool EnterAdjustMode(TFrmLightTestNew &form)
    {
        dialogs.Answer(true);
        form.BtnModeClick();
        return form.AdjustMode();
    }
    static double Value(TFrmLightTestNew &form, int group)
    {
        return form.findChild<QLabel *>(QStringLiteral("CurValue%1").arg(group))->text().toDouble();
    }

    SyncedClock clock{100000};
    ScopedClock scopedClock{clock};
    SimLightController light{ClockMs};
    TScm scm;
};

} // namespace

// The groups come from the configuration; each is measured alone on the channel of its colour.
TEST_F(FrmLightTestNewTest, ShowsTheConfiguredGroups)
{
    TFrmLightTestNew form;
    form.FormShow();
    for (int g = 1; g <= 4; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(form.findChild<QCheckBox *>(QStringLiteral("OpenLight%1").arg(g))->isChecked(),
                  bool(kOpenLayers & LightTest::SerialGroupBit(g)));
        EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("StdValue%1").arg(g))->text(),
                  QString::number(kStandards[g - 1]));
        // The controller starts every group at its middle level: the plate as drawn.
        EXPECT_NEAR(Value(form, g), 120, 0.6);
    }
    EXPECT_FALSE(form.findChild<QPushButton *>("IncValue1")->isEnabled());
    EXPECT_FALSE(form.Changed());
}

// Adjust mode needs the controller's "G" to "TSTAADJ": a silent controller gives "Setting Failed!".
TEST_F(FrmLightTestNewTest, AdjustModeNeedsTheControllersAnswer)
{
    TFrmLightTestNew form;
    form.FormShow();
    light.SetSilentTries(10);
    EXPECT_FALSE(EnterAdjustMode(form));
    EXPECT_EQ(dialogs.Calls().back().text, QStringLiteral("Setting Failed!"));
    EXPECT_EQ(CommandsNamed("TSTAADJ").size(), 10u);
    EXPECT_FALSE(form.findChild<QPushButton *>("DecValue2")->isEnabled());

    light.SetSilentTries(2);
    EXPECT_TRUE(EnterAdjustMode(form));
    EXPECT_TRUE(light.AdjustMode());
    EXPECT_TRUE(form.findChild<QPushButton *>("DecValue2")->isEnabled());
    EXPECT_EQ(form.findChild<QPushButton *>("BtnMode")->text(), gPublicFunc.GetMsgText("S2171"));
}

// A step button steps its group once, five times with fast adjustment, and re-measures it.
TEST_F(FrmLightTestNewTest, StepButtonsStepTheirGroup)
{
    TFrmLightTestNew form;
    form.FormShow();
    ASSERT_TRUE(EnterAdjustMode(form));
    form.findChild<QPushButton *>("IncValue1")->click();
    light.WaitIdle();
    EXPECT_EQ(light.Level(1), SimLightController::kStartLevel + 1);
    form.findChild<QCheckBox *>("CkbExpress")->setChecked(true);
    form.findChild<QPushButton *>("DecValue4")->click();
    light.WaitIdle();
    EXPECT_EQ(light.Level(4), SimLightController::kStartLevel - 5);
    EXPECT_NEAR(Value(form, 4),
                120.0 * (SimLightController::kStartLevel - 5) / SimLightController::kStartLevel, 0.6);
    EXPECT_TRUE(form.Changed());
}

// The automatic adjustment steps every lit group until each lies within -0.5/+2 of its standard,
// then shows "OK!"; confirming stores the brightness, closing stores the date and leaves adjust
// mode.
TEST_F(FrmLightTestNewTest, AutomaticAdjustmentReachesTheStandards)
{
    TFrmLightTestNew form;
    form.show();
    ASSERT_TRUE(EnterAdjustMode(form));
    form.StartTimerMode(TFrmLightTestNew::kAutomatic);
    int ticks = 0;
    while (form.Mode() == TFrmLightTestNew::kAutomatic && ticks < 200) {
        form.Timer1Timer();
        ++ticks;
    }
    ASSERT_EQ(form.Mode(), TFrmLightTestNew::kCapture) << ticks;
    EXPECT_EQ(form.findChild<QLabel *>("LblHint")->text(), QStringLiteral("OK!"));
    for (int g : {1, 2, 4}) {
        SCOPED_TRACE(g);
        const double v = Value(form, g);
        EXPECT_GE(v, kStandards[g - 1] - 0.5);
        EXPECT_LE(v, kStandards[g - 1] + 2);
    }
    EXPECT_EQ(light.Level(3), SimLightController::kStartLevel); // not lit, not stepped
    if (const char *shots = std::getenv("AOI_SCREENSHOT_DIR"))
        form.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("light-test-new.png")));
    form.BtnConfirmClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_GE(light.StoreCount(), 1);
    EXPECT_FALSE(CommandsNamed("Tendadj").empty());
    TDateTime stored = 0;
    ASSERT_TRUE(gdsMachine->GetMmvsp2(stored));
    EXPECT_FALSE(LightTest::AdjustDateLabel(stored, LightTest::AdjustNow()).isEmpty());
}

// "TADJLIX" unanswered: "Save Failed!" and the window stays open.
TEST_F(FrmLightTestNewTest, UnansweredStoreKeepsTheWindow)
{
    TFrmLightTestNew form;
    form.show();
    ASSERT_TRUE(EnterAdjustMode(form));
    form.findChild<QPushButton *>("IncValue2")->click();
    light.SetSilentTries(10);
    form.BtnConfirmClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs.Calls().back().text, QStringLiteral("Save Failed!"));
    EXPECT_EQ(CommandsNamed("TADJLIX").size(), 10u);
    EXPECT_TRUE(CommandsNamed("Tendadj").empty());
    form.reject();
}
