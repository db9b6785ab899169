#pragma once
// Stream NcCompM of a program file: one row per component placed on a board side, with its type,
// name, location, position, size at the resolution mmvsp1, flags ("Y"/"N" texts), standard, mark,
// block and code kind. Key YJID. The open program's table is change-tracked; the working copy of the
// current side's components is not.

#include "foundation/store/DataSetRW.h"

#include <QString>

#include <atomic>

// The camera resolution in pixels per mm (50, 66.67, 100 or 40 by the resolution index), set by the
// machine settings. Sizes stored at another resolution are rescaled to it on reading.
extern std::atomic<double> gPixelsPerMm;

// size x toPixelsPerMm / fromPixelsPerMm rounded half to even; false (size untouched) when the
// result is no integer.
bool RescaleSize(int &size, double toPixelsPerMm, double fromPixelsPerMm);

class TdsNcCompM : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    bool GetCompTypeID(QString &compTypeId) const;
    bool SetCompTypeID(const QString &compTypeId);
    bool GetStandardID(int &standardId) const;
    bool SetStandardID(int standardId);
    bool GetYJID(int &yjid) const;
    bool SetYJID(int yjid);
    bool GetSizeAngleName(int &width1, int &height1, int &jd, QString &compName, QString &loc) const;
    bool SetSizeAngleName(int width1, int height1, int jd, const QString &compName, const QString &loc);
    // As GetSizeAngleName, with the sizes rescaled from the resolution r to gPixelsPerMm when r is
    // above 0 and differs from it. The result is that of the plain getter.
    bool GetSizeAngleNameScaled(int &width1, int &height1, double r, int &jd, QString &compName,
                                QString &loc) const;
    bool GetJt0(int &jt0) const;
    bool SetJt0(int jt0);
    bool GetJt90(int &jt90) const;
    bool SetJt90(int jt90);
    // The three flags as stored ("Y"/"N").
    bool GetStudyPauseMask(QString &study, QString &pause, QString &mask) const;
    bool SetStudyPauseMask(const QString &study, const QString &pause, const QString &mask);
    bool GetItem(QString &item) const;
    bool SetItem(const QString &item);
    bool GetXmmYmm(double &xmm, double &ymm) const;
    bool SetXmmYmm(double xmm, double ymm);
    bool GetMarkID(int &markId) const;
    bool SetMarkID(int markId);
    bool GetCADBzName(QString &cadBzName) const;
    bool SetCADBzName(const QString &cadBzName);
    bool GetSideName(QString &sideName) const;
    bool SetSideName(const QString &sideName);
    // True only for "Y"; written "Y" or "N".
    bool GetJg(bool &jg) const;
    bool SetJg(bool jg);
    bool GetMmvsp1(double &mmvsp1) const;
    bool SetMmvsp1(double mmvsp1);
    bool GetPadSize(int &padWidth, int &padHeight) const;
    bool SetPadSize(int padWidth, int padHeight);
    bool GetBlockID(int &blockId) const;
    bool SetBlockID(int blockId);
    bool GetCodeType(int &codeType) const;
    bool SetCodeType(int codeType);
};
