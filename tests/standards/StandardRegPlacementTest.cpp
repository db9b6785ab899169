/*
 * Checks how the standard registration model adds, replaces, links, aligns, nudges and locates the
 * inspection windows of a component. A typical test captures a made-up component picture into the
 * model, changes frames or rows by hand, calls one model operation, and then compares the database
 * rows with the on-screen frames, since the two have to agree. Window ids follow the order of the
 * specs given to the capture, so the body has id 1 and the first item id 2; the literal ids in the
 * tests rest on that. Windows made from dialog frames keep the id the dialog gave them.
 */
#include "standards/StandardRegModel.h"

#include "foundation/core/MessageTable.h"
#include "tests/standards/RegCaptureFixture.h"
#include "tests/support/RandomPicture.h"

#include <gtest/gtest.h>

namespace {

// A component of the given type captured into the model; the first window is the body.
class RegPlacement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The macro is joined to the path at compile time, so it has to be a string literal. The
        // table is loaded before each test because expected NG types are looked up by message key,
        // not spelled out.
        TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
    }
    void Build(const std::vector<RegWindowSpec> &specs, const Bitmap24 &field, const char *type = "ChipR")
    {
        // The order of the specs fixes the ids the tests use. A failed assertion leaves only this
        // helper; the test body goes on, already marked as failed.
        ASSERT_EQ(BuildAndCapture(model, specs, field, QString::fromLatin1(type)), CaptureResult::Captured);
    }
    Bitmap24 Random(int w = 400, int h = 300)
    {
        // The fixed seed gives the generator the same sequence in every run, so a failure can be
        // repeated.
        std::mt19937 rng(23);
        return RandomPicture(rng, w, h);
    }
    // Leaves the cursor on the first row with this name, which makes it the current window. Tests
    // rely on that side effect: AutoLink starts from whatever window is current.
    bool Go(const QString &name)
    {
        TdsStandardD &d = model.WorkD();
        for (d.First(); !d.Eof(); d.Next())
            if (d.GetFieldValue(QStringLiteral("CompDName")).toString() == name)
                return true;
        return false;
    }
    // Gives 0 for an unknown name; captured windows count from 1, so 0 cannot be mistaken for one
    // of them. The id is read while the AllRows object is still alive.
    int IdOf(const QString &name)
    {
        AllRows all(model.WorkD());
        return Go(name) ? model.CurrentWindowId() : 0;
    }
    QVariant Img(int idd, const char *field) { return ImgField(model, idd, field); }
    QVariant D(int idd, const char *field) { return DField(model, idd, field); }
    // Changes the row only. A test that needs row and frame to agree has to set the frame as well,
    // as the alignment test does.
    void SetD(int idd, const char *field, const QVariant &value)
    {
        AllRows all(model.WorkD());
        ASSERT_TRUE(model.WorkD().Locate(QStringLiteral("StandardIDD"), idd));
        model.WorkD().Edit();
        model.WorkD().SetFieldValue(QString::fromLatin1(field), value);
        model.WorkD().Post();
    }
    // Sorted, so a comparison does not depend on row order; duplicates stay, so it also checks how
    // many windows of each kind exist.
    std::vector<QString> Kinds()
    {
        std::vector<QString> kinds;
        AllRows all(model.WorkImg());
        for (model.WorkImg().First(); !model.WorkImg().Eof(); model.WorkImg().Next())
            kinds.push_back(model.WorkImg().GetFieldValue(QStringLiteral("InspectKind")).toString());
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }

    // Declared before the model, so it is constructed first and destroyed last and covers the
    // whole life of the model.
    ScopedFieldResolution resolution;
    StandardRegModel model;
};

// The IC pin estimate counts the lead stripes of every SHORT window plus one; the dialog then
// starts from the sum less one (or 9 without any).
TEST_F(RegPlacement, IcPinEstimateCountsLeads)
{
    Build({{"Body", "BODY", 300, 150, 40, 30},
           {"Item001", "SHORT", 100, 150, 20, 140},
           {"Item002", "SHORT", 200, 150, 20, 140},
           {"Item003", "OTHER", 340, 150, 20, 20}},
          StripedField());
    ASSERT_EQ(Img(2, "ShortFx").toInt(), 1);
    const int sum = model.EstimateGeneratedWindows(StandardRegModel::Generation::IcPin, nullptr);
    // The two terms are the shares of the two SHORT windows, 20 together; the body and the OTHER
    // window add nothing.
    EXPECT_EQ(sum, 9 + 11);
    EXPECT_EQ(model.EstimateGeneratedWindows(StandardRegModel::Generation::WaveDot, nullptr), 0);
    // The estimate leaves the current window where it was.
    EXPECT_EQ(model.CurrentWindowId(), 1);
}

TEST_F(RegPlacement, IcPinEstimateWithoutShortWindowsIsZero)
{
    Build({{"Body", "BODY", 300, 150, 40, 30}, {"Item001", "OTHER", 100, 150, 20, 64}}, StripedField());
    // Without a SHORT window the result is 0, not 1: the extra one is counted per SHORT window.
    EXPECT_EQ(model.EstimateGeneratedWindows(StandardRegModel::Generation::IcPin, nullptr), 0);
}

// Dialog frames as the IC pin analysis leaves them.
TFrameModel &DialogFrame(TFramePanel &panel, int yjidd, const char *name, const char *kind, int left, int top,
                         const char *link = "Register")
{
    // The id, component id, kind and link text set here come back later as the window id,
    // StandardID, InspectKind and StandardOrLink of the generated rows.
    TFrameModel &f = *TFrameModel::Create(panel);
    f.Name = QString::fromLatin1(name);
    f.YJIDD = yjidd;
    f.CompId = 900;
    f.InspectKind = QString::fromLatin1(kind);
    f.HelpKeyword = QString::fromLatin1(link);
    f.WriteWidth1(12);
    f.WriteHeight1(16);
    f.WriteFx(0);
    // Has to follow the writes of size and angle, so that the bounds are worked out from 12 by 16
    // at angle 0.
    FieldFrames::UpdateFrameBounds(f);
    // Position comes last, so the requested values stand whatever the bounds update did to them.
    f.Left = left;
    f.Top = top;
    return f;
}

// IC generation removes every IC window, also one the dialog did not make, and keeps other kinds;
// the new windows get their rows, defaults, pictures and frames.
TEST_F(RegPlacement, IcGenerationReplacesEveryIcWindow)
{
    Build({{"Body", "BODY", 300, 150, 40, 30},
           {"IC0001", "IC", 100, 150, 20, 20},
           {"Item001", "OTHER", 200, 150, 20, 20},
           {"Mine", "IC", 150, 150, 20, 20}},
          Random());
    TFramePanel dialog;
    // The second frame links to the first by name, so the order and the names matter here.
    std::vector<const TFrameModel *> frames{
        &DialogFrame(dialog, 101, "IC10101", "IC", 5, 6),
        &DialogFrame(dialog, 102, "IC10102", "IC", 30, 6, "Link to:IC10101")};
    const Bitmap24 &picture = model.StandardPicture();
    const auto made = model.ReplaceGeneratedWindows(QStringLiteral("IC"), frames, picture, 0);
    // Stops the test on a wrong count, because made[0] and made[1] are indexed below.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(model.FrameOf(2), nullptr);
    EXPECT_EQ(model.FrameOf(4), nullptr);
    // An empty QVariant is what a removed row reads as here; id 4 was the window named Mine.
    EXPECT_EQ(D(4, "CompDName"), QVariant());
    EXPECT_NE(model.FrameOf(3), nullptr);
    EXPECT_EQ(Kinds(), (std::vector<QString>{"BODY", "IC", "IC", "OTHER"}));
    // Body and Item001 remain and two are new: 2 + 2 = 4.
    EXPECT_EQ(model.FramesM().Count(), 4);

    EXPECT_EQ(D(102, "StandardOrLink").toString(), QStringLiteral("Link to:IC10101"));
    EXPECT_EQ(D(102, "DLeft").toInt(), 30);
    EXPECT_EQ(D(102, "DTop").toInt(), 6);
    EXPECT_EQ(D(102, "StandardID").toInt(), 900);
    EXPECT_EQ(Img(101, "NGType").toString(), TheMessageTable().Text(QStringLiteral("S2203")));
    EXPECT_EQ(Img(101, "NeedInspect").toString(), QStringLiteral("Y"));
    EXPECT_EQ(Img(101, "TBN").toInt(), 2);
    EXPECT_DOUBLE_EQ(Img(101, "Dx").toDouble(), 0.2);
    EXPECT_EQ(Img(101, "ShortFx").toInt(), 1);
    EXPECT_EQ(Img(101, "ShortFz").toInt(), 25);
    EXPECT_EQ(Img(101, "Width1").toInt(), 12);
    EXPECT_EQ(Img(101, "DwkW").toInt(), made[0]->Width);
    // The expected picture is cut with the dialog's frame, not the generated one, so a shift in
    // position or size during the transfer would show up.
    Bitmap24 expected;
    FieldFrames::CropFrameImage(picture, *frames[0], expected);
    EXPECT_TRUE(model.WindowPicture(101) == expected);
    EXPECT_EQ(made[0]->FrameColor(), kClWhite);
    EXPECT_TRUE(made[0]->NeedInspect);
    EXPECT_EQ(model.FramesM().IndexOf(*made[1]), model.FramesM().Count() - 1);
    // IC10102 is itself linked to IC10101 and is still offered as a link target.
    EXPECT_TRUE(model.LinkChoices().contains(QStringLiteral("Link to:IC10102")));
}

// Crest generation removes CREST and BACKIMG; CAF only CAF. A background sample from the crest tool
// has NeedInspect "N" and S3019, from the CAF tool no NG type.
TEST_F(RegPlacement, CrestAndCafGeneration)
{
    const std::vector<RegWindowSpec> windows{{"Body", "BODY", 300, 150, 40, 30},
                                             {"CR0001", "CREST", 100, 150, 20, 20},
                                             {"BG0001", "BACKIMG", 150, 150, 20, 20},
                                             {"CA0001", "CAF", 200, 150, 20, 20}};
    Build(windows, Random());
    {
        // This panel ends with the block, so the checks on generated frames stay inside it and
        // those after it read only model rows.
        TFramePanel dialog;
        const auto made =
            model.ReplaceGeneratedWindows(QStringLiteral("CREST"),
                                          {&DialogFrame(dialog, 201, "CR10201", "CREST", 5, 5),
                                           &DialogFrame(dialog, 202, "CR10202", "BACKIMG", 40, 5)},
                                          model.StandardPicture(), 4);
        EXPECT_EQ(Kinds(), (std::vector<QString>{"BACKIMG", "BODY", "CAF", "CREST"}));
        EXPECT_FALSE(made[1]->NeedInspect);
    }
    EXPECT_EQ(Img(202, "NeedInspect").toString(), QStringLiteral("N"));
    EXPECT_EQ(Img(202, "NGType").toString(), TheMessageTable().Text(QStringLiteral("S3019")));
    // Defaults depend on the kind: CREST gets ShortFx 0, ShortFz 60, Dx 0.4 and TBN 1, where IC
    // gets 1, 25, 0.2 and 2.
    EXPECT_EQ(Img(201, "OverflowLen").toInt(), 50);
    EXPECT_EQ(Img(201, "SNID").toInt(), 1);
    EXPECT_EQ(Img(201, "ShortFx").toInt(), 0);
    EXPECT_EQ(Img(201, "ShortFz").toInt(), 60);
    EXPECT_DOUBLE_EQ(Img(201, "TyFz").toDouble(), 90);
    EXPECT_DOUBLE_EQ(Img(201, "RectArea").toDouble(), 255);
    EXPECT_DOUBLE_EQ(Img(201, "Dx").toDouble(), 0.4);
    EXPECT_EQ(Img(201, "TBN").toInt(), 1);

    TFramePanel dialog;
    model.ReplaceGeneratedWindows(QStringLiteral("CAF"),
                                  {&DialogFrame(dialog, 301, "CA10301", "CAF", 5, 5),
                                   &DialogFrame(dialog, 302, "CA10302", "BACKIMG", 40, 5)},
                                  model.StandardPicture(), 4);
    // The background sample 202 from the crest run survives and 302 joins it, hence BACKIMG twice;
    // window 4 gives way to 301.
    EXPECT_EQ(Kinds(), (std::vector<QString>{"BACKIMG", "BACKIMG", "BODY", "CAF", "CREST"}));
    EXPECT_EQ(D(4, "CompDName"), QVariant()); // the old CAF window
    EXPECT_EQ(Img(302, "NeedInspect").toString(), QStringLiteral("N"));
    EXPECT_EQ(Img(302, "NGType").toString(), QString());
    EXPECT_EQ(Img(301, "NeedInspect").toString(), QStringLiteral("N"));
}

// Automatic linking from Item003 links every other numbered Item window to it, never Item000;
// from a window whose name is no Item window nothing is linked.
TEST_F(RegPlacement, AutoLinkFromCurrentItem)
{
    // Only Item003 is 22 high, the others 18, so a copied height shows which window was the
    // source.
    std::vector<RegWindowSpec> windows{{"Body", "BODY", 300, 150, 40, 30}};
    const char *names[] = {"Item000", "Item001", "Item002", "Item003", "Item004", "Item010", "IC10001"};
    int x = 20;
    for (const char *n : names) {
        // The std::string makes this a comparison of text, not of pointers.
        windows.push_back(
            {QString::fromLatin1(n), "OTHER", x, 60, 14, n == std::string("Item003") ? 22 : 18});
        x += 30;
    }
    Build(windows, Random());
    ASSERT_TRUE(Go(QStringLiteral("IC10001")));
    EXPECT_FALSE(model.AutoLink());
    // Capture has already linked Item004 to Item001, and the refused call leaves that as it was.
    // The successful call below has to replace this link, not just fill in missing ones.
    EXPECT_EQ(model.LinkOf(QStringLiteral("Item004")), QStringLiteral("Link to:Item001"));

    ASSERT_TRUE(Go(QStringLiteral("Item003")));
    EXPECT_TRUE(model.AutoLink());
    EXPECT_EQ(model.CurrentWindowId(), IdOf(QStringLiteral("Item003")));
    for (const char *n : {"Item001", "Item002", "Item004", "Item010"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(model.LinkOf(QString::fromLatin1(n)), QStringLiteral("Link to:Item003"));
        const int id = IdOf(QString::fromLatin1(n));
        // Linking carries the target's height over to both the row and the frame.
        EXPECT_EQ(Img(id, "Height1").toInt(), 22);
        EXPECT_EQ(model.FrameOf(id)->height1(), 22);
    }
    EXPECT_EQ(model.LinkOf(QStringLiteral("Item003")), QStringLiteral("Register"));
    EXPECT_EQ(model.LinkOf(QStringLiteral("Item000")), QStringLiteral("Register"));
    EXPECT_EQ(model.LinkOf(QStringLiteral("IC10001")), QStringLiteral("Register"));
}

// The pad pair gets one top: halves to even.
TEST_F(RegPlacement, AutoAlignCommonTop)
{
    const struct
    {
        // The type decides the pair: ChipR and CHIPC align Item001 with Item002, U3 aligns Item002
        // with Item003, SOP aligns nothing. Tops 10 and 13 average 11.5 and give 12; 9 and 10
        // average 9.5 and give 10.
        const char *type;
        int t1, t2, t3, want1, want2, want3;
    } cases[] = {
        {"ChipR", 10, 13, 40, 12, 12, 40}, {"ChipR", 10, 12, 40, 11, 11, 40}, {"CHIPC", 9, 10, 3, 10, 10, 3},
        {"U3", 40, 10, 13, 40, 12, 12},    {"SOP", 10, 13, 40, 10, 13, 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // Each case captures anew into the same model, and the ids start again at 1, so item i is
        // always window i + 2.
        Build({{"Body", "BODY", 300, 150, 40, 30},
               {"Item001", "OTHER", 100, 150, 20, 20},
               {"Item002", "OTHER", 150, 150, 20, 20},
               {"Item003", "OTHER", 200, 150, 20, 20}},
              Random(), c.type);
        const int tops[] = {c.t1, c.t2, c.t3};
        for (int i = 0; i < 3; ++i) {
            // Row and frame get the same top, so both start in step before the alignment.
            SetD(i + 2, "DTop", tops[i]);
            model.FrameOf(i + 2)->Top = tops[i];
        }
        model.AutoAlign();
        const int want[] = {c.want1, c.want2, c.want3};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(D(i + 2, "DTop").toInt(), want[i]);
            EXPECT_EQ(model.FrameOf(i + 2)->Top, want[i]);
        }
    }
}

// Ctrl+Left moves every selected frame one pixel and stores it; Shift+Right on a frame at Fx 90
// adds to its height1; Alt or two modifiers move nothing.
TEST_F(RegPlacement, ArrowKeysNudgeSelectedFrames)
{
    Build({{"Body", "BODY", 300, 150, 40, 30},
           {"Item001", "OTHER", 100, 150, 20, 20},
           {"Item002", "OTHER", 150, 150, 20, 20}},
          Random());
    TFrameModel *a = model.FrameOf(2), *b = model.FrameOf(3);
    // Focus mode 2 marks a frame as selected and 0, used further down, takes it out again.
    a->WriteFocusMode(2);
    b->WriteFocusMode(2);
    const int leftA = a->Left, leftB = b->Left;
    using Arrow = StandardRegModel::Arrow;
    // The three flags are Ctrl, Shift and Alt, in that order.
    EXPECT_TRUE(model.NudgeSelectedFrames(Arrow::Left, true, false, false));
    EXPECT_EQ(a->Left, leftA - 1);
    EXPECT_EQ(b->Left, leftB - 1);
    EXPECT_EQ(D(2, "DLeft").toInt(), leftA - 1);
    EXPECT_EQ(D(3, "DLeft").toInt(), leftB - 1);
    // The result does not tell whether anything moved: Alt alone returns true and Ctrl with Shift
    // returns false, yet both leave the frames in place.
    EXPECT_TRUE(model.NudgeSelectedFrames(Arrow::Left, false, false, true));
    EXPECT_FALSE(model.NudgeSelectedFrames(Arrow::Left, true, true, false));
    EXPECT_EQ(a->Left, leftA - 1);

    b->WriteFocusMode(0);
    // At 90 degrees height1 lies along the horizontal, so Shift+Right lengthens height1; back at 0
    // the same key lengthens width1.
    a->WriteFx(90);
    FieldFrames::UpdateFrameBounds(*a);
    const int w1 = a->width1(), h1 = a->height1();
    EXPECT_TRUE(model.NudgeSelectedFrames(Arrow::Right, false, true, false));
    EXPECT_EQ(a->height1(), h1 + 1);
    EXPECT_EQ(a->width1(), w1);
    EXPECT_EQ(Img(2, "Height1").toInt(), h1 + 1);
    a->WriteFx(0);
    EXPECT_TRUE(model.NudgeSelectedFrames(Arrow::Right, false, true, false));
    EXPECT_EQ(a->width1(), w1 + 1);
    // A linked frame keeps its size: the call returns true, but height1 stays at the h1 + 1
    // reached earlier.
    a->Linked = true;
    EXPECT_TRUE(model.NudgeSelectedFrames(Arrow::Down, false, true, false));
    EXPECT_EQ(a->height1(), h1 + 1);
}

// On a synthetic standard picture whose windows were displaced by (3, -2) px, automatic locating
// puts each back within one pixel and passes over a link whose target is missing.
TEST_F(RegPlacement, AutoLocateFindsDisplacedWindows)
{
    Build({{"Body", "BODY", 200, 150, 50, 30},
           {"Item001", "OTHER", 100, 150, 24, 18},
           {"Item002", "IC", 150, 120, 18, 24},
           {"Item003", "SHORT", 250, 170, 30, 16},
           {"Item004", "OTHER", 300, 140, 16, 16}},
          Random());
    // Capture may link windows on its own, so the links are reset first; only id 5 then gets a
    // link, to a name that does not exist.
    for (int id = 2; id <= 5; ++id)
        SetD(id, "StandardOrLink", QStringLiteral("Register"));
    SetD(5, "StandardOrLink", QStringLiteral("Link to:Item009"));
    std::map<int, QPoint> home;
    for (int id = 1; id <= 5; ++id) {
        TFrameModel *f = model.FrameOf(id);
        home[id] = QPoint(f->Left, f->Top);
        // Only the frames are shifted; the rows are not touched here.
        f->Left += 3;
        f->Top -= 2;
    }
    int pumped = 0;
    model.AutoLocate([&] { ++pumped; }, false);
    // One callback for each searched window: ids 2, 3 and 4. The body and the window with the
    // missing target cause none.
    EXPECT_EQ(pumped, 3);
    for (int id = 2; id <= 4; ++id) {
        SCOPED_TRACE(id);
        const TFrameModel *f = model.FrameOf(id);
        EXPECT_LE(std::abs(f->Left - home[id].x()), 1);
        EXPECT_LE(std::abs(f->Top - home[id].y()), 1);
        EXPECT_EQ(D(id, "DLeft").toInt(), f->Left);
        EXPECT_EQ(D(id, "DTop").toInt(), f->Top);
    }
    // The body is not searched, the link without a target stays where it was put.
    EXPECT_EQ(model.FrameOf(1)->Left, home[1].x() + 3);
    EXPECT_EQ(model.FrameOf(5)->Left, home[5].x() + 3);
    EXPECT_EQ(model.FrameOf(5)->Top, home[5].y() - 2);
    EXPECT_FALSE(model.Locating());
}

// A linked window takes its target's size at its own angle and is found by its target's picture.
TEST_F(RegPlacement, AutoLocateLinkedWindowTakesTargetSize)
{
    Build({{"Body", "BODY", 200, 150, 50, 30},
           {"Item001", "OTHER", 100, 150, 24, 18},
           {"Item002", "OTHER", 300, 150, 20, 20}},
          Random());
    // Item002 is captured as 20 by 20 and must end as 24 by 18, the size of Item001.
    SetD(3, "StandardOrLink", QStringLiteral("Link to:Item001"));
    // The callback is left empty here, so locating has to work without one.
    model.AutoLocate({}, false);
    EXPECT_EQ(model.FrameOf(3)->width1(), 24);
    EXPECT_EQ(model.FrameOf(3)->height1(), 18);
    EXPECT_EQ(model.FrameOf(3)->Width, 24);
}

TEST(RegSilkPreset, WhiteAndBlack)
{
    // The flag picks the preset: true for white, false for black. No model or message table is
    // needed, hence no fixture.
    const SilkPreset white = SilkPresetOf(true), black = SilkPresetOf(false);
    EXPECT_EQ(white.NA, 4);
    EXPECT_EQ(white.NB, 1);
    EXPECT_DOUBLE_EQ(white.XA, 200);
    EXPECT_DOUBLE_EQ(white.XB, 35);
    EXPECT_EQ(black.NA, 3);
    EXPECT_DOUBLE_EQ(black.XA, 300);
    EXPECT_DOUBLE_EQ(black.XB, 50);
}

} // namespace
