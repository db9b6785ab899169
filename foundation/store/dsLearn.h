#pragma once
// Learning records, in memory and in learn-queue files: one row per inspected window that may be
// taught into its standard, with the cut pictures, the measured result and the check's parameters.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QString>

class TdsLearn : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    // The cut window, the inspected picture and the standard picture (each a bitmap's own stream);
    // false when one of them is missing (that one comes back empty).
    bool GetImages(Bitmap24 &ysDct, Bitmap24 &dcImage, Bitmap24 &bzImage) const;
    bool SetImages(const Bitmap24 &ysDct, const Bitmap24 &dcImage, const Bitmap24 &bzImage);
    // Angle, x and y offset, measured difference and tolerance.
    bool GetCurResult(double &curJd, double &curDx, double &curDy, double &curCy, double &curWcfw) const;
    bool SetCurResult(double curJd, double curDx, double curDy, double curCy, double curWcfw);
    bool GetDpxDpyTxJd(double &dpx, double &dpy, int &txJd) const;
    bool SetDpxDpyTxJd(double dpx, double dpy, int txJd);
    bool GetAreaResults(int &snId, int &fzOffset, int &widthOffset, int &heightOffset, double &snAreaBz,
                        double &snAreaWcfw, double &snAreaResult, double &snAreaCy,
                        double &cuAreaResult) const;
    bool SetAreaResults(int snId, int fzOffset, int widthOffset, int heightOffset, double snAreaBz,
                        double snAreaWcfw, double snAreaResult, double snAreaCy, double cuAreaResult);
    bool GetBfhParams(int &bfhfz, int &bfhGrayfz, int &bfhGraydiff, int &bfhSolderRange, int &bfhPin,
                      int &bfhSolderHole) const;
    bool SetBfhParams(int bfhfz, int bfhGrayfz, int bfhGraydiff, int bfhSolderRange, int bfhPin,
                      int bfhSolderHole);
    bool GetBfhOptions(int &bfhBrightfz, int &bfhHoleAdjust, bool &bfhAutoPickup, bool &bfhFootFn,
                       bool &bfhFootFree) const;
    bool SetBfhOptions(int bfhBrightfz, int bfhHoleAdjust, bool bfhAutoPickup, bool bfhFootFn,
                       bool bfhFootFree);
    bool GetYjMmvsp1(double &yjMmvsp1) const;
    bool SetYjMmvsp1(double yjMmvsp1);
    bool GetNames(QString &mCompName, QString &dImgName, QString &curInspectKind) const;
    bool SetNames(const QString &mCompName, const QString &dImgName, const QString &curInspectKind);
    bool GetStandardRefs(int &standardId, int &imgId, int &bzGp, int &stdImgDataLength, int &dotJd) const;
    bool SetStandardRefs(int standardId, int imgId, int bzGp, int stdImgDataLength, int dotJd);
    bool GetYjidYjidd(int &yjid, int &yjidd) const;
    bool SetYjidYjidd(int yjid, int yjidd);
    bool GetJTID(int &jtId) const;
    bool SetJTID(int jtId);
    bool GetPositions(int &yjWidth1, int &yjHeight1, double &pxM, double &pyM, double &pxD,
                      double &pyD) const;
    bool SetPositions(int yjWidth1, int yjHeight1, double pxM, double pyM, double pxD, double pyD);
};
