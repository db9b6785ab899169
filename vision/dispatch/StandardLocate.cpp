#include "vision/dispatch/StandardLocate.h"

#include "foundation/core/Rounding.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/TemplateSearch.h"
#include "vision/WindowCutting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Match
{
    uint32_t score = 0;
    int x = 0, y = 0;
    double dx = 0, dy = 0;
};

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
    if (turned.score < result.best.score) {
        result.best = turned;
        result.rotated = true;
        result.matched = turnedPicture;
    }
    return result;
}

double NormalisedAngle(double angle)
{
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

// The w x h area of picture with its top-left at (x, y); black where it lies outside.
Bitmap24 CutArea(const Bitmap24 &picture, int x, int y, int w, int h)
{
    Bitmap24 area(w, h);
    CopyPicture24(picture, area, -x, -y);
    return area;
}

LocateResult Locate(Bitmap24 &window, Bitmap24 *marginCrop, const Bitmap24 &standard, int cropW, int cropH,
                    bool jdyz, bool jx, bool smallFlag, double baseAngle, const PreparedTemplate *prepared)
{
    LocateResult r;
    if (window.IsEmpty() || standard.IsEmpty())
        return r;
    const int sw = standard.Width(), sh = standard.Height();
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
    RefineMatchPosition(window, *found.matched, r.x, r.y, fx, fy);
    r.offX = found.best.dx + fx;
    r.offY = found.best.dy + fy;
    if (found.rotated) {
        r.rotated = true;
        r.angle = baseAngle + 180;
        if (jx && jdyz)
            r.polarity = false;
    }
    const int left = std::clamp(r.x, 0, std::max(0, window.Width() - cropW));
    const int top = std::clamp(r.y, 0, std::max(0, window.Height() - cropH));
    const double subLeft = std::clamp(left + fx, 0.0, double(std::max(0, window.Width() - cropW)));
    const double subTop = std::clamp(top + fy, 0.0, double(std::max(0, window.Height() - cropH)));
    const bool turn = r.rotated && r.polarity;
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

void ApplyContrastBrightness(int contrastPercent, int brightness, Bitmap24 &bitmap, double meanBrightness)
{
    const double c = contrastPercent / 100.0;
    AdjustBrightnessContrast(bitmap, c, (1 - c) * meanBrightness + 3.0 * brightness);
}

void ApplyColorPreparation(Bitmap24 &picture, const tStdImgData &rec, bool withContrast)
{
    if (rec.NA > 0 || rec.NB > 0)
        ApplyColorMode(picture, rec.NA, rec.NB);
    if (rec.TBN > 1)
        IncreaseSaturation(picture, rec.TBN);
    if (withContrast && (rec.XA != 100 || rec.XB != 0))
        ApplyContrastBrightness(rec.XA, rec.XB, picture, rec.pjhd);
}

void PrepareStandardAndLocate(bool smooth, Bitmap24 &window, tStdImgData &rec,
                              const PreparedTemplate *prepared)
{
    const bool jdyz = rec.JX && rec.JDYZ;
    Bitmap24 p = window;
    ApplyColorPreparation(p, rec, true);
    if (smooth)
        GaussianSmooth3x3(p, p, rec.NB == 0);
    const Bitmap24 &standard = rec.StdImage;
    Bitmap24 templ;
    const PreparedTemplate *templPrepared = prepared;
    if (rec.InspectKind == QLatin1String("IC") && !standard.IsEmpty()) {
        const int w = std::max(1, RoundHalfEven(standard.Width() * 0.8));
        templ = CutArea(standard, 0, 0, w, standard.Height());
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
    MatchColorStatistics(p, rec.R1, rec.R2, rec.G1, rec.G2, rec.B1, rec.B2, 0.3, 0.25);
    window = std::move(p);
}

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
    const bool wide = kind == TInspectKind::Silk ? std::min(standard.Width(), standard.Height()) > 50
                                                 : standard.Width() > 50;
    const int levels = wide ? 2 : 1;
    const bool tryTurned = kind == TInspectKind::Silk ? !rec.JX : (!rec.JX || jdyz);
    Bitmap24 turnedStandard;
    const BothMatches found =
        SearchBothWays(a.q, standard, prepared, tryTurned, false, levels, turnedStandard);
    a.x = found.best.x;
    a.y = found.best.y;
    a.offX = found.best.dx;
    a.offY = found.best.dy;
    a.rotated = found.rotated;
    if (found.rotated &&
        (kind == TInspectKind::Edge || kind == TInspectKind::Ocr || kind == TInspectKind::Silk))
        rec.Rotation = 180;

    const Bitmap24 c = CutArea(a.p, a.x, a.y, standard.Width(), standard.Height());
    double meanStd = 0, devStd = 0, meanC = 0, devC = 0;
    BrightnessMeanStdDev(standard, meanStd, devStd);
    BrightnessMeanStdDev(c, meanC, devC);
    double gain = devC == 0 ? 1.0 : devStd / devC;
    gain = std::clamp(gain, rec.XA * 0.005, std::max(rec.XA * 0.005, rec.XA * 0.015));
    const double offset = meanStd - meanC * gain;
    AdjustBrightnessContrast(a.p, gain, offset);
    rec.Gain = gain;
    rec.Offset = offset;
    a.q = a.p;
    return a;
}
