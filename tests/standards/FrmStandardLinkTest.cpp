// The standard link window on a program built in code: the kind list by camera, the link and its
// modal opening through the standard form seam, deleting a standard and the linked components and
// who may, the ordering by likeness, the import from another program file, the visit of a linked
// component on the simulated stage, and what the window's end puts back.
#include "standards/FrmStandardLink.h"

#include "editor/FrameCanvas.h"
#include "editor/StandardForms.h"
#include "foundation/AoiSys.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StandardHelpers.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/MatchModels.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsCompType.h"
#include "foundation/store/dsProgMain.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/RunState.h"
#include "machine/ThreadManage.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/SimCamera.h"
#include "machine/devices/SimMotion.h"
#include "platform/devices/SimWorld.h"
#include "standards/FrmDerive.h"
#include "standards/StandardLink.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/standards/StandardRows.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"
#include "vision/LearnedImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>

namespace {

using sidefixture::SideProgram;

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

// Runs step once the modal window has finished showing (its show lets pending events run).
void WhenShown(std::function<void()> step)
{
    QTimer::singleShot(10, [step] {
        if (gFrmStandardLink && gUI.linkWindowOpen.load() && gFrmStandardLink->isVisible())
            step();
        else
            WhenShown(step);
    });
}

int Rows(TDataSetRW &table, const QString &filter)
{
    AllRows all(table);
    table.SetFilter(filter);
    return table.RecordCount();
}

// Types RES and CAP; standards 1 (RES), 2 (CAP) and 3 (RES), each with one body window at (10, 10)
// of 20 x 10 on a 60 x 40 picture; components 1 and 2 on standard 1 (side T) and 3 on standard 2.
class LinkWindowProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedTypes = gdsCompType;
        savedUserType = gUserType;
        savedEditMode = gEditMode.load();
        savedPpm = gPixelsPerMm.load();
        gUserType = LoginRules::kProgrammer;
        gEditMode = true;
        gTestRunning = false;
        gPixelsPerMm = 50;
        standardrows::MakeTypes(types, false);
        gdsCompType = &types;
        program = std::make_unique<SideProgram>();
        program->AddSide(QStringLiteral("T"), 0, 0, 100, 100);
        StandardHelpers::BindStandardTables(ProgramStandardTables(), true);
        for (int id = 1; id <= 3; ++id)
            AddStandard(id, id == 2 ? "CAP" : "RES", RandomPicture(rng, 60, 40), true);
        AddComp(1, 10, 10, 1);
        AddComp(2, 20, 10, 1);
        AddComp(3, 30, 10, 2);
        gProgramOpen = true;
    }
    void TearDown() override
    {
        form.reset();
        gProgramOpen = false;
        program.reset();
        gdsCompType = savedTypes;
        gUserType = savedUserType;
        gEditMode = savedEditMode;
        gTestRunning = false;
        gPixelsPerMm = savedPpm;
    }

    void AddStandard(int id, const char *type, const Bitmap24 &picture, bool withBody)
    {
        standardrows::AddStandard(id, QString::fromLatin1(type), QStringLiteral("S%1").arg(id), picture,
                                  {10, 10, withBody});
        pictures[id] = picture;
    }
    void AddComp(int yjid, double x, double y, int standardId)
    {
        standardrows::AddComp(program->doc(), yjid, x, y, standardId, standardId * 10, 1, 2);
    }
    // The window opened for component 1 on its standard 1.
    void OpenForComponent1()
    {
        StandardLinkSetup setup;
        setup.standardId = 1;
        setup.compId = 1;
        Form(&setup);
        GoToStandard(1);
    }
    TFrmStandardLink &Form(const StandardLinkSetup *setup = nullptr)
    {
        if (!form) {
            form = std::make_unique<TFrmStandardLink>(setup);
            form->resize(1100, 700);
            form->show();
        }
        return *form;
    }
    void GoToStandard(int id)
    {
        Form();
        gdsStandardM->SetFilter(QString());
        ASSERT_TRUE(gdsStandardM->Locate(QStringLiteral("StandardID"), id));
        Form().ShowCurrentStandard();
    }
    int ComponentStandard(TDataSetRW &comps, int yjid)
    {
        AllRows all(comps);
        return comps.Locate(QStringLiteral("YJID"), yjid) ? comps.GetFieldValue("StandardID").toInt() : -1;
    }
    int WindowImage(TDataSetRW &windows, int yjid)
    {
        AllRows all(windows);
        return windows.Locate(QStringLiteral("YJID"), yjid) ? windows.GetFieldValue("ImgID").toInt() : -1;
    }

    std::mt19937 rng{11};
    TdsCompType types;
    std::unique_ptr<SideProgram> program;
    std::map<int, Bitmap24> pictures;
    std::unique_ptr<TFrmStandardLink> form;
    ScriptedDialogs dialogs;
    TdsCompType *savedTypes = nullptr;
    QString savedUserType;
    bool savedEditMode = false;
    double savedPpm = 0;
};

// "CODE" is left out for the two cameras that cannot read codes; every other camera lists it once,
// right after "BADBLOCK".
TEST(StandardLinkRules, CodeKindFollowsTheCamera)
{
    const struct
    {
        const char *camera;
        bool code;
    } cases[] = {{"SV9M001", false}, {"IK130FC Camera", false}, {"Simulated Camera", true}, {"", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.camera);
        const QStringList kinds = StandardLink::InspectKinds(QString::fromLatin1(c.camera));
        EXPECT_EQ(kinds.count(QStringLiteral("CODE")), c.code ? 1 : 0);
        if (c.code) {
            EXPECT_EQ(kinds.indexOf(QStringLiteral("CODE")), kinds.indexOf(QStringLiteral("BADBLOCK")) + 1);
        }
        EXPECT_EQ(kinds.size(), c.code ? 19 : 18);
        EXPECT_EQ(kinds.last(), QStringLiteral("CAF"));
    }
}

// The gate of the writing buttons and the refusals of a replace.
TEST(StandardLinkRules, WritesNeedEditModeNoTestAndNoOperator)
{
    EXPECT_TRUE(StandardLink::MayWriteProgram(false, true, LoginRules::kProgrammer));
    EXPECT_FALSE(StandardLink::MayWriteProgram(true, true, LoginRules::kProgrammer));
    EXPECT_FALSE(StandardLink::MayWriteProgram(false, false, LoginRules::kProgrammer));
    EXPECT_FALSE(StandardLink::MayWriteProgram(false, true, LoginRules::kOperator));
    EXPECT_EQ(StandardLink::ReplaceRefusal(0, 2), "S1681");
    EXPECT_EQ(StandardLink::ReplaceRefusal(1, 0), "S1682");
    EXPECT_EQ(StandardLink::ReplaceRefusal(2, 2), "S1683");
    EXPECT_TRUE(StandardLink::ReplaceRefusal(1, 2).isEmpty());
    EXPECT_EQ(StandardLink::LinkedFilter("T", 0), "SideName='T' and StandardID=-1");
    EXPECT_EQ(StandardLink::ResolutionButton(66.0), 1);
    EXPECT_EQ(StandardLink::ResolutionButton(30), -1);
}

// The window shows the current standard's frames and only the side's components linked to it.
TEST_F(LinkWindowProgram, ShowsFramesAndLinkedComponents)
{
    GoToStandard(1);
    EXPECT_EQ(Form().CurrentStandardId(), 1);
    ASSERT_EQ(Form().Frames().Count(), 1);
    EXPECT_TRUE(Form().Frames().At(0).Name.startsWith("Frame"));
    EXPECT_EQ(Form().Frames().At(0).FrameColor(), kClRed);
    EXPECT_EQ(Form().CompCopy().RecordCount(), 2);
    EXPECT_EQ(Form().PanLinkQty->text(), QStringLiteral("链接数:2"));
    EXPECT_TRUE(Form().RB20->isChecked());
    EXPECT_TRUE(gUI.linkWindowOpen.load());
    // For a look at the window: written when AOI_SCREENSHOT_DIR is set.
    if (const char *dir = std::getenv("AOI_SCREENSHOT_DIR"))
        Form().grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/FrmStandardLink.png"));
}

// The field view's modal opening hands back the standard picked; an empty list gives Cancel.
TEST_F(LinkWindowProgram, ModalOpeningReturnsTheChosenStandard)
{
    InstallStandardLinkForms();
    StandardLinkSetup setup;
    setup.standardId = 3;
    setup.compTypeId = QStringLiteral("RES");
    WhenShown([] {
        EXPECT_EQ(gFrmStandardLink->CurrentStandardId(), 3);
        gFrmStandardLink->BtnLink->click();
    });
    EXPECT_EQ(StandardForms::LinkStandard(setup), 3);
    EXPECT_EQ(gFrmStandardLink, nullptr);

    // An empty list: Cancel, nothing chosen.
    gdsStandardD->EmptyTable();
    gdsStandardImg->EmptyTable();
    gdsStandardM->EmptyTable();
    setup.standardId = 0;
    int result = -1;
    WhenShown([&result] {
        gFrmStandardLink->BtnLink->click();
        result = gFrmStandardLink->result();
    });
    EXPECT_EQ(StandardForms::LinkStandard(setup), 0);
    EXPECT_EQ(result, QDialog::Rejected);
    SetStandardFormFactory(nullptr);
}

// Deleting standard 0, during a test or as an operator does nothing; a delete leaves the standard's
// components at StandardId 0 and ImgID 0 in the copy and the program.
TEST_F(LinkWindowProgram, DeleteStandardGateAndComponents)
{
    const struct
    {
        const char *name;
        bool testRunning;
        const char *user;
        int standardId;
    } refused[] = {{"test running", true, "Programmer", 1},
                   {"operator", false, "Operator", 1},
                   {"standard 0", false, "Programmer", 0}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        if (c.standardId == 0) {
            AddStandard(0, "RES", RandomPicture(rng, 60, 40), true);
            GoToStandard(0);
        } else {
            GoToStandard(c.standardId);
        }
        gTestRunning = c.testRunning;
        gUserType = c.user == QStringLiteral("Operator") ? LoginRules::kOperator : LoginRules::kProgrammer;
        dialogs.Answer(true);
        const int before = gdsStandardM->RecordCount();
        Form().BtnDelStandardClick();
        gdsStandardM->SetFilter(QString());
        EXPECT_EQ(gdsStandardM->RecordCount(), before);
        gTestRunning = false;
        gUserType = LoginRules::kProgrammer;
        while (dialogs.Pending() > 0)
            TheDialogs().ShowDialog(QString(), 0, true);
    }

    GoToStandard(1);
    dialogs.Answer(true);
    Form().BtnDelStandardClick();
    EXPECT_EQ(Rows(*gdsStandardM, "StandardID=1"), 0);
    EXPECT_EQ(Rows(*gdsStandardD, "StandardID=1"), 0);
    EXPECT_EQ(Rows(*gdsStandardImg, "StandardID=1"), 0);
    for (const int yjid : {1, 2}) {
        SCOPED_TRACE(yjid);
        EXPECT_EQ(ComponentStandard(*program->doc().NcCompM, yjid), 0);
        EXPECT_EQ(WindowImage(*program->doc().NcCompD, yjid), 0);
        EXPECT_EQ(ComponentStandard(Form().CompCopy(), yjid), 0);
        EXPECT_EQ(WindowImage(Form().WindowCopy(), yjid), 0);
    }
    EXPECT_EQ(ComponentStandard(*program->doc().NcCompM, 3), 2);
    EXPECT_EQ(WindowImage(*program->doc().NcCompD, 3), 20);
}

// An operator's delete of the linked components is refused, as are the other writing buttons.
TEST_F(LinkWindowProgram, OperatorMayNotDeleteOrFlagLinkedComponents)
{
    GoToStandard(1);
    gUserType = LoginRules::kOperator;
    dialogs.Answer(true);
    Form().BtnDelCompClick();
    Form().SetLinkedFlag(QStringLiteral("Study"), QStringLiteral("Y"));
    EXPECT_EQ(Rows(*program->doc().NcCompM, "StandardID=1"), 2);
    EXPECT_EQ(Rows(*program->doc().NcCompM, "Study='Y'"), 0);
    EXPECT_TRUE(dialogs.Calls().empty());

    gUserType = LoginRules::kProgrammer;
    Form().SetLinkedFlag(QStringLiteral("Study"), QStringLiteral("Y"));
    EXPECT_EQ(Rows(*program->doc().NcCompM, "Study='Y'"), 2);
    Form().BtnDelCompClick();
    EXPECT_EQ(Rows(*program->doc().NcCompM, "StandardID=1"), 0);
    EXPECT_EQ(Rows(*program->doc().NcCompD, "YJID=1 or YJID=2"), 0);
    EXPECT_EQ(Rows(*program->doc().NcCompM, "YJID=3"), 1);
}

// Ordering refuses a component picture of half a millimetre; three standards put the one the
// component was cut from first, and a standard without body window last with the largest cost.
TEST_F(LinkWindowProgram, OrderByLikeness)
{
    const StandardTables tables = ProgramStandardTables();
    EXPECT_FALSE(StandardLink::OrderByLikeness(tables, RandomPicture(rng, 25, 40), 50));
    double cost = 0;
    gdsStandardM->First();
    gdsStandardM->GetCost(cost);
    EXPECT_EQ(cost, 0);

    AddStandard(4, "RES", RandomPicture(rng, 60, 40), false);
    Bitmap24 component;
    gPublicFunc.CropBitmap(pictures[2], 5, 5, 40, 28, component);
    ASSERT_TRUE(StandardLink::OrderByLikeness(tables, component, 50));
    int first = 0;
    gdsStandardM->First();
    gdsStandardM->GetStandardID(first);
    EXPECT_EQ(first, 2);
    gdsStandardM->GetCost(cost);
    double second = 0;
    gdsStandardM->Next();
    gdsStandardM->GetCost(second);
    EXPECT_LT(cost, second);
    gdsStandardM->Last();
    int last = 0;
    gdsStandardM->GetStandardID(last);
    EXPECT_EQ(last, 4);
    gdsStandardM->GetCost(cost);
    EXPECT_EQ(cost, StandardLink::kWorstCost);
}

// An import whose standards all exist by Item imports nothing and names each; a new one comes in.
TEST_F(LinkWindowProgram, ImportSkipsExistingItems)
{
    const QString file = program->dir.file("Other.dat");
    {
        TMulFile out(file, true);
        gdsProgMain->SetContainer(&out);
        gdsProgMain->SaveToContainer();
        for (TDataSetRW *table : std::initializer_list<TDataSetRW *>{gdsStandardD})
            table->SetContainer(&out), table->SaveToContainer();
        gdsStandardM->SetContainer(&out);
        gdsStandardM->SaveWithImages();
        gdsStandardImg->SetContainer(&out);
        gdsStandardImg->SaveWithImages();
    }
    StandardLink::ImportOutcome outcome = StandardLink::ImportStandards(file, ProgramStandardTables());
    EXPECT_TRUE(outcome.opened);
    EXPECT_EQ(outcome.imported, 0);
    EXPECT_EQ(outcome.skipped, (QStringList{"I1", "I2", "I3"}));

    // Through the button: each skipped Item named, then S1498.
    dialogs.Answer(true, file);
    Form().Button3Click();
    std::vector<QString> texts;
    for (const auto &call : dialogs.Calls())
        texts.push_back(call.text);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[texts.size() - 4], Msg("S1577") + " [I1]");
    EXPECT_EQ(texts.back(), Msg("S1498"));

    // With standard 2 gone, it comes back under a new id.
    GoToStandard(2);
    dialogs.Answer(true);
    Form().BtnDelStandardClick();
    outcome = StandardLink::ImportStandards(file, ProgramStandardTables());
    EXPECT_EQ(outcome.imported, 1);
    EXPECT_EQ(Rows(*gdsStandardM, "Item='I2'"), 1);

    outcome = StandardLink::ImportStandards(program->dir.file("missing.dat"), ProgramStandardTables());
    EXPECT_FALSE(outcome.opened);
}

// The go-to buttons do nothing without linked components, and move the simulated stage to the
// component's window through its mark's transform otherwise.
TEST_F(LinkWindowProgram, GoToLinkedComponentMovesTheStage)
{
    gSimMachine = SimMachineSettings();
    TheSimWorld().Reset();
    tSimMotion card;
    card.SetupAxes(0, 1, 2);
    card.SetAxisLimits(0, -500, 500);
    card.SetAxisLimits(1, -500, 500);
    gMotion = &card;
    program->AddMarkRow(0, 0, 0, 100, 100);
    Tzbzh &transform = program->doc().Marks[0].Transform;
    transform.Fwd = {1, 0, 3, 0, 1, 1};
    {
        TdsNcCompM &comps = *program->doc().NcCompM;
        AllRows all(comps);
        ASSERT_TRUE(comps.Locate("YJID", 1));
        comps.Edit();
        comps.SetMarkID(0);
        comps.Post();
    }
    double x0 = 0, y0 = 0;
    card.GetXY(2, x0, y0);

    GoToStandard(3); // no linked components
    ASSERT_EQ(Form().CompCopy().RecordCount(), 0);
    Form().BtnFirtClick(true);
    double x = 0, y = 0;
    card.GetXY(2, x, y);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(y, y0);

    form.reset();
    GoToStandard(1);
    Form().BtnFirtClick(true);
    card.GetXY(2, x, y);
    EXPECT_NEAR(x, 11 + 3, 0.01);
    EXPECT_NEAR(y, 12 + 1, 0.01);
    gMotion = nullptr;
    TheSimWorld().Reset();
}

// Saving a grouped base window as another kind asks S2508: No saves nothing, Yes writes the kind and
// deletes the group's derived windows with their images; a grouped derived window's kind change is
// refused with S2509; BODY -> HOLE warns S2510; a number that is none stops the save with S2358.
TEST_F(LinkWindowProgram, SaveFollowsTheKindChangeRules)
{
    standardrows::AddWindow(1, 2, 70, "Register", false, 7, true, "SHORT");
    standardrows::AddWindow(1, 3, 71, "Register", true, 7, true, "SHORT");
    GoToStandard(1);
    const auto kindOf = [](int imgId) {
        AllRows all(*gdsStandardImg);
        return gdsStandardImg->Locate("ImgID", imgId)
                   ? gdsStandardImg->GetFieldValue("InspectKind").toString()
                   : QString();
    };
    const auto window = [this](int idd) {
        ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), idd));
        Form().ShowCurrentWindow();
    };

    window(3);
    Form().CB_InspectKind->setCurrentText("HOLE");
    Form().Act_SaveExecute();
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2509"));
    EXPECT_EQ(kindOf(71), "SHORT");

    window(2);
    Form().CB_InspectKind->setCurrentText("HOLE");
    dialogs.Answer(false);
    Form().Act_SaveExecute();
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2508"));
    EXPECT_EQ(kindOf(70), "SHORT");
    EXPECT_EQ(Rows(*gdsStandardD, "StandardIDD=3"), 1);

    window(2);
    Form().CB_InspectKind->setCurrentText("HOLE");
    dialogs.Answer(true);
    Form().Act_SaveExecute();
    EXPECT_EQ(kindOf(70), "HOLE");
    EXPECT_EQ(Rows(*gdsStandardD, "StandardIDD=3"), 0);
    EXPECT_EQ(Rows(*gdsStandardImg, "ImgID=71"), 0);
    EXPECT_EQ(Rows(*gdsStandardD, "StandardIDD=2 and GP=0"), 1);

    window(1);
    Form().CB_InspectKind->setCurrentText("HOLE");
    Form().Edt_Dx->setText("x");
    const size_t before = dialogs.Calls().size();
    Form().Act_SaveExecute();
    ASSERT_EQ(dialogs.Calls().size(), before + 1);
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2358"));
    EXPECT_EQ(kindOf(10), "BODY");
    window(1);
    Form().CB_InspectKind->setCurrentText("HOLE");
    Form().Edt_Dx->setText("0.5");
    Form().Act_SaveExecute();
    std::vector<QString> texts;
    for (size_t i = before + 1; i < dialogs.Calls().size(); ++i)
        texts.push_back(dialogs.Calls()[i].text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), Msg("S2510")), texts.end());
    EXPECT_EQ(kindOf(10), "HOLE");
}

// Restoring a window's image: a derived window gives S2399; another takes its cut from the standard
// picture, and the save writes the image and resets its learning (study count 0, DPXS 1, DP 0).
TEST_F(LinkWindowProgram, RestoreImageThenSave)
{
    standardrows::AddWindow(1, 3, 71, "Register", true, 7, true, "SHORT");
    GoToStandard(1);
    ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), 3));
    Form().ShowCurrentWindow();
    Form().BtnGetImgClick();
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2399"));
    EXPECT_FALSE(Form().ImageChanged());

    ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), 1));
    Form().ShowCurrentWindow();
    {
        gdsStandardImg->Edit();
        gdsStandardImg->SetFieldValue(QStringLiteral("DPXS"), 2.5);
        gdsStandardImg->SetFieldValue(QStringLiteral("DP"), 7);
        gdsStandardImg->SetStudyQtyNgType(9, QString());
        gdsStandardImg->Post();
        Form().ShowCurrentWindow();
    }
    Form().BtnGetImgClick();
    EXPECT_TRUE(Form().ImageChanged());
    EXPECT_EQ(Form().Edt_StudyQty->text(), "0");
    Form().Act_SaveExecute();
    AllRows all(*gdsStandardImg);
    ASSERT_TRUE(gdsStandardImg->Locate("ImgID", 10));
    EXPECT_EQ(gdsStandardImg->GetFieldValue("DPXS").toDouble(), 1.0);
    EXPECT_EQ(gdsStandardImg->GetFieldValue("DP").toDouble(), 0);
    int studyQty = -1;
    QString ngType;
    gdsStandardImg->GetStudyQtyNgType(studyQty, ngType);
    EXPECT_EQ(studyQty, 0);
    Bitmap24 working, extra;
    ASSERT_TRUE(gdsStandardImg->GetCachedImagesById(10, working, extra));
    EXPECT_EQ(working.Width(), 20);
    EXPECT_EQ(working.Height(), 10);
}

// Models that refuse every OCV picture with one text.
class RefusingOcvModels : public FakeMatchModels
{
public:
    void CreateOcvModel(const Bitmap24 &, int, int, int, int, int &handle, int &ranking,
                        QString &message) override
    {
        handle = ranking = kNoModel;
        message = QStringLiteral("Ocv Parameter Error");
    }
};

using standardrows::ImageField;
using standardrows::SetImageFields;

// A SOLDER window's save takes DPXS from the red-glue copy (Edt_Reddpxs), not from ScrollBar1,
// which only changes the limits shown.
TEST_F(LinkWindowProgram, SolderSaveTakesTheRedGlueFactor)
{
    standardrows::AddWindow(1, 2, 70, "Register", false, 0, true, "SOLDER");
    SetImageFields(70, {{"DPXS", 1.2}, {"TyFz", 5}});
    GoToStandard(1);
    ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), 2));
    Form().ShowCurrentWindow();
    EXPECT_EQ(Form().Edt_Reddpxs->text(), "1.2");
    EXPECT_EQ(Form().ScrollBar1->value(), 120);
    EXPECT_FALSE(Form().PCType->isTabVisible(Form().PCType->indexOf(Form().TsHole)));
    EXPECT_TRUE(Form().PCType->isTabVisible(Form().PCType->indexOf(Form().TSRedGlue)));
    Form().ScrollBar1->setValue(250);
    EXPECT_EQ(Form().Edt_Dpxs->text(), "2.5");
    Form().Edt_Reddpxs->setText("1.7");
    Form().Edt_fz->setText("33");
    Form().Act_SaveExecute();
    EXPECT_DOUBLE_EQ(ImageField(70, "DPXS").toDouble(), 1.7);
    EXPECT_EQ(ImageField(70, "TyFz").toInt(), 33);
}

// A CODE window stored with sizes 1.0 and 2.0 shows 1.5 (x 10 on SbSize_min) and 15.
TEST_F(LinkWindowProgram, CodeWindowShowsItsSizeLimits)
{
    standardrows::AddWindow(1, 2, 70, "Register", false, 0, true, "CODE");
    SetImageFields(70, {{"BGjz", 1.0}, {"BGfc", 2.0}, {"OverflowLen", 3}});
    GoToStandard(1);
    ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), 2));
    Form().ShowCurrentWindow();
    EXPECT_EQ(Form().SbSize_min->value(), 15);
    EXPECT_EQ(Form().SbSize_max->value(), 15);
    EXPECT_TRUE(Form().CodeTypes[2]->isChecked());
    EXPECT_TRUE(Form().PCType->isTabVisible(Form().PCType->indexOf(Form().TsCode)));
}

// Saving an OCV window whose model cannot be made shows the model's text and writes nothing; a
// model made writes the window with range 25 and size 10 as the OCV choice set them.
TEST_F(LinkWindowProgram, OcvModelErrorWritesNothing)
{
    standardrows::AddWindow(1, 2, 70, "Register", false, 0, true, "SILK");
    GoToStandard(1);
    ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), 2));
    Form().ShowCurrentWindow();
    Form().BtnGetImgClick();
    Form().CB_InspectKind->setCurrentText("OCV");
    EXPECT_EQ(Form().OcvFw->value(), 25);
    EXPECT_EQ(Form().OcvSize->value(), 10);
    Form().Edt_Dx->setText("0.7");
    {
        RefusingOcvModels refusing;
        ScopedMatchModels scoped(refusing);
        Form().Act_SaveExecute();
    }
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().text, "Ocv Parameter Error");
    EXPECT_EQ(ImageField(70, "InspectKind").toString(), "SILK");
    EXPECT_EQ(ImageField(70, "Dx").toDouble(), 0);

    FakeMatchModels models;
    ScopedMatchModels scoped(models);
    Form().Act_SaveExecute();
    EXPECT_EQ(ImageField(70, "InspectKind").toString(), "OCV");
    EXPECT_DOUBLE_EQ(ImageField(70, "Dx").toDouble(), 0.7);
    EXPECT_EQ(ImageField(70, "BGjz").toInt(), 25);
    EXPECT_EQ(ImageField(70, "GRfc").toInt(), 10);
    ASSERT_EQ(models.BuiltModels().size(), 1u);
    int handle = kNoModel, aux = kNoModel, count = 0;
    ASSERT_TRUE(gdsStandardImg->GetSearchModel(70, handle, aux, count));
    EXPECT_EQ(handle, models.BuiltModels().front().handle);
}

// The colour controls change the record only while PanImgPara is enabled (after a restore); the
// silk presets set channels, mode, contrast and brightness; a study count left at "0" puts
// ScrollBar1 at 100.
TEST_F(LinkWindowProgram, ColourControlsAndStudyCount)
{
    GoToStandard(1);
    ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), 1));
    Form().ShowCurrentWindow();
    const int na = Form().Record().NA;
    Form().CkbR->setChecked(!Form().CkbR->isChecked());
    EXPECT_EQ(Form().Record().NA, na);
    Form().BtnGetImgClick();
    Form().CkbG->setChecked(true);
    Form().CkbR->setChecked(false);
    Form().CkbB->setChecked(false);
    EXPECT_EQ(Form().Record().NA, 2);
    Form().BtnWhiteClick();
    EXPECT_EQ(Form().Record().NA, 4);
    EXPECT_EQ(Form().Record().NB, 1);
    EXPECT_EQ(Form().Edt_XA->text(), "200");
    EXPECT_EQ(Form().Edt_XB->text(), "35");
    EXPECT_TRUE(Form().RbAvgColor->isChecked());
    Form().BtnBlackClick();
    EXPECT_EQ(Form().Record().XA, 300);
    EXPECT_EQ(Form().Record().XB, 50);
    Form().BtnResetClick();
    EXPECT_EQ(Form().Record().XB, 0);

    Form().ScrollBar1->setValue(300);
    Form().Edt_StudyQty->setText("0");
    emit Form().Edt_StudyQty->editingFinished();
    EXPECT_EQ(Form().ScrollBar1->value(), 100);
    EXPECT_EQ(Form().Record().DP, 0);
    EXPECT_EQ(Form().Edt_DDP1->text(), Form().Edt_DP1->text()); // factor 1
}

// A mouse-up on the mask frame sets the mask with the frame's place and size, written by the save
// for a body window; the sheet shown follows the kind (with the solder sample button only off
// RGLUE, the mask group hidden for SOLDER and BGA).
TEST_F(LinkWindowProgram, MaskFrameAndKindSheets)
{
    GoToStandard(1);
    ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), 1));
    Form().ShowCurrentWindow();
    Form().Dwk->setGeometry(2, 3, 8, 4);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(Form().Dwk, &up);
    EXPECT_TRUE(Form().C_DwkYn->isChecked());
    Form().Act_SaveExecute();
    EXPECT_EQ(ImageField(10, "DwkYn").toString(), "Y");
    EXPECT_EQ(ImageField(10, "DwkL").toInt(), 2);
    EXPECT_EQ(ImageField(10, "DwkT").toInt(), 3);
    EXPECT_EQ(ImageField(10, "DwkW").toInt(), 8);
    EXPECT_EQ(ImageField(10, "DwkH").toInt(), 4);

    const struct
    {
        const char *kind;
        QWidget *TFrmStandardLink::*sheet;
        bool sampleButton, maskGroup;
    } cases[] = {{"RGLUE", &TFrmStandardLink::TSRedGlue, false, true},
                 {"SOLDER", &TFrmStandardLink::TSRedGlue, true, false},
                 {"SOLDER2", &TFrmStandardLink::TSRedGlue, true, true},
                 {"HOLE", &TFrmStandardLink::TsHole, false, true},
                 {"CREST", &TFrmStandardLink::TsCrest, false, true},
                 {"CHIP", &TFrmStandardLink::TsChip, false, true},
                 {"SHORT", &TFrmStandardLink::TSOther, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        SetImageFields(10, {{"InspectKind", c.kind}});
        Form().ShowCurrentWindow();
        QTabWidget *tabs = Form().PCType;
        int visible = 0;
        for (int i = 0; i < tabs->count(); ++i)
            visible += tabs->isTabVisible(i) ? 1 : 0;
        EXPECT_EQ(visible, 1);
        EXPECT_EQ(tabs->currentWidget(), Form().*c.sheet);
        if (Form().*c.sheet == Form().TSRedGlue) {
            EXPECT_EQ(!Form().BtnSnId2->isHidden(), c.sampleButton);
            EXPECT_EQ(!Form().GpbMaskChip->isHidden(), c.maskGroup);
        }
    }
}

// The simulated machine with a smooth board of 20 x 20 mm at 50 px/mm lying at machine (0, 0), the
// stage at (x, y) and a small simulated camera as gCamera; everything put back at its end.
class SimulatedGrab
{
public:
    SimulatedGrab(double x, double y)
    {
        gSimMachine = SimMachineSettings();
        gSimMachine.cameraWidth = 320;
        gSimMachine.cameraHeight = 240;
        TheSimWorld().Reset();
        cv::Mat board(1000, 1000, CV_8UC3);
        for (int r = 0; r < board.rows; ++r)
            for (int c = 0; c < board.cols; ++c)
                board.at<cv::Vec3b>(r, c) =
                    cv::Vec3b(static_cast<uchar>(128 + 100 * std::sin(c / 7.0)),
                              static_cast<uchar>(128 + 100 * std::cos(r / 9.0)),
                              static_cast<uchar>(128 + 100 * std::sin((r + c) / 11.0)));
        picture.image = board;
        picture.pixelsPerMm = 50;
        card.SetupAxes(0, 1, 2);
        card.SetAxisLimits(0, -500, 500);
        card.SetAxisLimits(1, -500, 500);
        gMotion = &card;
        card.MoveToAndWait(2, x, y);
        camera.Open(false);
        // The board's (0, 0) where the program's coordinates have theirs.
        TheSimWorld().SetBoardPicture(picture);
        double mx = 0, my = 0;
        card.BoardToMachine(2, 0, 0, mx, my);
        TheSimWorld().SetBoardOffset(mx, my);
        SimCameraOptics optics = TheSimWorld().Optics();
        optics.minFrameDelayMs = optics.maxFrameDelayMs = 1;
        optics.pixelsPerMm = 50;
        TheSimWorld().SetOptics(optics);
        gCamera = &camera;
        savedWidth = gCameraWidth.load();
        savedHeight = gCameraHeight.load();
        gCameraWidth = 320;
        gCameraHeight = 240;
        savedSys = gAoiSys;
        gAoiSys.PixelsPerMmX = gAoiSys.PixelsPerMmY = 50;
        gAoiSys.LensAngle = 0;
    }
    ~SimulatedGrab()
    {
        gCamera = nullptr;
        gMotion = nullptr;
        camera.Close();
        gCameraWidth = savedWidth;
        gCameraHeight = savedHeight;
        gAoiSys = savedSys;
        TheSimWorld().Reset();
    }
    // The board's pixels of a width x height area centred on board (x, y).
    Bitmap24 BoardCut(double x, double y, int width, int height) const
    {
        const int left = static_cast<int>(std::nearbyint(x * 50 - width / 2.0));
        const int top = static_cast<int>(std::nearbyint(picture.image.rows - y * 50 - height / 2.0));
        return Bitmap24(picture.image(cv::Rect(left, top, width, height)).clone());
    }

    BoardPicture picture;
    tSimMotion card;
    tSimCamera camera;
    int savedWidth = 0, savedHeight = 0;
    TAoiSys savedSys;
};

double MeanDifference(const Bitmap24 &a, const Bitmap24 &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.IsEmpty())
        return 1e9;
    cv::Mat difference;
    cv::absdiff(a.View(), b.View(), difference);
    const cv::Scalar mean = cv::mean(difference);
    return (mean[0] + mean[1] + mean[2]) / 3;
}

// A new image from the camera: the handed-in component's window cut from a fresh field picture
// of the simulated machine is the board's own area under that window, and the save stores it
// with the learning reset; without a component to grab, S2400 and nothing changes.
TEST_F(LinkWindowProgram, NewPictureFromTheSimulatedCamera)
{
    SimulatedGrab machine(11.3, 12.4);
    GoToStandard(2); // no component is handed in for it, none focused in a field view
    Form().BGetNewPicClick();
    ASSERT_FALSE(dialogs.Calls().empty());
    EXPECT_EQ(dialogs.Calls().back().text, Msg("S2400"));
    EXPECT_FALSE(Form().ImageChanged());

    form.reset();
    OpenForComponent1(); // its window lies at board (11, 12)
    Form().BGetNewPicClick();
    ASSERT_TRUE(Form().ImageChanged());
    Form().Act_SaveExecute();
    Bitmap24 stored, extra;
    ASSERT_TRUE(gdsStandardImg->GetCachedImagesById(10, stored, extra));
    EXPECT_LT(MeanDifference(stored, machine.BoardCut(11, 12, 20, 10)), 12);
    int studyQty = -1;
    QString ngType;
    AllRows all(*gdsStandardImg);
    ASSERT_TRUE(gdsStandardImg->Locate("ImgID", 10));
    gdsStandardImg->GetStudyQtyNgType(studyQty, ngType);
    EXPECT_EQ(studyQty, 0);
    // A misplaced cut would differ by far more than the half pixel the two cuts may differ by.
    EXPECT_GT(MeanDifference(machine.BoardCut(11.4, 12, 20, 10), machine.BoardCut(11, 12, 20, 10)), 12);
}

// The component's new picture replaces the standard picture, the windows keeping their places.
TEST_F(LinkWindowProgram, NewComponentPictureReplacesTheStandardPicture)
{
    SimulatedGrab machine(10, 10);
    OpenForComponent1();
    Form().N16Click();
    Bitmap24 picture;
    ASSERT_TRUE(gdsStandardM->Locate("StandardID", 1));
    gdsStandardM->GetImage(picture);
    ASSERT_EQ(picture.Width(), 60);
    ASSERT_EQ(picture.Height(), 40);
    // The window (10, 10, 20 x 10) of the picture lies on the board at (11, 12).
    Bitmap24 window;
    gPublicFunc.CropRotatedBitmap(picture, 10, 10, 20, 10, 0, window);
    EXPECT_LT(MeanDifference(window, machine.BoardCut(11, 12, 20, 10)), 12);
}

// A derive through the dialog (confirmed from inside its modal loop) adds an image row with the
// next ImgID, a derived "Register" window named "Body-1" in the group and its frame.
TEST_F(LinkWindowProgram, DeriveAddsAWindowWithItsImage)
{
    SimulatedGrab machine(11, 12);
    OpenForComponent1();
    const int framesBefore = Form().Frames().Count();
    const int highest = gdsStandardImg->MaxImgID;
    QRect frameShown;
    QTimer::singleShot(0, [&frameShown] {
        auto *derive = qobject_cast<TFrmDerive *>(QApplication::activeModalWidget());
        ASSERT_NE(derive, nullptr);
        frameShown = derive->FrameRect();
        derive->SetFrameRect(frameShown.translated(2, 1));
        derive->ConfirmEditAct->click();
    });
    Form().MnuGenClick();
    EXPECT_EQ(frameShown, QRect(20, 20, 20, 10)); // DLeft, DTop + 0.2 mm at 50 px/mm
    ASSERT_EQ(gdsStandardImg->MaxImgID, highest + 1);
    const int newImgId = highest + 1;
    {
        AllRows all(*gdsStandardD);
        gdsStandardD->SetFilter(QStringLiteral("ImgID=%1").arg(newImgId));
        ASSERT_EQ(gdsStandardD->RecordCount(), 1);
        QString name, link;
        gdsStandardD->GetNameAndLink(name, link);
        EXPECT_EQ(name, "Body-1");
        EXPECT_EQ(link, "Register");
        bool derived = false;
        gdsStandardD->GetDeriveFlag(derived);
        EXPECT_TRUE(derived);
        int imgId = 0, left = 0, top = 0, angle = 0;
        gdsStandardD->GetImgPlacement(imgId, left, top, angle);
        EXPECT_EQ(left, 12);
        EXPECT_EQ(top, 11);
    }
    EXPECT_EQ(Form().Frames().Count(), framesBefore + 1);
    AllRows all(*gdsStandardImg);
    ASSERT_TRUE(gdsStandardImg->Locate("ImgID", newImgId));
    EXPECT_EQ(gdsStandardImg->GetFieldValue("StandardID").toInt(), 1);
    EXPECT_GT(gdsStandardImg->GetFieldValue("GP").toInt(), 0);
}

// Making a linked window registered gives it a new image row, then restores its image from the
// standard picture and saves it with the learning reset.
TEST_F(LinkWindowProgram, MakeRegisteredRestoresAndSaves)
{
    standardrows::AddWindow(1, 2, 10, "Link to:Body", false, 0, false, "BODY");
    SetImageFields(10, {{"StudyQty", 6}, {"DPXS", 2.0}});
    GoToStandard(1);
    ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), 2));
    Form().ShowCurrentWindow();
    const int expected = gdsStandardImg->MaxImgID + 1;
    dialogs.Answer(true);
    Form().BtnModiToRegClick();
    {
        AllRows all(*gdsStandardD);
        ASSERT_TRUE(gdsStandardD->Locate("StandardIDD", 2));
        EXPECT_EQ(gdsStandardD->GetFieldValue("ImgID").toInt(), expected);
    }
    EXPECT_EQ(ImageField(expected, "StudyQty").toInt(), 0);
    EXPECT_DOUBLE_EQ(ImageField(expected, "DPXS").toDouble(), 1.0);
    EXPECT_EQ(ImageField(10, "StudyQty").toInt(), 6); // the shared row is left as it was
    // The body window's picture is stored as its first learned picture.
    Bitmap24 stored, cut, expectedPacked, packed;
    ASSERT_TRUE(gdsStandardM->Locate("StandardID", 1));
    gdsStandardM->GetImage(stored);
    gPublicFunc.CropRotatedBitmap(stored, 5, 5, 20, 10, 0, cut);
    ExpandBitmap4x(cut, expectedPacked);
    AllRows all(*gdsStandardImg);
    ASSERT_TRUE(gdsStandardImg->Locate("ImgID", expected));
    gdsStandardImg->GetCachedPackedImage(packed);
    EXPECT_EQ(packed, expectedPacked);
}

// The service panel opens on a Ctrl + mouse-down on the error group in edit mode only, with the
// code box emptied; an empty or wrong code gives S1692 as a timed message and changes nothing; the
// code in any case changes the factor of the listed standards only and hides the panel.
TEST_F(LinkWindowProgram, ServicePanelGuardsTheFactorChange)
{
    GoToStandard(1);
    const auto press = [this](Qt::KeyboardModifiers modifiers) {
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                         Qt::LeftButton, modifiers);
        QApplication::sendEvent(Form().GpbWc, &down);
    };
    gEditMode = false;
    press(Qt::ControlModifier);
    EXPECT_TRUE(Form().PanModify->isHidden());
    gEditMode = true;
    Form().EdPsw->setText("left over");
    press(Qt::ControlModifier);
    EXPECT_FALSE(Form().PanModify->isHidden());
    EXPECT_TRUE(Form().EdPsw->text().isEmpty());

    Form().ScrollBar1->setValue(250);
    for (const char *code : {"", "TORVINOPE"}) {
        SCOPED_TRACE(code);
        Form().EdPsw->setText(QString::fromLatin1(code));
        const size_t before = dialogs.Calls().size();
        Form().BtnModifyWcbsClick();
        ASSERT_EQ(dialogs.Calls().size(), before + 1);
        EXPECT_EQ(dialogs.Calls().back().what, ScriptedDialogs::What::TimedMessage);
        EXPECT_EQ(dialogs.Calls().back().text, Msg("S1692"));
        EXPECT_EQ(ImageField(10, "DPXS").toDouble(), 0);
    }

    ASSERT_TRUE(types.Locate("CompTypeId", "RES"));
    Form().GrdTypeCellClick();
    Form().ScrollBar1->setValue(250);
    Form().EdPsw->setText("TorVinoPex");
    dialogs.Answer(true);
    Form().BtnModifyWcbsClick();
    EXPECT_TRUE(dialogs.Calls().back().text.contains("2.50"));
    EXPECT_DOUBLE_EQ(ImageField(10, "DPXS").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(ImageField(30, "DPXS").toDouble(), 2.5);
    EXPECT_EQ(ImageField(20, "DPXS").toDouble(), 0); // CAP is not listed
    EXPECT_TRUE(Form().PanModify->isHidden());
    press(Qt::ControlModifier);
    press(Qt::NoModifier);
    EXPECT_TRUE(Form().PanModify->isHidden());
}

// Button4 restores every registered, non-derived SHORT window from its standard picture and saves
// it with the learning reset; other windows stay as they were.
TEST_F(LinkWindowProgram, ShortWindowsRestoredInBulk)
{
    standardrows::AddWindow(1, 2, 70, "Register", false, 0, true, "SHORT");
    standardrows::AddWindow(1, 3, 71, "Register", true, 4, true, "SHORT");
    SetImageFields(70, {{"StudyQty", 5}, {"DPXS", 2.0}});
    SetImageFields(71, {{"StudyQty", 5}});
    GoToStandard(1);
    Form().EdPsw->setText("torvinopex");
    Form().Button4Click();
    EXPECT_EQ(ImageField(70, "StudyQty").toInt(), 0);
    EXPECT_DOUBLE_EQ(ImageField(70, "DPXS").toDouble(), 1.0);
    EXPECT_EQ(ImageField(71, "StudyQty").toInt(), 5);
    Bitmap24 stored, cut, expected, packed;
    ASSERT_TRUE(gdsStandardM->Locate("StandardID", 1));
    gdsStandardM->GetImage(stored);
    gPublicFunc.CropRotatedBitmap(stored, 5, 5, 12, 8, 0, cut);
    ExpandBitmap4x(cut, expected);
    AllRows all(*gdsStandardImg);
    ASSERT_TRUE(gdsStandardImg->Locate("ImgID", 70));
    gdsStandardImg->GetCachedPackedImage(packed);
    EXPECT_EQ(packed, expected);
}

// N14 and N15 ask the form's own question in the user's language; No changes nothing.
TEST_F(LinkWindowProgram, WaveSolderUpdatesAskInTheLanguage)
{
    standardrows::AddWindow(1, 2, 70, "Register", false, 0, true, "CREST");
    GoToStandard(1);
    const int saved = gLanguage.load();
    const char *const questions[] = {"真的更新吗？", "Really update?", "真的更新嗎？",
                                     "本当に更新しますか？"};
    for (int language = 1; language <= 4; ++language) {
        gLanguage = language;
        dialogs.Answer(false);
        Form().N15Click();
        EXPECT_EQ(dialogs.Calls().back().text, QString::fromUtf8(questions[language - 1]));
    }
    gLanguage = saved;
    EXPECT_EQ(ImageField(70, "SNID").toInt(), 0);
}

// The window's end switches its handlers off, removes StandardM's filter and puts StandardD's
// index back, and clears the open flag.
TEST_F(LinkWindowProgram, DestroyRestoresTablesAndFlag)
{
    ASSERT_TRUE(types.Locate("CompTypeId", "CAP"));
    Form().GrdTypeCellClick();
    EXPECT_EQ(gdsStandardM->RecordCount(), 1);
    gdsStandardD->SetIndexFieldNames(QStringLiteral("StandardID;ImgID"));
    form.reset();
    EXPECT_FALSE(gdsStandardM->DataSet().Filtered() && !gdsStandardM->GetFilter().isEmpty());
    EXPECT_EQ(gdsStandardD->DataSet().IndexFieldNames(), QStringLiteral("StandardID;StandardIDD"));
    EXPECT_FALSE(gdsStandardM->AfterScrollEnabled());
    EXPECT_FALSE(gUI.linkWindowOpen.load());
    EXPECT_EQ(gFrmStandardLink, nullptr);
}

} // namespace
