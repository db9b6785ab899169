#pragma once
// Groups component frames into camera fields: every frame that fits a field ends inside one field
// box, and a bounded depth-first search looks for as few boxes as it can. Frames, field size and
// boxes are integers in one common unit (picture pixels for field planning, screen pixels for the
// NG review). One TFovGrouping holds the state of one grouping, so separate instances may run on
// separate threads at the same time; the free function FovGrouping uses a fresh instance.

#include <cstdint>
#include <vector>

// A frame: left, top, bottom, right (T <= B, L <= R) and its tag.
// Tag on entry: -1 (or any value >= 0) to be grouped, -2 left alone, -3 or below not grouped.
// Tag on return: the number (from 1) of the field that holds the frame, 0 when it fits no field
// (or was not to be grouped), -2 unchanged.
struct Tframe
{
    int L = 0;
    int T = 0;
    int B = 0;
    int R = 0;
    int Tag = -1;
};
using Tframes = std::vector<Tframe>;

// A field box: the bounding box of the frames grouped into one field.
struct TminR
{
    int L = 0;
    int T = 0;
    int R = 0;
    int B = 0;
    friend bool operator==(const TminR &, const TminR &) = default;
};

// A field centre; Order is left 0 here and filled by the visiting order.
struct tjt
{
    int X = 0;
    int Y = 0;
    int Order = 0;
    friend bool operator==(const tjt &, const tjt &) = default;
};
using tjts = std::vector<tjt>;

// Search state of one level: its candidate boxes; boxes 0 .. Count - 1 are still to try, box
// Count - 1 is the one in use. Count is -1 before the level is first built.
struct Tjt1
{
    int Count = -1;
    std::vector<TminR> Boxes;
};

class TFovGrouping
{
public:
    // More prunes than this since the last improvement end the search.
    static constexpr int kPruneLimit = 1500;

    // Groups Frames into fields of W x H: Centres receives Count field centres (rounded middle of
    // each field box, halves to even) and every frame's Tag is set as described at Tframe.
    void FovGrouping(int W, int H, Tframes &Frames, tjts &Centres, int &Count);

    // The steps of a grouping, public so that each can be driven on its own.
    // PrepareWork: step 1 of FovGrouping; copies the frames that fit a field into the working copy
    // (all free) and sets their Tags to their index there, or to -3 when too large.
    void PrepareWork(int W, int H, Tframes &Frames);
    // The free frame with the smallest L, the lowest index on ties; -1 when none is free.
    int FindSeedFrame() const;
    // Fills the candidate boxes of level (levels 0 .. working-copy size exist after PrepareWork).
    void BuildCandidateBoxes(int level);
    // Marks every free frame that fits into one field together with box (and with what was
    // absorbed before it, in index order) as grouped, growing box to include it.
    void AbsorbFrames(TminR &box);
    // Frees every grouped frame lying wholly inside box.
    void ReleaseFrames(const TminR &box);
    // Runs the search over the working copy; returns the number of field boxes found (Boxes()).
    int SearchFovGroups();

    int WorkCount() const { return static_cast<int>(m_work.size()); }
    bool IsFree(int index) const { return m_state[index] == kFree; }
    const Tjt1 &Level(int level) const { return m_levels[level]; }
    // The field boxes of the last search, in field order.
    const std::vector<TminR> &Boxes() const { return m_best; }
    // Prunes of the last search in all, and since its last improvement.
    int64_t PruneCount() const { return m_totalPrunes; }
    int PrunesSinceImprovement() const { return m_prunes; }

private:
    static constexpr int kFree = -1;
    static constexpr int kGrouped = 1;

    bool Backtrack(int &level);

    int64_t m_w = 0;
    int64_t m_h = 0;
    std::vector<TminR> m_work; // the frames to group, as boxes
    std::vector<int> m_state;  // kFree or kGrouped per working frame
    std::vector<Tjt1> m_levels;
    std::vector<TminR> m_best;
    int m_prunes = 0;
    int64_t m_totalPrunes = 0;
};

// One grouping with a fresh TFovGrouping.
void FovGrouping(int W, int H, Tframes &Frames, tjts &Centres, int &Count);
