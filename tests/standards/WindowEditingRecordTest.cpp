// The link window's window parameter record on a program built in code: the kinds' copies read
// from the rows (the wave-crest defaults for windows that are not CREST), the writes by kind, the
// limits shown, which view the red-glue button opens and the chip view's cut.
#include "standards/WindowEditingRecord.h"
#include "standards/WindowEditingGrab.h"

#include "foundation/ImageHelpers.h"
#include "foundation/StandardHelpers.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "tests/foundation/store/SideProgramFixture.h"
#include "tests/standards/StandardRows.h"
#include "tests/support/RandomPicture.h"
#include "vision/WaveSolderCheck.h"
#include "vision/Zbzh.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using WindowEditing::WindowRecord;

class RecordProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program.AddSide(QStringLiteral("T"), 0, 0, 100, 100);
        StandardHelpers::BindStandardTables(tables, true);
        standardrows::AddStandard(1, QStringLiteral("RES"), QStringLiteral("S1"), RandomPicture(rng, 60, 40));
        standardrows::AddWindow(1, 2, 20, QStringLiteral("Register"), false, 0, true, QStringLiteral("BODY"));
        Go(2);
    }
    void Go(int idd)
    {
        ASSERT_TRUE(gdsStandardM->Locate(QStringLiteral("StandardID"), 1));
        ASSERT_TRUE(gdsStandardD->Locate(QStringLiteral("StandardIDD"), idd));
        ASSERT_TRUE(gdsStandardImg->HasRecords());
    }
    void SetFields(std::initializer_list<std::pair<const char *, QVariant>> fields)
    {
        gdsStandardImg->Edit();
        for (const auto &[name, value] : fields)
            gdsStandardImg->SetFieldValue(QLatin1String(name), value);
        ASSERT_TRUE(gdsStandardImg->Post());
    }
    QVariant FieldOf(const char *name) { return gdsStandardImg->GetFieldValue(QLatin1String(name)); }
    WindowRecord Read() { return WindowEditing::ReadWindowRecord(*gdsStandardD, *gdsStandardImg); }

    std::mt19937 rng{7};
    sidefixture::SideProgram program;
    StandardTables tables = ProgramStandardTables();
};

// A window that is not CREST shows the wave-solder defaults with pick-up on and fill off; a CREST
// window shows its own thresholds and options.
TEST_F(RecordProgram, CrestCopyFromTheWaveSolderDefaults)
{
    SetFields({{"InspectKind", "SOLDER"}, {"SHORTFZ", 3}, {"TyFz", 4}, {"SNID", 0}, {"SHORTFX", 2}});
    WindowRecord r = Read();
    EXPECT_EQ(r.crest.SHORTFZ, gWSSolder.bfhfz);
    EXPECT_EQ(r.crest.TyFz, gWSSolder.bfhGrayfz);
    EXPECT_EQ(r.crest.BGjz, gWSSolder.bfhGraydiff);
    EXPECT_EQ(r.crest.BGfc, gWSSolder.bfhSolderRange);
    EXPECT_EQ(r.crest.GRjz, gWSSolder.bfhPin);
    EXPECT_EQ(r.crest.GRfc, gWSSolder.BfhSolderHole);
    EXPECT_EQ(r.crest.RectArea, gWSSolder.bfhBrightfz);
    EXPECT_EQ(r.crest.OverflowLen, gWSSolder.bfhHoleAdjust);
    EXPECT_TRUE(r.crest.autoPickup);
    EXPECT_FALSE(r.crest.fill);

    SetFields({{"InspectKind", "CREST"}, {"BGjz", 7}, {"RectArea", 99}, {"OverflowLen", 11}, {"DwkL", 1}});
    r = Read();
    EXPECT_EQ(r.crest.SHORTFZ, 3);
    EXPECT_EQ(r.crest.TyFz, 4);
    EXPECT_EQ(r.crest.BGjz, 7);
    EXPECT_EQ(r.crest.RectArea, 99);
    EXPECT_EQ(r.crest.OverflowLen, 11);
    EXPECT_FALSE(r.crest.autoPickup); // SNID 0
    EXPECT_TRUE(r.crest.fill);        // SHORTFX 2
    EXPECT_TRUE(r.crest.footFree);    // DwkL 1
}

// The kinds' writes: the red-glue copy (its factor replacing DPXS) and the solder binary for the
// solder kinds, the OCV match members, the crest thresholds and options, the code sizes, the chip
// copy and the copper copy; the general thresholds for the other kinds.
TEST_F(RecordProgram, WritesByKind)
{
    const Bitmap24 binary = RandomPicture(rng, 12, 8);
    const struct
    {
        const char *kind;
        std::vector<std::pair<const char *, double>> expected;
    } cases[] = {
        {"SOLDER",
         {{"DPXS", 1.7}, {"TyFz", 21}, {"SHORTFX", 22}, {"SHORTFZ", 23}, {"SNID", 4}, {"RectArea", 0.25}}},
        {"RGLUE",
         {{"DPXS", 1.7}, {"TyFz", 21}, {"SHORTFX", 22}, {"SHORTFZ", 23}, {"SNID", 0}, {"RectArea", 5}}},
        {"OCV", {{"BGjz", 25}, {"GRfc", 10}, {"BGfc", 3}, {"RectArea", 0}, {"GRjz", 0}, {"DPXS", 2.5}}},
        {"CREST",
         {{"SHORTFZ", 61},
          {"TyFz", 62},
          {"BGjz", 63},
          {"BGfc", 64},
          {"GRjz", 65},
          {"GRfc", 66},
          {"RectArea", 67},
          {"OverflowLen", 68},
          {"SNID", 1},
          {"SHORTFX", 1},
          {"DwkL", 0}}},
        {"CODE", {{"BGjz", 1.5}, {"BGfc", 15}, {"OverflowLen", 4}, {"SHORTFX", 2}, {"SHORTFZ", 3}}},
        {"CHIP", {{"SHORTFZ", 31}, {"TyFz", 32}, {"BGjz", 33}}},
        {"CuImpurity", {{"TyFz", 41}, {"SHORTFX", 42}, {"SHORTFZ", 43}}},
        {"SILK", {{"TyFz", 9}, {"SHORTFX", 2}, {"SHORTFZ", 3}, {"DPXS", 2.5}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        SetFields({{"SNID", 0}, {"RectArea", 5}, {"SHORTFX", 0}, {"DwkYn", "N"}, {"DwkL", 0}});
        WindowRecord r = Read();
        r.InspectKind = QString::fromLatin1(c.kind);
        r.DPXS = 2.5;
        r.TyFz = 9;
        r.SHORTFX = 2;
        r.SHORTFZ = 3;
        r.SNID = 4;
        r.redGlue = {21, 22, 23, 1.7};
        r.ocv = {25, 10, 3};
        r.crest = {61, 62, 63, 64, 65, 66, 67, 68, true, true, false};
        r.code = {4, 1.5, 15};
        r.chip = {31, 32, 33};
        r.copper = {41, 42, 43};
        WindowEditing::SaveImages pictures;
        pictures.solder = {binary, 0.25};
        ASSERT_TRUE(WindowEditing::WriteWindowRecord(*gdsStandardD, *gdsStandardImg, r, pictures));
        for (const auto &[field, value] : c.expected)
            EXPECT_DOUBLE_EQ(FieldOf(field).toDouble(), value) << field;
        EXPECT_EQ(FieldOf("InspectKind").toString(), QString::fromLatin1(c.kind));
        Bitmap24 ez;
        gdsStandardImg->GetCachedEzImage(ez);
        if (QLatin1String(c.kind) == QLatin1String("SOLDER")) {
            EXPECT_EQ(ez, binary);
        }
    }
}

// The changed image: spread to the learned four-wide format for body kinds and SHORT, kept as it is
// for the others; nothing stored while the flag is off.
TEST_F(RecordProgram, ImageStoredByKind)
{
    const Bitmap24 cut = RandomPicture(rng, 12, 8);
    const struct
    {
        const char *kind;
        bool changed;
        int width;
    } cases[] = {{"HOLE", false, 0}, {"BODY", true, 48}, {"SILK", true, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        WindowRecord r = Read();
        r.InspectKind = QString::fromLatin1(c.kind);
        WindowEditing::SaveImages pictures;
        pictures.imageChanged = c.changed;
        pictures.working = cut;
        ASSERT_TRUE(WindowEditing::WriteWindowRecord(*gdsStandardD, *gdsStandardImg, r, pictures));
        Bitmap24 packed;
        gdsStandardImg->GetCachedPackedImage(packed);
        Bitmap24 working;
        gdsStandardImg->GetCachedImage(working);
        if (c.changed && c.width == 48) {
            EXPECT_EQ(packed.Width(), 48);
        } else if (c.changed) {
            EXPECT_EQ(working, cut);
        }
        if (!c.changed) {
            EXPECT_NE(working, cut);
        }
    }
}

// The limits: with a factor, DDP1 is the limit and DP1 the limit over the factor; without one, DP1
// is the limit with factor 1 and DDP1 is 0.
TEST(WindowRecordLimits, FactorOrNone)
{
    WindowRecord r;
    r.InspectKind = QStringLiteral("SILK");
    r.StudyQty = 3;
    r.SHORTFZ = 10;
    r.DP = 4;
    r.DDP = 2;
    for (double dpxs : {2.0, 0.5}) {
        r.DPXS = dpxs;
        const WindowEditing::Limits limits = WindowEditing::LimitsOf(r);
        const double limit = ImageHelpers::GetInspectLimit(r.InspectKind, 3, 10, dpxs, 2, 4);
        EXPECT_DOUBLE_EQ(limits.ddp1, limit);
        EXPECT_DOUBLE_EQ(limits.dp1, limit / dpxs);
    }
    r.DPXS = 0;
    const WindowEditing::Limits limits = WindowEditing::LimitsOf(r);
    EXPECT_DOUBLE_EQ(limits.dp1, ImageHelpers::GetInspectLimit(r.InspectKind, 3, 10, 1.0, 2, 4));
    EXPECT_EQ(limits.ddp1, 0);
}

// The red-glue button: RGLUE without a paste sample, SOLDER2 with the window's sample, SOLDER and
// BGA the solder-paste binary view (as the registration editor's window editing does).
TEST(WindowRecordViews, RedGlueButtonByKind)
{
    using WindowEditing::RedGlueView;
    const struct
    {
        const char *kind;
        RedGlueView view;
    } cases[] = {{"RGLUE", RedGlueView::RedGlueWithoutSample},
                 {"SOLDER2", RedGlueView::RedGlueWithSample},
                 {"SOLDER", RedGlueView::SolderBinary},
                 {"BGA", RedGlueView::SolderBinary}};
    for (const auto &c : cases)
        EXPECT_EQ(WindowEditing::RedGlueViewOf(QString::fromLatin1(c.kind)), c.view) << c.kind;
    EXPECT_EQ(WindowEditing::SheetOfKind("SOLDER2"), WindowEditing::KindSheet::RedGlue);
    EXPECT_EQ(WindowEditing::SheetOfKind("CODE"), WindowEditing::KindSheet::Other);
    EXPECT_EQ(WindowEditing::SheetOfKind("CuImpurity"), WindowEditing::KindSheet::Copper);
}

// The chip view's cut takes 0.5 mm more above and below the window and nothing at the sides, in
// the window's own frame: across the picture for a window turned by 90.
TEST(WindowRecordViews, ChipCutAboveAndBelow)
{
    std::mt19937 rng(3);
    const Bitmap24 picture = RandomPicture(rng, 120, 100);
    WindowRecord r;
    r.DLeft = 40;
    r.DTop = 30;
    r.Width1 = 20;
    r.Height1 = 10;
    const Bitmap24 straight = WindowEditing::ChipCut(picture, r, 20); // 10 pixels a side
    EXPECT_EQ(straight.Width(), 20);
    EXPECT_EQ(straight.Height(), 30);
    Bitmap24 expected;
    ImageHelpers::CropRotatedBitmap(picture, 40, 20, 20, 30, 0, expected);
    EXPECT_EQ(straight, expected);
    r.Jd = 90;
    const Bitmap24 turned = WindowEditing::ChipCut(picture, r, 20);
    EXPECT_EQ(turned.Width(), 20);
    EXPECT_EQ(turned.Height(), 30);
    ImageHelpers::CropRotatedBitmap(picture, 30, 30, 20, 30, 90, expected);
    EXPECT_EQ(turned, expected);
}

} // namespace

namespace {

// The standard picture's place in a field picture: the component's window through its mark (a
// shift here) from the stage position, the standard's centre beside the window's, the margin
// around it; the window alone then lies at DLeft, DTop shifted by the margin.
TEST(WindowGrab, StandardPictureInTheField)
{
    std::mt19937 rng(9);
    const Bitmap24 field = RandomPicture(rng, 320, 240);
    Tzbzh mark;
    mark.SetIdentity();
    mark.Fwd = {1, 0, 3, 0, 1, 1};
    WindowEditing::ComponentGrab g;
    g.windowX = 8; // machine (11, 12)
    g.windowY = 11;
    g.mark = &mark;
    g.fieldX = 10;
    g.fieldY = 10;
    g.cameraWidth = 320;
    g.cameraHeight = 240;
    g.standardWidth = 60;
    g.standardHeight = 40;
    g.dLeft = 10;
    g.dTop = 10;
    g.width1 = 20;
    g.height1 = 10;
    // The window's centre at pixel (210, 20), the standard's 10 and 5 pixels beyond it.
    Bitmap24 expected(field.View()(cv::Rect(190, 5, 60, 40)).clone());
    EXPECT_EQ(WindowEditing::CutStandardFromField(field, g, 0), expected);
    const Bitmap24 withMargin = WindowEditing::CutStandardFromField(field, g, 0.1); // 5 pixels
    ASSERT_EQ(withMargin.Width(), 70);
    ASSERT_EQ(withMargin.Height(), 50);
    EXPECT_EQ(Bitmap24(withMargin.View()(cv::Rect(5, 5, 60, 40)).clone()), expected);
    EXPECT_EQ(WindowEditing::WindowOfCut(withMargin, g, 0.1),
              Bitmap24(field.View()(cv::Rect(200, 15, 20, 10)).clone()));
}

} // namespace
