/*
 * Gives typed access to the current row of the FrameNG table, in groups of fields that are read or
 * written together. Each group has one list of field names that its getter and setter share,
 * matched to the arguments by position. A setter works only between the caller's Edit or Append
 * and its Post, and several setters can fill the same row before that Post.
 */
#include "foundation/store/dsFrameNG.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
// Two texts, three integers, then two doubles; a change of order must be repeated in GetWindow and
// SetWindow.
const char *const kWindow[] = {"LOC", "Bzname", "Width", "Height", "Angle", "Xmm", "Ymm"};
const char *const kIds[] = {"YJID", "YJIDD"};
const char *const kImages[] = {"BzImg", "NgImg"};
const char *const kDeviation[] = {"Dx", "Dy", "DAngle", "Wcfw"};
// The last field is text while the four before it are numbers, so NgType has to stay at the end to
// match the arguments.
const char *const kDeviation0[] = {"Dx0", "Dy0", "DAngle0", "Cy", "NgType"};
const char *const kJtPxPy[] = {"JtPx", "JtPy"};
const char *const kNaNbXaXb[] = {"NA", "NB", "XA", "XB"};
} // namespace

bool TdsFrameNG::CreateTable()
{
    return CreateFromLayout(TheDM().CdsFrameNG);
}

// Width, height and angle go through the rounding read if their fields are floats, so 10.5 gives
// 10; xmm and ymm keep their fractions.
bool TdsFrameNG::GetWindow(QString &loc, QString &bzname, int &width, int &height, int &angle, double &xmm,
                           double &ymm) const
{
    return GetFields(*this, kWindow, loc, bzname, width, height, angle, xmm, ymm);
}

bool TdsFrameNG::SetWindow(const QString &loc, const QString &bzname, int width, int height, int angle,
                           double xmm, double ymm)
{
    return SetFields(*this, kWindow, loc, bzname, width, height, angle, xmm, ymm);
}

bool TdsFrameNG::GetIds(int &yjid, int &yjidd) const
{
    return GetFields(*this, kIds, yjid, yjidd);
}

bool TdsFrameNG::SetIds(int yjid, int yjidd)
{
    return SetFields(*this, kIds, yjid, yjidd);
}

// False means either that there is no record or that at least one picture is absent. Both pictures
// are read in any case: with a good BzImg and an empty NgImg the result is false, yet bzImg is
// filled and ngImg is emptied. Without a record both keep their old content.
bool TdsFrameNG::GetImages(Bitmap24 &bzImg, Bitmap24 &ngImg) const
{
    return GetFields(*this, kImages, Jpeg(bzImg), Jpeg(ngImg));
}

bool TdsFrameNG::SetImages(const Bitmap24 &bzImg, const Bitmap24 &ngImg)
{
    // Both pictures are encoded at the same quality. An empty one clears its field, so a later
    // GetImages returns false for that row.
    return SetFields(*this, kImages, Jpeg(bzImg, kJpegQuality), Jpeg(ngImg, kJpegQuality));
}

bool TdsFrameNG::GetMQJD(int &mqjd) const
{
    return GetFields(*this, {"MQJD"}, mqjd);
}

bool TdsFrameNG::SetMQJD(int mqjd)
{
    return SetFields(*this, {"MQJD"}, mqjd);
}

// All four outputs are doubles, so nothing is rounded, unlike the integer outputs of GetWindow.
bool TdsFrameNG::GetDeviation(double &dx, double &dy, double &dAngle, double &wcfw) const
{
    return GetFields(*this, kDeviation, dx, dy, dAngle, wcfw);
}

bool TdsFrameNG::SetDeviation(double dx, double dy, double dAngle, double wcfw)
{
    return SetFields(*this, kDeviation, dx, dy, dAngle, wcfw);
}

bool TdsFrameNG::GetNGResult(QString &ngResult) const
{
    return GetFields(*this, {"NGResult"}, ngResult);
}

bool TdsFrameNG::SetNGResult(const QString &ngResult)
{
    return SetFields(*this, {"NGResult"}, ngResult);
}

bool TdsFrameNG::GetDeviation0(double &dx0, double &dy0, double &dAngle0, double &cy, QString &ngType) const
{
    return GetFields(*this, kDeviation0, dx0, dy0, dAngle0, cy, ngType);
}

// All five fields are looked up before the first write, so a missing one raises EDatabaseError
// with the row still unchanged.
bool TdsFrameNG::SetDeviation0(double dx0, double dy0, double dAngle0, double cy, const QString &ngType)
{
    return SetFields(*this, kDeviation0, dx0, dy0, dAngle0, cy, ngType);
}

bool TdsFrameNG::GetJtPxPy(double &jtPx, double &jtPy) const
{
    return GetFields(*this, kJtPxPy, jtPx, jtPy);
}

bool TdsFrameNG::SetJtPxPy(double jtPx, double jtPy)
{
    return SetFields(*this, kJtPxPy, jtPx, jtPy);
}

// The tolerant form accepts files without these fields. If even one of the four is missing, it
// returns true and leaves all outputs untouched, so the caller must give them starting values.
bool TdsFrameNG::GetNaNbXaXb(int &na, int &nb, double &xa, double &xb) const
{
    return GetFieldsTolerant(*this, kNaNbXaXb, na, nb, xa, xb);
}

// Strict, unlike the getter: a missing field raises EDatabaseError instead of being passed over.
bool TdsFrameNG::SetNaNbXaXb(int na, int nb, double xa, double xb)
{
    return SetFields(*this, kNaNbXaXb, na, nb, xa, xb);
}

// The number is stored unscaled, so 50 is written as 50.
bool TdsFrameNG::SetOffsetPercent(int offsetPercent)
{
    return SetFields(*this, {"OffsetPercent"}, offsetPercent);
}
