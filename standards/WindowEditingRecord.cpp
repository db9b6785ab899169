/*
 * Moves a window's parameters between its table rows and a WindowRecord, and derives from the
 * record what the window shows and saves. ReadWindowRecord fills the general fields first and then
 * a separate copy for each inspection kind, because the kinds reuse the same columns for different
 * values. Edits stay in the record until WriteWindowRecord puts them back, choosing by InspectKind
 * which copy wins. The OCV model and the solder binary are made beforehand by BuildOcvModel and
 * SolderBinaryOf and handed over in SaveImages.
 */
#include "standards/WindowEditingRecord.h"

#include "editor/FormPublicFunc.h"
#include "foundation/ImageHelpers.h"
#include "foundation/store/MatchModels.h"
#include "foundation/store/dsStandardD.h"
#include "foundation/store/dsStandardImg.h"
#include "vision/LearnedImage.h"
#include "vision/WaveSolderCheck.h"

#include <QVariant>

#include <cmath>

namespace WindowEditing {

namespace {

// Ignores case, so a stored "crest" still selects the CREST branches.
bool Is(const QString &kind, const char *name)
{
    return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QVariant Field(const TdsStandardImg &images, const char *name)
{
    return images.GetFieldValue(QLatin1String(name));
}

// Goes through double, so a column holding 2.6 reads as 3 instead of being cut to 2. Text that is
// not a number reads as 0.
int IntField(const TdsStandardImg &images, const char *name)
{
    return static_cast<int>(std::nearbyint(Field(images, name).toDouble()));
}

double RealField(const TdsStandardImg &images, const char *name)
{
    return Field(images, name).toDouble();
}

QString TextField(const TdsStandardImg &images, const char *name)
{
    return Field(images, name).toString();
}

void Set(TdsStandardImg &images, const char *name, const QVariant &value)
{
    images.SetFieldValue(QLatin1String(name), value);
}

} // namespace

bool IsSolderKind(const QString &kind)
{
    return Is(kind, "SOLDER") || Is(kind, "SOLDER2") || Is(kind, "BGA");
}

bool IsBodyOrShort(const QString &kind)
{
    return ImageHelpers::IsBodyKind(kind) || Is(kind, "SHORT");
}

WindowRecord ReadWindowRecord(const TdsStandardD &windows, const TdsStandardImg &images)
{
    WindowRecord r;
    windows.GetStandardIdIdd(r.StandardID, r.StandardIDD);
    windows.GetImgPlacement(r.ImgID, r.DLeft, r.DTop, r.Jd);
    r.ImgName = TextField(images, "ImgName");
    r.IsBody = TextField(images, "IsBody");
    r.NeedInspect = TextField(images, "NeedInspect");
    r.IsPublic = TextField(images, "IsPublic");
    r.InspectKind = TextField(images, "InspectKind");
    r.NGType = TextField(images, "NGType");
    r.JX = TextField(images, "JX");
    r.JDYZ = TextField(images, "JDYZ");
    r.DwkYn = TextField(images, "DwkYn");
    r.StudyQty = IntField(images, "StudyQty");
    r.IcInspectLength = IntField(images, "IcInspectLength");
    r.DwkL = IntField(images, "DwkL");
    r.DwkT = IntField(images, "DwkT");
    r.DwkW = IntField(images, "DwkW");
    r.DwkH = IntField(images, "DwkH");
    r.Width1 = IntField(images, "Width1");
    r.Height1 = IntField(images, "Height1");
    r.SNID = IntField(images, "SNID");
    r.pjhd = RealField(images, "pjhd");
    r.Dx = RealField(images, "Dx");
    r.Dy = RealField(images, "Dy");
    r.jd = RealField(images, "jd");
    r.NA = IntField(images, "NA");
    r.NB = IntField(images, "NB");
    r.TBN = IntField(images, "TBN");
    r.XA = IntField(images, "XA");
    r.XB = IntField(images, "XB");
    r.R1 = RealField(images, "R1");
    r.R2 = RealField(images, "R2");
    r.G1 = RealField(images, "G1");
    r.G2 = RealField(images, "G2");
    r.B1 = RealField(images, "B1");
    r.B2 = RealField(images, "B2");
    images.GetDpDdpDpxs(r.DP, r.DDP, r.DPXS); // a DPXS below 0.01 reads as 1
    r.SHORTFX = IntField(images, "SHORTFX");
    r.SHORTFZ = IntField(images, "SHORTFZ");
    r.TyFz = IntField(images, "TyFz");
    r.BGjz = RealField(images, "BGjz");
    r.BGfc = RealField(images, "BGfc");
    r.GRjz = RealField(images, "GRjz");
    r.GRfc = RealField(images, "GRfc");
    r.RectArea = RealField(images, "RectArea");
    r.OverflowLen = IntField(images, "OverflowLen");
    r.OCRStr = TextField(images, "OCRStr");

    // The copies come after all general fields, since they are built from them: redGlue.Dpxs must
    // take the DPXS that GetDpDdpDpxs has already adjusted.
    r.redGlue = {r.TyFz, r.SHORTFX, r.SHORTFZ, r.DPXS};
    r.copper = {r.TyFz, r.SHORTFX, r.SHORTFZ};
    r.chip = {r.SHORTFZ, r.TyFz, static_cast<int>(std::nearbyint(r.BGjz))};
    // Only a CREST row holds wave-crest values in these columns, with its three switches kept as
    // numbers above 0 in SNID, SHORTFX and DwkL. For another kind the same columns mean something
    // else, so the copy starts from gWSSolder.
    if (Is(r.InspectKind, "CREST")) {
        const auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
        r.crest = {r.SHORTFZ,     r.TyFz,        round(r.BGjz),     round(r.BGfc),
                   round(r.GRjz), round(r.GRfc), round(r.RectArea), r.OverflowLen,
                   r.SNID > 0,    r.SHORTFX > 0, r.DwkL > 0};
    } else {
        const TWSSolder &d = gWSSolder;
        r.crest = {d.bfhfz,  d.bfhGrayfz,     d.bfhGraydiff, d.bfhSolderRange,
                   d.bfhPin, d.BfhSolderHole, d.bfhBrightfz, d.bfhHoleAdjust,
                   true,     false,           false};
    }
    // Filled whatever the kind is: BGjz is at once the chip value, the code minimum and the OCV
    // range. Only the copy that belongs to InspectKind is meaningful.
    r.code = {r.OverflowLen, r.BGjz, r.BGfc};
    r.ocv = {static_cast<int>(std::nearbyint(r.BGjz)), static_cast<int>(std::nearbyint(r.GRfc)),
             static_cast<int>(std::nearbyint(r.BGfc))};
    return r;
}

// The three solder kinds share the red-glue sheet, and a kind without a sheet of its own, an empty
// one included, ends as Other.
KindSheet SheetOfKind(const QString &kind)
{
    if (Is(kind, "RGLUE") || IsSolderKind(kind))
        return KindSheet::RedGlue;
    if (Is(kind, "HOLE"))
        return KindSheet::Hole;
    if (Is(kind, "CREST"))
        return KindSheet::Crest;
    if (Is(kind, "SHORT2"))
        return KindSheet::Short2;
    if (Is(kind, "CuImpurity"))
        return KindSheet::Copper;
    if (Is(kind, "CHIP"))
        return KindSheet::Chip;
    return KindSheet::Other;
}

// DDP1 is the limit itself and DP1 is the limit with the factor taken out: a limit of 30 at DPXS
// 1.5 shows DDP1 30 and DP1 20. The zero case is kept apart because of that division.
Limits LimitsOf(const WindowRecord &record)
{
    Limits limits;
    const auto limit = [&record](double dpxs) {
        return ImageHelpers::GetInspectLimit(record.InspectKind, record.StudyQty, record.SHORTFZ, dpxs,
                                             record.DDP, record.DP);
    };
    if (record.DPXS != 0) {
        limits.ddp1 = limit(record.DPXS);
        limits.dp1 = limits.ddp1 / record.DPXS;
    } else {
        limits.dp1 = limit(1.0);
        limits.ddp1 = 0;
    }
    return limits;
}

// SolderBinary is the fall-through, so SOLDER and BGA reach it without being tested, as does any
// kind that is not a solder kind.
RedGlueView RedGlueViewOf(const QString &kind)
{
    if (Is(kind, "RGLUE"))
        return RedGlueView::RedGlueWithoutSample;
    if (Is(kind, "SOLDER2"))
        return RedGlueView::RedGlueWithSample;
    return RedGlueView::SolderBinary;
}

QString BuildOcvModel(const WindowRecord &record, const Bitmap24 &shown, int &handle, int &aux)
{
    // Both outputs are reset before the call, so a handle from an earlier model cannot be mistaken
    // for the result of this one. The range is passed twice below, as the record keeps a single
    // value for both parameters.
    handle = aux = kNoModel;
    QString message;
    TheMatchModels().CreateOcvModel(shown, record.ocv.range, record.ocv.range, record.ocv.size,
                                    record.ocv.filter, handle, aux, message);
    return message;
}

SolderBinary SolderBinaryOf(const Bitmap24 &working, TdsSnPara *samples, int snId)
{
    SolderBinary binary;
    double otherArea = 0;
    TFormPublicFunc::ComputeSolderBinary(working, samples, snId, binary.picture, binary.area, otherArea);
    return binary;
}

bool WriteWindowRecord(TdsStandardD &windows, TdsStandardImg &images, const WindowRecord &r,
                       const SaveImages &pictures)
{
    // Edit comes last in the test, so with either row missing the function returns before the
    // image row is put into editing.
    if (!windows.HasRecords() || !images.HasRecords() || !images.Edit())
        return false;
    const QString &kind = r.InspectKind;
    // Step 4: identity, study, error and colour members.
    Set(images, "ImgName", r.ImgName);
    Set(images, "IsBody", r.IsBody);
    Set(images, "NeedInspect", r.NeedInspect);
    Set(images, "IsPublic", r.IsPublic);
    Set(images, "InspectKind", kind);
    images.SetStudyQtyNgType(r.StudyQty, r.NGType);
    images.SetDpDdpDpxs(r.DP, r.DDP, r.DPXS);
    images.SetColorParams(r.NA, r.NB, r.TBN, r.XA, r.XB, r.R1, r.R2, r.G1, r.G2, r.B1, r.B2);
    images.SetPjhd(r.pjhd);

    // Step 5: by kind.
    if (Is(kind, "RGLUE") || IsSolderKind(kind)) {
        // Dpxs is the DPXS field: the red-glue copy replaces the general factor.
        images.SetShortParamsDpxs(r.redGlue.TyFz, r.redGlue.SHORTFX, r.redGlue.SHORTFZ, r.redGlue.Dpxs);
        // The picture and area come from the caller, not from the record. SolderBinaryOf has to
        // run before the save, otherwise an empty picture and area 0 are handed over.
        if (IsSolderKind(kind)) {
            images.SetSNID(r.SNID);
            images.SetCachedEzImage(pictures.solder.picture);
            images.SetRectArea(pictures.solder.area);
        }
    } else if (Is(kind, "OCV")) {
        images.SetSearchModel(r.ImgID, pictures.ocvHandle, pictures.ocvAux, 0);
        // The OCV copy is written here, not the general BGjz, GRfc and BGfc, so an edit to those
        // general fields has no effect for this kind. The columns OCV has no use for are cleared,
        // so nothing stays behind from an earlier kind.
        Set(images, "BGjz", r.ocv.range);
        Set(images, "GRfc", r.ocv.size);
        Set(images, "BGfc", r.ocv.filter);
        Set(images, "RectArea", 0);
        Set(images, "GRjz", 0);
        Set(images, "OCRStr", QString());
    } else if (Is(kind, "CREST")) {
        const auto &c = r.crest;
        // The three switches go back through SetAreaOptions together with the area and overflow
        // values, all taken from the crest copy.
        images.SetThresholdSet(c.SHORTFZ, c.TyFz, c.BGjz, c.BGfc, c.GRjz, c.GRfc);
        images.SetAreaOptions(c.RectArea, c.OverflowLen, c.autoPickup, c.fill, c.footFree);
    } else if (Is(kind, "CODE")) {
        images.SetShortFxFzTyFz(r.SHORTFX, r.SHORTFZ, r.TyFz);
        // Minimum, maximum and type go to BGjz, BGfc and OverflowLen, the same columns they were
        // read from.
        images.SetBGjzBGfcOverflowLen(r.code.minimum, r.code.maximum, r.code.type);
    } else if (Is(kind, "SHORT2")) {
        images.SetShortFxFzTyFz(r.SHORTFX, r.SHORTFZ, r.TyFz);
    } else if (Is(kind, "CHIP")) {
        images.SetShortFzTyFzBGjz(r.chip.SHORTFZ, r.chip.TyFz, r.chip.BGjz);
    } else {
        images.SetShortFxFzTyFz(r.SHORTFX, r.SHORTFZ, r.TyFz);
    }

    // Step 6: offset, IC and mask members, the copper copy.
    images.SetDxDyJd(r.Dx, r.Dy, r.jd);
    images.SetIcInspectParams(r.IcInspectLength, r.JX, r.JDYZ);
    images.SetWidth1Height1(r.Width1, r.Height1);
    if (IsBodyOrShort(kind))
        images.SetDwkRect(r.DwkYn, r.DwkL, r.DwkT, r.DwkW, r.DwkH);
    // CuImpurity has no branch in step 5, so the last else has already written the general values.
    // This must stay after it for the copper copy to replace them.
    if (Is(kind, "CuImpurity"))
        images.SetShortFxFzTyFz(r.copper.SHORTFX, r.copper.SHORTFZ, r.copper.TyFz);

    // Step 7: the image.
    if (pictures.imageChanged && !pictures.working.IsEmpty()) {
        // An empty working image never gets here, so the stored picture is kept even when
        // imageChanged is set. The packed format applies only to body kinds and SHORT, and the
        // choice follows the new kind being saved.
        if (IsBodyOrShort(kind)) {
            Bitmap24 packed;
            ExpandBitmap4x(pictures.working, packed);
            images.SetCachedImage(packed, kind);
        } else {
            images.SetCachedImage(pictures.working, kind);
        }
    }
    if (!images.Post())
        return false;
    // Step 8.
    windows.Edit();
    // StandardD is touched only after the image row has posted, so a failed image post leaves the
    // window's placement as it was.
    windows.SetImgPlacement(r.ImgID, r.DLeft, r.DTop, r.Jd);
    return windows.Post();
}

// Changes four colour members of the record and leaves the R, G, B and TBN values alone. Nothing
// reaches the tables until WriteWindowRecord runs.
void PresetWhiteSilk(WindowRecord &record)
{
    record.NA = 4; // green and blue
    record.NB = 1; // average
    record.XA = 200;
    record.XB = 35;
}

void PresetBlackSilk(WindowRecord &record)
{
    record.NA = 3; // red
    record.NB = 1;
    record.XA = 300;
    record.XB = 50;
}

Bitmap24 ChipCut(const Bitmap24 &standardPicture, const WindowRecord &record, double pixelsPerMm)
{
    const int margin = static_cast<int>(std::nearbyint(0.5 * pixelsPerMm));
    // Brings a negative or large angle into 0 to 359, since % keeps the sign in C++: -90 becomes
    // 270 and 450 becomes 90.
    const int angle = ((record.Jd % 360) + 360) % 360;
    // Turned by 90 or 270 the window's top and bottom lie left and right in the standard picture.
    const bool across = angle % 180 != 0;
    Bitmap24 cut;
    // The extra height always lies along the window's own vertical. With DLeft 100, DTop 60 and a
    // margin of 25, the cut starts at (100, 35) for angle 0 but at (75, 60) for 270. Height1 grows
    // by both margins, from 40 to 90, while Width1 stays.
    ImageHelpers::CropRotatedBitmap(standardPicture, across ? record.DLeft - margin : record.DLeft,
                                    across ? record.DTop : record.DTop - margin, record.Width1,
                                    record.Height1 + 2 * margin, angle, cut);
    return cut;
}

} // namespace WindowEditing
