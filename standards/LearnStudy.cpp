/*
 * Teaches standard images from tested windows, stores edited parameters and settles the matching
 * NG records. The writers share one sequence: clear the filter, drop the table links, find the row
 * by ImgID, Edit, set fields, Post, and raise gProgramModified only once Post has succeeded. They
 * work on the table's current row, so nothing may move the cursor between lookup and Post. Links
 * dropped on the way stay off until RebindStandardTablesOutsideRun is called.
 */
#include "standards/LearnStudy.h"

#include "foundation/ImageHelpers.h"
#include "foundation/RunMode.h"
#include "foundation/StandardHelpers.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/MessageFormat.h"
#include "foundation/core/MessageTable.h"
#include "foundation/store/SideDataManage.h"
#include "foundation/store/StoreState.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "foundation/store/dsStandardM.h"
#include "machine/DoVision.h"
#include "machine/ThreadManage.h"
#include "vision/BitmapPrimitives.h"
#include "vision/LearnedImage.h"
#include "vision/dispatch/DctTest.h"
#include "vision/dispatch/StandardLocate.h"
#include "vision/dispatch/WindowChecks.h"

#include <algorithm>
#include <cmath>

namespace LearnStudy {

namespace {
QString YesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

// Does nothing when the tables are not bound, so it can precede each lookup without cost.
void ReleaseStandardLinks()
{
    if (StandardHelpers::StandardTablesBound())
        StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, false);
}

void RebindStandardTablesOutsideRun()
{
    // A missing engine counts as not running. During a run the links stay off, and all three
    // tables must exist before they are bound.
    if (!StandardHelpers::StandardTablesBound() && !(gThreadManage && gThreadManage->IsRunning()) &&
        gdsStandardM && gdsStandardD && gdsStandardImg)
        StandardHelpers::BindStandardTables({gdsStandardM, gdsStandardD, gdsStandardImg}, true);
}

NgSettling NgSettlingOf(int ngReviewMode, bool savePass)
{
    // The condition groups as (mode is 0 or savePass). Mode 0 marks OK whatever savePass says;
    // mode 1 without savePass deletes.
    return ngReviewMode == 0 || savePass ? NgSettling::MarkOk : NgSettling::Delete;
}

bool SettleNgRecord(tThreadManage *engine, int yjid, int yjidd, const Bitmap24 &testedPicture,
                    const Bitmap24 &standardPicture, double measuredValue)
{
    if (!engine)
        return false;
    if (NgSettlingOf(gNgReviewMode.load(), gSavePass.load()) == NgSettling::MarkOk)
        return engine->UpdateNgRecord(yjid, yjidd, testedPicture, standardPicture, QStringLiteral("OK"),
                                      measuredValue);
    return engine->DeleteNgRecord(yjid, yjidd);
}

// On success the table's cursor stands on the found row, which callers then read or edit. The
// filter is left alone here, so callers clear it first or a filtered row would count as missing.
// An inactive table ends in the same error dialog as an unknown id.
bool FindStandardImgRow(TdsStandardImg &table, int imgId)
{
    ReleaseStandardLinks();
    if (table.Active()) {
        table.SetIndexFieldNames(QStringLiteral("ImgID"));
        if (table.Locate(QStringLiteral("ImgID"), imgId))
            return true;
    }
    TheDialogs().ShowDialog(FormatMessage(TheMessageTable().Text(QStringLiteral("S2393")), {imgId}),
                            kDialogError, true);
    return false;
}

bool RememberStandardImage(TdsStandardImg &table, int imgId, tLearnUndo &undo)
{
    // Reset before the lookup, so after a failure valid is still false and RestoreStandardImage
    // refuses the undo.
    undo = tLearnUndo();
    undo.imgId = imgId;
    table.SetFilter(QString());
    if (!FindStandardImgRow(table, imgId))
        return false;
    table.GetDpDdpDpxs(undo.dp, undo.ddp, undo.dpxs);
    table.GetCachedPackedImage(undo.packed);
    table.GetStudyQtyNgType(undo.studyQty, undo.ngType);
    undo.valid = true;
    return true;
}

bool RestoreStandardImage(TdsStandardImg &table, const tLearnUndo &undo)
{
    if (!undo.valid)
        return false;
    table.SetFilter(QString());
    ReleaseStandardLinks();
    table.SetIndexFieldNames(QStringLiteral("ImgID"));
    // Locates directly instead of through FindStandardImgRow, so a row deleted meanwhile makes the
    // undo fail without a dialog.
    if (!table.Locate(QStringLiteral("ImgID"), undo.imgId) || !table.Edit())
        return false;
    table.SetDpDdpDpxs(undo.dp, undo.ddp, undo.dpxs);
    table.SetCachedImage(undo.packed, table.GetFieldValue(QStringLiteral("InspectKind")).toString());
    table.SetStudyQtyNgType(undo.studyQty, undo.ngType);
    if (!table.Post())
        return false;
    gProgramModified = true;
    return true;
}

bool StudiesTurned(const tStdImgData &rec, int storedAngle, bool turnChecked)
{
    // The conditions do not cancel each other: a stored angle of 180 together with a Rotation of
    // 180 still means one turn.
    return storedAngle == 180 || rec.Rotation == 180 || turnChecked;
}

bool StudyWindow(TDctTest &dct, TdsStandardImg &table, const Bitmap24 &testedWindow, bool turned, int weight,
                 tStdImgData &rec, Bitmap24 &located)
{
    // Works on a copy, so the tested window stays as it was; the caller gets back the turned and
    // located picture that was learned.
    located = testedWindow;
    if (turned)
        Rotate180(located);
    // The object returned by GetPreparedTemplate lives only until the end of this statement, so
    // the raw pointer must not be kept beyond the call.
    PrepareStandardAndLocate(true, located, rec, table.GetPreparedTemplate(rec.ImgId).get());
    ReleaseStandardLinks();
    return dct.LearnStandardImage(table, located, rec, weight, false);
}

bool WriteStandardImageRecord(TdsStandardImg &table, tStdImgData &rec, const Bitmap24 &cut,
                              const Bitmap24 &processed)
{
    const QString kind = rec.InspectKind.toUpper();
    const bool isShort = kind == QLatin1String("SHORT");
    Bitmap24 picture = cut;
    // Body kinds and SHORT start their learning afresh: the cut is expanded, and a body takes the
    // processed picture as its first sample, while SHORT stays at count 0 and score 0. The caller
    // sees the reset values, as rec itself is changed.
    if (ImageHelpers::IsBodyKind(rec.InspectKind) || isShort) {
        ExpandBitmap4x(cut, picture);
        int count = 0;
        double dp = 0, ddp = 0, score = 0;
        if (!isShort)
            AddLearnSample(picture, processed, count, dp, ddp, score);
        rec.StudyQty = count;
        rec.Dp = 0;
        rec.DDP = 0;
        rec.Limit = 0;
        rec.CheckScore = score;
    }

    table.SetFilter(QString());
    if (!FindStandardImgRow(table, rec.ImgId) || !table.Edit())
        return false;
    // Read only to keep ngType, since the setter writes quantity and type together; the old
    // quantity is dropped.
    int oldQty = 0;
    QString ngType;
    table.GetStudyQtyNgType(oldQty, ngType);
    table.SetStudyQtyNgType(rec.StudyQty, ngType);
    table.SetDxDyJd(rec.Dx, rec.Dy, rec.JD);
    table.SetIcInspectParams(rec.IcInspectLength, YesNo(rec.JX), YesNo(rec.JDYZ));
    table.SetDpDdpDpxs(rec.Dp, rec.DDP, rec.DPXS);
    table.SetTyFzShortFxFz(rec.TyFz, rec.SHORTFX, rec.SHORTFZ);
    table.SetColorParams(rec.NA, rec.NB, rec.TBN, rec.XA, rec.XB, rec.R1, rec.R2, rec.G1, rec.G2, rec.B1,
                         rec.B2);
    table.SetPjhd(rec.pjhd);
    table.SetCachedImage(picture, rec.InspectKind);
    const bool ocv = kind == QLatin1String("OCV");
    if (ocv)
        table.SetMatchParams(static_cast<int>(std::nearbyint(rec.BGjz)),
                             static_cast<int>(std::nearbyint(rec.GRfc)), 0,
                             static_cast<int>(std::nearbyint(rec.BGfc)), 0, QString());
    if (!table.Post())
        return false;
    // Reached only after a successful Post, so a refused save builds no search model.
    if (ocv)
        table.BuildSearchModel(rec.ImgId);
    gProgramModified = true;
    return true;
}

// Adds one tested picture to the statistics already stored for the standard. Each refusal is
// silent, returning false without a dialog, so a batch is not interrupted by a bad row.
bool LearnBatchRow(TdsStandardImg &table, bool rotated, bool limited, const Bitmap24 &testedPicture,
                   int imgId, int yjidd, int yjid)
{
    if (!table.Active())
        return false;
    table.SetFilter(QString());
    ReleaseStandardLinks();
    table.SetIndexFieldNames(QStringLiteral("ImgID"));
    if (!table.Locate(QStringLiteral("ImgID"), imgId))
        return false;
    int studyQty = 0;
    QString ngType;
    table.GetStudyQtyNgType(studyQty, ngType);
    // With a limit of 20, a row at 19 samples still learns and one at 20 is refused.
    if (limited && studyQty >= gStudyQty.load())
        return false;
    double dp = 0, ddp = 0, dpxs = 1;
    table.GetDpDdpDpxs(dp, ddp, dpxs);
    Bitmap24 packed;
    table.GetCachedPackedImage(packed);
    if (packed.IsEmpty() || testedPicture.IsEmpty())
        return false;
    int count = studyQty;
    double score = 0;
    // Updates picture, count, dp and ddp in place from their stored values; dpxs is only carried
    // through to the write below.
    AddLearnSample(packed, testedPicture, count, dp, ddp, score);
    if (!table.Edit())
        return false;
    table.SetDpDdpDpxs(dp, ddp, dpxs);
    table.SetCachedImage(packed, table.GetFieldValue(QStringLiteral("InspectKind")).toString());
    table.SetStudyQtyNgType(count, ngType);
    if (!table.Post())
        return false;
    // Read after the Post, so the NG record receives the standard including the new sample.
    Bitmap24 standard;
    table.GetCachedImage(standard);
    gProgramModified = true;
    // Rotated rows leave their NG record untouched. For the others the score is passed on as a
    // percentage, 0.87 becoming 87.
    if (!rotated) {
        try {
            SettleNgRecord(gThreadManage, yjid, yjidd, testedPicture, standard, score * 100);
        } catch (...) {
            // The standard is learned whatever becomes of the record.
        }
    }
    return true;
}

bool LearnsAnyway(bool passed, bool polarityChecked, bool polarityRight)
{
    // A passed window is never learned here; a failed one is, unless its polarity was checked and
    // found wrong.
    return !passed && (!polarityChecked || polarityRight);
}

BatchGridLayout BatchLayoutOf(int windowWidth, int rv, int cv)
{
    BatchGridLayout layout;
    layout.rows = std::max(rv, 1);
    layout.columns = std::max(cv, 1);
    // A width of 1010 with 3 columns gives 1000 / 3 / 2 = 166.67, rounded to 167. Raising the
    // column count to at least 1 above keeps this from dividing by zero.
    layout.halfWidth =
        static_cast<int>(std::nearbyint((windowWidth - 10) / static_cast<double>(layout.columns) / 2));
    layout.rowLimit = layout.rows * layout.columns;
    return layout;
}

bool WriteEditedParameters(TdsStandardImg &table, const tStdImgData &rec, const tCrestValues &crest)
{
    table.SetFilter(QString());
    if (!FindStandardImgRow(table, rec.ImgId) || !table.Edit())
        return false;
    table.SetDxDyJd(rec.Dx, rec.Dy, rec.JD);
    table.SetDpDdpDpxs(rec.Dp, rec.DDP, rec.DPXS);
    table.SetTyFzShortFxFz(rec.TyFz, rec.SHORTFX, rec.SHORTFZ);
    table.SetIcInspectParams(rec.IcInspectLength, YesNo(rec.JX), YesNo(rec.JDYZ));
    const QString kind = rec.InspectKind.toUpper();
    // Kinds outside these branches store only the common fields written above. For CREST and CHIP
    // the order of crest.values matters: the first six are the threshold set, the next two go to
    // the area options.
    if (kind == QLatin1String("CREST") || kind == QLatin1String("CHIP")) {
        const int *v = crest.values;
        table.SetThresholdSet(v[0], v[1], v[2], v[3], v[4], v[5]);
        table.SetAreaOptions(v[6], v[7], crest.autoPickup, crest.fill, crest.directionFree);
    } else if (kind == QLatin1String("SOLDER") || kind == QLatin1String("BGA") ||
               kind == QLatin1String("SOLDER2") || kind == QLatin1String("RGLUE")) {
        table.SetBGjz(rec.BGjz);
        table.SetSNID(rec.SNID);
        if (kind == QLatin1String("SOLDER2") || kind == QLatin1String("RGLUE"))
            table.SetShortParamsDpxs(rec.TyFz, rec.SHORTFX, rec.SHORTFZ, rec.DPXS);
    } else if (kind == QLatin1String("CUIMPURITY")) {
        table.SetTyFzShortFxFz(rec.TyFz, rec.SHORTFX, rec.SHORTFZ);
    }
    if (!table.Post())
        return false;
    gProgramModified = true;
    return true;
}

// Overwrites only the dp and short parameters with the stored ones; other edits in rec, such as
// Dx, Dy and JD, survive.
bool ReloadEditedParameters(TdsStandardImg &table, tStdImgData &rec)
{
    table.SetFilter(QString());
    if (!FindStandardImgRow(table, rec.ImgId))
        return false;
    table.GetDpDdpDpxs(rec.Dp, rec.DDP, rec.DPXS);
    // Goes through a local so that rec gets a whole number: 12.4 is stored, 12 is shown in rec.
    double tyFz = 0;
    table.GetTyFzShortFxFz(tyFz, rec.SHORTFX, rec.SHORTFZ);
    rec.TyFz = std::nearbyint(tyFz);
    return true;
}

double SolderValue(double tolerance, double measuredArea, double taughtArea, double areaTolerance,
                   double dpxs, double copperArea, double &difference)
{
    // Handed back to the caller whether or not it exceeds the tolerance.
    difference = SolderAreaDifference(measuredArea, taughtArea);
    double value = tolerance;
    if (difference > areaTolerance)
        value += 0.02;
    // Both additions can apply. With tolerance 0.10, a difference over areaTolerance, taughtArea
    // 1000, dpxs 1 and copperArea 150, 100 is below 150 and the result is 0.13.
    if (taughtArea * 0.1 * dpxs < copperArea)
        value += 0.01;
    return value;
}

} // namespace LearnStudy
