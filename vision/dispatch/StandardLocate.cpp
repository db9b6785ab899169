/*
 * Finds where a standard picture lies in a window picture, upright or turned by 180 degrees, and
 * adapts the window's colour and brightness for the comparison that follows. Both routes prepare
 * the colours first and then match through SearchBothWays. Locate refines the position and
 * replaces the window by a cut of the requested size, while AlignAndNormalise keeps the full
 * window and fits gain and offset from the matched area. CorrectWindowGain stands apart and fits a
 * window to a mean picture of equal size. Nothing is kept between calls: results go into the
 * returned structures, the record and the pictures passed in.
 */
#include "vision/dispatch/StandardLocate.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/TemplateSearch.h"
#include "vision/WindowCutting.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A lower score is a better match. x and y are whole pixels; dx and dy are the offsets
// MatchTemplate reports with them.
struct Match
{
    uint32_t score = 0;
    int x = 0, y = 0;
    double dx = 0, dy = 0;
};

// The score passes both ways: bound goes into MatchTemplate through it and the result comes back
// in it. With a prepared template, templ is ignored.
Match Search(const Bitmap24 &image, const Bitmap24 &templ, const PreparedTemplate *prepared, uint32_t bound,
             bool useCorrelation, int levels)
{
    Match m;
    m.score = bound;
    if (prepared)
        MatchTemplate(image, *prepared, m.score, m.x, m.y, m.dx, m.dy, useCorrelation, levels);
    else
        MatchTemplate(image, templ, m.score, m.x, m.y, m.dx, m.dy, useCorrelation, levels);
    return m;
}

// Stops at the maximum, since a score 50 below it would otherwise wrap round to 49 and become a
// very tight bound.
uint32_t BoundAbove(uint32_t score)
{
    return score > UINT32_MAX - 100 ? UINT32_MAX : score + 100;
}

// The first standard-sized match and, when allowed, the turned standard's with the first score + 100
// as its bound; the turned one wins only when strictly lower.
struct BothMatches
{
    Match best;
    bool rotated = false;
    const Bitmap24 *matched = nullptr; // the picture of the standard that matched
};

// rotatedStandard keeps the turned standard when it is made here, so that matched stays valid.
BothMatches SearchBothWays(const Bitmap24 &image, const Bitmap24 &standard, const PreparedTemplate *prepared,
                           bool tryTurned, bool useCorrelation, int levels, Bitmap24 &rotatedStandard)
{
    BothMatches result;
    result.best = Search(image, standard, prepared, 0, useCorrelation, levels);
    // This points into the caller's picture or the prepared template, so both must outlive the
    // result.
    result.matched = prepared ? &prepared->Picture() : &standard;
    if (!tryTurned)
        return result;
    Match turned;
    const Bitmap24 *turnedPicture = nullptr;
    if (prepared) {
        turnedPicture = &prepared->Turned().Picture();
        turned = Search(image, *turnedPicture, &prepared->Turned(), BoundAbove(result.best.score),
                        useCorrelation, levels);
    } else {
        rotatedStandard = standard;
        Rotate180(rotatedStandard);
        turnedPicture = &rotatedStandard;
        turned =
            Search(image, rotatedStandard, nullptr, BoundAbove(result.best.score), useCorrelation, levels);
    }
    // With an upright score of 500 the bound is 600: a turned score of 550 loses, 480 wins.
    if (turned.score < result.best.score) {
        result.best = turned;
        result.rotated = true;
        result.matched = turnedPicture;
    }
    return result;
}

// fmod keeps the sign, so negative angles need the extra turn: -90 gives 270, 450 gives 90, 360
// gives 0.
double NormalisedAngle(double angle)
{
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

// The w x h area of picture with its top-left at (x, y); black where it lies outside.
Bitmap24 CutArea(const Bitmap24 &picture, int x, int y, int w, int h)
{
    // The offsets say where the picture lies within the area, hence the minus: a cut at x = 30
    // places the picture at column -30.
    Bitmap24 area(w, h);
    CopyPicture24(picture, area, -x, -y);
    return area;
}

// Common part of both public functions; marginCrop is null when no margin is wanted. window is
// replaced by the cut, or left whole when cropW or cropH is not above 0. With an empty picture the
// default result goes back and nothing is changed.
LocateResult Locate(Bitmap24 &window, Bitmap24 *marginCrop, const Bitmap24 &standard, int cropW, int cropH,
                    bool jdyz, bool jx, bool smallFlag, double baseAngle, const PreparedTemplate *prepared)
{
    LocateResult r;
    if (window.IsEmpty() || standard.IsEmpty())
        return r;
    const int sw = standard.Width(), sh = standard.Height();
    // Small standards are searched with fewer levels: 25 x 25 uses one, 50 x 50 one with smallFlag
    // and otherwise two. Correlation needs both the flag and sides below 30.
    int levels = 2;
    bool useCorrelation = false;
    if (sw < 60 && sh < 60 && smallFlag)
        levels = 1;
    if (sw < 30 && sh < 30) {
        levels = 1;
        useCorrelation = smallFlag;
    }
    r.angle = baseAngle;
    Bitmap24 turnedStandard;
    const BothMatches found =
        SearchBothWays(window, standard, prepared, !jx || jdyz, useCorrelation, levels, turnedStandard);
    r.score = found.best.score;
    r.x = found.best.x;
    r.y = found.best.y;
    // The whole-pixel match refined to a fraction of a pixel; the window is cut there.
    double fx = 0, fy = 0;
    // The refinement must compare with the picture that matched; the upright standard would give a
    // wrong fraction for a turned match.
    RefineMatchPosition(window, *found.matched, r.x, r.y, fx, fy);
    r.offX = found.best.dx + fx;
    r.offY = found.best.dy + fy;
    if (found.rotated) {
        r.rotated = true;
        r.angle = baseAngle + 180;
        if (jx && jdyz)
            r.polarity = false;
    }
    // Moves the cut back inside the window: with width 100, cropW 80 and x = 30, left becomes 20.
    // The inner max keeps the range valid when the cut is larger than the window.
    const int left = std::clamp(r.x, 0, std::max(0, window.Width() - cropW));
    const int top = std::clamp(r.y, 0, std::max(0, window.Height() - cropH));
    // Adding the fraction can pass the border again, so it is limited a second time.
    const double subLeft = std::clamp(left + fx, 0.0, double(std::max(0, window.Width() - cropW)));
    const double subTop = std::clamp(top + fy, 0.0, double(std::max(0, window.Height() - cropH)));
    // A turned match is rotated to lie like the standard, except when it counts as reversed
    // polarity; then the cut keeps the direction it has in the window.
    const bool turn = r.rotated && r.polarity;
    // This must precede the cut below, which overwrites window. The margin is 20 rows at each end,
    // so a cropH of 100 gives 140 rows, taken at whole pixels.
    if (marginCrop) {
        // Rows above and below the window stay black instead of being read from outside it.
        *marginCrop = CutArea(window, left, top - 20, std::max(cropW, 1), std::max(cropH + 40, 1));
        if (turn)
            Rotate180(*marginCrop);
    }
    if (cropW > 0 && cropH > 0) {
        Bitmap24 crop = CutAreaAt(window, subLeft, subTop, cropW, cropH);
        if (turn)
            Rotate180(crop);
        window = std::move(crop);
    }
    r.angle = NormalisedAngle(r.angle);
    return r;
}

} // namespace

LocateResult LocateStandardImage(Bitmap24 &window, const Bitmap24 &standard, int cropW, int cropH, bool jdyz,
                                 bool jx, bool smallFlag, double baseAngle, const PreparedTemplate *prepared)
{
    return Locate(window, nullptr, standard, cropW, cropH, jdyz, jx, smallFlag, baseAngle, prepared);
}

LocateResult LocateStandardImageWithMargin(Bitmap24 &window, Bitmap24 &marginCrop, const Bitmap24 &standard,
                                           int cropW, int cropH, bool jdyz, bool jx, bool smallFlag,
                                           double baseAngle, const PreparedTemplate *prepared)
{
    return Locate(window, &marginCrop, standard, cropW, cropH, jdyz, jx, smallFlag, baseAngle, prepared);
}

// Contrast turns about the mean, which keeps its value: with 120 percent and mean 100 the offset
// is -20, so 100 becomes 120 - 20 = 100. Each brightness step then adds 3 levels.
void ApplyContrastBrightness(int contrastPercent, int brightness, Bitmap24 &bitmap, double meanBrightness)
{
    const double c = contrastPercent / 100.0;
    AdjustBrightnessContrast(bitmap, c, (1 - c) * meanBrightness + 3.0 * brightness);
}

// The order matters, as each step works on the result of the one before. Neutral settings skip a
// step: NA and NB at 0, TBN up to 1, XA 100 with XB 0. AlignAndNormalise leaves the contrast out
// to keep a picture without it.
void ApplyColorPreparation(Bitmap24 &picture, const tStdImgData &rec, bool withContrast)
{
    if (rec.NA > 0 || rec.NB > 0)
        ApplyColorMode(picture, rec.NA, rec.NB);
    if (rec.TBN > 1)
        IncreaseSaturation(picture, rec.TBN);
    if (withContrast && (rec.XA != 100 || rec.XB != 0))
        ApplyContrastBrightness(rec.XA, rec.XB, picture, rec.pjhd);
}

void PrepareLearnSample(Bitmap24 &picture, const tStdImgData &rec)
{
    ApplyColorPreparation(picture, rec, true);
    GaussianSmooth3x3(picture, picture, rec.NB == 0);
}

// Works on a copy and hands it back through window at the end, cut to the standard's size; the
// match data go into rec. With an empty standard the window stays uncut.
void PrepareStandardAndLocate(bool smooth, Bitmap24 &window, tStdImgData &rec,
                              const PreparedTemplate *prepared)
{
    const bool jdyz = rec.JX && rec.JDYZ;
    Bitmap24 p = window;
    if (smooth)
        PrepareLearnSample(p, rec);
    else
        ApplyColorPreparation(p, rec, true);
    const Bitmap24 &standard = rec.StdImage;
    Bitmap24 templ;
    const PreparedTemplate *templPrepared = prepared;
    // Kind IC searches with the left 80 percent of the standard: a width of 101 gives 81. The cut
    // still has the full standard size.
    if (rec.InspectKind == QLatin1String("IC") && !standard.IsEmpty()) {
        const int w = std::max(1, RoundHalfEven(standard.Width() * 0.8));
        templ = CutArea(standard, 0, 0, w, standard.Height());
        // Search would use the prepared full picture and ignore the shortened one, so it has to be
        // dropped.
        templPrepared = nullptr;
    } else {
        templ = standard;
    }
    const LocateResult r = LocateStandardImage(p, templ, standard.Width(), standard.Height(), jdyz, rec.JX,
                                               false, 0, templPrepared);
    rec.Polarity = r.polarity;
    rec.Rotation = r.rotated ? 180 : 0;
    rec.LocateScore = r.score;
    rec.OffX = r.offX;
    rec.OffY = r.offY;
    // Runs after the cut so that the surroundings do not influence the colour statistics.
    MatchColorStatistics(p, rec.R1, rec.R2, rec.G1, rec.G2, rec.B1, rec.B2, 0.3, 0.25);
    window = std::move(p);
}

// Fits a least-squares gain that brings window close to mean, applies it in place and returns the
// gain at the window centre. 1 comes back with the window untouched when it is empty, the sizes
// differ, the window is black, or the sums agree and no gradient is fitted.
double CorrectWindowGain(const Bitmap24 &mean, Bitmap24 &window, double maxChange, int gradientSide)
{
    const int w = window.Width(), h = window.Height();
    if (window.IsEmpty() || mean.Width() != w || mean.Height() != h)
        return 1;
    // The sign of maxChange does not matter: 0.2 and -0.2 both allow 0.8 to 1.2.
    const double low = 1 - std::abs(maxChange), high = 1 + std::abs(maxChange);
    const bool gradient = w >= gradientSide && h >= gradientSide;
    // Normal equations of mean ~ window x (a + b u + c v), u and v running -1..1 across the window;
    // without the gradient only a.
    double ata[3][3] = {}, atb[3] = {};
    uint64_t sumMean = 0, sumWindow = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t *m = mean.Row(y);
        const uint8_t *t = window.Row(y);
        // With 101 rows, row 0 gives -1, row 50 gives 0 and row 100 gives 1. A single row would
        // divide by zero, so it counts as the centre.
        const double v = h > 1 ? 2.0 * y / (h - 1) - 1 : 0;
        for (int x = 0; x < w; ++x) {
            const int tm = m[3 * x] + m[3 * x + 1] + m[3 * x + 2];
            const int tt = t[3 * x] + t[3 * x + 1] + t[3 * x + 2];
            sumMean += tm;
            sumWindow += tt;
            if (!gradient)
                continue;
            const double u = w > 1 ? 2.0 * x / (w - 1) - 1 : 0;
            const double basis[3] = {1, u, v};
            for (int i = 0; i < 3; ++i) {
                atb[i] += basis[i] * tt * tm;
                for (int j = 0; j < 3; ++j)
                    ata[i][j] += basis[i] * basis[j] * double(tt) * tt;
            }
        }
    }
    // A black window would divide by zero below. Equal sums end the work just without a gradient,
    // because brightness can still slope across the window when the totals agree.
    if (sumWindow == 0 || (!gradient && sumMean == sumWindow))
        return 1;
    // The plain ratio remains in force if the fit below fails. Sums of 1200 and 1000 give 1.2, cut
    // to 1.1 when maxChange is 0.1.
    double a = std::clamp(double(sumMean) / double(sumWindow), low, high), b = 0, c = 0;
    if (gradient) {
        cv::Matx33d m(ata[0][0], ata[0][1], ata[0][2], ata[1][0], ata[1][1], ata[1][2], ata[2][0], ata[2][1],
                      ata[2][2]);
        cv::Vec3d solution;
        if (cv::solve(m, cv::Vec3d(atb[0], atb[1], atb[2]), solution, cv::DECOMP_CHOLESKY)) {
            a = std::clamp(solution[0], low, high);
            b = solution[1];
            c = solution[2];
        }
    }
    for (int y = 0; y < h; ++y) {
        uint8_t *t = window.Row(y);
        const double v = h > 1 ? 2.0 * y / (h - 1) - 1 : 0;
        for (int x = 0; x < w; ++x) {
            const double u = w > 1 ? 2.0 * x / (w - 1) - 1 : 0;
            // The slopes b and c are not limited themselves, so each pixel's gain is: with a =
            // 1.1, b = 0.2 and a top of 1.2, the right edge would reach 1.3 and gets 1.2.
            const double g = std::clamp(a + b * u + c * v, low, high);
            for (int k = 0; k < 3; ++k)
                t[3 * x + k] = static_cast<uint8_t>(std::clamp(RoundHalfEven(t[3 * x + k] * g), 0, 255));
        }
    }
    return a;
}

// Searches on a contrast-adjusted copy, then matches the full window to the standard's brightness.
// With an empty picture it returns early: a.q then has just the contrast setting and rec.Gain and
// rec.Offset keep their old values.
AlignResult AlignAndNormalise(const Bitmap24 &window, tStdImgData &rec, TInspectKind kind,
                              const PreparedTemplate *prepared)
{
    AlignResult a;
    const bool jdyz = rec.JX && rec.JDYZ;
    a.p = window;
    ApplyColorPreparation(a.p, rec, false);
    a.q = a.p;
    if (rec.XA != 100 || rec.XB != 0)
        ApplyContrastBrightness(rec.XA, rec.XB, a.q, rec.pjhd);
    const Bitmap24 &standard = rec.StdImage;
    if (standard.IsEmpty() || window.IsEmpty())
        return a;
    // Silk goes by the shorter side, the other kinds by width alone: 60 x 20 searches two levels
    // for Edge but one for Silk.
    const bool wide = kind == TInspectKind::Silk ? std::min(standard.Width(), standard.Height()) > 50
                                                 : standard.Width() > 50;
    const int levels = wide ? 2 : 1;
    // Silk with JX is matched upright here; CheckSilk compares the directions itself in its edge
    // search.
    const bool tryTurned = kind == TInspectKind::Silk ? !rec.JX : (!rec.JX || jdyz);
    Bitmap24 turnedStandard;
    const BothMatches found =
        SearchBothWays(a.q, standard, prepared, tryTurned, false, levels, turnedStandard);
    a.x = found.best.x;
    a.y = found.best.y;
    a.offX = found.best.dx;
    a.offY = found.best.dy;
    a.rotated = found.rotated;
    // An upright match leaves Rotation as it came in. OCV is left out because CheckOcv writes its
    // own value.
    if (found.rotated &&
        (kind == TInspectKind::Edge || kind == TInspectKind::Ocr || kind == TInspectKind::Silk))
        rec.Rotation = 180;

    // Cut from a.p, not from the contrast-adjusted a.q, because the gain measured here is applied
    // to a.p.
    const Bitmap24 c = CutArea(a.p, a.x, a.y, standard.Width(), standard.Height());
    double meanStd = 0, devStd = 0, meanC = 0, devC = 0;
    BrightnessMeanStdDev(standard, meanStd, devStd);
    BrightnessMeanStdDev(c, meanC, devC);
    // A flat area has no spread to scale, so it keeps gain 1.
    double gain = devC == 0 ? 1.0 : devStd / devC;
    // XA sets the range: 100 allows 0.5 to 1.5, so deviations of 40 and 20 give 1.5 instead of 2.
    // The inner max keeps the upper bound from falling below the lower one.
    gain = std::clamp(gain, rec.XA * 0.005, std::max(rec.XA * 0.005, rec.XA * 0.015));
    // Uses the limited gain, so the means still meet: with means 120 and 80 and gain 1.5 the
    // offset is 0, and 80 x 1.5 = 120.
    const double offset = meanStd - meanC * gain;
    AdjustBrightnessContrast(a.p, gain, offset);
    rec.Gain = gain;
    rec.Offset = offset;
    // The contrast-adjusted copy served the search alone; the checks receive the gain-matched
    // window.
    a.q = a.p;
    return a;
}
