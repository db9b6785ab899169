#include "foundation/store/dsODF.h"

#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"
#include "vision/PictureCodecs.h"

namespace {
const char *const kModes[] = {"AoiModeId", "ApplicationMode", "ResolvingPower"};
const char *const kVideoViewSize[] = {"VideoWidth", "VideoHeight", "ViewWidth", "ViewHeight"};
const char *const kSetVideoViewSize[] = {"VideoWidth", "VideoHeight", "ViewNx",
                                         "ViewNy",     "ViewWidth",   "ViewHeight"};
const char *const kViewNxNy[] = {"ViewNx", "ViewNy"};
const char *const kProgSideInfo[] = {"ProgTypeID", "ProgName", "SideName",   "TrackWidthMm",
                                     "PCBx0",      "PCBy0",    "PCBWidthMm", "PCBHeightMm"};
} // namespace

bool TdsODF::CreateTable()
{
    return CreateFromLayout(TheDM().CDSOFFLineData);
}

bool TdsODF::SetModes(int aoiModeId, int applicationMode, int resolvingPower)
{
    return SetFields(*this, kModes, aoiModeId, applicationMode, resolvingPower);
}

bool TdsODF::GetVideoViewSize(int &videoWidth, int &videoHeight, int &viewWidth, int &viewHeight) const
{
    return GetFields(*this, kVideoViewSize, videoWidth, videoHeight, viewWidth, viewHeight);
}

bool TdsODF::SetVideoViewSize(int videoWidth, int videoHeight, int viewNx, int viewNy, int viewWidth,
                              int viewHeight)
{
    return SetFields(*this, kSetVideoViewSize, videoWidth, videoHeight, viewNx, viewNy, viewWidth,
                     viewHeight);
}

bool TdsODF::GetViewNxNy(int &viewNx, int &viewNy) const
{
    return GetFields(*this, kViewNxNy, viewNx, viewNy);
}

bool TdsODF::GetProgSideInfo(QString &progTypeId, QString &progName, QString &sideName, double &trackWidthMm,
                             double &pcbX0, double &pcbY0, double &pcbWidthMm, double &pcbHeightMm) const
{
    return GetFields(*this, kProgSideInfo, progTypeId, progName, sideName, trackWidthMm, pcbX0, pcbY0,
                     pcbWidthMm, pcbHeightMm);
}

bool TdsODF::SetProgSideInfo(const QString &progTypeId, const QString &progName, const QString &sideName,
                             double trackWidthMm, double pcbX0, double pcbY0, double pcbWidthMm,
                             double pcbHeightMm)
{
    return SetFields(*this, kProgSideInfo, progTypeId, progName, sideName, trackWidthMm, pcbX0, pcbY0,
                     pcbWidthMm, pcbHeightMm);
}

bool TdsODF::GetSlt(Bitmap24 &picture) const
{
    QByteArray jpeg;
    if (!GetFields(*this, {"slt"}, jpeg))
        return false;
    if (HoldsPicture(jpeg))
        DecodeJpeg(jpeg, picture);
    return true;
}

bool TdsODF::SetSlt(const QByteArray &jpeg)
{
    return SetFields(*this, {"slt"}, jpeg);
}

bool TdsODF::GetExpandPixel(int &expandPixel) const
{
    if (HasRecords() && !DataSet().FindField(QStringLiteral("ExpandPixel")))
        expandPixel = 0;
    return GetFieldsTolerant(*this, {"ExpandPixel"}, expandPixel);
}

bool TdsODF::SetExpandPixel(int expandPixel)
{
    return SetFields(*this, {"ExpandPixel"}, expandPixel);
}
