// The vision thread's side of learning: the learn record of a window, its hand-over to the run
// engine's learn slot and the learn rows of study mode 5 and of offline debugging.

#include "machine/DoVision.h"

#include "foundation/FieldFrames.h"
#include "foundation/core/Rounding.h"
#include "foundation/core/UiDispatcher.h"
#include "foundation/store/dsJt.h"
#include "foundation/store/dsLearn.h"
#include "machine/ThreadManage.h"

#include <chrono>
#include <thread>

QString gDebugFolder;

namespace {
// Rounds before the cast, which alone would cut the fraction off: 2.7 becomes 3, not 2.
int ToInt(double v)
{
    return static_cast<int>(RoundHalfEven(v));
}
} // namespace

// Works from the offer alone and touches no thread state. The record may be reused from window to
// window, and a field not assigned here keeps its earlier value.
void tDoVision::FillLearnRecord(const tLearnOffer &o, tLearnElement &r)
{
    const tStdImgData &s = o.rec;
    r.Dpx = s.OffX;
    r.Dpy = s.OffY;
    r.TxJd = s.Rotation;
    r.StdLimit = s.Limit;
    r.StdImgId = s.ImgId;
    r.MCompName = o.compName;
    r.DImgName = o.loc;
    r.CurInSpectKind = o.kind;
    r.DotJd = o.windowAngle;
    r.StandardId = o.standardId;
    // Falls back to the window's own picture id when the standard data carries none: s.ImgId 0
    // with o.imgId 12 gives 12, while StdImgId above keeps the 0.
    r.ImgId = s.ImgId > 0 ? s.ImgId : o.imgId;
    r.bzGp = s.GP;
    r.StdImgDataLength = o.standardCount;
    r.YJID = o.yjid;
    r.YJIDD = o.yjidd;
    r.JTID = o.jtId;

    r.BzImage = s.StdImage;
    r.DcImage = o.best;
    r.YsDct = o.window;
    // The offer's pointer holds only during the call, so the record takes the picture itself; a
    // null pointer gives an empty picture instead of one left from an earlier window.
    r.JtBmp = o.field ? *o.field : Bitmap24();

    r.CurJd = o.measuredAngle;
    r.CurDx = s.FoundX;
    r.CurDy = s.FoundY;
    r.CurCy = s.CheckScore;
    r.CurWcfw = s.Limit;
    r.YjMmvsp1 = o.mmvsp1;
    r.pxM = o.componentPx;
    r.pyM = o.componentPy;
    r.pxD = o.windowPx;
    r.pyD = o.windowPy;
    // The last two arguments are outputs: the window's extent after turning it by its angle.
    FieldFrames::RotatedExtent(o.windowWidth, o.windowHeight, o.windowAngle, r.YjWidth1, r.YjHeight1);

    // The crest check keeps its thresholds and switches in these columns of the standard data.
    r.bfhfz = s.SHORTFZ;
    r.bfhGrayfz = ToInt(s.TyFz);
    r.bfhGraydiff = ToInt(s.BGjz);
    r.bfhSolderRange = ToInt(s.BGfc);
    r.bfhPin = ToInt(s.GRjz);
    r.BfhSolderHole = ToInt(s.GRfc);
    r.bfhBrightfz = ToInt(s.RectArea);
    r.bfhHoleAdjust = s.OverflowLen;
    r.bfhAutoPickup = s.SNID > 0;
    r.bfhFootFn = s.SHORTFX > 0;
    r.bfhFootFree = s.DwkL > 0;
    r.SnId = s.SNID;
    r.SnAreaBz = s.RectArea;
    r.SnAreaWcfw = s.Limit;
    r.SnAreaResult = s.SolderArea;
    r.SnAreaCy = s.AreaDifference;
    // SOLDER keeps the copper area it found beside the solder (its position test) here.
    const TInspectKind kind = InspectKindOf(o.kind);
    // Kinds other than these two store 0, so a reused record carries no copper area over from the
    // window before.
    r.CuAreaResult = kind == TInspectKind::CuImpurity ? s.SolderArea
                     : kind == TInspectKind::Solder   ? s.SolderOffset
                                                      : 0;
    // The checks of this system keep no threshold or size offsets of their own.
    r.fzOffset = 0;
    r.WidthOffset = 0;
    r.HeightOffset = 0;
}

void tDoVision::AppendLearnRow(const tLearnElement &r, TdsLearn &learn, TdsJt *jt, bool debugRow, double jtX,
                               double jtY)
{
    if (!learn.Active())
        learn.CreateTable();
    learn.Append();
    learn.SetDpxDpyTxJd(r.Dpx, r.Dpy, r.TxJd);
    learn.SetCurResult(r.CurJd, r.CurDx, r.CurDy, r.CurCy, r.CurWcfw);
    learn.SetImages(r.YsDct, r.DcImage, r.BzImage);
    learn.SetStandardRefs(r.StandardId, r.ImgId, r.bzGp, r.StdImgDataLength, r.DotJd);
    learn.SetYjidYjidd(r.YJID, r.YJIDD);
    learn.SetNames(r.MCompName, r.DImgName, r.CurInSpectKind);
    learn.SetYjMmvsp1(r.YjMmvsp1);
    learn.SetBfhParams(r.bfhfz, r.bfhGrayfz, r.bfhGraydiff, r.bfhSolderRange, r.bfhPin, r.BfhSolderHole);
    learn.SetAreaResults(r.SnId, r.fzOffset, r.WidthOffset, r.HeightOffset, r.SnAreaBz, r.SnAreaWcfw,
                         r.SnAreaResult, r.SnAreaCy, r.CuAreaResult);
    learn.SetBfhOptions(r.bfhBrightfz, r.bfhHoleAdjust, r.bfhAutoPickup, r.bfhFootFn, r.bfhFootFree);
    learn.SetJTID(r.JTID);
    learn.SetPositions(r.YjWidth1, r.YjHeight1, r.pxM, r.pyM, r.pxD, r.pyD);
    learn.Post();

    // The learn row is already posted here; only the field-picture row is optional.
    if (!debugRow || !jt)
        return;
    if (!jt->Active())
        jt->CreateTable();
    // Windows at one camera position share its picture: three records with JTID 7 give three learn
    // rows but one jt row.
    if (jt->Locate(QStringLiteral("JtID"), r.JTID))
        return;
    jt->Append();
    jt->SetJtIdPos(r.JTID, jtX, jtY);
    jt->SetImg(r.JtBmp);
    jt->Post();
}

// A stop requested before the first pass returns false without any offer being made.
bool tDoVision::HandOverLearnRecord(tThreadManage &engine, const tLearnElement &record, std::stop_token stop)
{
    bool accepted = false;
    while (!stop.stop_requested()) {
        if (!UiDispatcher::Synchronize([&] {
                // The engine's result is negated: true from OfferLearnRecord means the record was
                // not taken, and the loop tries again.
                accepted = !engine.OfferLearnRecord(record);
                // Runs after a refused offer too, so the learning window is told again on each
                // try.
                engine.NotifyLearnForm();
            }))
            return false;
        if (accepted)
            break;
        // Sleeps on the calling thread, outside Synchronize, which leaves the user-interface
        // thread free between tries to work on the record that holds the slot.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return accepted;
}
