#include "vision/PathOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;

// Uniform in [lo, hi] from the raw generator output, the same on every standard library.
int Uniform(std::mt19937 &random, int lo, int hi)
{
    return lo + static_cast<int>(random() % static_cast<uint32_t>(hi - lo + 1));
}

Points RandomPoints(std::mt19937 &random, int count, int width, int height)
{
    Points points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(Uniform(random, 0, width), Uniform(random, 0, height));
    return points;
}

void Load(TPathOrder &order, const Points &points)
{
    order.Clear();
    for (const auto &[x, y] : points)
        order.AddPoint(x, y);
}

struct Ordered
{
    double length = 0.0;
    int outStart = -1;
    int outEnd = -1;
    std::vector<int> orders; // Order of points 1 .. n
    std::vector<TPathEdge> edges;
};

Ordered OrderPoints(const Points &points, int startPt, int endPt)
{
    TPathOrder order;
    Load(order, points);
    Ordered r;
    r.length = order.PathOrder(startPt, endPt, r.outStart, r.outEnd);
    for (int i = 1; i <= order.PathCount(); ++i)
        r.orders.push_back(order.Point(i).Order);
    r.edges = order.PathEdges();
    return r;
}

// The points by position along the path.
std::vector<int> Visits(const std::vector<int> &orders)
{
    std::vector<int> visits(orders.size(), 0);
    for (size_t p = 0; p < orders.size(); ++p)
        if (orders[p] >= 1 && orders[p] <= static_cast<int>(orders.size()))
            visits[orders[p] - 1] = static_cast<int>(p) + 1;
    return visits;
}

double Chebyshev(const Points &points, int i, int j)
{
    return std::max(std::fabs(points[i - 1].first - points[j - 1].first),
                    std::fabs(points[i - 1].second - points[j - 1].second));
}

// The ordering rules carried out step by step in the plainest form: edges searched by scanning,
// no lookup tables, every gain computed where it is compared. Used to cross-check the planner and
// to derive the golden order below.
class LiteralPathOrder
{
public:
    explicit LiteralPathOrder(Points points) : m_p(std::move(points)) {}

    std::vector<int> Run(int startPt, int endPt)
    {
        const int n = static_cast<int>(m_p.size());
        m_startPt = startPt;
        m_endPt = endPt;
        m_in.assign(n + 1, false);
        m_e.clear();
        int s = startPt;
        int e = endPt;
        if (s > 0 && e == 0) {
            e = Farthest(s);
        } else if (s == 0 && e > 0) {
            s = Farthest(e);
        } else if (s == 0 && e == 0) {
            double best = -1.0;
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j)
                    if (i != j && D(i, j) > best) {
                        best = D(i, j);
                        s = i;
                        e = j;
                    }
        }
        m_start = s;
        m_end = e;
        m_e.push_back({s, e});
        m_in[s] = m_in[e] = true;
        while (static_cast<int>(m_e.size()) < n - 1) {
            double best = 999999999999.0;
            size_t be = 0;
            int bk = 0;
            for (size_t ei = 0; ei < m_e.size(); ++ei)
                for (int k = 1; k <= n; ++k)
                    if (!m_in[k]) {
                        const double c =
                            D(k, m_e[ei].first) + D(k, m_e[ei].second) - D(m_e[ei].first, m_e[ei].second);
                        if (c < best) {
                            best = c;
                            be = ei;
                            bk = k;
                        }
                    }
            const int b = m_e[be].second;
            m_e[be].second = bk;
            m_e.push_back({bk, b});
            m_in[bk] = true;
        }
        if (n > 2) {
            bool changed = true;
            for (int round = 0; changed && (round == 0 || n <= 500); ++round) {
                changed = Relocate();
                changed = TwoOpt() || changed;
                changed = Ends() || changed;
            }
        }
        Orient(m_start);
        std::vector<int> orders(n, 0);
        int cur = m_start;
        orders[cur - 1] = 1;
        for (int k = 2; k <= n; ++k) {
            cur = m_e[Out(cur)].second;
            orders[cur - 1] = k;
        }
        return orders;
    }

private:
    double D(int i, int j) const { return Chebyshev(m_p, i, j); }

    int Farthest(int from) const
    {
        int choice = 0;
        for (int j = 1; j <= static_cast<int>(m_p.size()); ++j)
            if (j != from && (choice == 0 || D(from, j) > D(from, choice)))
                choice = j;
        return choice;
    }

    void Orient(int s)
    {
        int cur = s;
        int used = -1;
        for (size_t step = 0; step < m_e.size(); ++step) {
            int next = -1;
            for (size_t i = 0; i < m_e.size() && next < 0; ++i)
                if (static_cast<int>(i) != used && (m_e[i].first == cur || m_e[i].second == cur))
                    next = static_cast<int>(i);
            if (next < 0)
                return;
            if (m_e[next].second == cur)
                std::swap(m_e[next].first, m_e[next].second);
            cur = m_e[next].second;
            used = next;
        }
    }

    int In(int k) const
    {
        for (size_t i = 0; i < m_e.size(); ++i)
            if (m_e[i].second == k)
                return static_cast<int>(i);
        return -1;
    }

    int Out(int k) const
    {
        for (size_t i = 0; i < m_e.size(); ++i)
            if (m_e[i].first == k)
                return static_cast<int>(i);
        return -1;
    }

    bool Relocate()
    {
        const int n = static_cast<int>(m_p.size());
        bool changed = false;
        for (int moves = 0;;) {
            Orient(m_start);
            double best = 0.0;
            int bj = -1;
            int bk = 0;
            for (size_t j = 0; j < m_e.size(); ++j)
                for (int k = 1; k <= n; ++k) {
                    if (k == m_start || k == m_end || In(k) == static_cast<int>(j) ||
                        Out(k) == static_cast<int>(j))
                        continue;
                    const int h = m_e[In(k)].first;
                    const int lb = m_e[Out(k)].second;
                    const int f = m_e[j].first;
                    const int pl = m_e[j].second;
                    const double gain = D(h, k) + D(k, lb) + D(f, pl) - D(h, lb) - D(f, k) - D(k, pl);
                    if (gain > best) {
                        best = gain;
                        bj = static_cast<int>(j);
                        bk = k;
                    }
                }
            if (bj < 0)
                return changed;
            const int ie = In(bk);
            const int oe = Out(bk);
            const auto j = m_e[bj];
            m_e[ie] = {m_e[ie].first, m_e[oe].second};
            m_e[bj] = {j.first, bk};
            m_e[oe] = {bk, j.second};
            changed = true;
            if (++moves > n + 20)
                return false;
        }
    }

    bool TwoOpt()
    {
        const int n = static_cast<int>(m_p.size());
        bool changed = false;
        for (;;) {
            Orient(m_start);
            double best = 0.0;
            int bi = 0;
            int bk = 0;
            for (int i = 1; i <= n; ++i) {
                if (i == m_start || i == m_end)
                    continue;
                const int pl = m_e[Out(i)].second;
                for (int k = 1; k <= n; ++k) {
                    if (k == i || k == pl || k == m_start || k == m_end)
                        continue;
                    const int f = m_e[In(k)].first;
                    if (f == pl)
                        continue;
                    const double gain = D(f, k) + D(i, pl) - D(k, pl) - D(i, f);
                    if (gain > best) {
                        best = gain;
                        bi = i;
                        bk = k;
                    }
                }
            }
            if (bi == 0)
                return changed;
            const int oe = Out(bi);
            const int ie = In(bk);
            const int pl = m_e[oe].second;
            const int f = m_e[ie].first;
            m_e[oe] = {bi, f};
            m_e[ie] = {pl, bk};
            changed = true;
        }
    }

    // Moves the end v while it gains; returns whether it moved.
    bool MoveEnd(int &v, int other)
    {
        bool moved = false;
        for (;;) {
            Orient(v);
            double best = 0.0;
            int be = -1;
            for (size_t i = 0; i < m_e.size(); ++i) {
                const int c = m_e[i].first;
                const int pl = m_e[i].second;
                if (c != v && pl != v && pl != other && D(c, pl) - D(v, pl) > best) {
                    best = D(c, pl) - D(v, pl);
                    be = static_cast<int>(i);
                }
            }
            if (be < 0)
                return moved;
            const int c = m_e[be].first;
            m_e[be].first = v;
            v = c;
            moved = true;
        }
    }

    bool Ends()
    {
        bool changed = false;
        if (m_startPt == 0)
            changed = MoveEnd(m_start, m_end) || changed;
        if (m_endPt == 0)
            changed = MoveEnd(m_end, m_start) || changed;
        return changed;
    }

    Points m_p;
    std::vector<bool> m_in;
    std::vector<std::pair<int, int>> m_e;
    int m_startPt = 0;
    int m_endPt = 0;
    int m_start = 0;
    int m_end = 0;
};

// The path is a permutation from 1, its edges follow the numbering and the length is the sum of
// the Chebyshev steps, each at least 1.
void ExpectConsistentPath(const Points &points, const Ordered &r)
{
    const int n = static_cast<int>(points.size());
    std::vector<int> sorted = r.orders;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(sorted[i], i + 1);
    const std::vector<int> visits = Visits(r.orders);
    ASSERT_EQ(static_cast<int>(r.edges.size()), std::max(n - 1, 0));
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        EXPECT_EQ(r.edges[i], (TPathEdge{visits[i], visits[i + 1]}));
        length += std::max(Chebyshev(points, visits[i], visits[i + 1]), 1.0);
    }
    EXPECT_DOUBLE_EQ(r.length, length);
}

} // namespace

// The small cases: no point, one point, two points (also at one place), three on a line with the
// start in the middle, three at one place (each step counts at least 1).
TEST(PathOrderTest, SmallCases)
{
    const struct
    {
        const char *name;
        Points points;
        int startPt, endPt;
        double length;
        std::vector<int> orders;
        int outStart, outEnd;
    } cases[] = {
        {"none", {}, 1, 0, 0.0, {}, 0, 0},
        {"one", {{5, 5}}, 1, 0, 0.0, {1}, 1, 1},
        {"two", {{0, 0}, {3, 4}}, 1, 0, 4.0, {1, 2}, 1, 2},
        {"two at one place", {{7, 7}, {7, 7}}, 1, 0, 1.0, {1, 2}, 1, 2},
        {"two from the second", {{0, 0}, {3, 4}}, 2, 0, 4.0, {2, 1}, 2, 1},
        {"line, start in the middle", {{0, 0}, {9, 0}, {-2, 0}}, 1, 0, 13.0, {1, 3, 2}, 1, 2},
        {"line, nearer point right", {{0, 0}, {-9, 0}, {2, 0}}, 1, 0, 13.0, {1, 3, 2}, 1, 2},
        {"three at one place", {{1, 1}, {1, 1}, {1, 1}}, 1, 0, 2.0, {1, 3, 2}, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Ordered r = OrderPoints(c.points, c.startPt, c.endPt);
        EXPECT_EQ(r.length, c.length);
        EXPECT_EQ(r.orders, c.orders);
        EXPECT_EQ(r.outStart, c.outStart);
        EXPECT_EQ(r.outEnd, c.outEnd);
    }
}

// The ends chosen: the farthest point from a fixed end (the first one on ties, the first other
// point when all coincide), the first farthest pair when both are free, fixed ends as given.
TEST(PathOrderTest, ChooseEndsTieRules)
{
    const struct
    {
        const char *name;
        Points points;
        int startPt, endPt;
        int outStart, outEnd;
    } cases[] = {
        {"farthest from start", {{0, 0}, {3, 0}, {0, -8}, {5, 5}}, 1, 0, 1, 3},
        {"first of equally far", {{0, 0}, {4, 1}, {-4, 4}, {2, 4}}, 1, 0, 1, 2},
        {"all at the start", {{2, 2}, {2, 2}, {2, 2}}, 3, 0, 3, 1},
        {"farthest from end", {{0, 0}, {6, 0}, {1, 1}, {-7, 3}}, 0, 3, 4, 3},
        {"both free", {{0, 0}, {5, 0}, {-3, 2}, {9, 9}}, 0, 0, 3, 4},
        {"both free, all at one place", {{1, 1}, {1, 1}, {1, 1}}, 0, 0, 1, 2},
        {"both free, equal pairs", {{0, 0}, {4, 0}, {0, 4}, {4, 4}}, 0, 0, 1, 2},
        {"both fixed", {{0, 0}, {1, 0}, {2, 0}}, 2, 1, 2, 1},
        {"end above n is n", {{0, 0}, {1, 0}, {2, 0}}, 1, 9, 1, 3},
        {"start below 0 is free", {{0, 0}, {1, 0}, {9, 0}}, -4, 0, 1, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPathOrder order;
        Load(order, c.points);
        int startPt = c.startPt;
        int endPt = c.endPt;
        int outStart = -1;
        int outEnd = -1;
        ASSERT_TRUE(order.ChooseEnds(startPt, endPt, outStart, outEnd));
        EXPECT_EQ(outStart, c.outStart);
        EXPECT_EQ(outEnd, c.outEnd);
        EXPECT_EQ(order.PathEdges(), (std::vector<TPathEdge>{{c.outStart, c.outEnd}}));
        EXPECT_EQ(startPt, std::max(c.startPt, 0));
        EXPECT_EQ(endPt, std::min(c.endPt, static_cast<int>(c.points.size())));
    }
}

// Ends that cannot make a path are refused: nothing is numbered and -1 comes back. Before, a start
// past the last point read outside the points and a start equal to the fixed end made the first
// edge a loop that left a point out.
TEST(PathOrderTest, RefusesEndsThatMakeNoPath)
{
    const Points points{{0, 0}, {5, 0}, {9, 3}};
    const struct
    {
        const char *name;
        int startPt, endPt;
    } cases[] = {
        {"start past the last point", 4, 0},
        {"start far past the last point", 1000000, 2},
        {"start equal to the end", 2, 2},
        {"start equal to the end above n", 3, 7},
        {"negative end", 1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPathOrder order;
        Load(order, points);
        int startPt = c.startPt;
        int endPt = c.endPt;
        int outStart = -1;
        int outEnd = -1;
        EXPECT_EQ(order.PathOrder(startPt, endPt, outStart, outEnd), -1.0);
        EXPECT_EQ(outStart, 0);
        EXPECT_EQ(outEnd, 0);
        EXPECT_TRUE(order.PathEdges().empty());
        for (int i = 1; i <= order.PathCount(); ++i)
            EXPECT_EQ(order.Point(i).Order, 0);
        // The same planner orders fine with sound ends afterwards.
        startPt = 1;
        endPt = 0;
        EXPECT_GT(order.PathOrder(startPt, endPt, outStart, outEnd), 0.0);
        EXPECT_EQ(order.Point(1).Order, 1);
    }
}

// Cheapest insertion as the rules state it: smallest cost over edges in list order and points in
// number order, the first on ties; checked on crowded grids where ties abound.
TEST(PathOrderTest, CheapestInsertionFollowsTieRules)
{
    std::mt19937 random(555);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        const Points points =
            RandomPoints(random, Uniform(random, 2, 40), Uniform(random, 0, 6), Uniform(random, 0, 6));
        const int n = static_cast<int>(points.size());
        TPathOrder order;
        Load(order, points);
        int startPt = Uniform(random, 0, n);
        int endPt = Uniform(random, 0, n);
        if (startPt == endPt)
            endPt = 0;
        int outStart = 0;
        int outEnd = 0;
        ASSERT_TRUE(order.ChooseEnds(startPt, endPt, outStart, outEnd));
        order.CheapestInsertion();

        std::vector<TPathEdge> expected{{outStart, outEnd}};
        std::vector<bool> in(n + 1, false);
        in[outStart] = in[outEnd] = true;
        while (static_cast<int>(expected.size()) < n - 1) {
            double best = 999999999999.0;
            size_t be = 0;
            int bk = 0;
            for (size_t e = 0; e < expected.size(); ++e)
                for (int k = 1; k <= n; ++k) {
                    if (in[k])
                        continue;
                    const double c = Chebyshev(points, k, expected[e].From) +
                                     Chebyshev(points, k, expected[e].To) -
                                     Chebyshev(points, expected[e].From, expected[e].To);
                    if (c < best) {
                        best = c;
                        be = e;
                        bk = k;
                    }
                }
            expected.push_back({bk, expected[be].To});
            expected[be].To = bk;
            in[bk] = true;
        }
        EXPECT_EQ(order.PathEdges(), expected);
    }
}

// Relocating a point: 4 moves between the start and 3 (the first edge gaining most), edge slots
// as the move assigns them.
TEST(PathOrderTest, RelocateMovesPointToCheapestEdge)
{
    TPathOrder order;
    Load(order, {{0, 0}, {10, 0}, {5, 0}, {2, 0}});
    int startPt = 1, endPt = 2, outStart = 0, outEnd = 0;
    ASSERT_TRUE(order.ChooseEnds(startPt, endPt, outStart, outEnd));
    order.SetPathEdges({{1, 3}, {3, 4}, {4, 2}});
    EXPECT_TRUE(order.RelocatePoints());
    EXPECT_EQ(order.PathEdges(), (std::vector<TPathEdge>{{1, 4}, {3, 2}, {4, 3}}));
    EXPECT_EQ(order.PathLength(), 10.0);
    EXPECT_FALSE(order.RelocatePoints());
}

// Reversing a stretch: 1 -> 4 -> 3 -> 2 becomes 1 -> 3 -> 4 -> 2.
TEST(PathOrderTest, TwoOptReversesStretch)
{
    TPathOrder order;
    Load(order, {{0, 0}, {10, 0}, {3, 0}, {6, 0}});
    int startPt = 1, endPt = 2, outStart = 0, outEnd = 0;
    ASSERT_TRUE(order.ChooseEnds(startPt, endPt, outStart, outEnd));
    order.SetPathEdges({{1, 4}, {4, 3}, {3, 2}});
    EXPECT_TRUE(order.TwoOptPass());
    // The last sweep, which finds nothing, turns the edges along the path again.
    EXPECT_EQ(order.PathEdges(), (std::vector<TPathEdge>{{4, 2}, {3, 4}, {1, 3}}));
    EXPECT_EQ(order.PathLength(), 10.0);
    EXPECT_FALSE(order.TwoOptPass());
}

// A free end moves to where it shortens the path (0 -> 19 -> 10 -> 20 becomes 0 -> 19 -> 20 -> 10);
// a fixed one stays.
TEST(PathOrderTest, MoveFreeEndsMovesOnlyFreeEnds)
{
    const struct
    {
        const char *name;
        int endPt;
        bool moved;
        int end;
        std::vector<TPathEdge> edges;
    } cases[] = {
        {"free end", 0, true, 3, {{4, 1}, {2, 4}, {3, 2}}},
        {"fixed end", 2, false, 2, {{1, 4}, {4, 3}, {3, 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPathOrder order;
        Load(order, {{0, 0}, {20, 0}, {10, 0}, {19, 0}});
        int startPt = 1, endPt = c.endPt, outStart = 0, outEnd = 0;
        ASSERT_TRUE(order.ChooseEnds(startPt, endPt, outStart, outEnd));
        ASSERT_EQ(outEnd, 2);
        order.SetPathEdges({{1, 4}, {4, 3}, {3, 2}});
        EXPECT_EQ(order.MoveFreeEnds(), c.moved);
        EXPECT_EQ(order.CurrentEnd(), c.end);
        EXPECT_EQ(order.CurrentStart(), 1);
        EXPECT_EQ(order.PathEdges(), c.edges);
    }
}

// On random sides, with the start fixed or free and the end fixed or free, the order is a
// permutation from 1 along the edges, a fixed start is first and a fixed end last, the length can
// be recomputed from the points, and the result equals the rules carried out literally.
TEST(PathOrderTest, RandomSidesGiveConsistentPaths)
{
    std::mt19937 random(8086);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int n = Uniform(random, 2, 60);
        const int span = round % 3 == 0 ? 8 : 12000; // crowded grids give ties, wide ones few
        const Points points = RandomPoints(random, n, span, span * 5 / 6);
        const int pick = Uniform(random, 0, 3);
        const int startPt = pick & 1 ? Uniform(random, 1, n) : 0;
        int endPt = pick & 2 ? Uniform(random, 1, n) : 0;
        if (endPt == startPt)
            endPt = 0;
        const Ordered r = OrderPoints(points, startPt, endPt);
        ExpectConsistentPath(points, r);
        if (startPt > 0) {
            EXPECT_EQ(r.orders[startPt - 1], 1);
        }
        if (endPt > 0) {
            EXPECT_EQ(r.orders[endPt - 1], n);
        }
        EXPECT_EQ(r.orders, LiteralPathOrder(points).Run(startPt, endPt));
    }
}

// Orders are deterministic, also when two planners run at once on separate threads.
TEST(PathOrderTest, DeterministicAndIndependentInstances)
{
    std::mt19937 random(4004);
    const Points a = RandomPoints(random, 200, 12000, 10000);
    const Points b = RandomPoints(random, 150, 12000, 10000);
    const Ordered aAlone = OrderPoints(a, 1, 0);
    const Ordered bAlone = OrderPoints(b, 0, 0);
    Ordered aThread;
    Ordered bThread;
    std::thread first([&] { aThread = OrderPoints(a, 1, 0); });
    std::thread second([&] { bThread = OrderPoints(b, 0, 0); });
    first.join();
    second.join();
    EXPECT_EQ(aAlone.orders, aThread.orders);
    EXPECT_EQ(aAlone.length, aThread.length);
    EXPECT_EQ(bAlone.orders, bThread.orders);
    EXPECT_EQ(bAlone.length, bThread.length);
}

// Up to 500 points the passes repeat until none gains, so the result is a fixed point of all
// three; above 500 each pass runs once.
TEST(PathOrderTest, PassesRepeatOnlyUpTo500Points)
{
    const struct
    {
        int n;
        bool repeats;
    } cases[] = {{120, true}, {500, true}, {501, false}, {640, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        std::mt19937 random(c.n);
        const Points points = RandomPoints(random, c.n, 12000, 10000);
        TPathOrder order;
        Load(order, points);
        int startPt = 1, endPt = 0, outStart = 0, outEnd = 0;
        ASSERT_TRUE(order.ChooseEnds(startPt, endPt, outStart, outEnd));
        order.CheapestInsertion();
        const int rounds = order.ImprovePath();
        if (c.repeats) {
            EXPECT_GE(rounds, 2);
            EXPECT_FALSE(order.RelocatePoints());
            EXPECT_FALSE(order.TwoOptPass());
            EXPECT_FALSE(order.MoveFreeEnds());
        } else {
            EXPECT_EQ(rounds, 1);
        }
        order.NumberPath();
        order.EdgesFromOrder();
        Ordered r;
        r.length = order.PathLength();
        for (int i = 1; i <= c.n; ++i)
            r.orders.push_back(order.Point(i).Order);
        r.edges = order.PathEdges();
        ExpectConsistentPath(points, r);
        EXPECT_EQ(r.orders[0], 1);
    }
}

// A side of 30 field centres from the board corner, start fixed and end free. The order was
// derived with the literal rules above and checked separately: its length is the sum of its steps,
// and no reversal of a stretch (nor of the tail) and no move of a single point shortens it.
TEST(PathOrderTest, GoldenThirtyPoints)
{
    const Points points{{0, 0},       {10266, 8768}, {8143, 8804}, {5398, 4328},  {7461, 4239}, {5933, 5682},
                        {9771, 2390}, {5006, 2140},  {3727, 5013}, {7764, 6201},  {240, 6031},  {6267, 3449},
                        {2181, 3889}, {3414, 7920},  {7448, 8284}, {2947, 4769},  {2881, 4592}, {4041, 7075},
                        {4575, 2414}, {1408, 1560},  {6534, 5995}, {740, 3017},   {3029, 1675}, {10370, 1013},
                        {7996, 2194}, {10429, 9862}, {7651, 7337}, {10177, 9164}, {4737, 958},  {2696, 9344}};
    const std::vector<int> visits{1,  20, 22, 11, 30, 14, 18, 9,  16, 17, 13, 23, 29, 19, 8,
                                  12, 4,  25, 24, 7,  5,  6,  21, 10, 27, 15, 3,  2,  28, 26};
    const Ordered r = OrderPoints(points, 1, 0);
    EXPECT_EQ(Visits(r.orders), visits);
    EXPECT_EQ(r.length, 41345.0);
    EXPECT_EQ(r.outStart, 1);
    EXPECT_EQ(r.outEnd, 26); // the farthest point from the corner stays the end here
    ExpectConsistentPath(points, r);
    EXPECT_EQ(Visits(LiteralPathOrder(points).Run(1, 0)), visits);
}

// Points so far apart that every insertion costs more than the starting value still give a
// full path (the first free point joins the first edge).
TEST(PathOrderTest, FarApartPointsStillGiveFullPath)
{
    const Points points{{0, 0}, {1e13, 0}, {-1e13, 0}, {0, 3e13}};
    const Ordered r = OrderPoints(points, 1, 0);
    ExpectConsistentPath(points, r);
    EXPECT_EQ(r.orders[0], 1);
}

// A side as the field planning passes it: the start is a mark position in mm times the pixels per
// mm (fractional), the field centres are whole pixels. Distances to the start then carry rounding
// errors, and two inverse reversals each seemed to gain about 1e-12, so planning alternated for
// ever. Every plan must settle within a few rounds into a path that no pass changes any more; a
// plan that does not come back at all stops the test with a message instead of hanging it.
TEST(PathOrderTest, PlanningWithFractionalStartAlwaysEnds)
{
    struct Side
    {
        std::string name;
        Points points;
    };
    std::vector<Side> sides{{"alternating reversals",
                             {{14213.379586338791, 3824.8928430879814},
                              {11552, 2975},
                              {7902, 9329},
                              {21245, 27750},
                              {23593, 17616},
                              {25431, 11401}}}};
    std::mt19937 random(2718);
    auto side = [&](int lo, int hi) {
        const int n = Uniform(random, lo, hi);
        const double pixelsPerMm = 40 + Uniform(random, 0, 2000) / 100.0;
        Points points{{Uniform(random, 0, 300000) / 1000.0 * pixelsPerMm,
                       Uniform(random, 0, 250000) / 1000.0 * pixelsPerMm}};
        const Points fields = RandomPoints(random, n - 1, static_cast<int>(300 * pixelsPerMm),
                                           static_cast<int>(250 * pixelsPerMm));
        points.insert(points.end(), fields.begin(), fields.end());
        return points;
    };
    for (int i = 0; i < 60; ++i)
        sides.push_back({"side " + std::to_string(i), side(150, 350)});
    // Small sides alternated far more often (about 1 in 125); they cost little.
    for (int i = 0; i < 3000; ++i)
        sides.push_back({"small side " + std::to_string(i), side(3, 12)});

    auto plan = [&sides] {
        std::vector<int> rounds;
        for (const Side &s : sides) {
            TPathOrder order;
            Load(order, s.points);
            int startPt = 1, endPt = 0, outStart = 0, outEnd = 0;
            if (!order.ChooseEnds(startPt, endPt, outStart, outEnd))
                return std::vector<int>{};
            order.CheapestInsertion();
            rounds.push_back(order.ImprovePath());
            // Settled: none of the passes finds a move any more.
            if (order.RelocatePoints() || order.TwoOptPass() || order.MoveFreeEnds())
                rounds.back() = -1;
        }
        return rounds;
    };
    auto planned = std::async(std::launch::async, plan);
    if (planned.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
        ADD_FAILURE() << "planning did not end";
        std::fflush(nullptr);
        std::_Exit(1); // the planner thread cannot be stopped
    }
    const std::vector<int> rounds = planned.get();
    ASSERT_EQ(rounds.size(), sides.size());
    for (size_t i = 0; i < sides.size(); ++i) {
        SCOPED_TRACE(sides[i].name);
        EXPECT_GE(rounds[i], 1);
        EXPECT_LE(rounds[i], 10);
    }
    // The looping side now gives a full path from the start.
    const Ordered r = OrderPoints(sides[0].points, 1, 0);
    ExpectConsistentPath(sides[0].points, r);
    EXPECT_EQ(r.orders[0], 1);
}
