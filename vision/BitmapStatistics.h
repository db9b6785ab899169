#pragma once
// Whole-picture figures: means, deviations and histograms of bytes, the mean difference of two
// pictures, the central mean colour of the light tests and the focus value of the camera-height
// tool. Pictures passed in are never changed. An empty picture gives 0 unless a routine says otherwise.

#include "vision/Bitmap24.h"
#include "vision/GreyLevels.h"

// Mean of abs(a - b) over all bytes of a; b is taken at a's size (its overlap at the top left,
// black beyond) on a copy, so a shared standard picture is never resized under another thread.
double MeanAbsDifference(const Bitmap24 &a, const Bitmap24 &b);

// Sum of all bytes / (w h): the mean of B + G + R per pixel (0..765).
double MeanBrightness(const Bitmap24 &bitmap);
// Sum of all bytes / (3 w h).
double MeanByteValue(const Bitmap24 &bitmap);

// Mean and standard deviation of B + G + R per pixel, from its 766-bin histogram.
void BrightnessMeanStdDev(const Bitmap24 &bitmap, double &mean, double &deviation);

void ChannelMeans(const Bitmap24 &bitmap, double &meanR, double &meanG, double &meanB);
// Per-channel mean and standard deviation from 256-bin histograms.
void ChannelMeanStdDev(const Bitmap24 &bitmap, double &meanR, double &deviationR, double &meanG,
                       double &deviationG, double &meanB, double &deviationB);

// Clears the three histograms, then counts every pixel's bytes.
void ChannelHistograms(const Bitmap24 &bitmap, Histogram256 &countsR, Histogram256 &countsG,
                       Histogram256 &countsB);

// Means of R, G and B over the central 97 % of the picture in each axis.
void CentralMeanColor(const Bitmap24 &picture, double &meanR, double &meanG, double &meanB);

// Sharpness figure: the central 97 % rescaled to 25 pixels per mm, its edge picture, and per
// channel the mean of the brightest 8 % of edge values; green plus blue. -1 for an empty picture,
// and when pixelsPerMm is not a positive number or the rescaled picture has no pixels.
int FocusValue(const Bitmap24 &picture, double pixelsPerMm);
