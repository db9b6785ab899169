/*
 * Reads and writes mark pairs, board rectangle and code window, and determines the highest mark id
 * when the table is loaded. Methods that take a mark number check it first and then choose between
 * two parallel sets of field names, so marks 1 and 2 share one code path. LoadAndFindMaxId is the
 * one place that updates the stored maximum; later edits through SetMarkID leave it as it was. The
 * code window is checked on reading, not on writing.
 */
#include "foundation/store/dsMarkData.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

#include <algorithm>

namespace {
// Must match kMarkParams2 in length and order. The conditional expression in GetMarkParams picks
// one of the two arrays, and it stays an array of known size only while both have the same length.
const char *const kMarkParams1[] = {"mx1",     "my1",     "MarkSSFWmm1", "Dmp1",
                                    "MxaNew1", "MxbNew1", "MnaNew1",     "MnbNew1"};
const char *const kMarkParams2[] = {"mx2",     "my2",     "MarkSSFWmm2", "Dmp2",
                                    "MxaNew2", "MxbNew2", "MnaNew2",     "MnbNew2"};
const char *const kLowHigh1[] = {"Mark1Low", "Mark1High"};
const char *const kLowHigh2[] = {"Mark2Low", "Mark2High"};
const char *const kRect[] = {"zbx0", "zby0", "zbx1", "zby1"};
const char *const kCodeParams[] = {"CodeType", "zby3",   "CodeBmJD",   "CodeNA",     "CodeNB",
                                   "CodeXA",   "CodeXB", "CodeScaleX", "CodeScaleY", "CodeX0",
                                   "CodeY0",   "CodeW",  "CodeH"};
const char *const kMarkMmvsp1[] = {"Mark1mmvsp1", "Mark2mmvsp1"};

// Guards the choices of the form n == 1 ? first : second below: without it, 0 or 3 would silently
// address mark 2.
bool ValidMark(int n)
{
    return n == 1 || n == 2;
}
} // namespace

bool TdsMarkData::CreateTable()
{
    return CreateFromLayout(TheDM().CDSMarkData);
}

void TdsMarkData::LoadAndFindMaxId()
{
    LoadFromContainer();
    // Reset after the load, so an empty table gives -1 instead of the maximum of an earlier load.
    // If loading throws, the earlier value remains.
    m_maxMarkId = -1;
    if (!HasRecords())
        return;
    TClientDataSet &data = DataSet();
    const TDataSetScrollQuery before = data.BeforeScroll();
    const TDataSetNotifyEvent after = data.AfterScroll();
    // The handlers are detached so that walking through the rows does not trigger whatever they do
    // on a change of row.
    data.SetBeforeScroll({});
    data.SetAfterScroll({});
    const TBookmark current = data.GetBookmark();
    const TField *markId = data.FieldByName(QStringLiteral("MarkID"));
    bool first = true;
    for (data.First(); !data.Eof(); data.Next()) {
        const int id = markId->AsInteger();
        // The first id replaces the -1 instead of being compared with it, so ids below -1 count
        // too. Ids 4, 9, 2 give 4, 9, 9; ids -5, -3 give -3.
        m_maxMarkId = first ? id : std::max(m_maxMarkId, id);
        first = false;
    }
    // The jump back happens while the handlers are still detached, so it goes unnoticed by them as
    // well; they are put back afterwards.
    if (!current.IsEmpty() && data.BookmarkValid(current))
        data.GotoBookmark(current);
    data.SetBeforeScroll(before);
    data.SetAfterScroll(after);
}

bool TdsMarkData::GetMarkID(int &markId) const
{
    return GetFields(*this, {"MarkID"}, markId);
}

bool TdsMarkData::SetMarkID(int markId)
{
    return SetFields(*this, {"MarkID"}, markId);
}

bool TdsMarkData::GetMarkParams(int n, double &mx, double &my, double &markSSFWmm, double &dmp, int &mxaNew,
                                int &mxbNew, int &mnaNew, int &mnbNew) const
{
    if (!ValidMark(n))
        return false;
    return GetFields(*this, n == 1 ? kMarkParams1 : kMarkParams2, mx, my, markSSFWmm, dmp, mxaNew, mxbNew,
                     mnaNew, mnbNew);
}

bool TdsMarkData::SetMarkParams(int n, double mx, double my, double markSSFWmm, double dmp, int mxaNew,
                                int mxbNew, int mnaNew, int mnbNew)
{
    if (!ValidMark(n))
        return false;
    return SetFields(*this, n == 1 ? kMarkParams1 : kMarkParams2, mx, my, markSSFWmm, dmp, mxaNew, mxbNew,
                     mnaNew, mnbNew);
}

bool TdsMarkData::GetMarkImg(int n, Bitmap24 &picture) const
{
    if (!ValidMark(n))
        return false;
    // With an invalid n the picture keeps its old contents, whereas a missing picture comes back
    // empty, although both return false.
    return n == 1 ? GetFields(*this, {"Img1"}, Bmp(picture)) : GetFields(*this, {"Img2"}, Bmp(picture));
}

bool TdsMarkData::SetMarkImg(int n, const Bitmap24 &picture)
{
    if (!ValidMark(n))
        return false;
    return n == 1 ? SetFields(*this, {"Img1"}, Bmp(picture)) : SetFields(*this, {"Img2"}, Bmp(picture));
}

bool TdsMarkData::GetRect(double &zbx0, double &zby0, double &zbx1, double &zby1) const
{
    return GetFields(*this, kRect, zbx0, zby0, zbx1, zby1);
}

bool TdsMarkData::SetRect(double zbx0, double zby0, double zbx1, double zby1)
{
    return SetFields(*this, kRect, zbx0, zby0, zbx1, zby1);
}

bool TdsMarkData::GetMask(bool &mask) const
{
    return GetFields(*this, {"Mask"}, YesNo(mask));
}

bool TdsMarkData::SetMask(bool mask)
{
    return SetFields(*this, {"Mask"}, YesNo(mask));
}

bool TdsMarkData::GetSideName(QString &sideName) const
{
    return GetFields(*this, {"SideName"}, sideName);
}

bool TdsMarkData::SetSideName(const QString &sideName)
{
    return SetFields(*this, {"SideName"}, sideName);
}

bool TdsMarkData::GetMarkLowHigh(int n, int &low, int &high) const
{
    if (!ValidMark(n))
        return false;
    return GetFields(*this, n == 1 ? kLowHigh1 : kLowHigh2, low, high);
}

bool TdsMarkData::SetMarkLowHigh(int n, int low, int high)
{
    if (!ValidMark(n))
        return false;
    return SetFields(*this, n == 1 ? kLowHigh1 : kLowHigh2, low, high);
}

bool TdsMarkData::GetCodeParams(int &codeType, int &zby3, int &codeBmJD, int &codeNA, int &codeNB,
                                int &codeXA, int &codeXB, double &codeScaleX, double &codeScaleY,
                                double &codeX0, double &codeY0, double &codeW, double &codeH) const
{
    if (!GetFields(*this, kCodeParams, codeType, zby3, codeBmJD, codeNA, codeNB, codeXA, codeXB, codeScaleX,
                   codeScaleY, codeX0, codeY0, codeW, codeH))
        return false;
    // Marks an unusable window through codeType alone: type 2 with codeW 0.01 becomes -1, while
    // the other outputs keep the values read. The result is still true, so callers must test
    // codeType too.
    if (codeType < 0 || codeType > 3 || codeW <= 0.01 || codeH <= 0.01)
        codeType = -1;
    return true;
}

bool TdsMarkData::SetCodeParams(int codeType, int zby3, int codeBmJD, int codeNA, int codeNB, int codeXA,
                                int codeXB, double codeScaleX, double codeScaleY, double codeX0,
                                double codeY0, double codeW, double codeH)
{
    // Stores codeType as given. Writing back a -1 obtained from GetCodeParams therefore replaces
    // the type that was in the field.
    return SetFields(*this, kCodeParams, codeType, zby3, codeBmJD, codeNA, codeNB, codeXA, codeXB, codeScaleX,
                     codeScaleY, codeX0, codeY0, codeW, codeH);
}

bool TdsMarkData::GetMarkMmvsp1(double &mark1Mmvsp1, double &mark2Mmvsp1) const
{
    return GetFields(*this, kMarkMmvsp1, mark1Mmvsp1, mark2Mmvsp1);
}

bool TdsMarkData::SetMarkMmvsp1(double mark1Mmvsp1, double mark2Mmvsp1)
{
    return SetFields(*this, kMarkMmvsp1, mark1Mmvsp1, mark2Mmvsp1);
}

bool TdsMarkData::GetCodeLength(int &codeLength) const
{
    return GetFields(*this, {"CodeLength"}, codeLength);
}

bool TdsMarkData::SetCodeLength(int codeLength)
{
    return SetFields(*this, {"CodeLength"}, codeLength);
}
