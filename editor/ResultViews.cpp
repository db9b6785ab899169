/*
 * Works out the data behind the test-result window without touching any window: a filter text, a
 * ranked list of components, and the pictures and outline of one result. The ranking borrows the
 * count table's filter and index and sets them anew afterwards. The pictures start from the
 * current window row, look up its component, and turn the distance between the two positions into
 * pixels on the component picture. That outline then serves for the red-glue cut, the drawn frame
 * and the scroll position, in that order.
 */
#include "editor/ResultViews.h"

#include "foundation/Conversions.h"
#include "foundation/FieldFrames.h"
#include "foundation/ImageHelpers.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/dsFrameNG.h"
#include "foundation/store/dsNgYJ.h"
#include "foundation/store/dsYJNG.h"
#include "platform/dataset/FilterExpression.h"
#include "vision/PictureCodecs.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstring>

QString ResultFilter(ResultChoice choice)
{
    switch (choice) {
    case ResultChoice::OK:
        return QStringLiteral("NgType='OK'");
    case ResultChoice::NG:
        // Every type other than "OK" counts as NG, red glue included.
        return QStringLiteral("NgType<>'OK'");
    case ResultChoice::All:
        break;
    }
    return QString();
}

int FillNgComponentOrder(TdsNgYJ &counts, TdsNgYJ &order, const QString &side, int count)
{
    if (!order.Active())
        order.CreateTable();
    // Emptied before the count table is looked at, so a return of 0 never leaves an earlier
    // ranking behind.
    order.EmptyTable();
    if (!counts.Active())
        return 0;
    counts.SetFilter(QStringLiteral("SideName=") + FilterLiteral(side));
    // The index sorts upward, so the loop starts at the last row and walks back. With counts 2, 5
    // and 7 and a count of 2, it copies 7 and then 5.
    counts.SetIndexFieldNames(QStringLiteral("NgCount"));
    int copied = 0;
    counts.Last();
    while (copied < count && counts.HasRecords()) {
        order.Append();
        order.CopyRecordFrom(counts);
        order.Post();
        ++copied;
        // Prior on the first row only raises Bof; that row is copied already.
        counts.Prior();
        if (counts.Bof())
            break;
    }
    counts.SetFilter(QString());
    counts.SetIndexFieldNames(QStringLiteral("YJID"));
    return copied;
}

namespace {

// The cut below the test picture: the test picture becomes twice as high, its lower half the cut.
Bitmap24 StackBelow(const Bitmap24 &test, const Bitmap24 &cut)
{
    // A test picture of 100 x 80 becomes 100 x 160, and the cut starts at row 80.
    Bitmap24 stacked(test.Width(), test.Height() * 2);
    for (int y = 0; y < test.Height(); ++y)
        std::memcpy(stacked.Row(y), test.Row(y), static_cast<size_t>(3 * test.Width()));
    // A cut larger than the test picture is clipped to it, which keeps each copy inside its row;
    // the 3 is the bytes per pixel.
    const int width = std::min(test.Width(), cut.Width());
    for (int y = 0; y < std::min(test.Height(), cut.Height()) && width > 0; ++y)
        std::memcpy(stacked.Row(test.Height() + y), cut.Row(y), static_cast<size_t>(3 * width));
    return stacked;
}

void DrawOutline(Bitmap24 &picture, const std::array<QPoint, 4> &corners)
{
    QImage image = ToQImage(picture);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is converted back.
        QPainter painter(&image);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine));
        painter.drawPolygon(QPolygon({corners[0], corners[1], corners[2], corners[3]}));
    }
    picture = FromQImage(image);
}

} // namespace

ResultPictures MakeResultPictures(const TdsFrameNG &frames, TdsYJNG &components, QSize boxSize)
{
    ResultPictures out;
    if (!frames.HasRecords())
        return out;
    out.hasRow = true;
    frames.GetImages(out.standard, out.test);
    int yjidd = 0, width = 0, height = 0, angle = 0;
    QString loc, bzname, ngType;
    double dx0 = 0, dy0 = 0, dAngle0 = 0, cy = 0;
    frames.GetIds(out.yjid, yjidd);
    frames.GetWindow(loc, bzname, width, height, angle, out.xmm, out.ymm);
    frames.GetDeviation0(dx0, dy0, dAngle0, cy, ngType);

    // Without a component the result still holds the standard and test pictures, the id and the
    // position; the outline stays at zero.
    if (!components.Active() || !components.Locate(QStringLiteral("YJID"), out.yjid))
        return out;
    out.hasComponent = true;
    Bitmap24 base, standardOfComponent;
    components.GetImages(base, standardOfComponent);
    out.component = base;
    double s = 0, compX = 0, compY = 0;
    components.GetMmvsp1(s);
    components.GetPosition(compX, compY);
    int yjid = 0, standardId = 0, txjd = 0;
    QString compLoc, compName, item;
    // A component whose data can't be read is treated as not turned.
    if (!components.GetComponent(yjid, standardId, txjd, compLoc, compName, item))
        txjd = 0;

    // The distance from window to component centre, less the measured deviation, in pixels.
    const double dx = (compX - out.xmm - dx0) * s;
    const double dy = s * (compY - out.ymm - dy0);
    const QPointF turned = FieldFrames::RotatePointFloat(-txjd, QPointF(dx, dy), QPointF(0, 0));
    // X is subtracted but Y added, since picture rows count downward. For a 200 x 100 picture at
    // 20 pixels per mm, angle 0 and no deviation, a window 2 mm left of and 1 mm above the
    // component gives dx 40 and dy -20, so its centre lands at 60, 30.
    const int cx = RoundHalfEven(out.component.Width() / 2.0 - turned.x());
    const int cyPix = RoundHalfEven(out.component.Height() / 2.0 + turned.y());

    // The component picture is drawn in the component's own orientation, so only the difference of
    // the angles remains: a window at 90 on a component at 90 lies straight.
    const int windowAngle = Conversions::NormAngle(angle - txjd);
    const std::array<double, 8> c = FieldFrames::RotatedRectCorners(width, height, windowAngle);
    for (size_t k = 0; k < 4; ++k)
        out.corners[k] = QPoint(RoundHalfEven(c[2 * k] + cx), RoundHalfEven(c[2 * k + 1] + cyPix));

    if (ngType == QLatin1String(kRedGlueNg) && !out.test.IsEmpty()) {
        // The cut starts at the top left of the box around the turned corners. It is taken before
        // the outline is drawn, so no red line gets into it.
        int left = out.corners[0].x(), top = out.corners[0].y();
        for (const QPoint &p : out.corners) {
            left = std::min(left, p.x());
            top = std::min(top, p.y());
        }
        Bitmap24 cut;
        ImageHelpers::CropRotatedBitmap(out.component, left, top, width, height, windowAngle, cut);
        out.test = StackBelow(out.test, cut);
    }
    if (!out.component.IsEmpty())
        DrawOutline(out.component, out.corners);

    // The window's centre in the middle of the box, less 20 pixels of scroll bars.
    const QPoint centre = (out.corners[0] + out.corners[2]) / 2;
    // Never below 0. With a box of 320 x 220 and the centre at 400, 90 this gives 250 across and,
    // from -10, 0 down.
    out.componentScroll = QPoint(std::max(0, centre.x() - (boxSize.width() - 20) / 2),
                                 std::max(0, centre.y() - (boxSize.height() - 20) / 2));
    return out;
}
