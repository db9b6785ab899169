#pragma once
// The two tables of the CAD import: TdsCad holds the raw rows of a CAD text file in 26 text
// columns A to Z; TdsCad1 holds the rows after the columns were assigned (part number, location,
// position, angle, standard name and the link to a standard).

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsCad : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();
};

class TdsCad1 : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    // Both with leading and trailing blanks removed.
    bool GetItemLocation(QString &item, QString &location) const;
    bool SetRow(const QString &item, const QString &location, const QString &cadBzName, double x, double y,
                double jd);
    bool GetCADBzName(QString &cadBzName) const;
    bool SetCADBzName(const QString &cadBzName);
    // The angle to the nearest integer (halves to even).
    bool GetJd(int &jd) const;
    bool SetJd(double jd);
    // "Y" when the row is linked to a standard, "N" otherwise.
    bool GetLinkStus(QString &linkStus) const;
    bool SetLinkStus(const QString &linkStus);
    bool GetXY(double &x, double &y) const;
    bool SetXY(double x, double y);
};
