// The three-channel light test on the simulated machine: only an administrator adjusts; the
// automatic adjustment brings mis-set lights within the fine stage's finish and stores the date;
// the stop button during it gives S2297; the channel buttons step one channel each.
#include "machine/FrmLightSourceTest.h"
#include "foundation/AoiSys.h"
#include "foundation/CameraMotion.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsMachine.h"
#include "machine/LightTestRules.h"
#include "machine/LightTestRuns.h"
#include "machine/WidgetLightGauges.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/machine/LightTestFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

class FrmLightSourceTestTest : public LightTestMachine
{
protected:
    void SetUp() override
    {
        LightTestMachine::SetUp();
        gAoiSys = TAoiSys();
        gAoiSys.LightGroup = 2;
    }
    void TearDown() override
    {
        gAoiSys = TAoiSys();
        LightTestMachine::TearDown();
    }

    static double Shown(TFrmLightSourceTest &form, int channel)
    {
        return form.findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(channel + 1))->text().toDouble();
    }

    YieldingClock clock{100000};
    ScopedClock scopedClock{clock};
};

} // namespace

// "administrator" in lower case enters adjust mode after the question; "Operator" gets S2298 and
// the adjustment buttons stay disabled.
TEST_F(FrmLightSourceTestTest, OnlyAnAdministratorAdjusts)
{
    TFrmLightSourceTest form;
    form.FormShow();
    QPushButton *mode = form.findChild<QPushButton *>("BtnMode");
    QPushButton *auto_ = form.findChild<QPushButton *>("Button2");
    ASSERT_TRUE(mode && auto_);
    EXPECT_EQ(mode->text(), gPublicFunc.GetMsgText("S2170"));
    EXPECT_FALSE(auto_->isEnabled());

    gUserType = QStringLiteral("Operator");
    form.BtnModeClick();
    EXPECT_FALSE(form.AdjustMode());
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().text, gPublicFunc.GetMsgText("S2298"));

    gUserType = QStringLiteral("administrator");
    dialogs.Answer(false);
    form.BtnModeClick();
    EXPECT_FALSE(form.AdjustMode());
    EXPECT_EQ(dialogs.Calls().back().text, gPublicFunc.GetMsgText("S2170") + "?");
    dialogs.Answer(true);
    form.BtnModeClick();
    EXPECT_TRUE(form.AdjustMode());
    EXPECT_EQ(mode->text(), gPublicFunc.GetMsgText("S2171"));
    EXPECT_TRUE(auto_->isEnabled());
    EXPECT_TRUE(form.findChild<QPushButton *>("BitBtn14")->isEnabled());
    form.BtnModeClick();
    EXPECT_FALSE(form.AdjustMode());
    EXPECT_FALSE(auto_->isEnabled());
}

// Each channel button steps its own channel by one step and re-measures; values show one decimal.
TEST_F(FrmLightSourceTestTest, ChannelButtonsStepTheirChannel)
{
    TheSimWorld().Lights().FollowCardOutputs();
    TFrmLightSourceTest form;
    form.FormShow();
    EXPECT_EQ(form.findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("120.0"));
    form.ChannelButtonUp(200); // ignored outside adjust mode
    EXPECT_EQ(TheSimWorld().Lights().Steps(), (SimLights::CardSteps{0, 0, 0, 0}));
    dialogs.Answer(true);
    form.BtnModeClick();
    const struct
    {
        const char *button;
        SimLights::CardSteps steps;
    } cases[] = {{"BitBtn1", {1, 0, 0, 0}}, {"BitBtn14", {0, 0, 0, 0}}, {"BitBtn2", {0, 1, 0, 0}},
                 {"BitBtn4", {0, 0, 0, 0}}, {"BitBtn3", {0, 0, 1, 0}},  {"BitBtn5", {0, 0, 0, 0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        QPushButton *b = form.findChild<QPushButton *>(c.button);
        ASSERT_TRUE(b);
        b->pressed();
        b->released();
        EXPECT_EQ(TheSimWorld().Lights().Steps(), c.steps);
    }
    EXPECT_TRUE(form.Changed());
}

// Mis-set lights come within the fine stage's finish; S2172 is shown and the date is stored and
// shown the next time.
TEST_F(FrmLightSourceTestTest, AutomaticAdjustmentBringsTheLightsToTarget)
{
    TheSimWorld().Lights().FollowCardOutputs({20, -15, 5, 0}); // red 144, green 102, blue 126
    {
        TFrmLightSourceTest form;
        form.FormShow();
        EXPECT_TRUE(form.findChild<QLabel *>("Lbl_Time")->text().isEmpty());
        EXPECT_NEAR(Shown(form, 0), 144, 0.6);
        dialogs.Answer(true);
        form.BtnModeClick();
        form.Button2Click();
        EXPECT_EQ(dialogs.Calls().back().text, gPublicFunc.GetMsgText("S2172"));
        EXPECT_EQ(dialogs.Calls().back().kind, kDialogHint);
        double squares = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Shown(form, i), 128, 2.5) << i;
            squares += std::pow(Shown(form, i) - 128, 2);
        }
        EXPECT_LT(std::sqrt(squares / 3), 2.5);
        EXPECT_TRUE(form.Changed());
        // The standard lines sit at the gauge's top + 255 - 128, the gauges show the measured values.
        for (const char *line : {"RShape", "GShape", "BShape"})
            EXPECT_EQ(form.findChild<QFrame *>(line)->y(),
                      LightTest::StandardLineTop(LightGaugePanel::kGaugeTop, 128));
        EXPECT_NEAR(form.findChild<QProgressBar *>("Gauge2")->value(), Shown(form, 1), 1.0);
        if (const char *shots = std::getenv("AOI_SCREENSHOT_DIR"))
            form.grab().save(
                QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("light-source-test.png")));
        form.reject();
    }
    TDateTime stored = 0;
    ASSERT_TRUE(gdsMachine->GetMmvsp2(stored));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(LightTest::AdjustDateLabel(stored, DateTimeFromQt(QDateTime::currentDateTime())), today);
    // Stored in the configuration file: read again from it.
    FreeTableObjects();
    ASSERT_TRUE(LoadStartupData());
    TFrmLightSourceTest again;
    again.FormShow();
    EXPECT_EQ(again.findChild<QLabel *>("Lbl_Time")->text(), today);
}

// The stop button during the automatic adjustment ends it with S2297.
TEST_F(FrmLightSourceTestTest, StopDuringTheAdjustmentFails)
{
    TheSimWorld().Lights().FollowCardOutputs({40, 0, 0, 0});
    TFrmLightSourceTest form;
    form.FormShow();
    dialogs.Answer(true);
    form.BtnModeClick();
    QTimer::singleShot(0, &form, [&] { form.findChild<QPushButton *>("Button3")->click(); });
    form.Button2Click();
    EXPECT_FALSE(form.Running());
    EXPECT_EQ(dialogs.Calls().back().text, gPublicFunc.GetMsgText("S2297"));
    EXPECT_EQ(dialogs.Calls().back().kind, kDialogError);
    EXPECT_GT(TheSimWorld().Lights().Steps()[0], 30); // stopped before red came down
}

// The continuous increase steps every channel and the group once per round until stopped.
TEST_F(FrmLightSourceTestTest, ContinuousIncreaseUntilStopped)
{
    TheSimWorld().Lights().FollowCardOutputs();
    TFrmLightSourceTest form;
    form.FormShow();
    dialogs.Answer(true);
    form.BtnModeClick();
    int rounds = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (TheSimWorld().Lights().Steps()[3] >= 3 && rounds++ == 0)
            form.Button3Click();
    });
    poll.start(0);
    form.Button4Click();
    const SimLights::CardSteps steps = TheSimWorld().Lights().Steps();
    EXPECT_EQ(steps[0], steps[3]);
    EXPECT_EQ(steps[1], steps[3]);
    EXPECT_EQ(steps[2], steps[3]);
    EXPECT_GE(steps[3], 3);
}
