#pragma once
// The fiducial search at the stage: moving the table to a taught position and waiting for it (with
// the pause dialog on a stop request), grabbing a field, preparing the template, cutting the search
// window and finding the fiducial in it, and the result window. Also the few camera and motion
// helpers the program document needs (work picture, calibrated resolution, light mode, rescaling).
// The motion card and the camera are gMotion and gCamera; the windows and the run engine above the
// store are reached through SetMarkSearchBindings (whatever is not given is left out).
// User-interface thread only; the waits process window messages so the operator can stop the machine.

#include "vision/Bitmap24.h"

#include <QString>

#include <functional>

struct TMarkData;
struct TMarkPoint;

// What the mark result window shows.
struct MarkResultView
{
    QString captionId; // S2416 for the side flag, S2417 for a mark
    Bitmap24 templ;    // the taught picture
    Bitmap24 matched;  // the matched region
    QString allowedText;
    QString differenceText;
    bool differenceRed = false; // the difference exceeds the allowed one
};

struct MarkSearchBindings
{
    // The camera work picture grabs go into (the run engine's); null: one of this unit.
    Bitmap24 *GrabBitmap = nullptr;
    // Calibrated pixels per mm in X and Y and the lens angle (degrees) of the machine settings;
    // without it gPixelsPerMm in both and angle 0.
    std::function<void(double &pixelsPerMmX, double &pixelsPerMmY, double &lensAngle)> CalibratedResolution;
    // The light group of the machine settings (1: ring lights); without it 0.
    std::function<int()> LightGroup;
    // The run engine: one poll of the machine inputs, and its pause dialog (true: continue).
    std::function<void()> PollMachineIO;
    std::function<bool()> PauseDialog;
    // The field view and the overview.
    std::function<void(double x, double y)> MarkFieldInOverview;
    std::function<void()> HideMarkBox;
    std::function<void(const Bitmap24 &picture)> ShowInFieldView;
    std::function<void()> Beep;
    // The modal result window.
    std::function<void(const MarkResultView &view)> ShowMarkResult;
    // The offline-debug link: a debugging run is recorded on the machine, or replayed offline.
    std::function<bool()> RecordingDebugRun;
    std::function<bool()> ReplayingDebugRun;
    std::function<QString()> DebugFolder; // the shared folder of the recorded pictures
    std::function<void(const QString &fileName, double x, double y)> AddDebugFieldPicture;
    std::function<bool(const QString &fileName, double &x, double &y)> StoredDebugPosition;
    // The side operations: side letter and counts shown, the board-moved flag of the run state, the
    // overview's side change mode (0 none, 1 automatic, 2 cyclic), the NC data window's links.
    std::function<void()> ShowSideInfo;
    std::function<void()> SetBoardMoved;
    std::function<int()> SideChangeMode;
    std::function<void(bool attached)> SetNcDataLinks;
    // The side picture: run kind of the run state, the board scanner (true when the picture was
    // made; displayScale is the overview's scale of the picture while it grows), and the overview
    // showing the new picture at its scale.
    std::function<void(int runKind)> SetRunKind;
    std::function<bool(double x0, double y0, double width, double height, double displayScale, Bitmap24 &picture)>
        ScanSide;
    std::function<void(const Bitmap24 &picture, double scale)> ShowMiniature;
};
void SetMarkSearchBindings(MarkSearchBindings bindings);
const MarkSearchBindings &TheMarkSearchBindings();

// Display flags of a search.
struct MarkShowFlags
{
    bool always = false;
    bool onSuccess = false;
    bool onFailure = false;
};

// The camera work picture (gGrabBitmap).
Bitmap24 &GrabBitmap();
// Calibrated resolution and lens angle in force.
void CalibratedResolution(double &pixelsPerMmX, double &pixelsPerMmY, double &lensAngle);
// Exposure mode of the side's application mode, light-on pattern 15, then 8 when forced or for the
// ring mode (2), else 7 with the ring light group.
void SetCameraLightMode(int appliModelId, bool force);

// Moves the table to (x, y) of coordinate mode 2, waits, grabs one field into the work picture,
// shows it and switches the lights off; the position read after the trigger. With a debug record
// the offline-debug link records the field as "Mark<slot - 1>.bmp", or replays it from there. False
// when the move, the trigger or the frame failed (the lights are then off).
bool GrabFieldAt(double x, double y, double &fieldX, double &fieldY, const TMarkPoint *debugRecord = nullptr);
// Moves the table in coordinate mode 2 at full speed and waits for it: true when it stands at the
// target with no stop request left. A stop request stops X and Y and asks the pause dialog; continue
// clears it and starts the move again, end gives false.
bool MoveAndWaitForMark(double x, double y);

// The template as the search uses it: rescaled to the current resolution when taught finer, colour
// mode applied, brightness and contrast adjusted.
void PrepareMarkImage(const TMarkPoint &record, Bitmap24 &templ);
// Brightness and contrast of the record applied to a picture.
void AdjustMarkPicture(const TMarkPoint &record, Bitmap24 &picture);
// Finds the prepared template in the record's work picture (the search window grabbed at picture
// position (fieldX, fieldY)). Sets the match position, the difference, the found position and puts
// the matched region in the work picture. True when the match is accepted.
bool FindMarkInImage(TMarkPoint &record, const Bitmap24 &templ, double fieldX, double fieldY);
// A match counts when its difference is at most the allowed one.
bool IsMarkMatchAccepted(const TMarkPoint &record);
// The result window of a search.
MarkResultView MarkResultOf(const TMarkPoint &record, bool sideFlag);
void ShowMarkResult(const TMarkPoint &record, bool sideFlag);

// One fiducial (or the side flag): move, grab, prepare, cut, find, display. The lights are off
// afterwards on every path. True when found.
bool SearchMarkPoint(const MarkShowFlags &show, TMarkPoint &record, bool sideFlag);
// The transform of a mark without fiducials: its area's corners fitted onto themselves.
void SetMarkIdentityTransform(TMarkData &mark);
// Locates a mark (nothing when already found): the identity without fiducials, else fiducial 2 and
// then 1 are searched and the transform fitted from the found pairs. The found state.
bool LocateMark(const MarkShowFlags &show, TMarkData &mark);
