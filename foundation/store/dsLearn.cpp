/*
 * Packs and unpacks the current learning record in groups of related fields, on a table built from
 * the DM object's layout. A group with several fields has one name array, used by its getter and
 * its setter, so what one writes the other reads back from the same places. A full record
 * therefore takes several setter calls, and a getter returns its own group alone. Values are
 * handed on as given; relations between groups are left to the caller.
 */
#include "foundation/store/dsLearn.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
// All three pictures have the same type, so a swapped name or argument would still compile and
// store a picture under the wrong field.
const char *const kImages[] = {"YsDct", "DcImage", "BzImage"};
// The angle comes first, before the offsets, and the measured difference comes before its
// tolerance. All five are doubles, so the compiler cannot notice a wrong order.
const char *const kCurResult[] = {"CurJd", "CurDx", "CurDy", "CurCy", "CurWcfw"};
const char *const kDpxDpyTxJd[] = {"Dpx", "Dpy", "TxJd"};
// Nine names matched by position: the first four belong to ints, the last five to doubles. For
// example, the fourth name, HeightOffset, goes with heightOffset, and the fifth, SnAreaBz, with
// the first double.
const char *const kAreaResults[] = {"SnId",       "fzOffset",     "WidthOffset", "HeightOffset", "SnAreaBz",
                                    "SnAreaWcfw", "SnAreaResult", "SnAreaCy",    "CuAreaResult"};
// Six int fields. The stored name of the last one starts with a capital B, unlike the other five.
const char *const kBfhParams[] = {"bfhfz",          "bfhGrayfz", "bfhGraydiff",
                                  "bfhSolderRange", "bfhPin",    "BfhSolderHole"};
// Two ints come first, then three bools; a new option needs its name and its argument at the same
// place in both methods.
const char *const kBfhOptions[] = {"bfhBrightfz", "bfhHoleAdjust", "bfhAutoPickup", "bfhFootFn",
                                   "bfhFootFree"};
// The third stored name is spelled with a capital S inside, CurInSpectKind, while the parameter is
// curInspectKind. The string is what names the field, so keep it in step with the table layout.
const char *const kNames[] = {"MCompName", "DImgName", "CurInSpectKind"};
const char *const kStandardRefs[] = {"StandardId", "ImgId", "bzGp", "StdImgDataLength", "DotJd"};
const char *const kYjidYjidd[] = {"YJID", "YJIDD"};
// Width and height are ints, the four positions after them doubles.
const char *const kPositions[] = {"YjWidth1", "YjHeight1", "pxM", "pyM", "pxD", "pyD"};
} // namespace

bool TdsLearn::CreateTable()
{
    return CreateFromLayout(TheDM().CdsLearn);
}

bool TdsLearn::GetImages(Bitmap24 &ysDct, Bitmap24 &dcImage, Bitmap24 &bzImage) const
{
    // Bmp wraps the caller's bitmaps, so the pictures are stored without the JPEG compression that
    // the result-file tables use. The names in kImages decide which bitmap receives which field.
    return GetFields(*this, kImages, Bmp(ysDct), Bmp(dcImage), Bmp(bzImage));
}

bool TdsLearn::SetImages(const Bitmap24 &ysDct, const Bitmap24 &dcImage, const Bitmap24 &bzImage)
{
    return SetFields(*this, kImages, Bmp(ysDct), Bmp(dcImage), Bmp(bzImage));
}

bool TdsLearn::GetCurResult(double &curJd, double &curDx, double &curDy, double &curCy, double &curWcfw) const
{
    return GetFields(*this, kCurResult, curJd, curDx, curDy, curCy, curWcfw);
}

bool TdsLearn::SetCurResult(double curJd, double curDx, double curDy, double curCy, double curWcfw)
{
    return SetFields(*this, kCurResult, curJd, curDx, curDy, curCy, curWcfw);
}

bool TdsLearn::GetDpxDpyTxJd(double &dpx, double &dpy, int &txJd) const
{
    // The angle here is a whole number, unlike curJd in GetCurResult, which is a double.
    return GetFields(*this, kDpxDpyTxJd, dpx, dpy, txJd);
}

bool TdsLearn::SetDpxDpyTxJd(double dpx, double dpy, int txJd)
{
    return SetFields(*this, kDpxDpyTxJd, dpx, dpy, txJd);
}

bool TdsLearn::GetAreaResults(int &snId, int &fzOffset, int &widthOffset, int &heightOffset, double &snAreaBz,
                              double &snAreaWcfw, double &snAreaResult, double &snAreaCy,
                              double &cuAreaResult) const
{
    return GetFields(*this, kAreaResults, snId, fzOffset, widthOffset, heightOffset, snAreaBz, snAreaWcfw,
                     snAreaResult, snAreaCy, cuAreaResult);
}

bool TdsLearn::SetAreaResults(int snId, int fzOffset, int widthOffset, int heightOffset, double snAreaBz,
                              double snAreaWcfw, double snAreaResult, double snAreaCy, double cuAreaResult)
{
    return SetFields(*this, kAreaResults, snId, fzOffset, widthOffset, heightOffset, snAreaBz, snAreaWcfw,
                     snAreaResult, snAreaCy, cuAreaResult);
}

bool TdsLearn::GetBfhParams(int &bfhfz, int &bfhGrayfz, int &bfhGraydiff, int &bfhSolderRange, int &bfhPin,
                            int &bfhSolderHole) const
{
    return GetFields(*this, kBfhParams, bfhfz, bfhGrayfz, bfhGraydiff, bfhSolderRange, bfhPin, bfhSolderHole);
}

bool TdsLearn::SetBfhParams(int bfhfz, int bfhGrayfz, int bfhGraydiff, int bfhSolderRange, int bfhPin,
                            int bfhSolderHole)
{
    return SetFields(*this, kBfhParams, bfhfz, bfhGrayfz, bfhGraydiff, bfhSolderRange, bfhPin, bfhSolderHole);
}

bool TdsLearn::GetBfhOptions(int &bfhBrightfz, int &bfhHoleAdjust, bool &bfhAutoPickup, bool &bfhFootFn,
                             bool &bfhFootFree) const
{
    // The three switches are passed as plain bools, without the YesNo text conversion used for the
    // Mask fields of other tables.
    return GetFields(*this, kBfhOptions, bfhBrightfz, bfhHoleAdjust, bfhAutoPickup, bfhFootFn, bfhFootFree);
}

bool TdsLearn::SetBfhOptions(int bfhBrightfz, int bfhHoleAdjust, bool bfhAutoPickup, bool bfhFootFn,
                             bool bfhFootFree)
{
    return SetFields(*this, kBfhOptions, bfhBrightfz, bfhHoleAdjust, bfhAutoPickup, bfhFootFn, bfhFootFree);
}

bool TdsLearn::GetYjMmvsp1(double &yjMmvsp1) const
{
    // A single field is named in place; an array is used where several names must stay in order.
    return GetFields(*this, {"YjMmvsp1"}, yjMmvsp1);
}

bool TdsLearn::SetYjMmvsp1(double yjMmvsp1)
{
    return SetFields(*this, {"YjMmvsp1"}, yjMmvsp1);
}

bool TdsLearn::GetNames(QString &mCompName, QString &dImgName, QString &curInspectKind) const
{
    return GetFields(*this, kNames, mCompName, dImgName, curInspectKind);
}

bool TdsLearn::SetNames(const QString &mCompName, const QString &dImgName, const QString &curInspectKind)
{
    return SetFields(*this, kNames, mCompName, dImgName, curInspectKind);
}

bool TdsLearn::GetStandardRefs(int &standardId, int &imgId, int &bzGp, int &stdImgDataLength,
                               int &dotJd) const
{
    return GetFields(*this, kStandardRefs, standardId, imgId, bzGp, stdImgDataLength, dotJd);
}

bool TdsLearn::SetStandardRefs(int standardId, int imgId, int bzGp, int stdImgDataLength, int dotJd)
{
    return SetFields(*this, kStandardRefs, standardId, imgId, bzGp, stdImgDataLength, dotJd);
}

bool TdsLearn::GetYjidYjidd(int &yjid, int &yjidd) const
{
    // Same field names as the pair of ids has in the table; both are ints, so their order matters
    // here too.
    return GetFields(*this, kYjidYjidd, yjid, yjidd);
}

bool TdsLearn::SetYjidYjidd(int yjid, int yjidd)
{
    return SetFields(*this, kYjidYjidd, yjid, yjidd);
}

bool TdsLearn::GetJTID(int &jtId) const
{
    return GetFields(*this, {"JTID"}, jtId);
}

bool TdsLearn::SetJTID(int jtId)
{
    return SetFields(*this, {"JTID"}, jtId);
}

bool TdsLearn::GetPositions(int &yjWidth1, int &yjHeight1, double &pxM, double &pyM, double &pxD,
                            double &pyD) const
{
    return GetFields(*this, kPositions, yjWidth1, yjHeight1, pxM, pyM, pxD, pyD);
}

bool TdsLearn::SetPositions(int yjWidth1, int yjHeight1, double pxM, double pyM, double pxD, double pyD)
{
    return SetFields(*this, kPositions, yjWidth1, yjHeight1, pxM, pyM, pxD, pyD);
}
