#pragma once
// Filters and corrections applied to a picture before it is inspected: the truncating 3 x 3
// smoothing, colour correction toward reference statistics, brightness and contrast, and
// saturation up and down. An empty bitmap is left alone.

#include "vision/Bitmap24.h"

// Each byte = (3 x 3 neighbourhood weighted 1 2 1 / 2 4 2 / 1 2 1) >> 4, truncating; outside rows
// and columns repeat the border. Without allChannels only the blue byte is filtered and written to
// all three bytes. destination takes the source's size; it may be the source itself.
void GaussianSmooth3x3(const Bitmap24 &source, Bitmap24 &destination, bool allChannels);
// The same smoothing one byte at a time: what GaussianSmooth3x3 must give byte for byte.
void GaussianSmooth3x3Scalar(const Bitmap24 &source, Bitmap24 &destination, bool allChannels);

// Per channel, a linear map that moves the picture's mean and deviation a limited step toward the
// reference values (means and deviations of red, green and blue).
void MatchColorStatistics(Bitmap24 &bitmap, double refMeanR, double refDeviationR, double refMeanG,
                          double refDeviationG, double refMeanB, double refDeviationB, double meanStep,
                          double deviationStep);

// Every byte v becomes Round(v x (abs(contrast) + brightness / s)) clamped to 0..255, s = B + G + R of
// its pixel (a black pixel stays black); nothing when contrast is within 0.05 of +-1 and
// abs(brightness) <= 1.
void AdjustBrightnessContrast(Bitmap24 &bitmap, double contrast, double brightness);

// Lowers every channel of a coloured pixel and stretches it back so that its largest byte keeps
// its value; nothing for a < 2.
void IncreaseSaturation(Bitmap24 &bitmap, int a);
// Raises the smallest and middle bytes of a coloured pixel toward its largest; nothing for a < 2.
void ReduceSaturation(Bitmap24 &bitmap, int a);
