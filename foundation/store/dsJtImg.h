#pragma once
// Stream JtNG of a board result file (.NG): the field pictures kept with the result, one row per
// field with its number, position in mm and picture (JPEG of quality 50).

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

class TdsJtImg : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    static constexpr int kJpegQuality = 50;

    bool CreateTable();

    bool GetJtImg(Bitmap24 &jtImg) const;
    bool SetJtImg(const Bitmap24 &jtImg);
    bool SetJtID(int jtId);
    bool SetPosition(double xmm, double ymm);
};
