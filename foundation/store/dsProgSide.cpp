#include "foundation/store/dsProgSide.h"

#include "foundation/core/Rounding.h"
#include "foundation/store/DM.h"
#include "foundation/store/TableAccess.h"
#include "platform/storage/SafeFileReplace.h"
#include "vision/BitmapPrimitives.h"
#include "vision/PictureCodecs.h"

#include <QLoggingCategory>

#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcProgSide, "aoi.store")

namespace {
const char *const kBoardRect[] = {"Zbx0", "Zby0", "PcbWidthMm", "PcbHeightMm", "JtInnerFlag"};
const char *const kMarkParams[] = {"Mx",     "my",     "MarkSSFWmm", "Dmp", "MxaNew",
                                   "MxbNew", "MnaNew", "MnbNew",     "Mask"};
const char *const kRedParams[] = {"FZ", "RedMaxYz", "RedArea"};
const char *const kCopperParams[] = {"CuR", "CuG", "CuB", "CuFz", "CuArea"};
const char *const kBackColors[] = {"BackR1", "BackG1", "BackB1", "BackR2", "BackG2",
                                   "BackB2", "BackR3", "BackG3", "BackB3", "BackYz"};
const char *const kCodeNaBmJd[] = {"CodeNA", "CodeBmJD"};
const char *const kStopXY[] = {"StopXmm", "StopYmm"};
const char *const kScaledSlt[] = {"sltbl", "slt", "PcbWidthMm", "PcbHeightMm"};
} // namespace

bool TdsProgSide::CreateTable()
{
    return CreateFromLayout(TheDM().CDSProgSide);
}

bool TdsProgSide::GetSideName(QString &sideName) const
{
    return GetFields(*this, {"SideName"}, sideName);
}

bool TdsProgSide::SetSideName(const QString &sideName)
{
    return SetFields(*this, {"SideName"}, sideName);
}

bool TdsProgSide::GetBoardRect(double &zbx0, double &zby0, double &pcbWidthMm, double &pcbHeightMm,
                               bool &jtInnerFlag) const
{
    return GetFields(*this, kBoardRect, zbx0, zby0, pcbWidthMm, pcbHeightMm, jtInnerFlag);
}

bool TdsProgSide::SetBoardRect(double zbx0, double zby0, double pcbWidthMm, double pcbHeightMm,
                               bool jtInnerFlag)
{
    return SetFields(*this, kBoardRect, zbx0, zby0, pcbWidthMm, pcbHeightMm, jtInnerFlag);
}

bool TdsProgSide::GetMarkParams(double &mx, double &my, double &markSSFWmm, double &dmp, int &mxaNew,
                                int &mxbNew, int &mnaNew, int &mnbNew, bool &mask) const
{
    return GetFields(*this, kMarkParams, mx, my, markSSFWmm, dmp, mxaNew, mxbNew, mnaNew, mnbNew,
                     YesNo(mask));
}

bool TdsProgSide::SetMarkParams(double mx, double my, double markSSFWmm, double dmp, int mxaNew, int mxbNew,
                                int mnaNew, int mnbNew, bool mask)
{
    return SetFields(*this, kMarkParams, mx, my, markSSFWmm, dmp, mxaNew, mxbNew, mnaNew, mnbNew,
                     YesNo(mask));
}

bool TdsProgSide::GetImg(Bitmap24 &picture) const
{
    return GetFields(*this, {"Img"}, Bmp(picture));
}

bool TdsProgSide::SetImg(const Bitmap24 &picture)
{
    return SetFields(*this, {"Img"}, Bmp(picture));
}

bool TdsProgSide::GetSlt(Bitmap24 &picture) const
{
    return GetFields(*this, {"slt"}, Jpeg(picture));
}

bool TdsProgSide::GetSltJpeg(QByteArray &jpeg) const
{
    QByteArray stored;
    if (!GetFields(*this, {"slt"}, stored) || !HoldsPicture(stored))
        return false;
    jpeg = stored;
    return true;
}

bool TdsProgSide::SetSlt(const Bitmap24 &picture)
{
    return SetFields(*this, {"slt"}, Jpeg(picture, 85));
}

bool TdsProgSide::GetScaledSlt(double &scale, Bitmap24 &picture, double &pixelsPerMm) const
{
    double sltbl = 0, widthMm = 0, heightMm = 0;
    QByteArray jpeg;
    if (!GetFields(*this, kScaledSlt, sltbl, jpeg, widthMm, heightMm))
        return false;
    if (!IsSltblAllowed(sltbl)) {
        qCWarning(lcProgSide) << "Side picture scale refused:" << sltbl;
        picture = Bitmap24();
        return false;
    }
    scale = sltbl;
    if (!HoldsPicture(jpeg)) {
        picture = Bitmap24();
        return false;
    }
    try {
        Bitmap24 work;
        if (!DecodeJpeg(jpeg, work))
            return true;
        const double width = work.Width() * scale, height = work.Height() * scale;
        // Sizes that no integer can hold (a scale that is not a number included) make no picture.
        if (!(std::abs(width) < 2e9 && std::abs(height) < 2e9))
            return true;
        Bitmap24 scaled(RoundHalfEven(width), RoundHalfEven(height));
        StretchBitmap(work, scaled);
        picture = scaled;
        // A board without a size has no resolution to give.
        if (widthMm != 0 && heightMm != 0)
            pixelsPerMm = (picture.Width() / widthMm + picture.Height() / heightMm) / 2;
    } catch (const std::exception &error) {
        qCWarning(lcProgSide) << "Side picture cannot be scaled:" << error.what();
    }
    return true;
}

bool TdsProgSide::SetSltbl(double sltbl)
{
    return SetFields(*this, {"sltbl"}, sltbl);
}

bool TdsProgSide::IsSltblAllowed(double sltbl)
{
    constexpr double kSlack = 1e-9;
    return sltbl == 0 || (sltbl >= kMinSltbl - kSlack && sltbl <= kMaxSltbl + kSlack);
}

bool TdsProgSide::SltblsAllowed(QString &sideName)
{
    if (!HasRecords())
        return true;
    AllRows all(*this);
    for (First(); !Eof(); Next()) {
        double sltbl = 0;
        GetFields(*this, {"sltbl"}, sltbl);
        if (!IsSltblAllowed(sltbl)) {
            GetSideName(sideName);
            return false;
        }
    }
    return true;
}

int TdsProgSide::GetSltSize() const
{
    QByteArray jpeg;
    GetFields(*this, {"slt"}, jpeg);
    return int(jpeg.size());
}

bool TdsProgSide::SaveSltToFile(const QString &fileName) const
{
    QByteArray jpeg;
    if (!GetFields(*this, {"slt"}, jpeg))
        return false;
    QString error;
    if (ReplaceFileContents(fileName, jpeg, &error))
        return true;
    qCWarning(lcProgSide) << "Side picture not written to" << fileName << error;
    return false;
}

bool TdsProgSide::SetUseDateTime(TDateTime useDateTime)
{
    return SetFields(*this, {"UseDateTime"}, useDateTime);
}

bool TdsProgSide::GetRedParams(double &fz, int &redMaxYz, double &redArea) const
{
    return GetFields(*this, kRedParams, fz, redMaxYz, redArea);
}

bool TdsProgSide::SetRedParams(double fz, int redMaxYz, double redArea)
{
    return SetFields(*this, kRedParams, fz, redMaxYz, redArea);
}

bool TdsProgSide::GetAppliModelID(int &appliModelId) const
{
    return GetFields(*this, {"AppliModelID"}, appliModelId);
}

bool TdsProgSide::SetAppliModelID(int appliModelId)
{
    return SetFields(*this, {"AppliModelID"}, appliModelId);
}

bool TdsProgSide::GetCopperParams(double &cuR, double &cuG, double &cuB, double &cuFz, double &cuArea) const
{
    return GetFields(*this, kCopperParams, cuR, cuG, cuB, cuFz, cuArea);
}

bool TdsProgSide::SetCopperParams(double cuR, double cuG, double cuB, double cuFz, double cuArea)
{
    return SetFields(*this, kCopperParams, cuR, cuG, cuB, cuFz, cuArea);
}

bool TdsProgSide::GetWhitePara(int &whitePara) const
{
    return GetFields(*this, {"WhitePara"}, whitePara);
}

bool TdsProgSide::SetWhitePara(int whitePara)
{
    return SetFields(*this, {"WhitePara"}, whitePara);
}

bool TdsProgSide::GetMmvsp1(double &mmvsp1) const
{
    return GetFields(*this, {"mmvsp1"}, mmvsp1);
}

bool TdsProgSide::SetMmvsp1(double mmvsp1)
{
    return SetFields(*this, {"mmvsp1"}, mmvsp1);
}

bool TdsProgSide::GetBackColors(BackColorValues &colors) const
{
    return GetFields(*this, kBackColors, colors);
}

// Written only while the row is being edited, like every other setter: outside edit state the
// dataset refuses field writes.
bool TdsProgSide::SetBackColors(const BackColorValues &colors)
{
    return SetFields(*this, kBackColors, colors);
}

bool TdsProgSide::GetCodeNaBmJd(int &codeNA, int &codeBmJD) const
{
    return GetFields(*this, kCodeNaBmJd, codeNA, codeBmJD);
}

bool TdsProgSide::SetCodeNaBmJd(int codeNA, int codeBmJD)
{
    return SetFields(*this, kCodeNaBmJd, codeNA, codeBmJD);
}

bool TdsProgSide::GetCodeType(int &codeType) const
{
    return GetFields(*this, {"CodeType"}, codeType);
}

bool TdsProgSide::SetCodeType(int codeType)
{
    return SetFields(*this, {"CodeType"}, codeType);
}

bool TdsProgSide::GetCodeLength(int &codeLength) const
{
    return GetFields(*this, {"CodeLength"}, codeLength);
}

bool TdsProgSide::SetCodeLength(int codeLength)
{
    return SetFields(*this, {"CodeLength"}, codeLength);
}

bool TdsProgSide::GetInputRelateCode(bool &inputRelateCode) const
{
    return GetFields(*this, {"InputRelateCode"}, inputRelateCode);
}

bool TdsProgSide::SetInputRelateCode(bool inputRelateCode)
{
    return SetFields(*this, {"InputRelateCode"}, inputRelateCode);
}

bool TdsProgSide::GetYJOfsetPercent(int &percent) const
{
    return GetFields(*this, {"YJOfsetPercent"}, percent);
}

bool TdsProgSide::SetYJOfsetPercent(int percent)
{
    return SetFields(*this, {"YJOfsetPercent"}, percent);
}

bool TdsProgSide::GetStopXY(double &stopXmm, double &stopYmm) const
{
    return GetFields(*this, kStopXY, stopXmm, stopYmm);
}

bool TdsProgSide::SetStopXY(double stopXmm, double stopYmm)
{
    return SetFields(*this, kStopXY, stopXmm, stopYmm);
}
