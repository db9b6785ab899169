#include "vision/FixedPointWalk.h"

#include "vision/PixelMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define AOI_WALK_LANES 1
#endif

namespace {

constexpr double kFixedLimit = 1073741824.0; // 2^30
constexpr int kFixedLimitInt = 1 << 30;

// The source picture's layout held in locals, so that writing output bytes does not make the
// compiler reload it for every pixel.
struct Source
{
    explicit Source(const cv::Mat &m) : data(m.data), step(m.step[0]), cols(m.cols), rows(m.rows) {}
    const uint8_t *Row(int y) const { return data + step * static_cast<size_t>(y); }
    const uint8_t *data;
    size_t step;
    int cols;
    int rows;
};

inline uint8_t Blend(const uint8_t *p0, const uint8_t *p1, unsigned fx, unsigned fy)
{
    const unsigned top = p0[0] * (1024u - fx) + p0[3] * fx;
    const unsigned bottom = p1[0] * (1024u - fx) + p1[3] * fx;
    return static_cast<uint8_t>(((top >> 10) * (1024u - fy) + (bottom >> 10) * fy) >> 10);
}

inline void Copy3(const uint8_t *p, uint8_t *out)
{
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

// Bilinear from the 2 x 2 neighbourhood at (x, y) in 1/1024 pixels; false when it does not lie
// wholly inside the picture.
inline __attribute__((always_inline)) bool BlendInside(const Source &src, int x, int y, uint8_t *out)
{
    const int r = x >> 10;
    const int k = y >> 10;
    if (!(x >= 0 && y >= 0 && r < src.cols - 1 && k < src.rows - 1))
        return false;
    const unsigned fx = static_cast<unsigned>(x) & 1023u;
    const unsigned fy = static_cast<unsigned>(y) & 1023u;
    const uint8_t *p0 = src.Row(k) + 3 * r;
    const uint8_t *p1 = p0 + src.step;
    const uint8_t b = Blend(p0, p1, fx, fy);
    const uint8_t g = Blend(p0 + 1, p1 + 1, fx, fy);
    const uint8_t red = Blend(p0 + 2, p1 + 2, fx, fy);
    out[0] = b;
    out[1] = g;
    out[2] = red;
    return true;
}

// Bilinear inside, the nearest pixel of the picture at and beyond the last row and column.
inline __attribute__((always_inline)) void SampleRepeat(const Source &src, int x, int y, uint8_t *out)
{
    if (BlendInside(src, x, y, out))
        return;
    const int row = y < 0 ? 0 : std::min(y >> 10, src.rows - 1);
    const int col = x < 0 ? 0 : std::min(x >> 10, src.cols - 1);
    Copy3(src.Row(row) + 3 * col, out);
}

// Bilinear inside, a copy on the last row or column, black outside the picture.
inline __attribute__((always_inline)) void SampleBlack(const Source &src, int x, int y, uint8_t *out)
{
    if (BlendInside(src, x, y, out))
        return;
    const int r = x >> 10;
    const int k = y >> 10;
    if (x < 0 || y < 0 || r > src.cols - 1 || k > src.rows - 1)
        out[0] = out[1] = out[2] = 0;
    else
        Copy3(src.Row(k) + 3 * r, out);
}

// Row starts: the offset of each row's first pixel, summed row after row as the walk does.
void RowStarts(const AffineWalk &walk, int rows, std::vector<float> &xs, std::vector<float> &ys)
{
    xs.resize(rows);
    ys.resize(rows);
    float x = walk.startX, y = walk.startY;
    for (int j = 0; j < rows; ++j, x += walk.downX, y += walk.downY) {
        xs[j] = x;
        ys[j] = y;
    }
}

template <WalkEdge edge> void WalkScalar(const cv::Mat &source, cv::Mat &destination, const AffineWalk &walk)
{
    const Source src(source);
    const int w = destination.cols;
    float rowX = walk.startX, rowY = walk.startY;
    for (int j = 0; j < destination.rows; ++j, rowX += walk.downX, rowY += walk.downY) {
        uint8_t *out = destination.ptr<uint8_t>(j);
        float x = rowX, y = rowY;
        for (int i = 0; i < w; ++i, x += walk.alongX, y += walk.alongY, out += 3) {
            const int fixedX = FixedPosition(walk.centreX, x);
            const int fixedY = FixedPosition(walk.centreY, y);
            if constexpr (edge == WalkEdge::RepeatBorder)
                SampleRepeat(src, fixedX, fixedY, out);
            else
                SampleBlack(src, fixedX, fixedY, out);
        }
    }
}

#if AOI_WALK_LANES

#define AOI_AVX2 __attribute__((target("avx2")))

// Eight offsets from the centre to eight fixed-point positions, rounded as FixedPosition does; held
// at its limits only where the walk may reach them.
template <bool hold> AOI_AVX2 inline __m256i FixedLanes(__m256 offset, __m256d centre)
{
    __m256d lo = _mm256_add_pd(centre, _mm256_cvtps_pd(_mm256_castps256_ps128(offset)));
    __m256d hi = _mm256_add_pd(centre, _mm256_cvtps_pd(_mm256_extractf128_ps(offset, 1)));
    if constexpr (hold) {
        const __m256d limit = _mm256_set1_pd(kFixedLimit);
        const __m256d lowest = _mm256_set1_pd(-kFixedLimit);
        // max takes its second operand for a NaN: the lower limit, as in FixedPosition.
        lo = _mm256_min_pd(_mm256_max_pd(lo, lowest), limit);
        hi = _mm256_min_pd(_mm256_max_pd(hi, lowest), limit);
    }
    return _mm256_set_m128i(_mm256_cvtpd_epi32(hi), _mm256_cvtpd_epi32(lo));
}

// Eight bytes at each of four offsets from base. Plain loads: the processor's gather instruction is
// slower than four of them here.
AOI_AVX2 inline __m256i LoadFour(const uint8_t *base, const int32_t *offsets)
{
    uint64_t q[4];
    for (int n = 0; n < 4; ++n)
        std::memcpy(&q[n], base + offsets[n], 8);
    return _mm256_set_epi64x(static_cast<long long>(q[3]), static_cast<long long>(q[2]),
                             static_cast<long long>(q[1]), static_cast<long long>(q[0]));
}

// a0 + floor((a1 - a0) f / 1024) per 16-bit word, with f32 = 32 f: the same value as the integer
// rule (a0 (1024 - f) + a1 f) >> 10, since a0 x 1024 is a whole multiple of 1024.
AOI_AVX2 inline __m256i Lerp(__m256i a0, __m256i a1, __m256i f32)
{
    return _mm256_add_epi16(a0, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(a1, a0), 1), f32));
}

// Four pixels blended from eight bytes of the upper row (B0 G0 R0 B1 G1 R1 at bytes 0 to 5) and
// eight of the lower row (the same at bytes 2 to 7). Each 64-bit lane of the result holds its
// pixel's B G R as 16-bit words.
AOI_AVX2 inline __m256i BlendFour(__m256i upper, __m256i lower, __m256i fx32, __m256i fy32)
{
    const __m256i upperLeft = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, -1, -1, 8, -1, 9, -1, 10, -1, -1, -1, 0,
                                               -1, 1, -1, 2, -1, -1, -1, 8, -1, 9, -1, 10, -1, -1, -1);
    const __m256i upperRight = _mm256_setr_epi8(3, -1, 4, -1, 5, -1, -1, -1, 11, -1, 12, -1, 13, -1, -1, -1,
                                                3, -1, 4, -1, 5, -1, -1, -1, 11, -1, 12, -1, 13, -1, -1, -1);
    const __m256i lowerLeft = _mm256_setr_epi8(2, -1, 3, -1, 4, -1, -1, -1, 10, -1, 11, -1, 12, -1, -1, -1, 2,
                                               -1, 3, -1, 4, -1, -1, -1, 10, -1, 11, -1, 12, -1, -1, -1);
    const __m256i lowerRight = _mm256_setr_epi8(5, -1, 6, -1, 7, -1, -1, -1, 13, -1, 14, -1, 15, -1, -1, -1,
                                                5, -1, 6, -1, 7, -1, -1, -1, 13, -1, 14, -1, 15, -1, -1, -1);
    const __m256i top =
        Lerp(_mm256_shuffle_epi8(upper, upperLeft), _mm256_shuffle_epi8(upper, upperRight), fx32);
    const __m256i bottom =
        Lerp(_mm256_shuffle_epi8(lower, lowerLeft), _mm256_shuffle_epi8(lower, lowerRight), fx32);
    return Lerp(top, bottom, fy32);
}

// Each 64-bit lane gets the low 16 bits of one of four 32-bit values in all four words.
AOI_AVX2 inline __m256i WordsOfFour(__m128i values)
{
    const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1,
                                            0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
    return _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(values), spread);
}

// The walk with eight rows side by side, one per lane. Each lane does exactly the single-precision
// sums of the scalar walk; columns where every lane blends inside the picture take the vector
// blend, which gives the integer rule's bytes, and the others sample each lane as the scalar walk.
template <WalkEdge edge, bool hold>
AOI_AVX2 void WalkLanes(const cv::Mat &source, cv::Mat &destination, const AffineWalk &walk)
{
    const Source src(source);
    const uint8_t *base = source.data;
    const int step = static_cast<int>(source.step[0]);
    const int w = destination.cols, h = destination.rows;
    const __m256i colsLast = _mm256_set1_epi32(source.cols - 1);
    const __m256i rowsLast = _mm256_set1_epi32(source.rows - 1);
    const __m256i minusOne = _mm256_set1_epi32(-1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i stepV = _mm256_set1_epi32(step);
    const __m256i two = _mm256_set1_epi32(2);
    const __m256i fraction = _mm256_set1_epi32(1023);
    const __m256d centreX = _mm256_set1_pd(walk.centreX);
    const __m256d centreY = _mm256_set1_pd(walk.centreY);
    const __m256 alongX = _mm256_set1_ps(walk.alongX);
    const __m256 alongY = _mm256_set1_ps(walk.alongY);
    constexpr int kAheadColumns = 24;
    // Bytes from a pixel to the one kAheadColumns further along (none for steps that are not numbers).
    const double aheadBytes =
        kAheadColumns * 3.0 * walk.alongX / 1024.0 +
        std::nearbyint(kAheadColumns * static_cast<double>(walk.alongY) / 1024.0) * step;
    const intptr_t ahead = std::fabs(aheadBytes) < 1e9 ? static_cast<intptr_t>(aheadBytes) : 0;
    // After packing the two halves, pixel dwords lie in the order 0 1 4 5 2 3 6 7.
    static constexpr int kPacked[8] = {0, 1, 4, 5, 2, 3, 6, 7};

    std::vector<float> startX, startY;
    RowStarts(walk, h, startX, startY);
    alignas(32) float laneX[8], laneY[8];
    alignas(32) uint32_t pixels[8];
    alignas(32) int32_t upperAt[8], lowerAt[8], fixedAtX[8], fixedAtY[8];
    uint8_t *out[8];
    for (int j0 = 0; j0 < h; j0 += 8) {
        // A last group of fewer rows repeats its last row in the spare lanes and does not store them.
        const int lanes = std::min(8, h - j0);
        for (int r = 0; r < 8; ++r) {
            const int j = j0 + std::min(r, lanes - 1);
            laneX[r] = startX[j];
            laneY[r] = startY[j];
            out[r] = destination.ptr<uint8_t>(j);
        }
        __m256 x = _mm256_load_ps(laneX);
        __m256 y = _mm256_load_ps(laneY);
        for (int i = 0; i < w; ++i) {
            const __m256i fixedX = FixedLanes<hold>(x, centreX);
            const __m256i fixedY = FixedLanes<hold>(y, centreY);
            x = _mm256_add_ps(x, alongX);
            y = _mm256_add_ps(y, alongY);
            const __m256i col = _mm256_srai_epi32(fixedX, 10);
            const __m256i row = _mm256_srai_epi32(fixedY, 10);
            const __m256i inside = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpgt_epi32(col, minusOne), _mm256_cmpgt_epi32(colsLast, col)),
                _mm256_and_si256(_mm256_cmpgt_epi32(row, minusOne), _mm256_cmpgt_epi32(rowsLast, row)));
            if (_mm256_movemask_epi8(inside) != -1) {
                if constexpr (edge == WalkEdge::BlackOutside) {
                    const __m256i outside = _mm256_or_si256(
                        _mm256_or_si256(_mm256_cmpgt_epi32(zero, fixedX), _mm256_cmpgt_epi32(zero, fixedY)),
                        _mm256_or_si256(_mm256_cmpgt_epi32(col, colsLast),
                                        _mm256_cmpgt_epi32(row, rowsLast)));
                    if (_mm256_movemask_epi8(outside) == -1) {
                        for (int r = 0; r < lanes; ++r)
                            std::memset(out[r] + 3 * i, 0, 3);
                        continue;
                    }
                }
                _mm256_store_si256(reinterpret_cast<__m256i *>(fixedAtX), fixedX);
                _mm256_store_si256(reinterpret_cast<__m256i *>(fixedAtY), fixedY);
                for (int r = 0; r < lanes; ++r) {
                    if constexpr (edge == WalkEdge::RepeatBorder)
                        SampleRepeat(src, fixedAtX[r], fixedAtY[r], out[r] + 3 * i);
                    else
                        SampleBlack(src, fixedAtX[r], fixedAtY[r], out[r] + 3 * i);
                }
                continue;
            }
            // The upper row's eight bytes start at the pixel, the lower row's two bytes before it, so
            // that neither read passes the picture's first or last byte.
            const __m256i upper = _mm256_add_epi32(_mm256_mullo_epi32(row, stepV),
                                                   _mm256_add_epi32(col, _mm256_add_epi32(col, col)));
            const __m256i lower = _mm256_sub_epi32(_mm256_add_epi32(upper, stepV), two);
            _mm256_store_si256(reinterpret_cast<__m256i *>(upperAt), upper);
            _mm256_store_si256(reinterpret_cast<__m256i *>(lowerAt), lower);
            if ((i & 7) == 0) {
                // The lanes cross source rows on slanted lines that the processor does not foresee:
                // ask for the bytes a few columns ahead (a hint only, never a read).
                for (int r = 0; r < 8; ++r) {
                    const uintptr_t at = reinterpret_cast<uintptr_t>(base) + upperAt[r] + ahead;
                    __builtin_prefetch(reinterpret_cast<const void *>(at));
                    __builtin_prefetch(reinterpret_cast<const void *>(at + step));
                }
            }
            const __m256i fx32 = _mm256_slli_epi32(_mm256_and_si256(fixedX, fraction), 5);
            const __m256i fy32 = _mm256_slli_epi32(_mm256_and_si256(fixedY, fraction), 5);
            const __m256i first = BlendFour(LoadFour(base, upperAt), LoadFour(base, lowerAt),
                                            WordsOfFour(_mm256_castsi256_si128(fx32)),
                                            WordsOfFour(_mm256_castsi256_si128(fy32)));
            const __m256i second = BlendFour(LoadFour(base, upperAt + 4), LoadFour(base, lowerAt + 4),
                                             WordsOfFour(_mm256_extracti128_si256(fx32, 1)),
                                             WordsOfFour(_mm256_extracti128_si256(fy32, 1)));
            _mm256_store_si256(reinterpret_cast<__m256i *>(pixels), _mm256_packus_epi16(first, second));
            // Four bytes per pixel: the fourth is overwritten by the next column, except on the last.
            if (i + 1 < w) {
                if (lanes == 8) {
                    for (int r = 0; r < 8; ++r)
                        std::memcpy(out[r] + 3 * i, &pixels[kPacked[r]], 4);
                } else {
                    for (int r = 0; r < lanes; ++r)
                        std::memcpy(out[r] + 3 * i, &pixels[kPacked[r]], 4);
                }
            } else {
                for (int r = 0; r < lanes; ++r)
                    std::memcpy(out[r] + 3 * i, &pixels[kPacked[r]], 3);
            }
        }
    }
}

// True when no position of the walk can come near the limits of FixedPosition, so the lanes need
// not hold them (false for offsets or centres that are not numbers).
bool WalkStaysNear(const AffineWalk &walk, int w, int h)
{
    const double reach = 1.1 * w * std::max(std::fabs(walk.alongX), std::fabs(walk.alongY)) +
                         1.1 * h * std::max(std::fabs(walk.downX), std::fabs(walk.downY)) +
                         std::max(std::fabs(walk.startX), std::fabs(walk.startY)) +
                         std::max(std::fabs(walk.centreX), std::fabs(walk.centreY));
    return reach < kFixedLimit / 2;
}

bool LanesAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

#endif

} // namespace

int FixedPosition(double centre, float offset)
{
    const double v = centre + offset;
    if (!(v > -kFixedLimit))
        return -kFixedLimitInt;
    if (!(v < kFixedLimit))
        return kFixedLimitInt;
    return RoundHalfEvenFast(v);
}

void WalkAffineScalar(const cv::Mat &source, cv::Mat &destination, const AffineWalk &walk, WalkEdge edge)
{
    if (edge == WalkEdge::RepeatBorder)
        WalkScalar<WalkEdge::RepeatBorder>(source, destination, walk);
    else
        WalkScalar<WalkEdge::BlackOutside>(source, destination, walk);
}

void WalkAffine(const cv::Mat &source, cv::Mat &destination, const AffineWalk &walk, WalkEdge edge)
{
#if AOI_WALK_LANES
    // The lanes address the source by 32-bit offsets.
    const bool fits = static_cast<double>(source.step[0]) * source.rows < static_cast<double>(INT_MAX - 64);
    if (fits && LanesAvailable()) {
        const bool near = WalkStaysNear(walk, destination.cols, destination.rows);
        if (edge == WalkEdge::RepeatBorder)
            (near ? WalkLanes<WalkEdge::RepeatBorder, false>
                  : WalkLanes<WalkEdge::RepeatBorder, true>)(source, destination, walk);
        else
            (near ? WalkLanes<WalkEdge::BlackOutside, false>
                  : WalkLanes<WalkEdge::BlackOutside, true>)(source, destination, walk);
        return;
    }
#endif
    WalkAffineScalar(source, destination, walk, edge);
}

void FillSeparable(const cv::Mat &source, cv::Mat &destination, const std::vector<int> &colFixed,
                   const std::vector<int> &rowFixed)
{
    const Source src(source);
    const int w = destination.cols;
    std::vector<int> colIndex(w);
    bool columnsWhole = true; // every column that can blend has no fraction
    for (int i = 0; i < w; ++i) {
        const int x = colFixed[i];
        const int r = x >> 10;
        const bool inside = x >= 0 && r < src.cols - 1;
        colIndex[i] = x < 0 ? 0 : std::min(r, src.cols - 1);
        if (inside && (x & 1023) != 0)
            columnsWhole = false;
    }
    // Runs of output columns that read consecutive source columns: (first output column, length).
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < w;) {
        int n = 1;
        while (i + n < w && colIndex[i + n] == colIndex[i] + n)
            ++n;
        runs.emplace_back(i, n);
        i += n;
    }

    for (int j = 0; j < destination.rows; ++j) {
        const int y = rowFixed[j];
        const int k = y >> 10;
        const bool rowInside = y >= 0 && k < src.rows - 1;
        uint8_t *out = destination.ptr<uint8_t>(j);
        if (!rowInside || (columnsWhole && (y & 1023) == 0)) {
            const int row = y < 0 ? 0 : std::min(k, src.rows - 1);
            const uint8_t *in = src.Row(row);
            for (const auto &[first, length] : runs)
                std::memcpy(out + 3 * first, in + 3 * colIndex[first], 3 * static_cast<size_t>(length));
            continue;
        }
        for (int i = 0; i < w; ++i)
            SampleRepeat(src, colFixed[i], y, out + 3 * i);
    }
}
