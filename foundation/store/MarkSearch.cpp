/*
 * Finds the fiducials of a mark block with the camera and fits the block's board-to-machine
 * transform from them. LocateMark runs SearchMarkPoint for each taught fiducial; that takes a
 * picture through GrabFieldAt, prepares the template, cuts a search window round the picture's
 * centre and has FindMarkInImage compute the match and its machine position. Display, debug
 * recording and calibration are reached through one shared set of bindings, whose callbacks may be
 * unset. The grabbed picture is shared too, so a second grab replaces the first.
 */
#include "foundation/store/MarkSearch.h"

#include "foundation/core/Clock.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageTable.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiPump.h"
#include "foundation/store/MarkData.h"
#include "foundation/store/dsNcCompM.h"
#include "machine/devices/Camera.h"
#include "machine/devices/MachineState.h"
#include "machine/devices/Motion.h"
#include "vision/BitmapFilters.h"
#include "vision/BitmapPrimitives.h"
#include "vision/BitmapStatistics.h"
#include "vision/ColorModes.h"
#include "vision/MarkModels.h"
#include "vision/PictureCodecs.h"
#include "vision/TemplateSearch.h"
#include "vision/WindowCutting.h"

#include <opencv2/core.hpp>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcTables)

namespace {
MarkSearchBindings &Bindings()
{
    static MarkSearchBindings bindings;
    return bindings;
}

template <typename Fn, typename... Args> void Call(const Fn &fn, Args &&...args)
{
    if (fn)
        fn(std::forward<Args>(args)...);
}

void LightsOff()
{
    if (gMotion)
        gMotion->LightsOff();
}

// Longest time the stage may report a move after both axes gave a stop reason.
constexpr uint32_t kStopSettleMs = 1000;
// Frame wait after a trigger, and its poll.
constexpr int kFrameTimeoutMs = 200;
constexpr int kFramePollMs = 5;
constexpr int kTriggerDelayMs = 20;

// Slot 1 gives Mark0.bmp and slot 2 gives Mark1.bmp. LocateMark numbers the slots in search order
// and takes Mark2 first, so with both fiducials taught Mark0.bmp belongs to Mark2. Recording and
// replay must agree on this name.
QString DebugPictureName(const TMarkPoint &record)
{
    return QStringLiteral("Mark%1.bmp").arg(record.PictureSlot - 1);
}

} // namespace

// Leaves the picture in the shared grab bitmap and the position it was taken at in fieldX and
// fieldY. With a debug record during a replay both come from stored data, and neither stage nor
// camera is used. Otherwise the stage moves to (x, y) first, and the lights switched on by
// MoveAndWaitForMark go off again on success and failure alike.
bool GrabFieldAt(double x, double y, double &fieldX, double &fieldY, const TMarkPoint *debugRecord)
{
    const MarkSearchBindings &b = Bindings();
    Bitmap24 &grab = GrabBitmap();
    const bool debugLinks = debugRecord != nullptr;
    if (debugLinks && b.ReplayingDebugRun && b.ReplayingDebugRun()) {
        const QString folder = b.DebugFolder ? b.DebugFolder() : QString();
        const QString name = DebugPictureName(*debugRecord);
        QFile file(QDir(folder).filePath(name));
        Bitmap24 picture;
        if (!file.open(QIODevice::ReadOnly) || !DecodeBmp(file.readAll(), picture) ||
            !(b.StoredDebugPosition && b.StoredDebugPosition(name, fieldX, fieldY))) {
            qCWarning(lcTables) << "The recorded mark picture" << name << "cannot be replayed";
            return false;
        }
        grab = picture;
        Call(b.ShowInFieldView, grab);
        return true;
    }
    if (!gMotion || !gCamera)
        return false;
    if (!MoveAndWaitForMark(x, y)) {
        LightsOff();
        return false;
    }
    UiPump::Delay(kTriggerDelayMs);
    if (!gCamera->Trigger(1, grab)) {
        LightsOff();
        return false;
    }
    gCamera->AfterTrigger();
    // The position is read back from the card instead of taking the requested one, so a small
    // positioning error does not shift the mark position computed from it.
    gMotion->GetXY(2, fieldX, fieldY);
    Call(b.MarkFieldInOverview, fieldX, fieldY);
    const bool arrived =
        UiPump::WaitUntil([] { return gCamera->FrameReady(); }, kFrameTimeoutMs, kFramePollMs);
    Call(b.HideMarkBox);
    if (arrived)
        Call(b.ShowInFieldView, grab);
    LightsOff();
    // A frame that does not come would leave the previous picture to be searched.
    if (!arrived) {
        qCWarning(lcTables) << "No camera frame arrived for the mark search";
        return false;
    }
    if (debugLinks && b.RecordingDebugRun && b.RecordingDebugRun()) {
        const QString folder = b.DebugFolder ? b.DebugFolder() : QString();
        const QString name = DebugPictureName(*debugRecord);
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(EncodeBmp(grab)) >= 0 &&
            file.flush())
            Call(b.AddDebugFieldPicture, name, fieldX, fieldY);
        else
            qCWarning(lcTables) << "Cannot record the mark picture" << file.fileName();
    }
    return true;
}

namespace {
void DrawCross(Bitmap24 &picture, double x, double y)
{
    if (picture.IsEmpty())
        return;
    const int cx = RoundHalfEven(x);
    const int cy = RoundHalfEven(y);
    const int arm = 50;
    // Draws two lines, each 101 pixels long and two thick: for cx 200 the horizontal one covers
    // columns 150 to 250 in rows cy and cy + 1. Testing each pixel against the picture clips a
    // cross near or beyond the border.
    for (int d = -arm; d <= arm; ++d)
        for (int t = 0; t < 2; ++t) {
            const int points[2][2] = {{cx + d, cy + t}, {cx + t, cy + d}};
            for (const auto &p : points)
                if (p[0] >= 0 && p[1] >= 0 && p[0] < picture.Width() && p[1] < picture.Height()) {
                    uint8_t *px = picture.Pixel(p[0], p[1]);
                    px[0] = 0;
                    px[1] = 255;
                    px[2] = 255;
                }
        }
}

// Cuts the region of size w x h centred at (cx, cy) of source.
Bitmap24 CutRegion(const Bitmap24 &source, double cx, double cy, int w, int h)
{
    Bitmap24 region(w, h);
    // The offset is the negated top-left corner: cx 100 with w 20 gives -90, so source column 90
    // becomes column 0 of the region.
    CopyPicture24(source, region, -RoundHalfEven(cx - w / 2.0), -RoundHalfEven(cy - h / 2.0));
    return region;
}
} // namespace

void SetMarkSearchBindings(MarkSearchBindings bindings)
{
    Bindings() = std::move(bindings);
}

const MarkSearchBindings &TheMarkSearchBindings()
{
    return Bindings();
}

// The bound bitmap when there is one, else a static one. The caller gets the shared picture
// itself, so it needs a copy before drawing into it.
Bitmap24 &GrabBitmap()
{
    static Bitmap24 own;
    return Bindings().GrabBitmap ? *Bindings().GrabBitmap : own;
}

void CalibratedResolution(double &pixelsPerMmX, double &pixelsPerMmY, double &lensAngle)
{
    pixelsPerMmX = pixelsPerMmY = gPixelsPerMm;
    lensAngle = 0;
    if (Bindings().CalibratedResolution)
        Bindings().CalibratedResolution(pixelsPerMmX, pixelsPerMmY, lensAngle);
}

// The exposure is set even without a motion card. Pattern 15 is sent first in each case; force or
// model 2 then sends pattern 8 whatever the light group is, and group 1 gets pattern 7 only
// otherwise.
void SetCameraLightMode(int appliModelId, bool force)
{
    if (gCamera)
        gCamera->SetExposureMode(appliModelId);
    if (!gMotion)
        return;
    gMotion->SetLightOnPattern(15);
    if (force || appliModelId == 2)
        gMotion->SetLightOnPattern(8);
    else if (Bindings().LightGroup && Bindings().LightGroup() == 1)
        gMotion->SetLightOnPattern(7);
}

// Starts the move, switches the lights on and polls both axes while pending messages are still
// processed. True means that both axes stopped, or the settle time ran out, with no stop request
// pending. Once the move has started the lights stay on whatever the result; the caller switches
// them off.
bool MoveAndWaitForMark(double x, double y)
{
    if (!gMotion)
        return false;
    tMotion &card = *gMotion;
    const MarkSearchBindings &b = Bindings();
    if (!card.MoveXY(2, 1, x, y, true))
        return false;
    card.LightsOn();
    bool settling = false, stopReasonX = false, stopReasonY = false;
    uint32_t settleStart = 0;
    for (;;) {
        UiPump::ProcessPendingMessages();
        uint8_t reasonX = kStopMoving, reasonY = kStopMoving;
        const bool movingX = card.AxisMoving(card.AxisX(), reasonX);
        const bool movingY = card.AxisMoving(card.AxisY(), reasonY);
        if (!movingX && !movingY)
            break;
        // Once both axes gave a stop reason, one that still reports moving gets a second to settle.
        stopReasonX = stopReasonX || reasonX != kStopMoving;
        stopReasonY = stopReasonY || reasonY != kStopMoving;
        // The reasons are latched because the axes can give them in different passes: X in pass 40
        // and Y in pass 55 start the timer in pass 55. After 1000 ms the wait ends even if an axis
        // still reports moving.
        if (!settling && stopReasonX && stopReasonY && !card.StopRequested()) {
            settling = true;
            settleStart = TheClock().TickMs();
        }
        if (settling && TheClock().TickMs() - settleStart >= kStopSettleMs)
            break;
        Call(b.PollMachineIO);
        if (card.StopRequested()) {
            card.StopXY();
            const bool resume = b.PauseDialog && b.PauseDialog();
            if (!resume)
                return false;
            card.ClearStop();
            if (!card.MoveXY(2, 1, x, y, true))
                return false;
            // The repeated move needs fresh stop reasons; those of the interrupted one would start
            // the settle timer at once.
            settling = stopReasonX = stopReasonY = false;
            continue;
        }
        TheClock().SleepMs(1);
    }
    return !card.StopRequested();
}

void AdjustMarkPicture(const TMarkPoint &record, Bitmap24 &picture)
{
    if (picture.IsEmpty())
        return;
    const double contrast = record.MxaNew / 100.0;
    // With MxaNew 80, MxbNew 5 and a mean of 100, the contrast is 0.8 and this value is 100 * 0.2
    // + 15 = 35. The mean is that of the given picture, so template and search window each get
    // their own value.
    const double threshold = MeanBrightness(picture) * (1 - contrast) + record.MxbNew * 3;
    AdjustBrightnessContrast(picture, contrast, threshold);
}

void PrepareMarkImage(const TMarkPoint &record, Bitmap24 &templ)
{
    templ = record.Img;
    const double current = gPixelsPerMm;
    // A template taught at a finer resolution than the present one is rescaled; a coarser one
    // stays, and SearchMarkPoint cuts the window at the template's resolution instead. At 16
    // pixels per mm, a template of 20 is rescaled and one of 12 is not.
    if (record.mmvsp1 > current)
        RescaleBitmap(templ, current, record.mmvsp1);
    ApplyColorMode(templ, record.MnaNew, record.MnbNew);
    AdjustMarkPicture(record, templ);
}

bool IsMarkMatchAccepted(const TMarkPoint &record)
{
    return record.Difference <= record.Dmp;
}

// Expects a template from PrepareMarkImage and the unadjusted search window in record.WorkImg. A
// completed search, accepted or not, replaces that window with the matched region, so another call
// needs a newly cut window. The early failures leave the window in place and Difference at 100.
bool FindMarkInImage(TMarkPoint &record, const Bitmap24 &templ, double fieldX, double fieldY)
{
    record.Difference = 100;
    record.MatchX = record.MatchY = 0;
    const int tw = templ.Width();
    const int th = templ.Height();
    Bitmap24 work = record.WorkImg;
    // A window no larger than the template has no place to search.
    if (templ.IsEmpty() || work.Width() < tw || work.Height() < th)
        return false;
    AdjustMarkPicture(record, work);
    double cx = 0, cy = 0;
    if (record.Mask) {
        Bitmap24 search = work;
        try {
            double deviation = 100;
            LocateMarkBlob(templ, search, record.Low, record.High, tw, th, RoundHalfEven(record.Dmp), cx, cy,
                           deviation);
            record.Difference = deviation;
        } catch (const std::exception &e) {
            qCWarning(lcTables) << "Blob search of a mark failed:" << e.what();
            return false;
        }
    } else {
        uint32_t score = 0;
        int x = 0, y = 0;
        double dx = 0, dy = 0;
        if (work.Width() == tw && work.Height() == th) {
            // Of exactly the template's size: the one position there is.
            score = static_cast<uint32_t>(cv::norm(work.View(), templ.View(), cv::NORM_L1));
        } else {
            MatchTemplate(work, templ, score, x, y, dx, dy, false, 2);
        }
        // For a 10 x 10 template, a score of 3840 gives 3840 / 38400 * 100 = 10 percent.
        record.Difference = score / (static_cast<double>(tw) * th * 384.0) * 100.0;
        // The whole-pixel match refined to a fraction of a pixel.
        double fx = 0, fy = 0;
        RefineMatchPosition(work, templ, x, y, fx, fy);
        cx = x + fx + tw / 2.0;
        cy = y + fy + th / 2.0;
    }
    record.MatchX = cx;
    record.MatchY = cy;
    const double offsetX = cx - work.Width() / 2.0;
    const double offsetY = cy - work.Height() / 2.0;
    record.WorkImg =
        record.Mask ? CutRegion(work, cx, cy, tw, th) : CutAreaAt(work, cx - tw / 2.0, cy - th / 2.0, tw, th);
    const double templatePpm = record.mmvsp1 > 0 ? record.mmvsp1 : gPixelsPerMm.load();
    // The smaller resolution is the one the window was cut at. At 16 pixels per mm, a match 8
    // pixels right of and 8 below the window's centre adds 0.5 mm to x and takes 0.5 mm from y,
    // since picture rows run against machine y.
    const double ppm = std::min(templatePpm, gPixelsPerMm.load());
    if (ppm > 0) {
        record.FoundX = fieldX + offsetX / ppm;
        record.FoundY = fieldY - offsetY / ppm;
    }
    return IsMarkMatchAccepted(record);
}

MarkResultView MarkResultOf(const TMarkPoint &record, bool sideFlag)
{
    MarkResultView view;
    view.captionId = sideFlag ? QStringLiteral("S2416") : QStringLiteral("S2417");
    view.templ = record.Img;
    view.matched = record.WorkImg;
    view.allowedText = QString::number(record.Dmp, 'f', 2);
    view.differenceText = QString::number(record.Difference, 'f', 2);
    // Compares the unrounded numbers: 5.004 against 5 is red although both texts read 5.00.
    view.differenceRed = record.Difference > record.Dmp;
    return view;
}

void ShowMarkResult(const TMarkPoint &record, bool sideFlag)
{
    Call(Bindings().ShowMarkResult, MarkResultOf(record, sideFlag));
}

bool SearchMarkPoint(const MarkShowFlags &show, TMarkPoint &record, bool sideFlag)
{
    const MarkSearchBindings &b = Bindings();
    double fieldX = 0, fieldY = 0;
    // Passing the record enables replay and recording for this grab, so its PictureSlot has to be
    // set beforehand.
    if (!GrabFieldAt(record.mx, record.my, fieldX, fieldY, &record)) {
        LightsOff();
        return false;
    }
    Bitmap24 &grab = GrabBitmap();

    Bitmap24 templ;
    PrepareMarkImage(record, templ);
    const double current = gPixelsPerMm;
    const double templatePpm = record.mmvsp1 > 0 ? record.mmvsp1 : current;
    const double windowPpm = templatePpm >= current ? current : templatePpm;
    double ppmX = 0, ppmY = 0, lensAngle = 0;
    CalibratedResolution(ppmX, ppmY, lensAngle);
    record.WorkImg = Bitmap24();
    CutComponentWindowSmoothed(grab, record.WorkImg, record.MnaNew, -lensAngle, templ.Width(), templ.Height(),
                               grab.Width() / 2.0, grab.Height() / 2.0, record.MarkSSFWmm, record.MarkSSFWmm,
                               windowPpm, ppmX, ppmY, record.MnbNew);
    const bool found = FindMarkInImage(record, templ, fieldX, fieldY);

    if (show.always || show.onSuccess || (!found && show.onFailure)) {
        // The match inside the grabbed picture: the window is centred on the picture's centre.
        const double scale = windowPpm > 0 ? ppmX / windowPpm : 1;
        Bitmap24 marked = grab;
        DrawCross(marked, grab.Width() / 2.0 + (record.MatchX - record.WorkImg.Width() / 2.0) * scale,
                  grab.Height() / 2.0 + (record.MatchY - record.WorkImg.Height() / 2.0) * scale);
        Call(b.ShowInFieldView, marked);
    }
    // With onSuccess alone the marked picture is shown, but neither the beep nor the result view
    // follows.
    if (show.always || (!found && show.onFailure)) {
        Call(b.Beep);
        ShowMarkResult(record, sideFlag);
    }
    return found;
}

void SetMarkIdentityTransform(TMarkData &mark)
{
    // zbx1 and zby1 are sizes, so the opposite corner is a sum: 10 and 50 give the x values 10 and
    // 60. Fitting the corners onto themselves yields a transform that changes nothing.
    const double xs[2] = {mark.zbx0, mark.zbx0 + mark.zbx1};
    const double ys[2] = {mark.zby0, mark.zby0 + mark.zby1};
    // Two equal corners give no fit; the identity is what they would give.
    if (!mark.Transform.SetFromMarks(xs, ys, xs, ys, 2, 0, 0, 0) || (xs[0] == xs[1] && ys[0] == ys[1]))
        mark.Transform.SetIdentity();
}

bool LocateMark(const MarkShowFlags &show, TMarkData &mark)
{
    // A block is located once; Found has to be reset before the fiducials are searched again, for
    // example for another board.
    if (mark.Found)
        return true;
    TMarkPoint *points[2] = {&mark.Mark2, &mark.Mark1};
    int taking = 0;
    for (TMarkPoint *point : points)
        if (!point->Img.IsEmpty())
            ++taking;
    if (gMotion)
        gMotion->ClearStop();
    if (taking == 0) {
        SetMarkIdentityTransform(mark);
        mark.Found = true;
        Call(Bindings().HideMarkBox);
        return true;
    }
    double designX[2] = {}, designY[2] = {}, measuredX[2] = {}, measuredY[2] = {};
    int pairs = 0;
    int slot = 1;
    bool allFound = true;
    for (TMarkPoint *point : points) {
        if (point->Img.IsEmpty())
            continue;
        TMarkPoint work = *point;
        work.PictureSlot = slot++;
        if (SearchMarkPoint(show, work, false)) {
            // Pairs fill up from index 0, so a block with one taught fiducial hands a single pair
            // to the fit, whichever fiducial it is.
            designX[pairs] = point->mx;
            designY[pairs] = point->my;
            measuredX[pairs] = work.FoundX;
            measuredY[pairs] = work.FoundY;
            ++pairs;
        } else {
            allFound = false;
        }
        // The result of the search stays with the fiducial; its taught values do not change.
        point->WorkImg = work.WorkImg;
        point->MatchX = work.MatchX;
        point->MatchY = work.MatchY;
        point->FoundX = work.FoundX;
        point->FoundY = work.FoundY;
        point->Difference = work.Difference;
        point->PictureSlot = work.PictureSlot;
    }
    // One failed fiducial rules out the fit even when the other was found. The loop above still
    // searches the second, so both results are stored.
    if (allFound) {
        if (mark.Transform.SetFromMarks(designX, designY, measuredX, measuredY, pairs, 0, 0, 0))
            mark.Found = true;
        else
            TheDialogs().ShowDialog(TheMessageTable().Text(QStringLiteral("S2518")), kDialogError, true);
    }
    Call(Bindings().HideMarkBox);
    return mark.Found;
}
