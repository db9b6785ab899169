#pragma once
// What the advanced mark settings dialog decides, without widgets: the grey histogram of the
// processed template as the dialog draws it, the trial location of the processed template in the
// processed search picture and its OK/NG judgement, the limits of the two grey markers and the grey
// value under the mouse. User-interface thread only.

#include "vision/Bitmap24.h"

#include <QRect>
#include <QString>

namespace MarkAdvanced {

// Size of the histogram picture, pixels.
inline constexpr int kHistogramWidth = 256;
inline constexpr int kHistogramHeight = 160;

// The grey value of a pixel: round((B + G + R) / 3), halves to even.
int GreyOf(const uint8_t *bgr);

// The white 256 x 160 histogram of picture: 32 bars, each the rounded mean of 8 of the 256 grey
// bins, 8 columns wide and round(160 x bar / largest bar) high from the bottom (largest at least
// 1); the bar's first and last columns black, the six inner ones lime inside low..high and green
// outside.
Bitmap24 HistogramPicture(const Bitmap24 &picture, int low, int high);

struct TrialValues
{
    int channelCode = 0;
    int colorMode = 0;
    int contrast = 100;
    int brightness = 0;
    int low = 0;
    int high = 5;
    double tolerance = 20;
};

struct TrialResult
{
    Bitmap24 templ;      // the processed template
    Bitmap24 search;     // the processed search picture before the location
    Bitmap24 located;    // the search picture as the location leaves it (thresholded to the range)
    Bitmap24 histogram;  // HistogramPicture of the processed template
    double x = 0, y = 0; // centre of the fiducial found in the search picture
    double difference = 100;
    bool ok = false;
    // Where the outline goes over a picture whose top-left corner is at pictureTopLeft.
    QRect Outline(int pictureLeft, int pictureTop) const;
};

// OK only when the tolerance is strictly above the difference.
bool Accepted(double tolerance, double difference);

// The template and search picture pre-processed with the values, the histogram, and the template
// located as a blob in the search picture at the rounded tolerance. A failure of the vision layer
// counts as nothing found (difference 100).
TrialResult RunTrial(const Bitmap24 &templ, const Bitmap24 &searchPicture, const TrialValues &values);

// The grey markers: a dragged value is taken only inside 0..255 and, for low, below high; for high,
// above low.
bool LowMoveAllowed(int value, int high);
bool HighMoveAllowed(int value, int low);

// The tolerance typed: the number when the text is one, else the current tolerance.
double ReadTolerance(const QString &text, double current);

} // namespace MarkAdvanced
