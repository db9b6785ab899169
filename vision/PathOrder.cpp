/*
 * Builds a short open path as a list of edges, then shortens it by local moves and numbers the
 * points along it. ChooseEnds lays the first edge, CheapestInsertion splits edges until every
 * point is in, ImprovePath repeats its three passes, and NumberPath with EdgesFromOrder puts the
 * edges into path order. Until that last step the list is in no particular order, and a move may
 * leave edges pointing the wrong way. Each search for a move therefore starts with OrientPath, and
 * the links in m_in and m_out hold only until the next change of an edge.
 */
#include "vision/PathOrder.h"

#include <algorithm>
#include <cmath>

namespace {

// Larger than any insertion cost on a board; the first candidate below it starts the comparison.
constexpr double kNoCost = 999999999999.0;

// A move must gain more than this share of the coordinates' magnitude. Distances of coordinates of
// magnitude M are rounded to within a few ulps of M, so two inverse moves can each seem to gain a
// rounding error (fractional start, integer field centres) and would alternate for ever; any real
// gain is many orders of magnitude above this.
constexpr double kGainTolerance = 1e-12;

} // namespace

void TPathOrder::Clear()
{
    // The unused element 0 must stay: PathCount is the size minus 1, and point numbers index the
    // vector directly.
    m_points.assign(1, TPathPoint{});
    m_edges.clear();
    m_startPt = m_endPt = m_start = m_end = 0;
    m_magnitude = 1.0;
}

int TPathOrder::AddPoint(double x, double y)
{
    m_points.push_back(TPathPoint{x, y, false, 0});
    m_magnitude = std::max({m_magnitude, std::fabs(x), std::fabs(y)});
    return PathCount();
}

int TPathOrder::MoveLimit() const
{
    // With 100 points a pass may make 120 moves.
    return PathCount() + 20;
}

double TPathOrder::MinGain() const
{
    // With coordinates up to 500 a move must gain more than 5e-10.
    return kGainTolerance * m_magnitude;
}

double TPathOrder::PathDist(int i, int j) const
{
    return std::max(std::fabs(m_points[i].X - m_points[j].X), std::fabs(m_points[i].Y - m_points[j].Y));
}

double TPathOrder::PathLength() const
{
    // The floor of 1 applies only to this total: edges of 0.4 and 5 give 6. The moves compare raw
    // distances, so they do not see it.
    double length = 0.0;
    for (const TPathEdge &e : m_edges)
        length += std::max(PathDist(e.From, e.To), 1.0);
    return length;
}

// StartPt and EndPt are written back after clamping. When an end is free, ImprovePath may move it
// after OutStart and OutEnd were set; CurrentStart and CurrentEnd give the final ends.
double TPathOrder::PathOrder(int &StartPt, int &EndPt, int &OutStart, int &OutEnd)
{
    const int n = PathCount();
    for (TPathPoint &p : m_points)
        p.Order = 0;
    m_edges.clear();
    if (n == 0) {
        OutStart = OutEnd = 0;
        return 0.0;
    }
    // ChooseEnds refuses fewer than two points, so the path of one point, which has no edges, is
    // settled here.
    if (n == 1) {
        m_points[1].Order = 1;
        m_start = m_end = 1;
        OutStart = OutEnd = 1;
        return 0.0;
    }
    if (!ChooseEnds(StartPt, EndPt, OutStart, OutEnd))
        return -1.0;
    CheapestInsertion();
    ImprovePath();
    NumberPath();
    EdgesFromOrder();
    return PathLength();
}

bool TPathOrder::ChooseEnds(int &StartPt, int &EndPt, int &OutStart, int &OutEnd)
{
    const int n = PathCount();
    for (TPathPoint &p : m_points)
        p.InPath = false;
    m_edges.clear();
    m_start = m_end = 0;
    OutStart = OutEnd = 0;
    // Clamping comes before the check for equal ends: with 10 points, start 10 and end 12 become
    // 10 and 10 and are refused.
    if (StartPt < 0)
        StartPt = 0;
    if (EndPt > n)
        EndPt = n;
    // A start past the last point would index outside the points, and a start equal to the fixed
    // end would make the first edge a loop and leave a point out of the path.
    if (n < 2 || StartPt > n || EndPt < 0 || (StartPt > 0 && StartPt == EndPt)) {
        m_startPt = m_endPt = 0;
        return false;
    }
    m_startPt = StartPt;
    m_endPt = EndPt;

    // The first point at the largest distance from 'from'.
    auto farthest = [&](int from) {
        int choice = 0;
        double best = 0.0;
        for (int j = 1; j <= n; ++j) {
            if (j == from)
                continue;
            const double d = PathDist(from, j);
            // The test for choice 0 accepts the first candidate even at distance 0, so coinciding
            // points still yield a valid end.
            if (choice == 0 || d > best) {
                choice = j;
                best = d;
            }
        }
        return choice;
    };
    int s = StartPt;
    int e = EndPt;
    if (s > 0 && e > 0) {
    } else if (s > 0) {
        e = farthest(s);
    } else if (e > 0) {
        s = farthest(e);
    } else {
        // With both ends free, the pair farthest apart is taken. The strict comparison keeps the
        // first such pair, and if all points coincide the result is 1 and 2.
        double best = 0.0;
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                if (i == j)
                    continue;
                const double d = PathDist(i, j);
                if (s == 0 || d > best) {
                    s = i;
                    e = j;
                    best = d;
                }
            }
    }
    m_edges.push_back(TPathEdge{s, e});
    m_points[s].InPath = true;
    m_points[e].InPath = true;
    m_start = OutStart = s;
    m_end = OutEnd = e;
    return true;
}

// Needs the first edge from ChooseEnds. Each round adds one point and one edge, so the path is
// complete at n - 1 edges. A round tries every free point in every edge, which makes the whole
// build cubic in n.
void TPathOrder::CheapestInsertion()
{
    const int n = PathCount();
    while (static_cast<int>(m_edges.size()) < n - 1) {
        double best = kNoCost;
        int bestEdge = -1;
        int bestPoint = 0;
        for (int e = 0; e < static_cast<int>(m_edges.size()); ++e) {
            const int a = m_edges[e].From;
            const int b = m_edges[e].To;
            const double ab = PathDist(a, b);
            for (int k = 1; k <= n; ++k) {
                if (m_points[k].InPath)
                    continue;
                // The extra length of going through k. For a = (0,0), b = (10,0) and k = (5,3) it
                // is 5 + 5 - 10 = 0: in this distance a point beside the line can cost nothing.
                const double cost = PathDist(k, a) + PathDist(k, b) - ab;
                if (cost < best) {
                    best = cost;
                    bestEdge = e;
                    bestPoint = k;
                }
            }
        }
        if (bestEdge < 0) {
            // Only with coordinates so far apart that no cost is below the starting value: the
            // first free point after the first edge, so that the loop always ends.
            bestEdge = 0;
            for (bestPoint = 1; m_points[bestPoint].InPath; ++bestPoint) {
            }
        }
        // The old target is saved before the edge is shortened to end at the new point; the second
        // half goes to the end of the list, not beside the first.
        const int b = m_edges[bestEdge].To;
        m_edges[bestEdge].To = bestPoint;
        m_edges.push_back(TPathEdge{bestPoint, b});
        m_points[bestPoint].InPath = true;
    }
}

int TPathOrder::ImprovePath()
{
    const int n = PathCount();
    if (n <= 2)
        return 0;
    int rounds = 0;
    bool changed = false;
    do {
        ++rounds;
        changed = RelocatePoints();
        // The pass stands before the "or" so that it runs even when an earlier one has already
        // changed the path; the other way round it would be skipped.
        changed = TwoOptPass() || changed;
        changed = MoveFreeEnds() || changed;
    } while (changed && n <= kRepeatLimit);
    return rounds;
}

void TPathOrder::OrientPath(int s)
{
    const int n = PathCount();
    const int m = static_cast<int>(m_edges.size());
    // Edges by point, lowest edge number first.
    std::vector<int> first(n + 2, 0);
    // Counts are stored one place further on, so that the running sum turns them into offsets. For
    // edges 1-2 and 2-3, first becomes 0, 0, 1, 3, 4: point 2 owns places 1 and 2 of incident.
    for (const TPathEdge &e : m_edges) {
        ++first[e.From + 1];
        if (e.To != e.From)
            ++first[e.To + 1];
    }
    for (int p = 1; p <= n + 1; ++p)
        first[p] += first[p - 1];
    // A separate copy serves as write positions, because first is still needed intact for the
    // walk.
    std::vector<int> fill(first.begin(), first.end() - 1);
    std::vector<int> incident(first[n + 1]);
    for (int i = 0; i < m; ++i) {
        incident[fill[m_edges[i].From]++] = i;
        if (m_edges[i].To != m_edges[i].From)
            incident[fill[m_edges[i].To]++] = i;
    }
    int current = s;
    int used = -1;
    // The edge just used is skipped, so the walk cannot turn back. If the path is broken, it stops
    // at the gap and the remaining edges keep their direction.
    for (int step = 0; step < m; ++step) {
        int next = -1;
        for (int k = first[current]; k < first[current + 1] && next < 0; ++k)
            if (incident[k] != used)
                next = incident[k];
        if (next < 0)
            break;
        TPathEdge &e = m_edges[next];
        if (e.To == current)
            std::swap(e.From, e.To);
        current = e.To;
        used = next;
    }
}

// Assumes edges already oriented by OrientPath; otherwise two edges could leave the same point and
// the later would overwrite the earlier.
void TPathOrder::LinkEdges()
{
    const int n = PathCount();
    m_in.assign(n + 1, -1);
    m_out.assign(n + 1, -1);
    for (int i = 0; i < static_cast<int>(m_edges.size()); ++i) {
        m_out[m_edges[i].From] = i;
        m_in[m_edges[i].To] = i;
    }
}

bool TPathOrder::RelocatePoints()
{
    const int n = PathCount();
    const int m = static_cast<int>(m_edges.size());
    bool changed = false;
    int moves = 0;
    // These three distances do not depend on the edge being tried, so computing them once per
    // round leaves two distances for the inner loop.
    std::vector<double> keep(n + 1); // per point k: PathDist(h, k), PathDist(k, lb), PathDist(h, lb)
    std::vector<double> out(n + 1);
    std::vector<double> bridge(n + 1);
    for (;;) {
        OrientPath(m_start);
        LinkEdges();
        for (int k = 1; k <= n; ++k) {
            if (m_in[k] < 0 || m_out[k] < 0)
                continue;
            const int h = m_edges[m_in[k]].From;
            const int lb = m_edges[m_out[k]].To;
            keep[k] = PathDist(h, k);
            out[k] = PathDist(k, lb);
            bridge[k] = PathDist(h, lb);
        }
        double best = MinGain();
        int bestEdge = -1;
        int bestPoint = 0;
        for (int j = 0; j < m; ++j) {
            const int f = m_edges[j].From;
            const int pl = m_edges[j].To;
            const double fpl = PathDist(f, pl);
            for (int k = 1; k <= n; ++k) {
                // The ends stay in place, and the two edges of k itself are skipped, since putting
                // k back between its own neighbours is no move.
                if (k == m_start || k == m_end || m_in[k] < 0 || m_out[k] < 0 || j == m_in[k] ||
                    j == m_out[k])
                    continue;
                // Lengths removed minus lengths added. With h = (0,0), k = (0,10), lb = (2,0), f =
                // (0,12) and pl = (0,8) the gain is 10 + 10 + 4 - 2 - 2 - 2 = 18.
                const double gain = keep[k] + out[k] + fpl - bridge[k] - PathDist(f, k) - PathDist(k, pl);
                if (gain > best) {
                    best = gain;
                    bestEdge = j;
                    bestPoint = k;
                }
            }
        }
        if (bestEdge < 0)
            return changed;
        // The incoming edge of k bridges the gap it leaves, edge j keeps its first half and the
        // outgoing edge of k takes the second.
        const int k = bestPoint;
        const int inEdge = m_in[k];
        const int outEdge = m_out[k];
        // Copied, like h and lb, before any of the three edges is overwritten. Reusing their
        // places keeps the number of edges unchanged.
        const TPathEdge j = m_edges[bestEdge];
        const int h = m_edges[inEdge].From;
        const int lb = m_edges[outEdge].To;
        m_edges[inEdge] = TPathEdge{h, lb};
        m_edges[bestEdge] = TPathEdge{j.From, k};
        m_edges[outEdge] = TPathEdge{k, j.To};
        changed = true;
        // The moves already made stay in the path; returning false only keeps this pass from
        // asking for another round.
        if (++moves > MoveLimit())
            return false;
    }
}

// Replaces the edges i to pl and f to k by i to f and pl to k, which reverses the stretch between
// them. A pair of edges can come up in two roles, and one of them never has an end as i or k, so
// skipping the ends loses no pair.
bool TPathOrder::TwoOptPass()
{
    const int n = PathCount();
    bool changed = false;
    int moves = 0;
    for (;;) {
        OrientPath(m_start);
        LinkEdges();
        double best = MinGain();
        int bestI = 0;
        int bestK = 0;
        for (int i = 1; i <= n; ++i) {
            if (i == m_start || i == m_end || m_out[i] < 0)
                continue;
            const int pl = m_edges[m_out[i]].To;
            for (int k = 1; k <= n; ++k) {
                if (k == i || k == pl || k == m_start || k == m_end || m_in[k] < 0 || m_in[k] == m_out[i])
                    continue;
                const int f = m_edges[m_in[k]].From;
                // With f = pl the new edges are the old ones; only rounding could make it gain.
                if (f == pl)
                    continue;
                // With i = (0,0), pl = (10,8), f = (0,8) and k = (10,0) the gain is 10 + 10 - 8 -
                // 8 = 4.
                const double gain = PathDist(f, k) + PathDist(i, pl) - PathDist(k, pl) - PathDist(i, f);
                if (gain > best) {
                    best = gain;
                    bestI = i;
                    bestK = k;
                }
            }
        }
        if (bestI == 0)
            return changed;
        const int outEdge = m_out[bestI];
        const int inEdge = m_in[bestK];
        const int pl = m_edges[outEdge].To;
        const int f = m_edges[inEdge].From;
        // The reversed stretch still points the old way after this; OrientPath at the top of the
        // loop turns it.
        m_edges[outEdge] = TPathEdge{bestI, f};
        m_edges[inEdge] = TPathEdge{pl, bestK};
        changed = true;
        if (++moves > MoveLimit())
            return false;
    }
}

// Cuts the edge from c to pl and joins v to pl instead, so c becomes the new end and the stretch
// from v to c runs backwards. Positions 0, 9, 2 on a line become 9, 0, 2: the gain is 7 - 2 = 5.
bool TPathOrder::MoveEnd(int v, int other, int &newEnd)
{
    OrientPath(v);
    double best = MinGain();
    int bestEdge = -1;
    for (int e = 0; e < static_cast<int>(m_edges.size()); ++e) {
        const int c = m_edges[e].From;
        const int pl = m_edges[e].To;
        if (c == v || pl == v || pl == other)
            continue;
        const double gain = PathDist(c, pl) - PathDist(v, pl);
        if (gain > best) {
            best = gain;
            bestEdge = e;
        }
    }
    if (bestEdge < 0)
        return false;
    // The new end must be read before v overwrites it. The caller has to store it as the current
    // end, as the next orientation starts there.
    newEnd = m_edges[bestEdge].From;
    m_edges[bestEdge].From = v;
    return true;
}

bool TPathOrder::MoveFreeEnds()
{
    bool changed = false;
    int moved = 0;
    int moves = 0;
    // Only an end the caller left free may move. The second loop already sees the moved start, and
    // both share one move count.
    if (m_startPt == 0)
        while (MoveEnd(m_start, m_end, moved)) {
            m_start = moved;
            changed = true;
            if (++moves > MoveLimit())
                return false;
        }
    if (m_endPt == 0)
        while (MoveEnd(m_end, m_start, moved)) {
            m_end = moved;
            changed = true;
            if (++moves > MoveLimit())
                return false;
        }
    return changed;
}

void TPathOrder::NumberPath()
{
    const int n = PathCount();
    OrientPath(m_start);
    LinkEdges();
    for (TPathPoint &p : m_points)
        p.Order = 0;
    if (m_start < 1 || m_start > n)
        return;
    int current = m_start;
    int order = 1;
    m_points[current].Order = order;
    // The count and the check for an existing number both stop the walk on a closed loop. Points
    // it does not reach keep Order 0.
    while (m_out[current] >= 0 && order < n) {
        current = m_edges[m_out[current]].To;
        if (m_points[current].Order != 0)
            break;
        m_points[current].Order = ++order;
    }
}

void TPathOrder::EdgesFromOrder()
{
    const int n = PathCount();
    std::vector<int> byOrder(n + 1, 0);
    for (int p = 1; p <= n; ++p)
        if (m_points[p].Order >= 1 && m_points[p].Order <= n)
            byOrder[m_points[p].Order] = p;
    // The search skips element 0, which is unused and stays 0.
    if (std::find(byOrder.begin() + 1, byOrder.end(), 0) != byOrder.end())
        return; // not a full numbering: the edges stay as they are
    m_edges.resize(std::max(n - 1, 0));
    // If points 2, 1, 3 have Orders 1, 2, 3, the edges become 2 to 1 and 1 to 3.
    for (int i = 1; i < n; ++i)
        m_edges[i - 1] = TPathEdge{byOrder[i], byOrder[i + 1]};
}
