#pragma once
// The header stream DSODF.CDS of an offline data file (.ODF): one row per side with the machine
// model, board kind, camera and tile sizes, board rectangle, program names and a side thumbnail.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QByteArray>
#include <QString>

class TdsODF : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    bool SetModes(int aoiModeId, int applicationMode, int resolvingPower);
    bool GetVideoViewSize(int &videoWidth, int &videoHeight, int &viewWidth, int &viewHeight) const;
    bool SetVideoViewSize(int videoWidth, int videoHeight, int viewNx, int viewNy, int viewWidth,
                          int viewHeight);
    bool GetViewNxNy(int &viewNx, int &viewNy) const;
    bool GetProgSideInfo(QString &progTypeId, QString &progName, QString &sideName, double &trackWidthMm,
                         double &pcbX0, double &pcbY0, double &pcbWidthMm, double &pcbHeightMm) const;
    bool SetProgSideInfo(const QString &progTypeId, const QString &progName, const QString &sideName,
                         double trackWidthMm, double pcbX0, double pcbY0, double pcbWidthMm,
                         double pcbHeightMm);
    // Decodes the thumbnail into the picture when one is stored; otherwise (or when it does not
    // decode) the picture stays as it was. True whenever the table has rows.
    bool GetSlt(Bitmap24 &picture) const;
    // Stores JPEG bytes as they are, without encoding again.
    bool SetSlt(const QByteArray &jpeg);
    // 0 when the header was written before the field existed.
    bool GetExpandPixel(int &expandPixel) const;
    bool SetExpandPixel(int expandPixel);
};
