/*
 * Draws the board overview into a QImage in layers: component outlines first, then the district
 * grid, then the camera path. Each component is read from a working copy of the table, given a pen
 * by the display options, moved through its mark block's transform if that was found, and turned
 * into a polygon in thumbnail pixels. The tables are shared with the caller, so guard objects undo
 * the changes of filter, order and current row when their scope ends. The small mapping functions
 * are kept free of tables and painters.
 */
#include "editor/MiniatureDrawing.h"

#include "editor/MiniatureState.h"
#include "foundation/FieldFrames.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/MarkData.h"
#include "foundation/store/dsJtData.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsYJNG.h"
#include "platform/dataset/FilterExpression.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <functional>

namespace MiniatureDrawing {

namespace {

QString SideFilter(const QString &sideName)
{
    return QStringLiteral("SideName=") + FilterLiteral(sideName);
}

// Reads the current row of the working copy; fields that do not read keep their defaults.
Component ReadComponent(const TdsNcCompM &table)
{
    Component c;
    table.GetStandardID(c.StandardId);
    table.GetYJID(c.YJID);
    table.GetMarkID(c.MarkID);
    table.GetXmmYmm(c.Xmm, c.Ymm);
    table.GetJt0(c.Jt0);
    // Sizes recorded at another resolution come rescaled to the camera's.
    double recorded = 0;
    table.GetMmvsp1(recorded);
    QString name, loc;
    table.GetSizeAngleNameScaled(c.Width1, c.Height1, recorded, c.Jd, name, loc);
    return c;
}

// Puts a table's filter, order and current row back when the drawing ends, also by an exception.
class FilterGuard
{
public:
    // A null table is accepted and makes both constructor and destructor do nothing, so callers
    // need no test of their own.
    explicit FilterGuard(TDataSetRW *table) : m_table(table)
    {
        if (!m_table)
            return;
        m_filter = m_table->GetFilter();
        m_index = m_table->DataSet().IndexFieldNames();
        m_bookmark = m_table->GetBookmark();
    }
    ~FilterGuard()
    {
        if (!m_table)
            return;
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program; a failed restore is therefore swallowed.
        try {
            m_table->SetIndexFieldNames(m_index);
            m_table->SetFilter(m_filter);
            // Goes last, once the order and filter under which the bookmark was taken are back in
            // place.
            m_table->GotoBookmark(m_bookmark, true);
        } catch (...) {
        }
    }
    // A copy would restore the same table a second time.
    FilterGuard(const FilterGuard &) = delete;
    FilterGuard &operator=(const FilterGuard &) = delete;

private:
    TDataSetRW *m_table;
    QString m_filter;
    QString m_index;
    TBookmark m_bookmark;
};

// Empties the working copy when the drawing ends.
struct WorkCopyGuard
{
    TdsNcCompM *copy;
    ~WorkCopyGuard()
    {
        if (!copy)
            return;
        // Nothing may leave the destructor here either, as it can run while another exception is
        // unwinding.
        try {
            copy->SetFilter(QString());
            copy->Close();
            copy->SetMaster(nullptr, QString());
        } catch (...) {
        }
    }
};

} // namespace

// Rows count down from the top while y points up. With scale 2 and height 400, the point (10, 20)
// falls on column 20 and row 400 - 40 = 360.
QPoint BoardToPixel(double x, double y, double scale, int height)
{
    return QPoint(RoundHalfEven(x * scale), height - RoundHalfEven(y * scale));
}

// Column 20 and row 360 at scale 2 and height 400 give back (10, 20). A scale of 0 or less yields
// (0, 0) instead of a division by zero.
QPointF PixelToBoard(double column, double row, double scale, int height)
{
    if (scale <= 0)
        return {};
    return QPointF(column / scale, (height - row) / scale);
}

// A rule whose option is off is passed over and the next one is tried. With NoJt off, a component
// with Jt0 = 0 and a standard gets the OK colour if Ok is on. The NG rule has no option and always
// wins.
ComponentPen PenFor(const Component &component, bool ng, const Options &options,
                    const MiniatureColours &colours)
{
    ComponentPen pen{Qt::black, component.Width1, component.Height1};
    if (ng)
        pen.Colour = FromWindowsColour(colours.Ng);
    else if (options.NoJt && component.Jt0 == 0)
        pen.Colour = FromWindowsColour(colours.NoJt);
    else if (options.Stand && component.StandardId <= 0) {
        // The fixed size replaces the recorded one and is in camera pixels too, so Outline scales
        // it like any other.
        pen.Colour = FromWindowsColour(colours.NoBZ);
        pen.Width = 100;
        pen.Height = 50;
    } else if (options.Ok)
        pen.Colour = FromWindowsColour(colours.OK);
    return pen;
}

// MarkID serves as the index into marks. The default of -1, an index past the end, or a block that
// is unused or not found all give the untransformed position.
QPointF PositionOf(const Component &component, const std::vector<TMarkData> &marks)
{
    const int id = component.MarkID;
    if (id >= 0 && id < static_cast<int>(marks.size()) && marks[static_cast<size_t>(id)].Used() &&
        marks[static_cast<size_t>(id)].Found) {
        double mx = 0, my = 0;
        marks[static_cast<size_t>(id)].Transform.BoardToMachine(component.Xmm, component.Ymm, mx, my);
        return {mx, my};
    }
    return {component.Xmm, component.Ymm};
}

std::array<QPoint, 4> Outline(QPoint centre, int width, int height, int angle, double scale,
                              double pixelsPerMm)
{
    const std::array<double, 8> corners = FieldFrames::RotatedRectCorners(width, height, angle);
    // Turns camera pixels into thumbnail pixels: at scale 2 and 50 camera pixels per mm, k is 0.04
    // and a width of 100 becomes 4. Without a valid resolution k is 0 and all corners fall on the
    // centre.
    const double k = pixelsPerMm > 0 ? scale / pixelsPerMm : 0;
    std::array<QPoint, 4> points;
    // The corners arrive as x, y pairs relative to the centre; rounding comes after the centre is
    // added.
    for (size_t i = 0; i < 4; ++i)
        points[i] = QPoint(RoundHalfEven(corners[2 * i] * k + centre.x()),
                           RoundHalfEven(corners[2 * i + 1] * k + centre.y()));
    return points;
}

void DrawDistricts(QImage &picture, const QColor &labelColour)
{
    if (picture.isNull())
        return;
    const int w = picture.width(), h = picture.height();
    QPainter painter(&picture);
    // This raster operation inverts the pixels already there and ignores the pen colour, so the
    // lines stand out on light and dark ground alike.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 1));
    for (int i = 0; i <= 10; ++i) {
        const int x = RoundHalfEven(i * w / 10.0);
        const int y = RoundHalfEven(i * h / 10.0);
        painter.drawLine(x, 0, x, h);
        painter.drawLine(0, y, w, y);
    }
    // Needed before the text is drawn, otherwise the labels would invert the picture instead of
    // taking labelColour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(labelColour);
    painter.setBrush(Qt::NoBrush);
    for (int j = 1; j <= 10; ++j) {
        for (int k = 1; k <= 10; ++k) {
            // The text box starts 20 pixels left of and above the cell centre: in a picture 1000
            // wide the first cell has its centre at 50 and its text at 30.
            const QPoint at(RoundHalfEven(w / 10.0 * (j - 0.5) - 20),
                            RoundHalfEven(h / 10.0 * (k - 0.5) - 20));
            // k counts cells from the top, so it is reversed for Y: the top left cell is X0Y9 and
            // the bottom left one X0Y0.
            const QString label = QStringLiteral("X%1Y%2").arg(j - 1).arg(10 - k);
            painter.drawText(QRect(at, QSize(200, 40)), Qt::AlignLeft | Qt::AlignTop, label);
        }
    }
}

void DrawCameraPath(QImage &picture, const std::vector<CameraPosition> &positions, double scale,
                    const QColor &pathColour)
{
    if (picture.isNull() || positions.empty())
        return;
    QPainter painter(&picture);
    const int h = picture.height();
    QPoint previous;
    for (size_t i = 0; i < positions.size(); ++i) {
        const CameraPosition &p = positions[i];
        const QPoint at = BoardToPixel(p.Xmm, p.Ymm, scale, h);
        // The line is drawn before this position's circle, so the circle covers the end of the
        // line. The first position has no predecessor and gets no line.
        if (i > 0) {
            painter.setPen(QPen(pathColour, 1));
            painter.drawLine(previous, at);
        }
        const int radius = i == 0 ? 2 : 4;
        // Red marks the circle only; the joining lines keep the path colour.
        const QColor colour = p.ManualSet ? QColor(Qt::red) : pathColour;
        painter.setPen(QPen(colour, 1));
        painter.setBrush(colour);
        painter.drawEllipse(QRect(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius));
        previous = at;
    }
}

void DrawComponents(QImage &picture, const Sources &sources, const Options &options,
                    const MiniatureColours &colours, double scale, double pixelsPerMm,
                    const std::function<void()> &progress)
{
    // Created before the filter and order change, so it records the caller's settings. The guards
    // run in reverse order at the end: the working copy is closed first, then the NG table is
    // restored.
    FilterGuard ngGuard(sources.NgTable);
    if (sources.NgTable) {
        sources.NgTable->SetIndexFieldNames(QStringLiteral("YJID"));
        sources.NgTable->SetFilter(QStringLiteral("FirstNGName<>''"));
    }
    // Declared outside the block below, so the working copy is emptied even if the component
    // drawing is skipped.
    WorkCopyGuard copyGuard{sources.WorkCopy};
    if (sources.Components && sources.WorkCopy && !picture.isNull()) {
        TdsNcCompM &copy = *sources.WorkCopy;
        // The master link is removed before the copy and again after it, so that the rows are
        // selected by the side filter set below.
        copy.SetMaster(nullptr, QString());
        copy.CopyDataFrom(*sources.Components);
        copy.SetMaster(nullptr, QString());
        copy.SetFilter(SideFilter(sources.SideName));
        copy.SetIndexFieldNames(QStringLiteral("YJID"));
        // Lives only inside this block. Qt allows one active painter per image, and DrawDistricts
        // and DrawCameraPath open their own.
        QPainter painter(&picture);
        painter.setBrush(Qt::NoBrush);
        const int h = picture.height();
        // An empty list that outlives the reference below; without mark data every component is
        // drawn at its own board position.
        static const std::vector<TMarkData> kNoMarks;
        const std::vector<TMarkData> &marks = sources.Marks ? *sources.Marks : kNoMarks;
        int count = 0;
        for (copy.First(); !copy.Eof(); copy.Next()) {
            if (++count % 100 == 0 && progress)
                progress();
            const Component c = ReadComponent(copy);
            // Locate moves the NG table's current row for each component, which is why the guard
            // also keeps a bookmark.
            const bool ng = sources.NgTable && sources.NgTable->HasRecords() &&
                            sources.NgTable->Locate(QStringLiteral("YJID"), c.YJID);
            const ComponentPen pen = PenFor(c, ng, options, colours);
            const QPointF position = PositionOf(c, marks);
            const QPoint centre = BoardToPixel(position.x(), position.y(), scale, h);
            const std::array<QPoint, 4> corners =
                Outline(centre, pen.Width, pen.Height, c.Jd, scale, pixelsPerMm);
            painter.setPen(QPen(pen.Colour, 1, Qt::SolidLine));
            painter.drawPolygon(QPolygon({corners[0], corners[1], corners[2], corners[3]}));
        }
    }
    // Drawn after the components, so the grid inverts their outlines where it crosses them.
    if (options.Districts)
        DrawDistricts(picture, FromWindowsColour(colours.Fq));
    if (options.CameraPath && sources.CameraPositions) {
        TdsJtData &jt = *sources.CameraPositions;
        // The positions are collected first, so the inner scope can end and hand the table back to
        // its previous state before any drawing starts.
        std::vector<CameraPosition> positions;
        {
            FilterGuard jtGuard(&jt);
            jt.SetFilter(SideFilter(sources.SideName));
            // The path joins positions in the order they are read, so this order determines its
            // course.
            jt.SetIndexFieldNames(QStringLiteral("Jt"));
            for (jt.First(); !jt.Eof(); jt.Next()) {
                CameraPosition p;
                jt.GetXmmYmm(p.Xmm, p.Ymm);
                jt.GetManualSet(p.ManualSet);
                positions.push_back(p);
            }
        }
        DrawCameraPath(picture, positions, scale, FromWindowsColour(colours.Jtlj));
    }
}

int ClampScalePercent(int percent)
{
    return std::clamp(percent, 1, 100);
}

int FitScalePercent(int pageWidth)
{
    // Widths below 550 count as 550, which gives (55000 - 3500) / 2500 = 20.6, rounded to 21; a
    // width of 1000 gives 39. There is no upper limit here: 3000 gives 119, above what
    // ClampScalePercent lets through.
    return RoundHalfEven((std::max(pageWidth, 550) * 100 - 3500) / 2500.0);
}

} // namespace MiniatureDrawing
