#pragma once
// A fresh picture of a linked component for the link window: where the standard's picture lies in
// a field picture (the component's window on the board through its mark, the stage position and the
// camera's resolution) and its cut, turned by the component's angle and the mark's rotation less
// the camera's angle, at the standard's resolution. No widgets, no devices.

#include "vision/Bitmap24.h"

class Tzbzh;

namespace WindowEditing {

struct ComponentGrab
{
    // The component's window on the board (mm) and the component's angle.
    double windowX = 0, windowY = 0;
    int componentJd = 0;
    const Tzbzh *mark = nullptr; // board to machine; null: the same
    // The field picture: stage position (its centre, mm), size and resolution, camera angle.
    double fieldX = 0, fieldY = 0;
    int cameraWidth = 0, cameraHeight = 0;
    double cameraPixelsPerMmX = 50, cameraPixelsPerMmY = 50;
    double lensAngle = 0;
    // The standard: its resolution, picture size and the window's place in it.
    double standardPixelsPerMm = 50;
    int standardWidth = 0, standardHeight = 0;
    int dLeft = 0, dTop = 0, width1 = 0, height1 = 0, jd = 0;
};

// The standard picture's area of the field picture with margin mm more on every side.
Bitmap24 CutStandardFromField(const Bitmap24 &field, const ComponentGrab &grab, double margin);
// The window alone out of such a cut (margin mm): at DLeft, DTop shifted by the margin, Width1 x
// Height1, turned by Jd.
Bitmap24 WindowOfCut(const Bitmap24 &cut, const ComponentGrab &grab, double margin);
// The margin in standard pixels.
int MarginPixels(double margin, double standardPixelsPerMm);

} // namespace WindowEditing
