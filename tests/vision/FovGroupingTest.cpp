#include "vision/FovGrouping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

// Uniform in [lo, hi] from the raw generator output, the same on every standard library.
int Uniform(std::mt19937 &random, int lo, int hi)
{
    return lo + static_cast<int>(random() % static_cast<uint32_t>(hi - lo + 1));
}

Tframe Frame(int l, int t, int r, int b, int tag = -1)
{
    return Tframe{l, t, b, r, tag};
}

struct Grouped
{
    Tframes frames;
    tjts centres;
    int count = -1;
    std::vector<TminR> boxes;
    int64_t prunes = 0;
};

Grouped Group(int w, int h, Tframes frames)
{
    Grouped g;
    g.frames = std::move(frames);
    TFovGrouping grouping;
    grouping.FovGrouping(w, h, g.frames, g.centres, g.count);
    g.boxes = grouping.Boxes();
    g.prunes = grouping.PruneCount();
    return g;
}

bool Inside(const Tframe &f, const TminR &b)
{
    return f.L >= b.L && f.T >= b.T && f.R <= b.R && f.B <= b.B;
}

// A random side: frames of mixed sizes, a few larger than the field, a few left alone or excluded.
Tframes RandomFrames(std::mt19937 &random, int count, int w, int h, int area)
{
    Tframes frames;
    for (int i = 0; i < count; ++i) {
        const int fw = Uniform(random, 0, w + w / 8);
        const int fh = Uniform(random, 0, h + h / 8);
        const int x = Uniform(random, -area / 4, area);
        const int y = Uniform(random, -area / 4, area);
        const int pick = Uniform(random, 0, 19);
        const int tag = pick == 0 ? -2 : pick == 1 ? -4 : pick == 2 ? 5 : -1;
        frames.push_back(Frame(x, y, x + fw, y + fh, tag));
    }
    return frames;
}

// The candidate boxes of the seed as the grouping rules state them, with one flag per possible
// field edge and every flagged field tried in turn.
std::vector<TminR> LiteralCandidates(int w, int h, const std::vector<TminR> &work,
                                     const std::vector<bool> &free)
{
    int seed = -1;
    for (size_t i = 0; i < work.size(); ++i)
        if (free[i] && (seed < 0 || work[i].L < work[seed].L))
            seed = static_cast<int>(i);
    std::vector<TminR> boxes;
    if (seed < 0)
        return boxes;
    const TminR s = work[seed];
    const int x0 = s.R - w;
    const int y0 = s.B - h;
    std::vector<bool> xFlags(s.L - x0 + 1, false);
    std::vector<bool> yFlags(s.T - y0 + 1, false);
    xFlags[s.L - x0] = true;
    yFlags[s.T - y0] = true;
    std::vector<int> chain;
    for (size_t i = 0; i < work.size(); ++i) {
        const TminR &f = work[i];
        if (static_cast<int>(i) == seed || !free[i] || f.L < x0 || f.R > s.L + w || f.T < y0 || f.B > s.T + h)
            continue;
        chain.push_back(static_cast<int>(i));
        for (int x : {f.L, f.R, f.L - w, f.L + w, f.R - w, f.R + w})
            if (x >= x0 && x <= s.L)
                xFlags[x - x0] = true;
        for (int y : {f.T, f.B, f.T - h, f.T + h, f.B - h, f.B + h})
            if (y >= y0 && y <= s.T)
                yFlags[y - y0] = true;
    }
    for (size_t i = 0; i < xFlags.size(); ++i) {
        if (!xFlags[i])
            continue;
        for (size_t j = 0; j < yFlags.size(); ++j) {
            if (!yFlags[j])
                continue;
            const int left = x0 + static_cast<int>(i);
            const int top = y0 + static_cast<int>(j);
            TminR box = s;
            for (int c : chain) {
                const TminR &f = work[c];
                if (f.L >= left && f.R <= left + w && f.T >= top && f.B <= top + h)
                    box = TminR{std::min(box.L, f.L), std::min(box.T, f.T), std::max(box.R, f.R),
                                std::max(box.B, f.B)};
            }
            bool covered = false;
            for (const TminR &b : boxes)
                covered = covered || (b.L <= box.L && b.T <= box.T && b.R >= box.R && b.B >= box.B);
            if (covered)
                continue;
            std::vector<TminR> kept;
            for (const TminR &b : boxes)
                if (!(box.L <= b.L && box.T <= b.T && box.R >= b.R && box.B >= b.B))
                    kept.push_back(b);
            kept.push_back(box);
            boxes = kept;
        }
    }
    return boxes;
}

} // namespace

// The cases the grouping rules single out: empty input, too-large frames, frames left alone,
// frames sharing a field (centred on their bounding box, halves to even) and frames that cannot.
TEST(FovGroupingTest, EdgeCases)
{
    const struct
    {
        const char *name;
        int w, h;
        Tframes frames;
        int count;
        std::vector<int> tags;
        tjts centres;
    } cases[] = {
        {"empty", 10, 10, {}, 0, {}, {}},
        {"too wide", 10, 10, {Frame(0, 0, 11, 5)}, 0, {0}, {}},
        {"too tall", 10, 10, {Frame(0, 0, 5, 11)}, 0, {0}, {}},
        {"left alone", 10, 10, {Frame(0, 0, 2, 2, -2), Frame(1, 1, 3, 3)}, 1, {-2, 1}, {{2, 2, 0}}},
        {"excluded", 10, 10, {Frame(0, 0, 2, 2, -3), Frame(0, 0, 2, 2, -7)}, 0, {0, 0}, {}},
        {"two share a field", 10, 10, {Frame(0, 0, 4, 4), Frame(5, 5, 9, 9)}, 1, {1, 1}, {{4, 4, 0}}},
        {"union too wide",
         10,
         10,
         {Frame(0, 0, 4, 4), Frame(8, 0, 12, 4)},
         2,
         {1, 2},
         {{2, 2, 0}, {10, 2, 0}}},
        {"union too tall",
         10,
         10,
         {Frame(0, 0, 4, 4), Frame(0, 7, 4, 11)},
         2,
         {1, 2},
         {{2, 2, 0}, {2, 9, 0}}},
        {"tag above -1 is grouped", 10, 10, {Frame(3, 3, 5, 5, 7)}, 1, {1}, {{4, 4, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Grouped g = Group(c.w, c.h, c.frames);
        EXPECT_EQ(g.count, c.count);
        EXPECT_EQ(g.centres, c.centres);
        ASSERT_EQ(g.frames.size(), c.tags.size());
        for (size_t i = 0; i < c.tags.size(); ++i)
            EXPECT_EQ(g.frames[i].Tag, c.tags[i]) << "frame " << i;
    }
}

// A frame exactly as wide (or as tall) as the field fits one field; one unit more does not.
TEST(FovGroupingTest, FrameOfFieldSizeFits)
{
    const struct
    {
        Tframe frame;
        int count;
        int tag;
    } cases[] = {
        {Frame(100, 50, 140, 60), 1, 1}, {Frame(100, 50, 110, 80), 1, 1}, {Frame(100, 50, 140, 80), 1, 1},
        {Frame(100, 50, 141, 60), 0, 0}, {Frame(100, 50, 110, 81), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame.R - c.frame.L);
        const Grouped g = Group(40, 30, {c.frame});
        EXPECT_EQ(g.count, c.count);
        EXPECT_EQ(g.frames[0].Tag, c.tag);
        if (g.count == 1) {
            EXPECT_EQ(g.boxes[0], (TminR{c.frame.L, c.frame.T, c.frame.R, c.frame.B}));
        }
    }
}

// The seed is the free frame with the smallest left edge, the lowest index on ties.
TEST(FovGroupingTest, SeedIsLeftmostFreeFrameLowestIndexFirst)
{
    Tframes frames{Frame(5, 0, 6, 1), Frame(2, 9, 3, 10), Frame(2, 0, 3, 1), Frame(8, 0, 9, 1)};
    TFovGrouping g;
    g.PrepareWork(20, 20, frames);
    EXPECT_EQ(g.FindSeedFrame(), 1);
    TminR box{2, 9, 3, 10};
    g.AbsorbFrames(box); // takes every frame: they all fit one field
    EXPECT_EQ(g.FindSeedFrame(), -1);
    g.ReleaseFrames(TminR{2, 0, 6, 1});
    EXPECT_EQ(g.FindSeedFrame(), 2);
}

// Absorbing goes through the free frames in index order and each frame must fit together with
// everything absorbed before it, so the order decides which of two incompatible frames joins.
TEST(FovGroupingTest, AbsorbRecomputesReachAfterEachFrame)
{
    const struct
    {
        const char *name;
        Tframes frames;
        std::vector<bool> free;
        TminR box;
    } cases[] = {
        {"right one first",
         {Frame(0, 0, 2, 2), Frame(8, 0, 9, 2), Frame(-5, 0, -4, 2)},
         {false, false, true},
         {0, 0, 9, 2}},
        {"left one first",
         {Frame(0, 0, 2, 2), Frame(-5, 0, -4, 2), Frame(8, 0, 9, 2)},
         {false, false, true},
         {-5, 0, 2, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tframes frames = c.frames;
        TFovGrouping g;
        g.PrepareWork(10, 10, frames);
        TminR box{0, 0, 2, 2};
        g.AbsorbFrames(box);
        EXPECT_EQ(box, c.box);
        for (int i = 0; i < g.WorkCount(); ++i)
            EXPECT_EQ(g.IsFree(i), c.free[i]) << "frame " << i;
    }
}

// Releasing a box frees the grouped frames wholly inside it and no others.
TEST(FovGroupingTest, ReleaseFreesOnlyFramesWhollyInside)
{
    Tframes frames{Frame(0, 0, 2, 2), Frame(3, 0, 5, 2), Frame(4, 4, 7, 7)};
    TFovGrouping g;
    g.PrepareWork(10, 10, frames);
    TminR all{0, 0, 2, 2};
    g.AbsorbFrames(all);
    ASSERT_EQ(all, (TminR{0, 0, 7, 7}));
    g.ReleaseFrames(TminR{0, 0, 5, 5});
    EXPECT_TRUE(g.IsFree(0));
    EXPECT_TRUE(g.IsFree(1));
    EXPECT_FALSE(g.IsFree(2));
}

// Worked by hand: the seed A with B to its upper right and C below it, B and C too far apart
// for one field. The candidates are A+C then A+B; the search takes A+B first (the last
// candidate), then C alone, and finds nothing better through A+C.
TEST(FovGroupingTest, HandWorkedCandidatesAndSearch)
{
    const Tframes input{Frame(0, 0, 2, 2), Frame(5, -4, 7, -2), Frame(0, 5, 2, 7)};
    Tframes frames = input;
    TFovGrouping g;
    g.PrepareWork(7, 7, frames);
    g.BuildCandidateBoxes(0);
    ASSERT_EQ(g.Level(0).Count, 2);
    EXPECT_EQ(g.Level(0).Boxes[0], (TminR{0, 0, 2, 7}));
    EXPECT_EQ(g.Level(0).Boxes[1], (TminR{0, -4, 7, 2}));

    const Grouped r = Group(7, 7, input);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.centres, (tjts{{4, -1, 0}, {1, 6, 0}}));
    EXPECT_EQ(r.frames[0].Tag, 1);
    EXPECT_EQ(r.frames[1].Tag, 1);
    EXPECT_EQ(r.frames[2].Tag, 2);
    EXPECT_EQ(r.prunes, 1);
}

// The candidate boxes equal those of the rules read literally (a flag per possible field edge,
// every flagged field tried), in the same order, for random sides and random search states.
TEST(FovGroupingTest, CandidatesMatchLiteralRules)
{
    std::mt19937 random(4711);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int w = Uniform(random, 5, 40);
        const int h = Uniform(random, 5, 40);
        Tframes frames = RandomFrames(random, Uniform(random, 1, 40), w, h, Uniform(random, 10, 120));
        TFovGrouping g;
        g.PrepareWork(w, h, frames);
        std::vector<TminR> work;
        for (const Tframe &f : frames)
            if (f.Tag >= 0)
                work.push_back(TminR{f.L, f.T, f.R, f.B});
        for (int level = 0; level < g.WorkCount(); ++level) {
            std::vector<bool> free(work.size());
            for (size_t i = 0; i < work.size(); ++i)
                free[i] = g.IsFree(static_cast<int>(i));
            g.BuildCandidateBoxes(level);
            const std::vector<TminR> expected = LiteralCandidates(w, h, work, free);
            ASSERT_EQ(g.Level(level).Boxes, expected);
            if (g.Level(level).Count == 0)
                break;
            // Go on from a random candidate rather than the last one.
            TminR box = g.Level(level).Boxes[Uniform(random, 0, g.Level(level).Count - 1)];
            g.AbsorbFrames(box);
        }
    }
}

// On random sides every frame that fits a field is inside its field box, every box is at most
// W x H, centres are the rounded middles of the boxes, too-large and excluded frames get 0 and
// frames left alone keep -2.
TEST(FovGroupingTest, RandomSidesAreCoveredByFieldsOfFieldSize)
{
    std::mt19937 random(90210);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int w = Uniform(random, 8, 80);
        const int h = Uniform(random, 8, 80);
        const Tframes input = RandomFrames(random, Uniform(random, 0, 80), w, h, Uniform(random, 20, 300));
        const Grouped g = Group(w, h, input);
        ASSERT_EQ(g.count, static_cast<int>(g.boxes.size()));
        ASSERT_EQ(g.centres.size(), g.boxes.size());
        for (int i = 0; i < g.count; ++i) {
            const TminR &b = g.boxes[i];
            EXPECT_LE(b.R - b.L, w);
            EXPECT_LE(b.B - b.T, h);
            EXPECT_EQ(g.centres[i].X, static_cast<int>(std::nearbyint((b.L + b.R) / 2.0)));
            EXPECT_EQ(g.centres[i].Y, static_cast<int>(std::nearbyint((b.T + b.B) / 2.0)));
            EXPECT_EQ(g.centres[i].Order, 0);
        }
        for (size_t i = 0; i < input.size(); ++i) {
            const Tframe &in = input[i];
            const Tframe &out = g.frames[i];
            const bool fits = in.R - in.L <= w && in.B - in.T <= h;
            if (in.Tag == -2) {
                EXPECT_EQ(out.Tag, -2);
            } else if (in.Tag < -2 || !fits) {
                EXPECT_EQ(out.Tag, 0);
            } else {
                ASSERT_GE(out.Tag, 1) << "frame " << i;
                ASSERT_LE(out.Tag, g.count);
                EXPECT_TRUE(Inside(out, g.boxes[out.Tag - 1])) << "frame " << i;
                // The field of the first box that holds the frame.
                for (int k = 0; k < out.Tag - 1; ++k)
                    EXPECT_FALSE(Inside(out, g.boxes[k]));
            }
        }
    }
}

// Groupings are deterministic, also when two run at once on separate threads.
TEST(FovGroupingTest, DeterministicAndIndependentInstances)
{
    std::mt19937 random(31337);
    const Tframes a = RandomFrames(random, 300, 120, 90, 800);
    const Tframes b = RandomFrames(random, 250, 100, 100, 700);
    const Grouped aAlone = Group(120, 90, a);
    const Grouped bAlone = Group(100, 100, b);
    Grouped aThread;
    Grouped bThread;
    std::thread first([&] { aThread = Group(120, 90, a); });
    std::thread second([&] { bThread = Group(100, 100, b); });
    first.join();
    second.join();
    for (const auto &[alone, threaded] : {std::pair{&aAlone, &aThread}, std::pair{&bAlone, &bThread}}) {
        EXPECT_EQ(alone->count, threaded->count);
        EXPECT_EQ(alone->centres, threaded->centres);
        EXPECT_EQ(alone->boxes, threaded->boxes);
        EXPECT_EQ(alone->prunes, threaded->prunes);
        ASSERT_EQ(alone->frames.size(), threaded->frames.size());
        for (size_t i = 0; i < alone->frames.size(); ++i)
            EXPECT_EQ(alone->frames[i].Tag, threaded->frames[i].Tag);
    }
}

// A large side ends the search after the prune limit without improvement; a small one is
// searched to the end below it.
TEST(FovGroupingTest, PruneLimitEndsLargeSearches)
{
    std::mt19937 random(2024);
    Tframes large;
    for (int i = 0; i < 400; ++i) {
        const int x = Uniform(random, 0, 3000);
        const int y = Uniform(random, 0, 2500);
        large.push_back(Frame(x, y, x + Uniform(random, 5, 80), y + Uniform(random, 5, 80)));
    }
    TFovGrouping g;
    tjts centres;
    int count = 0;
    g.FovGrouping(480, 360, large, centres, count);
    EXPECT_EQ(g.PrunesSinceImprovement(), TFovGrouping::kPruneLimit + 1);
    EXPECT_GT(count, 0);

    Tframes small{Frame(0, 0, 2, 2), Frame(5, -4, 7, -2), Frame(0, 5, 2, 7)};
    g.FovGrouping(7, 7, small, centres, count);
    EXPECT_LE(g.PrunesSinceImprovement(), TFovGrouping::kPruneLimit);
}

// Coordinates and field sizes at the ends of the integer range group without overflow.
TEST(FovGroupingTest, ExtremeCoordinates)
{
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    const Grouped wide =
        Group(big, big, {Frame(small, small, small + 5, small + 5), Frame(big - 5, big - 5, big, big)});
    EXPECT_EQ(wide.count, 2);
    EXPECT_EQ(wide.frames[0].Tag, 1);
    EXPECT_EQ(wide.frames[1].Tag, 2);
    const Grouped whole = Group(big, big, {Frame(small, 0, 0, 1), Frame(-1, 0, big - 1, 1)});
    EXPECT_EQ(whole.count, 1); // the first is one unit wider than the field
    EXPECT_EQ(whole.frames[0].Tag, 0);
    EXPECT_EQ(whole.frames[1].Tag, 1);
    const Grouped none = Group(-1, -1, {Frame(0, 0, 0, 0)});
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.frames[0].Tag, 0);
}
