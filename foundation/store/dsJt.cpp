/*
 * Reads and writes the current row of the field-picture table: CreateTable builds it from the
 * layout held by the DM object, number and position travel together, and the picture passes
 * through its own JPEG conversion.
 */
#include "foundation/store/dsJt.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
const char *const kJtIdPos[] = {"JtID", "xmm", "ymm"};
} // namespace

bool TdsJt::CreateTable()
{
    return CreateFromLayout(TheDM().CDSJt);
}

bool TdsJt::GetJtIdPos(int &jtId, double &xmm, double &ymm) const
{
    return GetFields(*this, kJtIdPos, jtId, xmm, ymm);
}

bool TdsJt::SetJtIdPos(int jtId, double xmm, double ymm)
{
    return SetFields(*this, kJtIdPos, jtId, xmm, ymm);
}

bool TdsJt::GetImg(Bitmap24 &picture) const
{
    return GetFields(*this, {"img"}, Jpeg(picture));
}

bool TdsJt::SetImg(const Bitmap24 &picture)
{
    return SetFields(*this, {"img"}, Jpeg(picture, 100));
}
