#include "vision/FovGrouping.h"

#include "foundation/core/Rounding.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Contains(const TminR &outer, const TminR &inner)
{
    return outer.L <= inner.L && outer.T <= inner.T && outer.R >= inner.R && outer.B >= inner.B;
}

bool Contains(const TminR &box, const Tframe &frame)
{
    return frame.L >= box.L && frame.T >= box.T && frame.R <= box.R && frame.B <= box.B;
}

void Grow(TminR &box, const TminR &frame)
{
    box.L = std::min(box.L, frame.L);
    box.T = std::min(box.T, frame.T);
    box.R = std::max(box.R, frame.R);
    box.B = std::max(box.B, frame.B);
}

// A box joins the list unless a box there already contains it; boxes it contains leave first.
void AddCandidate(std::vector<TminR> &boxes, const TminR &box)
{
    for (const TminR &b : boxes)
        if (Contains(b, box))
            return;
    std::erase_if(boxes, [&box](const TminR &b) { return Contains(box, b); });
    boxes.push_back(box);
}

void SortUnique(std::vector<int64_t> &values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

} // namespace

void TFovGrouping::PrepareWork(int W, int H, Tframes &Frames)
{
    m_w = W;
    m_h = H;
    m_work.clear();
    for (Tframe &f : Frames) {
        if (f.Tag < -1)
            continue;
        const int64_t width = std::llabs(int64_t(f.R) - f.L);
        const int64_t height = std::llabs(int64_t(f.B) - f.T);
        if (width > m_w || height > m_h) {
            f.Tag = -3;
            continue;
        }
        f.Tag = static_cast<int>(m_work.size());
        m_work.push_back({f.L, f.T, f.R, f.B});
    }
    m_state.assign(m_work.size(), kFree);
    m_levels.assign(m_work.size() + 1, Tjt1{});
    m_best.clear();
    m_prunes = 0;
    m_totalPrunes = 0;
}

int TFovGrouping::FindSeedFrame() const
{
    int seed = -1;
    for (int i = 0; i < WorkCount(); ++i)
        if (m_state[i] == kFree && (seed < 0 || m_work[i].L < m_work[seed].L))
            seed = i;
    return seed;
}

void TFovGrouping::BuildCandidateBoxes(int level)
{
    Tjt1 &lv = m_levels[level];
    lv.Boxes.clear();
    lv.Count = 0;
    const int seedIndex = FindSeedFrame();
    if (seedIndex < 0)
        return;
    const TminR seed = m_work[seedIndex];

    // A field whose left edge lies in [x0, seed.L] and top edge in [y0, seed.T] contains the seed;
    // only edges that line up with a neighbour's edge (or lie a field size away from one) can
    // change which neighbours fit, so only those are tried.
    const int64_t x0 = seed.R - m_w;
    const int64_t y0 = seed.B - m_h;
    std::vector<int64_t> lefts{seed.L};
    std::vector<int64_t> tops{seed.T};
    auto markLeft = [&](int64_t v) {
        if (v >= x0 && v <= seed.L)
            lefts.push_back(v);
    };
    auto markTop = [&](int64_t v) {
        if (v >= y0 && v <= seed.T)
            tops.push_back(v);
    };
    std::vector<TminR> chain;
    for (int i = 0; i < WorkCount(); ++i) {
        const TminR &f = m_work[i];
        if (i == seedIndex || m_state[i] != kFree)
            continue;
        if (f.L < x0 || f.R > seed.L + m_w || f.T < y0 || f.B > seed.T + m_h)
            continue;
        chain.push_back(f);
        for (int64_t x : {int64_t(f.L), int64_t(f.R)}) {
            markLeft(x);
            markLeft(x - m_w);
            markLeft(x + m_w);
        }
        for (int64_t y : {int64_t(f.T), int64_t(f.B)}) {
            markTop(y);
            markTop(y - m_h);
            markTop(y + m_h);
        }
    }
    SortUnique(lefts);
    SortUnique(tops);

    // Offering a box that was offered before leaves the list as it is (some box there contains
    // it), so left edges that admit the same neighbours as the previous one, and consecutive top
    // edges that give the same box, are skipped.
    std::vector<int> inX;
    std::vector<int> previousInX;
    bool first = true;
    for (int64_t left : lefts) {
        inX.clear();
        for (int c = 0; c < static_cast<int>(chain.size()); ++c)
            if (chain[c].L >= left && chain[c].R <= left + m_w)
                inX.push_back(c);
        if (!first && inX == previousInX)
            continue;
        first = false;
        previousInX.swap(inX);
        const std::vector<int> &columns = previousInX;
        TminR previousBox{};
        bool havePrevious = false;
        for (int64_t top : tops) {
            TminR box = seed;
            for (int c : columns)
                if (chain[c].T >= top && chain[c].B <= top + m_h)
                    Grow(box, chain[c]);
            if (havePrevious && box == previousBox)
                continue;
            previousBox = box;
            havePrevious = true;
            AddCandidate(lv.Boxes, box);
        }
    }
    lv.Count = static_cast<int>(lv.Boxes.size());
}

void TFovGrouping::AbsorbFrames(TminR &box)
{
    for (int i = 0; i < WorkCount(); ++i) {
        if (m_state[i] != kFree)
            continue;
        const TminR &f = m_work[i];
        // The reach shrinks as the box grows, so one pass in index order finds every frame.
        if (f.L >= box.R - m_w && f.R <= box.L + m_w && f.T >= box.B - m_h && f.B <= box.T + m_h) {
            m_state[i] = kGrouped;
            Grow(box, f);
        }
    }
}

void TFovGrouping::ReleaseFrames(const TminR &box)
{
    for (int i = 0; i < WorkCount(); ++i)
        if (m_state[i] == kGrouped && Contains(box, m_work[i]))
            m_state[i] = kFree;
}

// Releases the box in use at level and moves on to the next box there, going up while a level
// has none left; false when the search went above level 0.
bool TFovGrouping::Backtrack(int &level)
{
    while (level >= 0) {
        Tjt1 &lv = m_levels[level];
        if (lv.Count > 0) {
            ReleaseFrames(lv.Boxes[lv.Count - 1]);
            --lv.Count;
        }
        if (lv.Count > 0) {
            AbsorbFrames(lv.Boxes[lv.Count - 1]);
            return true;
        }
        --level;
    }
    return false;
}

int TFovGrouping::SearchFovGroups()
{
    int best = WorkCount();
    m_best = m_work;
    for (Tjt1 &lv : m_levels)
        lv = Tjt1{};
    m_prunes = 0;
    m_totalPrunes = 0;
    int level = -1;
    for (;;) {
        ++level;
        if (level >= best) {
            ++m_totalPrunes;
            if (++m_prunes > kPruneLimit)
                break;
        } else {
            BuildCandidateBoxes(level);
            Tjt1 &lv = m_levels[level];
            if (lv.Count > 0) {
                AbsorbFrames(lv.Boxes[lv.Count - 1]);
                continue;
            }
            // Nothing left to group: the boxes in use above this level are a better grouping.
            best = level;
            m_best.clear();
            for (int i = 0; i < level; ++i)
                m_best.push_back(m_levels[i].Boxes[m_levels[i].Count - 1]);
            m_prunes = 0;
        }
        if (!Backtrack(level))
            break;
    }
    return best;
}

void TFovGrouping::FovGrouping(int W, int H, Tframes &Frames, tjts &Centres, int &Count)
{
    PrepareWork(W, H, Frames);
    Count = SearchFovGroups();
    Centres.assign(Count, tjt{});
    for (int i = 0; i < Count; ++i) {
        const TminR &b = m_best[i];
        Centres[i].X = RoundHalfEven((double(b.L) + double(b.R)) / 2.0);
        Centres[i].Y = RoundHalfEven((double(b.T) + double(b.B)) / 2.0);
    }
    for (Tframe &f : Frames) {
        if (f.Tag >= 0) {
            int field = 0;
            for (int i = 0; i < Count && field == 0; ++i)
                if (Contains(m_best[i], f))
                    field = i + 1;
            f.Tag = field;
        } else if (f.Tag <= -3) {
            f.Tag = 0;
        }
    }
}

void FovGrouping(int W, int H, Tframes &Frames, tjts &Centres, int &Count)
{
    TFovGrouping grouping;
    grouping.FovGrouping(W, H, Frames, Centres, Count);
}
