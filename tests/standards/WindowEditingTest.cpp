// The save rules of a window's kind change and the window operations of the link window's popup on
// a program built in code: derive groups dissolved, derives cancelled, windows deleted with or
// without their shared image, windows made registered, and the CODE limits as shown.
#include "standards/WindowEditing.h"

#include "foundation/StandardHelpers.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/standards/StandardRows.h"
#include "tests/support/RandomPicture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

int Rows(TDataSetRW &table, const QString &filter)
{
    AllRows all(table);
    table.SetFilter(filter);
    return table.RecordCount();
}

int IntAt(TDataSetRW &table, const QString &filter, const char *field)
{
    AllRows all(table);
    table.SetFilter(filter);
    return table.HasRecords() ? table.GetFieldValue(QLatin1String(field)).toInt() : -1;
}

// Standard 1 with its body window 1 (image 10), plus windows added per test.
class WindowProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program.AddSide(QStringLiteral("T"), 0, 0, 100, 100);
        StandardHelpers::BindStandardTables(tables, true);
        std::mt19937 rng(5);
        standardrows::AddStandard(1, QStringLiteral("RES"), QStringLiteral("S1"), RandomPicture(rng, 60, 40));
    }
    void AddWindow(int idd, int imgId, const char *link, bool derived, int gp, bool ownImage,
                   const char *kind = "SHORT")
    {
        standardrows::AddWindow(1, idd, imgId, QString::fromLatin1(link), derived, gp, ownImage,
                                QString::fromLatin1(kind));
    }
    void GoToWindow(int idd)
    {
        ASSERT_TRUE(gdsStandardM->Locate(QStringLiteral("StandardID"), 1));
        ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), idd));
    }

    sidefixture::SideProgram program;
    StandardTables tables = ProgramStandardTables();
};

// The kind-change rules of a save, by window and kinds.
TEST(WindowSaveRules, KindChanges)
{
    const struct
    {
        const char *oldKind, *newKind;
        bool derived;
        int gp;
        bool kindChanged, ask2508, refused, imageChanged, ask2510;
    } cases[] = {
        {"BODY", "HOLE", false, 0, true, false, false, false, true},   // S2510 after BODY -> HOLE
        {"HOLE", "BODY", false, 0, true, false, false, true, false},   // the image changes
        {"SHORT", "HOLE", false, 3, true, true, false, false, true},   // grouped base: S2508
        {"SHORT", "HOLE", true, 3, false, false, true, false, false},  // grouped derived: S2509
        {"SHORT", "HOLE", true, 0, false, false, false, false, false}, // derived, no group: kept
        {"HOLE", "HOLE", false, 3, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.oldKind) + "->" + c.newKind + (c.derived ? " derived" : ""));
        const WindowEditing::SaveRules rules =
            WindowEditing::DecideSave(c.oldKind, c.newKind, c.derived, c.gp, false);
        EXPECT_EQ(rules.kindChanged, c.kindChanged);
        EXPECT_EQ(rules.askDeleteDerived, c.ask2508);
        EXPECT_EQ(rules.refused, c.refused);
        EXPECT_EQ(rules.imageChanged, c.imageChanged);
        EXPECT_EQ(rules.askRecover, c.ask2510);
    }
    EXPECT_TRUE(WindowEditing::DecideSave("BODY", "BODY", false, 0, true).imageChanged);
}

// A CODE window stored with minimum 1.0 and maximum 2.0 shows 1.5 and 15.
TEST(WindowSaveRules, CodeLimitsAsShown)
{
    EXPECT_EQ(WindowEditing::ShownCodeMinimum(1.0), 1.5);
    EXPECT_EQ(WindowEditing::ShownCodeMaximum(2.0), 15);
    EXPECT_EQ(WindowEditing::ShownCodeMinimum(2.5), 2.5);
    EXPECT_EQ(WindowEditing::ShownCodeMaximum(8), 8);
}

// Dissolving a group deletes its derived windows with their images and frees the base window.
TEST_F(WindowProgram, DissolveGroupDeletesDerivedWindows)
{
    AddWindow(2, 20, "Register", false, 7, true);
    AddWindow(3, 30, "Register", true, 7, true);
    AddWindow(4, 40, "Register", true, 8, true);
    WindowEditing::DissolveGroup(tables, 1, 7);
    EXPECT_EQ(Rows(*gdsStandardD, "StandardIDD=3"), 0);
    EXPECT_EQ(Rows(*gdsStandardImg, "ImgID=30"), 0);
    EXPECT_EQ(IntAt(*gdsStandardD, "StandardIDD=2", "GP"), 0);
    EXPECT_EQ(IntAt(*gdsStandardImg, "ImgID=20", "GP"), 0);
    EXPECT_EQ(IntAt(*gdsStandardD, "StandardIDD=4", "GP"), 8);
}

// Cancelling a derive with a sibling in the group is refused with S2398; alone it leaves the group.
TEST_F(WindowProgram, CancelDeriveNeedsNoSibling)
{
    AddWindow(2, 20, "Register", false, 7, true);
    AddWindow(3, 30, "Register", true, 7, true);
    GoToWindow(2);
    EXPECT_EQ(WindowEditing::CancelDerive(tables), "S2398");
    EXPECT_EQ(IntAt(*gdsStandardD, "StandardIDD=2", "GP"), 7);
    WindowEditing::DissolveGroup(tables, 1, 0); // nothing for no group
    AddWindow(5, 50, "Register", false, 9, true);
    GoToWindow(5);
    EXPECT_TRUE(WindowEditing::CancelDerive(tables).isEmpty());
    EXPECT_EQ(IntAt(*gdsStandardD, "StandardIDD=5", "GP"), 0);
    EXPECT_EQ(IntAt(*gdsStandardImg, "ImgID=50", "GP"), 0);
}

// Deleting windows: the body and a grouped base are refused; the only user of an image takes it
// along; a registered window whose image a second window shares is refused with S1693.
TEST_F(WindowProgram, DeleteWindowRules)
{
    AddWindow(2, 20, "Register", false, 7, true);
    AddWindow(3, 30, "Register", false, 0, true);
    AddWindow(4, 30, "Link", false, 0, false);
    AddWindow(6, 60, "Register", false, 0, true);
    const struct
    {
        int idd;
        const char *refusal;
    } refused[] = {{1, "S2283"}, {2, "S2397"}, {3, "S1693"}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.idd);
        GoToWindow(c.idd);
        EXPECT_EQ(WindowEditing::DeleteWindow(tables), c.refusal);
        EXPECT_EQ(Rows(*gdsStandardD, QStringLiteral("StandardIDD=%1").arg(c.idd)), 1);
    }
    EXPECT_EQ(Rows(*gdsStandardImg, "ImgID=30"), 1);

    GoToWindow(6);
    EXPECT_TRUE(WindowEditing::DeleteWindow(tables).isEmpty());
    EXPECT_EQ(Rows(*gdsStandardD, "StandardIDD=6"), 0);
    EXPECT_EQ(Rows(*gdsStandardImg, "ImgID=60"), 0);

    // The linking window goes alone; then the registered one is the image's only user.
    GoToWindow(4);
    EXPECT_TRUE(WindowEditing::DeleteWindow(tables).isEmpty());
    EXPECT_EQ(Rows(*gdsStandardImg, "ImgID=30"), 1);
    GoToWindow(3);
    EXPECT_TRUE(WindowEditing::DeleteWindow(tables).isEmpty());
    EXPECT_EQ(Rows(*gdsStandardImg, "ImgID=30"), 0);
}

// Making a linking window registered gives it a new image row with the shared row's parameters;
// a registered window is refused with S2470.
TEST_F(WindowProgram, MakeRegisteredGivesNewImage)
{
    AddWindow(3, 30, "Register", false, 0, true, "HOLE");
    AddWindow(4, 30, "Link", false, 0, false);
    GoToWindow(3);
    int newImgId = -1;
    EXPECT_EQ(WindowEditing::MakeRegistered(tables, newImgId), "S2470");
    GoToWindow(4);
    ASSERT_TRUE(WindowEditing::MakeRegistered(tables, newImgId).isEmpty());
    EXPECT_EQ(newImgId, 31);
    EXPECT_EQ(IntAt(*gdsStandardD, "StandardIDD=4", "ImgID"), 31);
    {
        AllRows all(*gdsStandardD);
        ASSERT_TRUE(gdsStandardD->Locate("StandardIDD", 4));
        EXPECT_EQ(gdsStandardD->GetFieldValue("StandardOrLink").toString(), "Register");
    }
    AllRows all(*gdsStandardImg);
    ASSERT_TRUE(gdsStandardImg->Locate("ImgID", 31));
    EXPECT_EQ(gdsStandardImg->GetFieldValue("InspectKind").toString(), "HOLE");
    EXPECT_EQ(gdsStandardImg->GetFieldValue("ImgName").toString(), "W4");
    EXPECT_EQ(gdsStandardImg->GetFieldValue("Width1").toInt(), 12);
    EXPECT_EQ(gdsStandardImg->GetFieldValue("StandardID").toInt(), 1);
}

// Priority stamps the window's image with the present time.
TEST_F(WindowProgram, PriorityStampsTheImage)
{
    AddWindow(2, 20, "Register", true, 7, true);
    GoToWindow(2);
    ASSERT_TRUE(WindowEditing::Prioritise(tables));
    AllRows all(*gdsStandardImg);
    ASSERT_TRUE(gdsStandardImg->Locate("ImgID", 20));
    double ps = 0;
    gdsStandardImg->GetPS(ps);
    EXPECT_GT(ps, 40000); // days since 1899-12-30: a date of this century
}

} // namespace
