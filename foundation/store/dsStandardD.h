#pragma once
// Table StandardD: one row per window of a standard (key StandardIdd), detail of StandardM by
// StandardID. Each window points at its image and parameter record in StandardImg by ImgId.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsStandardD : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();
    bool GetStandardIdIdd(int &standardId, int &standardIdd) const;
    bool SetStandardIdIdd(int standardId, int standardIdd);
    bool GetImgPlacement(int &imgId, int &left, int &top, int &angle) const;
    bool SetImgPlacement(int imgId, int left, int top, int angle);
    // StandardOrLink: "Register", or "Link to:" and the window whose image is shared.
    bool GetNameAndLink(QString &compDName, QString &standardOrLink) const;
    bool SetNameAndLink(const QString &compDName, const QString &standardOrLink);
    bool GetGP(int &gp) const;
    bool SetGP(int gp);
    bool GetDeriveFlag(bool &derived) const;
    bool SetDeriveFlag(bool derived);
    bool GetCreateTime(double &createTime) const;
    bool SetCreateTime(double createTime);
};
