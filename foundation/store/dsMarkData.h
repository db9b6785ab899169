#pragma once
// Stream MarkData of a program file: fiducial mark pairs (marks 1 and 2 of each board of a panel)
// with their pictures and limits, the board rectangle and the board-code window. Key MarkId,
// filtered by SideName. The object keeps the highest MarkId found when it was loaded.

#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QString>

class TdsMarkData : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    // Loads the table from its container stream and finds the highest MarkId (-1 for no rows). The
    // current row and the scroll handlers are as before afterwards. Container errors pass through.
    void LoadAndFindMaxId();
    int MaxMarkID() const { return m_maxMarkId; }

    bool GetMarkID(int &markId) const;
    bool SetMarkID(int markId);
    // Parameters of mark n (1 or 2; any other n gives false and touches nothing). MxaNew and MxbNew
    // are stored as floats and read rounded.
    bool GetMarkParams(int n, double &mx, double &my, double &markSSFWmm, double &dmp, int &mxaNew,
                       int &mxbNew, int &mnaNew, int &mnbNew) const;
    bool SetMarkParams(int n, double mx, double my, double markSSFWmm, double dmp, int mxaNew, int mxbNew,
                       int mnaNew, int mnbNew);
    // Picture of mark n (a bitmap's own stream); false with an empty picture when there is none.
    bool GetMarkImg(int n, Bitmap24 &picture) const;
    bool SetMarkImg(int n, const Bitmap24 &picture);
    bool GetRect(double &zbx0, double &zby0, double &zbx1, double &zby1) const;
    bool SetRect(double zbx0, double zby0, double zbx1, double zby1);
    bool GetMask(bool &mask) const;
    bool SetMask(bool mask);
    bool GetSideName(QString &sideName) const;
    bool SetSideName(const QString &sideName);
    bool GetMarkLowHigh(int n, int &low, int &high) const;
    bool SetMarkLowHigh(int n, int low, int high);
    // The board-code window. zby3 (a float field) is read rounded. CodeType comes back as -1 when it
    // is outside 0..3 or the window is not usable (CodeW or CodeH 0.01 or less).
    bool GetCodeParams(int &codeType, int &zby3, int &codeBmJD, int &codeNA, int &codeNB, int &codeXA,
                       int &codeXB, double &codeScaleX, double &codeScaleY, double &codeX0, double &codeY0,
                       double &codeW, double &codeH) const;
    bool SetCodeParams(int codeType, int zby3, int codeBmJD, int codeNA, int codeNB, int codeXA, int codeXB,
                       double codeScaleX, double codeScaleY, double codeX0, double codeY0, double codeW,
                       double codeH);
    bool GetMarkMmvsp1(double &mark1Mmvsp1, double &mark2Mmvsp1) const;
    bool SetMarkMmvsp1(double mark1Mmvsp1, double mark2Mmvsp1);
    bool GetCodeLength(int &codeLength) const;
    bool SetCodeLength(int codeLength);

private:
    int m_maxMarkId = -1;
};
