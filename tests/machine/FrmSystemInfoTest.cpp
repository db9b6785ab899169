// The machine settings window and its hardware dialogs: what is shown, what is refused, what a
// confirmation writes to the tables, SysConfigure.dat and SPCIni.Ini, that a failed save changes
// nothing, the limit search on the simulated stage and the camera re-opened at a new resolution.
#include "machine/FrmSystemInfo.h"

#include "foundation/AoiSys.h"
#include "foundation/LoginRules.h"
#include "foundation/OldProgramResolution.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsMachine.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/FrmResolvingPower.h"
#include "machine/FrmSysInfoBase.h"
#include "machine/RunState.h"
#include "machine/SystemInfoRules.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/devices/SimWorld.h"
#include "platform/ini/IniFile.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace SystemInfoRules;

namespace {

class SystemInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_appPath = gAppPath;
        gAppPath = m_dir.path();
        FreeTableObjects();
        gLanguage.store(2);
        TheMessageTable().SetActiveLanguage(2);
        m_dialogs.Answer(true); // S1586 of a first start
        ASSERT_TRUE(LoadStartupData());
        gLanguage.store(2);
        TheMessageTable().SetActiveLanguage(2);
        gSimMachine = SimMachineSettings();
        gSimMachine.instantMoves = true;
        TheSimWorld().Reset();
        m_card = std::make_unique<tSimMotion>();
        m_card->SetupAxes(0, 1, 2);
        gMotion = m_card.get();
        gAoiSys = TAoiSys();
        gPixelsPerMm = 50;
        gPublicFunc.ApplyMotionSettings();
        gEditMode = true;
        gTestRunning = false;
        gUserType = LoginRules::kAdministrator;
        m_calls0 = m_dialogs.Calls().size();
    }
    void TearDown() override
    {
        gMotion = nullptr;
        gCamera = nullptr;
        m_card.reset();
        FreeTableObjects();
        TheSimWorld().Reset();
        TheSimWorld().WaitFramesIdle();
        gSimMachine = SimMachineSettings();
        gAoiSys = TAoiSys();
        gPixelsPerMm = 50;
        gAppPath = m_appPath;
        gLanguage.store(0);
        TheMessageTable().SetActiveLanguage(1);
        gRegMMvspIndex = 0;
        gNewLight = false;
        gJtImgFromNgTable = false;
        gDebugProgSavePath.clear();
    }

    std::unique_ptr<TFrmSystemInfo> Window(SystemInfoHost host = {})
    {
        auto w = std::make_unique<TFrmSystemInfo>(std::move(host));
        w->show();
        return w;
    }
    // Texts of the dialogs shown since the set-up.
    QStringList Shown() const
    {
        QStringList texts;
        for (size_t i = m_calls0; i < m_dialogs.Calls().size(); ++i)
            texts << m_dialogs.Calls()[i].text;
        return texts;
    }
    static QString Text(const char *id) { return gPublicFunc.GetMsgText(QString::fromLatin1(id)); }

    TempFolder m_dir;
    QString m_appPath;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<tSimMotion> m_card;
    size_t m_calls0 = 0;
};

// Acceleration times are accepted at both ends of their ranges and refused just outside; a text
// that is no number or a machine id that is no integer is refused with its own message.
TEST(SystemInfoRulesTest, ValidationOfTypedValues)
{
    const struct
    {
        const char *time1;
        const char *time2;
        const char *machineId;
        const char *xMin;
        const char *fault;
    } cases[] = {
        {"0.04", "0.01", "1", "0", ""},       {"0.5", "0.1", "1", "0", ""},
        {"0.039", "0.05", "1", "0", "S2368"}, {"0.51", "0.05", "1", "0", "S2368"},
        {"0.1", "0.009", "1", "0", "S2369"},  {"0.1", "0.11", "1", "0", "S2369"},
        {"0.1", "0.05", "1.5", "0", "S2359"}, {"0.1", "0.05", "1", "abc", "S2358"},
        {"x", "0.05", "1", "0", "S2358"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.time1) + " " + c.time2 + " " + c.machineId + " " + c.xMin);
        SettingsTexts t{"30",
                        "0",
                        QString::fromLatin1(c.xMin),
                        "100",
                        "-10",
                        "10",
                        "-28",
                        "-460",
                        QString::fromLatin1(c.time1),
                        QString::fromLatin1(c.time2),
                        QString::fromLatin1(c.machineId)};
        SystemSettings s;
        EXPECT_EQ(ValidateSettings(t, s), QString::fromLatin1(c.fault));
        if (!*c.fault) {
            EXPECT_DOUBLE_EQ(s.time1, QString::fromLatin1(c.time1).toDouble());
            EXPECT_DOUBLE_EQ(s.time2, QString::fromLatin1(c.time2).toDouble());
        }
    }
}

// The default-resolution radio shown: a value finer than the camera becomes the camera's own, and
// radios the camera cannot reach are disabled.
TEST(SystemInfoRulesTest, DefaultResolutionShown)
{
    const struct
    {
        int stored;
        double ppm;
        int shown;
        std::array<bool, 4> enabled;
    } cases[] = {
        {10, 50, 20, {false, false, true, true}},  {0, 50, 0, {false, false, true, true}},
        {10, 100, 10, {true, true, true, true}},   {15, 66.67, 15, {false, true, true, true}},
        {25, 40, 25, {false, false, false, true}}, {20, 40, 25, {false, false, false, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " at " + std::to_string(c.ppm));
        const ResolutionRadios r = ShowResolution(c.stored, c.ppm);
        EXPECT_EQ(r.shown, c.shown);
        EXPECT_EQ(r.enabled, c.enabled);
    }
}

// Light layers as bits (layer 1 = 8 ... layer 4 = 1), both ways; colours by their values.
TEST(SystemInfoRulesTest, LayerBitsAndColours)
{
    EXPECT_EQ(LightOpenLayersOf({true, false, true, false}), 10);
    EXPECT_EQ(LightOpenLayersOf({true, true, true, true}), 15);
    EXPECT_EQ(LayersOf(10), (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(ColourItemOf(65280, 0), 1);
    EXPECT_EQ(ColourItemOf(128, 2), 2);
    EXPECT_EQ(ColourOfItem(-1, 128), 128);
    EXPECT_EQ(ColourOfItem(3, 128), 16777215);
}

// Start-up reads the board-entry switch from the key this window writes, "NewVesk", and from
// "NewBoardEntry" only in a file without it.
TEST(SystemInfoRulesTest, StartupReadsNewVesk)
{
    const struct
    {
        const char *keys;
        bool on;
    } cases[] = {{"NewVesk=1\nNewBoardEntry=0\n", true},
                 {"NewVesk=0\nNewBoardEntry=1\n", false},
                 {"NewBoardEntry=1\n", true},
                 {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        TempFolder dir;
        const QString file = dir.write("SPCIni.Ini", QByteArray("[Set]\n") + c.keys);
        ReadSetSwitches(file);
        EXPECT_EQ(gNewBoardEntry.load(), c.on);
    }
    gNewBoardEntry = false;
}

// The defaults of each resolving power, and the DMC2210's own motion values.
TEST_F(SystemInfoTest, DefaultsByResolutionAndCard)
{
    const struct
    {
        int index;
        const char *card;
        double ppm, tolerance;
        int settle;
        double low, high, t1, t2;
    } cases[] = {
        {0, "Simulated MotionCard", 50, 1.5, 20, 60, 400, 0.05, 0.01},
        {1, "Simulated MotionCard", 66.67, 2.0, 20, 60, 400, 0.05, 0.01},
        {2, "DMC_2210 Motion", 100, 3.0, 50, 8, 400, 0.08, 0.02},
        {3, "DMC_2210 Motion", 40, 1.5, 50, 8, 400, 0.08, 0.02},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        gAoiSys.ResolvingPower = c.index;
        gAoiSys.PixelsPerMmX = 51; // within 1.5 of 50 only
        gAoiSys.PixelsPerMmY = 45;
        gDebugProgSavePath = QStringLiteral("/x");
        ApplyDefaults(QString::fromLatin1(c.card));
        EXPECT_DOUBLE_EQ(gPixelsPerMm.load(), c.ppm);
        EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmTolerance, c.tolerance);
        EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmX, c.index == 0 ? 51 : c.ppm);
        EXPECT_DOUBLE_EQ(gAoiSys.PixelsPerMmY, c.ppm);
        EXPECT_EQ(gAoiSys.SettleTimeMs, c.settle);
        EXPECT_DOUBLE_EQ(gAoiSys.StartSpeed, c.low);
        EXPECT_DOUBLE_EQ(gAoiSys.MaxSpeed, c.high);
        EXPECT_DOUBLE_EQ(gAoiSys.AccTime, c.t1);
        EXPECT_DOUBLE_EQ(gAoiSys.DecTime, c.t2);
        EXPECT_EQ(gAoiSys.LoadX, 30);
        EXPECT_EQ(gAoiSys.LoadY, 0);
        EXPECT_EQ(gAoiSys.XMin, -999999);
        EXPECT_EQ(gAoiSys.YMax, 999999);
        EXPECT_TRUE(gDebugProgSavePath.isEmpty());
    }
}

// The defaults button asks first, fills the window, and leaves the tables until confirmed.
TEST_F(SystemInfoTest, DefaultButtonAsksAndFillsWindowOnly)
{
    auto w = Window();
    m_dialogs.Answer(true);
    w->BtnDefault->click();
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_EQ(Shown()[0], Text("S2045") + QLatin1Char('\n') + Text("S2046"));
    EXPECT_EQ(w->Edt_PcbX0->text(), "30.00");
    EXPECT_EQ(w->Edt_MotionXMin0->text(), "-999999.00");
    EXPECT_EQ(w->Edt_MotionTime1->text(), "0.05");
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    gdsMachine->GetMotionLimits(xMin, xMax, yMin, yMax);
    EXPECT_EQ(xMin, -9999);
    m_dialogs.Answer(false);
    gAoiSys.LoadX = 5;
    w->BtnDefault->click();
    EXPECT_EQ(gAoiSys.LoadX, 5);
}

// A stored default resolution of 10 um on a 50 px/mm camera shows as 20 um; an offset ratio of 7
// shows as off and is saved as 0.
TEST_F(SystemInfoTest, ShownResolutionAndOffsetRatio)
{
    gRegMMvspIndex = 10;
    gdsMachine->Edit();
    gdsMachine->SetTmp3(7);
    gdsMachine->Post();
    gPublicFunc.ApplyMotionSettings();
    auto w = Window();
    EXPECT_TRUE(w->RB20->isChecked());
    EXPECT_FALSE(w->RB10->isEnabled());
    EXPECT_FALSE(w->Rb15->isEnabled());
    EXPECT_FALSE(w->CbYJOfsetPercent->isChecked());
    EXPECT_FALSE(w->RgOffsetPercent->isEnabled());
    w->BtnConfirm->click();
    int tmp3 = -1;
    gdsMachine->GetTmp3(tmp3);
    EXPECT_EQ(tmp3, 0);
    EXPECT_EQ(TIniFile(AppFile("SPCIni.Ini")).ReadInteger("Set", "RegMMvspIndex", -1), 20);
}

// An operator sees every setting but can only leave.
TEST_F(SystemInfoTest, OperatorCanOnlyLeave)
{
    gEditMode = false;
    auto w = Window();
    EXPECT_FALSE(w->PanMain->isEnabled());
    EXPECT_FALSE(w->PanBtn->isEnabled());
    EXPECT_FALSE(w->BtnConfirm->isEnabled());
    EXPECT_FALSE(w->Edt_PcbX0->isEnabled());
    EXPECT_EQ(w->Edt_PcbX0->text(), "30.00");
    EXPECT_TRUE(w->BtnCancel->isEnabled());
    w->BtnCancel->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

// A refused value keeps the window open with its warning and writes nothing.
TEST_F(SystemInfoTest, RefusedTimeWarnsAndWritesNothing)
{
    auto w = Window();
    w->Edt_MotionTime1->setText("0.51");
    w->BtnConfirm->click();
    EXPECT_EQ(Shown(), QStringList{Text("S2368")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(QFileInfo::exists(AppFile("SPCIni.Ini")));
}

// A confirmation writes both tables, SysConfigure.dat and the [Set] keys in their order, and puts
// the settings in force; a new start reads them back.
TEST_F(SystemInfoTest, ConfirmWritesTablesFileAndKeys)
{
    gRightInto = true;
    bool panelShown = false;
    SystemInfoHost host;
    host.showSecurityPanel = [&](bool on) { panelShown = on; };
    auto w = Window(host);
    w->SETestWaitingTime->setValue(35);
    w->SEMotionLowSpeedMm->setValue(12);
    w->SEMotionHiSpeedMm->setValue(450);
    w->Edt_MotionTime1->setText("0.04");
    w->Edt_MotionTime2->setText("0.1");
    w->Edt_MotionXMin0->setText("-5");
    w->Edt_MotionXMax0->setText("380.5");
    w->Edt_MotionYMin0->setText("-400");
    w->Edt_MotionYMax0->setText("2");
    w->Edt_PcbX0->setText("31.25");
    w->Edt_PcbY0->setText("1");
    w->Edt_SoftX0->setText("-27.5");
    w->Edt_SoftY0->setText("-455");
    w->Edt_MachineId->setText("7");
    w->Edt_MachineNo->setText("SN-1");
    w->EdProductLineId->setText("L2");
    w->Edt_DebugSavePath->setText("D:\\Debug\\");
    w->CBTmp1->setChecked(true);
    w->CbYJOfsetPercent->setChecked(true);
    w->OffsetItems[1]->setChecked(true);
    w->CB_JtImgFromNgTable->setChecked(true);
    w->CbShortNeedStudy->setChecked(true);
    w->RB25->setChecked(true);
    w->BtnConfirm->click();

    EXPECT_EQ(Shown(), (QStringList{Text("S2287"), Text("S1568")}));
    EXPECT_TRUE(panelShown);
    EXPECT_FALSE(w->isVisible());
    // In force.
    EXPECT_EQ(gMotion->GetSettleTime(), 35u);
    EXPECT_DOUBLE_EQ(gMotion->Limits(gMotion->AxisX()).max, 380.5);
    EXPECT_DOUBLE_EQ(gAoiSys.SoftX0, -27.5);
    EXPECT_EQ(gAoiSys.OffsetPercentIndex, 2);
    EXPECT_TRUE(gJtImgFromNgTable.load());
    EXPECT_EQ(gDebugProgSavePath, "D:\\Debug");
    EXPECT_EQ(gRegMMvspIndex.load(), 25);

    const QStringList order = TIniFile(AppFile("SPCIni.Ini")).ReadSection("Set");
    EXPECT_EQ(order, (QStringList{"JtImgFromNgTable", "ErrInputCode", "DebugProgSavePath", "PubSaveStudyData",
                                  "RegMMvspIndex", "RightInto", "NewLight", "NewVesk", "BodyDefaultInspect",
                                  "ShortNeedStudy", "AutoLoadProg", "AutoLoadCodeAsProg",
                                  "OpenCameraScanCode", "ZImmovable"}));

    // A new start reads what was saved.
    FreeTableObjects();
    gJtImgFromNgTable = false;
    gRightInto = false;
    ASSERT_TRUE(LoadStartupData());
    int low = 0, high = 0, settle = 0;
    double t1 = 0, t2 = 0;
    ASSERT_TRUE(gdsMachine->GetMotionParams(low, high, settle, t1, t2));
    EXPECT_EQ(low, 12);
    EXPECT_EQ(high, 450);
    EXPECT_EQ(settle, 35);
    EXPECT_DOUBLE_EQ(t1, 0.04);
    EXPECT_DOUBLE_EQ(t2, 0.1);
    int id = 0;
    QString no, tmp1;
    double pcbX = 0, pcbY = 0;
    ASSERT_TRUE(gdsMachine->GetMachineInfo(id, no, tmp1, pcbX, pcbY));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(no, "SN-1");
    EXPECT_EQ(tmp1, "Y");
    EXPECT_DOUBLE_EQ(pcbX, 31.25);
    int tmp3 = 0;
    gdsMachine->GetTmp3(tmp3);
    EXPECT_EQ(tmp3, 2);
    QString line;
    gdsSysConfigure->GetProductLine(line);
    EXPECT_EQ(line, "L2");
    double sx = 0, sy = 0;
    gdsSysConfigure->GetSoftOrigin(sx, sy);
    EXPECT_DOUBLE_EQ(sy, -455);
    EXPECT_TRUE(gJtImgFromNgTable.load());
    EXPECT_TRUE(gRightInto.load());
    EXPECT_TRUE(gShortNeedStudy.load());
    EXPECT_FALSE(gNewBoardEntry.load());
    gRightInto = false;
    gShortNeedStudy = false;
}

// A save that fails at SysConfigure.dat or at SPCIni.Ini leaves tables, files, settings record and
// card as they were, with S2328.
TEST_F(SystemInfoTest, FailedSaveChangesNothing)
{
    for (const char *blocked : {"SysConfigure.dat", "SPCIni.Ini"}) {
        SCOPED_TRACE(blocked);
        TIniFile(AppFile("Keep.Ini")).WriteBool("Set", "JtImgFromNgTable", false);
        QFile::remove(AppFile("SPCIni.Ini"));
        QFile::copy(AppFile("Keep.Ini"), AppFile("SPCIni.Ini"));
        const QByteArray datBefore = ReadAll(AppFile("SysConfigure.dat"));
        const QByteArray iniBefore = ReadAll(AppFile("SPCIni.Ini"));
        // The blocked file is a folder of that name, which no save can replace.
        const QString path = AppFile(QString::fromLatin1(blocked));
        const QByteArray keptBytes = ReadAll(path);
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(path));
        const QByteArray machineBefore = gdsMachine->DataSet().SaveToBytes();
        const QByteArray sysBefore = gdsSysConfigure->DataSet().SaveToBytes();
        const double limitBefore = gMotion->Limits(gMotion->AxisX()).max;
        const uint32_t settleBefore = gMotion->GetSettleTime();
        const TAoiSys recordBefore = gAoiSys;

        auto w = Window();
        const size_t calls = m_dialogs.Calls().size();
        w->SETestWaitingTime->setValue(77);
        w->Edt_MotionXMax0->setText("123");
        w->Edt_SoftX0->setText("-1");
        w->CB_JtImgFromNgTable->setChecked(true);
        w->BtnConfirm->click();

        ASSERT_EQ(m_dialogs.Calls().size(), calls + 1);
        EXPECT_EQ(m_dialogs.Calls().back().text, Text("S2328"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Edt_MotionXMax0->text(), QString::number(recordBefore.XMax, 'f', 2));
        EXPECT_EQ(gdsMachine->DataSet().SaveToBytes(), machineBefore);
        EXPECT_EQ(gdsSysConfigure->DataSet().SaveToBytes(), sysBefore);
        EXPECT_DOUBLE_EQ(gMotion->Limits(gMotion->AxisX()).max, limitBefore);
        EXPECT_EQ(gMotion->GetSettleTime(), settleBefore);
        EXPECT_EQ(gAoiSys.XMax, recordBefore.XMax);
        EXPECT_EQ(gAoiSys.SoftX0, recordBefore.SoftX0);
        EXPECT_FALSE(gJtImgFromNgTable.load());
        QDir(path).removeRecursively();
        if (QString::fromLatin1(blocked) == QLatin1String("SysConfigure.dat")) {
            EXPECT_EQ(ReadAll(AppFile("SPCIni.Ini")), iniBefore);
        } else {
            EXPECT_EQ(ReadAll(AppFile("SysConfigure.dat")), datBefore);
        }
        if (!keptBytes.isEmpty())
            m_dir.write(QFileInfo(path).fileName(), keptBytes);
    }
}

// Double-clicking a limit edit drives the axis to its switch: the edit gets the switch position
// 1 mm further out, the stage stands 2 mm back from it, the stored limits are in force again.
TEST_F(SystemInfoTest, LimitSearchStopsAtTheSwitch)
{
    ManualClock clock;
    ScopedClock scoped(clock);
    gSimMachine.instantMoves = false;
    auto w = Window();
    const struct
    {
        QLineEdit *edit;
        int axis;
        int direction;
    } cases[] = {{w->Edt_MotionXMin0, 0, -1}, {w->Edt_MotionYMax0, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString());
        w->FindLimit(c.edit);
        double x = 0, y = 0;
        gMotion->GetXY(0, x, y);
        const double at = c.axis == 0 ? x : y;
        const double edge = c.direction < 0 ? TheSimWorld().Stage().Build(c.axis).negativeLimitMm
                                            : TheSimWorld().Stage().Build(c.axis).positiveLimitMm;
        // The switch closes at the end of travel; the axis comes to rest a little past it.
        const double stopped = at + 2 * c.direction;
        EXPECT_NEAR(stopped, edge, 1.0);
        EXPECT_NEAR(c.edit->text().toDouble(), stopped + c.direction, 0.01);
        const AxisLimits limits = gMotion->Limits(c.axis == 0 ? gMotion->AxisX() : gMotion->AxisY());
        EXPECT_EQ(limits.min, c.axis == 0 ? gAoiSys.XMin : gAoiSys.YMin);
        EXPECT_EQ(limits.max, c.axis == 0 ? gAoiSys.XMax : gAoiSys.YMax);
    }
}

// Without a switch the search ends after 300 s on the clock, the edit unchanged, limits restored.
TEST_F(SystemInfoTest, LimitSearchWithoutSwitchTimesOut)
{
    ManualClock clock;
    ScopedClock scoped(clock);
    gSimMachine.instantMoves = false;
    SimAxisBuild build = TheSimWorld().Stage().Build(0);
    build.negativeLimitMm = -1e12;
    TheSimWorld().Stage().SetBuild(0, build);
    auto w = Window();
    const QString before = w->Edt_MotionXMin0->text();
    const int64_t start = clock.NowMs();
    w->FindLimit(w->Edt_MotionXMin0);
    EXPECT_GE(clock.NowMs() - start, 300000);
    EXPECT_LT(clock.NowMs() - start, 310000);
    EXPECT_EQ(w->Edt_MotionXMin0->text(), before);
    EXPECT_EQ(gMotion->Limits(gMotion->AxisX()).min, gAoiSys.XMin);
}

// The position buttons ask first and take the stage position in machine mm.
TEST_F(SystemInfoTest, PositionButtonsTakeTheStagePosition)
{
    gMotion->MoveXY(0, 1, 12.346, -7.891, false);
    auto w = Window();
    m_dialogs.Answer(false).Answer(true).Answer(true);
    w->BtnOffline->click();
    EXPECT_EQ(w->Edt_PcbX0->text(), "30.00");
    w->BtnOffline->click();
    EXPECT_EQ(w->Edt_PcbX0->text(), "12.35");
    EXPECT_EQ(w->Edt_PcbY0->text(), "-7.89");
    w->Button8->click();
    EXPECT_EQ(w->Edt_MotionYMax0->text(), "-7.89");
    EXPECT_EQ(Shown(), (QStringList{Text("S2047"), Text("S2047"), Text("S2051")}));
}

// Only the administrator opens the hardware dialog; the new light source's dialog with NewLight.
TEST_F(SystemInfoTest, BaseParaForAdministratorOnly)
{
    auto w = Window();
    gUserType = QStringLiteral("Operator");
    w->BtnBasePara->click();
    EXPECT_EQ(Shown(), QStringList{Text("S2291")});
    for (bool newLight : {true, false}) {
        gUserType = QStringLiteral("administrator");
        gNewLight = newLight;
        QString opened;
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                static_cast<QDialog *>(modal)->reject();
            }
        });
        w->BtnBasePara->click();
        EXPECT_EQ(opened, newLight ? "FrmSysInfoBaseNew" : "SysInfoBaseFM");
    }
}

// A camera that records the calls of a re-opening.
class RecordingCamera : public tSimCamera
{
public:
    bool Open(bool showMessage) override
    {
        calls << QStringLiteral("Open(%1)").arg(showMessage);
        return tSimCamera::Open(showMessage);
    }
    void Close() override
    {
        calls << QStringLiteral("Close");
        tSimCamera::Close();
    }
    void SetShutterPreset(int index) override
    {
        calls << QStringLiteral("SetShutterPreset(%1)").arg(index);
        tSimCamera::SetShutterPreset(index);
    }
    QStringList calls;
};

// The new light source's dialog: layers, colours and brightness written; an unknown colour kept;
// a new resolving power re-opens the simulated camera with its preset and is reported.
TEST_F(SystemInfoTest, NewLightDialogWritesLayersAndReopensCamera)
{
    gdsSysConfigure->Edit();
    gdsSysConfigure->SetResolutionAndLights(0, 0, 10, {128, 65280, 16711680, 16777215}, {1, 2, 3, 4});
    gdsSysConfigure->Post();
    RecordingCamera camera;
    ASSERT_TRUE(camera.Open(false));
    gCamera = &camera;
    camera.calls.clear();

    TFrmSysInfoBaseNew form;
    EXPECT_TRUE(form.CkbLayer[0]->isChecked());
    EXPECT_FALSE(form.CkbLayer[1]->isChecked());
    EXPECT_TRUE(form.CkbLayer[2]->isChecked());
    EXPECT_EQ(form.CbColorLayer[0]->currentIndex(), 0); // design selection for 128
    EXPECT_EQ(form.CbColorLayer[3]->currentIndex(), 3);
    EXPECT_EQ(form.SpeLdLayer[2]->value(), 3);
    EXPECT_TRUE(form.ResolvingItems[0]->isChecked());
    EXPECT_TRUE(form.RdbEng->isChecked());
    form.CkbLayer[1]->setChecked(true);
    form.CkbLayer[3]->setChecked(true);
    form.CbColorLayer[0]->setCurrentIndex(-1);
    form.SpeLdLayer[1]->setValue(200);
    form.ResolvingItems[1]->setChecked(true);
    form.BtnConfirm->click();

    EXPECT_TRUE(form.ResolvingPowerChanged());
    EXPECT_EQ(camera.calls, (QStringList{"Close", "SetShutterPreset(1)", "Open(1)"}));
    EXPECT_TRUE(camera.IsOpen());
    EXPECT_DOUBLE_EQ(TheSimWorld().Optics().pixelsPerMm, gSimMachine.cameraPixelsPerMm[1]);
    EXPECT_DOUBLE_EQ(gPixelsPerMm.load(), 66.67);
    int rp = 0, group = 0, layers = 0;
    std::array<int, 4> colours{}, brightness{};
    ASSERT_TRUE(gdsSysConfigure->GetResolutionAndLights(rp, group, layers, colours, brightness));
    EXPECT_EQ(rp, 1);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(layers, 15);
    EXPECT_EQ(colours, (std::array<int, 4>{128, 65280, 16711680, 16777215}));
    EXPECT_EQ(brightness, (std::array<int, 4>{1, 200, 3, 4}));
    camera.Close();
    gCamera = nullptr;
}

// The old light source's dialog writes nothing when neither index nor light type changed; a new
// light type is written with the layers, colours and brightnesses cleared.
TEST_F(SystemInfoTest, OldLightDialogWritesOnlyChanges)
{
    gdsSysConfigure->Edit();
    gdsSysConfigure->SetResolutionAndLights(0, 1, 10, {255, 255, 255, 255}, {9, 9, 9, 9});
    gdsSysConfigure->Post();
    const QByteArray before = gdsSysConfigure->DataSet().SaveToBytes();
    {
        TSysInfoBaseFM form;
        EXPECT_TRUE(form.LightGroupItems[1]->isChecked());
        form.BtnConfirm->click();
        EXPECT_FALSE(form.ResolvingPowerChanged());
    }
    EXPECT_EQ(gdsSysConfigure->DataSet().SaveToBytes(), before);
    {
        TSysInfoBaseFM form;
        form.LightGroupItems[2]->setChecked(true);
        form.BtnConfirm->click();
    }
    int rp = -1, group = 0, layers = -1;
    std::array<int, 4> colours{}, brightness{};
    gdsSysConfigure->GetResolutionAndLights(rp, group, layers, colours, brightness);
    EXPECT_EQ(rp, 0);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(layers, 0);
    EXPECT_EQ(colours, (std::array<int, 4>{}));
    EXPECT_EQ(brightness, (std::array<int, 4>{}));
}

// Both hardware dialogs check the Japanese radio for Japanese; a language radio switches at once
// and the switch stays when the dialog is cancelled.
TEST_F(SystemInfoTest, LanguageRadios)
{
    gLanguage.store(4);
    {
        TFrmSysInfoBaseNew a;
        TSysInfoBaseFM b;
        EXPECT_TRUE(a.RdbJpn->isChecked());
        EXPECT_TRUE(b.RdbJpn->isChecked());
        b.RdbEng->click();
        EXPECT_EQ(gLanguage.load(), 2);
        b.BtnCancel->click();
    }
    EXPECT_EQ(gLanguage.load(), 2);
}

// The resolution dialog's recommendation and the pixels per mm of each item.
TEST_F(SystemInfoTest, ResolutionDialogRecommends)
{
    const struct
    {
        double ppm;
        int item;
        const char *label;
    } cases[] = {{66.0, 2, "(15 um)"},
                 {60, 0, "(25 um)"},
                 {40, 0, "(25 um)"},
                 {50, 1, "(20 um)"},
                 {100, 3, "(10 um)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ppm);
        auto *form = new TFrmResolvingPower(c.ppm);
        EXPECT_EQ(form->SelectedItem(), c.item);
        EXPECT_TRUE(form->Label1->text().endsWith(QString::fromLatin1(c.label)));
        delete form;
    }
    const double expected[] = {40, 50, 66.67, 100, 50};
    for (int item = 0; item < 5; ++item)
        EXPECT_DOUBLE_EQ(PixelsPerMmOfItem(item), expected[item]);
}

// The program data upgrade's question reaches the dialog: OK gives the chosen resolution, Cancel
// the machine's own.
TEST_F(SystemInfoTest, UpgradeAsksTheResolutionDialog)
{
    RegisterResolvingPowerDialog();
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        QTimer::singleShot(0, [ok] {
            auto *form = qobject_cast<TFrmResolvingPower *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            (ok ? form->BitBtn1 : form->BitBtn2)->click();
        });
        EXPECT_DOUBLE_EQ(AskOldProgramPixelsPerMm(66.0), ok ? 66.67 : 66.0);
    }
    SetOldProgramResolutionAsker(nullptr);
    EXPECT_DOUBLE_EQ(AskOldProgramPixelsPerMm(60), 60);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
