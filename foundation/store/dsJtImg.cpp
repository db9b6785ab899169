/*
 * Fills and reads the field pictures of a result: CreateTable takes the layout from the DM object,
 * and a row is then completed by separate calls for number, position and picture, of which just
 * the picture has a getter.
 */
#include "foundation/store/dsJtImg.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kPosition[] = {"Xmm", "Ymm"};
} // namespace

bool TdsJtImg::CreateTable()
{
    return CreateFromLayout(TheDM().CdsJtImg);
}

bool TdsJtImg::GetJtImg(Bitmap24 &jtImg) const
{
    return GetFields(*this, {"JtImg"}, Jpeg(jtImg));
}

bool TdsJtImg::SetJtImg(const Bitmap24 &jtImg)
{
    return SetFields(*this, {"JtImg"}, Jpeg(jtImg, kJpegQuality));
}

bool TdsJtImg::SetJtID(int jtId)
{
    return SetFields(*this, {"JtID"}, jtId);
}

bool TdsJtImg::SetPosition(double xmm, double ymm)
{
    return SetFields(*this, kPosition, xmm, ymm);
}
