#pragma once
// Stitching of the camera positions of one group into one picture at 40 pixels per mm, and the
// image thread's choice of what goes onto the image stack for each handled position: an ungrouped
// picture at once, a group's picture once, under the index of its first position, when the group
// ends (the next position belongs elsewhere, or the list ends). Used by the image thread only; the
// work pictures are kept between positions and runs.

#include "machine/RunLists.h"
#include "vision/Bitmap24.h"

#include <functional>

inline constexpr double kStitchPixelsPerMm = 40;

// The camera as the stitching sees it.
struct StitchOptics
{
    int width = 0; // camera picture, pixels
    int height = 0;
    double nominalPixelsPerMm = 50;    // the camera's nominal resolution (mmvsp1)
    double calibratedPixelsPerMm = 50; // mean of the calibrated X and Y resolutions
};

class FieldStitch
{
public:
    // Pushes one picture under a camera position index; false when the push was given up (stop).
    using Push = std::function<bool(int index, const Bitmap24 &picture)>;

    // No group open; the work pictures are emptied.
    void Reset();

    // The stack's share of one grabbed position: index and group of the position, whether it is
    // the last of the list, its picture (resampled in place when grouped, then set back to the
    // camera size), the run's positions with their actual coordinates. False when a push was given
    // up; the state then stays as it was before the failed push.
    bool HandleField(int index, int group, bool last, Bitmap24 &grab, const tJtArray &positions,
                     const StitchOptics &optics, const Push &push);

    // Pastes a picture of the position at (dxMm, dyMm) from the group's first one into the group
    // picture: resample to 40 pixels per mm, grow the group picture, correct the offset by a search
    // of the picture's overlapping edge, copy. For tests and HandleField.
    void Paste(Bitmap24 &grab, double dxMm, double dyMm, bool first, const StitchOptics &optics);

    const Bitmap24 &GroupPicture() const { return m_group; }
    int PreviousGroup() const { return m_previousGroup; }
    int Anchor() const { return m_anchor; }
    // The offset correction of the last paste, pixels.
    int LastCorrectionX() const { return m_correctionX; }
    int LastCorrectionY() const { return m_correctionY; }

private:
    void StartGroup(int anchor);
    void EndGroup();
    static void ToCameraSize(Bitmap24 &grab, const StitchOptics &optics);

    Bitmap24 m_group; // 24-bit, 40 pixels per mm
    Bitmap24 m_searchArea;
    Bitmap24 m_strip;
    int m_anchor = 0;
    int m_previousGroup = 0;
    int m_correctionX = 0;
    int m_correctionY = 0;
};

// Forces 24 bits and fills every pixel with the colour; a bitmap without width or height stays.
void FillBitmap24(Bitmap24 &bitmap, uint8_t r, uint8_t g, uint8_t b);
