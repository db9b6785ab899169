/*
 * Reads and writes the current component row of NcCompM, and holds the shared resolution
 * gPixelsPerMm with the conversion that NcCompD uses as well. Plain getters and setters pass sizes
 * through unconverted; the scaled getter first reads the row and then converts width and height.
 * Because nothing here ties a size to its resolution, whoever stores sizes has to keep the row's
 * mmvsp1 in step with them.
 */
#include "foundation/store/dsNcCompM.h"

#include "foundation/core/Rounding.h"
#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"

#include <cmath>
#include <limits>

// Holds 50 until the settings assign another value. It is atomic because a plain double read in
// one thread while another writes it would be a data race.
std::atomic<double> gPixelsPerMm{50.0};

namespace {
// CompName is also what TdsNameMaxID::Build reads to find the highest number in use. Storing a
// name through this list does not raise that counter.
const char *const kSizeAngleName[] = {"Width1", "Height1", "Jd", "CompName", "LOC"};
const char *const kStudyPauseMask[] = {"Study", "Pause", "Mask"};
const char *const kXmmYmm[] = {"Xmm", "Ymm"};
const char *const kPadSize[] = {"PadWidth", "PadHeight"};
} // namespace

bool RescaleSize(int &size, double toPixelsPerMm, double fromPixelsPerMm)
{
    // size is promoted to double before the multiplication, so the product cannot overflow an int.
    // Under the default rounding mode halves go to the even number: from 100 to 50 pixels per mm,
    // 75 gives 37.5 and then 38, while 77 gives 38.5 and also 38.
    const double scaled = std::nearbyint(size * toPixelsPerMm / fromPixelsPerMm);
    // Checked while still a double, since converting an out-of-range double to int is undefined.
    // The negated form also catches NaN: with a source resolution of 0, size 0 gives NaN and
    // another size gives infinity, and both return false.
    if (!(scaled >= std::numeric_limits<int>::min() && scaled <= std::numeric_limits<int>::max()))
        return false;
    // The value is already whole, so this step just makes it an int. size is assigned after the
    // check, which keeps it unchanged on failure.
    size = RoundHalfEven(scaled);
    return true;
}

bool TdsNcCompM::CreateTable()
{
    return CreateFromLayout(TheDM().CDSNCCompM);
}

bool TdsNcCompM::GetCompTypeID(QString &compTypeId) const
{
    // TdsNameMaxID::Build compares this text exactly with the CompTypeID of the type rows, so a
    // difference in case or spacing would leave the component out of the name counters.
    return GetFields(*this, {"CompTypeId"}, compTypeId);
}

bool TdsNcCompM::SetCompTypeID(const QString &compTypeId)
{
    return SetFields(*this, {"CompTypeId"}, compTypeId);
}

bool TdsNcCompM::GetStandardID(int &standardId) const
{
    return GetFields(*this, {"StandardId"}, standardId);
}

bool TdsNcCompM::SetStandardID(int standardId)
{
    return SetFields(*this, {"StandardId"}, standardId);
}

bool TdsNcCompM::GetYJID(int &yjid) const
{
    return GetFields(*this, {"YJID"}, yjid);
}

bool TdsNcCompM::SetYJID(int yjid)
{
    return SetFields(*this, {"YJID"}, yjid);
}

bool TdsNcCompM::GetSizeAngleName(int &width1, int &height1, int &jd, QString &compName, QString &loc) const
{
    return GetFields(*this, kSizeAngleName, width1, height1, jd, compName, loc);
}

bool TdsNcCompM::SetSizeAngleName(int width1, int height1, int jd, const QString &compName,
                                  const QString &loc)
{
    // Sizes are stored as given, without conversion from gPixelsPerMm. Sizes held at the current
    // resolution need a matching mmvsp1, or a later scaled read converts them by the wrong factor.
    return SetFields(*this, kSizeAngleName, width1, height1, jd, compName, loc);
}

bool TdsNcCompM::GetSizeAngleNameScaled(int &width1, int &height1, double r, int &jd, QString &compName,
                                        QString &loc) const
{
    const bool result = GetSizeAngleName(width1, height1, jd, compName, loc);
    // One copy serves the comparison and both conversions, so width and height cannot end up at
    // different resolutions.
    const double current = gPixelsPerMm;
    // An r of 0, below 0 or NaN leaves the sizes as stored and keeps the result, whereas
    // TdsNcCompD::GetSizeAngleScaled returns false for it. With r = 100 and a current value of 50,
    // a stored 200 x 80 is returned as 100 x 40.
    if (result && r > 0 && r != current) {
        RescaleSize(width1, current, r);
        RescaleSize(height1, current, r);
    }
    return result;
}

bool TdsNcCompM::GetJt0(int &jt0) const
{
    return GetFields(*this, {"Jt0"}, jt0);
}

bool TdsNcCompM::SetJt0(int jt0)
{
    return SetFields(*this, {"Jt0"}, jt0);
}

bool TdsNcCompM::GetJt90(int &jt90) const
{
    return GetFields(*this, {"Jt90"}, jt90);
}

bool TdsNcCompM::SetJt90(int jt90)
{
    return SetFields(*this, {"Jt90"}, jt90);
}

bool TdsNcCompM::GetStudyPauseMask(QString &study, QString &pause, QString &mask) const
{
    // Raw texts, unlike GetJg, so the caller has to compare with "Y" itself.
    return GetFields(*this, kStudyPauseMask, study, pause, mask);
}

bool TdsNcCompM::SetStudyPauseMask(const QString &study, const QString &pause, const QString &mask)
{
    return SetFields(*this, kStudyPauseMask, study, pause, mask);
}

bool TdsNcCompM::GetItem(QString &item) const
{
    return GetFields(*this, {"Item"}, item);
}

bool TdsNcCompM::SetItem(const QString &item)
{
    return SetFields(*this, {"Item"}, item);
}

bool TdsNcCompM::GetXmmYmm(double &xmm, double &ymm) const
{
    return GetFields(*this, kXmmYmm, xmm, ymm);
}

bool TdsNcCompM::SetXmmYmm(double xmm, double ymm)
{
    return SetFields(*this, kXmmYmm, xmm, ymm);
}

bool TdsNcCompM::GetMarkID(int &markId) const
{
    return GetFields(*this, {"MarkID"}, markId);
}

bool TdsNcCompM::SetMarkID(int markId)
{
    return SetFields(*this, {"MarkID"}, markId);
}

bool TdsNcCompM::GetCADBzName(QString &cadBzName) const
{
    return GetFields(*this, {"CADBzName"}, cadBzName);
}

bool TdsNcCompM::SetCADBzName(const QString &cadBzName)
{
    return SetFields(*this, {"CADBzName"}, cadBzName);
}

bool TdsNcCompM::GetSideName(QString &sideName) const
{
    return GetFields(*this, {"SideName"}, sideName);
}

bool TdsNcCompM::SetSideName(const QString &sideName)
{
    return SetFields(*this, {"SideName"}, sideName);
}

bool TdsNcCompM::GetJg(bool &jg) const
{
    return GetFields(*this, {"Jg"}, YesNo(jg));
}

bool TdsNcCompM::SetJg(bool jg)
{
    return SetFields(*this, {"Jg"}, YesNo(jg));
}

bool TdsNcCompM::GetMmvsp1(double &mmvsp1) const
{
    return GetFields(*this, {"mmvsp1"}, mmvsp1);
}

bool TdsNcCompM::SetMmvsp1(double mmvsp1)
{
    return SetFields(*this, {"mmvsp1"}, mmvsp1);
}

bool TdsNcCompM::GetPadSize(int &padWidth, int &padHeight) const
{
    // Returned as stored; gPixelsPerMm plays no part here, unlike in GetSizeAngleNameScaled.
    return GetFields(*this, kPadSize, padWidth, padHeight);
}

bool TdsNcCompM::SetPadSize(int padWidth, int padHeight)
{
    return SetFields(*this, kPadSize, padWidth, padHeight);
}

bool TdsNcCompM::GetBlockID(int &blockId) const
{
    return GetFields(*this, {"BlockID"}, blockId);
}

bool TdsNcCompM::SetBlockID(int blockId)
{
    return SetFields(*this, {"BlockID"}, blockId);
}

bool TdsNcCompM::GetCodeType(int &codeType) const
{
    return GetFields(*this, {"CodeType"}, codeType);
}

bool TdsNcCompM::SetCodeType(int codeType)
{
    return SetFields(*this, {"CodeType"}, codeType);
}
