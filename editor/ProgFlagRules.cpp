/*
 * Moves a side flag between the current ProgSide row, a FlagWork and the text of four edits, with
 * no widget involved. ReadFlag fills a FlagWork, the edit readers change its flag, and WriteFlag
 * puts it into whatever row is current by then. The readers build their result apart or parse
 * before they assign, so a false return leaves the caller's data as it was.
 */
#include "editor/ProgFlagRules.h"

#include "editor/ProgramSetRules.h"
#include "foundation/store/dsProgSide.h"

#include <cmath>

namespace ProgFlagRules {

// The template is set aside before ResetFiducial and put back after it, so it survives whatever
// that call does to the picture. SideName is not touched.
void ResetFlag(FlagWork &work, bool clearTemplate)
{
    MarkEditing::Fiducial &flag = work.Flag;
    const Bitmap24 templ = clearTemplate ? Bitmap24() : flag.Img;
    const double mmvsp1 = flag.mmvsp1;
    MarkEditing::ResetFiducial(flag, mmvsp1);
    flag.Img = templ;
    work.Mask = false;
}

bool ReadFlag(const TdsProgSide &side, FlagWork &work)
{
    if (!side.HasRecords())
        return false;
    FlagWork read;
    MarkEditing::Fiducial &f = read.Flag;
    side.GetMarkParams(f.mx, f.my, f.MarkSSFWmm, f.Dmp, f.MxaNew, f.MxbNew, f.MnaNew, f.MnbNew, read.Mask);
    side.GetImg(f.Img);
    side.GetSideName(read.SideName);
    side.GetMmvsp1(f.mmvsp1);
    if (f.mx == 0 && f.my == 0)
        ResetFlag(read, false);
    work = std::move(read);
    return true;
}

bool WriteFlag(TdsProgSide &side, const FlagWork &work)
{
    const MarkEditing::Fiducial &f = work.Flag;
    if (!side.HasRecords() || !side.Edit())
        return false;
    const bool written = side.SetMarkParams(f.mx, f.my, f.MarkSSFWmm, f.Dmp, f.MxaNew, f.MxbNew, f.MnaNew,
                                            f.MnbNew, work.Mask) &&
                         side.SetImg(f.Img) && side.SetMmvsp1(f.mmvsp1);
    return side.Post() && written;
}

bool PointInBoard(double x, double y, double width, double height)
{
    return x >= 0 && x <= width && y >= 0 && y <= height;
}

bool ReadEdits(const QString &contrast, const QString &brightness, const QString &searchRange,
               const QString &tolerance, MarkEditing::Fiducial &flag)
{
    double xa = 0, xb = 0;
    MarkEditing::Fiducial read = flag;
    if (!ProgramSetRules::ParseNumber(contrast, xa) || !ProgramSetRules::ParseNumber(brightness, xb) ||
        !ReadRangeAndTolerance(searchRange, tolerance, read))
        return false;
    // nearbyint rounds halves to the even number in the default mode: 2.5 gives 2 and 3.5 gives 4.
    read.MxaNew = static_cast<int>(std::nearbyint(xa));
    read.MxbNew = static_cast<int>(std::nearbyint(xb));
    flag = read;
    return true;
}

bool ReadRangeAndTolerance(const QString &searchRange, const QString &tolerance, MarkEditing::Fiducial &flag)
{
    double range = 0, dmp = 0;
    if (!ProgramSetRules::ParseNumber(searchRange, range) || !ProgramSetRules::ParseNumber(tolerance, dmp))
        return false;
    flag.MarkSSFWmm = range;
    flag.Dmp = dmp;
    return true;
}

QSize ShownBoxSize(QSize templ, double pixelsPerMm, double mmvsp1)
{
    // Without a known teaching resolution there is nothing to scale by, and a zero would divide.
    if (mmvsp1 <= 0 || mmvsp1 == pixelsPerMm)
        return templ;
    // A 100 x 60 template taught at 20 pixels per mm and shown at 10 gives f = 0.5 and a 50 x 30
    // box.
    const double f = pixelsPerMm / mmvsp1;
    return QSize(static_cast<int>(std::nearbyint(templ.width() * f)),
                 static_cast<int>(std::nearbyint(templ.height() * f)));
}

} // namespace ProgFlagRules
