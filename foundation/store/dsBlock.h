#pragma once
// Stream Block of a program file: one row per board of a multi-board panel, with its rectangle
// (board mm), angle, counts and size.

#include "foundation/store/DataSetRW.h"

#include <QString>

class TdsBlock : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    // Both x values first, then both y values.
    bool GetRectAngle(double &zbX0, double &zbX1, double &zbY0, double &zbY1, int &angle) const;
    bool SetRectAngle(double zbX0, double zbX1, double zbY0, double zbY1, int angle);
    bool GetBlockID(int &blockId) const;
    bool SetBlockID(int blockId);
    bool GetNgRateCompQty(int &ngRate, int &compQty) const;
    bool SetNgRateCompQty(int ngRate, int compQty);
    bool GetSideName(QString &sideName) const;
    bool SetSideName(const QString &sideName);
    bool GetSideStr(QString &sideStr) const;
    bool GetWidth1Height1(double &width1, double &height1) const;
    bool SetWidth1Height1(double width1, double height1);
};
