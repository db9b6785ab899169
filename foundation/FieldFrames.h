#pragma once
// The frames of the field view and the geometry the editing forms share: building a frame over
// every inspection window of the components in the current field, keeping their turned bounds,
// turning frames alone or as a component, laying out the four frames of a chip, copying a frame into
// a new window and storing frames back into the program, plus rotated extents and corners, point
// rotation, pixel offsets in mm and centres of frame groups. Picture pixels: x right, y down;
// board mm: x right, y up; angles in degrees, counter-clockwise on the board. User-interface thread.

#include <QPoint>
#include <QPointF>
#include <QString>

#include <array>
#include <vector>

class Bitmap24;
class TFrameModel;
class TFramePanel;
class TdsNcCompD;
class Tzbzh;

// Stage position of the picture in the field view, mm of coordinate mode 2; written when the frames
// are rebuilt.
extern double gViewPosX;
extern double gViewPosY;

// The program document's component editing as the frame helpers use it; registered by the program
// document (null: nothing is stored).
class IComponentStore
{
public:
    virtual ~IComponentStore() = default;
    // Appends a window to the current component in the current mark block; machine mm centre.
    virtual void AddComponentWindow(double xmm, double ymm, int width1, int height1, int angle, bool jx,
                                    bool needInspect, const QString &inspectKind, bool isBody,
                                    const QString &hint, const QString &name) = 0;
    // Adds a component of that name at a machine mm position in the current mark block.
    virtual bool AddComponent(const QString &name, double xmm, double ymm) = 0;
    // Raises the program's highest window id by one and returns it; the highest component id.
    virtual int NextWindowId() = 0;
    virtual int HighestComponentId() = 0;
};
IComponentStore *TheComponentStore();
void SetComponentStore(IComponentStore *store);

namespace FieldFrames {

inline constexpr double kPi = 3.14159265359;

// Left, top, right, bottom.
struct IntRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const IntRect &) const = default;
};

// Geometry.
void RotatedExtent(int w, int h, double angle, int &width, int &height);
// The corners (-w/2, h/2), (-w/2, -h/2), (w/2, -h/2), (w/2, h/2) turned by the angle, y negated
// for the picture: x0, y0, x1, y1, ...
std::array<double, 8> RotatedRectCorners(double w, double h, double angle);
QPoint RotatePointInt(int angle, QPoint point, QPoint centre);
QPointF RotatePointFloat(double angle, QPointF point, QPointF centre);
// (dx / ppm, -dy / ppm) turned by the angle; pixelsPerMm not above 0 becomes gPixelsPerMm.
void PixelOffsetToMm(double dx, double dy, double &pixelsPerMm, double angle, double &xmm, double &ymm);
void GetMaxFrameSize(int &width, int &height);
IntRect CentreSizeToRect(double x, double y, double width, double height);
bool RectInside(const IntRect &inner, const IntRect &outer);

// One window as the centre of a component's windows sees it.
struct WindowBox
{
    double xmm = 0; // centre, board mm
    double ymm = 0;
    int width1 = 0; // pixels at the component's resolution
    int height1 = 0;
    int angle = 0;
    bool isBody = false;
};
// Centre (board mm) of the joint box of the windows and the body window's angle (-1 without one);
// (0, 0) without windows. compAngle not a multiple of 90: the box is formed in the component's axes.
void CompWindowsCentre(const std::vector<WindowBox> &windows, double mmvsp1, int compAngle, double &x,
                       double &y, int &bodyAngle);
// The same over the windows of the open program's current component; a component resolution not
// above 0 is first set to gPixelsPerMm and posted.
void GetCompWindowsCentre(double &x, double &y, int &bodyAngle);

// Frames of a panel.
TFrameModel *FindFrameByWindowId(const TFramePanel &panel, int yjidd);
int CountFocusedFrames(const TFramePanel &panel);
void FocusCompFrames(TFrameModel &frame);
void ZOrderSelectedFrames(bool toBack, TFramePanel &panel);
void UpdateFrameBounds(TFrameModel &frame);
void RotateFrameAbout(TFrameModel &frame, int angle, double pivotX, double pivotY);
void RotateFrame(TFrameModel &frame, int angle);
void RotateCompFrames(TFrameModel &frame, int angle, double &pivotX, double &pivotY);
// The four frames of a chip at the rectangle, the ends outside the body's short sides.
void ArrangeChipFrames(TFrameModel &body, TFrameModel &inner, TFrameModel &endA, TFrameModel &endB, int left,
                       int top, int width, int height, int angle, double endWidthRatio = 0.5,
                       double endHeightRatio = 1.12, double gap = -15);
// Centre (rounded pixels) of the frames of a component (compId above 0) or of the selected frames
// (compId below 0), and the body frame's angle (-1 without one).
void GetFramesCentre(int compId, const TFramePanel &panel, int &x, int &y, int &bodyAngle);

// Outline of a window frame: body windows width 1 in NoBZColor without a standard image, red with a
// camera position, else NoJtColor; other windows white, width 1.
struct FrameOutline
{
    uint32_t color = 0;
    int width = 1;
};
FrameOutline WindowFrameOutline(bool isBody, int imageId, int jt0, uint32_t noBZColor, uint32_t noJtColor);
// Ellipse frames: kind "HOLE", and "CREST" without polarity.
bool WindowFrameEllipse(const QString &inspectKind, bool jx);

// The first-window rule of the field: the windows of a component in order; the first one whose
// machine centre leaves the search window ends the component without frames, the first one whose
// box overlaps the picture gives it frames.
struct FieldWindow
{
    double xmm = 0; // board mm
    double ymm = 0;
    int width1 = 0; // pixels at the machine's resolution
    int height1 = 0;
    int angle = 0;
};
struct FieldSearch
{
    double posX = 0; // stage position, mode 2 mm
    double posY = 0;
    double halfWidthMm = 0; // 1.5 fields
    double halfHeightMm = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};
bool ComponentInField(const std::vector<FieldWindow> &windows, const Tzbzh &transform,
                      const FieldSearch &search);

// Frames on the field view (through TheFieldView and TheEditorLink).
void ShowFovPicture(int, int, const Bitmap24 &picture);
void ShowCompFramesInView(bool askForMark);
void CreateCompFrames();
void CreateWindowFrame(TdsNcCompD &windows, const QString &hint, double resolution, int markIndex, int jt0);
TFrameModel *CloneFrame(TFrameModel &frame, const QString &hint);
void StoreFrameToSide(TFrameModel &frame, const QString &hint, const QString &name);
bool AddCompAtView(const QString &name, int left, int top, int width, int height);
void CropFrameImage(const Bitmap24 &picture, const TFrameModel &frame, Bitmap24 &target);

} // namespace FieldFrames
