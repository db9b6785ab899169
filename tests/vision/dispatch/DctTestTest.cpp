/*
 * Checks how the dispatcher picks, tries and judges the standards of a group, and what limits it
 * judges them by. The tests build a small standard table in code, load the group of one ImgID into
 * a TDctTest and inspect one textured window with it. Where the order of trying or the choice of
 * standard matters, ScriptedChecks is plugged in through SetChecks so that scores come from a map
 * and the calls are recorded; the other dispatcher tests leave it out. Loading has to come before
 * inspecting, since the window is compared with whatever group was loaded last. The InspectLimit
 * tests call the limit function directly, without a table or dispatcher.
 */
#include "vision/dispatch/DctTest.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsStandardImg.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/vision/dispatch/DispatchFixtures.h"
#include "vision/InspectLimit.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace dispatch_fixtures;

namespace {

// Scores given per ImgID instead of measured; records which standards were checked.
class ScriptedChecks : public TWindowChecks
{
public:
    // The tests fill this by position, as in {limit + 5, 50}, so the order of the fields matters.
    // Fields left out keep their defaults: right polarity and no mean difference.
    struct Score
    {
        double check = 0;
        double locate = 0;
        bool polarity = true;
        double meanDifference = 0;
    };
    std::map<int, Score> scores;
    // Mutable, like the recheck counter, because the overridden checks are const and still have to
    // record that they were called.
    mutable std::vector<int> checked; // indexes in call order
    bool recheckPasses = false;
    mutable int rechecks = 0;

    // Mimics a real check: writes the scripted scores into the record and leaves a picture of the
    // standard's size as the result. A score equal to the limit passes, wrong polarity fails at
    // any score. A standard with no script makes at() throw, so a forgotten entry shows up as a
    // test failure.
    bool Check(CheckCall &call) const override
    {
        checked.push_back(call.index);
        const Score s = scores.at(call.rec.ImgId);
        call.rec.CheckScore = s.check;
        call.rec.LocateScore = s.locate;
        call.rec.Polarity = s.polarity;
        call.result = Bitmap24(call.rec.StdImage.Width(), call.rec.StdImage.Height());
        return s.polarity && s.check <= call.rec.Limit;
    }
    // Leaves the checked list alone, so a test can tell a standard that was merely compared by
    // mean difference from one that was fully checked.
    double MeanDifferenceScore(CheckCall &call) const override
    {
        return scores.at(call.rec.ImgId).meanDifference;
    }
    // Counts into the same number as the chip end recheck; the sub kind given to the test tells
    // which of the two was expected.
    bool ChipBodyRecheck(const Bitmap24 &, const Bitmap24 &) const override
    {
        ++rechecks;
        return recheckPasses;
    }
    bool ChipEndRecheck(const Bitmap24 &, const Bitmap24 &, int) const override
    {
        ++rechecks;
        return recheckPasses;
    }
};

// A group of standards (GP 1) of one kind, newest (highest PS) first when loaded.
struct Group
{
    TdsStandardImg table;
    std::vector<int> ids; // in load order
    // The studyQty entries are in load order, newest first, and there must be one for each
    // standard; an empty list gives every standard 5 samples.
    explicit Group(const QString &kind, int count, std::vector<int> studyQty = {})
    {
        OpenTable(table);
        // Rows are appended oldest first; the loader reads them newest first.
        for (int i = count - 1; i >= 0; --i) {
            StdRow row;
            row.kind = kind;
            row.gp = 1;
            // With three standards the rows are appended with PS 98, 99 and 100, and the last one
            // appended loads as index 0.
            row.ps = i == 0 ? 100 : 100 - i;
            row.picture = Textured(i, 20, 16);
            row.dpxs = kind == QLatin1String("BODY") ? 1 : 1;
            row.studyQty = studyQty.empty() ? 5 : studyQty[static_cast<size_t>(i)];
            // Inserting at the front turns append order into load order, so ids[k] is the standard
            // the dispatcher checks as index k.
            ids.insert(ids.begin(), AddRow(table, row));
        }
    }
};

// Collects what InspectWindow hands back through its reference parameters. The defaults are a
// failed verdict and an empty picture, so a pass has to come from the inspection.
struct Outcome
{
    bool pass = false;
    tStdImgData rec;
    int tried = 0;
    int angle = 0;
    Bitmap24 best;
};

// Loads the group of imgId and inspects one 30 x 24 window with it, large enough for the 20 x 16
// standards. The load is checked with EXPECT, so after a failed load the inspection still runs and
// the caller's own checks report too. With the frame sizes left at 0 the offset test has nothing
// to measure against.
Outcome Inspect(TDctTest &dct, TdsStandardImg &table, int imgId, const QString &subKind = QString(),
                bool offsetCheck = false, int frameWidth = 0, int frameHeight = 0)
{
    Outcome r;
    EXPECT_TRUE(dct.LoadStandardImages(table, imgId, 20));
    r.rec.FrameWidth = frameWidth;
    r.rec.FrameHeight = frameHeight;
    dct.InspectWindow(r.angle, Textured(7, 30, 24), offsetCheck, subKind, r.pass, r.rec, r.tried, r.best);
    return r;
}

} // namespace

// The standards of a group are tried in order and the first that passes ends the loop, for the
// sequential kinds of every family.
TEST(DctTest, FirstPassingStandardEndsTheLoop)
{
    for (const char *kind : {"BODY", "HOLE", "OCV", "BADBLOCK"}) {
        SCOPED_TRACE(kind);
        Group g(QString::fromLatin1(kind), 3);
        ScriptedChecks checks;
        // The arguments repeat the figures Group stores in its rows (5 samples, DPXS 1, DDP 0, DP
        // 1), so this is the limit the dispatcher should work out for them. For BODY it is 11,
        // which makes the scripted scores 16, 10 and 0.
        const double limit = GetInspectLimit(QString::fromLatin1(kind), 5, 0, 1, 0, 1, 5);
        checks.scores[g.ids[0]] = {limit + 5, 50};
        checks.scores[g.ids[1]] = {limit - 1, 60};
        // A perfect score that must not be reached: if the loop ran on, index 2 would appear in
        // the checked list.
        checks.scores[g.ids[2]] = {0, 0};
        TDctTest dct(0);
        // The dispatcher gets a pointer. Declaring checks before dct makes it outlive the
        // dispatcher, as locals are destroyed in reverse order.
        dct.SetChecks(&checks);
        const Outcome r = Inspect(dct, g.table, g.ids[0]);
        EXPECT_TRUE(r.pass);
        EXPECT_EQ(dct.Best(), 1);
        // Three is the size of the loaded group, not the number of checks made, which is two here.
        EXPECT_EQ(r.tried, 3);
        EXPECT_EQ(checks.checked, (std::vector<int>{0, 1}));
        EXPECT_EQ(r.rec.ImgId, g.ids[1]);
        EXPECT_EQ(r.rec.NGType, QStringLiteral("OK"));
    }
}

// When no standard passes, the reported one is the first or a later one with a lower locating
// score (check score for the marking kinds), and the verdict names the kind.
TEST(DctTest, NoPassReportsClosestStandard)
{
    // The second BODY row is a tie at 10 and keeps the earlier standard. The OCV row has its
    // lowest locating score at index 0 but its lowest check score at index 1, so it shows which of
    // the two decides; EDGE follows the check score as well, 40 at index 2.
    const struct
    {
        const char *kind;
        double check[3];
        double locate[3];
        int best;
    } cases[] = {
        {"BODY", {50, 60, 70}, {30, 10, 20}, 1}, {"BODY", {50, 60, 70}, {10, 10, 20}, 0},
        {"HOLE", {50, 60, 70}, {30, 40, 5}, 2},  {"OCV", {50, 30, 70}, {1, 90, 90}, 1},
        {"EDGE", {50, 60, 40}, {1, 1, 1}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        Group g(QString::fromLatin1(c.kind), 3);
        ScriptedChecks checks;
        // Adding 1000 lifts each check score far above its limit while keeping their order, so all
        // three standards fail and the choice among them still depends on the table.
        for (int i = 0; i < 3; ++i)
            checks.scores[g.ids[static_cast<size_t>(i)]] = {c.check[i] + 1000, c.locate[i]};
        TDctTest dct(0);
        dct.SetChecks(&checks);
        const Outcome r = Inspect(dct, g.table, g.ids[0]);
        EXPECT_FALSE(r.pass);
        EXPECT_EQ(dct.Best(), c.best);
        EXPECT_EQ(r.rec.NGType, QString::fromLatin1(c.kind) + QStringLiteral(" NG"));
    }
}

// The run mode decides how body standards are chosen: in order, by the smallest mean difference,
// or the one with the fewest samples; the chip re-inspection may still pass a failed window.
TEST(DctTest, RunModeChoosesBodyStandard)
{
    // In the mode, 0 as first value means study, 0 as second means pause, the third switches the
    // second test on and the fourth is derive first. Under study, index 1 has the smallest mean
    // difference (2), so it alone is checked and fails with 20, although index 2 would have passed
    // with 5. Derive first picks the standard with 10 samples, but goes in order when the lowest
    // count is 30. For a chip end, 21 is exactly 10 above the limit and gets a recheck; 22 does
    // not.
    const struct
    {
        const char *name;
        DctRunMode mode;
        std::vector<int> studyQty;
        double meanDifference[3];
        double check[3]; // limit is 11
        const char *subKind;
        bool recheckPasses;
        std::vector<int> checked;
        int best;
        bool pass;
        int rechecks;
    } cases[] = {
        {"no study, no pause: in order",
         {1, 1, false, false},
         {},
         {0, 0, 0},
         {20, 5, 5},
         "",
         false,
         {0, 1},
         1,
         true,
         0},
        {"study: smallest mean difference",
         {0, 1, false, false},
         {},
         {5, 2, 3},
         {20, 20, 5},
         "",
         false,
         {1},
         1,
         false,
         0},
        {"pause: a tie keeps the earlier",
         {1, 0, false, false},
         {},
         {2, 2, 3},
         {5, 20, 20},
         "",
         false,
         {0},
         0,
         true,
         0},
        {"derive first: fewest samples",
         {0, 1, false, true},
         {40, 20, 10},
         {0, 0, 0},
         {20, 20, 5},
         "",
         false,
         {2},
         2,
         true,
         0},
        {"derive first without young standards: in order",
         {0, 1, false, true},
         {40, 30, 50},
         {0, 0, 0},
         {20, 5, 5},
         "",
         false,
         {0, 1},
         1,
         true,
         0},
        {"second test passes a chip body",
         {1, 1, true, false},
         {},
         {0, 0, 0},
         {20, 30, 40},
         "ChipCBody",
         true,
         {0, 1, 2},
         0,
         true,
         1},
        {"second test fails a chip body",
         {1, 1, true, false},
         {},
         {0, 0, 0},
         {20, 30, 40},
         "ChipCBody",
         false,
         {0, 1, 2},
         0,
         false,
         1},
        {"chip end within 10 of the limit",
         {1, 1, true, false},
         {},
         {0, 0, 0},
         {21, 30, 40},
         "ChipHd",
         true,
         {0, 1, 2},
         0,
         true,
         1},
        {"chip end beyond 10 of the limit",
         {1, 1, true, false},
         {},
         {0, 0, 0},
         {22, 30, 40},
         "ChipHd",
         true,
         {0, 1, 2},
         0,
         false,
         0},
        {"no second test when switched off",
         {1, 1, false, false},
         {},
         {0, 0, 0},
         {20, 30, 40},
         "ChipCBody",
         true,
         {0, 1, 2},
         0,
         false,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Group g(QStringLiteral("BODY"), 3, c.studyQty);
        ScriptedChecks checks;
        checks.recheckPasses = c.recheckPasses;
        // The locating score is the index itself, so when all three fail, index 0 is the closest
        // one, and it is the one reported by the second test cases.
        for (int i = 0; i < 3; ++i)
            checks.scores[g.ids[static_cast<size_t>(i)]] = {c.check[i], static_cast<double>(i), true,
                                                            c.meanDifference[i]};
        DctContext context;
        // Set before the dispatcher is built, because the context reaches it through the
        // constructor.
        context.runMode = c.mode;
        TDctTest dct(0, context);
        dct.SetChecks(&checks);
        const Outcome r = Inspect(dct, g.table, g.ids[0], QString::fromLatin1(c.subKind));
        EXPECT_EQ(checks.checked, c.checked);
        EXPECT_EQ(dct.Best(), c.best);
        EXPECT_EQ(r.pass, c.pass);
        EXPECT_EQ(checks.rechecks, c.rechecks);
        // A window rescued by the second test reports its limit as its score, so score and verdict
        // agree: in the passing chip body case 20 becomes 11.
        if (c.pass && c.rechecks > 0) {
            EXPECT_DOUBLE_EQ(r.rec.CheckScore, r.rec.Limit);
        }
    }
}

// The verdict: offset beyond the allowed overhang, wrong polarity, score above the limit; the
// offset test needs a frame and a standard picture to measure against.
TEST(DctTest, VerdictText)
{
    // The overhang is the part of the offset beyond the free space, as a percentage of the
    // standard's height, 16. An offset of 5 gives (5 - 4) / 16 = 6 %, and 9 gives 31 %, above the
    // 25 % allowed. Polarity and score take precedence in the text, but the overhang is still
    // recorded. A missing frame width also switches the test off, even though the offset here is
    // vertical.
    const struct
    {
        const char *name;
        double offY;
        bool polarity;
        double check;
        int frameWidth, frameHeight;
        bool withPicture;
        const char *text;
        int overhang;
    } cases[] = {
        {"within the frame", 2, true, 5, 30, 24, true, "OK", 0},
        {"overhang allowed", 5, true, 5, 30, 24, true, "OK", 6},
        {"overhang too large", 9, true, 5, 30, 24, true, "OFFSET NG", 31},
        {"polarity over offset", 9, false, 5, 30, 24, true, "Polarity NG", 31},
        {"score over offset", 9, true, 50, 30, 24, true, "BODY NG", 31},
        {"no frame height", 9, true, 5, 30, 0, true, "OK", 0},
        {"no frame width", 9, true, 5, 0, 24, true, "OK", 0},
        {"no standard picture", 9, true, 5, 30, 24, false, "OK", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DctContext context;
        context.side.offsetPercent = 25;
        TDctTest dct(0, context);
        // The record is filled by hand and no standards are loaded; the verdict has to come from
        // the record, the frame size and the context alone.
        tStdImgData rec;
        rec.InspectKind = QStringLiteral("BODY");
        rec.Limit = 11;
        rec.OffY = c.offY;
        rec.Polarity = c.polarity;
        rec.CheckScore = c.check;
        if (c.withPicture)
            rec.StdImage = Bitmap24(20, 16); // free space (24 - 16) / 2 = 4, allowed 4 + 4 = 8
        dct.GetVerdictText(0, rec, true, c.frameWidth, c.frameHeight);
        EXPECT_EQ(rec.NGType, QString::fromLatin1(c.text));
        EXPECT_EQ(rec.OverhangPercent, c.overhang);
    }
}

// A standard without a picture fails its window with the worst scores instead of passing it.
TEST(DctTest, MissingStandardPictureFailsWindow)
{
    for (const char *kind : {"BODY", "HOLE", "OCV", "SHORT2", "BGA", "SOLDER"}) {
        SCOPED_TRACE(kind);
        TdsStandardImg table;
        OpenTable(table);
        StdRow row;
        row.kind = QString::fromLatin1(kind);
        // With the picture empty, AddRow stores the figures but skips the cached image, so the row
        // loads like any other and the gap shows up at inspection.
        const int id = AddRow(table, row); // no picture
        TDctTest dct(0);
        const Outcome r = Inspect(dct, table, id, QString(), true, 30, 24);
        EXPECT_FALSE(r.pass);
        EXPECT_TRUE(r.best.IsEmpty());
        // The worst score depends on the kind: 1 for BGA, 100 for the others. For locating it is
        // the largest 32-bit int, except 100 for SHORT2. Lower is better, so such a standard
        // cannot look like a close match.
        EXPECT_DOUBLE_EQ(r.rec.CheckScore, row.kind == QLatin1String("BGA") ? 1.0 : 100.0);
        EXPECT_DOUBLE_EQ(r.rec.LocateScore, row.kind == QLatin1String("SHORT2") ? 100.0 : 2147483647.0);
        EXPECT_NE(r.rec.NGType, QStringLiteral("OK"));
    }
}

// Only standards to inspect are loaded; a window with none is not inspected at all.
TEST(DctTest, LoadsOnlyStandardsToInspect)
{
    // Group 1 gets three rows, of which the middle one is not to be inspected; group 2 gets a
    // single row that is not to be inspected either.
    TdsStandardImg table;
    OpenTable(table);
    StdRow row;
    row.gp = 1;
    row.picture = Textured(1, 20, 16);
    row.ps = 1;
    const int a = AddRow(table, row);
    row.needInspect = false;
    row.ps = 2;
    AddRow(table, row);
    row.needInspect = true;
    row.ps = 3;
    const int c = AddRow(table, row);
    row.gp = 2;
    row.needInspect = false;
    const int lone = AddRow(table, row);

    TDctTest dct(0);
    ASSERT_TRUE(dct.LoadStandardImages(table, a, 20));
    // High is the last index, so 1 means two standards were loaded.
    EXPECT_EQ(dct.High(), 1);
    tStdImgData rec;
    EXPECT_TRUE(dct.GetStdImgData(c, rec));
    EXPECT_EQ(rec.ImgId, c); // the newest first
    EXPECT_TRUE(dct.GetStdImgData(a, rec));
    // Loading must leave no filter behind, because the same table is searched again for other
    // groups below.
    EXPECT_EQ(table.GetFilter(), QString());

    // Two ways to end up with nothing: the row exists but is not to be inspected, or the ImgID is
    // not in the table.
    EXPECT_FALSE(dct.LoadStandardImages(table, lone, 20));
    EXPECT_FALSE(dct.LoadStandardImages(table, 999, 20));
    // Both start at values an inspection would change in a telling way: pass has to be cleared to
    // false, while tried must stay at -1 to show that no standard was counted. The group loaded
    // earlier must not be used either.
    bool pass = true;
    int tried = -1, angle = 0;
    Bitmap24 best;
    dct.InspectWindow(angle, Textured(3, 30, 24), false, QString(), pass, rec, tried, best);
    EXPECT_FALSE(pass);
    EXPECT_EQ(tried, -1);
}

// A group larger than the ten slots grows them.
TEST(DctTest, LargeGroupGrowsSlots)
{
    TdsStandardImg table;
    OpenTable(table);
    StdRow row;
    row.gp = 3;
    row.picture = Textured(1, 12, 10);
    int first = 0;
    for (int i = 0; i < 14; ++i) {
        row.ps = i;
        const int id = AddRow(table, row);
        // Keeps the ImgID of the first row appended, with 0 standing for none yet. That row has
        // the lowest PS, so the whole group has to be found from its oldest member.
        first = first ? first : id;
    }
    TDctTest dct(0);
    ASSERT_TRUE(dct.LoadStandardImages(table, first, 20));
    EXPECT_EQ(dct.High(), 13);
}

// The cut extent takes the largest picture and the largest allowed offsets, each at most 3 mm.
TEST(DctTest, SearchExtentCapsOffsets)
{
    // Width and height offsets are maximised separately: in the second case 1.5 comes from the
    // second row and 2.0 from the first. The first case is cut from 5.0 to 3.0, and the third sits
    // at the cap and just below it.
    const struct
    {
        double dx1, dy1, dx2, dy2;
        double maxDx, maxDy;
    } cases[] = {{5.0, 5.0, 1.0, 1.0, 3.0, 3.0}, {0.5, 2.0, 1.5, 0.2, 1.5, 2.0}, {3.0, 2.9, 0, 0, 3.0, 2.9}};
    for (const auto &c : cases) {
        TdsStandardImg table;
        OpenTable(table);
        StdRow row;
        row.gp = 1;
        row.dx = c.dx1;
        row.dy = c.dy1;
        // Together with the 40 x 10 picture below, the expected extent is 40 x 30, a size neither
        // picture has, so taking the largest picture as a whole would fail.
        row.picture = Textured(1, 20, 30);
        const int id = AddRow(table, row);
        row.dx = c.dx2;
        row.dy = c.dy2;
        row.picture = Textured(2, 40, 10);
        AddRow(table, row);
        TDctTest dct(0);
        ASSERT_TRUE(dct.LoadStandardImages(table, id, 20));
        int w = 0, h = 0;
        double dx = 0, dy = 0;
        dct.GetSearchExtent(w, h, dx, dy);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 30);
        EXPECT_DOUBLE_EQ(dx, c.maxDx);
        EXPECT_DOUBLE_EQ(dy, c.maxDy);
    }
}

// Learning raises the sample count up to 125 and stores the new learned picture; with the
// question asked and refused nothing is stored.
TEST(DctTest, LearningStoresSampleUpToLimit)
{
    // At 125 the count stands still, yet the sample is still learned and the stored picture
    // changes. The last two rows differ in the answer alone: refusing must leave count, picture
    // and modified flag as they were.
    const struct
    {
        int studyQty;
        bool ask;
        bool answer;
        bool learned;
        int after;
    } cases[] = {{4, false, false, true, 5},
                 {124, false, false, true, 125},
                 {125, false, false, true, 125},
                 {4, true, false, false, 4},
                 {4, true, true, true, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.studyQty);
        TdsStandardImg table;
        OpenTable(table);
        StdRow row;
        row.picture = Textured(1, 20, 16);
        row.studyQty = c.studyQty;
        row.dpxs = 200; // any learned figures give a limit above 17
        const int id = AddRow(table, row);
        Bitmap24 packedBefore;
        table.GetCachedPackedImage(packedBefore);
        TDctTest dct(9);
        ASSERT_TRUE(dct.LoadStandardImages(table, id, 20));
        tStdImgData rec;
        dct.GetStdImgData(id, rec);
        ScriptedDialogs dialogs;
        dialogs.Answer(c.answer);
        // The flag is global, so it is cleared for each case; otherwise a case that learned would
        // hide a wrong result in the refused one.
        gProgramModified = false;
        EXPECT_EQ(dct.LearnStandardImage(table, Noisy(row.picture, 9, 10), rec, 0, c.ask), c.learned);
        // The getters below take no ImgID and read the current row, so the table is put back on
        // this row first.
        ASSERT_TRUE(table.Locate(QStringLiteral("ImgID"), id));
        int qty = 0;
        QString ngType;
        table.GetStudyQtyNgType(qty, ngType);
        EXPECT_EQ(qty, c.after);
        EXPECT_EQ(ngType, QStringLiteral("Missing"));
        Bitmap24 packedAfter;
        table.GetCachedPackedImage(packedAfter);
        EXPECT_EQ(packedAfter != packedBefore, c.learned);
        EXPECT_EQ(gProgramModified.load(), c.learned);
        EXPECT_EQ(static_cast<int>(dialogs.Calls().size()), c.ask ? 1 : 0);
        if (c.learned) {
            EXPECT_EQ(rec.StudyQty, c.after);
        }
    }
}

namespace {

// The warnings of the dispatcher's log while it lives.
class DispatchWarnings
{
public:
    // Installing returns the handler that was active, which the destructor puts back. Messages are
    // not passed on to it in between, so the log stays quiet while the object lives.
    DispatchWarnings() { m_previous = qInstallMessageHandler(&DispatchWarnings::Handle); }
    ~DispatchWarnings() { qInstallMessageHandler(m_previous); }
    // Static because a Qt message handler is a plain function without an object. The list
    // therefore outlives each DispatchWarnings, and a test has to clear it before it counts.
    static QStringList &Texts()
    {
        static QStringList texts;
        return texts;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // The category is a C string, so both sides are wrapped to compare the characters and not
        // the pointers.
        if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("aoi.vision.dispatch"))
            Texts() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// A standard that learned from one picture only (registered and learned from the same picture, or
// one sample) is named once in the log however often it is loaded; one that saw two pictures is not.
TEST(DctTest, OnePictureStandardWarnedOnce)
{
    // Each case has a StandardID of its own, because a standard once named is not named again,
    // even by another dispatcher. Case 904 learned the same picture twice but claims 10 samples,
    // and that count keeps it from being warned about.
    const struct
    {
        int standardId;
        int studyQty;
        bool samePicture;
        bool warned;
    } cases[] = {{901, 2, true, true}, {902, 1, true, true}, {903, 2, false, false}, {904, 10, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.standardId);
        DispatchWarnings warnings;
        DispatchWarnings::Texts().clear();
        TdsStandardImg table;
        OpenTable(table);
        StdRow row;
        row.standardId = c.standardId;
        row.picture = Textured(c.standardId, 20, 16);
        ExpandBitmap4x(row.picture, row.packed);
        int count = 0;
        double x = 0, y = 0, score = 0;
        // The first sample stands for the registration, the second for the learning, which is
        // either the same picture or a noisy copy of it.
        AddLearnSample(row.packed, row.picture, count, x, y, score);
        AddLearnSample(row.packed, c.samePicture ? row.picture : Noisy(row.picture, 3, 4), count, x, y,
                       score);
        // Set apart from count, which is 2 in every case, so the row's sample count and the
        // learned picture can be varied independently.
        row.studyQty = c.studyQty;
        const int id = AddRow(table, row);
        // Three separate dispatchers load the same standard, so the memory of what was already
        // named has to be shared between them.
        for (int load = 0; load < 3; ++load) {
            TDctTest dct(load);
            ASSERT_TRUE(dct.LoadStandardImages(table, id, 20));
        }
        EXPECT_EQ(DispatchWarnings::Texts().size(), c.warned ? 1 : 0)
            << DispatchWarnings::Texts().join(QStringLiteral(" | ")).toStdString();
        if (c.warned) {
            EXPECT_TRUE(DispatchWarnings::Texts().value(0).contains(QString::number(c.standardId)));
        }
    }
}

// A body window with one sample (a newly registered standard) is allowed what the same picture
// learned a second time gives, whatever figures it holds; the threshold still scales it.
TEST(InspectLimit, OneSampleAsOnePictureLearnedTwice)
{
    const Bitmap24 picture = Textured(7, 20, 16);
    Bitmap24 packed;
    ExpandBitmap4x(picture, packed);
    int count = 0;
    double dp = 0, ddp = 0, score = 0;
    AddLearnSample(packed, picture, count, dp, ddp, score);
    AddLearnSample(packed, picture, count, dp, ddp, score);
    ASSERT_EQ(count, 2);
    // The limit takes DDP before DP, while AddLearnSample returns DP first. Both are doubles, so
    // swapping them would compile without a word.
    const double twice = GetInspectLimit(QStringLiteral("BODY"), 2, 0, 1, ddp, dp, 5.0);
    // Guards the comparisons below, which would also hold if both limits were zero.
    EXPECT_GT(twice, 20);
    for (const QString kind : {QStringLiteral("BODY"), QStringLiteral("IC"), QStringLiteral("OTHER")}) {
        SCOPED_TRACE(kind.toStdString());
        // Figures of 0 and 0 and of 3 and 9 must give the same limit, as they are ignored with one
        // sample. Halving the threshold halves the limit, and with no sample at all the limit is 0
        // whatever the figures.
        EXPECT_NEAR(GetInspectLimit(kind, 1, 0, 1, 0, 0, 5.0), twice, 1e-6);
        EXPECT_NEAR(GetInspectLimit(kind, 1, 0, 1, 3, 9, 5.0), twice, 1e-6);
        EXPECT_NEAR(GetInspectLimit(kind, 1, 0, 0.5, 0, 0, 5.0), twice / 2, 1e-6);
        EXPECT_EQ(GetInspectLimit(kind, 0, 0, 1, 3, 9, 5.0), 0);
    }
}

// Limits by kind, with the threshold, the sample count and the learned figures.
TEST(InspectLimit, ByKind)
{
    // The values b, t, d and e are passed in that order after the count. SHORT keeps its fixed 0.1
    // even with 9 everywhere, CHIP with a threshold of 1.5 gives 15, and IC without samples gives
    // 0 despite its learned figures. The BODY row shows that a threshold of -1 still gives a
    // positive limit, 23.1.
    const struct
    {
        const char *kind;
        int count;
        double b, t, d, e;
        double limit;
    } cases[] = {
        {"OCV", 0, 0, 2, 0, 0, 20},     {"EDGE", 0, 0, 2, 0, 0, 20},       {"OCR", 0, 0, 2, 0, 0, 30},
        {"SILK", 0, 0, 2, 0, 0, 26},    {"HOLE", 0, 0, 2, 0, 0, 26},       {"SHORT", 9, 9, 9, 9, 9, 0.1},
        {"SOLDER", 0, 0, 9, 0, 0, 0.1}, {"SOLDER2", 0, 0, 9, 0, 0, 0.1},   {"BGA", 0, 0, 9, 0, 0, 0.1},
        {"RGLUE", 0, 0, 2, 0, 0, 10},   {"CuImpurity", 0, 3, 2, 0, 0, 16}, {"BADBLOCK", 0, 0, 2, 0, 0, 60},
        {"CREST", 0, 0, 2, 0, 0, 10},   {"CHIP", 0, 0, 1.5, 0, 0, 15},     {"BODY", 3, 0, -1, 0.5, 0.5, 23.1},
        {"IC", 0, 0, 1, 0.5, 0.5, 0},   {"OTHER", 2, 0, 2, 1, 0, 70.4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_NEAR(GetInspectLimit(QString::fromLatin1(c.kind), c.count, c.b, c.t, c.d, c.e, 5.0), c.limit,
                    1e-9);
    }
}
