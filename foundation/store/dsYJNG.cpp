/*
 * Reads and writes the fields of one NG component row, mostly by handing column names and values
 * to GetFields and SetFields. Pictures are the exception: they pass through a JPEG wrapper or
 * travel as raw JPEG bytes. The name arrays are matched to arguments by position, and columns that
 * older files may lack get their own handling.
 */
#include "foundation/store/dsYJNG.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kPosition[] = {"YJXmm", "YJYmm"};
// Writing a position also writes Jt, which kPosition leaves out; readers fetch it separately
// through GetJt.
const char *const kSetPosition[] = {"Jt", "YJXmm", "YJYmm"};
const char *const kComponent[] = {"YJID", "StandardId", "TxJd", "LOC", "CompName", "Item"};
const char *const kJtPxPyDctJd[] = {"JtPx", "JtPy", "DctJd"};
const char *const kMmvsp4[] = {"mmvsp4x", "mmvsp4y"};
const char *const kSize[] = {"Width", "Height"};
} // namespace

bool TdsYJNG::CreateTable()
{
    return CreateFromLayout(TheDM().CdsYJNG);
}

bool TdsYJNG::GetBZMImg(Bitmap24 &bzmImg) const
{
    return GetFields(*this, {"BZMImg"}, Jpeg(bzmImg));
}

bool TdsYJNG::GetImages(Bitmap24 &baseImg, Bitmap24 &bzmImg) const
{
    GetFields(*this, {"BaseImg"}, Jpeg(baseImg));
    return GetBZMImg(bzmImg);
}

bool TdsYJNG::SetImages(const Bitmap24 &baseImg, const QByteArray &bzmJpeg)
{
    // Checked up front because the Clear below acts on the field directly rather than through
    // SetFields. Outside edit state neither picture is changed; past this point the result is true
    // whatever the single writes return.
    if (!IsEditing())
        return false;
    // Only the board picture is encoded here. The standard picture arrives as JPEG and is stored
    // as it is, which spares it a second lossy pass.
    SetFields(*this, {"BaseImg"}, Jpeg(baseImg, kJpegQuality));
    if (bzmJpeg.isEmpty())
        DataSet().FieldByName(QStringLiteral("BZMImg"))->Clear();
    else
        SetFields(*this, {"BZMImg"}, bzmJpeg);
    return true;
}

bool TdsYJNG::GetBaseImgJpeg(QByteArray &jpeg) const
{
    if (!GetFields(*this, {"BaseImg"}, jpeg))
        return false;
    // A successful read can still yield a blob too short to be a picture; it is dropped so that
    // callers can rely on empty bytes meaning none.
    if (HoldsPicture(jpeg))
        return true;
    jpeg.clear();
    return false;
}

bool TdsYJNG::GetPosition(double &yjXmm, double &yjYmm) const
{
    return GetFields(*this, kPosition, yjXmm, yjYmm);
}

bool TdsYJNG::SetPosition(int jt, double yjXmm, double yjYmm)
{
    return SetFields(*this, kSetPosition, jt, yjXmm, yjYmm);
}

bool TdsYJNG::GetJt(int &jt) const
{
    return GetFields(*this, {"Jt"}, jt);
}

bool TdsYJNG::GetComponent(int &yjid, int &standardId, int &txJd, QString &loc, QString &compName,
                           QString &item) const
{
    return GetFields(*this, kComponent, yjid, standardId, txJd, loc, compName, item);
}

bool TdsYJNG::SetComponent(int yjid, int standardId, int txJd, const QString &loc, const QString &compName,
                           const QString &item)
{
    return SetFields(*this, kComponent, yjid, standardId, txJd, loc, compName, item);
}

bool TdsYJNG::GetMQJD(int &mqjd) const
{
    return GetFields(*this, {"MQJD"}, mqjd);
}

bool TdsYJNG::SetMQJD(int mqjd)
{
    return SetFields(*this, {"MQJD"}, mqjd);
}

bool TdsYJNG::GetNGResult(QString &ngResult) const
{
    ngResult.clear();
    return GetFields(*this, {"NGResult"}, ngResult);
}

bool TdsYJNG::SetNGResult(const QString &ngResult)
{
    return SetFields(*this, {"NGResult"}, ngResult);
}

bool TdsYJNG::SetBlockID(int blockId)
{
    return SetFields(*this, {"BlockID"}, blockId);
}

bool TdsYJNG::GetJtPxPyDctJd(double &jtPx, double &jtPy, double &dctJd) const
{
    return GetFields(*this, kJtPxPyDctJd, jtPx, jtPy, dctJd);
}

bool TdsYJNG::SetJtPxPyDctJd(double jtPx, double jtPy, double dctJd)
{
    return SetFields(*this, kJtPxPyDctJd, jtPx, jtPy, dctJd);
}

bool TdsYJNG::GetMmvsp4(double &mmvsp4x, double &mmvsp4y) const
{
    return GetFields(*this, kMmvsp4, mmvsp4x, mmvsp4y);
}

bool TdsYJNG::SetMmvsp4(double mmvsp4x, double mmvsp4y)
{
    return SetFields(*this, kMmvsp4, mmvsp4x, mmvsp4y);
}

bool TdsYJNG::GetSize(int &width, int &height) const
{
    return GetFields(*this, kSize, width, height);
}

bool TdsYJNG::SetSize(int width, int height)
{
    return SetFields(*this, kSize, width, height);
}

bool TdsYJNG::GetMmvsp1(double &mmvsp1) const
{
    return GetFields(*this, {"mmvsp1"}, mmvsp1);
}

bool TdsYJNG::SetMmvsp1(double mmvsp1)
{
    return SetFields(*this, {"mmvsp1"}, mmvsp1);
}

bool TdsYJNG::GetFirstNGName(QString &firstNgName) const
{
    firstNgName.clear();
    // The tolerant read accepts a table without this column, so the text cleared above is what the
    // caller then sees.
    return GetFieldsTolerant(*this, {"FirstNgName"}, firstNgName);
}

bool TdsYJNG::SetFirstNGName(const QString &firstNgName)
{
    return SetFields(*this, {"FirstNgName"}, firstNgName);
}

bool TdsYJNG::GetRepaired(bool &repaired) const
{
    // The column is looked up before use because older files lack it. In that case repaired keeps
    // the caller's value, so set a default before calling.
    if (!DataSet().FindField(QStringLiteral("Repaired")))
        return false;
    return GetFields(*this, {"Repaired"}, repaired);
}

bool TdsYJNG::SetRepaired(bool repaired)
{
    // A missing column is not added: the call gives false and the review state is not stored in
    // such a file.
    if (!DataSet().FindField(QStringLiteral("Repaired")))
        return false;
    return SetFields(*this, {"Repaired"}, repaired);
}
