#pragma once
// The field pictures of the current board, in memory: one row per camera position with its
// position in mm and its picture (JPEG of quality 100).

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

class TdsJt : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    bool GetJtIdPos(int &jtId, double &xmm, double &ymm) const;
    bool SetJtIdPos(int jtId, double xmm, double ymm);
    // False with an empty picture when none is stored or it does not decode.
    bool GetImg(Bitmap24 &picture) const;
    bool SetImg(const Bitmap24 &picture);
};
