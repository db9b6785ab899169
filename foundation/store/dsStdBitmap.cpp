/*
 * Reads and writes rows that hold a picture as a JPEG or BMP blob. The setters fix the form by how
 * they wrap the picture, and DecodeStoredPicture recognises it from the first bytes, so readers
 * need no format flag. Separately, one process-wide hook, guarded by a mutex, receives result
 * text.
 */
#include "foundation/store/dsStdBitmap.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"
#include "vision/PictureCodecs.h"

#include <mutex>

int gStdPageRows = 200;
int gImgPageMB = 50;

namespace {
std::mutex gResultTextMutex;
ResultTextHook gResultTextHook;

// Taking a one-element array by reference lets callers pass the field name in braces straight
// through to GetFields. A failed read leaves picture untouched, while a failed decode empties it.
bool ReadPictureField(const TDataSetRW &table, const char *const (&name)[1], Bitmap24 &picture)
{
    QByteArray blob;
    if (!GetFields(table, name, blob))
        return false;
    return DecodeStoredPicture(blob, picture);
}
} // namespace

bool DecodeStoredPicture(const QByteArray &blob, Bitmap24 &picture)
{
    Bitmap24 decoded;
    bool ok = false;
    if (HoldsPicture(blob))
        ok = blob.startsWith("BM") ? DecodeBmp(blob, decoded) : DecodeJpeg(blob, decoded);
    // Decoding goes into a local, so a decoder that fails halfway cannot leave partial pixels in
    // the caller's picture.
    picture = ok ? std::move(decoded) : Bitmap24();
    return ok && !picture.IsEmpty();
}

void SetResultTextHook(ResultTextHook hook)
{
    std::lock_guard lock(gResultTextMutex);
    gResultTextHook = std::move(hook);
}

void ShowResultText(const QString &text, const QColor &colour)
{
    ResultTextHook hook;
    {
        // The hook is copied under the lock and called after its release. A hook that itself calls
        // SetResultTextHook would otherwise deadlock, since std::mutex is not recursive.
        std::lock_guard lock(gResultTextMutex);
        hook = gResultTextHook;
    }
    if (hook)
        hook(text, colour);
}

bool TdsStdBitmap::CreateTable()
{
    return CreateFromLayout(TheDM().CdsStdBitmap);
}

bool TdsStdBitmap::GetImgIdKind(int &imgId, QString &inspectKind) const
{
    return GetFields(*this, {"ImgID", "InspectKind"}, imgId, inspectKind);
}

bool TdsStdBitmap::GetImg(Bitmap24 &picture) const
{
    if (!HasRecords())
        return false;
    return ReadPictureField(*this, {"img"}, picture);
}

bool TdsStdBitmap::GetEzImg(Bitmap24 &picture) const
{
    if (!HasRecords())
        return false;
    return ReadPictureField(*this, {"EzImg"}, picture);
}

bool TdsStdBitmap::GetImgJpeg(QByteArray &jpeg) const
{
    QByteArray blob;
    // Only the size is checked, not the format: a row written by SetPackedRow hands back BMP bytes
    // here.
    if (!GetFields(*this, {"img"}, blob) || !HoldsPicture(blob))
        return false;
    jpeg = blob;
    return true;
}

bool TdsStdBitmap::SetRow(int imgId, const Bitmap24 &picture, const QString &inspectKind)
{
    return SetFields(*this, {"ImgID", "img", "InspectKind"}, imgId, Jpeg(picture, kStdPageJpegQuality),
                     inspectKind);
}

bool TdsStdBitmap::SetPackedRow(int imgId, const Bitmap24 &packed, const QString &inspectKind)
{
    return SetFields(*this, {"ImgID", "img", "InspectKind"}, imgId, Bmp(packed), inspectKind);
}

bool TdsStdBitmap::SetImgJpeg(int imgId, const QByteArray &jpeg)
{
    return SetFields(*this, {"ImgID", "img"}, imgId, jpeg);
}

bool TdsStdBitmap::SetEzImg(const Bitmap24 &picture)
{
    return SetFields(*this, {"EzImg"}, Jpeg(picture, kStdPageJpegQuality));
}
