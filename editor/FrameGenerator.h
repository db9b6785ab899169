#pragma once
// The frame generator of the field view: the template frames a drawing tool lays out on the
// rectangle dragged over a component, turned by the drag direction, with the inspection kinds of
// the side's application mode. One plain layout serves the preview on every mouse move and the
// windows stored on release, so what a tool makes is decided here without a display.
// Picture pixels: x right, y down; angles in degrees 0, 90, 180, 270.

#include <QString>

#include <functional>
#include <vector>

class IComponentStore;
class QWidget;

namespace FrameGenerator {

// Tool tags of the field view's tool panel.
inline constexpr int kToolSelect = 0;
inline constexpr int kToolU3 = 3;
inline constexpr int kToolU5 = 5;
inline constexpr int kToolU6 = 6;
inline constexpr int kToolU8 = 8;
inline constexpr int kToolChipC = 21;
inline constexpr int kToolChipP = 23;
inline constexpr int kToolChipR = 24;
inline constexpr int kToolU13 = 41;
inline constexpr int kToolU4 = 42;
inline constexpr int kToolCompLib = 100;
inline constexpr int kToolSop = 200;
inline constexpr int kToolMoveTo = 300;
inline constexpr int kToolQfp = 400;
inline constexpr int kToolIcCross = 401;
inline constexpr int kToolIcSide = 403;
inline constexpr int kToolFreeFrame = 900;
inline constexpr int kToolFreeFrameP = 901;
inline constexpr int kToolAddSilk = 902;
inline constexpr int kToolAddPin = 903;
inline constexpr int kToolFreeFrameS = 904;
inline constexpr int kToolCircle = 905;

// One button of the tool panel: its name, hint (Chinese, English), help keyword (also the type id
// of the component it makes) and tag.
struct ToolButton
{
    const char *name;
    const char *hintChinese;
    const char *hintEnglish;
    const char *keyword;
    int tag;
};
// The buttons in panel order, the select button first.
const std::vector<ToolButton> &ToolButtons();
// The button of a tag; null for an unknown tag.
const ToolButton *ToolByTag(int tag);

// The template frames of the view.
enum TemplateFrame { Body, F00, F01, F02, F03, F04, F05, F06, F07, F08, BFH, TemplateCount };
QString TemplateName(int frame);

// Design-time properties of a template frame.
struct TemplateDefaults
{
    int width1 = 25;
    int height1 = 25;
    int fx = 0;
    bool jx = true;
    bool isBody = false;
    bool ellipse = false;
    bool needInspect = true;
    QString kind;
    unsigned color = 0xFFFFFF; // Windows colour value
    unsigned handleColor = 0;
    int handleSize = 0; // 0 keeps the control's default
};
TemplateDefaults DefaultsOf(int frame);

// Inspection kinds of an application mode (1 red glue, 3 solder, 4 wave crest, others PCBA).
struct ModeKinds
{
    QString pin;
    QString end;
    QString single;
    QString polaritySingle;
    QString circle;
};
ModeKinds KindsForMode(int applicationMode);

// The mouse-down point and the current point of the drag.
struct Drag
{
    int downX = 0;
    int downY = 0;
    int curX = 0;
    int curY = 0;
};

// One template frame as laid out: its control's top-left, its size before turning, angle and
// polarity; the kind it gets on release (empty keeps the template's own), whether the preview
// shows it and whether the release stores it as a window, with the hint passed to the copy.
struct FrameSpec
{
    int frame = Body;
    int left = 0;
    int top = 0;
    int width1 = 0;
    int height1 = 0;
    int fx = 0;
    bool jx = true;
    QString kind;
    bool shown = true;
    bool stored = true;
    QString hint;
};

struct Layout
{
    // The dragged rectangle as the mouse made it.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The component angle; for the select tool 0.
    int angle = 0;
    // Frames in the order they are stored; none for the select and move tools, and for the
    // library tool while the library has no rows.
    std::vector<FrameSpec> frames;
};

// The working rectangle of the drag: the smaller coordinates and the absolute differences.
void WorkRect(const Drag &drag, int &left, int &top, int &width, int &height);
// True when a drag this small makes nothing (width + height below 20 pixels).
bool TooSmall(int width, int height);
Layout LayoutTool(int tool, const Drag &drag, int applicationMode, bool libraryHasRows);

// The standard library window that the library tool docks and links to; given by the library
// browser (empty functions: no window, no rows).
struct StandardLibrarySeam
{
    std::function<QWidget *()> window;
    std::function<bool()> hasRows;
    std::function<int()> currentStandardId;
};
void SetStandardLibrary(StandardLibrarySeam seam);
const StandardLibrarySeam &TheStandardLibrary();

// The frame helpers' component store over the open program: components and windows go into the
// current mark block of the current side; the counters are the program's highest YJID and YJIDD.
// Without an open program nothing is stored and the mark check fails.
IComponentStore &ProgramComponentStore();
// True when the open program has a current mark block in use.
bool HasCurrentMark();
// Raises the program header's component counter (highest YJID) and returns it; 0 without a program.
int NextComponentId();

} // namespace FrameGenerator
