#pragma once
// Stream NcCompD of a program file: one row per inspection window of a component (detail of
// NcCompM by YJID), with its kind, flags ("Y"/"N" texts), standard image, position and size in pixels
// of the component's resolution. Key YJIDD.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsNcCompD : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    // Jx, NeedInspect and IsBody as stored texts.
    bool GetWindowInfo(QString &jx, QString &inspectKind, QString &needInspect, QString &isBody, QString &loc,
                       int &imgId) const;
    bool SetWindowInfo(const QString &jx, const QString &inspectKind, const QString &needInspect,
                       const QString &isBody, const QString &loc, int imgId);
    // Jx, NeedInspect and IsBody true only for "Y".
    bool GetWindowFlags(bool &jx, bool &needInspect, bool &isBody, QString &inspectKind, QString &loc,
                        int &imgId) const;
    bool GetSizeAngle(int &width1, int &height1, int &jd) const;
    bool SetSizeAngle(int width1, int height1, int jd);
    // The sizes stored at the resolution r, rescaled to gPixelsPerMm. r equal to it: as stored; r not
    // above 0: false with the stored sizes.
    bool GetSizeAngleScaled(int &width1, int &height1, double r, int &jd) const;
    // Stores the sizes rescaled from gPixelsPerMm to the resolution r. False (nothing written) when
    // not editing or when a rescaled size is no integer.
    bool SetSizeAngleScaled(int width1, int height1, int jd, double r);
    bool GetXmmYmm(double &xmm, double &ymm) const;
    bool SetXmmYmm(double xmm, double ymm);
    bool GetYjidYjidd(int &yjid, int &yjidd) const;
    bool SetYjidYjidd(int yjid, int yjidd);
    bool GetStudyPause(QString &study, QString &pause) const;
    bool GetStandardIDD(int &standardIdd) const;
    bool SetStandardIDD(int standardIdd);
    bool SetHint(const QString &hint);
};
