#pragma once
// The small picture operations the registration, learning, editing and inspection code share:
// fitting a picture to an image control, rescaling between pixel sizes, cropping and filling,
// the colour pre-processing of a window picture, the best of several template searches and the
// ring mask. Free routines without state; TPublicFunc forwards to them.

#include "vision/Bitmap24.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ImageHelpers {

// target becomes picture fitted into a control of controlWidth x controlHeight: unchanged when the
// picture is smaller in both directions, else scaled by min(control / picture) of the two axes to
// round(width x s) x round(height x s), dropping pixels as a colour-on-colour stretch does. An
// empty picture leaves target as it was.
void FitBitmap(int controlWidth, int controlHeight, const Bitmap24 &picture, Bitmap24 &target);

// Resamples bitmap from oldPixelsPerMm to newPixelsPerMm (round(new x size / old) per axis) when the
// old value is above 0 and differs from the new one; otherwise the bitmap stays as it is.
void RescaleBitmap(Bitmap24 &bitmap, double newPixelsPerMm, double oldPixelsPerMm);

// target becomes width x height holding the region of source at (left, top), black beyond source.
void CropBitmap(const Bitmap24 &source, int left, int top, int width, int height, Bitmap24 &target);

// The angle brought to 0..359; for angles not a multiple of 180 the crop is height x width; the
// cropped picture is then turned by 360 minus the angle.
void CropRotatedBitmap(const Bitmap24 &source, int left, int top, int width, int height, int angle,
                       Bitmap24 &target);

// bitmap becomes width x height of one colour, a Windows colour value 0x00BBGGRR.
void FillBitmap(Bitmap24 &bitmap, int width, int height, uint32_t colour);

// Black, with a white ellipse inscribed; for innerRatio above 0.01 a black ellipse from (1 - x) to x
// of the width and height cut out of it (the hole view uses 0: a filled ellipse).
void DrawRingMask(Bitmap24 &bitmap, double innerRatio);

// Contrast c = contrastPercent / 100 and brightness (1 - c) x meanBrightness + 3 x brightness.
void ApplyContrastBrightness(double contrastPercent, double brightness, Bitmap24 &bitmap,
                             double meanBrightness);

// Searches every template in order (two pyramid levels, sum of absolute differences), each bounded
// by the previous template's score; the smallest score wins, the earlier template on a tie.
// bestIndex counts from 0. Without templates the score is the largest value and the rest 0. A
// template the search cannot place (empty, or not smaller than the picture in both axes while
// differing from it in size) never wins.
void MatchBestTemplate(const Bitmap24 &picture, const std::vector<Bitmap24> &templates, int &bestX,
                       int &bestY, uint32_t &bestScore, int &bestIndex);

// Per-channel means and deviations of a picture.
struct ChannelStats
{
    double meanR = 0;
    double deviationR = 0;
    double meanG = 0;
    double deviationG = 0;
    double meanB = 0;
    double deviationB = 0;
};

// The colour pre-processing of a window picture, the same as for its standard pictures: colour
// mode na / nb, saturation when tbn is above 1, the mean brightness (returned in meanBrightness),
// contrast and brightness when they are not 100 and 0, for kinds but "SILK" and "OCV" the 3 x 3
// smoothing (all channels when nb is 0), then the channel statistics. output ends as a copy of work.
void PreprocessWindowImage(int na, int nb, Bitmap24 &output, Bitmap24 &work, double &meanBrightness,
                           ChannelStats &stats, const QString &kind, double brightness,
                           double contrastPercent, int tbn);

// True for "BODY", "IC" and "OTHER", and for "SHORT" while gShortNeedStudy is on: the kinds that
// keep learned statistics pictures.
bool IsBodyKind(const QString &kind);

// The limit a window's measured value is judged against (vision/InspectLimit.h), "RGLUE" taken
// with the open program's current side's RedArea (0 without a program).
double GetInspectLimit(const QString &kind, int sampleCount, double b, double t, double d, double e);

} // namespace ImageHelpers
