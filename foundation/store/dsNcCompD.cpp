/*
 * Reads and writes the current inspection window row of NcCompD through name lists that are paired
 * with the arguments by position. Sizes can be taken as stored or converted between the row's
 * resolution and gPixelsPerMm, using RescaleSize from dsNcCompM. The row does not supply that
 * resolution here: the caller passes it as r, and must use the same one for reading and writing.
 */
#include "foundation/store/dsNcCompD.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"
#include "foundation/store/dsNcCompM.h"

namespace {
const char *const kWindowInfo[] = {"Jx", "InspectKind", "NeedInspect", "IsBody", "LOC", "ImgID"};
// Same fields as kWindowInfo in another order, to follow the arguments of GetWindowFlags.
// Exchanging the lists would pair InspectKind with the needInspect flag.
const char *const kWindowFlags[] = {"Jx", "NeedInspect", "IsBody", "InspectKind", "LOC", "ImgID"};
const char *const kSizeAngle[] = {"Width1", "Height1", "Jd"};
const char *const kXmmYmm[] = {"Xmm", "Ymm"};
const char *const kYjidYjidd[] = {"YJID", "YJIDD"};
const char *const kStudyPause[] = {"Study", "Pause"};
} // namespace

bool TdsNcCompD::CreateTable()
{
    return CreateFromLayout(TheDM().CDSNCCompD);
}

bool TdsNcCompD::GetWindowInfo(QString &jx, QString &inspectKind, QString &needInspect, QString &isBody,
                               QString &loc, int &imgId) const
{
    return GetFields(*this, kWindowInfo, jx, inspectKind, needInspect, isBody, loc, imgId);
}

bool TdsNcCompD::SetWindowInfo(const QString &jx, const QString &inspectKind, const QString &needInspect,
                               const QString &isBody, const QString &loc, int imgId)
{
    return SetFields(*this, kWindowInfo, jx, inspectKind, needInspect, isBody, loc, imgId);
}

bool TdsNcCompD::GetWindowFlags(bool &jx, bool &needInspect, bool &isBody, QString &inspectKind, QString &loc,
                                int &imgId) const
{
    // YesNo turns the three stored texts into bools; inspectKind and loc stay texts.
    return GetFields(*this, kWindowFlags, YesNo(jx), YesNo(needInspect), YesNo(isBody), inspectKind, loc,
                     imgId);
}

bool TdsNcCompD::GetSizeAngle(int &width1, int &height1, int &jd) const
{
    return GetFields(*this, kSizeAngle, width1, height1, jd);
}

bool TdsNcCompD::SetSizeAngle(int width1, int height1, int jd)
{
    return SetFields(*this, kSizeAngle, width1, height1, jd);
}

bool TdsNcCompD::GetSizeAngleScaled(int &width1, int &height1, double r, int &jd) const
{
    // Read before r is checked, which is why the stored sizes reach the caller even when r is
    // rejected.
    const bool result = GetSizeAngle(width1, height1, jd);
    // Copied once so that both sizes use the same resolution even if another thread changes the
    // atomic meanwhile.
    const double current = gPixelsPerMm;
    if (r == current)
        return result;
    // Written as a negation so that NaN is rejected along with zero and negative values.
    if (!(r > 0))
        return false;
    if (result) {
        // Target first, source second: a width of 101 stored at r = 100 becomes 50.5 at 50 pixels
        // per mm and is rounded to 50. Writing that back gives 100, so a read and write cycle may
        // change the stored size.
        RescaleSize(width1, current, r);
        RescaleSize(height1, current, r);
    }
    return result;
}

bool TdsNcCompD::SetSizeAngleScaled(int width1, int height1, int jd, double r)
{
    const double current = gPixelsPerMm;
    // The arguments are the reverse of the getter's. Both sizes are converted, in local copies,
    // before anything is stored, so a failure on the height cannot leave a new width in the row.
    // jd is not scaled.
    if (!RescaleSize(width1, r, current) || !RescaleSize(height1, r, current))
        return false;
    return SetSizeAngle(width1, height1, jd);
}

bool TdsNcCompD::GetXmmYmm(double &xmm, double &ymm) const
{
    return GetFields(*this, kXmmYmm, xmm, ymm);
}

bool TdsNcCompD::SetXmmYmm(double xmm, double ymm)
{
    return SetFields(*this, kXmmYmm, xmm, ymm);
}

bool TdsNcCompD::GetYjidYjidd(int &yjid, int &yjidd) const
{
    return GetFields(*this, kYjidYjidd, yjid, yjidd);
}

bool TdsNcCompD::SetYjidYjidd(int yjid, int yjidd)
{
    return SetFields(*this, kYjidYjidd, yjid, yjidd);
}

bool TdsNcCompD::GetStudyPause(QString &study, QString &pause) const
{
    return GetFields(*this, kStudyPause, study, pause);
}

bool TdsNcCompD::GetStandardIDD(int &standardIdd) const
{
    return GetFields(*this, {"StandardIDD"}, standardIdd);
}

bool TdsNcCompD::SetStandardIDD(int standardIdd)
{
    return SetFields(*this, {"StandardIDD"}, standardIdd);
}

bool TdsNcCompD::SetHint(const QString &hint)
{
    return SetFields(*this, {"Hint"}, hint);
}
