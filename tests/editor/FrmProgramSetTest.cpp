// The program side settings window on a real program document and the simulated motion card: the
// values a new and an existing side open with, what saving writes and asks, the conveyor width, the
// red-glue limits of a sample, the code source, number errors, the stop point's limits and its
// go-to under a software origin, moving to the side origin and end point, and deleting a side with
// everything that belongs to it.
#include "editor/FrmProgramSet.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrameCanvas.h"
#include "editor/FrmAoiFov.h"
#include "editor/FrmMain.h"
#include "editor/MyFrame.h"
#include "editor/ProgramSetRules.h"
#include "foundation/AoiSys.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Paths.h"
#include "foundation/store/dsProgMain.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "tests/e2e/MachineSession.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

Bitmap24 Uniform(int width, int height, int r, int g, int b)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(cv::Scalar(b, g, r));
    return picture;
}

class SideSettingsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAppPath = prog.dir.path();
        gFormPublicFunc = &facade;
        gPixelsPerMm = 10;
        gAoiSys = TAoiSys();
        gSimMachine = SimMachineSettings();
        gSimMachine.instantMoves = true;
        TheSimWorld().Reset();
        // Room for the stop point's limits on both axes.
        for (int axis : {0, 1}) {
            SimAxisBuild build = TheSimWorld().Stage().Build(axis);
            build.negativeLimitMm = -600;
            build.positiveLimitMm = 600;
            TheSimWorld().Stage().SetBuild(axis, build);
        }
        card = std::make_unique<tSimMotion>();
        card->SetupAxes(0, 1, 2);
        for (uint16_t axis : {card->AxisX(), card->AxisY()})
            card->SetAxisLimits(axis, -1000, 1000);
        gMotion = card.get();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gMotion = nullptr;
        card.reset();
        TheSimWorld().Reset();
        gSimMachine = SimMachineSettings();
        gFormPublicFunc = nullptr;
        gAoiSys = TAoiSys();
        gRightInto = false;
        gActivity = kActivityIdle;
    }
    TdsProgSide &Sides() const { return *prog.doc().ProgSide; }
    void Open()
    {
        window = new TFrmProgramSet();
        window->show();
    }
    // Closes a window that is still open and lets it go.
    void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    bool Asked(const char *id) const
    {
        for (const ScriptedDialogs::Call &call : dialogs.Calls()) {
            if (call.text == Msg(id))
                return true;
        }
        return false;
    }
    void SetNewVesk(bool on)
    {
        prog.dir.write(QStringLiteral("SPCIni.Ini"),
                       QStringLiteral("[Set]\nNewVesk=%1\n").arg(on ? 1 : 0).toLatin1());
    }
    void AddSide(const QString &name, double x0, double y0, double width, double height) const
    {
        prog.AddSide(name, x0, y0, width, height);
    }
    void MoveStage(double x, double y) { card->MoveToAndWait(0, x, y); }
    void StagePosition(double &x, double &y) { card->GetXY(0, x, y); }

    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    ScriptedDialogs dialogs;
    sidefixture::SideProgram prog;
    TFormPublicFunc facade;
    std::unique_ptr<tSimMotion> card;
    QPointer<TFrmProgramSet> window;
};

} // namespace

// The first side of a new program opens as side "A" with origin and size 0, the machine's offset
// ratio, threshold 150 and area 5; saving it with a length or width of 0 asks no thumbnail question
// and makes the row.
TEST_F(SideSettingsWindow, FirstSideOfANewProgram)
{
    gAoiSys.OffsetPercentIndex = 2;
    Open();
    EXPECT_EQ(gActivity.load(), kActivitySideSettings);
    EXPECT_TRUE(window->NewSideMode());
    EXPECT_EQ(window->CBSide->currentText(), QStringLiteral("A"));
    EXPECT_FALSE(window->CBSide->isEnabled());
    for (QLineEdit *edit :
         {window->Edt_zbx0, window->Edt_zby0, window->Edt_PcbWidthMm, window->Edt_PcbHeightMm})
        EXPECT_EQ(edit->text(), QStringLiteral("0")) << edit->objectName().toStdString();
    EXPECT_EQ(window->Edt_Fz->text(), QStringLiteral("150"));
    EXPECT_EQ(window->Edt_Area->text(), QStringLiteral("5"));
    EXPECT_EQ(window->ScrollBar1->value(), 150);
    EXPECT_TRUE(window->CbYJOfsetPercent->isChecked());
    EXPECT_TRUE(window->RgOffsetItems[1]->isChecked());
    EXPECT_TRUE(window->PCBABtn->isChecked());
    EXPECT_TRUE(window->RbAuto->isChecked());

    window->Edt_PcbWidthMm->setText(QStringLiteral("120"));
    QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(Asked("S2337"));
    EXPECT_FALSE(window);
    EXPECT_EQ(gActivity.load(), kActivityIdle);
    ASSERT_EQ(Sides().RecordCount(), 1);
    ProgramSetRules::SideSettings stored = ProgramSetRules::CurrentSideSettings(Sides());
    EXPECT_EQ(stored.SideName, QStringLiteral("A"));
    EXPECT_EQ(stored.PcbWidthMm, 120);
    EXPECT_EQ(stored.PcbHeightMm, 0);
    EXPECT_EQ(stored.OffsetPercent, 2);
    EXPECT_EQ(stored.Fz, 150);
    EXPECT_EQ(stored.RedMaxYz, 200);
    EXPECT_EQ(stored.RedArea, 5);
}

// A document without a ProgM row shows S2309 and the window closes.
TEST_F(SideSettingsWindow, NoProgramHeaderClosesTheWindow)
{
    gdsProgMain->First();
    gdsProgMain->Delete();
    Open();
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2309"));
    QCoreApplication::sendPostedEvents();
    Settle();
    EXPECT_FALSE(window);
    EXPECT_EQ(gActivity.load(), kActivityIdle);
    EXPECT_EQ(Sides().RecordCount(), 0);
}

// A changed size of a board with an area asks whether to make the thumbnail; the same size asks
// nothing.
TEST_F(SideSettingsWindow, ThumbnailQuestionOnlyForAChangedBoardWithAnArea)
{
    AddSide(QStringLiteral("A"), 0, 0, 100, 50);
    Open();
    QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(Asked("S2337"));

    Open();
    window->Edt_PcbHeightMm->setText(QStringLiteral("60"));
    dialogs.Answer(false);
    QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(Asked("S2337"));
    EXPECT_EQ(dialogs.Unanswered(), 0);
}

// With all four sides there is no letter left: "增加" leaves the letter empty and "保存" disabled.
TEST_F(SideSettingsWindow, FourSidesLeaveNoLetterToAdd)
{
    for (const char *name : {"A", "B", "C", "D"})
        AddSide(QString::fromLatin1(name), 0, 0, 100, 50);
    Open();
    EXPECT_TRUE(window->BtnConfirm->isEnabled());
    QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(window->CBSide->currentText().isEmpty());
    EXPECT_FALSE(window->BtnConfirm->isEnabled());
}

// "增加" next to side A offers side B with A's origin and size and saves it as a new row.
TEST_F(SideSettingsWindow, AddingASecondSide)
{
    AddSide(QStringLiteral("A"), 3, 4, 100, 50);
    Open();
    QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(window->CBSide->currentText(), QStringLiteral("B"));
    EXPECT_EQ(window->Edt_zbx0->text(), QStringLiteral("3"));
    EXPECT_EQ(window->Edt_PcbWidthMm->text(), QStringLiteral("100"));
    dialogs.Answer(false);
    QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Sides().RecordCount(), 2);
    ASSERT_TRUE(Sides().Locate(QStringLiteral("SideName"), QStringLiteral("B")));
    EXPECT_EQ(ProgramSetRules::CurrentSideSettings(Sides()).Zby0, 4);
}

// Saving with the red-glue mode unchecked keeps FZ, RedMaxYz and RedArea; checked, it stores the
// edits' values and the document's copies.
TEST_F(SideSettingsWindow, RedGlueValuesOnlyInRedGlueMode)
{
    const struct
    {
        bool redGlue;
        double fz;
        int maxYz;
        double area;
    } cases[] = {{false, 120, 210, 9}, {true, 77, 190, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.redGlue);
        if (!Sides().HasRecords())
            AddSide(QStringLiteral("A"), 0, 0, 100, 50);
        Sides().Edit();
        Sides().SetRedParams(120, 210, 9);
        Sides().Post();
        Open();
        if (c.redGlue)
            QTest::mouseClick(window->RedGlueBtn, Qt::LeftButton);
        window->Edt_Fz->setText(QStringLiteral("77"));
        window->Edt_FzMax->setText(QStringLiteral("190"));
        window->Edt_Area->setText(QStringLiteral("12"));
        QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
        Settle();
        const ProgramSetRules::SideSettings stored = ProgramSetRules::CurrentSideSettings(Sides());
        EXPECT_EQ(stored.Fz, c.fz);
        EXPECT_EQ(stored.RedMaxYz, c.maxYz);
        EXPECT_EQ(stored.RedArea, c.area);
        EXPECT_EQ(stored.AppMode, c.redGlue ? 1 : 0);
        if (c.redGlue) {
            EXPECT_EQ(prog.doc().RedFz, 77);
            EXPECT_EQ(prog.doc().RedArea, 12);
        }
    }
}

// The conveyor follows a board wider than it: width 300 on a 250 mm track makes it 307, a 295 mm
// track stays 295.
TEST_F(SideSettingsWindow, ConveyorWidthFollowsTheBoard)
{
    const struct
    {
        double track, expected;
    } cases[] = {{250, 307}, {295, 295}};
    AddSide(QStringLiteral("A"), 0, 0, 400, 300);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.track);
        gdsProgMain->Edit();
        gdsProgMain->SetTrackWidthMm(c.track);
        gdsProgMain->Post();
        Open();
        QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
        Settle();
        double track = 0;
        gdsProgMain->GetTrackWidthMm(track);
        EXPECT_EQ(track, c.expected);
    }
}

// "定义红胶" on a sample of mean colour (200, 41, 30) gives the upper limit 185 and bar position 13,
// and the bar's threshold binarises the shown copy.
TEST_F(SideSettingsWindow, RedGlueLimitsFromASample)
{
    AddSide(QStringLiteral("A"), 0, 0, 100, 50);
    Open();
    window->SetSample(Uniform(180, 120, 200, 41, 30));
    EXPECT_EQ(window->Edt_FzMax->text(), QStringLiteral("185"));
    EXPECT_EQ(window->ScrollBar1->value(), 13);
    EXPECT_EQ(window->Edt_Fz->text(), QStringLiteral("13"));
    // Fitted into the 90 x 90 picture.
    EXPECT_EQ(window->Sample().Width(), 90);
    EXPECT_EQ(window->Sample().Height(), 60);
    EXPECT_FALSE(window->Binarised().IsEmpty());
    window->ScrollBar1->setValue(40);
    EXPECT_EQ(window->Edt_Fz->text(), QStringLiteral("40"));
}

// A side stored with code source 1 or 3 opens with "自动识别" and is saved as 0; 2 stays manual.
TEST_F(SideSettingsWindow, CodeSourceOpensAndSavesAsTheWindowsTwoSources)
{
    const struct
    {
        int stored;
        bool manual;
        int saved;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, true, 2}, {3, false, 0}};
    AddSide(QStringLiteral("A"), 0, 0, 100, 50);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        Sides().Edit();
        Sides().SetCodeNaBmJd(c.stored, 5);
        Sides().SetCodeType(1);
        Sides().SetCodeLength(12);
        Sides().Post();
        Open();
        EXPECT_EQ(window->RbManual->isChecked(), c.manual);
        EXPECT_EQ(window->RbAuto->isChecked(), !c.manual);
        QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
        Settle();
        const ProgramSetRules::SideSettings stored = ProgramSetRules::CurrentSideSettings(Sides());
        EXPECT_EQ(stored.CodeNA, c.saved);
        EXPECT_EQ(stored.CodeBmJD, 0);
        EXPECT_EQ(stored.CodeType, 4);
        EXPECT_EQ(stored.CodeLength, 0);
    }
}

// A text that is no number in any edit that is read gives S2358 and stores nothing.
TEST_F(SideSettingsWindow, NumberErrorStoresNothing)
{
    SetNewVesk(true);
    AddSide(QStringLiteral("A"), 1, 2, 100, 50);
    const struct
    {
        const char *edit;
        bool redGlue;
    } cases[] = {{"Edt_zbx0", false}, {"Edt_PcbHeightMm", false}, {"Edt_Fz", true}, {"EdStopDy", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit);
        Open();
        if (c.redGlue)
            QTest::mouseClick(window->RedGlueBtn, Qt::LeftButton);
        window->Edt_zby0->setText(QStringLiteral("9"));
        window->findChild<QLineEdit *>(QString::fromLatin1(c.edit))->setText(QStringLiteral("1,5x"));
        const size_t asked = dialogs.Calls().size();
        QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
        Settle();
        ASSERT_EQ(dialogs.Calls().size(), asked + 1);
        EXPECT_EQ(dialogs.Calls().back().text, Msg("S2358"));
        EXPECT_EQ(dialogs.Calls().back().kind, kDialogWarning);
        EXPECT_TRUE(window);
        EXPECT_EQ(ProgramSetRules::CurrentSideSettings(Sides()).Zby0, 2);
        EXPECT_EQ(ProgramSetRules::CurrentSideSettings(Sides()).AppMode, 0);
        window->close();
        Settle();
    }
}

// The stop point from the stage is refused above Y 450 and below -50 (machine coordinates) and
// taken at both limits; the group shows only with the NewVesk switch.
TEST_F(SideSettingsWindow, StopPointLimits)
{
    SetNewVesk(true);
    gAoiSys.LoadY = 20;
    AddSide(QStringLiteral("A"), 0, 0, 100, 50);
    Open();
    EXPECT_FALSE(window->GBStopPostion->isHidden());
    const struct
    {
        double y;
        const char *refused;
        double dy;
    } cases[] = {{451, "S3346", 0}, {-51, "S3347", 0}, {450, nullptr, 427}, {-50, nullptr, -73}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.y);
        window->EdStopDy->setText(QStringLiteral("8"));
        MoveStage(30, c.y);
        dialogs.Answer(true);
        QTest::mouseClick(window->BtnSetLightStopPositionAtCur, Qt::LeftButton);
        if (c.refused) {
            EXPECT_EQ(dialogs.Calls().back().text, Msg(c.refused));
            EXPECT_EQ(window->EdStopDy->text(), QStringLiteral("8"));
        } else {
            EXPECT_EQ(window->EdStopDy->text(), ProgramSetRules::FormatMm(c.dy));
            EXPECT_EQ(window->EdStopDx->text(), QStringLiteral("0"));
        }
    }
    window->close();
    Settle();
    SetNewVesk(false);
    Open();
    EXPECT_TRUE(window->GBStopPostion->isHidden());
}

// With a software origin of (5, 7) mm a stop point set at the stage is gone to at the same machine
// position, for boards entering from either side.
TEST_F(SideSettingsWindow, StopPointGoneToWhereItWasSet)
{
    SetNewVesk(true);
    gAoiSys.LoadX = 30;
    gAoiSys.LoadY = 20;
    card->SetOrigin(5, 7);
    AddSide(QStringLiteral("A"), 0, 0, 100, 50);
    for (bool rightInto : {false, true}) {
        SCOPED_TRACE(rightInto);
        gRightInto = rightInto;
        Open();
        const double setX = rightInto ? 30 - 101.82 : 30 + 101.82;
        MoveStage(setX, 140);
        dialogs.Answer(true);
        QTest::mouseClick(window->BtnSetLightStopPositionAtCur, Qt::LeftButton);
        MoveStage(0, 0);
        QTest::mouseClick(window->BtnGoLightStopPostion, Qt::LeftButton);
        double x = 0, y = 0;
        StagePosition(x, y);
        EXPECT_NEAR(x, setX, 1e-6);
        EXPECT_NEAR(y, 140, 1e-6);
        EXPECT_TRUE(window->isEnabled());
        window->close();
        Settle();
    }
}

// "回面原点" and "到尺寸位置" move the stage to the side origin and its far corner, relative to the
// software origin; "当前位置" takes both back from the stage.
TEST_F(SideSettingsWindow, OriginAndEndPointMovesAndTakes)
{
    card->SetOrigin(5, 7);
    AddSide(QStringLiteral("A"), 10, 20, 100, 50);
    Open();
    double x = 0, y = 0;
    QTest::mouseClick(window->BtnRetOrigin, Qt::LeftButton);
    StagePosition(x, y);
    EXPECT_NEAR(x, 15, 1e-6);
    EXPECT_NEAR(y, 27, 1e-6);
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    StagePosition(x, y);
    EXPECT_NEAR(x, 115, 1e-6);
    EXPECT_NEAR(y, 77, 1e-6);

    MoveStage(25, 37);
    dialogs.Answer(true);
    QTest::mouseClick(window->BtnSetOrigin, Qt::LeftButton);
    EXPECT_EQ(window->Edt_zbx0->text(), QStringLiteral("20"));
    EXPECT_EQ(window->Edt_zby0->text(), QStringLiteral("30"));
    MoveStage(5, 137);
    dialogs.Answer(true);
    QTest::mouseClick(window->BtnSetSize, Qt::LeftButton);
    EXPECT_EQ(window->Edt_PcbWidthMm->text(), QStringLiteral("20"));
    EXPECT_EQ(window->Edt_PcbHeightMm->text(), QStringLiteral("100"));

    window->Edt_zbx0->setText(QStringLiteral("x"));
    MoveStage(0, 0);
    QTest::mouseClick(window->BtnRetOrigin, Qt::LeftButton);
    EXPECT_EQ(dialogs.Calls().back().what, ScriptedDialogs::What::TimedMessage);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2358"));
    StagePosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// A side with components is not deleted (S3008); an empty one goes after S2482 with its marks,
// camera positions, shields and blocks, so a new side of that letter starts clean; the other side's
// rows stay.
TEST_F(SideSettingsWindow, DeletingASide)
{
    TSideDataManage &doc = prog.doc();
    AddSide(QStringLiteral("B"), 0, 0, 100, 50);
    prog.AddMarkRow(0, 0, 0, 100, 50);
    AddSide(QStringLiteral("A"), 0, 0, 100, 50);
    prog.AddMarkRow(1, 0, 0, 100, 50);
    for (const char *side : {"A", "B"}) {
        doc.MarkJT0->Append();
        doc.MarkJT0->SetSideName(QString::fromLatin1(side));
        doc.MarkJT0->Post();
        gdsShield->Append();
        gdsShield->SetSideName(QString::fromLatin1(side));
        gdsShield->Post();
        gdsBlock->Append();
        gdsBlock->SetSideName(QString::fromLatin1(side));
        gdsBlock->Post();
    }
    TdsNcCompM &comps = *doc.NcCompM;
    comps.Append();
    comps.SetSideName(QStringLiteral("A"));
    comps.SetYJID(1);
    comps.Post();

    Open();
    ASSERT_EQ(window->CBSide->currentText(), QStringLiteral("A"));
    QTest::mouseClick(window->SBDelete, Qt::LeftButton);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S3008"));
    EXPECT_EQ(Sides().RecordCount(), 2);

    comps.First();
    comps.Delete();
    dialogs.Answer(true);
    QTest::mouseClick(window->SBDelete, Qt::LeftButton);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2482"));
    ASSERT_EQ(Sides().RecordCount(), 1);
    QString left;
    Sides().GetSideName(left);
    EXPECT_EQ(left, QStringLiteral("B"));
    EXPECT_FALSE(doc.IsMarkValid(1));
    EXPECT_TRUE(doc.IsMarkValid(0));
    const struct
    {
        TDataSetRW *table;
        const char *name;
    } tables[] = {{doc.MarkData.get(), "MarkData"},
                  {doc.MarkJT0.get(), "MarkJT0"},
                  {gdsShield, "Shield"},
                  {gdsBlock, "Block"}};
    for (const auto &t : tables) {
        SCOPED_TRACE(t.name);
        t.table->SetFilter(QString());
        ASSERT_EQ(t.table->RecordCount(), 1);
        t.table->First();
        EXPECT_EQ(t.table->GetFieldValue(QStringLiteral("SideName")).toString(), QStringLiteral("B"));
    }
    // The window shows the side that stayed.
    EXPECT_EQ(window->CBSide->currentText(), QStringLiteral("B"));
}

// The window in the machine program on the simulated machine, opened from the main window.
namespace {

using e2e::MachineSession;

// Runs the scenario in the main window of the simulated machine; with a program open when asked.
void InMachine(bool openProgram, const std::function<void(MachineSession &)> &scenario)
{
    const DemoSetup setup = DefaultDemoSetup();
    MachineSession session(1);
    ASSERT_TRUE(session.Prepare(setup, setup.board)) << session.Error().toStdString();
    session.Run([&] {
        if (openProgram) {
            ASSERT_TRUE(session.OpenProgram());
        }
        scenario(session);
    });
}

TFrmProgramSet *OpenWindow()
{
    return FrmMain->findChild<TFrmProgramSet *>(QStringLiteral("FrmProgramSet"));
}

} // namespace

// Without a program the action shows S1488 and opens nothing.
TEST(SideSettingsInMachine, NoProgramNoWindow)
{
    InMachine(false, [](MachineSession &session) {
        FrmMain->ActEditProgSeting->trigger();
        EXPECT_FALSE(OpenWindow());
        ASSERT_FALSE(session.Dialogs().Calls().empty());
        EXPECT_EQ(session.Dialogs().Calls().back().text, Msg("S1488"));
        EXPECT_EQ(gActivity.load(), kActivityIdle);
    });
}

// While the window is open the run kind keeps a test from starting, the field view's tools are off
// with the move-to tool chosen and the cross on; one window at a time; closing gives everything back.
TEST(SideSettingsInMachine, OpenWindowHoldsTheMachine)
{
    InMachine(true, [](MachineSession &) {
        FrmMain->ActOtherShowPlus->setChecked(false);
        FrmMain->ActEditProgSeting->trigger();
        QPointer<TFrmProgramSet> window = OpenWindow();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(gActivity.load(), kActivitySideSettings);
        EXPECT_FALSE(gFrmAoiFov->PanTools->isEnabled());
        EXPECT_EQ(gFrmAoiFov->PanTools->property("tag").toInt(), 300);
        EXPECT_TRUE(FrmMain->ActOtherShowPlus->isChecked());
        FrmMain->ActEditProgSeting->trigger();
        EXPECT_EQ(FrmMain->findChildren<TFrmProgramSet *>().size(), 1);

        gFormPublicFunc->StartTest();
        EXPECT_FALSE(gTestRunning.load());
        EXPECT_EQ(gActivity.load(), kActivitySideSettings);

        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
        EXPECT_EQ(gActivity.load(), kActivityIdle);
        EXPECT_TRUE(gFrmAoiFov->PanTools->isEnabled());
    });
}

// Choosing red glue places the field view's calibration box; "定义红胶" cuts it out of the camera
// picture and sets the limits from its mean colour; "回面原点" grabs a new camera picture.
TEST(SideSettingsInMachine, RedGlueSampleFromTheCalibrationBox)
{
    InMachine(true, [](MachineSession &) {
        FrmMain->ActEditProgSeting->trigger();
        QPointer<TFrmProgramSet> window = OpenWindow();
        ASSERT_TRUE(window);
        QTest::mouseClick(window->RedGlueBtn, Qt::LeftButton);
        EXPECT_FALSE(window->GRed->isHidden());
        const Tmyframe &box = *gFrmAoiFov->MarkBox;
        EXPECT_TRUE(box.Visible);
        EXPECT_EQ(box.width1(), 80);
        EXPECT_EQ(box.height1(), 80);
        EXPECT_EQ(box.Left, gFrmAoiFov->ScbViewMain->horizontalScrollBar()->value() + 200);
        EXPECT_EQ(box.Top, gFrmAoiFov->ScbViewMain->verticalScrollBar()->value() + 200);

        gGrabBitmap.View().setTo(cv::Scalar(30, 41, 200));
        QTest::mouseClick(window->Button2, Qt::LeftButton);
        EXPECT_EQ(window->Edt_FzMax->text(), QStringLiteral("185"));
        EXPECT_EQ(window->ScrollBar1->value(), 13);
        EXPECT_FALSE(window->Sample().IsEmpty());

        QTest::mouseClick(window->BtnRetOrigin, Qt::LeftButton);
        const cv::Scalar mean = cv::mean(gGrabBitmap.View());
        EXPECT_FALSE(mean[0] == 30 && mean[1] == 41 && mean[2] == 200) << "no new picture was grabbed";
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(gFrmAoiFov->MarkBox->Visible);
    });
}
