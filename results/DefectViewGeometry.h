#pragma once
// The geometry of the NG review's defect view, kept apart from the widgets so that it can be
// checked without a display: window centres in the component picture, the automatic zoom of small
// parts, the placement of the standard picture, the view stops across a large component, the
// scroll to a stop, the fit of a picture to its box, the magnifier squares and the crops of the
// field picture and the thumbnail. All sizes are in picture pixels.

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

namespace defectview {

// An NG window of the current component as the view needs it.
struct ViewWindow
{
    double xmm = 0, ymm = 0; // place on the board
    int width = 0, height = 0, angle = 0;
    double dx0 = 0, dy0 = 0; // deviation in mm
    QString ngName;          // NG name of the window
    QString bzname;          // name of its standard window
};

// Where the board millimetre (xmm, ymm) of a window lies in a component picture of size picture
// whose centre is the component's (yjXmm, yjYmm): x = width / 2 - (yjXmm - xmm) x pxPerMm,
// y = height / 2 + (yjYmm - ymm) x pxPerMm, rounded.
QPoint WindowCentre(QSize picture, double yjXmm, double yjYmm, double xmm, double ymm, double pxPerMm);

// The centre moved by the window's deviation (dx0, dy0) x pxPerMm; an "OCV NG" window stays.
QPoint DeviatedCentre(QPoint centre, const ViewWindow &window, double pxPerMm);

// True for the NG names whose windows are shown in their own colour mode.
bool IsColourWindow(const QString &ngName);

// The automatic zoom: 2 when CompNotEnlarge is off, the zoom is 1, the component has exactly one
// window, an "OTHER NG" window of the standard window "Item0Body", and the standard picture (or,
// when there is none, the window) is small: its larger side below 100 and its smaller below 50.
// Otherwise the zoom as it is.
int AutoComponentZoom(bool compNotEnlarge, int zoom, const QList<ViewWindow> &windows, QSize standardPicture);

// The left of the standard picture in its box: 0 unless right alignment is on; when the box less 4
// is at least as wide as the picture, box width - picture width - 4, less 20 more when the
// picture is higher than the box less 4 (room of the vertical scroll bar).
int RightAlignOffset(bool rightAlign, QSize box, QSize picture);

// The rectangles of the windows in the shown component picture (step 1 of the view stops): centre
// as WindowCentre, size width x height (swapped at 90 and 270), all times zoom when it is above 1.
QList<QRect> ViewStopRectangles(const QList<ViewWindow> &windows, QSize picture, double yjXmm, double yjYmm,
                                double pxPerMm, int zoom);

// The points the component box scrolls to one after the other: the rectangles, those larger than
// the box split into box-sized tiles column by column, grouped into box-sized views; the view
// centres ordered by the box tile of the picture they lie in, column by column and row by row
// inside a column. No rectangle gives the single stop (0, 0).
QList<QPointF> ComputeViewStops(const QList<QRect> &rectangles, QSize box);

// The scroll position that puts (x, y) in the middle of a viewport; negative values become 0.
QPoint ScrollPositionFor(QPointF point, QSize viewport);

// The factor by which a picture is fitted into its box: min((h - 4) / height, (w - 4) / width),
// at most 2; a factor below 0.6, an empty picture or an empty box give 1.
double FitGraphicFactor(QSize picture, QSize box);

// The two squares of the magnifier at point: the source of side 2d and the enlarged target of side
// 2e, d = round(50 / z) but at least 2, e = round(z x d), z the zoom setting (1.2 when 0).
struct MagnifierSquares
{
    QRect source, target;
};
MagnifierSquares MagnifierAt(QPoint point, int zoomSetting);

// The piece of the thumbnail shown as field picture around centre: box width less 10 wide, the
// smaller of 0.85 x that width and box height less 10 high, held inside the picture (clipped to
// it when the picture is smaller).
QRect ThumbnailCrop(QSize picture, QPointF centre, QSize box);

// Size of the component's rectangle on the thumbnail crop: (standard side - 0.8 x fieldPxPerMm x
// zoom) x thumbPxPerMm / fieldPxPerMm / zoom.
double ThumbnailComponentSide(int standardSide, double fieldPxPerMm, double thumbPxPerMm, int zoom);

// The fit of a field picture to the room beside the thumbnail. With bigSlt the larger fit ratio,
// raised so that the component is at least a fifth of the room wide, never above 1, and a crop of
// the room's size at that ratio centred on the component and held inside the picture; without it
// the smaller fit ratio and the whole picture.
struct FieldFit
{
    double ratio = 1;
    QRect crop;
};
FieldFit FitFieldPicture(QSize picture, QSize room, bool bigSlt, QPointF component, double componentWidth);

} // namespace defectview
