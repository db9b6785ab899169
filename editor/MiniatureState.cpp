/*
 * Holds the overview's shared state and converts its colour values to QColor and back.
 */
#include "editor/MiniatureState.h"

Bitmap24 gMiniatureBitmap;
double gMiniatureScale = 0;
double gStopPointX = 0;
double gStopPointY = 0;
int gBatchColor = 0;
MiniatureColours gMiniatureColours;

QColor FromWindowsColour(int value)
{
    // 0xD77800 gives red 0x00, green 0x78 and blue 0xD7.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ToWindowsColour(const QColor &colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}
