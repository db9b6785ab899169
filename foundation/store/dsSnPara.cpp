/*
 * Reads and writes the current parameter set by column name: its number, its colour window with
 * the area, and its sample picture.
 */
#include "foundation/store/dsSnPara.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

namespace {
// Lower bound before upper bound for each channel, shared by getter and setter so that a stored
// range reads back unswapped.
const char *const kColorRange[] = {"RMin", "RMax", "GMin", "GMax", "BMin", "BMax"};
} // namespace

bool TdsSnPara::CreateTable()
{
    return CreateFromLayout(TheDM().CDSSnPara);
}

bool TdsSnPara::GetSnID(int &snId) const
{
    return GetFields(*this, {"SNID"}, snId);
}

bool TdsSnPara::SetSnID(int snId)
{
    return SetFields(*this, {"SNID"}, snId);
}

bool TdsSnPara::GetColorRange(double &rMin, double &rMax, double &gMin, double &gMax, double &bMin,
                              double &bMax) const
{
    return GetFields(*this, kColorRange, rMin, rMax, gMin, gMax, bMin, bMax);
}

// Stores the bounds unchecked; a minimum above its maximum goes into the row as it is.
bool TdsSnPara::SetColorRange(double rMin, double rMax, double gMin, double gMax, double bMin, double bMax)
{
    return SetFields(*this, kColorRange, rMin, rMax, gMin, gMax, bMin, bMax);
}

bool TdsSnPara::GetArea(double &area) const
{
    return GetFields(*this, {"Area"}, area);
}

bool TdsSnPara::SetArea(double area)
{
    return SetFields(*this, {"Area"}, area);
}

bool TdsSnPara::GetImg(Bitmap24 &picture) const
{
    return GetFields(*this, {"Img"}, Bmp(picture));
}

// Uses the same Bmp wrapper as GetImg, which keeps the written and the read format alike.
bool TdsSnPara::SetImg(const Bitmap24 &picture)
{
    return SetFields(*this, {"Img"}, Bmp(picture));
}
