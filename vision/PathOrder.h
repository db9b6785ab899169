#pragma once
// The visiting order of camera fields: an open path through points 1 .. n from a fixed or free
// start to a fixed or free end, kept short in the Chebyshev distance max(|dx|, |dy|) (the stage
// moves both axes at once). Cheapest insertion builds the path, local moves (relocating a point,
// reversing a stretch, moving a free end) improve it. One TPathOrder holds the points and the path
// of one planning, so separate instances may run on separate threads at the same time.

#include <utility>
#include <vector>

struct TPathPoint
{
    double X = 0.0;
    double Y = 0.0;
    bool InPath = false;
    int Order = 0; // position along the path, from 1; 0 while not numbered
};

struct TPathEdge
{
    int From = 0;
    int To = 0;
    friend bool operator==(const TPathEdge &, const TPathEdge &) = default;
};

class TPathOrder
{
public:
    // Up to this many points the improvement passes repeat until none changes the path; above it
    // each runs once.
    static constexpr int kRepeatLimit = 500;

    void Clear();
    // Appends a point and returns its number (from 1).
    int AddPoint(double x, double y);
    int PathCount() const { return static_cast<int>(m_points.size()) - 1; }
    const TPathPoint &Point(int i) const { return m_points[i]; }
    // The edges of the path; after PathOrder edge i runs from the point with Order i + 1 to the one
    // with Order i + 2 (edges counted from 0 here).
    const std::vector<TPathEdge> &PathEdges() const { return m_edges; }
    // Replaces the path between the current ends (to resume improving a known path).
    void SetPathEdges(std::vector<TPathEdge> edges) { m_edges = std::move(edges); }
    int CurrentStart() const { return m_start; }
    int CurrentEnd() const { return m_end; }

    // Orders the points. StartPt and EndPt are the fixed ends or 0 for a free end; a StartPt below
    // 0 becomes 0 and an EndPt above n becomes n. OutStart and OutEnd receive the ends chosen
    // before improvement. Returns the path length (edges shorter than 1 count as 1); each point's
    // Order holds its position. Refused, returning -1 and leaving no path (Orders 0, ends 0): a
    // StartPt above n, an EndPt below 0, or a fixed StartPt equal to the fixed EndPt.
    double PathOrder(int &StartPt, int &EndPt, int &OutStart, int &OutEnd);

    double PathDist(int i, int j) const;
    double PathLength() const;

    // The steps of PathOrder, public so that each can be driven on its own.
    // Clears the path and makes its first edge (start, end); false when the ends are refused.
    bool ChooseEnds(int &StartPt, int &EndPt, int &OutStart, int &OutEnd);
    void CheapestInsertion();
    // Returns the number of rounds of the three passes that ran.
    int ImprovePath();
    // Each returns whether it changed the path. A move is taken only when it gains more than a
    // rounding error of the coordinates, and more than n + 20 moves in one call end the pass, which
    // then reports no change: every pass and every round of ImprovePath ends.
    bool RelocatePoints();
    bool TwoOptPass();
    bool MoveFreeEnds();
    // Walks the path from s and turns every edge to point along the walk.
    void OrientPath(int s);
    void NumberPath();
    void EdgesFromOrder();

private:
    // Incoming and outgoing edge of every point after OrientPath; -1 where there is none.
    void LinkEdges();
    // The best move of the end v (oriented from v); false when none gains.
    bool MoveEnd(int v, int other, int &newEnd);
    // Moves one call of a pass may make.
    int MoveLimit() const;
    // The gain a move must exceed.
    double MinGain() const;

    std::vector<TPathPoint> m_points{TPathPoint{}}; // element 0 unused: points count from 1
    std::vector<TPathEdge> m_edges;
    int m_startPt = 0; // the fixed start, 0 when free
    int m_endPt = 0;   // the fixed end, 0 when free
    int m_start = 0;   // the current ends
    int m_end = 0;
    double m_magnitude = 1.0; // the largest |coordinate|, at least 1
    std::vector<int> m_in;
    std::vector<int> m_out;
};
