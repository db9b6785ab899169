#pragma once
// The pin-bridge check of through-hole components on wave-soldered boards (kind SHORT2): solder is
// kept bright, the background colours are removed, a white pad is painted at every pin, and the
// bright region of each pin is followed; a pin whose region already belongs to an earlier pin is
// bridged to it. Regions are told apart by a label image, so any number of pins is judged; the
// pin colours of the result picture are for display only. Free routines without state.

#include "vision/Bitmap24.h"

#include <vector>

// A pin: its pixel position in the component picture and the size of its pad rectangle.
struct PinPoint
{
    int x = 0, y = 0;
    int width = 0, height = 0;
};

// 0 when picture or the background list is empty (result is then left alone). Otherwise result
// receives the prepared picture, with the pins' regions painted when markPins is set (pin i in
// (R 255, G 255, B min(i, 255)), regions of bridged pins red), and the result is
// max(0, bridged pins - allowedBridges); without markPins nothing is counted and the result is 0.
int InspectShort2(const Bitmap24 &picture, Bitmap24 &result, const std::vector<Bitmap24> &backgrounds,
                  int colorTolerance, int allowedBridges, const std::vector<PinPoint> &pins, bool markPins);

// Keeps a pixel only when it is bright solder: red >= 220 when red is above blue, else blue >= 60.
void KeepBrightPixels(Bitmap24 &picture);
struct MeanColorBgr
{
    int blue = 0, green = 0, red = 0;
};
// Rounded mean of each channel; all 0 for an empty picture.
MeanColorBgr BackgroundMeanColor(const Bitmap24 &picture);
// Pixels whose three channels each lie within tolerance of the colour become black.
void ClearColorNear(Bitmap24 &picture, int tolerance, int red, int blue, int green);
void RemoveBackground(Bitmap24 &picture, const Bitmap24 &background, int tolerance);
// White rectangle centred at (x, y) with half sizes Round(width / 2) - 1 and Round(height / 2) - 1, clipped.
void PaintPinPad(Bitmap24 &picture, int x, int y, int width, int height);
// Pixels whose blue byte is not 0 become white; then the top row is painted black.
void WhitenNonBlack(Bitmap24 &picture);
// red + 256 green + 65536 blue; 0 outside the picture.
int PixelColor(const Bitmap24 &picture, int x, int y);
