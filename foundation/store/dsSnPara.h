#pragma once
// Stream SnPara of a program file: colour-window parameter sets (colour range per channel, area,
// sample picture), referred to by the SNID of a standard image. Program files of format version 8
// and older have no such stream.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

class TdsSnPara : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    bool GetSnID(int &snId) const;
    bool SetSnID(int snId);
    bool GetColorRange(double &rMin, double &rMax, double &gMin, double &gMax, double &bMin,
                       double &bMax) const;
    bool SetColorRange(double rMin, double rMax, double gMin, double gMax, double bMin, double bMax);
    bool GetArea(double &area) const;
    bool SetArea(double area);
    // The sample picture (a bitmap's own stream); false with an empty picture when there is none.
    bool GetImg(Bitmap24 &picture) const;
    bool SetImg(const Bitmap24 &picture);
};
