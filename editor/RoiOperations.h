#pragma once
// The operations of the ROI window on the current side's program data: which components lie in the
// range (a rectangle in board mm, the current mark block or the whole side), moving a point by an
// offset or by a clockwise turn of 90, 180 or 270 degrees about a start point onto an end point, and
// offsetting, copying or deleting the components in range with their inspection windows. The
// operations work on the document's NcCompM and NcCompD and its highest-number counters and show
// no message; the window asks and reports. User-interface thread only.

#include "vision/Bitmap24.h"

#include <QString>

#include <functional>

class TSideDataManage;

namespace RoiOps {

// Item indexes of the window's radio groups.
enum class RoiArea { InsideRoi = 0, CurrentMark = 1, AllData = 2 };
enum class RoiWay { Movement = 0, Turn90 = 1, Turn180 = 2, Turn270 = 3 };
enum class RoiFunction { Offset = 0, Copy = 1, Delete = 2, DeleteOutside = 3 };
enum class RoiPitch { LocateImage = 0, LocateCross = 1, InputData = 2 };

// What the window shows for the chosen options. A turn takes no typed offset, so "Input data" with a
// turn becomes "Locate image" (Pitch gives the location to show).
struct RoiControls
{
    RoiPitch Pitch = RoiPitch::LocateImage;
    bool OptionsVisible = false; // way, location and offset panel
    bool InputVisible = false;   // the typed offset
    bool PictureVisible = false; // start and end pictures
    bool MarkBoxVisible = false; // the field view's mark box, in front when shown
};
RoiControls UpdateControls(RoiFunction function, RoiWay way, RoiPitch pitch);

// The message id that refuses the operation before it starts, empty when it may run.
QString ConfirmRefusal(RoiArea area, RoiFunction function, int currentMark);

struct RoiRange
{
    RoiArea Area = RoiArea::CurrentMark;
    int CurrentMark = -1;
    // The rectangle of "inside the ROI", board mm; bounds belong to it and the corners are taken
    // as they stand.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The range frame on the overview: its control left and top, its frame size (width1, height1) in
// thumbnail pixels, and the overview's scroll positions.
struct RoiFrame
{
    int Left = 0, Top = 0, Width1 = 0, Height1 = 0;
    int ScrollX = 0, ScrollY = 0;
};

// Places the frame for the ranges other than "inside the ROI" (false: it keeps its place). "current
// Mark": the block's area when the block is known; the other ranges: the whole side with its corner at
// the thumbnail's origin. Left and Top are given for the scroll positions of frame.
bool PlaceRoiFrame(const TSideDataManage &doc, RoiArea area, int currentMark, double scale, int sideHeightPx,
                   RoiFrame &frame);

// The rectangle of "inside the ROI" from the frame, at scale pixels per mm on a side sideHeightPx
// thumbnail pixels high. The mark block holding the range shrunk by 3 mm on every side maps it to
// board mm (when the block has been found), the range first grown by 0.5 mm left and right and
// shrunk by 0.5 mm at top and bottom. False (range unchanged) when no block holds it. Other ranges
// are left alone and succeed.
bool ComputeRoi(const TSideDataManage &doc, const RoiFrame &frame, double scale, int sideHeightPx,
                RoiRange &range);

// True when a component of the given mark block at the stored board position (x, y) is in range.
bool InRoi(const RoiRange &range, int markId, double x, double y);

struct RoiMove
{
    RoiWay Way = RoiWay::Movement;
    double dx = 0, dy = 0;         // the translation
    double StartX = 0, StartY = 0; // the turn's start point
    double EndX = 0, EndY = 0;     // and where it lands
};

void MovePoint(const RoiMove &move, double &x, double &y);

// A side position as a point of the operation: the board position in the mark block holding a
// 1 x 1 mm square there (mapped when the block has been found), else the side position. mark: that
// block, -1 when none.
void PointOfSide(const TSideDataManage &doc, double x, double y, int &mark, double &px, double &py);

// The end picture found in a search window: the start picture turned clockwise by the way is matched
// (two reduction levels, sum of absolute differences); Shown is the match turned back, Dx and Dy the
// offset in pixels of the match's centre from the window's centre. False when the search window is
// not larger than the turned template.
struct EndMatch
{
    Bitmap24 Shown;
    double Dx = 0, Dy = 0;
};
bool MatchEndPicture(const Bitmap24 &searchWindow, const Bitmap24 &startPicture, RoiWay way, EndMatch &match);
// The angle of a component or window after the turn, 0..359 for angles 0..359.
int TurnedAngle(int angle, RoiWay way);

// Moves (copy false) or copies (copy true) every component of the current side in range with its
// windows. A copy gets the next highest YJID, each of its windows the next highest YJIDD, and its
// LOC ends with suffix. The moved component's mark block is fixedMark when that is 0 or more, else
// the first block holding the component's turned extent from its centre, else the side's first
// block (-1 when none). progress runs every 20th component. Gives the number of components done.
int OffsetOrCopy(TSideDataManage &doc, const RoiRange &range, const RoiMove &move, bool copy,
                 const QString &suffix, int fixedMark, const std::function<void()> &progress = {});

// Deletes the current side's components whose range test equals inside, with their windows. Gives
// the number of components deleted.
int DeleteComponents(TSideDataManage &doc, const RoiRange &range, bool inside,
                     const std::function<void()> &progress = {});

} // namespace RoiOps
