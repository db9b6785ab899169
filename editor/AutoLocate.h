#pragma once
// The picture searches of the field view's automatic locate and automatic drawing, without
// widgets: a linked body window's standard picture searched in a fresh field picture and the
// match turned into a board offset in mm; a model picture searched in four orientations in the
// view picture with the drawn components and the area outside the mark block masked. The table
// reads they need (a window's standard image and its search settings, the model of a standard)
// take the tables as arguments. User-interface thread.

#include "vision/Bitmap24.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TdsNcCompD;
class TdsNcCompM;
class TdsStandardD;
class TdsStandardImg;
class TdsStandardM;

namespace AutoLocate {

// Offsets below this sum (mm) leave a component where it is.
inline constexpr double kMinMoveMm = 0.02;
// Frames closer than this to an edge of the view are not located (pixels).
inline constexpr int kViewBorder = 10;

// A frame is located only when it lies at least kViewBorder pixels inside the view on every side.
bool FrameInsideView(int left, int top, int width, int height, int viewWidth, int viewHeight);

// Board offset (mm, y upwards) of a match found (x, y) pixels of the standard right and down of
// the window centre, at rs pixels per mm, in a window turned by angle degrees. Each component
// whose size is below one pixel of the standard becomes 0.
struct MmOffset
{
    double dx = 0;
    double dy = 0;
};
MmOffset MatchOffsetToMm(double x, double y, double rs, double angle);
// True when the offset is worth moving the component for (|dx| + |dy| above kMinMoveMm).
bool OffsetMoves(const MmOffset &offset);

// What locating one body window needs: the fresh field picture, the window's centre in it, its
// size at the machine's resolution and angle, and the standard image with its search settings.
struct WindowSearch
{
    double centreX = 0; // field picture pixels
    double centreY = 0;
    int width = 0; // pixels at pixelsPerMm
    int height = 0;
    double angle = 0;
    bool polarity = false; // the window's Jx: the 180-degree turned standard is not tried
    Bitmap24 standard;
    double marginX = 0; // allowed offsets DX, DY of the image row, mm on each side
    double marginY = 0;
    int na = 0; // colour mode and smoothing of the image row
    int nb = 0;
    int xa = 100; // contrast percent and brightness of the image row
    int xb = 0;
    double pjhd = 0;                // mean brightness of the standard
    double standardPixelsPerMm = 0; // rs; not above 0: pixelsPerMm
    double pixelsPerMm = 0;         // the machine's (gPixelsPerMm)
};
struct WindowFound
{
    MmOffset offset;
    bool rotated = false; // the turned standard matched better
    double score = 0;
};
// Cuts the window widened by its allowed offsets from the field, prepares it like the standard
// and searches the standard in it. Nothing when either picture is empty.
std::optional<WindowFound> LocateWindow(const Bitmap24 &field, const WindowSearch &search);

// A window of the program with what locating it needs, read from the tables (filters, links and
// current rows are kept). Nothing when the component, the window, the standard or its image row
// is missing.
struct WindowFacts
{
    double xmm = 0; // board mm of the window centre
    double ymm = 0;
    int markId = -1; // the component's mark entry and camera position
    int jt0 = 0;
    double compPixelsPerMm = 0; // the component's mmvsp1
    QString loc;
    WindowSearch search; // without the centre
};
std::optional<WindowFacts> ReadWindowFacts(TdsNcCompM &comps, TdsNcCompD &windows, TdsStandardM &masters,
                                           TdsStandardImg &images, int compId, int windowId,
                                           double pixelsPerMm);

// Moves the component and every window of it by the offset (mm); the ids of its windows in table
// order, empty when the component is missing.
std::vector<int> MoveComponent(TdsNcCompM &comps, TdsNcCompD &windows, int compId, const MmOffset &offset);

// The model of the automatic drawing taken from a standard: its first window whose image row is a
// body with a picture. Nothing when the standard or such a window is missing.
struct Model
{
    Bitmap24 picture;
    QString compTypeId;
    double pixelsPerMm = 0;
};
std::optional<Model> ReadModel(TdsStandardM &masters, TdsStandardD &details, TdsStandardImg &images,
                               int standardId);

// A frame of the view as the model search masks it: its component and control rectangle.
struct ViewFrame
{
    int compId = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
// Left, top, right, bottom.
struct Box
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Box &) const = default;
};
// The boxes of the drawn components: frames taken from the last, each run of consecutive frames of
// one component one box, every coordinate scaled and rounded.
std::vector<Box> ComponentBoxes(const std::vector<ViewFrame> &frames, double scale);

// The mark block's area in view pixels: columns of its left and right side, rows of its bottom
// (the smaller board Y) and top.
struct MarkBounds
{
    bool valid = false;
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
};

struct ModelMatch
{
    int angle = 0; // 0, 90, 180 or 270
    int left = 0;  // top-left of the match, view pixels
    int top = 0;
    int width1 = 0; // the unturned model's size, view pixels
    int height1 = 0;
    int width = 0; // the turned extent
    int height = 0;
    uint32_t score = 0;
};
// Searches the model (at modelPixelsPerMm) turned by 0, 90, 180 and 270 degrees in the view picture
// (at pixelsPerMm) with the frames' component boxes inverted and everything outside the mark area
// painted white. When the two resolutions differ the search runs at the model's: the picture, the
// boxes and the bounds are scaled by modelPixelsPerMm / pixelsPerMm and the match scaled back.
ModelMatch FindModel(const Bitmap24 &view, const Bitmap24 &model, double modelPixelsPerMm, double pixelsPerMm,
                     const std::vector<ViewFrame> &frames, const MarkBounds &bounds);

} // namespace AutoLocate
