/*
 * Works out where a standard's picture lies in a field picture and cuts it out at the standard's
 * resolution. CutStandardFromField takes the window's centre from board to machine to field
 * pixels, steps from there to the centre of the standard picture, and cuts around that point with
 * a margin. WindowOfCut then takes the window alone out of that cut, so both calls need the same
 * grab and margin.
 */
#include "standards/WindowEditingGrab.h"

#include "foundation/FieldFrames.h"
#include "foundation/ImageHelpers.h"
#include "vision/WindowCutting.h"
#include "vision/Zbzh.h"

#include <cmath>
#include <numbers>

namespace WindowEditing {

// Rounds to the nearest pixel with exact halves going to the even number: 0.5 mm at 25 pixels per
// mm is 12.5 and gives 12.
int MarginPixels(double margin, double standardPixelsPerMm)
{
    return static_cast<int>(std::nearbyint(margin * standardPixelsPerMm));
}

Bitmap24 CutStandardFromField(const Bitmap24 &field, const ComponentGrab &g, double margin)
{
    Bitmap24 cut;
    if (field.IsEmpty() || g.standardWidth < 1 || g.standardHeight < 1 || g.standardPixelsPerMm <= 0)
        return cut;
    double mx = g.windowX, my = g.windowY;
    double markAngle = 0;
    if (g.mark) {
        g.mark->BoardToMachine(g.windowX, g.windowY, mx, my);
        markAngle = g.mark->Angle;
    }
    // The window's centre in the field picture (rows run downward, machine y upward).
    const double px = g.cameraWidth / 2.0 + (mx - g.fieldX) * g.cameraPixelsPerMmX;
    const double py = g.cameraHeight / 2.0 - (my - g.fieldY) * g.cameraPixelsPerMmY;
    // From the window's centre to the standard picture's centre, in standard pixels, then turned
    // with the component and scaled to the field picture.
    int extentW = 0, extentH = 0;
    FieldFrames::RotatedExtent(g.width1, g.height1, g.jd, extentW, extentH);
    // Standard width 200, DLeft 20 and a turned extent of 100 give 100 - 70 = 30, so the picture's
    // centre lies 30 standard pixels right of the window's.
    const double ox = g.standardWidth / 2.0 - (g.dLeft + extentW / 2.0);
    const double oy = g.standardHeight / 2.0 - (g.dTop + extentH / 2.0);
    const double angle = g.componentJd + markAngle - g.lensAngle;
    const double rad = angle * std::numbers::pi / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    // Dividing by the standard's resolution gives mm, and the camera's resolution turns these into
    // field pixels. At 90 degrees an offset of (30, 0) becomes (0, -30), which is upward in the
    // picture.
    const double fx = (ox * c + oy * s) * g.cameraPixelsPerMmX / g.standardPixelsPerMm;
    const double fy = (-ox * s + oy * c) * g.cameraPixelsPerMmY / g.standardPixelsPerMm;
    CutComponentWindow(field, cut, angle, g.standardWidth, g.standardHeight, px + fx, py + fy, margin, margin,
                       g.standardPixelsPerMm, g.cameraPixelsPerMmX, g.cameraPixelsPerMmY);
    return cut;
}

Bitmap24 WindowOfCut(const Bitmap24 &cut, const ComponentGrab &g, double margin)
{
    Bitmap24 window;
    if (cut.IsEmpty())
        return window;
    const int m = MarginPixels(margin, g.standardPixelsPerMm);
    ImageHelpers::CropRotatedBitmap(cut, g.dLeft + m, g.dTop + m, g.width1, g.height1, g.jd, window);
    return window;
}

} // namespace WindowEditing
