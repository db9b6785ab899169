#pragma once
// Putting the machine settings into force and taking pictures for the editing forms: resolution
// constants, lights, the motion card's origin, limits, load position and speed profiles, a field
// picture for the field view, a region of the board stitched from several fields at 40 px/mm, and
// a grab guarded by the mark correction. All hardware goes through gMotion and gCamera; without a
// card or camera the device steps are left out. User-interface thread only.

#include <QString>

#include <cstdint>

class Bitmap24;

// Resolution of the stitched region pictures, pixels per mm.
inline constexpr double kRegionPixelsPerMm = 40.0;
// Shortest time between two camera triggers, ms.
inline constexpr uint32_t kTriggerIntervalMs = 200;

namespace CameraMotion {

// The camera work picture the grabs go into. The run engine registers its own (null: the one of
// this unit).
Bitmap24 &GrabBitmap();
void SetGrabBitmap(Bitmap24 *bitmap);

// Once at start-up after the motion card exists: resolution constants, light mode and pattern from
// table SysConfigure; S1586 and nothing else when the table has no row.
void ApplySysConfigure();
// Nominal px/mm and tolerance of the resolving-power index (1 66.67, 2 100, 3 40, else 50); each
// calibrated value further from the nominal than the tolerance becomes the nominal value.
void SetResolutionConstants(int index);
// The nominal px/mm is above 0 and both calibrated values lie within the tolerance, ends included.
bool CheckPixelScale();
// Origin, speeds, limits, load position, light curtain and lens resolution from the tables Machine
// and SysConfigure, then the speed bounds and the work picture size.
void ApplyMotionSettings();
// Bounds the speed settings in gAoiSys (tighter ones for the "DMC_2210 Motion" card) and gives them
// to the card: settle time, then the X and Y profiles.
void ClampMotionSpeeds();
// The bounds alone, for the card of that name.
void ClampMotionValues(const QString &cardName, int &settleTimeMs, double &startSpeed, double &maxSpeed,
                       double &accTime, double &decTime);
// The work picture at the camera's picture size.
void SizeGrabBitmap();
// Waits until kTriggerIntervalMs have passed since the last trigger.
void WaitTriggerInterval();
// Snaps into the work picture after the trigger interval and shows it in the field view; the
// camera's result (false without a camera).
bool GrabToFovView(uint32_t timeoutMs, int tries);
// True at once when the board has not moved since the last mark correction; otherwise asks S2152,
// runs the correction, returns to the position and grabs. True when the board counts as corrected.
bool EnsureMarkCorrected();
// The region (x0, y0 lower-left corner, mm of coordinate mode 2) at 40 px/mm: 0 when it is larger
// than one field both ways (target untouched), the camera's result for a single field, else 1 for
// a row or column of fields stitched along the long side (0, target untouched, when a field of it
// could not be grabbed).
int GrabRegionImage(Bitmap24 &target, double x0, double y0, double width, double height);
// Exposure mode and lights of a side's application mode (2 ring); force selects the ring lights.
void SetCameraLightMode(int appliModelId, bool force);
// The overview button of an application mode ("PCBABtn" for anything unknown).
QString SideModeButtonName(int appliModelId);
// Checks the overview's button of the current side's application mode.
void SyncSideModeButtons();

} // namespace CameraMotion
