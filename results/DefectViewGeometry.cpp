/*
 * Turns board millimetres, picture sizes and window sizes into the positions, zooms, crops and
 * scroll targets of a defect view. The functions keep no state, so each result depends on the
 * arguments alone. For a scrolled view, the windows become zoomed rectangles, these are grouped
 * into box-sized stops, and each stop becomes a scroll position clamped at the origin. Thumbnail
 * and field crops share one helper that holds a rectangle inside its picture.
 */
#include "results/DefectViewGeometry.h"

#include "foundation/core/Rounding.h"
#include "vision/FovGrouping.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace defectview {

// The picture's middle stands for (yjXmm, yjYmm), and y is flipped because picture rows grow
// downwards. At 20 pixels per mm in a 200 x 100 picture, a window 2 mm right of and 2 mm above
// that point lands at (140, 10).
QPoint WindowCentre(QSize picture, double yjXmm, double yjYmm, double xmm, double ymm, double pxPerMm)
{
    return {RoundHalfEven(picture.width() / 2.0 - (yjXmm - xmm) * pxPerMm),
            RoundHalfEven(picture.height() / 2.0 + (yjYmm - ymm) * pxPerMm)};
}

QPoint DeviatedCentre(QPoint centre, const ViewWindow &window, double pxPerMm)
{
    if (window.ngName.toUpper() == QLatin1String("OCV NG"))
        return centre;
    // Unlike the board coordinates, dy0 is added without a flip: a positive value moves the centre
    // down the picture.
    return centre + QPoint(RoundHalfEven(window.dx0 * pxPerMm), RoundHalfEven(window.dy0 * pxPerMm));
}

bool IsColourWindow(const QString &ngName)
{
    const QString name = ngName.toUpper();
    return name == QLatin1String("SILK NG") || name == QLatin1String("OCV NG") ||
           name == QLatin1String("POLARITY NG");
}

int AutoComponentZoom(bool compNotEnlarge, int zoom, const QList<ViewWindow> &windows, QSize standardPicture)
{
    if (compNotEnlarge || zoom != 1 || windows.size() != 1)
        return zoom;
    const ViewWindow &w = windows.front();
    if (w.ngName.toUpper() != QLatin1String("OTHER NG") || w.bzname != QLatin1String("Item0Body"))
        return zoom;
    // Without a standard picture the window's own size decides. Both limits are exclusive and
    // ignore orientation: 99 x 49 or 49 x 99 is doubled, 100 x 49 is not.
    const QSize size = standardPicture.isEmpty() ? QSize(w.width, w.height) : standardPicture;
    const int larger = std::max(size.width(), size.height());
    const int smaller = std::min(size.width(), size.height());
    return larger < 100 && smaller < 50 ? 2 : zoom;
}

int RightAlignOffset(bool rightAlign, QSize box, QSize picture)
{
    if (!rightAlign || box.width() - 4 < picture.width())
        return 0;
    // A 300 x 200 box with a 100 x 250 picture gives 300 - 100 - 4 - 20 = 176; with a picture 150
    // high it gives 196.
    return box.width() - picture.width() - 4 - (box.height() - 4 < picture.height() ? 20 : 0);
}

QList<QRect> ViewStopRectangles(const QList<ViewWindow> &windows, QSize picture, double yjXmm, double yjYmm,
                                double pxPerMm, int zoom)
{
    const double factor = zoom > 1 ? zoom : 1;
    QList<QRect> rectangles;
    for (const ViewWindow &w : windows) {
        // The same mapping as WindowCentre, left unrounded so that the zoom does not multiply a
        // rounding error.
        const double cx = picture.width() / 2.0 - pxPerMm * (yjXmm - w.xmm);
        const double cy = (yjYmm - w.ymm) * pxPerMm + picture.height() / 2.0;
        // Brings negative angles into 0..359, so -90 becomes 270 and swaps the sides; angles other
        // than quarter turns keep width and height as they are.
        const int turn = ((w.angle % 360) + 360) % 360;
        const bool swapped = turn == 90 || turn == 270;
        const double width = (swapped ? w.height : w.width) * factor;
        const double height = (swapped ? w.width : w.height) * factor;
        rectangles << QRect(RoundHalfEven(cx * factor - width / 2), RoundHalfEven(cy * factor - height / 2),
                            RoundHalfEven(width), RoundHalfEven(height));
    }
    return rectangles;
}

QList<QPointF> ComputeViewStops(const QList<QRect> &rectangles, QSize box)
{
    if (rectangles.isEmpty() || box.width() < 1 || box.height() < 1)
        return {QPointF(0, 0)};
    // 2: tiles of the box size, column by column.
    Tframes frames;
    for (const QRect &r : rectangles) {
        // A rectangle 250 wide in a box 100 wide gives tiles of 100, 100 and 50. The minimum of 1
        // makes even an empty rectangle yield a tile, so its window still gets a stop.
        for (int x = r.left(); x < r.left() + std::max(1, r.width()); x += box.width())
            for (int y = r.top(); y < r.top() + std::max(1, r.height()); y += box.height()) {
                const int right = std::min(x + box.width(), r.left() + std::max(1, r.width()));
                const int bottom = std::min(y + box.height(), r.top() + std::max(1, r.height()));
                frames.push_back(Tframe{x, y, bottom, right, -1});
            }
    }
    // 3
    tjts centres;
    int count = 0;
    FovGrouping(box.width(), box.height(), frames, centres, count);
    if (count <= 0)
        return {QPointF(0, 0)};
    // 4: by box tile of the picture, column by column, rows inside a column.
    auto tile = [&box](const tjt &c) {
        // floor keeps negative centres in a tile of their own: -30 with a box of 100 is tile -1,
        // where plain truncation would give 0.
        return std::make_tuple(int(std::floor(double(c.X) / box.width())), int(std::floor(double(c.Y) / box.height())),
                               c.X, c.Y);
    };
    // Only the first count entries hold groups, so the sort and the loop below stop there.
    std::stable_sort(centres.begin(), centres.begin() + count,
                     [&tile](const tjt &a, const tjt &b) { return tile(a) < tile(b); });
    QList<QPointF> stops;
    for (int i = 0; i < count; ++i) {
        const QPointF p(centres[i].X, centres[i].Y);
        if (!stops.contains(p))
            stops << p;
    }
    return stops;
}

QPoint ScrollPositionFor(QPointF point, QSize viewport)
{
    // Near the left or top edge the point cannot be centred: x 30 in a viewport 100 wide gives
    // -20, held at 0. The far end is not limited here.
    return {std::max(0, RoundHalfEven(point.x() - viewport.width() / 2.0)),
            std::max(0, RoundHalfEven(point.y() - viewport.height() / 2.0))};
}

double FitGraphicFactor(QSize picture, QSize box)
{
    if (picture.isEmpty() || box.isEmpty())
        return 1;
    const double factor = std::min(2.0, std::min(double(box.height() - 4) / picture.height(),
                                                 double(box.width() - 4) / picture.width()));
    // A fit below 0.6 is dropped for full size: a 1000 x 400 picture in a 304 x 204 box would need
    // 0.3 and gets 1, while 400 x 200 gets 0.75.
    return factor < 0.6 ? 1 : factor;
}

MagnifierSquares MagnifierAt(QPoint point, int zoomSetting)
{
    // Both squares share the centre, the second being about z times the first. Setting 2 gives
    // half sides 25 and 50; setting 0 gives 42 and 50.
    const double z = zoomSetting == 0 ? 1.2 : zoomSetting;
    const int d = std::max(2, RoundHalfEven(50 / z));
    const int e = RoundHalfEven(z * d);
    return {QRect(point.x() - d, point.y() - d, 2 * d, 2 * d), QRect(point.x() - e, point.y() - e, 2 * e, 2 * e)};
}

namespace {

// A rectangle of size moved so that it lies inside bounds where it can, clipped where it cannot.
QRect HeldInside(QRect r, QRect bounds)
{
    // Right and bottom come first so that left and top win when the rectangle is larger than the
    // bounds; the excess is then cut off at the right and bottom.
    if (r.right() > bounds.right())
        r.moveRight(bounds.right());
    if (r.bottom() > bounds.bottom())
        r.moveBottom(bounds.bottom());
    if (r.left() < bounds.left())
        r.moveLeft(bounds.left());
    if (r.top() < bounds.top())
        r.moveTop(bounds.top());
    return r.intersected(bounds);
}

} // namespace

QRect ThumbnailCrop(QSize picture, QPointF centre, QSize box)
{
    const int width = box.width() - 10;
    // A box 110 x 200 gives a crop of 100 x 85; a low box limits the height instead.
    const int height = std::min(RoundHalfEven(0.85 * width), box.height() - 10);
    if (width < 1 || height < 1 || picture.isEmpty())
        return {};
    const QRect r(RoundHalfEven(centre.x() - width / 2.0), RoundHalfEven(centre.y() - height / 2.0), width, height);
    return HeldInside(r, QRect(QPoint(0, 0), picture));
}

double ThumbnailComponentSide(int standardSide, double fieldPxPerMm, double thumbPxPerMm, int zoom)
{
    if (fieldPxPerMm <= 0)
        return 0;
    const int z = std::max(1, zoom);
    // Takes 0.8 mm of margin off the zoomed side, then undoes the zoom and changes resolution.
    // Side 200 at 50 pixels per mm and zoom 2, shown at 10 per mm: (200 - 80) * 10 / 50 / 2 = 12.
    return (standardSide - 0.8 * fieldPxPerMm * z) * thumbPxPerMm / fieldPxPerMm / z;
}

FieldFit FitFieldPicture(QSize picture, QSize room, bool bigSlt, QPointF component, double componentWidth)
{
    FieldFit fit;
    if (picture.isEmpty() || room.isEmpty())
        return fit;
    const double rx = double(room.width()) / picture.width();
    const double ry = double(room.height()) / picture.height();
    if (!bigSlt) {
        fit.ratio = std::min(rx, ry);
        fit.crop = QRect(QPoint(0, 0), picture);
        return fit;
    }
    // The larger ratio fills the room and is raised until the component spans a fifth of its
    // width. Room 500 x 400 and picture 2000 x 1000 give 0.4; a component 100 wide would show as
    // 40, so the ratio becomes 1.
    double ratio = std::max(rx, ry);
    if (componentWidth > 0 && componentWidth * ratio < room.width() / 5.0)
        ratio = room.width() / 5.0 / componentWidth;
    // Never enlarges, so a very small component may stay below that fifth.
    fit.ratio = std::min(1.0, ratio);
    // Dividing by the ratio turns the room's size into picture pixels, which the crop is measured
    // in.
    const int w = RoundHalfEven(room.width() / fit.ratio);
    const int h = RoundHalfEven(room.height() / fit.ratio);
    fit.crop = HeldInside(QRect(RoundHalfEven(component.x() - w / 2.0), RoundHalfEven(component.y() - h / 2.0), w, h),
                          QRect(QPoint(0, 0), picture));
    return fit;
}

} // namespace defectview
