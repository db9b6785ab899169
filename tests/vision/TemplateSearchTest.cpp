#include "vision/TemplateSearch.h"

#include "vision/BitmapPrimitives.h"
#include "vision/TemplateSearchReference.h"

#include "tests/support/RandomPicture.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <random>
#include <thread>
#include <vector>

namespace {

struct Found
{
    uint32_t score = 0;
    int x = -1;
    int y = -1;
    double dx = -1;
    double dy = -1;
    bool operator==(const Found &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Found &f)
{
    return out << "score " << f.score << " at (" << f.x << ", " << f.y << ") offset (" << f.dx << ", " << f.dy
               << ")";
}

Found Search(const Bitmap24 &image, const Bitmap24 &templ, bool correlation, int levels, uint32_t score = 0)
{
    Found f;
    f.score = score;
    MatchTemplate(image, templ, f.score, f.x, f.y, f.dx, f.dy, correlation, levels);
    return f;
}

Found SearchPrepared(const Bitmap24 &image, const PreparedTemplate &templ, bool correlation, int levels,
                     uint32_t score = 0)
{
    Found f;
    f.score = score;
    MatchTemplate(image, templ, f.score, f.x, f.y, f.dx, f.dy, correlation, levels);
    return f;
}

Found SearchReference(const Bitmap24 &image, const Bitmap24 &templ, bool correlation, int levels,
                      uint32_t score = 0)
{
    Found f;
    f.score = score;
    MatchTemplateReference(image, templ, f.score, f.x, f.y, f.dx, f.dy, correlation, levels);
    return f;
}

Bitmap24 Cut(const Bitmap24 &picture, int x, int y, int width, int height)
{
    return Bitmap24(picture.View()(cv::Rect(x, y, width, height)).clone());
}

// A board-like picture: grey ground, a darker body rectangle with a bright mark in one corner.
Bitmap24 DrawComponent(int width, int height, int left, int top, int bodyW, int bodyH)
{
    Bitmap24 picture(width, height);
    picture.View().setTo(cv::Scalar(90, 110, 100));
    cv::rectangle(picture.View(), cv::Rect(left, top, bodyW, bodyH), cv::Scalar(30, 40, 35), cv::FILLED);
    cv::rectangle(picture.View(), cv::Rect(left + 3, top + 3, bodyW / 4, bodyH / 4),
                  cv::Scalar(220, 230, 240), cv::FILLED);
    return picture;
}

// The template reduced level after level by the plain block means.
Bitmap24 ReducedByReference(const Bitmap24 &templ, const std::vector<std::pair<int, int>> &factors)
{
    Bitmap24 level = templ;
    for (const auto &[fx, fy] : factors)
        DownsampleBlocksReference(level, level, fx, fy);
    return level;
}

} // namespace

// A template of the image's size, or larger in either axis, is not searched: position and offsets
// 0, the score as passed in.
TEST(TemplateSearch, NoRoomLeavesScore)
{
    std::mt19937 rng(1);
    const Bitmap24 image = RandomPicture(rng, 40, 30);
    const struct
    {
        int templW, templH;
        bool correlation;
        uint32_t score;
    } cases[] = {
        {40, 30, false, 1234}, {40, 30, true, 77}, {41, 10, false, 5}, {10, 31, true, 0}, {40, 30, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.templW << "x" << c.templH << " correlation " << c.correlation);
        const Bitmap24 templ = RandomPicture(rng, c.templW, c.templH);
        const Found expected{c.score, 0, 0, 0, 0};
        EXPECT_EQ(Search(image, templ, c.correlation, 3, c.score), expected);
        EXPECT_EQ(SearchReference(image, templ, c.correlation, 3, c.score), expected);
    }
}

// An empty template matches nothing: it gets the worst score of its kind, never a perfect one.
TEST(TemplateSearch, EmptyTemplateGetsWorstScore)
{
    std::mt19937 rng(2);
    const Bitmap24 image = RandomPicture(rng, 20, 20);
    EXPECT_EQ(Search(image, Bitmap24(), false, 1, 10), (Found{kNoMatchDifferenceScore, 0, 0, 0, 0}));
    EXPECT_EQ(Search(image, Bitmap24(), true, 1), (Found{kNoMatchCorrelationScore, 0, 0, 0, 0}));
    EXPECT_EQ(SearchReference(image, Bitmap24(), false, 1), (Found{kNoMatchDifferenceScore, 0, 0, 0, 0}));
}

// Reduction by 2 needs 8 pixels of room and a template of 16 pixels in that axis; the pyramid ends
// when neither axis can be reduced, or after the clamped number of levels.
TEST(TemplateSearch, PyramidFactors)
{
    using F = std::vector<std::pair<int, int>>;
    const struct
    {
        int W, H, w, h, levels;
        F expected;
    } cases[] = {
        {40, 20, 30, 10, 4, F{{2, 1}}},           // room 10 then 5 in x; template too low in y
        {20, 40, 10, 30, 4, F{{1, 2}}},           // the same turned
        {40, 40, 30, 30, 4, F{{2, 2}}},           // both axes, then room 5 in both
        {39, 20, 32, 10, 4, F{}},                 // room 7: no reduction
        {40, 20, 15, 10, 4, F{}},                 // template 15 wide: no reduction
        {360, 340, 60, 40, 4, F{{2, 2}, {2, 2}}}, // a chip: ends at a 15 x 10 template
        {1300, 1300, 1000, 1000, 4, F{{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {1300, 1300, 1000, 1000, 9, F{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}, // clamped to 4
        {1300, 1300, 1000, 1000, 0, F{{2, 2}}},                         // clamped to 1
        {1300, 1300, 1000, 1000, 2, F{{2, 2}, {2, 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.W << "x" << c.H << " / " << c.w << "x" << c.h << " levels " << c.levels);
        EXPECT_EQ(PyramidFactors(c.W, c.H, c.w, c.h, c.levels), c.expected);
    }
    // The 40-wide window with a 30-wide template: searched at half width, then refined.
    std::mt19937 rng(10);
    const Bitmap24 image = RandomPicture(rng, 40, 20);
    const Bitmap24 templ = Cut(image, 6, 5, 30, 10);
    for (const bool correlation : {false, true})
        EXPECT_EQ(Search(image, templ, correlation, 4), (Found{0, 6, 5, 1, 0}));
}

// Block means truncate, drop the incomplete blocks at the right and bottom, and equal the plain
// per-byte version for every factor and for pictures that are views into larger ones.
TEST(TemplateSearch, DownsampleBlocks)
{
    Bitmap24 small(5, 3);
    const uint8_t values[4] = {10, 11, 12, 14}; // mean 11.75
    for (int i = 0; i < 4; ++i)
        small.Pixel(i % 2, i / 2)[1] = values[i];
    Bitmap24 out;
    DownsampleBlocks(small, out, 2, 2);
    ASSERT_EQ(out.Width(), 2);
    ASSERT_EQ(out.Height(), 1);
    EXPECT_EQ(out.Pixel(0, 0)[1], 11);

    DownsampleBlocks(Bitmap24(), out, 2, 2);
    EXPECT_TRUE(out.IsEmpty());
    DownsampleBlocks(small, out, 6, 1); // narrower than one block
    EXPECT_TRUE(out.IsEmpty());
    DownsampleBlocks(small, out, 0, 1);
    EXPECT_TRUE(out.IsEmpty());

    std::mt19937 rng(3);
    const Bitmap24 big = RandomPicture(rng, 80, 60);
    const struct
    {
        int x, y, w, h, fx, fy;
    } cases[] = {{0, 0, 80, 60, 2, 2}, {3, 1, 37, 29, 2, 2}, {1, 2, 41, 30, 2, 1}, {0, 5, 33, 17, 1, 2},
                 {2, 2, 50, 50, 3, 3}, {0, 0, 7, 7, 1, 1},   {5, 5, 4, 9, 2, 2},   {0, 0, 80, 60, 4, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " by " << c.fx << "," << c.fy);
        const Bitmap24 view(big.View()(cv::Rect(c.x, c.y, c.w, c.h))); // rows spaced as in big
        Bitmap24 fast;
        Bitmap24 plain;
        DownsampleBlocks(view, fast, c.fx, c.fy);
        DownsampleBlocksReference(view, plain, c.fx, c.fy);
        EXPECT_EQ(fast.Width(), c.w / c.fx);
        EXPECT_EQ(fast.Height(), c.h / c.fy);
        EXPECT_EQ(fast, plain);
    }
}

// The z-table holds (d / (j / 2)) squared with the divisor 1 up to j = 2; the product table j x k.
TEST(TemplateSearch, LookupTables)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] { BuildLookupTables(); });
    for (auto &t : threads)
        t.join();
    const auto &z = ZTable();
    const struct
    {
        int d, j;
        float expected;
    } cases[] = {{10, 10, 4.0f},      {-10, 10, 4.0f},
                 {10, 2, 100.0f},     {10, 0, 100.0f},
                 {-7, 1, 49.0f},      {3, 3, 4.0f},
                 {0, 200, 0.0f},      {255, 255, float((255 / 127.5) * (255 / 127.5))},
                 {-255, 4, 16256.25f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << " j " << c.j);
        EXPECT_FLOAT_EQ(z[c.d + 255][c.j], c.expected);
    }
    EXPECT_EQ(ProductTable()[255][255], 65025);
    EXPECT_EQ(ProductTable()[3][200], 600);
    EXPECT_EQ(ProductTable()[0][77], 0);
}

// With a bound passed in that no position beats, the position is (0, 0) (offsets taken from it) and
// the bound stays; a sum equal to the bound does not beat it.
TEST(TemplateSearch, UnbeatenBound)
{
    std::mt19937 rng(4);
    const Bitmap24 image = RandomPicture(rng, 50, 40);
    Bitmap24 templ = Cut(image, 18, 12, 20, 16);
    templ.Pixel(3, 4)[0] ^= 0x40; // best sum now 64, at (18, 12)
    const Found best = Search(image, templ, false, 1);
    ASSERT_EQ(best, (Found{64, 18, 12, 3, 0}));
    const struct
    {
        uint32_t bound;
        Found expected;
    } cases[] = {{1, {1, 0, 0, -15, -12}},
                 {63, {63, 0, 0, -15, -12}},
                 {64, {64, 0, 0, -15, -12}},
                 {65, {64, 18, 12, 3, 0}},
                 {1000000, {64, 18, 12, 3, 0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bound);
        for (int levels = 1; levels <= 4; ++levels) {
            EXPECT_EQ(Search(image, templ, false, levels, c.bound), c.expected);
            EXPECT_EQ(SearchReference(image, templ, false, levels, c.bound), c.expected);
        }
    }
}

// A template cut out of the window scores 0 by correlation and by difference at its true place.
TEST(TemplateSearch, IdenticalPicturesScoreZero)
{
    std::mt19937 rng(5);
    const Bitmap24 image = RandomPicture(rng, 90, 70);
    // On the block grid of every level, so that each reduced template is a cut of the reduced image.
    const Bitmap24 templ = Cut(image, 32, 22, 40, 30);
    for (int levels = 1; levels <= 4; ++levels) {
        SCOPED_TRACE(levels);
        EXPECT_EQ(Search(image, templ, true, levels), (Found{0, 32, 22, 7, 2}));
        EXPECT_EQ(Search(image, templ, false, levels), (Found{0, 32, 22, 7, 2}));
    }
    // All black: nothing correlates, the cosine is 0.
    EXPECT_EQ(Search(Bitmap24(30, 30), Bitmap24(20, 20), true, 1), (Found{10000, 0, 0, -5, -5}));
}

// A component drawn at every offset of a 9 x 9 grid around the centre is found exactly there with
// one level; with two levels the search puts it where the plain version does.
TEST(TemplateSearch, DrawnComponentOverOffsetGrid)
{
    const int W = 120, H = 100, bodyW = 40, bodyH = 30, margin = 6;
    const Bitmap24 centred = DrawComponent(W, H, (W - bodyW) / 2, (H - bodyH) / 2, bodyW, bodyH);
    const int tw = bodyW + 2 * margin, th = bodyH + 2 * margin;
    const Bitmap24 templ = Cut(centred, (W - tw) / 2, (H - th) / 2, tw, th);
    for (const bool correlation : {false, true}) {
        for (int oy = -4; oy <= 4; ++oy) {
            for (int ox = -4; ox <= 4; ++ox) {
                SCOPED_TRACE(testing::Message()
                             << "offset " << ox << "," << oy << " correlation " << correlation);
                const Bitmap24 window =
                    DrawComponent(W, H, (W - bodyW) / 2 + ox, (H - bodyH) / 2 + oy, bodyW, bodyH);
                const Found one = Search(window, templ, correlation, 1);
                EXPECT_EQ(one.score, 0u);
                EXPECT_EQ(one.dx, ox);
                EXPECT_EQ(one.dy, oy);
                EXPECT_EQ(Search(window, templ, correlation, 2),
                          SearchReference(window, templ, correlation, 2));
            }
        }
    }
}

// The fast search gives exactly what the plain one gives, position, offsets and score, on random
// pictures and on pictures full of ties (flat or periodic, where the first best must win), for
// both scores, every level count and bounds passed in; views with spaced rows included.
TEST(TemplateSearch, FastEqualsReference)
{
    std::mt19937 rng(6);
    std::uniform_int_distribution<int> kind(0, 3);
    for (int n = 0; n < 200; ++n) {
        const int W = std::uniform_int_distribution<int>(1, 110)(rng);
        const int H = std::uniform_int_distribution<int>(1, 90)(rng);
        const int w = std::uniform_int_distribution<int>(1, W)(rng);
        const int h = std::uniform_int_distribution<int>(1, H)(rng);
        const bool correlation = n % 2 == 1;
        const int levels = std::uniform_int_distribution<int>(0, 5)(rng);
        Bitmap24 image;
        Bitmap24 templ;
        switch (kind(rng)) {
        case 0: // random content, template cut from the image and disturbed
            image = RandomPicture(rng, W, H);
            templ = Cut(image, std::uniform_int_distribution<int>(0, W - w)(rng),
                        std::uniform_int_distribution<int>(0, H - h)(rng), w, h);
            templ.Pixel(0, 0)[0] ^= 0x11;
            break;
        case 1: // flat: every position ties
            image = Bitmap24(W, H);
            image.View().setTo(cv::Scalar(40, 50, 60));
            templ = Bitmap24(w, h);
            templ.View().setTo(cv::Scalar(std::uniform_int_distribution<int>(0, 1)(rng) ? 40 : 0, 50, 60));
            break;
        case 2: { // periodic stripes: positions a period apart tie
            const int period = std::uniform_int_distribution<int>(1, 4)(rng);
            image = Bitmap24(W, H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    image.Pixel(x, y)[x % 3] = static_cast<uint8_t>(((x + y) % period) * 60);
            templ = Cut(image, W - w, H - h, w, h);
            break;
        }
        default: // few grey values: many near ties
            image = RandomPicture(rng, W, H, 2);
            templ = RandomPicture(rng, w, h, 2);
            break;
        }
        uint32_t bound = 0;
        if (!correlation && n % 4 == 2)
            bound = std::uniform_int_distribution<uint32_t>(1, 3u * w * h * 40)(rng);
        SCOPED_TRACE(testing::Message() << "case " << n << ": " << W << "x" << H << " / " << w << "x" << h
                                        << " levels " << levels << " bound " << bound);
        const Found expected = SearchReference(image, templ, correlation, levels, bound);
        EXPECT_EQ(Search(image, templ, correlation, levels, bound), expected);
        // The same pictures as views into larger ones.
        Bitmap24 frame(W + 7, H + 3);
        image.View().copyTo(frame.View()(cv::Rect(5, 1, W, H)));
        const Bitmap24 view(frame.View()(cv::Rect(5, 1, W, H)));
        EXPECT_EQ(Search(view, templ, correlation, levels, bound), expected);
    }
}

// Searches big enough to be split into bands of rows give the plain version's result, ties included.
TEST(TemplateSearch, BandedSearchEqualsReference)
{
    std::mt19937 rng(7);
    const Bitmap24 textured = RandomPicture(rng, 260, 240);
    Bitmap24 flat(260, 240);
    flat.View().setTo(cv::Scalar(9, 9, 9));
    const struct
    {
        const Bitmap24 *image;
        int tx, ty, tw, th;
        bool correlation;
    } cases[] = {{&textured, 101, 83, 120, 110, false},
                 {&textured, 101, 83, 120, 110, true},
                 {&flat, 0, 0, 120, 110, false},
                 {&flat, 0, 0, 120, 110, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "correlation " << c.correlation);
        const Bitmap24 templ = Cut(*c.image, c.tx, c.ty, c.tw, c.th);
        EXPECT_EQ(Search(*c.image, templ, c.correlation, 1),
                  SearchReference(*c.image, templ, c.correlation, 1));
    }
}

// The turned template of a prepared one is the template turned by 180 degrees, and finds a
// component lying the other way round.
TEST(TemplateSearch, PreparedTemplateAndTurn)
{
    const Bitmap24 board = DrawComponent(120, 100, 40, 35, 40, 30);
    const Bitmap24 templ = Cut(board, 34, 29, 52, 42);
    const PreparedTemplate prepared(templ);
    Bitmap24 turned = templ;
    Rotate180(turned);
    EXPECT_EQ(prepared.Turned().Picture(), turned);
    EXPECT_EQ(&prepared.Turned(), &prepared.Turned());

    Bitmap24 turnedBoard = board;
    Rotate180(turnedBoard);
    for (int levels = 1; levels <= 4; ++levels) {
        SCOPED_TRACE(levels);
        for (const bool correlation : {false, true}) {
            EXPECT_EQ(SearchPrepared(board, prepared, correlation, levels),
                      Search(board, templ, correlation, levels));
            EXPECT_EQ(SearchPrepared(turnedBoard, prepared.Turned(), correlation, levels),
                      SearchReference(turnedBoard, turned, correlation, levels));
        }
    }
    EXPECT_EQ(SearchPrepared(turnedBoard, prepared.Turned(), false, 1), (Found{0, 34, 29, 0, 0}));
}

// Four threads searching the same shared standards at once get exactly the results of one thread,
// and the shared pictures stay as they were.
TEST(TemplateSearch, SharedStandardsOnFourThreads)
{
    std::mt19937 rng(8);
    std::vector<Bitmap24> windows;
    for (int i = 0; i < 6; ++i)
        windows.push_back(DrawComponent(150 + 3 * i, 130, 50 + i, 45 - i, 44, 36));
    windows.push_back(RandomPicture(rng, 160, 140));
    const Bitmap24 standard = Cut(windows[0], 40, 35, 64, 56);
    const Bitmap24 standardCopy = standard;
    const PreparedTemplate prepared(standard);

    auto runAll = [&](std::vector<Found> &out) {
        for (const Bitmap24 &w : windows)
            for (int levels = 1; levels <= 3; ++levels)
                for (const bool correlation : {false, true}) {
                    out.push_back(SearchPrepared(w, prepared, correlation, levels));
                    out.push_back(SearchPrepared(w, prepared.Turned(), correlation, levels));
                    out.push_back(Search(w, standard, correlation, levels));
                }
    };
    std::vector<Found> expected;
    for (const Bitmap24 &w : windows)
        for (int levels = 1; levels <= 3; ++levels)
            for (const bool correlation : {false, true}) {
                Bitmap24 turned = standard;
                Rotate180(turned);
                expected.push_back(SearchReference(w, standard, correlation, levels));
                expected.push_back(SearchReference(w, turned, correlation, levels));
                expected.push_back(SearchReference(w, standard, correlation, levels));
            }

    const PreparedTemplate fresh(standard); // its caches are filled by the racing threads
    std::vector<std::vector<Found>> results(4);
    std::vector<std::vector<Found>> freshResults(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                runAll(results[t]);
            for (const Bitmap24 &w : windows)
                freshResults[t].push_back(SearchPrepared(w, fresh.Turned(), false, 4));
        });
    for (auto &t : threads)
        t.join();
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(results[t].size(), 3 * expected.size());
        for (size_t i = 0; i < results[t].size(); ++i)
            EXPECT_EQ(results[t][i], expected[i % expected.size()]) << "result " << i;
        EXPECT_EQ(freshResults[t], freshResults[0]);
    }
    EXPECT_EQ(standard, standardCopy);
    EXPECT_EQ(prepared.Picture(), standardCopy);
}

// One prepared template serves windows of different sizes, whose pyramids differ only in the last
// of four reductions; each gets the reduced template of its own factors.
TEST(TemplateSearch, PreparedTemplateKeepsEachFactorSequence)
{
    std::mt19937 rng(9);
    const Bitmap24 square = RandomPicture(rng, 400, 400);
    const Bitmap24 flat = Cut(square, 0, 0, 400, 250);
    const Bitmap24 templ = Cut(square, 104, 24, 200, 200);
    ASSERT_EQ(PyramidFactors(400, 400, 200, 200, 4).back(), std::make_pair(2, 2));
    ASSERT_EQ(PyramidFactors(400, 250, 200, 200, 4).back(), std::make_pair(2, 1));
    const PreparedTemplate prepared(templ);
    for (const bool correlation : {false, true}) {
        SCOPED_TRACE(correlation);
        for (const Bitmap24 *window : {&square, &flat, &square}) {
            EXPECT_EQ(SearchPrepared(*window, prepared, correlation, 4),
                      SearchReference(*window, templ, correlation, 4));
            EXPECT_EQ(
                prepared.Reduced(PyramidFactors(window->Width(), window->Height(), 200, 200, 4))->picture,
                ReducedByReference(templ, PyramidFactors(window->Width(), window->Height(), 200, 200, 4)));
        }
    }
}

namespace {

// A smooth board-like picture: soft bright blocks on a dark ground.
cv::Mat SoftBlocks(int width, int height)
{
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(40, 50, 60));
    cv::rectangle(picture, cv::Rect(30, 25, 40, 22), cv::Scalar(200, 190, 180), cv::FILLED);
    cv::rectangle(picture, cv::Rect(80, 60, 18, 30), cv::Scalar(120, 160, 220), cv::FILLED);
    cv::circle(picture, cv::Point(50, 80), 9, cv::Scalar(230, 230, 230), cv::FILLED);
    cv::GaussianBlur(picture, picture, cv::Size(0, 0), 1.2);
    return picture;
}

// The picture moved right by sx and down by sy pixels, read bilinearly.
cv::Mat Moved(const cv::Mat &picture, double sx, double sy)
{
    cv::Mat out;
    const cv::Matx23d map(1, 0, sx, 0, 1, sy);
    cv::warpAffine(picture, out, map, picture.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

} // namespace

// The refined position follows a picture moved by a fraction of a pixel to within a tenth of a
// pixel; on the pixel grid the refinement is exactly zero.
TEST(TemplateSearch, RefinedPositionFollowsSubPixelMoves)
{
    const cv::Mat base = SoftBlocks(140, 120);
    const Bitmap24 templ(base(cv::Rect(20, 15, 90, 85)).clone());
    const struct
    {
        double sx, sy;
    } cases[] = {{0, 0}, {0.25, 0}, {0.5, 0.5}, {0.75, -0.25}, {-0.4, 0.3}, {2, -3}, {3.25, 1.75}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << ", " << c.sy);
        const Bitmap24 image(Moved(base, c.sx, c.sy));
        const Found f = Search(image, templ, false, 2);
        double fx = 9, fy = 9;
        RefineMatchPosition(image, templ, f.x, f.y, fx, fy);
        EXPECT_NEAR(f.x + fx, 20 + c.sx, 0.1);
        EXPECT_NEAR(f.y + fy, 15 + c.sy, 0.1);
        if (c.sx == std::floor(c.sx) && c.sy == std::floor(c.sy)) {
            EXPECT_EQ(fx, 0);
            EXPECT_EQ(fy, 0);
        }
    }
}

// Without both neighbours inside the image an axis is not refined; positions outside give zero.
TEST(TemplateSearch, RefinementNeedsBothNeighbours)
{
    const cv::Mat base = SoftBlocks(140, 120);
    const Bitmap24 image(Moved(base, 0.5, 0.5));
    const Bitmap24 templ(base(cv::Rect(0, 15, 90, 85)).clone());
    double fx = 9, fy = 9;
    RefineMatchPosition(image, templ, 0, 15, fx, fy);
    EXPECT_EQ(fx, 0);
    EXPECT_NE(fy, 0);
    RefineMatchPosition(image, templ, 60, 15, fx, fy);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
    RefineMatchPosition(image, Bitmap24(), 3, 3, fx, fy);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
}
