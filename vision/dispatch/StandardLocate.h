#pragma once
// The alignment steps the window checks share: locating a standard picture inside the window by
// template search (also turned by 180 degrees where the polarity settings allow it) and cutting the
// located part, the colour preparation of a window before it is compared with its standard, and the
// brightness normalisation of the marking checks. Free functions on pictures of the caller; the
// standard pictures and prepared templates passed in are only read, so vision threads share them.

#include "vision/Bitmap24.h"
#include "vision/dispatch/StdImgData.h"

class PreparedTemplate;

struct LocateResult
{
    bool polarity = true; // false: the turned standard matched while polarity is checked
    bool rotated = false; // the turned standard matched better
    double angle = 0;     // degrees, 0 .. 360
    double score = 99999999.0;
    double offX = 0; // offset of the match from the centred position, pixels
    double offY = 0;
    int x = 0; // top-left of the match in the window
    int y = 0;
};

// Locates standard in window; window becomes the cropW x cropH area at the match, moved inside the
// window where it would stick out and turned by 180 degrees when the turned standard matched and the
// polarity is not judged. The turned standard is tried when jx is off or jdyz is on. prepared, when
// given, is standard prepared for search (the cached template of the window's image).
LocateResult LocateStandardImage(Bitmap24 &window, const Bitmap24 &standard, int cropW, int cropH, bool jdyz,
                                 bool jx, bool smallFlag, double baseAngle,
                                 const PreparedTemplate *prepared = nullptr);

// The same, and marginCrop receives cropW x (cropH + 40) from 20 rows above the match (turned the
// same way); rows beyond the window are black.
LocateResult LocateStandardImageWithMargin(Bitmap24 &window, Bitmap24 &marginCrop, const Bitmap24 &standard,
                                           int cropW, int cropH, bool jdyz, bool jx, bool smallFlag,
                                           double baseAngle, const PreparedTemplate *prepared = nullptr);

// Contrast in percent and brightness applied around a mean brightness (0..765) of the standard.
void ApplyContrastBrightness(int contrastPercent, int brightness, Bitmap24 &bitmap, double meanBrightness);

// Colour mode (NA, NB when either is above 0), saturation (TBN above 1), contrast and brightness
// (XA not 100 or XB not 0) of the record applied to picture.
void ApplyColorPreparation(Bitmap24 &picture, const tStdImgData &rec, bool withContrast);

// A window picture prepared as every learned sample of its standard is: the record's colour
// preparation with contrast, then 3 x 3 smoothing (all channels when NB is 0).
void PrepareLearnSample(Bitmap24 &picture, const tStdImgData &rec);

// Prepares window like its standard (colour, optional 3 x 3 smoothing), locates the standard (for
// kind "IC" its left 80 %) and pulls the colours toward the standard's statistics. window becomes
// the located, standard-sized part; rec receives polarity, rotation, locating score and offsets.
void PrepareStandardAndLocate(bool smooth, Bitmap24 &window, tStdImgData &rec,
                              const PreparedTemplate *prepared = nullptr);

// The lighting of a window brought to its standard's before they are compared: window is scaled by
// the ratio of the mean picture's brightness to its own, kept within 1 +- maxChange, and for a window
// of at least gradientSide pixels both ways by a gain that runs linearly across it (least squares,
// each pixel's gain kept within the same bounds). Pictures of other sizes, and a window as bright as
// the mean picture, stay as they are. Returns the overall gain applied.
inline constexpr double kMaxGainChange = 0.1;
inline constexpr int kGainGradientSide = 160;
double CorrectWindowGain(const Bitmap24 &mean, Bitmap24 &window, double maxChange = kMaxGainChange,
                         int gradientSide = kGainGradientSide);

struct AlignResult
{
    Bitmap24 p; // the window normalised toward the standard's brightness
    Bitmap24 q; // what the check searches: p (contrast applied before the normalisation)
    bool rotated = false;
    double offX = 0;
    double offY = 0;
    int x = 0;
    int y = 0;
};

// The alignment of the marking kinds: locate the standard, then scale the window's brightness so
// that the matched area gets the standard's mean and deviation. rec receives gain and offset, and
// rotation 180 for EDGE, OCR and SILK when the turned standard matched better.
AlignResult AlignAndNormalise(const Bitmap24 &window, tStdImgData &rec, TInspectKind kind,
                              const PreparedTemplate *prepared = nullptr);
