#pragma once
// The system's side of the vision layer: moving pictures between Bitmap24 and the layer's grey
// and colour images and regions, the shared region routines of the code, character and solder
// checks, and releasing vision models by kind. Free functions without state; every vision thread
// and the user-interface thread may call them at once on pictures of their own.

#include "platform/vision/Region.h"
#include "vision/Bitmap24.h"

#include <opencv2/core.hpp>

#include <string_view>

// Grey image (CV_8UC1) with Round((B + G + R) x 0.333333) per pixel, the same values as the grey
// table of the bitmap statistics. False and an empty image for an empty bitmap.
bool BitmapToGreyImage(const Bitmap24 &bitmap, cv::Mat &image);
// Colour image (CV_8UC3, channels red, green, blue). False and an empty image for an empty bitmap.
bool BitmapToColorImage(const Bitmap24 &bitmap, cv::Mat &image);
// The top-left width x height block of a colour image as a new bitmap assigned to destination.
// Nothing happens unless image is a colour image at least that large; a width or height below 1
// gives an empty bitmap.
void ColorImageToBitmap(const cv::Mat &image, int width, int height, Bitmap24 &destination);
// A width x height picture, grey 128 inside the regions and black outside, assigned to destination.
void RenderRegions(const VisionLib::Regions &regions, int width, int height, Bitmap24 &destination);

// Paints the connected region of pixels with red 128 or more (8-neighbourhood) that holds the
// pixel (x, y) in the given colour (each value saturated to 0..255); nothing when (x, y) is not
// such a pixel or the bitmap is empty.
void PaintBrightRegions(Bitmap24 &bitmap, int x, int y, int red, int green, int blue);

// Whitens every horizontal run of more than 50 pixels that are dark after the Otsu binarisation of
// the blue byte (blue at most the threshold); a run of exactly 50 stays.
void ClearLongDarkRuns(Bitmap24 &bitmap);

// The characters of a grey or colour image in reading order: dynamic threshold against a 7 x 7
// mean with the offset (dark or light print), closing by a circle of radius size1 (when >= 1),
// holes filled, closing by a 1 x size2 column (when >= 1), split into connected parts, those of
// area >= 45 and half length >= 5 kept. Raises VisionLib::VisionError for an unusable image.
VisionLib::Regions SegmentCharacters(const cv::Mat &image, int size1, int size2, double offset,
                                     bool darkFlag);

// Releases a model of kind "Comp", "Ncc" or "Shape"; a negative handle, another kind, an unknown
// handle or a handle of another kind does nothing. Never raises.
void FreeVisionModel(std::string_view kind, int handle);
