#pragma once
// The board overview's shared state: the current side's thumbnail at display scale with its scale,
// the side's stop point and the overview's colour settings (Windows colour values 0x00BBGGRR, as
// table SysConfigure stores them). The board-code settings of the side live in machine/BoardCodes.h.
// User-interface thread only.

#include "vision/Bitmap24.h"

#include <QColor>

// The current side's thumbnail at display scale and its pixels per mm.
extern Bitmap24 gMiniatureBitmap;
extern double gMiniatureScale;
// StopXmm, StopYmm of the current side.
extern double gStopPointX;
extern double gStopPointY;
// BatchColor of SysConfigure, used by the batch-study window.
extern int gBatchColor;

// The seven colour settings. NoJt, NoBZ and Cross are also read by the field view (the body frame
// and the cross-hair); the defaults are those of the overview's legend.
struct MiniatureColours
{
    int NoJt = 13423431;  // $CCD347
    int NoBZ = 0xFF00FF;  // fuchsia
    int Ng = 0x0000FF;    // red
    int OK = 0x008000;    // green
    int Fq = 0xD77800;    // the highlight colour
    int Cross = 0x00FF00; // lime
    int Jtlj = 0x800000;  // navy
};
extern MiniatureColours gMiniatureColours;

// A Windows colour value as a colour and back.
QColor FromWindowsColour(int value);
int ToWindowsColour(const QColor &colour);
