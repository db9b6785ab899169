/*
 * Two separate picture searches with the table reads and writes around them; no state is kept
 * between calls. To locate a window, ReadWindowFacts collects the search settings, the caller adds
 * the window centre, LocateWindow cuts and matches, and the offset it returns can be judged by
 * OffsetMoves and written back by MoveComponent. For automatic drawing, ReadModel supplies a
 * picture and its resolution, and FindModel searches it after masking the view with the boxes from
 * ComponentBoxes. Both searches run at the resolution of the stored picture and convert their
 * result back afterwards.
 */
#include "editor/AutoLocate.h"

#include "foundation/ImageHelpers.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/DataSetRW.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "vision/BitmapPrimitives.h"
#include "vision/WindowCutting.h"
#include "vision/dispatch/StandardLocate.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace AutoLocate {

namespace {

constexpr double kPi = 3.14159265358979323846;

const QString kYjid = QStringLiteral("YJID");
const QString kYjidd = QStringLiteral("YJIDD");

// The colour mode and smoothing values the window cut knows; others become 0.
int ColourModeOrZero(int na)
{
    return na >= 0 && na <= 6 ? na : 0;
}

int SmoothingOrZero(int nb)
{
    return nb >= 0 && nb <= 2 ? nb : 0;
}

// Paints the inclusive rectangle white, clipped to the picture.
void PaintWhite(Bitmap24 &picture, int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, picture.Width() - 1);
    bottom = std::min(bottom, picture.Height() - 1);
    // Clipping can leave nothing, for example left 50 in a picture 40 wide gives right 39. Without
    // this return cv::rectangle would still paint, as it accepts its two corners in either order.
    if (left > right || top > bottom)
        return;
    cv::rectangle(picture.View(), cv::Point(left, top), cv::Point(right, bottom), cv::Scalar(255, 255, 255),
                  cv::FILLED);
}

} // namespace

bool FrameInsideView(int left, int top, int width, int height, int viewWidth, int viewHeight)
{
    // The right and bottom edges count as left + width and top + height, so a frame 100 wide at
    // left 10 needs a view at least 120 wide.
    return left >= kViewBorder && top >= kViewBorder && left + width <= viewWidth - kViewBorder &&
           top + height <= viewHeight - kViewBorder;
}

MmOffset MatchOffsetToMm(double x, double y, double rs, double angle)
{
    MmOffset out;
    // Without a resolution there is no length to compute; the zero offset returned is one that
    // OffsetMoves rejects.
    if (rs <= 0)
        return out;
    // Picture rows grow downwards and board Y upwards, hence the minus sign. The rotation then
    // takes the offset from the turned window to the board axes: x = 10, y = 0 at rs = 20 and 90
    // degrees is 0.5 mm along the window and becomes dx 0, dy 0.5.
    const double dx = x / rs, dy = -y / rs;
    const double a = angle * kPi / 180.0;
    out.dx = dx * std::cos(a) - dy * std::sin(a);
    out.dy = dx * std::sin(a) + dy * std::cos(a);
    // The one-pixel limit applies after the rotation, to each board axis on its own. At rs = 20 an
    // offset of 0.04 mm is 0.8 pixel and is dropped, as is the tiny remainder that cos(90 degrees)
    // leaves.
    if (std::abs(out.dx * rs) < 1)
        out.dx = 0;
    if (std::abs(out.dy * rs) < 1)
        out.dy = 0;
    return out;
}

bool OffsetMoves(const MmOffset &offset)
{
    // The comparison is strict: 0.01 mm on both axes sums to exactly the limit and does not move
    // the component.
    return std::abs(offset.dx) + std::abs(offset.dy) > kMinMoveMm;
}

std::optional<WindowFound> LocateWindow(const Bitmap24 &field, const WindowSearch &search)
{
    if (field.IsEmpty() || search.standard.IsEmpty() || search.pixelsPerMm <= 0 || search.width < 1 ||
        search.height < 1)
        return std::nullopt;
    const double ppm = search.pixelsPerMm;
    // A standard without its own resolution is taken to be at the machine's, so rs is above 0 for
    // the rescaling and the conversion to mm.
    const double rs = search.standardPixelsPerMm > 0 ? search.standardPixelsPerMm : ppm;
    Bitmap24 window;
    CutComponentWindowSmoothed(field, window, ColourModeOrZero(search.na), search.angle, search.width,
                               search.height, search.centreX, search.centreY, search.marginX, search.marginY,
                               ppm, ppm, ppm, SmoothingOrZero(search.nb));
    // The cut is made at the machine's resolution and must be brought to that of the standard
    // before matching, or the same part would differ in size. With ppm 20 and rs 10, 350 pixels
    // become 175.
    ImageHelpers::RescaleBitmap(window, rs, ppm);
    if (window.IsEmpty())
        return std::nullopt;
    // Contrast and brightness as the standard picture was prepared with them (XA percent, XB).
    if (search.xa != 100 || search.xb != 0)
        ImageHelpers::ApplyContrastBrightness(search.xa, search.xb, window, search.pjhd);
    const LocateResult r =
        LocateStandardImage(window, search.standard, 0, 0, false, search.polarity, false, 0);
    WindowFound found;
    // The match offsets are pixels of the rescaled window, so they are divided by rs and not by
    // ppm.
    found.offset = MatchOffsetToMm(r.offX, r.offY, rs, search.angle);
    found.rotated = r.rotated;
    found.score = r.score;
    return found;
}

std::optional<WindowFacts> ReadWindowFacts(TdsNcCompM &comps, TdsNcCompD &windows, TdsStandardM &masters,
                                           TdsStandardImg &images, int compId, int windowId,
                                           double pixelsPerMm)
{
    WindowFacts facts;
    int standardId = 0;
    {
        // The component comes first because its standard id and resolution are needed for the
        // reads below. Each guard has its own block and so ends before the next table is touched,
        // also on an early return.
        AllRows all(comps);
        if (!comps.Locate(kYjid, compId))
            return std::nullopt;
        int w = 0, h = 0, jd = 0;
        QString name;
        comps.GetStandardID(standardId);
        comps.GetMmvsp1(facts.compPixelsPerMm);
        comps.GetMarkID(facts.markId);
        comps.GetJt0(facts.jt0);
        comps.GetSizeAngleName(w, h, jd, name, facts.loc);
    }
    int imgId = 0;
    {
        AllRows all(windows);
        if (!windows.Locate(kYjidd, windowId))
            return std::nullopt;
        bool jx = false, needInspect = false, isBody = false;
        QString kind, loc;
        windows.GetWindowFlags(jx, needInspect, isBody, kind, loc, imgId);
        windows.GetXmmYmm(facts.xmm, facts.ymm);
        int jd = 0;
        // The size scaled with the component's resolution is preferred; the stored size is read
        // only when that call reports failure. Either call fills the angle.
        if (!windows.GetSizeAngleScaled(facts.search.width, facts.search.height, facts.compPixelsPerMm, jd))
            windows.GetSizeAngle(facts.search.width, facts.search.height, jd);
        facts.search.angle = jd;
        facts.search.polarity = jx;
    }
    // A window with no linked image row has nothing to search for, so the remaining tables are not
    // read.
    if (imgId <= 0)
        return std::nullopt;
    {
        AllRows all(masters);
        if (!masters.Locate(QStringLiteral("StandardID"), standardId))
            return std::nullopt;
        masters.GetMmvsp1(facts.search.standardPixelsPerMm);
    }
    {
        AllRows all(images);
        if (!images.Locate(QStringLiteral("ImgID"), imgId))
            return std::nullopt;
        images.GetCachedImage(facts.search.standard);
        double jd = 0;
        images.GetDxDyJd(facts.search.marginX, facts.search.marginY, jd);
        images.GetNaNbXaXb(facts.search.na, facts.search.nb, facts.search.xa, facts.search.xb);
        images.GetPjhd(facts.search.pjhd);
    }
    facts.search.pixelsPerMm = pixelsPerMm;
    if (facts.search.standard.IsEmpty())
        return std::nullopt;
    return facts;
}

std::vector<int> MoveComponent(TdsNcCompM &comps, TdsNcCompD &windows, int compId, const MmOffset &offset)
{
    std::vector<int> moved;
    {
        AllRows all(comps);
        // A missing component ends the call before any window is touched, so windows never move
        // without their component.
        if (!comps.Locate(kYjid, compId))
            return moved;
        double x = 0, y = 0;
        comps.GetXmmYmm(x, y);
        comps.Edit();
        comps.SetXmmYmm(x + offset.dx, y + offset.dy);
        comps.Post();
    }
    AllRows all(windows);
    // The whole table is walked without stopping at the first foreign row, so the windows of a
    // component need not be adjacent.
    for (windows.First(); !windows.Eof(); windows.Next()) {
        int yjid = 0, yjidd = 0;
        windows.GetYjidYjidd(yjid, yjidd);
        if (yjid != compId)
            continue;
        double x = 0, y = 0;
        windows.GetXmmYmm(x, y);
        windows.Edit();
        windows.SetXmmYmm(x + offset.dx, y + offset.dy);
        windows.Post();
        moved.push_back(yjidd);
    }
    return moved;
}

std::optional<Model> ReadModel(TdsStandardM &masters, TdsStandardD &details, TdsStandardImg &images,
                               int standardId)
{
    Model model;
    {
        AllRows all(masters);
        if (!masters.Locate(QStringLiteral("StandardID"), standardId))
            return std::nullopt;
        QString name, item;
        masters.GetMmvsp1(model.pixelsPerMm);
        masters.GetTypeNameItem(model.compTypeId, name, item);
    }
    // The image ids are collected first and looked up once the guard on the detail rows has ended.
    // Their order is kept, because the first body image found decides the model.
    std::vector<int> imgIds;
    {
        AllRows all(details);
        for (details.First(); !details.Eof(); details.Next()) {
            int id = 0, idd = 0, imgId = 0, left = 0, top = 0, angle = 0;
            details.GetStandardIdIdd(id, idd);
            if (id != standardId)
                continue;
            details.GetImgPlacement(imgId, left, top, angle);
            imgIds.push_back(imgId);
        }
    }
    AllRows all(images);
    for (int imgId : imgIds) {
        if (imgId <= 0 || !images.Locate(QStringLiteral("ImgID"), imgId))
            continue;
        QString imgName, isBody, kind, isPublic, needInspect;
        images.GetImgInfo(imgName, isBody, kind, isPublic, needInspect);
        if (isBody != QLatin1String("Y"))
            continue;
        images.GetCachedImage(model.picture);
        return model.picture.IsEmpty() ? std::nullopt : std::optional<Model>(model);
    }
    return std::nullopt;
}

std::vector<Box> ComponentBoxes(const std::vector<ViewFrame> &frames, double scale)
{
    std::vector<Box> boxes;
    // Edges are scaled, not widths, so touching frames still touch after rounding: at scale 0.5
    // one frame ending at 7 and another starting at 7 both give 4.
    const auto scaled = [scale](double v) { return RoundHalfEven(v * scale); };
    size_t i = frames.size();
    // The inner loop moves the same index, so each pass consumes one run. Component ids 1, 1, 2, 1
    // give three boxes: the last 1, then 2, then the first two frames together.
    while (i > 0) {
        const int compId = frames[i - 1].compId;
        Box box{2000, 2000, 0, 0};
        for (; i > 0 && frames[i - 1].compId == compId; --i) {
            const ViewFrame &f = frames[i - 1];
            box.left = std::min(box.left, scaled(f.left));
            box.top = std::min(box.top, scaled(f.top));
            box.right = std::max(box.right, scaled(f.left + f.width));
            box.bottom = std::max(box.bottom, scaled(f.top + f.height));
        }
        boxes.push_back(box);
    }
    return boxes;
}

ModelMatch FindModel(const Bitmap24 &view, const Bitmap24 &model, double modelPixelsPerMm, double pixelsPerMm,
                     const std::vector<ViewFrame> &frames, const MarkBounds &bounds)
{
    ModelMatch match;
    if (view.IsEmpty() || model.IsEmpty())
        return match;
    const double m = modelPixelsPerMm > 0 ? modelPixelsPerMm : pixelsPerMm;
    const double scale = pixelsPerMm > 0 && m != pixelsPerMm ? m / pixelsPerMm : 1.0;
    Bitmap24 search = view;
    std::vector<Bitmap24> models;
    // The order matters: the index of the best model times 90 is later taken as its angle.
    for (int angle : {0, 90, 180, 270}) {
        Bitmap24 turned = model;
        if (angle != 0)
            RotateBitmap(turned, angle);
        models.push_back(std::move(turned));
    }
    // The picture is rescaled before masking because the boxes and bounds below are already in
    // scaled pixels. With the model at 10 and the view at 20 pixels per mm, scale is 0.5 and an
    // edge at 300 lies at 150.
    if (scale != 1.0)
        ImageHelpers::RescaleBitmap(search, m, pixelsPerMm);
    for (const Box &box : ComponentBoxes(frames, scale))
        InvertRect(search, box.left, box.top, box.right, box.bottom);
    if (bounds.valid) {
        const int w = search.Width(), h = search.Height();
        const int px1 = RoundHalfEven(bounds.left * scale), px2 = RoundHalfEven(bounds.right * scale);
        // The bottom of the mark area has the larger picture row, so py1 is the lower limit and
        // py2 the upper one.
        const int py1 = RoundHalfEven(bounds.bottom * scale), py2 = RoundHalfEven(bounds.top * scale);
        // A side is painted only where its limit leaves something to cover. The limits px2 and py1
        // are painted themselves: px1 = 40 and px2 = 600 keep columns 40 to 599.
        if (px1 > 0 && px1 < w)
            PaintWhite(search, 0, 0, px1 - 1, h - 1);
        if (py1 > 0 && py1 < h)
            PaintWhite(search, 0, py1, w - 1, h - 1);
        if (px2 > 0 && px2 < w)
            PaintWhite(search, px2, 0, w - 1, h - 1);
        if (py2 > 0)
            PaintWhite(search, 0, 0, w - 1, py2 - 1);
    }
    int x = 0, y = 0, k = 0;
    ImageHelpers::MatchBestTemplate(search, models, x, y, match.score, k);
    match.angle = (k * 90) % 360;
    match.width1 = model.Width();
    match.height1 = model.Height();
    match.left = x;
    match.top = y;
    // Sizes and position return to view pixels here, before the turned extent is derived from
    // them; at scale 0.5 a match at 150 becomes 300.
    if (scale != 1.0) {
        const double back = 1.0 / scale;
        match.width1 = RoundHalfEven(match.width1 * back);
        match.height1 = RoundHalfEven(match.height1 * back);
        match.left = RoundHalfEven(match.left * back);
        match.top = RoundHalfEven(match.top * back);
    }
    // A quarter turn swaps the sides: a 40 x 20 model found at 90 degrees covers 20 x 40, while
    // width1 and height1 stay 40 and 20.
    const bool across = match.angle == 90 || match.angle == 270;
    match.width = across ? match.height1 : match.width1;
    match.height = across ? match.width1 : match.height1;
    return match;
}

} // namespace AutoLocate
