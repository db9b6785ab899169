#pragma once
// Stream FrameNG of a board result file (.NG): one row per NG inspection window, with its place,
// size and angle, measured offsets and deviation, NG texts, the standard picture and the picture
// on the board (both JPEG), and the check's measured counts and values. XA and XB are exact
// decimals with four digits after the point.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QString>

class TdsFrameNG : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    // JPEG quality of the pictures the setters encode.
    static constexpr int kJpegQuality = 50;

    bool CreateTable();

    bool GetWindow(QString &loc, QString &bzname, int &width, int &height, int &angle, double &xmm,
                   double &ymm) const;
    bool SetWindow(const QString &loc, const QString &bzname, int width, int height, int angle, double xmm,
                   double ymm);
    bool GetIds(int &yjid, int &yjidd) const;
    bool SetIds(int yjid, int yjidd);
    // False when either picture is missing (that one comes back empty).
    bool GetImages(Bitmap24 &bzImg, Bitmap24 &ngImg) const;
    bool SetImages(const Bitmap24 &bzImg, const Bitmap24 &ngImg);
    bool GetMQJD(int &mqjd) const;
    bool SetMQJD(int mqjd);
    bool GetDeviation(double &dx, double &dy, double &dAngle, double &wcfw) const;
    bool SetDeviation(double dx, double dy, double dAngle, double wcfw);
    bool GetNGResult(QString &ngResult) const;
    bool SetNGResult(const QString &ngResult);
    // Offsets and angle before correction, measured deviation and NG type ("OK" once confirmed good).
    bool GetDeviation0(double &dx0, double &dy0, double &dAngle0, double &cy, QString &ngType) const;
    bool SetDeviation0(double dx0, double dy0, double dAngle0, double cy, const QString &ngType);
    bool GetJtPxPy(double &jtPx, double &jtPy) const;
    bool SetJtPxPy(double jtPx, double jtPy);
    // Tolerant: outputs unchanged when an older result file lacks the fields. XA and XB are stored
    // rounded to four digits after the point.
    bool GetNaNbXaXb(int &na, int &nb, double &xa, double &xb) const;
    bool SetNaNbXaXb(int na, int nb, double xa, double xb);
    bool SetOffsetPercent(int offsetPercent);
};
