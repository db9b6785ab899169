#pragma once
// Cutting component windows out of field pictures: centred on a point, turned by an angle, scaled
// between the camera's and the standard's resolution, enlarged by a search margin. The walk over the
// source is fixed point with 10 fractional bits and single-precision steps, so every caller (and
// every thread) gets the same pixels for the same window, wherever it lies. Windows reaching past
// the picture repeat its border pixels.

#include "vision/Bitmap24.h"

// Fills destination with a w × h window around (centreX, centreY) of source, turned by angle
// (degrees, counter-clockwise as the board sees it) and read with the given steps (source pixels per
// output pixel). Nothing is done when source is empty or w or h is below 1. The same content cut at
// the same angle gives the same bytes wherever it lies in the picture (for centres that differ by
// whole pixels).
void CutRotatedWindow(const Bitmap24 &source, Bitmap24 &destination, int w, double centreX, double centreY,
                      double angle, double stepX, double stepY, int h);
// The same cut walked one pixel at a time on every road: what CutRotatedWindow must give byte for byte.
void CutRotatedWindowScalar(const Bitmap24 &source, Bitmap24 &destination, int w, double centreX,
                            double centreY, double angle, double stepX, double stepY, int h);

// The window of width × height window pixels plus a margin of |marginX|, |marginY| mm on each side,
// read at pictureX / windowPixelsPerMm and pictureY / windowPixelsPerMm source pixels per output pixel.
void CutComponentWindow(const Bitmap24 &field, Bitmap24 &destination, double angle, double width,
                        double height, double centreX, double centreY, double marginX, double marginY,
                        double windowPixelsPerMm, double picturePixelsPerMmX, double picturePixelsPerMmY);

// The same cut, then recoloured by the colour mode and smoothed 3 × 3 (all channels for sub-mode 0,
// else the first channel in all three).
void CutComponentWindowSmoothed(const Bitmap24 &field, Bitmap24 &destination, int colorMode, double angle,
                                double width, double height, double centreX, double centreY, double marginX,
                                double marginY, double windowPixelsPerMm, double picturePixelsPerMmX,
                                double picturePixelsPerMmY, int colorSubMode);

// Fills destination, keeping its size, with source scaled to that size. Nothing is done when either
// is empty.
void ResampleBitmap(const Bitmap24 &source, Bitmap24 &destination);
// Resampled from oldPixelsPerMm to newPixelsPerMm (sizes rounded half to even) when old is above 0
// and they differ; a size that rounds to nothing leaves an empty picture.
void RescaleBitmap(Bitmap24 &bitmap, double newPixelsPerMm, double oldPixelsPerMm);

// The w × h area of picture with its top-left corner at (left, top). At whole pixels the area is
// copied, black where it lies outside the picture; at a fraction of a pixel it is read bilinearly
// (CutRotatedWindow, border pixels repeated). Empty when w or h is below 1.
Bitmap24 CutAreaAt(const Bitmap24 &picture, double left, double top, int w, int h);
