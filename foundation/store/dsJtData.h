#pragma once
// Stream MarkJT0 of a program file: one row per camera position of a side, with the position of the
// field centre, its reference flag (position, search range, limits, colour settings, picture) and the
// code component tied to it.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QString>

class TdsJtData : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    // The side of the current row; an empty text when the table has no rows.
    void GetSideName(QString &sideName) const;
    bool SetSideName(const QString &sideName);
    bool GetJt(int &jt) const;
    bool SetJt(int jt);
    bool GetXmmYmm(double &xmm, double &ymm) const;
    bool SetXmmYmm(double xmm, double ymm);
    bool SetInnerID(int innerId);
    // The flag picture (a bitmap's own stream); false with an empty picture when there is none.
    bool GetImg(Bitmap24 &picture) const;
    bool SetImg(const Bitmap24 &picture);
    // Flag position and search range in mm; the mask ("Y" = used for precise positioning).
    bool GetMarkPosition(double &mx, double &my, double &markSSFWmm, bool &mask) const;
    bool SetMarkPosition(double mx, double my, double markSSFWmm, bool mask);
    // Tolerance, contrast and brightness (stored as floats, read rounded), channels and colour mode.
    bool GetMarkLimits(double &dmp, int &mxaNew, int &mxbNew, int &mnaNew, int &mnbNew) const;
    bool SetMarkLimits(double dmp, int mxaNew, int mxbNew, int mnaNew, int mnbNew);
    // Older files lack ManualSet: the value then stays as it was and the result is still true.
    bool GetManualSet(bool &manualSet) const;
    bool SetManualSet(bool manualSet);
    bool GetCodeYJID(int &codeYjid) const;
    bool SetCodeYJID(int codeYjid);
};
