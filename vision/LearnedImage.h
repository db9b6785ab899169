#pragma once
// The learned picture of a standard: for every byte of the standard picture a running mean and
// deviation over all samples taught so far, packed as four bytes (mean integer part and 1/256
// fraction, deviation figure integer part and fraction; the figure is twice the standard
// deviation) in a picture four times as wide. Also the deviation score of a window against a
// learned standard and the allowed-error figure derived from the learning results.
// The packed picture is exact byte pairs: store it losslessly, never as JPEG. Pictures passed in
// as const are never changed, not even resized, so cached standards can be shared by threads.

#include "vision/Bitmap24.h"

// The count of samples a learned picture keeps track of.
inline constexpr int kMaxLearnSamples = 125;

// packed becomes 4w x h holding the learned picture of the single sample picture: each byte v
// becomes the cell (v, 0, 0, 0).
void ExpandBitmap4x(const Bitmap24 &picture, Bitmap24 &packed);

// Folds sample into packed, which holds sampleCount samples (a negative count counts as 0). The
// sample is taken at the packed picture's size (its overlap, black beyond). Nothing happens when
// either picture is empty.
void UpdateMeanDeviation(Bitmap24 &packed, int sampleCount, const Bitmap24 &sample);

// picture = the mean, rounded by the top bit of its fraction (width = packed width div 4).
void UnpackMeanImage(const Bitmap24 &packed, Bitmap24 &picture);
// picture = the deviation figure, rounded the same way.
void UnpackDeviationImage(const Bitmap24 &packed, Bitmap24 &picture);
// picture = the deviation picture passed through SmoothDeviation3x3.
void GetSmoothedDeviation(const Bitmap24 &packed, Bitmap24 &picture);

// Per channel Round(sqrt(sum of weight x value squared / 16)) over the 3 x 3 neighbourhood, weights
// 1 2 1 / 2 4 2 / 1 2 1, border rows and columns repeated. output may be deviation.
void SmoothDeviation3x3(const Bitmap24 &deviation, Bitmap24 &output);

// RMS over all bytes of (test - mean) / max(deviation / 2, 1, floor), divided by 10; test and
// deviation are taken at the mean picture's size. 0.1 when the mean picture is empty. The floor
// (DeviationFloor) keeps a standard learned from near-identical samples, whose deviation is below
// the camera's noise or all black, from passing anything.
double DeviationScore(const Bitmap24 &mean, const Bitmap24 &deviation, const Bitmap24 &test);

// The smallest spread a learned byte is judged with: the camera's noise in grey levels plus a share
// of the byte's learned mean (lighting that changes from board to board). Process-wide; set at
// start-up, read by every score.
struct DeviationFloor
{
    double noise = 2.0;
    double brightnessShare = 0.02;
};
void SetDeviationFloor(const DeviationFloor &floor);
DeviationFloor CurrentDeviationFloor();

// How many different pictures a standard taught with sampleCount samples has seen: 1 when its
// deviation picture is all black although it has samples (every sample was the same picture, as
// when a registered picture is learned once more), else the count.
int LearnedPictureCount(int sampleCount, const Bitmap24 &deviation);

// Teaches sample into packed. count: samples so far, grows by one up to kMaxLearnSamples. x, y:
// the learning figures (y is read and written), stored with the standard as DP and DDP. score:
// the sample's deviation score against the updated standard with its smoothed deviation.
void AddLearnSample(Bitmap24 &packed, const Bitmap24 &sample, int &count, double &x, double &y,
                    double &score);

// result = ((x2 x 3.2 + x1) / 10) x 1.1 x k with k = factor when factor >= 0, else 1; 0 unless
// count > 1.
void CalcAllowedError(double &result, double x1, double x2, double count, double factor);
