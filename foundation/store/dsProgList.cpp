#include "foundation/store/dsProgList.h"

#include "foundation/core/Rounding.h"
#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"
#include "vision/BitmapPrimitives.h"

#include <algorithm>

namespace {
const char *const kProgram[] = {"ProgName", "ProgTypeID", "CreatedBy", "CreatedDate", "LastOpenDate"};
const QString kSortIndex = QStringLiteral("Test1");
} // namespace

bool TdsProgList::CreateTable()
{
    return CreateFromLayout(TheDM().CDSProgList);
}

bool TdsProgList::GetProgID(int &progId) const
{
    return GetFields(*this, {"ProgID"}, progId);
}

bool TdsProgList::SetProgID(int progId)
{
    return SetFields(*this, {"ProgID"}, progId);
}

bool TdsProgList::SetProgram(const QString &progName, const QString &progTypeId, const QString &createdBy,
                             TDateTime createdDate, TDateTime lastOpenDate)
{
    return SetFields(*this, kProgram, progName, progTypeId, createdBy, createdDate, lastOpenDate);
}

bool TdsProgList::GetSlt(Bitmap24 &picture) const
{
    return GetFields(*this, {"Slt"}, Jpeg(picture));
}

bool TdsProgList::SetSlt(const Bitmap24 &picture)
{
    if (!IsEditing() || picture.IsEmpty())
        return false;
    const double f = double(kThumbnailSide) / std::max(picture.Width(), picture.Height());
    if (f >= 1)
        return SetFields(*this, {"Slt"}, Jpeg(picture, 100));
    // A very thin picture keeps at least one pixel across, so the thumbnail is never empty.
    Bitmap24 thumbnail(std::max(1, RoundHalfEven(picture.Width() * f)),
                       std::max(1, RoundHalfEven(picture.Height() * f)));
    StretchBitmap(picture, thumbnail);
    return SetFields(*this, {"Slt"}, Jpeg(thumbnail, 70));
}

bool TdsProgList::GetMiniSlt(Bitmap24 &picture) const
{
    return GetFields(*this, {"MiniSlt"}, Bmp(picture));
}

bool TdsProgList::SetMiniSlt(const Bitmap24 &picture)
{
    return SetFields(*this, {"MiniSlt"}, Bmp(picture));
}

bool TdsProgList::SetSltbl(double sltbl)
{
    return SetFields(*this, {"Sltbl"}, sltbl);
}

bool TdsProgList::SetAppFilePath(const QString &appFilePath)
{
    return SetFields(*this, {"AppFilePath"}, appFilePath);
}

bool TdsProgList::GetIsbmp(bool &isBmp) const
{
    return GetFields(*this, {"Isbmp"}, isBmp);
}

bool TdsProgList::SetIsbmp(bool isBmp)
{
    return SetFields(*this, {"Isbmp"}, isBmp);
}

bool TdsProgList::SetMemo(const QString &memo)
{
    return SetFields(*this, {"Memo"}, memo);
}

bool TdsProgList::SetSortFields(const QString &fieldList)
{
    TClientDataSet &data = DataSet();
    if (data.IndexNames().contains(kSortIndex, Qt::CaseInsensitive))
        data.DeleteIndex(kSortIndex);
    if (!data.AddIndex(kSortIndex, fieldList, {}, fieldList))
        return false;
    return data.SetIndexName(kSortIndex);
}
