#include "standards/StandardRegModel.h"

#include "foundation/FieldFrames.h"
#include "foundation/ImageHelpers.h"
#include "foundation/core/MessageTable.h"
#include "tests/standards/RegCaptureFixture.h"
#include "tests/support/RandomPicture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// A ChipR component captured into the model: Body (BODY) first, then the windows given. Item00n
// with n > 1 link to Item001 by default.
class RegEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TheMessageTable().LoadFromFile(QStringLiteral(AOI_SOURCE_DIR "/data/messages/Messages.tsv"));
    }
    void Build(const std::vector<RegWindowSpec> &specs)
    {
        std::mt19937 rng(11);
        ASSERT_EQ(BuildAndCapture(model, specs, RandomPicture(rng, 400, 300)), CaptureResult::Captured);
    }
    bool Go(const char *name)
    {
        TdsStandardD &d = model.WorkD();
        for (d.First(); !d.Eof(); d.Next())
            if (d.GetFieldValue(QStringLiteral("CompDName")).toString() == QLatin1String(name))
                return true;
        return false;
    }
    QVariant Img(int idd, const char *field) { return ImgField(model, idd, field); }
    QVariant D(int idd, const char *field) { return DField(model, idd, field); }

    ScopedFieldResolution resolution;
    StandardRegModel model;
};

const std::vector<RegWindowSpec> kThree = {{"Body", "BODY", 200, 150, 60, 30},
                                           {"Item001", "OTHER", 150, 150, 20, 30},
                                           {"Item002", "OTHER", 250, 150, 20, 30}};

// A window that another window links to cannot go; deleting the linking window first frees it.
// The body never goes.
TEST_F(RegEditing, DeleteRefusesLinkedTargetAndBody)
{
    Build(kThree);
    ASSERT_EQ(model.LinkOf(QStringLiteral("Item002")), QStringLiteral("Link to:Item001"));
    bool deleted = true;

    ASSERT_TRUE(Go("Body"));
    EXPECT_EQ(model.DeleteCurrentWindow(deleted), QStringLiteral("S2283"));
    EXPECT_FALSE(deleted);

    ASSERT_TRUE(Go("Item001"));
    EXPECT_EQ(model.DeleteCurrentWindow(deleted), QStringLiteral("S2285"));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(model.WorkD().RecordCount(), 3);
    EXPECT_EQ(model.CurrentWindowId(), 2);

    ASSERT_TRUE(Go("Item002"));
    EXPECT_EQ(model.DeleteCurrentWindow(deleted), QString());
    EXPECT_TRUE(deleted);
    ASSERT_TRUE(Go("Item001"));
    EXPECT_EQ(model.DeleteCurrentWindow(deleted), QString());
    EXPECT_TRUE(deleted);

    // Only the body is left: its row, its image row, its picture and its frame.
    EXPECT_EQ(model.WorkD().RecordCount(), 1);
    AllRows all(model.WorkImg());
    EXPECT_EQ(model.WorkImg().RecordCount(), 1);
    EXPECT_EQ(model.FramesM().Count(), 1);
    EXPECT_EQ(model.FrameOf(2), nullptr);
    EXPECT_TRUE(model.WindowPicture(2).IsEmpty());
    EXPECT_FALSE(model.LinkChoices().contains(QStringLiteral("Link to:Item001")));
}

// A refused save of the current window stops the delete before anything goes.
TEST_F(RegEditing, DeleteStopsWhenTheSaveIsRefused)
{
    Build(kThree);
    model.SetScrollHandlers([] { return false; }, {});
    ASSERT_TRUE(Go("Item002"));
    bool deleted = true;
    EXPECT_EQ(model.DeleteCurrentWindow(deleted), QString());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(model.WorkD().RecordCount(), 3);
}

// Moving and resizing selected frames moves their windows and cuts their pictures again where the
// frame now is; frames that are not selected stay as they were.
TEST_F(RegEditing, MovedFrameIsCutAgain)
{
    Build(kThree);
    ASSERT_TRUE(Go("Item001"));
    TFrameModel *moved = model.FrameOf(2);
    TFrameModel *still = model.FrameOf(3);
    ASSERT_TRUE(moved && still);
    const Bitmap24 stillBefore = model.WindowPicture(3);
    const int stillLeft = still->Left;
    still->Left += 7; // moved but not selected
    moved->Left += 9;
    moved->Top -= 4;
    moved->WriteWidth1(26);
    FieldFrames::UpdateFrameBounds(*moved);
    moved->WriteFocusMode(1);
    still->WriteFocusMode(0);

    EXPECT_TRUE(model.FramesMouseUp());
    EXPECT_EQ(D(2, "DLeft").toInt(), moved->Left);
    EXPECT_EQ(D(2, "DTop").toInt(), moved->Top);
    EXPECT_EQ(Img(2, "Width1").toInt(), 26);
    EXPECT_EQ(Img(2, "Height1").toInt(), 30);
    Bitmap24 expected;
    FieldFrames::CropFrameImage(model.StandardPicture(), *moved, expected);
    EXPECT_TRUE(model.WindowPicture(2) == expected);
    EXPECT_EQ(model.LoadWindowParameters().Width1, 26);

    EXPECT_EQ(D(3, "DLeft").toInt(), stillLeft);
    EXPECT_TRUE(model.WindowPicture(3) == stillBefore);
    EXPECT_EQ(model.CurrentWindowId(), 2);
}

// Turning a linked window into a registered one gives it its own picture at its frame.
TEST_F(RegEditing, ModiToRegCutsOwnPicture)
{
    Build(kThree);
    ASSERT_TRUE(Go("Item002"));
    TFrameModel *frame = model.FrameOf(3);
    frame->Left += 3;
    frame->WriteFocusMode(1);
    model.MakeCurrentRegistered();
    EXPECT_EQ(model.LinkOf(QStringLiteral("Item002")), QStringLiteral("Register"));
    Bitmap24 expected;
    FieldFrames::CropFrameImage(model.StandardPicture(), *frame, expected);
    EXPECT_TRUE(model.WindowPicture(3) == expected);
    EXPECT_EQ(D(3, "DLeft").toInt(), frame->Left);
}

// The mask rectangle is stored into the current window's image row.
TEST_F(RegEditing, MaskStoredIntoCurrentRow)
{
    Build(kThree);
    ASSERT_TRUE(Go("Item001"));
    model.StoreMask(3, 4, 11, 12);
    EXPECT_EQ(Img(2, "DwkL").toInt(), 3);
    EXPECT_EQ(Img(2, "DwkT").toInt(), 4);
    EXPECT_EQ(Img(2, "DwkW").toInt(), 11);
    EXPECT_EQ(Img(2, "DwkH").toInt(), 12);
    EXPECT_EQ(Img(3, "DwkL").toInt(), 0);
}

// Sorting by a column keeps the window that was current and saves it first.
TEST_F(RegEditing, SortingKeepsCurrentWindow)
{
    Build({{"Body", "BODY", 200, 150, 60, 30},
           {"Item003", "OTHER", 150, 150, 20, 30},
           {"Item001", "OTHER", 250, 150, 20, 30}});
    int saves = 0, shows = 0;
    model.SetScrollHandlers(
        [&] {
            ++saves;
            return true;
        },
        [&] { ++shows; });
    model.AttachScrollHandlers(true);
    ASSERT_TRUE(Go("Item003"));
    saves = shows = 0;
    EXPECT_TRUE(model.SortWindowsBy(QStringLiteral("CompDName")));
    EXPECT_EQ(model.CurrentWindowId(), 2);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(shows, 1);
    model.AttachScrollHandlers(false);
    model.WorkD().First();
    EXPECT_EQ(model.WorkD().GetFieldValue(QStringLiteral("CompDName")).toString(), QStringLiteral("Body"));
    model.WorkD().Next();
    EXPECT_EQ(model.WorkD().GetFieldValue(QStringLiteral("CompDName")).toString(), QStringLiteral("Item001"));
    model.WorkD().Next();
    EXPECT_EQ(model.CurrentWindowId(), 2);
    EXPECT_FALSE(model.SortWindowsBy(QStringLiteral("NoSuchField")));
}

// The short view's values reach the image row at once.
TEST_F(RegEditing, ShortValuesWrittenAtOnce)
{
    Build(kThree);
    ASSERT_TRUE(Go("Item001"));
    EXPECT_TRUE(model.WriteShortValues(2, 33, 71));
    EXPECT_EQ(Img(2, "ShortFx").toInt(), 2);
    EXPECT_EQ(Img(2, "ShortFz").toInt(), 33);
    EXPECT_DOUBLE_EQ(Img(2, "TyFz").toDouble(), 71);
}

// The chip view's cut-out is the window with 0.5 mm more above and below, the same width.
TEST_F(RegEditing, ChipCutOutHasHalfMillimetreMargins)
{
    Build(kThree);
    ASSERT_TRUE(Go("Item001"));
    const Bitmap24 cut = model.ChipCutOut();
    EXPECT_EQ(cut.Width(), 20);
    EXPECT_EQ(cut.Height(), 30 + 2 * 25); // 0.5 mm at 50 px/mm each side
    // Its middle rows are the window picture.
    const Bitmap24 window = model.WindowPicture(2);
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            differing += cut.Pixel(x, y + 25)[1] != window.Pixel(x, y)[1];
    EXPECT_LE(differing, 20);
}

// Dx and Dy follow a change into and out of BADBLOCK.
TEST(RegKindChange, BadBlockOffsets)
{
    const struct
    {
        const char *from, *to;
        double dx, dy, wantDx, wantDy;
    } cases[] = {
        {"OTHER", "BADBLOCK", 0.3, 0.3, 1.0, 1.0}, {"BADBLOCK", "OTHER", 1.0, 1.0, 0.3, 0.3},
        {"OTHER", "BADBLOCK", 1.5, 0.2, 1.5, 1.0}, {"BADBLOCK", "IC", 2.0, 0.6, 0.3, 0.6},
        {"OTHER", "IC", 1.2, 1.2, 1.2, 1.2},       {"BADBLOCK", "BADBLOCK", 1.2, 1.2, 1.2, 1.2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from, c.to).toStdString());
        double dx = c.dx, dy = c.dy;
        KindChangeOffsets(QString::fromLatin1(c.from), QString::fromLatin1(c.to), dx, dy);
        EXPECT_DOUBLE_EQ(dx, c.wantDx);
        EXPECT_DOUBLE_EQ(dy, c.wantDy);
    }
    // There and back again.
    double dx = 0.3, dy = 0.3;
    KindChangeOffsets(QStringLiteral("OTHER"), QStringLiteral("BADBLOCK"), dx, dy);
    KindChangeOffsets(QStringLiteral("BADBLOCK"), QStringLiteral("OTHER"), dx, dy);
    EXPECT_DOUBLE_EQ(dx, 0.3);
}

// The lead-length guide splits the picture width at the value, capped at 100, empty as 0.
TEST(RegIcLeadGuide, SplitsPictureWidth)
{
    const struct
    {
        const char *text;
        int width, value, left, rightLeft, rightWidth;
    } cases[] = {
        {"30", 200, 30, 140, 150, 60}, {"", 200, 0, 200, 210, 0},  {"150", 200, 100, 0, 10, 200},
        {"70", 41, 70, 12, 22, 29},    {"x", 100, 0, 100, 110, 0}, {"100", 200, 100, 0, 10, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const IcLeadGuide g = IcLeadGuideOf(QString::fromLatin1(c.text), c.width);
        EXPECT_EQ(g.value, c.value);
        EXPECT_EQ(g.leftWidth, c.left);
        EXPECT_EQ(g.rightLeft, c.rightLeft);
        EXPECT_EQ(g.rightWidth, c.rightWidth);
    }
}

// The preview applies the record's colour pre-processing; an empty picture stays empty.
TEST(RegPreview, AppliesColourControls)
{
    std::mt19937 rng(5);
    WindowParameters p;
    p.InspectKind = QStringLiteral("SILK");
    p.picture = RandomPicture(rng, 30, 20);
    p.NA = 3; // red only
    const Bitmap24 shown = PreviewWindowPicture(p);
    ASSERT_EQ(shown.Width(), 30);
    Bitmap24 work = p.picture, expected;
    double mean = 0;
    ImageHelpers::ChannelStats stats;
    ImageHelpers::PreprocessWindowImage(3, 0, expected, work, mean, stats, p.InspectKind, 0, 100, 1);
    EXPECT_TRUE(shown == expected);
    EXPECT_FALSE(shown == p.picture);
    EXPECT_TRUE(PreviewWindowPicture(WindowParameters{}).IsEmpty());
}

} // namespace
