/*
 * Builds, moves and stores the frames that outline component windows on the field picture. Table
 * rows give board positions in mm; a mark block's transform and the view position turn them into
 * picture pixels, and PixelToMachine takes a frame's centre back when it is stored.
 * ShowCompFramesInView refreshes the view position and the current mark and rebuilds the whole
 * field, while the single-frame builders and the storing functions use the values they find.
 * Tables, links and devices are reached through global pointers that may be null.
 */
#include "foundation/FieldFrames.h"

#include "foundation/CameraMotion.h"
#include "foundation/FieldViewLink.h"
#include "foundation/FrameModel.h"
#include "foundation/StartupData.h"
#include "foundation/core/Clock.h"
#include "foundation/core/Rounding.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/dsNcCompD.h"
#include "foundation/store/dsNcCompM.h"
#include "foundation/store/dsSysConfigure.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/Bitmap24.h"
#include "vision/WindowCutting.h"
#include "vision/Zbzh.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

Q_LOGGING_CATEGORY(lcFieldFrames, "aoi.foundation.frames")

double gViewPosX = 0;
// Together with gViewPosX this is the stage position, in coordinate mode 2, that the frame
// positions refer to. ShowCompFramesInView reads it from the card; converting pixels after the
// stage has moved without renewing it would give positions of the old field.
double gViewPosY = 0;

namespace {
IComponentStore *gComponentStore = nullptr;
} // namespace

IComponentStore *TheComponentStore()
{
    return gComponentStore;
}

void SetComponentStore(IComponentStore *store)
{
    gComponentStore = store;
}

namespace FieldFrames {

namespace {

constexpr double kOnAxis = 0.001;

double Rad(double degrees)
{
    return degrees * kPi / 180.0;
}

int PictureWidth()
{
    IFieldView *view = TheFieldView();
    return view ? view->PictureWidth() : gCameraWidth.load();
}

int PictureHeight()
{
    IFieldView *view = TheFieldView();
    return view ? view->PictureHeight() : gCameraHeight.load();
}

// One window row as the frames use it.
struct WindowRow
{
    double xmm = 0;
    double ymm = 0;
    int width1 = 0; // at the machine's resolution
    int height1 = 0;
    int angle = 0;
    bool jx = false;
    bool needInspect = false;
    bool isBody = false;
    QString kind;
    int imageId = 0;
    // yjid ties the window to its component; yjidd identifies the window itself and forms its
    // frame's name.
    int yjid = 0;
    int yjidd = 0;
};

bool ReadWindowRow(const TdsNcCompD &windows, double resolution, WindowRow &row)
{
    QString loc;
    bool ok = windows.GetXmmYmm(row.xmm, row.ymm);
    // The call stands before && ok, so each read still runs and fills its fields after an earlier
    // one has failed.
    ok = windows.GetSizeAngleScaled(row.width1, row.height1, resolution, row.angle) && ok;
    ok = windows.GetWindowFlags(row.jx, row.needInspect, row.isBody, row.kind, loc, row.imageId) && ok;
    ok = windows.GetYjidYjidd(row.yjid, row.yjidd) && ok;
    return ok;
}

bool MarkInUse(int index)
{
    return gSideDataManage && index >= 0 && index < static_cast<int>(gSideDataManage->Marks.size()) &&
           gSideDataManage->Marks[static_cast<size_t>(index)].Used();
}

// The used mark block of the current side whose area holds the stage position; -1 when none.
int FindMarkContaining(double x, double y)
{
    if (!gSideDataManage)
        return -1;
    const auto &marks = gSideDataManage->Marks;
    // The position is turned into each block's own board coordinates before it is compared with
    // the area, whose zbx1 and zby1 are sizes counted from zbx0 and zby0. Edges count as inside,
    // and where areas overlap the first block in the list wins.
    for (size_t i = 0; i < marks.size(); ++i) {
        const TMarkData &mark = marks[i];
        if (!mark.Used() || mark.SideName != gSideDataManage->SideName)
            continue;
        double bx = 0, by = 0;
        mark.Transform.MachineToBoard(x, y, bx, by);
        if (bx >= mark.zbx0 && bx <= mark.zbx0 + mark.zbx1 && by >= mark.zby0 && by <= mark.zby0 + mark.zby1)
            return static_cast<int>(i);
    }
    return -1;
}

// Puts one window row on the panel: the row's board position becomes the pixel centre through the
// mark block, and the frame is looked up by its window id or created. A negative markIndex falls
// back to the current block; without a used block there is no transform, so no frame appears.
void CreateFrameFromRow(TFramePanel &panel, const WindowRow &row, const QString &hint, int markIndex, int jt0)
{
    if (row.kind == QStringLiteral("BACKIMG"))
        return;
    if (markIndex < 0 && gSideDataManage)
        markIndex = gSideDataManage->CurrentMark;
    if (!MarkInUse(markIndex))
        return;
    const TMarkData &mark = gSideDataManage->Marks[static_cast<size_t>(markIndex)];
    double px = 0, py = 0;
    mark.Transform.BoardToPixel(PictureWidth(), PictureHeight(), row.xmm, row.ymm, gViewPosX, gViewPosY, px,
                                py);
    int ew = 0, eh = 0;
    RotatedExtent(row.width1, row.height1, row.angle, ew, eh);

    const QString name = QStringLiteral("Frame") + QString::number(row.yjidd);
    TFrameModel *frame = nullptr;
    // Looking for the name first keeps a second build of the same window from adding a duplicate.
    // Only a new frame has its focus mode cleared here, so a refreshed one keeps its selection.
    for (int i = panel.Count() - 1; i >= 0 && !frame; --i)
        if (panel.At(i).Name == name)
            frame = &panel.At(i);
    if (!frame) {
        frame = TFrameModel::Create(panel);
        frame->Name = name;
        frame->WriteFocusMode(0);
    }
    frame->Visible = false;
    frame->WriteWidth1(row.width1);
    frame->WriteHeight1(row.height1);
    frame->WriteFx(row.angle);
    frame->WriteJx(row.jx);
    frame->IsBody = row.isBody;
    frame->InspectKind = row.kind;
    frame->EllipseYn = WindowFrameEllipse(row.kind, row.jx);
    frame->NeedInspect = row.needInspect;
    int noJtColor = 0, noBZColor = 0, ng = 0, ok = 0, fq = 0, cross = 0, jtlj = 0;
    if (gdsSysConfigure)
        gdsSysConfigure->GetColors(noJtColor, noBZColor, ng, ok, fq, cross, jtlj);
    const FrameOutline outline = WindowFrameOutline(
        row.isBody, row.imageId, jt0, static_cast<uint32_t>(noBZColor), static_cast<uint32_t>(noJtColor));
    frame->WriteFrameColor(outline.color);
    frame->WriteFrameWidth(outline.width);
    frame->Linked = row.imageId != 0;
    frame->CompId = row.yjid;
    frame->YJIDD = row.yjidd;
    frame->WriteImageid(row.imageId);
    frame->Hint = hint;
    frame->UpdateBounds();
    // Left and Top come from the centre less half the rotated extent, not half of width1: a 100 x
    // 40 window at 90 degrees has ew 40, so a centre at 300 gives Left 280.
    frame->Left = RoundHalfEven(px) - DivTrunc(ew, 2);
    frame->Top = RoundHalfEven(py) - DivTrunc(eh, 2);
    IFieldView *view = TheFieldView();
    frame->Visible = view && view->ShowCompsBoxChecked();
    frame->Repaint();
}

bool TestRunning()
{
    IEditorLink *editor = TheEditorLink();
    return editor && editor->TestRunning();
}

// Frames of the same component as frame on its panel.
std::vector<TFrameModel *> CompFrames(const TFrameModel &frame)
{
    std::vector<TFrameModel *> frames;
    TFramePanel &panel = frame.Panel();
    for (int i = 0; i < panel.Count(); ++i)
        if (panel.At(i).CompId == frame.CompId)
            frames.push_back(&panel.At(i));
    return frames;
}

} // namespace

// Projects both sides onto the axes to get the enclosing upright box: 100 x 40 becomes 40 x 100 at
// 90 degrees and 99 x 99 at 45 (140 x 0.7071 = 98.99). The absolute values make the angle's
// quadrant irrelevant.
void RotatedExtent(int w, int h, double angle, int &width, int &height)
{
    const double c = std::cos(Rad(angle)), s = std::sin(Rad(angle));
    width = RoundHalfEven(std::abs(w * c) + std::abs(h * s));
    height = RoundHalfEven(std::abs(w * s) + std::abs(h * c));
}

// Corners as x, y pairs around a centre at 0, computed with y up and written with y down. For 4 x
// 2 at angle 0 the result is (-2,-1), (-2,1), (2,1), (2,-1): on screen top left, bottom left,
// bottom right, top right.
std::array<double, 8> RotatedRectCorners(double w, double h, double angle)
{
    const double c = std::cos(Rad(angle)), s = std::sin(Rad(angle));
    const double corners[4][2] = {{-w / 2, h / 2}, {-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}};
    std::array<double, 8> out{};
    for (int k = 0; k < 4; ++k) {
        const double x = corners[k][0], y = corners[k][1];
        out[static_cast<size_t>(2 * k)] = x * c - y * s;
        out[static_cast<size_t>(2 * k + 1)] = -(x * s + y * c);
    }
    return out;
}

// Uses the coordinates as given, without flipping y: (10, 0) about (0, 0) at 90 degrees becomes
// (0, 10), which is clockwise in picture pixels and counterclockwise in mm with y up.
// RotateFrameAbout turns the other way on screen, so the two cannot be exchanged.
QPoint RotatePointInt(int angle, QPoint point, QPoint centre)
{
    angle %= 360;
    if (angle < 0)
        angle += 360;
    const double c = std::cos(Rad(angle)), s = std::sin(Rad(angle));
    const double dx = point.x() - centre.x(), dy = point.y() - centre.y();
    return QPoint(RoundHalfEven(centre.x() + c * dx - s * dy), RoundHalfEven(centre.y() + s * dx + c * dy));
}

QPointF RotatePointFloat(double angle, QPointF point, QPointF centre)
{
    if (angle == 0)
        return point;
    const double c = std::cos(Rad(angle)), s = std::sin(Rad(angle));
    const double dx = point.x() - centre.x(), dy = point.y() - centre.y();
    return QPointF(centre.x() + c * dx - s * dy, centre.y() + s * dx + c * dy);
}

// Turns a pixel offset into mm with y up, then rotates it. 50 right and 100 up at 50 px/mm is (1,
// 2), and at 90 degrees (-2, 1). A scale that is zero, negative or NaN is replaced in the caller's
// variable by gPixelsPerMm; if that is not positive either, the offsets become 0.
void PixelOffsetToMm(double dx, double dy, double &pixelsPerMm, double angle, double &xmm, double &ymm)
{
    if (!(pixelsPerMm > 0))
        pixelsPerMm = gPixelsPerMm;
    const double x = pixelsPerMm > 0 ? dx / pixelsPerMm : 0, y = pixelsPerMm > 0 ? -dy / pixelsPerMm : 0;
    const double c = std::cos(Rad(angle)), s = std::sin(Rad(angle));
    xmm = x * c - y * s;
    ymm = x * s + y * c;
}

void GetMaxFrameSize(int &width, int &height)
{
    width = RoundHalfEven(gCameraWidth * 0.95);
    height = RoundHalfEven(gCameraHeight * 0.95);
}

// Each edge is rounded by itself, so the result can be a pixel off the given width: x 10 and width
// 5 give 7.5 and 12.5, rounded to 8 and 12.
IntRect CentreSizeToRect(double x, double y, double width, double height)
{
    return {RoundHalfEven(x - width / 2), RoundHalfEven(y - height / 2), RoundHalfEven(x + width / 2),
            RoundHalfEven(y + height / 2)};
}

bool RectInside(const IntRect &inner, const IntRect &outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Finds the centre of the box around all windows, in axes turned by compAngle when that is not a
// multiple of 90, and turns it back at the end. Sizes are pixels at mmvsp1 and are divided to mm;
// without a resolution only the window centres count. bodyAngle is the last body window's own
// angle, -1 without one. With no windows the opposite start limits cancel to (0, 0).
void CompWindowsCentre(const std::vector<WindowBox> &windows, double mmvsp1, int compAngle, double &x,
                       double &y, int &bodyAngle)
{
    const double big = std::numeric_limits<double>::max() / 4;
    double minX = big, minY = big, maxX = -big, maxY = -big;
    bodyAngle = -1;
    const bool turned = compAngle % 90 != 0;
    for (const WindowBox &window : windows) {
        double cx = window.xmm, cy = window.ymm;
        int angle = window.angle;
        if (turned) {
            const QPointF p = RotatePointFloat(compAngle, QPointF(cx, cy), QPointF(0, 0));
            cx = p.x();
            cy = p.y();
            angle += compAngle;
        }
        int ew = 0, eh = 0;
        RotatedExtent(window.width1, window.height1, angle, ew, eh);
        const double w = mmvsp1 > 0 ? ew / mmvsp1 : 0, h = mmvsp1 > 0 ? eh / mmvsp1 : 0;
        minX = std::min(minX, cx - w / 2);
        maxX = std::max(maxX, cx + w / 2);
        minY = std::min(minY, cy - h / 2);
        maxY = std::max(maxY, cy + h / 2);
        if (window.isBody)
            bodyAngle = window.angle;
    }
    x = (minX + maxX) / 2;
    y = (minY + maxY) / 2;
    if (turned && !windows.empty()) {
        const QPointF back = RotatePointFloat(-compAngle, QPointF(x, y), QPointF(0, 0));
        x = back.x();
        y = back.y();
    }
}

void GetCompWindowsCentre(double &x, double &y, int &bodyAngle)
{
    x = 0;
    y = 0;
    bodyAngle = -1;
    if (!gSideDataManage || !gSideDataManage->NcCompM || !gSideDataManage->NcCompD)
        return;
    TdsNcCompM &comps = *gSideDataManage->NcCompM;
    TdsNcCompD &details = *gSideDataManage->NcCompD;
    double mmvsp1 = 0;
    int w = 0, h = 0, jd = 0, yjid = 0;
    QString name, loc;
    comps.GetMmvsp1(mmvsp1);
    comps.GetSizeAngleName(w, h, jd, name, loc);
    comps.GetYJID(yjid);
    // A component stored without a resolution gets the machine's, and the value is posted to its
    // table row, so this reading function can change data.
    if (!(mmvsp1 > 0) && comps.HasRecords()) {
        mmvsp1 = gPixelsPerMm;
        if (comps.Edit() && comps.SetMmvsp1(mmvsp1))
            comps.Post();
    }
    std::vector<WindowBox> windows;
    if (comps.HasRecords()) {
        // The walk filters by component itself and leaves the table behind its last row; a caller
        // that still needs the current window row has to restore it.
        for (details.First(); !details.Eof(); details.Next()) {
            int id = 0, idd = 0;
            details.GetYjidYjidd(id, idd);
            if (id != yjid)
                continue;
            WindowBox box;
            bool jx = false, need = false;
            QString kind, hint;
            int image = 0;
            details.GetXmmYmm(box.xmm, box.ymm);
            details.GetSizeAngle(box.width1, box.height1, box.angle);
            details.GetWindowFlags(jx, need, box.isBody, kind, hint, image);
            windows.push_back(box);
        }
    }
    CompWindowsCentre(windows, mmvsp1, jd, x, y, bodyAngle);
}

TFrameModel *FindFrameByWindowId(const TFramePanel &panel, int yjidd)
{
    for (int i = panel.Count() - 1; i >= 0; --i)
        if (panel.At(i).YJIDD == yjidd)
            return &panel.At(i);
    return nullptr;
}

int CountFocusedFrames(const TFramePanel &panel)
{
    IEditorLink *editor = TheEditorLink();
    if (!editor || !editor->ShowComponentsChecked())
        return 0;
    int count = 0;
    for (int i = panel.Count() - 1; i >= 0; --i) {
        // Mode 1 ends the count: modes 0, 2, 1, 2 from the end of the panel give 2.
        const int mode = panel.At(i).FocusMode();
        if (mode == 0)
            continue;
        ++count;
        if (mode == 1)
            break;
    }
    return count;
}

void FocusCompFrames(TFrameModel &frame)
{
    for (TFrameModel *other : CompFrames(frame))
        other->WriteFocusMode(2);
}

void ZOrderSelectedFrames(bool toBack, TFramePanel &panel)
{
    std::vector<TFrameModel *> selected;
    for (int i = 0; i < panel.Count(); ++i)
        if (panel.At(i).FocusMode() > 0)
            selected.push_back(&panel.At(i));
    for (TFrameModel *frame : selected) {
        if (toBack)
            frame->SendToBack();
        else
            frame->BringToFront();
    }
}

void UpdateFrameBounds(TFrameModel &frame)
{
    // Only the size changes here; Left and Top stay, so a caller that wants the centre kept has to
    // set them again, as RotateFrameAbout does.
    RotatedExtent(frame.width1(), frame.height1(), frame.Fx(), frame.Width, frame.Height);
}

// Turns the frame's centre about the pivot and its angle by the same amount. A centre 10 px right
// of the pivot at 90 degrees ends 10 px above it: dx 10 and dy 0 give ny = pivotY - 10. The
// position is set last because it needs the new Width and Height.
void RotateFrameAbout(TFrameModel &frame, int angle, double pivotX, double pivotY)
{
    const double cx = frame.Left + frame.Width / 2.0, cy = frame.Top + frame.Height / 2.0;
    double dx = cx - pivotX, dy = pivotY - cy; // y up
    if (std::abs(dx) < kOnAxis)
        dx = 0;
    if (std::abs(dy) < kOnAxis)
        dy = 0;
    double nx = cx, ny = cy;
    if (dx != 0 || dy != 0) {
        const double c = std::cos(Rad(angle)), s = std::sin(Rad(angle));
        nx = pivotX + dx * c - dy * s;
        ny = pivotY - (dx * s + dy * c);
    }
    frame.WriteFx(frame.Fx() + angle);
    UpdateFrameBounds(frame);
    frame.Left = RoundHalfEven(nx) - DivTrunc(frame.Width, 2);
    frame.Top = RoundHalfEven(ny) - DivTrunc(frame.Height, 2);
    frame.Repaint();
}

void RotateFrame(TFrameModel &frame, int angle)
{
    // Adding 3600 before the remainder makes small negative steps positive, -90 becoming 270. The
    // pivot is the frame's own centre, so the centre moves by no more than rounding.
    RotateFrameAbout(frame, (angle + 3600) % 360, frame.Left + frame.Width / 2.0,
                     frame.Top + frame.Height / 2.0);
}

void RotateCompFrames(TFrameModel &frame, int angle, double &pivotX, double &pivotY)
{
    const std::vector<TFrameModel *> frames = CompFrames(frame);
    int left = std::numeric_limits<int>::max(), top = left, right = std::numeric_limits<int>::min(),
        bottom = right;
    for (TFrameModel *f : frames) {
        UpdateFrameBounds(*f);
        left = std::min(left, f->Left);
        top = std::min(top, f->Top);
        right = std::max(right, f->Left + f->Width);
        bottom = std::max(bottom, f->Top + f->Height);
    }
    // A pivot that rounds to (0, 0) is treated as not given: the centre of the common box,
    // measured before any frame turns, is used and handed back. Repeated calls with the same
    // variables then turn about one point instead of a centre that drifts with each rotation.
    if (RoundHalfEven(pivotX) == 0 && RoundHalfEven(pivotY) == 0 && !frames.empty()) {
        pivotX = (left + right) / 2.0;
        pivotY = (top + bottom) / 2.0;
    }
    for (TFrameModel *f : frames)
        RotateFrameAbout(*f, angle, pivotX, pivotY);
}

void ArrangeChipFrames(TFrameModel &body, TFrameModel &inner, TFrameModel &endA, TFrameModel &endB, int left,
                       int top, int width, int height, int angle, double endWidthRatio, double endHeightRatio,
                       double gap)
{
    const int previousBodyAngle = body.Fx();
    body.Left = left;
    body.Top = top;
    body.WriteWidth1(width);
    body.WriteHeight1(height);
    body.WriteFx(angle);
    UpdateFrameBounds(body);

    // The inner frame keeps the body's angle from before the call.
    inner.Left = body.Left + RoundHalfEven(body.Width / 6.0);
    inner.Top = body.Top + RoundHalfEven(body.Height / 6.0);
    inner.WriteWidth1(RoundHalfEven(body.width1() * 2.0 / 3.0));
    inner.WriteHeight1(RoundHalfEven(body.height1() * 2.0 / 3.0));
    inner.WriteFx(previousBodyAngle);

    const double endW = body.width1() * endWidthRatio, endH = body.height1() * endHeightRatio;
    for (TFrameModel *end : {&endA, &endB}) {
        end->WriteWidth1(RoundHalfEven(endW));
        end->WriteHeight1(RoundHalfEven(endH));
    }
    endA.WriteFx(angle);
    endB.WriteFx(angle + 180);

    const double sideOffset = (endH - body.height1()) / 2;
    // Both offsets count from the body's low edge. With width 60, ratio 0.5 and gap 2, endW is 30
    // and the offsets are -32 and 62: a body at Left 100 covers 100 to 160, the low end 68 to 98,
    // and the high end starts at 162.
    const double before = -gap - endW;        // end on the low side
    const double after = body.width1() + gap; // end on the high side
    TFrameModel *low = nullptr, *high = nullptr;
    bool vertical = false;
    // End A follows the body's counterclockwise turn: right of it at 0, above at 90, left at 180
    // and below at 270, with B opposite. Any other angle leaves low null, so the ends are not
    // placed.
    switch (((angle % 360) + 360) % 360) {
    case 0:
        low = &endB, high = &endA;
        break;
    case 180:
        low = &endA, high = &endB;
        break;
    case 90:
        // B below the body, A above it.
        low = &endA, high = &endB, vertical = true;
        break;
    case 270:
        low = &endB, high = &endA, vertical = true;
        break;
    default:
        break;
    }
    if (!low)
        return;
    if (!vertical) {
        low->Left = RoundHalfEven(body.Left + before);
        high->Left = RoundHalfEven(body.Left + after);
        low->Top = high->Top = RoundHalfEven(body.Top - sideOffset);
    } else {
        low->Top = RoundHalfEven(body.Top + before);
        high->Top = RoundHalfEven(body.Top + after);
        low->Left = high->Left = RoundHalfEven(body.Left - sideOffset);
    }
    for (TFrameModel *frame : {&body, &inner, &endA, &endB})
        frame->Repaint();
}

// A compId of 0 or more selects that component's frames, a negative one the focused frames.
// bodyAngle comes from a body frame among them and is -1 when there is none; no frames give (0,
// 0).
void GetFramesCentre(int compId, const TFramePanel &panel, int &x, int &y, int &bodyAngle)
{
    std::vector<const TFrameModel *> frames;
    bodyAngle = -1;
    for (int i = 0; i < panel.Count(); ++i) {
        const TFrameModel &f = panel.At(i);
        if (compId >= 0 ? f.CompId == compId : f.FocusMode() > 0) {
            frames.push_back(&f);
            if (f.IsBody && bodyAngle < 0)
                bodyAngle = f.Fx();
        }
    }
    x = 0;
    y = 0;
    if (frames.empty())
        return;
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    // For a slanted body the extremes are taken along its own axes, because the upright bounds of
    // slanted frames are larger than the frames and would shift the centre.
    const bool turned = bodyAngle > 0 && bodyAngle % 90 != 0;
    for (const TFrameModel *f : frames) {
        if (!turned) {
            minX = std::min<double>(minX, f->Left);
            minY = std::min<double>(minY, f->Top);
            maxX = std::max<double>(maxX, f->Left + f->Width);
            maxY = std::max<double>(maxY, f->Top + f->Height);
            continue;
        }
        // In the body's axes: a frame along the body lies with width1 along x.
        const QPointF c = RotatePointFloat(
            bodyAngle, QPointF(f->Left + f->Width / 2.0, f->Top + f->Height / 2.0), QPointF(0, 0));
        // Folds the angle difference into 0..179, since a half turn leaves a rectangle the same.
        // Body 30 and frame 120 give 90, so height1 lies along the body; frame 210 gives 0 and
        // width1 does.
        const int relative = ((f->Fx() - bodyAngle) % 180 + 180) % 180;
        const double along = relative == 90 ? f->height1() : f->width1();
        const double acrossSize = relative == 90 ? f->width1() : f->height1();
        minX = std::min(minX, c.x() - along / 2);
        maxX = std::max(maxX, c.x() + along / 2);
        minY = std::min(minY, c.y() - acrossSize / 2);
        maxY = std::max(maxY, c.y() + acrossSize / 2);
    }
    QPointF centre((minX + maxX) / 2, (minY + maxY) / 2);
    if (turned)
        centre = RotatePointFloat(-bodyAngle, centre, QPointF(0, 0));
    x = RoundHalfEven(centre.x());
    y = RoundHalfEven(centre.y());
}

FrameOutline WindowFrameOutline(bool isBody, int imageId, int jt0, uint32_t noBZColor, uint32_t noJtColor)
{
    // The order decides: jt0 matters only for a body window with a picture, and a body with image
    // id 0 takes noBZColor even when jt0 is set.
    if (!isBody)
        return {kClWhite, 1};
    if (imageId == 0)
        return {noBZColor, 1};
    return {jt0 != 0 ? kClRed : noJtColor, 1};
}

bool WindowFrameEllipse(const QString &inspectKind, bool jx)
{
    return inspectKind == QStringLiteral("HOLE") || (inspectKind == QStringLiteral("CREST") && !jx);
}

// The windows are tried in order and the first that settles the question decides: a centre beyond
// the search range rejects the whole component, a box touching the picture accepts it. The range
// test in mm comes first and spares far windows the projection to pixels. No windows give false.
bool ComponentInField(const std::vector<FieldWindow> &windows, const Tzbzh &transform,
                      const FieldSearch &search)
{
    for (const FieldWindow &window : windows) {
        double mx = 0, my = 0;
        transform.BoardToMachine(window.xmm, window.ymm, mx, my);
        if (mx < search.posX - search.halfWidthMm || mx > search.posX + search.halfWidthMm ||
            my < search.posY - search.halfHeightMm || my > search.posY + search.halfHeightMm)
            return false;
        int ew = 0, eh = 0;
        RotatedExtent(window.width1, window.height1, window.angle, ew, eh);
        double px = 0, py = 0;
        MachineToPixel(search.pictureWidth, search.pictureHeight, mx, my, search.posX, search.posY, px, py);
        const int left = RoundHalfEven(px) - DivTrunc(ew, 2), top = RoundHalfEven(py) - DivTrunc(eh, 2);
        if (left + ew >= 0 && left <= search.pictureWidth && top + eh >= 0 && top <= search.pictureHeight)
            return true;
    }
    return false;
}

void ShowFovPicture(int, int, const Bitmap24 &picture)
{
    if (IFieldView *view = TheFieldView())
        view->ShowPicture(picture);
}

// Rebuilds the frames for the field now under the camera, from the components of the current side.
// The old component frames are freed first, so each return after that leaves the view without
// them.
void ShowCompFramesInView(bool askForMark)
{
    IFieldView *view = TheFieldView();
    IEditorLink *editor = TheEditorLink();
    if (!view || !editor)
        return;
    view->FramePanel().FreeComponentFrames();
    if (!editor->EditMode() || !editor->ShowComponentsChecked() || editor->TestRunning())
        return;
    if (editor->BoardMoved()) {
        editor->SetShowComponents(false);
        if (askForMark && !CameraMotion::EnsureMarkCorrected())
            return;
        // Asked again because a correction may have been made in between, and without askForMark
        // none was; frames computed for a moved board would sit beside their components.
        if (editor->BoardMoved())
            return;
    }
    view->SetBusyCursor(true);
    TheClock().SleepMs(5);
    if (gMotion)
        gMotion->GetXY(2, gViewPosX, gViewPosY);
    const double ppm = gPixelsPerMm;
    FieldSearch search;
    search.posX = gViewPosX;
    search.posY = gViewPosY;
    // The search reaches 1.5 camera widths from the centre: 1600 px at 50 px/mm gives 48 mm to
    // each side.
    search.halfWidthMm = ppm > 0 ? gCameraWidth * 1.5 / ppm : 0;
    search.halfHeightMm = ppm > 0 ? gCameraHeight * 1.5 / ppm : 0;
    search.pictureWidth = PictureWidth();
    search.pictureHeight = PictureHeight();
    const int markIndex = FindMarkContaining(gViewPosX, gViewPosY);
    if (markIndex < 0 || !gSideDataManage->NcCompM || !gSideDataManage->NcCompD) {
        view->SetBusyCursor(false);
        view->DrawCrosshair();
        return;
    }
    gSideDataManage->CurrentMark = markIndex;
    const Tzbzh &transform = gSideDataManage->Marks[static_cast<size_t>(markIndex)].Transform;
    try {
        // The walks leave both tables on their rows, unseen by their scroll handlers, and their grids
        // hear of them once at the end; the component comes back first, so that the windows follow
        // it before their own row comes back.
        TdsNcCompD &details = *gSideDataManage->NcCompD;
        TdsNcCompM &table = *gSideDataManage->NcCompM;
        struct ControlsOff
        {
            TDataSetRW &t;
            explicit ControlsOff(TDataSetRW &rows) : t(rows) { t.EnableControls(false); }
            ~ControlsOff() { t.EnableControls(true); }
        } windowControls(details), componentControls(table);
        // Declaration order matters: locals are destroyed in reverse, so keepComponent goes first,
        // keepWindow second and the ControlsOff pair last, with the controls still disabled while
        // the rows return. The same order holds when an exception leaves the block.
        KeepRow keepWindow(details);
        KeepRow keepComponent(table);
        // The windows of every component in table order, read once.
        std::map<int, std::vector<WindowRow>> windowsOf;
        TDataSource *master = nullptr;
        QString masterFields;
        details.GetMaster(master, masterFields);
        // With the master link set, the walk would see only the windows of the current component.
        details.SetMaster(nullptr, QString());
        for (details.First(); !details.Eof(); details.Next()) {
            WindowRow row;
            QString loc;
            details.GetXmmYmm(row.xmm, row.ymm);
            details.GetSizeAngle(row.width1, row.height1, row.angle); // at the component's resolution
            details.GetWindowFlags(row.jx, row.needInspect, row.isBody, row.kind, loc, row.imageId);
            if (details.GetYjidYjidd(row.yjid, row.yjidd))
                windowsOf[row.yjid].push_back(row);
        }
        details.SetMaster(master, masterFields);

        struct Comp
        {
            int yjid = 0;
            QString loc;
            double mmvsp1 = 0;
            int markId = -1;
            int jt0 = 0;
        };
        std::map<int, Comp> comps; // ordered by YJID
        for (table.First(); !table.Eof(); table.Next()) {
            QString side;
            table.GetSideName(side);
            if (side != gSideDataManage->SideName)
                continue;
            Comp comp;
            int w = 0, h = 0, jd = 0;
            QString name;
            table.GetYJID(comp.yjid);
            table.GetSizeAngleName(w, h, jd, name, comp.loc);
            table.GetMmvsp1(comp.mmvsp1);
            table.GetMarkID(comp.markId);
            table.GetJt0(comp.jt0);
            comps[comp.yjid] = comp;
        }
        for (const auto &[yjid, comp] : comps) {
            const auto found = windowsOf.find(yjid);
            if (found == windowsOf.end())
                continue;
            // Sizes rescaled from the component's resolution to the machine's.
            std::vector<WindowRow> rows = found->second;
            std::vector<FieldWindow> fieldWindows;
            for (WindowRow &row : rows) {
                // An unknown resolution leaves the sizes as stored. Otherwise 100 px at 40 px/mm
                // become 125 px at 50, the same 2.5 mm on the board.
                if (comp.mmvsp1 > 0 && comp.mmvsp1 != ppm) {
                    RescaleSize(row.width1, ppm, comp.mmvsp1);
                    RescaleSize(row.height1, ppm, comp.mmvsp1);
                }
                fieldWindows.push_back({row.xmm, row.ymm, row.width1, row.height1, row.angle});
            }
            // The decision covers the component as a whole: once accepted, all its windows are
            // passed on, including those outside the picture.
            if (!ComponentInField(fieldWindows, transform, search))
                continue;
            for (const WindowRow &row : rows)
                CreateFrameFromRow(view->FramePanel(), row, comp.loc, comp.markId, comp.jt0);
        }
    } catch (const std::exception &error) {
        qCWarning(lcFieldFrames) << "frames of the field not built:" << error.what();
    }
    view->SetBusyCursor(false);
    view->DrawCrosshair();
}

void CreateCompFrames()
{
    IFieldView *view = TheFieldView();
    if (!view || TestRunning() || !gdsNcCompM || !gdsNcCompD || !gdsNcCompM->HasRecords())
        return;
    int yjid = 0, markId = -1, jt0 = 0, w = 0, h = 0, jd = 0;
    double mmvsp1 = 0;
    QString name, loc;
    gdsNcCompM->GetYJID(yjid);
    gdsNcCompM->GetSizeAngleName(w, h, jd, name, loc);
    gdsNcCompM->GetMmvsp1(mmvsp1);
    gdsNcCompM->GetMarkID(markId);
    gdsNcCompM->GetJt0(jt0);
    // Walks the shared window table to its end without restoring the row. Frame positions rely on
    // gViewPosX and gViewPosY as last set, since this function does not read the stage.
    for (gdsNcCompD->First(); !gdsNcCompD->Eof(); gdsNcCompD->Next()) {
        int id = 0, idd = 0;
        gdsNcCompD->GetYjidYjidd(id, idd);
        if (id == yjid)
            CreateWindowFrame(*gdsNcCompD, loc, mmvsp1, markId, jt0);
    }
}

void CreateWindowFrame(TdsNcCompD &windows, const QString &hint, double resolution, int markIndex, int jt0)
{
    IFieldView *view = TheFieldView();
    if (!view || TestRunning())
        return;
    try {
        WindowRow row;
        ReadWindowRow(windows, resolution, row);
        CreateFrameFromRow(view->FramePanel(), row, hint, markIndex, jt0);
    } catch (const std::exception &error) {
        qCWarning(lcFieldFrames) << "window frame not built:" << error.what();
    }
}

TFrameModel *CloneFrame(TFrameModel &frame, const QString &hint)
{
    IComponentStore *store = TheComponentStore();
    const int windowId = store ? store->NextWindowId() : 0;
    TFrameModel *copy = TFrameModel::Create(frame.Panel());
    copy->Name = QStringLiteral("Frame") + QString::number(windowId);
    copy->Left = frame.Left;
    copy->Top = frame.Top;
    copy->WriteWidth1(frame.width1());
    copy->WriteHeight1(frame.height1());
    copy->WriteFx(frame.Fx());
    copy->WriteJx(frame.Jx());
    copy->IsBody = frame.IsBody;
    copy->InspectKind = frame.InspectKind;
    copy->EllipseYn = frame.EllipseYn;
    copy->NeedInspect = frame.NeedInspect;
    copy->WriteFrameWidth(frame.FrameWidth());
    copy->WriteFrameColor(frame.FrameColor());
    copy->YJIDD = windowId;
    copy->CompId = store ? store->HighestComponentId() : 0;
    // The hint "1" acts as a signal and not as a text: it gives focus mode 1 and an empty hint,
    // while any other gives mode 2 and is kept on the copy.
    if (hint == QStringLiteral("1")) {
        copy->WriteFocusMode(1);
        copy->Hint.clear();
    } else {
        copy->WriteFocusMode(2);
        copy->Hint = hint;
    }
    StoreFrameToSide(frame, hint, (QStringLiteral("Item0") + frame.Name.mid(3)).trimmed());
    return copy;
}

// Saves the frame's centre as a machine position together with the unrotated size and the angle.
// The conversion uses the last view position, which must still belong to the picture the frame was
// placed on.
void StoreFrameToSide(TFrameModel &frame, const QString &hint, const QString &name)
{
    IComponentStore *store = TheComponentStore();
    if (!store)
        return;
    double x = 0, y = 0;
    PixelToMachine(PictureWidth(), PictureHeight(), frame.Left + frame.Width / 2.0,
                   frame.Top + frame.Height / 2.0, gViewPosX, gViewPosY, x, y);
    store->AddComponentWindow(x, y, frame.width1(), frame.height1(), frame.Fx(), frame.Jx(),
                              frame.NeedInspect, frame.InspectKind, frame.IsBody, hint, name);
}

// The rectangle serves only for its centre; width and height are not passed to the store. Without
// a registered store the result is false.
bool AddCompAtView(const QString &name, int left, int top, int width, int height)
{
    IComponentStore *store = TheComponentStore();
    if (!store)
        return false;
    double x = 0, y = 0;
    PixelToMachine(PictureWidth(), PictureHeight(), left + width / 2.0, top + height / 2.0, gViewPosX,
                   gViewPosY, x, y);
    return store->AddComponent(name, x, y);
}

// The target takes the unrotated size while the cut is made at the frame's angle about its centre:
// a 100 x 40 frame at 90 degrees covers 40 x 100 in the picture and still yields a 100 x 40 image.
void CropFrameImage(const Bitmap24 &picture, const TFrameModel &frame, Bitmap24 &target)
{
    target.SetSize(frame.width1(), frame.height1());
    CutRotatedWindow(picture, target, frame.width1(), frame.Left + frame.Width / 2.0,
                     frame.Top + frame.Height / 2.0, frame.Fx(), 1.0, 1.0, frame.height1());
}

} // namespace FieldFrames
