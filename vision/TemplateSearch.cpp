/*
 * Finds the position of a template in a larger image, coarse to fine, by the sum of absolute
 * differences or by normalised correlation. MatchTemplate shrinks image and template by the same
 * block factors, scans the smallest level completely and then looks only one pixel around the
 * scaled-up hit on each finer level. PreparedTemplate caches the shrunken templates, so repeated
 * searches pay for them once. Large levels are split into row bands on several threads, but only
 * while a single search runs in the process, and the split does not change the result.
 * RefineMatchPosition derives a sub-pixel offset for a position already found.
 */
#include "vision/TemplateSearch.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapPrimitives.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// z is indexed by difference + 255 and by twice the divisor; product holds j x k, whose largest
// value 65025 still fits 16 bits.
struct LookupTables
{
    float z[kZTableRows][kZTableColumns];
    uint16_t product[256][256];
};

LookupTables &Tables()
{
    static LookupTables tables;
    return tables;
}

std::once_flag gTablesOnce;

void FillTables()
{
    LookupTables &t = Tables();
    for (int i = 0; i < kZTableRows; ++i) {
        const double d = i - 255;
        for (int j = 0; j < kZTableColumns; ++j) {
            const double half = j / 2.0;
            // Divisors up to 1 count as 1, which also avoids dividing by zero at j = 0. Row 265
            // stands for a difference of 10: column 8 divides by 4 and gives 6.25, columns 0 to 2
            // give 100.
            const double z = half > 1 ? d / half : d;
            t.z[i][j] = static_cast<float>(z * z);
        }
    }
    for (int j = 0; j < 256; ++j)
        for (int k = 0; k < 256; ++k)
            t.product[j][k] = static_cast<uint16_t>(j * k);
}

// Sum of |a[i] - b[i]| over n bytes.
inline uint64_t SumAbsDiff(const uint8_t *a, const uint8_t *b, int n)
{
#ifdef __SSE2__
    if (n >= 16) {
        __m128i acc0 = _mm_setzero_si128();
        __m128i acc1 = _mm_setzero_si128();
        int i = 0;
        for (; i + 32 <= n; i += 32) {
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i + 16));
            const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i + 16));
            // _mm_sad_epu8 adds eight byte differences into each 64-bit lane, so these
            // accumulators need no flushing.
            acc0 = _mm_add_epi64(acc0, _mm_sad_epu8(a0, b0));
            acc1 = _mm_add_epi64(acc1, _mm_sad_epu8(a1, b1));
        }
        if (i + 16 <= n) {
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
            const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
            acc0 = _mm_add_epi64(acc0, _mm_sad_epu8(a0, b0));
            i += 16;
        }
        if (i < n) {
            // The last 16 bytes of the row, with the ones already counted masked out, so that
            // nothing beyond the row is read.
            const int start = n - 16;
            const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            // For n = 40 the loop ends at i = 32 and start is 24; lanes above 7 stay, which are
            // bytes 32 to 39. Both rows are masked alike, so masked bytes differ by 0.
            const __m128i keep = _mm_cmpgt_epi8(lanes, _mm_set1_epi8(static_cast<char>(i - start - 1)));
            const __m128i a0 =
                _mm_and_si128(keep, _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + start)));
            const __m128i b0 =
                _mm_and_si128(keep, _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + start)));
            acc1 = _mm_add_epi64(acc1, _mm_sad_epu8(a0, b0));
        }
        const __m128i acc = _mm_add_epi64(acc0, acc1);
        return static_cast<uint64_t>(_mm_cvtsi128_si64(acc)) +
               static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
    }
#endif
    uint64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
    return sum;
}

// Sum of t[i] x w[i] and of w[i] squared over n bytes.
inline void DotAndSquares(const uint8_t *t, const uint8_t *w, int n, uint64_t &dot, uint64_t &squares)
{
    // dot and squares are added to, not reset: callers set them to 0 once and pass row after row.
    int i = 0;
#ifdef __SSE2__
    if (n >= 16) {
        const __m128i zero = _mm_setzero_si128();
        __m128i accDot = zero;
        __m128i accSq = zero;
        const auto add = [&](__m128i a, __m128i b) {
            const __m128i aLo = _mm_unpacklo_epi8(a, zero);
            const __m128i aHi = _mm_unpackhi_epi8(a, zero);
            const __m128i bLo = _mm_unpacklo_epi8(b, zero);
            const __m128i bHi = _mm_unpackhi_epi8(b, zero);
            accDot = _mm_add_epi32(accDot, _mm_add_epi32(_mm_madd_epi16(aLo, bLo), _mm_madd_epi16(aHi, bHi)));
            accSq = _mm_add_epi32(accSq, _mm_add_epi32(_mm_madd_epi16(bLo, bLo), _mm_madd_epi16(bHi, bHi)));
        };
        const auto flush = [&] {
            alignas(16) uint32_t d[4];
            alignas(16) uint32_t s[4];
            _mm_store_si128(reinterpret_cast<__m128i *>(d), accDot);
            _mm_store_si128(reinterpret_cast<__m128i *>(s), accSq);
            dot += uint64_t(d[0]) + d[1] + d[2] + d[3];
            squares += uint64_t(s[0]) + s[1] + s[2] + s[3];
            accDot = zero;
            accSq = zero;
        };
        // 32-bit lanes gain at most 4 x 65025 per step; 4096 steps stay far below 2^31.
        int steps = 0;
        for (; i + 16 <= n; i += 16) {
            add(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(w + i)));
            if (++steps == 4096) {
                flush();
                steps = 0;
            }
        }
        if (i < n) {
            // The last 16 bytes, those already counted masked out, so nothing beyond n is read.
            const int start = n - 16;
            const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i keep = _mm_cmpgt_epi8(lanes, _mm_set1_epi8(static_cast<char>(i - start - 1)));
            add(_mm_and_si128(keep, _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + start))),
                _mm_and_si128(keep, _mm_loadu_si128(reinterpret_cast<const __m128i *>(w + start))));
            i = n;
        }
        flush();
    }
#endif
    for (; i < n; ++i) {
        dot += unsigned(t[i]) * w[i];
        squares += unsigned(w[i]) * w[i];
    }
}

// Sum of (a[i] - b[i]) squared over n bytes.
inline uint64_t SumSquaredDiff(const uint8_t *a, const uint8_t *b, int n)
{
    uint64_t sum = 0;
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    // 32-bit lanes gain at most 4 x 65025 per step; flushed long before they could overflow.
    int steps = 0;
    const auto flush = [&] {
        alignas(16) uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes), acc);
        sum += uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
        acc = zero;
        steps = 0;
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        // Widening first keeps the sign: a difference lies in -255..255 and fits a signed 16-bit
        // lane, where a byte subtraction would wrap.
        const __m128i lo = _mm_sub_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero));
        const __m128i hi = _mm_sub_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero));
        acc = _mm_add_epi32(acc, _mm_add_epi32(_mm_madd_epi16(lo, lo), _mm_madd_epi16(hi, hi)));
        if (++steps == 4096)
            flush();
    }
    flush();
#endif
    for (; i < n; ++i) {
        const int d = int(a[i]) - int(b[i]);
        sum += unsigned(d * d);
    }
    return sum;
}

// Sum of squared differences of templ placed with its top-left at (x, y) of image (inside it).
uint64_t PlacedSquaredDiff(const Bitmap24 &image, const Bitmap24 &templ, int x, int y)
{
    uint64_t sum = 0;
    const int rowBytes = 3 * templ.Width();
    for (int row = 0; row < templ.Height(); ++row)
        sum += SumSquaredDiff(templ.Row(row), image.Row(y + row) + 3 * x, rowBytes);
    return sum;
}

// Vertex of the parabola through (-1, before), (0, at), (1, after), kept within half a pixel; 0 when
// the sums do not rise on both sides.
double ParabolaVertex(double before, double at, double after)
{
    const double curvature = before - 2 * at + after;
    if (!(curvature > 0) || before < at || after < at)
        return 0;
    // Sums of 120, 100 and 110 give curvature 30 and a vertex at 0.17, towards the smaller
    // neighbour. As neither neighbour is below the centre here, only rounding could carry the
    // quotient beyond half a pixel.
    return std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
}

uint64_t SumOfSquares(const Bitmap24 &picture)
{
    uint64_t dot = 0;
    uint64_t squares = 0;
    for (int y = 0; y < picture.Height(); ++y)
        DotAndSquares(picture.Row(y), picture.Row(y), 3 * picture.Width(), dot, squares);
    return squares;
}

// An all-black picture has norm 0; returning 1.0 keeps the callers' division defined and makes the
// correlation 0.
double NormOf(uint64_t sumOfSquares)
{
    return sumOfSquares == 0 ? 1.0 : std::sqrt(static_cast<double>(sumOfSquares));
}

// Vertical sums of factorY source rows starting at row y, one 16-bit sum per byte.
void SumRows(const Bitmap24 &source, int y, int factorY, int bytes, std::vector<uint32_t> &sums)
{
    // sums needs at least bytes entries. Each is 32 bits wide, so 300 rows of 255, which make
    // 76500, still fit.
    std::fill(sums.begin(), sums.begin() + bytes, 0u);
    for (int r = 0; r < factorY; ++r) {
        const uint8_t *row = source.Row(y + r);
        for (int i = 0; i < bytes; ++i)
            sums[i] += row[i];
    }
}

// Searches running right now in the process; a search splits into bands only when it runs alone,
// so that the vision threads, which search in parallel already, are never oversubscribed.
std::atomic<int> gRunningSearches{0};

// Ties the counter to its own lifetime, so every way out of a search lowers it again. A copy would
// lower it twice, hence the deleted copy operations. The counter only steers the number of bands
// and guards no data, so relaxed order is enough.
struct RunningSearch
{
    RunningSearch() { gRunningSearches.fetch_add(1, std::memory_order_relaxed); }
    ~RunningSearch() { gRunningSearches.fetch_sub(1, std::memory_order_relaxed); }
    RunningSearch(const RunningSearch &) = delete;
    RunningSearch &operator=(const RunningSearch &) = delete;
};

// The count must be exactly 1, the caller's own search; a reduction made while no search runs sees
// 0 and stays on its thread. items caps the bands so that each gets at least one row, and eight is
// the upper limit.
int BandsFor(double work, double threshold, int items)
{
    if (work < threshold || gRunningSearches.load(std::memory_order_relaxed) != 1)
        return 1;
    return std::max(1, std::min({items, cv::getNumThreads(), 8}));
}

// One output row of 2 x 2 block means from source rows a and b: width pixels.
void MeanRow2x2(const uint8_t *a, const uint8_t *b, int width, int sourceBytes, uint8_t *dst)
{
    int q = 0;
#ifdef __SSE2__
    // Four output pixels per step from 24 source bytes of each row; the shifted loads read up to
    // byte 6q + 26 of the row.
    const __m128i zero = _mm_setzero_si128();
    const auto load = [](const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    const auto load8 = [](const uint8_t *p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)); };
    for (; q + 4 <= width && 6 * q + 32 <= sourceBytes; q += 4) {
        const int i = 6 * q;
        const __m128i a0 = load(a + i), a3 = load(a + i + 3), b0 = load(b + i), b3 = load(b + i + 3);
        const __m128i c0 = load8(a + i + 16), c3 = load8(a + i + 19), d0 = load8(b + i + 16),
                      d3 = load8(b + i + 19);
        // u[j] = sum of the two pixels' byte j of the block, j = 0..23
        const __m128i u0 =
            _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(a3, zero)),
                          _mm_add_epi16(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi8(b3, zero)));
        const __m128i u1 =
            _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(a3, zero)),
                          _mm_add_epi16(_mm_unpackhi_epi8(b0, zero), _mm_unpackhi_epi8(b3, zero)));
        const __m128i u2 =
            _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(c0, zero), _mm_unpacklo_epi8(c3, zero)),
                          _mm_add_epi16(_mm_unpacklo_epi8(d0, zero), _mm_unpacklo_epi8(d3, zero)));
        // Four bytes sum to at most 1020, so the shift gives at most 255 and the pack never
        // saturates. Fractions are cut off as in the scalar loop below: 1 + 2 + 2 + 2 gives 1 in
        // both.
        const __m128i bytes01 = _mm_packus_epi16(_mm_srli_epi16(u0, 2), _mm_srli_epi16(u1, 2));
        const __m128i bytes2 = _mm_packus_epi16(_mm_srli_epi16(u2, 2), zero);
        const uint64_t w0 = static_cast<uint64_t>(_mm_cvtsi128_si64(bytes01));
        const uint64_t w1 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes01, bytes01)));
        const uint64_t w2 = static_cast<uint64_t>(_mm_cvtsi128_si64(bytes2));
        // Output pixels are the means at byte offsets 0, 6, 12 and 18 of the block.
        const uint64_t out0 =
            (w0 & 0xFFFFFF) | ((w0 >> 48) << 24) | ((w1 & 0xFF) << 40) | (((w1 >> 32) & 0xFFFF) << 48);
        // out0 ends with bytes 12 and 13, the first two of the third pixel; out1 goes on with byte
        // 14 and bytes 18 to 20. Together they write exactly the 12 bytes of four pixels.
        const uint32_t out1 = static_cast<uint32_t>(((w1 >> 48) & 0xFF) | (((w2 >> 16) & 0xFFFFFF) << 8));
        std::memcpy(dst + 3 * q, &out0, 8);
        std::memcpy(dst + 3 * q + 8, &out1, 4);
    }
#else
    (void)sourceBytes;
#endif
    for (; q < width; ++q)
        for (int k = 0; k < 3; ++k) {
            const int i = 6 * q + k;
            dst[3 * q + k] = static_cast<uint8_t>((a[i] + a[i + 3] + b[i] + b[i + 3]) >> 2);
        }
}

// Output rows from first to last (exclusive) of a block-mean reduction, any factors.
void DownsampleRows(const Bitmap24 &source, Bitmap24 &out, int factorX, int factorY, int first, int last)
{
    const int width = out.Width();
    if (factorX == 2 && factorY == 2) {
        for (int y = first; y < last; ++y)
            MeanRow2x2(source.Row(2 * y), source.Row(2 * y + 1), width, 3 * source.Width(), out.Row(y));
        return;
    }
    const int area = factorX * factorY;
    // Source columns beyond width x factorX fill no whole block and are left out. The mean below
    // is cut off, not rounded, as in the 2 x 2 path.
    const int bytes = 3 * width * factorX;
    std::vector<uint32_t> sums(bytes);
    for (int y = first; y < last; ++y) {
        SumRows(source, y * factorY, factorY, bytes, sums);
        uint8_t *dst = out.Row(y);
        for (int q = 0; q < width; ++q) {
            for (int k = 0; k < 3; ++k) {
                uint32_t s = 0;
                for (int i = 0; i < factorX; ++i)
                    s += sums[3 * (q * factorX + i) + k];
                dst[3 * q + k] = static_cast<uint8_t>(s / area);
            }
        }
    }
}

// Source bytes below which a reduction runs on the calling thread alone.
constexpr double kBandBytes = 1.5e6;

void DownsampleInto(const Bitmap24 &source, Bitmap24 &out, int factorX, int factorY)
{
    // A side that is no multiple of its factor loses the rest: 101 columns halved give 50. A side
    // shorter than one block gives an empty picture.
    const int width = source.Width() / factorX;
    const int height = source.Height() / factorY;
    if (width < 1 || height < 1) {
        out = Bitmap24();
        return;
    }
    out = Bitmap24(cv::Mat(height, width, CV_8UC3)); // every byte is written below
    const int bands = BandsFor(3.0 * source.Width() * source.Height(), kBandBytes, height);
    if (bands <= 1) {
        DownsampleRows(source, out, factorX, factorY, 0, height);
        return;
    }
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range &range) {
        // Each band starts where the one before ends and writes only its own rows of out: ten rows
        // in three bands split into 0-2, 3-5 and 6-9.
        for (int band = range.start; band < range.end; ++band)
            DownsampleRows(source, out, factorX, factorY, height * band / bands, height * (band + 1) / bands);
    });
}

struct Range
{
    int x0, x1, y0, y1; // inclusive
};

struct Best
{
    bool found = false;
    int x = 0;
    int y = 0;
    uint64_t sum = 0; // difference search
    double value = 0; // correlation search
};

// Only a sum strictly below bound is a hit, and each hit lowers the limit, so later candidates
// leave sooner. Of equal sums the first in row order stays.
Best DifferenceSearch(const Bitmap24 &image, const Bitmap24 &templ, const Range &r, uint64_t bound)
{
    Best best;
    best.sum = bound;
    const int rowBytes = 3 * templ.Width();
    const int rows = templ.Height();
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            uint64_t sum = 0;
            int row = 0;
            // A candidate above the bound can no longer win; leaving early changes no result.
            for (; row < rows && sum <= best.sum; ++row)
                sum += SumAbsDiff(templ.Row(row), image.Row(y + row) + 3 * x, rowBytes);
            if (row == rows && sum < best.sum) {
                best = {true, x, y, sum, 0};
            }
        }
    }
    return best;
}

// Compares dot / |window| only; the template's norm is the same for all candidates, and
// MatchTemplate divides by it at the end. Without the window's norm, bright places would win over
// similar ones. A window with dot 0 is no hit.
Best CorrelationSearch(const Bitmap24 &image, const Bitmap24 &templ, const Range &r)
{
    Best best;
    const int rowBytes = 3 * templ.Width();
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            uint64_t dot = 0;
            uint64_t squares = 0;
            for (int row = 0; row < templ.Height(); ++row)
                DotAndSquares(templ.Row(row), image.Row(y + row) + 3 * x, rowBytes, dot, squares);
            const double value = static_cast<double>(dot) / NormOf(squares);
            if (value > best.value)
                best = {true, x, y, 0, value};
        }
    }
    return best;
}

// Byte operations below which a level is searched on the calling thread alone.
constexpr double kBandWork = 4e6;

// Searches the range, in bands of candidate rows on several threads when the search runs alone and
// the work pays for it. Bands are merged in order, and a later band wins only when strictly
// better, so the result is the first best in row order, as a single pass would give.
Best SearchLevel(const Bitmap24 &image, const Bitmap24 &templ, const Range &r, bool useCorrelation,
                 uint64_t bound)
{
    const int candidateRows = r.y1 - r.y0 + 1;
    const double work = double(candidateRows) * (r.x1 - r.x0 + 1) * 3.0 * templ.Width() * templ.Height();
    // A difference search split into bands loses part of its early exits; it pays only over many
    // candidate rows, not in the 3 x 3 refinement.
    const int bands = useCorrelation || candidateRows >= 8 ? BandsFor(work, kBandWork, candidateRows) : 1;
    auto runBand = [&](int band) {
        Range part = r;
        part.y0 = r.y0 + candidateRows * band / bands;
        // The - 1 turns the band's exclusive end into the inclusive one of Range, so neighbouring
        // bands neither overlap nor leave a row out.
        part.y1 = r.y0 + candidateRows * (band + 1) / bands - 1;
        return useCorrelation ? CorrelationSearch(image, templ, part)
                              : DifferenceSearch(image, templ, part, bound);
    };
    if (bands <= 1)
        return runBand(0);
    std::vector<Best> results(bands);
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range &range) {
        for (int band = range.start; band < range.end; ++band)
            results[band] = runBand(band);
    });
    Best best = results[0];
    for (int band = 1; band < bands; ++band) {
        const Best &b = results[band];
        if (!b.found)
            continue;
        if (!best.found || (useCorrelation ? b.value > best.value : b.sum < best.sum))
            best = b;
    }
    if (!best.found && !useCorrelation)
        best.sum = bound;
    return best;
}

} // namespace

// Threads that arrive during the first fill wait in call_once, so ZTable and ProductTable never
// hand out half-filled tables.
void BuildLookupTables()
{
    std::call_once(gTablesOnce, FillTables);
}

const float (&ZTable())[kZTableRows][kZTableColumns]
{
    BuildLookupTables();
    return Tables().z;
}

const uint16_t (&ProductTable())[256][256]
{
    BuildLookupTables();
    return Tables().product;
}

void DownsampleBlocks(const Bitmap24 &source, Bitmap24 &destination, int factorX, int factorY)
{
    if (source.IsEmpty() || factorX < 1 || factorY < 1) {
        destination = Bitmap24();
        return;
    }
    // Building into a separate picture lets source and destination be the same object.
    Bitmap24 out;
    DownsampleInto(source, out, factorX, factorY);
    destination = std::move(out);
}

PreparedTemplate::PreparedTemplate(const Bitmap24 &picture) : m_picture(picture)
{
}

// Takes a view of the caller's pixels, so picture must outlive this object and stay unchanged
// while its cached levels are in use.
PreparedTemplate::PreparedTemplate(const Bitmap24 &picture, Borrow) : m_picture(picture.View())
{
}

// The lock is held while the turned copy is made, so it is built once and later calls return the
// same object. The reference lives as long as this template.
const PreparedTemplate &PreparedTemplate::Turned() const
{
    std::lock_guard lock(m_mutex);
    if (!m_turned) {
        Bitmap24 turned(m_picture);
        Rotate180(turned);
        m_turned = std::make_unique<PreparedTemplate>(turned);
    }
    return *m_turned;
}

// Builds a level from the one before it by calling itself with the last factor taken off, down to
// the empty list, which is the full-size picture. The chain {(2, 2), (2, 1)} thus leaves three
// entries in m_levels, each under its own list of factors.
std::shared_ptr<const PreparedTemplate::Level>
PreparedTemplate::Reduced(std::span<const std::pair<int, int>> factors) const
{
    const std::vector<std::pair<int, int>> key(factors.begin(), factors.end());
    {
        // This lock ends with the block, because the recursive call below locks m_mutex itself.
        std::lock_guard lock(m_mutex);
        const auto it = m_levels.find(key);
        if (it != m_levels.end())
            return it->second;
    }
    std::shared_ptr<const Level> coarser;
    if (!factors.empty())
        coarser = Reduced(factors.first(factors.size() - 1));
    auto level = std::make_shared<Level>();
    if (factors.empty())
        level->picture = Bitmap24(m_picture.View());
    else
        DownsampleBlocks(coarser->picture, level->picture, factors.back().first, factors.back().second);
    level->sumOfSquares = SumOfSquares(level->picture);
    // Two threads may build the same level at once; both results are equal and the first stays.
    std::lock_guard lock(m_mutex);
    // emplace keeps an entry already there and the stored one is returned, so all callers share
    // one level.
    return m_levels.emplace(key, std::move(level)).first->second;
}

// Each axis is halved by itself, and only while the template has 16 pixels and at least 8 pixels
// of play along it, so a halved side keeps at least 8 pixels. Image 640 x 480 with template 100 x
// 20 and levels 4 gives (2, 2), (2, 1), (2, 1): after the first step the template height is 10,
// after the third its width is 12, which ends the loop.
std::vector<std::pair<int, int>> PyramidFactors(int imageWidth, int imageHeight, int templateWidth,
                                                int templateHeight, int levels)
{
    std::vector<std::pair<int, int>> factors;
    // levels counts reductions, so even 0 tries one, and at most five sizes are searched.
    levels = std::clamp(levels, 1, 4);
    for (int i = 0; i < levels; ++i) {
        const int fx = (imageWidth - templateWidth < 8 || templateWidth < 16) ? 1 : 2;
        const int fy = (imageHeight - templateHeight < 8 || templateHeight < 16) ? 1 : 2;
        if (fx == 1 && fy == 1)
            break;
        factors.emplace_back(fx, fy);
        imageWidth /= fx;
        templateWidth /= fx;
        imageHeight /= fy;
        templateHeight /= fy;
    }
    return factors;
}

struct TemplateSearchAccess
{
    static PreparedTemplate Borrowing(const Bitmap24 &picture)
    {
        return {picture, PreparedTemplate::Borrow{}};
    }
};

void MatchTemplate(const Bitmap24 &image, const Bitmap24 &templ, uint32_t &score, int &x, int &y, double &dx,
                   double &dy, bool useCorrelation, int levels)
{
    const PreparedTemplate borrowed = TemplateSearchAccess::Borrowing(templ);
    MatchTemplate(image, borrowed, score, x, y, dx, dy, useCorrelation, levels);
}

// In a difference search a score other than 0 on entry is the limit that the full-size match has
// to undercut; if nothing does, score comes back unchanged with position (0, 0). Callers that want
// no limit must pass 0. A correlation search ignores the entry value.
void MatchTemplate(const Bitmap24 &image, const PreparedTemplate &prepared, uint32_t &score, int &x, int &y,
                   double &dx, double &dy, bool useCorrelation, int levels)
{
    x = 0;
    y = 0;
    dx = 0;
    dy = 0;
    const Bitmap24 &templ = prepared.Picture();
    const int imageW = image.Width();
    const int imageH = image.Height();
    const int templW = templ.Width();
    const int templH = templ.Height();
    // Without room to move there is nothing to search: the offsets stay 0 and score keeps its
    // entry value.
    if (imageW < templW || imageH < templH || (imageW == templW && imageH == templH))
        return;
    if (templ.IsEmpty()) {
        score = useCorrelation ? kNoMatchCorrelationScore : kNoMatchDifferenceScore;
        return;
    }
    BuildLookupTables();
    // Must stand before the reductions, since BandsFor splits only when the counter is 1.
    const RunningSearch running;

    const std::vector<std::pair<int, int>> factors = PyramidFactors(imageW, imageH, templW, templH, levels);
    std::vector<Bitmap24> images;
    images.emplace_back(image.View()); // shares the caller's pixels
    std::vector<std::shared_ptr<const PreparedTemplate::Level>> templates{prepared.Reduced({})};
    for (size_t i = 0; i < factors.size(); ++i) {
        Bitmap24 reduced;
        DownsampleBlocks(images[i], reduced, factors[i].first, factors[i].second);
        images.push_back(std::move(reduced));
        templates.push_back(prepared.Reduced(std::span(factors).first(i + 1)));
    }

    int bestX = 0;
    int bestY = 0;
    for (int j = static_cast<int>(images.size()) - 1; j >= 0; --j) {
        const Bitmap24 &img = images[j];
        const PreparedTemplate::Level &tpl = *templates[j];
        const int maxX = img.Width() - tpl.picture.Width();
        const int maxY = img.Height() - tpl.picture.Height();
        Range range{0, maxX, 0, maxY};
        if (j < static_cast<int>(images.size()) - 1) {
            // factors[j] leads from level j to j + 1, so it scales the coarser hit back: 20 with
            // factor 2 is searched at 39 to 41. An odd template can put the centre one past maxX
            // (widths 26 and 17: coarse maximum 5, centre 10, maxX 9), and the - 1 still leaves
            // column 9 to test.
            const int cx = bestX * factors[j].first;
            const int cy = bestY * factors[j].second;
            range = {std::max(0, cx - 1), std::min(maxX, cx + 1), std::max(0, cy - 1),
                     std::min(maxY, cy + 1)};
        }
        if (useCorrelation) {
            const Best best = SearchLevel(img, tpl.picture, range, true, 0);
            bestX = best.x;
            bestY = best.y;
            if (j == 0) {
                // A perfect match gives 0 and a correlation of 0.95 gives 500. Rounding can lift c
                // slightly above 1, which the floor of 0 catches.
                const double c = best.value / NormOf(tpl.sumOfSquares);
                score = static_cast<uint32_t>(RoundHalfEven(std::max(0.0, 1.0 - c) * 10000.0));
            }
        } else {
            // A pixel differs by at most 3 x 255 = 765, so 768 per pixel lets every candidate
            // pass. The entry score applies to level 0 alone, as the sums of reduced pictures
            // cover fewer pixels.
            uint64_t bound = uint64_t(tpl.picture.Width()) * tpl.picture.Height() * 768;
            if (j == 0 && score != 0)
                bound = score;
            const Best best = SearchLevel(img, tpl.picture, range, false, bound);
            bestX = best.x;
            bestY = best.y;
            // The sum can exceed 32 bits from about 5.6 million template pixels on and is then
            // held at UINT32_MAX.
            if (j == 0)
                score = static_cast<uint32_t>(std::min<uint64_t>(best.sum, UINT32_MAX));
        }
    }
    x = bestX;
    y = bestY;
    // dx and dy count from the centred position: image width 100, template width 40 and x 35 give
    // 5.
    dx = x - (imageW - templW) / 2.0;
    dy = y - (imageH - templH) / 2.0;
}

// Measures squared differences at the hit and its direct neighbours, each axis by itself, whatever
// measure found the hit. fx and fy are corrections to x and y within half a pixel; a position
// where the template does not fit leaves both 0.
void RefineMatchPosition(const Bitmap24 &image, const Bitmap24 &templ, int x, int y, double &fx, double &fy)
{
    fx = 0;
    fy = 0;
    const int maxX = image.Width() - templ.Width();
    const int maxY = image.Height() - templ.Height();
    if (templ.IsEmpty() || x < 0 || y < 0 || x > maxX || y > maxY)
        return;
    const uint64_t at = PlacedSquaredDiff(image, templ, x, y);
    if (at == 0)
        return;
    // Both neighbours must lie inside the image, so a hit on the border keeps 0 on that axis.
    if (x > 0 && x < maxX)
        fx = ParabolaVertex(double(PlacedSquaredDiff(image, templ, x - 1, y)), double(at),
                            double(PlacedSquaredDiff(image, templ, x + 1, y)));
    if (y > 0 && y < maxY)
        fy = ParabolaVertex(double(PlacedSquaredDiff(image, templ, x, y - 1)), double(at),
                            double(PlacedSquaredDiff(image, templ, x, y + 1)));
}
