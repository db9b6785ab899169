#pragma once
// Stream YJNG of a board result file (.NG): one row per NG component, with its position, angle,
// names, NG result, the picture of the component on the board and its standard picture (both
// JPEG), the field position and resolution of the picture and the review fields.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QByteArray>
#include <QString>

class TdsYJNG : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    // JPEG quality of the pictures the setters encode.
    static constexpr int kJpegQuality = 50;

    bool CreateTable();

    bool GetBZMImg(Bitmap24 &bzmImg) const;
    // Both pictures; the result is that of the standard picture alone (a missing board picture comes
    // back empty).
    bool GetImages(Bitmap24 &baseImg, Bitmap24 &bzmImg) const;
    // The board picture is encoded at quality 50; the standard picture is stored as the JPEG given.
    // An empty picture or empty bytes clear the field.
    bool SetImages(const Bitmap24 &baseImg, const QByteArray &bzmJpeg);
    // The board picture's JPEG bytes as stored; false with empty bytes when there is no picture.
    bool GetBaseImgJpeg(QByteArray &jpeg) const;
    bool GetPosition(double &yjXmm, double &yjYmm) const;
    bool SetPosition(int jt, double yjXmm, double yjYmm);
    bool GetJt(int &jt) const;
    bool GetComponent(int &yjid, int &standardId, int &txJd, QString &loc, QString &compName,
                      QString &item) const;
    bool SetComponent(int yjid, int standardId, int txJd, const QString &loc, const QString &compName,
                      const QString &item);
    bool GetMQJD(int &mqjd) const;
    bool SetMQJD(int mqjd);
    // The output is cleared first, so an empty table gives an empty text.
    bool GetNGResult(QString &ngResult) const;
    bool SetNGResult(const QString &ngResult);
    bool SetBlockID(int blockId);
    bool GetJtPxPyDctJd(double &jtPx, double &jtPy, double &dctJd) const;
    bool SetJtPxPyDctJd(double jtPx, double jtPy, double dctJd);
    bool GetMmvsp4(double &mmvsp4x, double &mmvsp4y) const;
    bool SetMmvsp4(double mmvsp4x, double mmvsp4y);
    bool GetSize(int &width, int &height) const;
    bool SetSize(int width, int height);
    bool GetMmvsp1(double &mmvsp1) const;
    bool SetMmvsp1(double mmvsp1);
    // Cleared first; an older result file without the field gives an empty text and the guard's result.
    bool GetFirstNGName(QString &firstNgName) const;
    bool SetFirstNGName(const QString &firstNgName);
    // False when an older result file lacks the field.
    bool GetRepaired(bool &repaired) const;
    bool SetRepaired(bool repaired);
};
