// The program standard library browser on a program built in code: the refresh with and without a
// program, the type filter, the search by name, the picture of the current standard, the replace
// and its refusals, the link of the selected body frame, the rights of an operator, and docking in
// the main window's page.
#include "standards/FrmStandardLib.h"

#include "editor/FormPublicFunc.h"
#include "editor/FrmMain.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"
#include "foundation/LoginRules.h"
#include "foundation/PublicFunc.h"
#include "foundation/StartupData.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/dsActionInfo.h"
#include "foundation/store/dsCompType.h"
#include "machine/RunState.h"
#include "standards/FrmStandardLink.h"
#include "standards/StandardLib.h"
#include "editor/StandardForms.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/standards/StandardRows.h"
#include "tests/support/PanelFieldView.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

using sidefixture::SideProgram;

QString Msg(const char *id)
{
    return TheMessageTable().Text(QString::fromLatin1(id));
}

std::vector<QString> TimedMessages(const ScriptedDialogs &dialogs)
{
    std::vector<QString> texts;
    for (const ScriptedDialogs::Call &call : dialogs.Calls())
        if (call.what == ScriptedDialogs::What::TimedMessage)
            texts.push_back(call.text);
    return texts;
}

// The open program of a test: types RES and CAP (and "0000" for all), standards 1 "R-A" and 3
// "R-B" of type RES and 2 "C-A" of type CAP, each with a body window and a picture, and components
// 1 and 2 on standard 1 and component 3 on standard 2.
class StandardLibProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedTypes = gdsCompType;
        savedUserType = gUserType;
        savedEditMode = gEditMode.load();
        gUserType = QStringLiteral("Programmer");
        gEditMode = true;
        standardrows::MakeTypes(types, true);
        gdsCompType = &types;
        program = std::make_unique<SideProgram>();
        program->AddSide(QStringLiteral("T"), 0, 0, 100, 100);
        std::mt19937 rng(7);
        AddStandard(1, "RES", "R-A", RandomPicture(rng, 400, 200));
        AddStandard(2, "CAP", "C-A", RandomPicture(rng, 60, 40));
        AddStandard(3, "RES", "R-B", RandomPicture(rng, 80, 50));
        AddComp(1, 10, 10, 1);
        AddComp(2, 20, 10, 1);
        AddComp(3, 30, 10, 2);
        SetFieldView(&view);
    }
    void TearDown() override
    {
        form.reset();
        SetFieldView(nullptr);
        program.reset();
        gdsCompType = savedTypes;
        gUserType = savedUserType;
        gEditMode = savedEditMode;
    }

    void AddStandard(int id, const char *type, const char *name, const Bitmap24 &picture)
    {
        standardrows::AddStandard(id, QString::fromLatin1(type), QString::fromLatin1(name), picture);
        pictures[id] = picture;
    }
    void AddComp(int yjid, double x, double y, int standardId)
    {
        standardrows::AddComp(program->doc(), yjid, x, y, standardId);
    }
    int StandardOfComp(int yjid) const
    {
        TdsNcCompM &comps = *program->doc().NcCompM;
        int standardId = -1;
        if (comps.Locate(QStringLiteral("YJID"), yjid))
            comps.GetStandardID(standardId);
        return standardId;
    }
    TFrmStandardLib &Form()
    {
        if (!form) {
            form = std::make_unique<TFrmStandardLib>();
            form->resize(900, 500);
            form->show();
        }
        return *form;
    }
    // Makes the list's row of the standard current and clicks it.
    void ClickStandard(int id)
    {
        ASSERT_TRUE(Form().List().Locate(QStringLiteral("StandardID"), id));
        Form().GrdMMouseDown();
    }
    void ClickType(const char *typeId)
    {
        ASSERT_TRUE(types.Locate(QStringLiteral("CompTypeId"), QString::fromLatin1(typeId)));
        Form().GrdTypeCellClick();
    }
    std::vector<QString> ListNames()
    {
        std::vector<QString> names;
        TdsStandardM &list = Form().List();
        for (list.First(); !list.Eof(); list.Next())
            names.push_back(list.GetFieldValue(QStringLiteral("CompName")).toString());
        return names;
    }

    TdsCompType types;
    std::unique_ptr<SideProgram> program;
    std::map<int, Bitmap24> pictures;
    PanelView view;
    std::unique_ptr<TFrmStandardLib> form;
    TdsCompType *savedTypes = nullptr;
    QString savedUserType;
    bool savedEditMode = false;
};

} // namespace

// The list is a copy of the program's standards; with the program gone a refresh leaves it closed
// and empty, and link and clean neither ask nor change anything.
TEST_F(StandardLibProgram, RefreshWithoutProgramLeavesListClosed)
{
    ASSERT_TRUE(gProgramOpen.load());
    EXPECT_EQ(Form().RecordCount(), 3);
    EXPECT_EQ(gFrmStandardLib, &Form());
    program.reset();
    ASSERT_FALSE(gProgramOpen.load());
    ScriptedDialogs dialogs;
    Form().BtnRefreshClick();
    EXPECT_FALSE(Form().List().Active());
    EXPECT_EQ(Form().RecordCount(), 0);
    EXPECT_EQ(Form().CurrentStandardId(), 0);
    EXPECT_TRUE(Form().Picture().IsEmpty());
    Form().BtnLinkClick();
    Form().BtnClearClick();
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_FALSE(Form().List().Active());
}

// A standard registered or deleted from another window reloads the open list.
TEST_F(StandardLibProgram, RefreshFromAnotherWindowReloadsTheList)
{
    ASSERT_EQ(Form().RecordCount(), 3);
    InstallStandardLinkForms();
    std::mt19937 rng(11);
    AddStandard(4, "RES", "R-C", RandomPicture(rng, 60, 40));
    EXPECT_EQ(Form().RecordCount(), 3);
    StandardForms::RefreshStandardLibrary();
    EXPECT_EQ(Form().RecordCount(), 4);
    EXPECT_EQ(ListNames().back(), QStringLiteral("R-C"));
}

// A type shows only its standards; "0000" and a click on the title show every type again.
TEST_F(StandardLibProgram, TypeFilter)
{
    ClickType("RES");
    EXPECT_EQ(ListNames(), (std::vector<QString>{QStringLiteral("R-A"), QStringLiteral("R-B")}));
    ClickType("CAP");
    EXPECT_EQ(ListNames(), (std::vector<QString>{QStringLiteral("C-A")}));
    EXPECT_EQ(Form().CurrentStandardId(), 2);
    ClickType("0000");
    EXPECT_EQ(Form().RecordCount(), 3);
    ClickType("CAP");
    Form().GrdTypeTitleBtnClick();
    EXPECT_EQ(Form().RecordCount(), 3);
}

// The search goes to the first standard of that name whatever its case and surrounding blanks; a
// name no standard has leaves the current row where it was.
TEST_F(StandardLibProgram, FindByName)
{
    const struct
    {
        const char *text;
        int expected;
    } cases[] = {{"r-b", 3}, {"  C-A ", 2}, {"R-", 2}, {"nothing", 2}, {"R-A", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Form().EdName->setText(QString::fromLatin1(c.text));
        Form().BtnFindClick();
        EXPECT_EQ(Form().CurrentStandardId(), c.expected);
    }
}

// The picture box shows the current standard's stored picture fitted into it, and follows the row.
TEST_F(StandardLibProgram, PictureOfCurrentStandard)
{
    for (int id : {1, 2, 3}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(Form().List().Locate(QStringLiteral("StandardID"), id));
        Bitmap24 stored, fitted;
        ASSERT_TRUE(gdsStandardM->GetCachedImageById(id, stored));
        gPublicFunc.FitBitmap(Form().ImgM->width(), Form().ImgM->height(), stored, fitted);
        ASSERT_FALSE(Form().Picture().IsEmpty());
        EXPECT_EQ(Form().Picture().Width(), fitted.Width());
        EXPECT_EQ(Form().Picture().Height(), fitted.Height());
        EXPECT_LE(Form().Picture().Width(), Form().ImgM->width());
        EXPECT_LE(Form().Picture().Height(), Form().ImgM->height());
        EXPECT_FALSE(Form().ImgM->pixmap().isNull());
    }
    ClickType("CAP");
    Form().List().SetFilter(QStringLiteral("CompTypeId='NONE'"));
    Form().ShowCurrentPicture();
    EXPECT_TRUE(Form().Picture().IsEmpty());
}

// A replace needs a standard in both boxes and two different ones; each refusal is its timed message
// and changes no component.
TEST_F(StandardLibProgram, ReplaceRefusals)
{
    const struct
    {
        int source, target;
        const char *message;
    } cases[] = {{0, 0, "S1674"}, {0, 2, "S1674"}, {1, 0, "S1675"}, {1, 1, "S1676"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        Form().RdbSou->setChecked(true);
        if (c.source)
            ClickStandard(c.source);
        Form().RdbDes->setChecked(true);
        if (c.target)
            ClickStandard(c.target);
        EXPECT_EQ(Form().SourceId(), c.source);
        EXPECT_EQ(Form().TargetId(), c.target);
        ScriptedDialogs dialogs;
        Form().BtnReplaceClick();
        EXPECT_EQ(TimedMessages(dialogs), (std::vector<QString>{Msg(c.message)}));
        EXPECT_EQ(StandardOfComp(1), 1);
        EXPECT_EQ(StandardOfComp(2), 1);
        // The boxes keep what was chosen; the next case starts from empty ones.
        form.reset();
    }
}

// A replace moves every component of the first standard to the second, leaves the others alone,
// empties both boxes and chooses "原标准" again.
TEST_F(StandardLibProgram, ReplaceMovesComponents)
{
    ClickStandard(1);
    EXPECT_EQ(Form().EdSou->text(), QStringLiteral("R-A"));
    EXPECT_EQ(Form().EdSou->property("Tag").toInt(), 1);
    Form().RdbDes->setChecked(true);
    ClickStandard(3);
    EXPECT_EQ(Form().EdDes->text(), QStringLiteral("R-B"));
    ScriptedDialogs dialogs;
    Form().BtnReplaceClick();
    EXPECT_EQ(StandardOfComp(1), 3);
    EXPECT_EQ(StandardOfComp(2), 3);
    EXPECT_EQ(StandardOfComp(3), 2);
    EXPECT_EQ(TimedMessages(dialogs), (std::vector<QString>{Msg("S1678")}));
    EXPECT_TRUE(Form().EdSou->text().isEmpty());
    EXPECT_TRUE(Form().EdDes->text().isEmpty());
    EXPECT_EQ(Form().SourceId(), 0);
    EXPECT_EQ(Form().TargetId(), 0);
    EXPECT_EQ(Form().EdDes->property("Tag").toInt(), 0);
    EXPECT_TRUE(Form().RdbSou->isChecked());
}

// The link takes the components of the selected body frames to the current standard; without a
// selected body frame of a component of the side it shows S1679 and links nothing.
TEST_F(StandardLibProgram, LinkSelectedBodyFrame)
{
    ASSERT_TRUE(Form().List().Locate(QStringLiteral("StandardID"), 3));
    struct Frame
    {
        int compId;
        bool body;
        int focus;
    };
    const struct
    {
        const char *name;
        std::vector<Frame> frames;
        bool links;
    } cases[] = {
        {"nothing selected", {{3, true, 0}}, false},
        {"selected window that is no body", {{3, false, 1}}, false},
        {"selected body of no component", {{99, true, 1}}, false},
        {"selected body", {{1, true, 0}, {3, true, 1}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        view.panel.Clear();
        for (const Frame &f : c.frames) {
            TFrameModel *frame = TFrameModel::Create(view.panel);
            frame->CompId = f.compId;
            frame->IsBody = f.body;
            frame->WriteFocusMode(f.focus);
        }
        ScriptedDialogs dialogs;
        Form().BtnLinkClick();
        EXPECT_EQ(StandardOfComp(3), c.links ? 3 : 2);
        EXPECT_EQ(StandardOfComp(1), 1);
        if (!c.links) {
            EXPECT_EQ(TimedMessages(dialogs), (std::vector<QString>{Msg("S1679")}));
        }
    }
    view.panel.Clear();
}

// An operator sees a read-only list: no model button, no replace panel, and the model click does
// nothing; a programmer hands the current standard to the field view.
TEST_F(StandardLibProgram, OperatorCannotSetModelOrReplace)
{
    std::vector<int> models;
    TFrmStandardLib::SetModelHandler([&models](int id) { models.push_back(id); });
    const struct
    {
        const char *userType;
        bool editMode;
        bool allowed;
    } cases[] = {{"Operator", true, false},
                 {"Programmer", false, false},
                 {"Programmer", true, true},
                 {"Administrator", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.userType);
        gUserType = QString::fromLatin1(c.userType);
        gEditMode = c.editMode;
        models.clear();
        form.reset();
        Form().FormShow();
        ASSERT_TRUE(Form().List().Locate(QStringLiteral("StandardID"), 2));
        EXPECT_EQ(Form().BtnAsModel->isEnabled(), c.allowed);
        EXPECT_EQ(Form().PanReplace->isVisible(), c.allowed);
        EXPECT_EQ(Form().GrdM->editTriggers() == QAbstractItemView::NoEditTriggers, !c.allowed);
        Form().BtnAsModelClick();
        EXPECT_EQ(models, c.allowed ? std::vector<int>{2} : std::vector<int>{});
    }
    gTestRunning = true;
    Form().BtnAsModelClick();
    gTestRunning = false;
    EXPECT_EQ(models, std::vector<int>{2});
    TFrmStandardLib::SetModelHandler({});
}

TEST(StandardLibRules, TypeFilterAndEditMode)
{
    EXPECT_EQ(StandardLib::TypeFilter(QStringLiteral("0000")), QString());
    EXPECT_EQ(StandardLib::TypeFilter(QString()), QString());
    EXPECT_EQ(StandardLib::TypeFilter(QStringLiteral("RES")), QStringLiteral("CompTypeId='RES'"));
    // A quote in an id stays inside the text literal.
    EXPECT_EQ(StandardLib::TypeFilter(QStringLiteral("A'B")), QStringLiteral("CompTypeId='A''B'"));
    EXPECT_FALSE(StandardLib::EditMode(true, LoginRules::kOperator));
    EXPECT_FALSE(StandardLib::EditMode(false, QStringLiteral("Programmer")));
    EXPECT_TRUE(StandardLib::EditMode(true, QStringLiteral("Programmer")));
    EXPECT_EQ(StandardLib::ReplaceRefusal(2, 3), QString());
}

namespace {

// The browser docked by the main window the way the station's start-up makes it.
class StandardLibDocked : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gFormPublicFunc = &facade;
        TFrmMain::SetWorkFormFactory(MainActions::WorkForm::StandardLib,
                                     [](QWidget *parent) { return new TFrmStandardLib(parent); });
        window = std::make_unique<TFrmMain>();
        FrmMain = window.get();
        rights.CreateTable();
        gdsActionInfo = &rights;
        window->DockWorkForms();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        FrmMain = nullptr;
        TFrmMain::SetWorkFormFactory(MainActions::WorkForm::StandardLib, {});
        gdsActionInfo = nullptr;
        gFormPublicFunc = nullptr;
    }
    QDockWidget *Dock() const { return window->WorkDock(MainActions::WorkForm::StandardLib); }
    bool TabVisible() const
    {
        return window->PcMain->isTabVisible(window->PcMain->indexOf(window->TsStandardLib));
    }
    int InstancesInPage() const
    {
        return static_cast<int>(window->TsStandardLib->findChildren<TFrmStandardLib *>().size());
    }

    ScriptedDialogs dialogs;
    TFormPublicFunc facade;
    TdsActionInfo rights;
    std::unique_ptr<TFrmMain> window;
};

} // namespace

// Undocked, the browser floats on top with its page hidden; docked again it fills its page, which
// is shown and active; three rounds keep the one browser in the page.
TEST_F(StandardLibDocked, UndockAndDockKeepOneInstance)
{
    ASSERT_TRUE(gFrmStandardLib);
    EXPECT_EQ(Dock()->widget(), gFrmStandardLib);
    EXPECT_EQ(Dock()->parentWidget(), window->TsStandardLib);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        gFrmStandardLib->BtnDockClick();
        EXPECT_TRUE(Dock()->isWindow());
        EXPECT_TRUE(gFrmStandardLib->Floating());
        EXPECT_TRUE(Dock()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(TabVisible());
        EXPECT_EQ(Dock()->width(), window->PcMain->width());
        gFrmStandardLib->BtnDockClick();
        EXPECT_FALSE(Dock()->isWindow());
        EXPECT_EQ(Dock()->parentWidget(), window->TsStandardLib);
        EXPECT_TRUE(TabVisible());
        EXPECT_EQ(window->PcMain->currentWidget(), window->TsStandardLib);
        EXPECT_EQ(InstancesInPage(), 1);
        EXPECT_EQ(window->TsStandardLib->layout()->indexOf(Dock()), 0);
    }
}

// Closing the floating window docks it back into its page instead of closing it.
TEST_F(StandardLibDocked, CloseDocksBack)
{
    TFrmStandardLib *browser = gFrmStandardLib;
    browser->BtnDockClick();
    ASSERT_TRUE(Dock()->isWindow());
    Dock()->close();
    EXPECT_FALSE(Dock()->isWindow());
    EXPECT_EQ(Dock()->parentWidget(), window->TsStandardLib);
    EXPECT_TRUE(TabVisible());
    EXPECT_EQ(gFrmStandardLib, browser);
    EXPECT_FALSE(browser->close());
    EXPECT_EQ(InstancesInPage(), 1);
}

// Docked in the main window with a program open, the browser lists the program's standards and
// shows the current one's picture in its page; the window is written out for a look when
// AOI_SCREENSHOT_DIR is set.
TEST_F(StandardLibProgram, DockedInMainWindowShowsPicture)
{
    TFormPublicFunc facade;
    gFormPublicFunc = &facade;
    TdsActionInfo rights;
    rights.CreateTable();
    gdsActionInfo = &rights;
    TFrmMain::SetWorkFormFactory(MainActions::WorkForm::StandardLib,
                                 [](QWidget *parent) { return new TFrmStandardLib(parent); });
    {
        ScriptedDialogs dialogs;
        TFrmMain window;
        FrmMain = &window;
        window.resize(1280, 960);
        window.DockWorkForms();
        window.show();
        window.PcMain->setCurrentWidget(window.TsStandardLib);
        ASSERT_TRUE(gFrmStandardLib);
        ASSERT_TRUE(window.TsStandardLib->isAncestorOf(gFrmStandardLib));
        EXPECT_EQ(gFrmStandardLib->RecordCount(), 3);
        ASSERT_TRUE(gFrmStandardLib->List().Locate(QStringLiteral("StandardID"), 1));
        EXPECT_FALSE(gFrmStandardLib->Picture().IsEmpty());
        EXPECT_FALSE(gFrmStandardLib->ImgM->pixmap().isNull());
        QCoreApplication::processEvents();
        gFrmStandardLib->ShowCurrentPicture();
        if (const char *dir = std::getenv("AOI_SCREENSHOT_DIR"))
            window.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/standard_lib_docked.png"));
        FrmMain = nullptr;
    }
    TFrmMain::SetWorkFormFactory(MainActions::WorkForm::StandardLib, {});
    gdsActionInfo = nullptr;
    gFormPublicFunc = nullptr;
}

// Another page chosen and the browser's page again keeps the list as the user left it.
TEST_F(StandardLibDocked, PageSwitchKeepsList)
{
    ASSERT_TRUE(gFrmStandardLib);
    window->PcMain->setCurrentWidget(window->TsStandardLib);
    gFrmStandardLib->List().CreateTable();
    for (int id : {1, 2}) {
        gFrmStandardLib->List().Append();
        gFrmStandardLib->List().SetStandardID(id);
        gFrmStandardLib->List().Post();
    }
    ASSERT_TRUE(gFrmStandardLib->List().Locate(QStringLiteral("StandardID"), 1));
    window->PcMain->setCurrentWidget(window->TsData);
    window->PcMain->setCurrentWidget(window->TsStandardLib);
    EXPECT_EQ(gFrmStandardLib->RecordCount(), 2);
    EXPECT_EQ(gFrmStandardLib->CurrentStandardId(), 1);
}
