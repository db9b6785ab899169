#pragma once
// Locating fiducial marks and calibration targets outside the component checks: a mark taught as a
// bright or dark blob is found by grey range, size and area; a calibration target is made into an
// NCC model (kind "Ncc", released with FreeVisionModel) and found in camera pictures. Free functions
// on pictures of the caller; any thread may call them at once on pictures of its own.

#include "vision/Bitmap24.h"

#include <opencv2/core.hpp>

#include <optional>

// Every pixel whose grey value Round((B + G + R) / 3) lies in low to high becomes magenta
// (blue 255, green 0, red 255), every other pixel black.
void BinariseByGreyRange(Bitmap24 &bitmap, int low, int high);

// Finds the blob of the taught picture in the search picture. Blobs are the parts of the grey range
// whose area lies in 20 % to 120 % of the taught picture's pixels, width in wp div 4 to wp and height
// in hp div 4 to hp. x, y: the found blob's centre shifted by the offset of the taught blob from the
// taught picture's centre; deviation: |1 - area / taught area| x 100, 100 when nothing fits. The
// search picture is left binarised (BinariseByGreyRange) unless it is smaller than the taught one.
// tolerance is the caller's acceptance limit and plays no part in the search. Raises
// VisionLib::VisionError on a failure of the vision layer.
void LocateMarkBlob(const Bitmap24 &taught, Bitmap24 &search, int greyLow, int greyHigh, int wp, int hp,
                    int tolerance, double &x, double &y, double &deviation);

// An NCC model of the grey image (or of its domain part) over ±(|tolerance| + 6) degrees in steps
// of a sixth of that, or over ±1.5 degrees in steps of 1.5 when |tolerance| is above 20. handle
// becomes the model's handle, -1 when the model could not be made (never raises).
void CreateNccModel(double angleTolerance, const cv::Mat &greyImage, int &handle);

// A rectangle of the taught picture, inclusive pixel coordinates.
struct ExclusionRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The NCC model of the bitmap's grey image. With an exclusion rectangle its pixels are left out of
// the model, and found positions still refer to the picture's centre. An empty bitmap leaves handle
// as it is; a failure gives -1 (never raises).
void CreateCorrelationModel(const Bitmap24 &bitmap, double angleTolerance,
                            const std::optional<ExclusionRect> &exclusion, int &handle);

// Finds the model in the bitmap: x, y of the model's centre, angle in degrees, deviation
// 100 - Round(100 x score). Nothing found (or handle below 0): the picture's centre, angle 0 and
// deviation 100. Unless retryMode is on and retryEnable off, the picture turned by 180 degrees is
// searched too and wins when its deviation is lower. Raises VisionLib::VisionError for an unknown
// handle or a failure of the vision layer.
void FindCorrelationModel(int handle, bool retryMode, const Bitmap24 &bitmap, bool retryEnable, double &x,
                          double &y, double &angle, int &deviation);
