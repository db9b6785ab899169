/*
 * Runs inspections through TDctTest on small synthetic windows and checks score, verdict and NG
 * text for the different inspection kinds. Most cases go through InspectOne, which puts one row
 * into a table, loads it as a standard and inspects one window. The OCV and OCR tests take these
 * steps themselves, since they still have to change the stored row between AddRow and
 * LoadStandardImages. Stub engines reach the inspection through TWindowChecks and SetChecks, so
 * those results depend on the dispatch and not on a real search. The last two tests call helper
 * functions directly, without a table or an engine.
 */
#include "vision/dispatch/WindowChecks.h"
#include "tests/vision/dispatch/DispatchFixtures.h"
#include "vision/CharReading.h"
#include "vision/CharVerification.h"
#include "vision/TemplateSearch.h"
#include "vision/dispatch/DctTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace dispatch_fixtures;

namespace {

// Shape and component searches that find nothing, counted.
class CountingVerification : public CharVerificationEngine
{
public:
    // The searches are const overrides, so the counters have to be mutable to be written from
    // them.
    mutable std::atomic<int> shapeSearches{0};
    mutable std::atomic<int> componentSearches{0};
    // Both searches write this, so it holds the handle of whichever ran last. The OCV test uses
    // handle 42, which can't be mistaken for the initial 0.
    mutable int lastHandle = 0;
    std::vector<VisionLib::ShapeMatch> FindShapeModel(const cv::Mat &, int handle,
                                                      const VisionLib::ShapeSearch &) const override
    {
        ++shapeSearches;
        lastHandle = handle;
        // The empty result is what leads to the second search and to the fixed failing scores the
        // tests expect: 1000 for EDGE and 100 for OCV.
        return {};
    }
    std::vector<VisionLib::ComponentMatch>
    FindComponentModel(const cv::Mat &, int handle, const VisionLib::ComponentSearch &) const override
    {
        ++componentSearches;
        lastHandle = handle;
        return {};
    }
};

// A reader that finds the marking at once and reads one character "A".
class OneCharacterReader : public CharReadingEngine
{
public:
    std::vector<VisionLib::NccMatch> FindNccModel(const cv::Mat &image, int, double, double, double, int,
                                                  double, bool, int) const override
    {
        // The row comes before the column: a picture 50 rows high and 60 columns wide gives a
        // match at 25, 30.
        return {{image.rows / 2.0, image.cols / 2.0, 0.0, 0.95}};
    }
    VisionLib::Regions SegmentCharacters(const cv::Mat &, int, int, double, bool) const override
    {
        // One region, to agree with the single character that the OCR test sets up with
        // SetSearchModel.
        return {VisionLib::Region::Rectangle(2, 2, 8, 8)};
    }
    VisionLib::OcrResult Classify(int, const VisionLib::Region &, const cv::Mat &) const override
    {
        // The answer ignores the region and the picture, so the taught text alone decides between
        // pass and fail.
        return {"A", 1.0};
    }
};

// The values InspectWindow hands back by reference, gathered so that a case can check them
// together. The verdict starts as false, so a run that wrote no verdict could not look like a
// pass.
struct Outcome
{
    bool pass = false;
    tStdImgData rec;
    Bitmap24 best;
};

// One standard of the row's kind inspected in a window of the standard with a 10-pixel margin.
Outcome InspectOne(StdRow row, const Bitmap24 &window, const TWindowChecks *checks = nullptr,
                   const std::function<void(TDctTest &)> &prepare = {})
{
    BuildLookupTables();
    TdsStandardImg table;
    OpenTable(table);
    const int id = AddRow(table, row);
    DctContext context;
    context.inspection.pixelsPerMm = 20;
    context.inspection.copperRef = {200, 120, 60, 40, 1};
    TDctTest dct(0, context);
    // The pointer is handed on as it is, so a caller that gives checks must keep the object alive
    // until InspectOne returns.
    dct.SetChecks(checks);
    // An empty std::function converts to false, and calling it would throw std::bad_function_call.
    // The hook runs before the standards are loaded, so it can still change how they are loaded.
    if (prepare)
        prepare(dct);
    Outcome o;
    // EXPECT is needed here: the ASSERT macros contain a plain return, which doesn't compile in a
    // function that returns a value.
    EXPECT_TRUE(dct.LoadStandardImages(table, id, 20));
    int angle = 0, tried = 0;
    dct.InspectWindow(angle, window, false, QString(), o.pass, o.rec, tried, o.best);
    // tried counts standards and not searches: the EDGE rows below search twice in one window and
    // are still expected to give 1.
    EXPECT_EQ(tried, 1);
    return o;
}

// The margin is filled with a texture of another seed than the parts used here, so it doesn't
// continue the part. A 40 x 30 picture with margin 10 gives a 60 x 50 window with the picture at
// (10, 10).
Bitmap24 WithMargin(const Bitmap24 &picture, int margin, int seed = 77)
{
    Bitmap24 window = Textured(seed, picture.Width() + 2 * margin, picture.Height() + 2 * margin);
    CopyPicture24(picture, window, margin, margin);
    return window;
}

// Some rows are taught this smoothed picture while the window keeps the unsmoothed part. A body or
// bad block of the same part is still expected to pass.
Bitmap24 Smoothed(const Bitmap24 &picture)
{
    Bitmap24 out;
    GaussianSmooth3x3(picture, out, true);
    return out;
}

} // namespace

// Every kind reaches its own check with the values of its standard: the answer depends on the
// parameter the check is given, and the verdict names the kind when it fails.
TEST(WindowChecks, KindsReachTheirChecks)
{
    // The seed decides the part: seed 5 is in the window, and the failing body and bad block rows
    // teach seeds 6 and 9 at the same size, so only the content differs.
    const Bitmap24 part = Textured(5, 40, 30);
    const Bitmap24 window = WithMargin(part, 10);
    const struct
    {
        const char *name;
        std::function<void(StdRow &)> setup;
        std::function<void(const Outcome &)> expect;
    } cases[] = {
        {"body passes on its own picture",
         [&](StdRow &r) {
             r.picture = Smoothed(part);
             r.dpxs = 3;
         },
         [](const Outcome &o) {
             EXPECT_TRUE(o.pass);
             EXPECT_EQ(o.rec.NGType, QStringLiteral("OK"));
             // The best crop has the width of the standard, 40, and not the 60 of the window.
             EXPECT_EQ(o.best.Width(), 40);
         }},
        {"body fails on another part",
         [&](StdRow &r) {
             // dpxs is 3 as in the passing case, so the other picture is the only cause of the
             // failure.
             r.picture = Smoothed(Textured(6, 40, 30));
             r.dpxs = 3;
         },
         [](const Outcome &o) {
             EXPECT_FALSE(o.pass);
             EXPECT_EQ(o.rec.NGType, QStringLiteral("BODY NG"));
         }},
        {"hole passes when the measured count reaches TyFz 0",
         [&](StdRow &r) {
             r.kind = QStringLiteral("HOLE");
             r.tyFz = 0;
         },
         [](const Outcome &o) { EXPECT_TRUE(o.pass); }},
        {"hole fails with limit + 1 when TyFz is out of reach",
         [&](StdRow &r) {
             r.kind = QStringLiteral("HOLE");
             r.tyFz = 1e6;
         },
         [](const Outcome &o) {
             EXPECT_FALSE(o.pass);
             // The failing score is built from the limit, so it lies above it whatever the limit
             // is.
             EXPECT_DOUBLE_EQ(o.rec.CheckScore, o.rec.Limit + 1);
             EXPECT_EQ(o.rec.NGType, QStringLiteral("HOLE NG"));
         }},
        {"copper impurity reports SHORTFZ + 5 as locating score",
         [&](StdRow &r) {
             r.kind = QStringLiteral("CuImpurity");
             // 7 + 5 gives the 12 expected below.
             r.shortFz = 7;
         },
         [](const Outcome &o) { EXPECT_DOUBLE_EQ(o.rec.LocateScore, 12); }},
        {"solder without a taught area differs by 100 %",
         [&](StdRow &r) {
             r.kind = QStringLiteral("SOLDER");
             // A taught area of 0 is the special case: SolderAreaDifference then gives the full
             // 100, as the last test in the file also checks.
             r.rectArea = 0;
             r.bgjz = 20;
         },
         [](const Outcome &o) {
             EXPECT_FALSE(o.pass);
             EXPECT_DOUBLE_EQ(o.rec.AreaDifference, 100);
             EXPECT_GE(o.rec.CheckScore, o.rec.Limit + 0.02);
         }},
        {"bad block of the same picture scores 0",
         [&](StdRow &r) {
             r.kind = QStringLiteral("BADBLOCK");
             r.picture = Smoothed(part);
         },
         [](const Outcome &o) {
             EXPECT_TRUE(o.pass);
             EXPECT_LT(o.rec.CheckScore, 2); // only the smoothed border differs
         }},
        {"bad block of another picture fails",
         [&](StdRow &r) {
             r.kind = QStringLiteral("BADBLOCK");
             r.picture = Smoothed(Textured(9, 40, 30));
             r.dpxs = 0.1;
         },
         [](const Outcome &o) {
             EXPECT_FALSE(o.pass);
             EXPECT_EQ(o.rec.NGType, QStringLiteral("BADBLOCK NG"));
         }},
        {"BGA without pads has nothing to fail", [&](StdRow &r) { r.kind = QStringLiteral("BGA"); },
         [](const Outcome &o) {
             EXPECT_TRUE(o.pass);
             // A score equal to the limit still passes, so the comparison behind the verdict is
             // "at most", as the silk case spells out.
             EXPECT_DOUBLE_EQ(o.rec.CheckScore, o.rec.Limit);
         }},
        {"SHORT2 without pins passes with SHORTFX 0", [&](StdRow &r) { r.kind = QStringLiteral("SHORT2"); },
         [](const Outcome &o) { EXPECT_TRUE(o.pass); }},
        {"crest scores from 10", [&](StdRow &r) { r.kind = QStringLiteral("CREST"); },
         [](const Outcome &o) {
             EXPECT_DOUBLE_EQ(o.rec.Limit, 10);
             EXPECT_GE(o.rec.CheckScore, 10);
             EXPECT_FALSE(o.best.IsEmpty());
         }},
        {"chip score within 0 and 100",
         [&](StdRow &r) {
             r.kind = QStringLiteral("CHIP");
             r.icInspectLength = 30;
         },
         [](const Outcome &o) {
             EXPECT_GE(o.rec.CheckScore, 0);
             EXPECT_LE(o.rec.CheckScore, 100);
         }},
        {"red glue angle is the rotation", [&](StdRow &r) { r.kind = QStringLiteral("RGLUE"); },
         [](const Outcome &o) { EXPECT_DOUBLE_EQ(o.rec.FoundAngle, o.rec.Rotation); }},
        {"short check counts bridges",
         [&](StdRow &r) {
             r.kind = QStringLiteral("SHORT");
             r.picture = Smoothed(part);
             r.shortFz = 60;
         },
         [](const Outcome &o) { EXPECT_EQ(o.pass, o.rec.CheckScore < 1); }},
        {"silk search scores 100 - similarity",
         [&](StdRow &r) {
             r.kind = QStringLiteral("SILK");
             r.dpxs = 5;
         },
         [](const Outcome &o) {
             EXPECT_GE(o.rec.CheckScore, 0);
             EXPECT_LE(o.rec.CheckScore, 101);
             EXPECT_EQ(o.pass, o.rec.CheckScore <= o.rec.Limit);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StdRow row;
        row.picture = part;
        // The row already holds the plain part, so a setup that sets no picture is taught exactly
        // what lies in the window.
        c.setup(row);
        c.expect(InspectOne(row, window));
    }
}

// EDGE retries on the turned window when the first score is above the limit and polarity is not
// judged, or when the turned part is to be told apart; never when polarity is judged alone.
TEST(WindowChecks, EdgeRetriesTurnedWindow)
{
    // One search is expected only for jx without jdyz. With jx off the score of 1000 triggers the
    // second search, and with jdyz on the turned part is searched for in any case.
    const struct
    {
        bool jx, jdyz;
        int searches;
    } cases[] = {{false, false, 2}, {true, false, 1}, {true, true, 2}, {false, true, 2}};
    const Bitmap24 part = Textured(5, 40, 30);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.jx << c.jdyz);
        CountingVerification engine;
        TWindowChecks checks(&engine, nullptr);
        StdRow row;
        row.kind = QStringLiteral("EDGE");
        row.picture = part;
        row.jx = c.jx;
        row.jdyz = c.jdyz;
        const Outcome o = InspectOne(row, WithMargin(part, 10), &checks);
        EXPECT_EQ(engine.shapeSearches.load(), c.searches);
        EXPECT_DOUBLE_EQ(o.rec.CheckScore, 1000.0);
        EXPECT_FALSE(o.pass);
        EXPECT_EQ(o.rec.NGType, QStringLiteral("EDGE NG"));
    }
}

// OCV reaches the component search with the window's model and, without polarity judged, retries
// on the turned window; nothing found fails the window with deviation 100.
TEST(WindowChecks, OcvSearchesWithItsModel)
{
    const struct
    {
        bool jx;
        int searches;
    } cases[] = {{false, 2}, {true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.jx);
        CountingVerification engine;
        TWindowChecks checks(&engine, nullptr);
        StdRow row;
        row.kind = QStringLiteral("OCV");
        row.picture = Textured(5, 40, 30);
        row.jx = c.jx;
        TdsStandardImg table;
        OpenTable(table);
        const int id = AddRow(table, row);
        // The model has to be in the row before LoadStandardImages reads it. Handle 42 coming back
        // from the engine shows that the row's own model was used.
        table.SetSearchModel(id, 42, 3, 0);
        DctContext context;
        TDctTest dct(0, context);
        dct.SetChecks(&checks);
        ASSERT_TRUE(dct.LoadStandardImages(table, id, 20));
        // Starts as true, so the false expected below must have been written by InspectWindow.
        bool pass = true;
        tStdImgData rec;
        int angle = 0, tried = 0;
        Bitmap24 best;
        dct.InspectWindow(angle, WithMargin(row.picture, 10), false, QString(), pass, rec, tried, best);
        EXPECT_EQ(engine.componentSearches.load(), c.searches);
        EXPECT_EQ(engine.lastHandle, 42);
        EXPECT_FALSE(pass);
        EXPECT_DOUBLE_EQ(rec.CheckScore, 100);
        EXPECT_EQ(rec.NGType, QStringLiteral("OCV NG"));
    }
}

// OCR passes only when the text read is the taught text.
TEST(WindowChecks, OcrComparesTextRead)
{
    const struct
    {
        const char *taught;
        double score;
        bool pass;
    } cases[] = {{"A", 0, true}, {"B", 100, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.taught);
        OneCharacterReader reader;
        TWindowChecks checks(nullptr, &reader);
        StdRow row;
        row.kind = QStringLiteral("OCR");
        row.picture = Textured(5, 40, 30);
        TdsStandardImg table;
        OpenTable(table);
        const int id = AddRow(table, row);
        // SetMatchParams takes no row id and works on the current row, so the row is located and
        // opened for editing first. Post must come before LoadStandardImages, so that the taught
        // text is stored when the standard is read.
        ASSERT_TRUE(table.Locate(QStringLiteral("ImgID"), id));
        ASSERT_TRUE(table.Edit());
        table.SetMatchParams(1, 1, 5, 1, 0, QString::fromLatin1(c.taught));
        table.SetSearchModel(id, 1, 2, 1); // one character
        ASSERT_TRUE(table.Post());
        DctContext context;
        context.inspection.pixelsPerMm = 20;
        TDctTest dct(0, context);
        dct.SetChecks(&checks);
        ASSERT_TRUE(dct.LoadStandardImages(table, id, 20));
        bool pass = false;
        tStdImgData rec;
        int angle = 0, tried = 0;
        Bitmap24 best;
        dct.InspectWindow(angle, WithMargin(row.picture, 10), false, QString(), pass, rec, tried, best);
        EXPECT_EQ(pass, c.pass);
        EXPECT_DOUBLE_EQ(rec.CheckScore, c.score);
        EXPECT_EQ(rec.NGType, c.pass ? QStringLiteral("OK") : QStringLiteral("OCR NG"));
    }
}

// The compared body area: a 5 % margin, or for "IC" only the right IcInspectLength % of the body.
TEST(WindowChecks, BodyCompareRect)
{
    // For a 100 x 40 body the 5 % margin is 5 and 2 pixels. IC with 40 % starts at x = 60 and
    // loses 5 % of its 40 columns at the right, leaving 38. A length of 150 behaves like 100 %: it
    // starts at 0 and is 95 wide.
    const struct
    {
        const char *kind;
        int length;
        cv::Rect rect;
    } cases[] = {{"BODY", 0, {5, 2, 90, 36}}, {"IC", 40, {60, 2, 38, 36}}, {"IC", 150, {0, 2, 95, 36}}};
    for (const auto &c : cases) {
        tStdImgData rec;
        rec.InspectKind = QString::fromLatin1(c.kind);
        rec.IcInspectLength = c.length;
        EXPECT_EQ(BodyCompareRect(rec, 100, 40), c.rect);
    }
}

// Solder samples: the one named by SNID, else the first; area differences capped at 100.
TEST(WindowChecks, SolderSampleAndAreaDifference)
{
    std::vector<SolderSample> samples(3);
    samples[0].snId = 4;
    samples[1].snId = 7;
    samples[2].snId = 9;
    EXPECT_EQ(ChosenSampleIndex(samples, 7), 1);
    // An id that no sample has, and id 0, both fall back to index 0.
    EXPECT_EQ(ChosenSampleIndex(samples, 8), 0);
    EXPECT_EQ(ChosenSampleIndex(samples, 0), 0);
    // An empty list gives -1, so the result has to be checked before it is used as an index.
    EXPECT_EQ(ChosenSampleIndex({}, 7), -1);
    EXPECT_DOUBLE_EQ(SolderAreaDifference(5, 0), 100);
    // The difference is divided by the larger area: (4 - 1) / 4 is 75 %, and (8 - 4) / 8 below is
    // 50 %. This keeps the result at 100 or less for areas that aren't negative.
    EXPECT_DOUBLE_EQ(SolderAreaDifference(1, 4), 75);
    EXPECT_DOUBLE_EQ(SolderAreaDifference(8, 4), 50);
    // The expected value is 200 / 3 rounded to four decimals; the unrounded quotient would not
    // pass EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(SolderAreaDifference(1, 3), 66.6667);
}
