#pragma once
// Locating a standard picture inside a component window: a block-mean pyramid, an exhaustive
// search on its smallest level and a 3 x 3 refinement on each finer one, scored by the sum of
// absolute byte differences or by cosine similarity. Also the two lookup tables shared with the
// learned-picture scores. Pictures passed in are never changed; several vision threads may search
// at once, also with one shared PreparedTemplate.

#include "vision/Bitmap24.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

// Fills the z-table and the product table once; later and concurrent calls wait for the first and
// then return. Called at start-up before any search or score; the table accessors call it too.
void BuildLookupTables();

inline constexpr int kZTableRows = 511; // differences -255..255, row = difference + 255
inline constexpr int kZTableColumns = 256;
// Entry [d + 255][j]: (d / (j / 2)) squared when j / 2 > 1, else d squared.
const float (&ZTable())[kZTableRows][kZTableColumns];
// Entry [j][k] = j x k.
const uint16_t (&ProductTable())[256][256];

// destination = (W div factorX) x (H div factorY); each pixel is the per-channel truncated mean of
// its factorX x factorY block of source pixels. An empty source or a factor below 1 gives an
// empty destination. destination may be source.
void DownsampleBlocks(const Bitmap24 &source, Bitmap24 &destination, int factorX, int factorY);

// The reduction factors (x, y) of a search pyramid, finest level first. A level is reduced by 2 in
// an axis where the image exceeds the template by at least 8 pixels and the template is at least
// 16 pixels long, else by 1; the pyramid ends where both are 1 or after levels (clamped to 1..4)
// reductions.
std::vector<std::pair<int, int>> PyramidFactors(int imageWidth, int imageHeight, int templateWidth,
                                                int templateHeight, int levels);

// Score of an empty template (nothing to match): the worst value of each score kind.
inline constexpr uint32_t kNoMatchDifferenceScore = UINT32_MAX;
inline constexpr uint32_t kNoMatchCorrelationScore = 10000;

// A template ready for repeated searches: owns a copy of the picture and keeps, built on first use,
// its reduced pictures for each sequence of pyramid factors and its copy turned by 180 degrees.
// Safe to share between threads; the caches only grow.
class PreparedTemplate
{
public:
    explicit PreparedTemplate(const Bitmap24 &picture);
    PreparedTemplate(const PreparedTemplate &) = delete;
    PreparedTemplate &operator=(const PreparedTemplate &) = delete;

    const Bitmap24 &Picture() const { return m_picture; }
    // The template turned by 180 degrees, prepared the same way; built once.
    const PreparedTemplate &Turned() const;

    struct Level
    {
        Bitmap24 picture;
        uint64_t sumOfSquares = 0; // over all bytes, for the correlation score
    };
    // The template reduced by the given factors (x, y) one level after the other; an empty list
    // gives the template itself.
    std::shared_ptr<const Level> Reduced(std::span<const std::pair<int, int>> factors) const;

private:
    struct Borrow
    {
    };
    // Shares the pixels of picture instead of copying them; for a search that lives one call.
    PreparedTemplate(const Bitmap24 &picture, Borrow);
    friend struct TemplateSearchAccess;

    Bitmap24 m_picture;
    mutable std::mutex m_mutex;
    mutable std::map<std::vector<std::pair<int, int>>, std::shared_ptr<const Level>> m_levels; // by factors
    mutable std::unique_ptr<PreparedTemplate> m_turned;
};

// Finds templ in image. x, y: top-left corner of the best position; dx, dy: its offset from the
// centred position; score: smaller is better. Sum of absolute differences unless useCorrelation;
// then Round((1 - cosine similarity) x 10000). A non-zero score passed in is the bound that a
// difference sum must stay strictly below at full resolution; when nothing beats it, the position
// is (0, 0) and the score stays. levels (clamped to 1..4) limits the number of reductions.
// Nothing is searched (position and offsets 0, score as passed) when the template is larger than
// the image in either axis or of exactly its size; an empty template gives the worst score.
void MatchTemplate(const Bitmap24 &image, const Bitmap24 &templ, uint32_t &score, int &x, int &y, double &dx,
                   double &dy, bool useCorrelation, int levels);
void MatchTemplate(const Bitmap24 &image, const PreparedTemplate &templ, uint32_t &score, int &x, int &y,
                   double &dx, double &dy, bool useCorrelation, int levels);

// The whole-pixel match of templ at top-left (x, y) of image refined to a fraction of a pixel: in
// each axis a parabola through the sums of squared byte differences at the position and at its two
// neighbours. fx and fy (-0.5 .. 0.5) are added to x and y; each is 0 where the match is exact, where
// a neighbour lies outside the image or where the sums do not rise on both sides.
void RefineMatchPosition(const Bitmap24 &image, const Bitmap24 &templ, int x, int y, double &fx, double &fy);
