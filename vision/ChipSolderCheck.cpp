/*
 * Reduces a joint window to a handful of pure colours, finds the band of rows rich in them and
 * rates the joint by its share of good pixels. The window is classified, counted row by row and
 * searched for a run; that band is cut from the unclassified window, classified again by a second
 * rule set and rated. Counting and rating compare exact class colours, so they need a classified
 * picture, and rating needs the same jointPct. When no band is found, the caller's reference
 * picture is rated instead.
 */
#include "vision/ChipSolderCheck.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapPrimitives.h"
#include "vision/GreyLevels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

void SetPixel(uint8_t *p, uint8_t b, uint8_t g, uint8_t r)
{
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

void SetBlue(uint8_t *p)
{
    SetPixel(p, 255, 0, 0);
}
void SetGreen(uint8_t *p)
{
    SetPixel(p, 0, 255, 0);
}
void SetRed(uint8_t *p)
{
    SetPixel(p, 0, 0, 255);
}
void SetYellow(uint8_t *p)
{
    SetPixel(p, 0, 255, 255);
}
void SetBlack(uint8_t *p)
{
    SetPixel(p, 0, 0, 0);
}

int FirstExaminedColumn(int width, int jointPct)
{
    // With width 40 and jointPct 75 this gives column 10, so columns 10..39 are examined.
    // JointGoodRatio works out the same start itself, and the two must stay in step.
    return RoundHalfEven((100.0 - jointPct) * width / 100);
}

template <typename Rule> void Classify(Bitmap24 &picture, int jointPct, Rule rule)
{
    const int first = FirstExaminedColumn(picture.Width(), jointPct);
    for (int y = 0; y < picture.Height(); ++y) {
        uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            if (x < first)
                SetPixel(p, 128, 128, 128);
            else
                rule(p, std::max({p[0], p[1], p[2]}));
        }
    }
}

} // namespace

void ClassifyForBand(Bitmap24 &picture, int segThr, int greyDiff, int jointPct)
{
    Classify(picture, jointPct, [&](uint8_t *p, int f) {
        const int b = p[0], g = p[1], r = p[2];
        // Ties go to blue, then to green. With segThr 60 and greyDiff 50, a largest blue of 50 is
        // black, 80 blue and 120 green; for green or red, greyDiff alone is the dark limit.
        if (b >= g && b >= r) {
            if (f < segThr)
                SetBlack(p);
            else if (f > segThr + greyDiff)
                SetGreen(p);
            else
                SetBlue(p);
        } else if (g >= r) {
            if (f < greyDiff)
                SetBlack(p);
            else
                SetGreen(p);
        } else if (f < greyDiff) {
            SetBlack(p);
        } else if (g >= GreyOf(b, g, r)) {
            SetYellow(p);
        } else {
            SetRed(p);
        }
    });
}

void ClassifyJoint(Bitmap24 &picture, int segThr, int greyThr, int jointPct)
{
    Classify(picture, jointPct, [&](uint8_t *p, int f) {
        const int b = p[0], g = p[1], r = p[2];
        if (std::max(b, g) >= r) {
            if (f < segThr)
                SetBlack(p);
            else if (f > segThr + greyThr)
                SetGreen(p);
            else
                SetBlue(p);
        } else if (f < greyThr) {
            // A dark red-led pixel turns green here, not black as in ClassifyForBand, and so
            // counts as good in JointGoodRatio.
            SetGreen(p);
        } else if (g >= GreyOf(b, g, r)) {
            SetYellow(p);
        } else {
            SetRed(p);
        }
    });
}

std::vector<int> CountClassifiedRows(const Bitmap24 &picture)
{
    std::vector<int> counts(std::max(picture.Height(), 0), 0);
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t *p = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x, p += 3) {
            const bool grey = p[0] == 128 && p[1] == 128 && p[2] == 128;
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            counts[y] += grey || black ? 0 : 1;
        }
    }
    return counts;
}

int SolderRunEnd(const std::vector<int> &counts, int threshold, int i)
{
    const int rows = static_cast<int>(counts.size());
    // If no solder row follows, i itself is returned. Stopping at rows - 2 keeps counts[j + 1]
    // inside the vector. With threshold 20 and counts 0, 25, 30, 22, 5, 0, 0, a call with i = 1
    // returns 3.
    int end = i;
    for (int j = i; j <= rows - 2; ++j) {
        if (counts[j] < threshold)
            continue;
        end = j;
        if (counts[j + 1] < threshold)
            break;
    }
    return end;
}

void FindSolderRun(std::vector<int> &counts, int threshold, int minimumRun, int &start, int &end)
{
    const int rows = static_cast<int>(counts.size());
    start = 0;
    end = 0;
    // The top row and the two bottom rows never belong to a run; a short picture has fewer of them.
    if (rows > 0)
        counts[0] = 0;
    for (int k = std::max(rows - 2, 1); k < rows; ++k)
        counts[k] = 0;
    for (int i = 1; i <= rows - 2; ++i) {
        if (counts[i] < threshold)
            continue;
        start = i;
        end = SolderRunEnd(counts, threshold, i);
        // When no run is long enough, start and end both finish on the last solder row, or at 0 if
        // there was none, so the caller has to judge the length itself.
        if (end - start + 1 >= minimumRun)
            break;
    }
}

SolderBand FindSolderBand(const Bitmap24 &classified, int refWidth, int refHeight, int jointPct)
{
    std::vector<int> counts = CountClassifiedRows(classified);
    const int examined = RoundHalfEven(refWidth * jointPct / 100.0);
    // For refWidth 30 and jointPct 80, 24 columns are examined and a row needs 16 coloured pixels.
    const int threshold = RoundHalfEven(2.0 * examined / 3);
    SolderBand band;
    FindSolderRun(counts, threshold, RoundHalfEven(4.0 * refHeight / 5), band.start, band.end);
    // For refHeight 20 the run needs 16 rows, whose end - start of 15 clears the limit of 14. A
    // failed search leaves a difference of 0.
    band.found = std::abs(band.end - band.start) >= RoundHalfEven(7.0 * refHeight / 10);
    return band;
}

double JointGoodRatio(const Bitmap24 &classified, int jointPct)
{
    if (classified.IsEmpty())
        return 0;
    const int first = std::max(0, RoundHalfEven(classified.Width() * (100.0 - jointPct) / 100));
    int examined = 0, good = 0, reddish = 0;
    for (int y = 0; y < classified.Height(); ++y) {
        const uint8_t *row = classified.Row(y);
        for (int x = first; x < classified.Width(); ++x) {
            const uint8_t *p = row + 3 * x;
            ++examined;
            // Blue, green and yellow are good, black and red are not. Yellow also counts as
            // reddish: 70 yellow and 30 green pixels give a ratio of 1.0 at first, then the
            // reddish share of 0.7 replaces it with 0.05.
            good += p[0] != 0 || p[1] != 0 ? 1 : 0;
            reddish += p[0] == 0 && p[2] == 255 ? 1 : 0;
        }
    }
    if (examined == 0)
        return 0;
    double ratio = double(good) / examined;
    if (static_cast<float>(reddish) / static_cast<float>(examined) >= 0.6f)
        ratio = 0.05;
    return ratio;
}

void InspectChipSolder(const Bitmap24 &window, Bitmap24 &reference, Bitmap24 &result, int segThr, int greyThr,
                       int greyDiff, int jointPct, int refWidth, int refHeight, double &ratio)
{
    // A window without rows or without columns holds no joint.
    if (window.Width() < 1 || window.Height() < 1)
        return;
    Bitmap24 classified = window;
    ClassifyForBand(classified, segThr, greyDiff, jointPct);
    const SolderBand band = FindSolderBand(classified, refWidth, refHeight, jointPct);
    Bitmap24 joint;
    if (band.found) {
        joint = Bitmap24(refWidth, std::abs(band.end - band.start + 1));
        CopyPicture24(window, joint, 0, -band.start);
        // The reference is set before ClassifyJoint recolours the joint, so it takes the window's
        // own colours and can be classified afresh in a later call that finds no band.
        reference = joint;
    } else {
        joint = reference;
    }
    ClassifyJoint(joint, segThr, greyThr, jointPct);
    // The ratio must be read before the joint is moved into result.
    ratio = JointGoodRatio(joint, jointPct);
    result = std::move(joint);
}
