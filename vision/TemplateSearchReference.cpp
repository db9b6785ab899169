/*
 * The search runs from coarse to fine: both pictures are reduced level by level, the smallest pair
 * is compared at every offset, and the winner is scaled up and tested again among its neighbours
 * until full size is reached. The helpers score one placement, either as a difference sum or as a
 * product sum divided by a norm, and rely on the caller to keep the window inside the image. Apart
 * from the shared product table, nothing is kept between calls.
 */
#include "vision/TemplateSearchReference.h"

#include "foundation/core/Rounding.h"
#include "vision/TemplateSearch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The bound is tested once per row, so a hopeless window is dropped early and the returned sum is
// then only partial; complete tells the two cases apart. A sum equal to the bound still runs to
// the end and is rejected by the caller's strict comparison.
uint64_t DifferenceSum(const Bitmap24 &image, const Bitmap24 &templ, int x, int y, uint64_t bound,
                       bool &complete)
{
    uint64_t sum = 0;
    for (int row = 0; row < templ.Height(); ++row) {
        const uint8_t *t = templ.Row(row);
        const uint8_t *w = image.Row(y + row) + 3 * x;
        for (int i = 0; i < 3 * templ.Width(); ++i)
            sum += static_cast<uint64_t>(std::abs(int(t[i]) - int(w[i])));
        if (sum > bound) {
            complete = false;
            return sum;
        }
    }
    complete = true;
    return sum;
}

double Norm(const Bitmap24 &picture, int x, int y, int width, int height)
{
    const auto &product = ProductTable();
    uint64_t sum = 0;
    for (int row = 0; row < height; ++row) {
        const uint8_t *p = picture.Row(y + row) + 3 * x;
        for (int i = 0; i < 3 * width; ++i)
            sum += product[p[i]][p[i]];
    }
    // A black window has norm 0. Returning 1 avoids 0 / 0, and since its product sum is 0 as well,
    // the quotient is 0.
    return sum == 0 ? 1.0 : std::sqrt(static_cast<double>(sum));
}

uint64_t ProductSum(const Bitmap24 &image, const Bitmap24 &templ, int x, int y)
{
    const auto &product = ProductTable();
    uint64_t sum = 0;
    for (int row = 0; row < templ.Height(); ++row) {
        const uint8_t *t = templ.Row(row);
        const uint8_t *w = image.Row(y + row) + 3 * x;
        for (int i = 0; i < 3 * templ.Width(); ++i)
            sum += product[t[i]][w[i]];
    }
    return sum;
}

} // namespace

void DownsampleBlocksReference(const Bitmap24 &source, Bitmap24 &destination, int factorX, int factorY)
{
    if (source.IsEmpty() || factorX < 1 || factorY < 1) {
        destination = Bitmap24();
        return;
    }
    // Pixels that fill no whole block are dropped: width 5 with factor 2 gives 2 columns. Building
    // in out keeps source intact when destination is the same object.
    Bitmap24 out(source.Width() / factorX, source.Height() / factorY);
    for (int y = 0; y < out.Height(); ++y) {
        for (int x = 0; x < out.Width(); ++x) {
            for (int k = 0; k < 3; ++k) {
                int sum = 0;
                for (int by = 0; by < factorY; ++by)
                    for (int bx = 0; bx < factorX; ++bx)
                        sum += source.Pixel(x * factorX + bx, y * factorY + by)[k];
                out.Pixel(x, y)[k] = static_cast<uint8_t>(sum / (factorX * factorY));
            }
        }
    }
    destination = out;
}

void MatchTemplateReference(const Bitmap24 &image, const Bitmap24 &templ, uint32_t &score, int &x, int &y,
                            double &dx, double &dy, bool useCorrelation, int levels)
{
    x = 0;
    y = 0;
    dx = 0;
    dy = 0;
    const int W = image.Width();
    const int H = image.Height();
    const int w = templ.Width();
    const int h = templ.Height();
    // This comes before the empty check, so an empty template on an image of the same size leaves
    // the score as passed.
    if (W < w || H < h || (W == w && H == h))
        return;
    if (templ.IsEmpty()) {
        score = useCorrelation ? kNoMatchCorrelationScore : kNoMatchDifferenceScore;
        return;
    }
    levels = std::clamp(levels, 1, 4);

    std::vector<Bitmap24> images;
    std::vector<Bitmap24> templates;
    images.emplace_back(image.View()); // level 0 is the pictures themselves, not copies
    templates.emplace_back(templ.View());
    std::vector<int> factorX;
    std::vector<int> factorY;
    for (int i = 0; i < levels; ++i) {
        // Both pictures take the same factors, so offsets scale alike. Widths 100 and 40 become 50
        // and 20, then 25 and 10; there 10 < 16 ends the halving in this axis.
        const int fx = (images[i].Width() - templates[i].Width() < 8 || templates[i].Width() < 16) ? 1 : 2;
        const int fy = (images[i].Height() - templates[i].Height() < 8 || templates[i].Height() < 16) ? 1 : 2;
        if (fx == 1 && fy == 1)
            break;
        Bitmap24 nextImage;
        Bitmap24 nextTemplate;
        DownsampleBlocksReference(images[i], nextImage, fx, fy);
        DownsampleBlocksReference(templates[i], nextTemplate, fx, fy);
        images.push_back(nextImage);
        templates.push_back(nextTemplate);
        factorX.push_back(fx);
        factorY.push_back(fy);
    }
    const int top = static_cast<int>(images.size()) - 1;

    int px = 0;
    int py = 0;
    for (int j = top; j >= 0; --j) {
        const Bitmap24 &I = images[j];
        const Bitmap24 &T = templates[j];
        const int maxX = I.Width() - T.Width();
        const int maxY = I.Height() - T.Height();
        int x0 = 0, x1 = maxX, y0 = 0, y1 = maxY;
        if (j < top) {
            // Position 7 found at factor 2 becomes 14 here, and 13 to 15 are tested, clipped to
            // the offsets that fit.
            const int cx = px * factorX[j];
            const int cy = py * factorY[j];
            x0 = std::max(0, cx - 1);
            x1 = std::min(maxX, cx + 1);
            y0 = std::max(0, cy - 1);
            y1 = std::min(maxY, cy + 1);
        }
        int bx = 0;
        int by = 0;
        if (!useCorrelation) {
            // A pixel differs by at most 3 x 255 = 765, so this start value lies above any
            // possible sum and the first window is accepted. The caller's score replaces it only
            // at full size, because sums on reduced pictures are on another scale.
            uint64_t bound = uint64_t(T.Width()) * T.Height() * 768;
            if (j == 0 && score != 0)
                bound = score;
            for (int cy = y0; cy <= y1; ++cy) {
                for (int cx = x0; cx <= x1; ++cx) {
                    bool complete = false;
                    const uint64_t sum = DifferenceSum(I, T, cx, cy, bound, complete);
                    if (complete && sum < bound) {
                        bound = sum;
                        bx = cx;
                        by = cy;
                    }
                }
            }
            if (j == 0)
                score = static_cast<uint32_t>(std::min<uint64_t>(bound, UINT32_MAX));
        } else {
            // The template's norm is the same at each position, so it is divided out once after
            // the loop. If no product sum exceeds 0, the position stays (0, 0) and the score
            // becomes 10000.
            double best = 0;
            for (int cy = y0; cy <= y1; ++cy) {
                for (int cx = x0; cx <= x1; ++cx) {
                    const double value = static_cast<double>(ProductSum(I, T, cx, cy)) /
                                         Norm(I, cx, cy, T.Width(), T.Height());
                    if (value > best) {
                        best = value;
                        bx = cx;
                        by = cy;
                    }
                }
            }
            const double c = best / Norm(T, 0, 0, T.Width(), T.Height());
            // Rounding can push c slightly above 1; without the lower limit the negative value
            // would not fit the unsigned score. A c of 0.98 gives 200.
            if (j == 0)
                score = static_cast<uint32_t>(RoundHalfEven(std::max(0.0, 1.0 - c) * 10000.0));
        }
        px = bx;
        py = by;
    }
    x = px;
    y = py;
    dx = x - (W - w) / 2.0;
    dy = y - (H - h) / 2.0;
}
