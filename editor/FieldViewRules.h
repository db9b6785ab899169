#pragma once
// The decisions of the field view without its widgets: which command a key press runs, how a
// Shift-click turns a component, how Ctrl and Shift with the arrows move and resize frames, the
// jog pads' steps, when the frames come back after a stage move, the cross-hair's lines and ticks,
// where the scroll bars centre the picture, the zoom width of the main window's right panel and
// whether a camera position may be added. Picture pixels: x right, y down.

#include <QLine>
#include <QString>

#include <optional>
#include <vector>

namespace FieldViewRules {

// The commands of the view's keys, in the order they are tried.
enum class KeyCommand {
    None,
    StopStage,
    Copy,
    Paste,
    AsModel,
    AutoDrawFrame,
    Link,
    ModifyCompName,
    Break,
    Delete,
    AutoGoto,
    RegStandard,
    RotateGroup,
    MoveFrames,
    ResizeFrames,
};

// Qt key codes of the keys the table knows.
struct KeyPress
{
    int key = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

struct KeyState
{
    bool keysEnabled = true;
    bool keyBusy = false;
    bool editMode = false;
    int activity = 0; // the run kind; Space draws only while it is 0
};

// The key filter: keys enabled and not busy, no digit (0x30..0x3A), and Alt, Shift alone, Ctrl,
// Space or Delete. Escape is not filtered.
bool KeyIsHandled(const KeyPress &press, const KeyState &state);
// The command of a key press; Escape stops the stage in every state.
KeyCommand CommandForKey(const KeyPress &press, const KeyState &state);
// The name of the popup action a command runs (empty for the stage, arrow and no command).
QString ActionNameOf(KeyCommand command);

// Direction (degrees 0..359 before normalising: -90..270) from the centre (cx, cy) to the click
// (x, y); none when the click is on the centre.
std::optional<int> DirectionToClick(int cx, int cy, int x, int y);
// The turn that brings a body at bodyAngle to the click's direction, 0..359; none on the centre.
std::optional<int> TurnTowardsClick(int cx, int cy, int x, int y, int bodyAngle);

enum class Arrow { Left, Up, Right, Down };
// The change of one frame by an arrow key: width1, height1, Left and Top.
struct FrameStep
{
    int width1 = 0;
    int height1 = 0;
    int left = 0;
    int top = 0;
    bool operator==(const FrameStep &) const = default;
};
// Ctrl with an arrow: one pixel.
FrameStep MoveStep(Arrow arrow);
// Shift alone with an arrow on an unlinked frame turned by fx.
FrameStep ResizeStep(Arrow arrow, int fx);

// The steps of a jog pad or step button from its hint "xx:yy" (characters 1-2 and 4-5); false for
// a hint that does not read so.
bool ParseStepHint(const QString &hint, int &dx, int &dy);
// After a jog or step: the frames are shown again when the stage Y (machine mm) is at most
// pcbY0 - 35 mm, or always in the offline station; else the board counts as moved.
inline constexpr double kLoadEdgeMarginMm = 35.0;
bool FramesBackAfterMove(double stageY, double pcbY0, bool offlineStation);

// A camera position at stage Y (mm, rounded) may be added up to 10 mm past the board height.
inline constexpr double kCameraPositionMarginMm = 10.0;
bool CameraPositionAllowed(double y, double pcbHeightMm);

// The scroll position that centres the content: round((range - visible - 20) / 2).
int CentreScrollPosition(int range, int visible);

// The width the zoom gives the main window's right panel: the client width less the splitter, the
// camera picture and the three side panels, less 23 when at least 25 is left, else 2.
int ZoomFreeWidth(int clientWidth, int splitterWidth, int cameraWidth, int toolsWidth, int leftWidth,
                  int rightWidth);
// The right panel's next width by the zoom: v when it is wider than 5 and than v (the old width
// then remembered), else back to max(100, remembered).
int ZoomRightPanelWidth(int currentWidth, int freeWidth, int &remembered);

// The cross-hair of a picture of width x height: the two centre lines, one tick per mm along each
// (every fifth twice as long) and the usable field's two lines.
struct CrossTick
{
    QLine line;
    bool doubled = false;
};
struct CrosshairPlan
{
    QLine horizontal;
    QLine vertical;
    std::vector<CrossTick> ticksOnHorizontal; // vertical strokes across the horizontal line
    std::vector<CrossTick> ticksOnVertical;   // horizontal strokes across the vertical line
    QLine fieldVertical;                      // the usable field, fuchsia
    QLine fieldHorizontal;
};
// pxPerMm, pyPerMm: the lens calibration (not above 0: pixelsPerMm); cameraWidth, cameraHeight:
// the camera picture; workWidth, workHeight: the camera work bitmap.
CrosshairPlan PlanCrosshair(int width, int height, double pxPerMm, double pyPerMm, double pixelsPerMm,
                            int cameraWidth, int cameraHeight, int workWidth, int workHeight);

} // namespace FieldViewRules
