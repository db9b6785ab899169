#pragma once
// The drawing of the board overview, apart from its window: the board-to-pixel mapping of the
// thumbnail, the colour rule per component, the turned outline, the district grid and the camera
// path, drawn into a QImage. The thumbnail covers the side from (0, 0) to (PcbWidthMm, PcbHeightMm)
// with x to the right and y up; with s pixels per mm and H the picture height a point (x, y) lies
// at column round(x * s) and row H - round(y * s). Component sizes are camera pixels (gPixelsPerMm).

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class TdsJtData;
class TdsNcCompM;
class TdsYJNG;
struct MiniatureColours;
struct TMarkData;

namespace MiniatureDrawing {

QPoint BoardToPixel(double x, double y, double scale, int height);
QPointF PixelToBoard(double column, double row, double scale, int height);

// The display boxes of the overview.
struct Options
{
    bool NoJt = true;       // ChkNoJtNc: components without camera position
    bool Stand = true;      // ChkStandNc: components without standard
    bool Ok = true;         // ChkOkNc: the other components
    bool Districts = false; // ChkDispFq
    bool CameraPath = true; // ChkDispJtLj
};

struct Component
{
    int YJID = 0;
    int StandardId = 0;
    int MarkID = -1;
    double Xmm = 0;
    double Ymm = 0;
    int Jt0 = 0;
    int Width1 = 0; // camera pixels
    int Height1 = 0;
    int Jd = 0; // degrees
};

// Pen colour and drawn size of a component, by the first rule that applies: NG, no camera
// position, no standard (drawn 100 x 50), OK; black otherwise.
struct ComponentPen
{
    QColor Colour;
    int Width = 0;
    int Height = 0;
};
ComponentPen PenFor(const Component &component, bool ng, const Options &options,
                    const MiniatureColours &colours);

// The component's board position, through its mark block's board-to-machine transform when the
// block exists and has been found.
QPointF PositionOf(const Component &component, const std::vector<TMarkData> &marks);

// The four corners of a width x height rectangle (camera pixels) turned by angle degrees, around
// the centre pixel, at the thumbnail scale.
std::array<QPoint, 4> Outline(QPoint centre, int width, int height, int angle, double scale,
                              double pixelsPerMm);

// The 10 x 10 grid with inverting lines and the labels "X<column>Y<row>" (X from the left, Y from
// the bottom) in the label colour.
void DrawDistricts(QImage &picture, const QColor &labelColour);

struct CameraPosition
{
    double Xmm = 0;
    double Ymm = 0;
    bool ManualSet = false;
};
// Circles at the positions in their order (the first of radius 2, the others 4, red for a hand-set
// position), joined by lines in the path colour.
void DrawCameraPath(QImage &picture, const std::vector<CameraPosition> &positions, double scale,
                    const QColor &pathColour);

// Where the drawing reads from: a working copy of the side's components (filled here from the
// document's table), the run's component NG table (may be null), the mark array and the camera
// positions of the document.
struct Sources
{
    const TdsNcCompM *Components = nullptr;
    TdsNcCompM *WorkCopy = nullptr;
    TdsYJNG *NgTable = nullptr;
    const std::vector<TMarkData> *Marks = nullptr;
    TdsJtData *CameraPositions = nullptr;
    QString SideName;
};

// Draws every component of the side, then the grid and the camera path as the options say. The
// NG table is filtered to its NG rows for the duration; its filter, the camera positions' filter
// and index and the working copy are put back afterwards, also when a read raises. progress is
// called after every 100th component.
void DrawComponents(QImage &picture, const Sources &sources, const Options &options,
                    const MiniatureColours &colours, double scale, double pixelsPerMm,
                    const std::function<void()> &progress = {});

// The display scale in percent as the scale box accepts it: 1..100.
int ClampScalePercent(int percent);
// The scale that fits the thumbnail to a page control of this width.
int FitScalePercent(int pageWidth);

} // namespace MiniatureDrawing
