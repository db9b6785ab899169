#pragma once
// Stream ProgSide of a program file: one row per board side ("A" to "D") with the board rectangle,
// the side's mark parameters, its pictures (a bitmap and a JPEG side picture with its scale) and the
// per-side inspection settings: red glue, board kind, copper reference, background colours,
// board-code window and stop position.

#include "foundation/core/DateTime.h"
#include "foundation/store/DataSetRW.h"
#include "vision/Bitmap24.h"

#include <QByteArray>
#include <QString>

#include <array>

// BackR1, BackG1, BackB1, BackR2, BackG2, BackB2, BackR3, BackG3, BackB3, BackYz in this order.
using BackColorValues = std::array<double, 10>;

class TdsProgSide : public TDataSetRW
{
public:
    using TDataSetRW::TDataSetRW;

    bool CreateTable();

    bool GetSideName(QString &sideName) const;
    bool SetSideName(const QString &sideName);
    // Side origin and board size in mm, and whether the camera positions lie inside the board.
    bool GetBoardRect(double &zbx0, double &zby0, double &pcbWidthMm, double &pcbHeightMm,
                      bool &jtInnerFlag) const;
    bool SetBoardRect(double zbx0, double zby0, double pcbWidthMm, double pcbHeightMm, bool jtInnerFlag);
    // MxaNew and MxbNew are stored as floats and read rounded; the mask is stored "Y" or "N".
    bool GetMarkParams(double &mx, double &my, double &markSSFWmm, double &dmp, int &mxaNew, int &mxbNew,
                       int &mnaNew, int &mnbNew, bool &mask) const;
    bool SetMarkParams(double mx, double my, double markSSFWmm, double dmp, int mxaNew, int mxbNew,
                       int mnaNew, int mnbNew, bool mask);
    // The side bitmap (a bitmap's own stream).
    bool GetImg(Bitmap24 &picture) const;
    bool SetImg(const Bitmap24 &picture);
    // The side picture; false with an empty picture when there is none or it does not decode.
    bool GetSlt(Bitmap24 &picture) const;
    // The side picture's JPEG bytes as stored; false (jpeg untouched) when there is none.
    bool GetSltJpeg(QByteArray &jpeg) const;
    // Stores the picture unscaled as JPEG of quality 85.
    bool SetSlt(const Bitmap24 &picture);
    // The side picture at its stored scale: scale := sltbl, the picture resized by it, and the
    // resulting pixels per mm over the board size. False (picture emptied) when there is no picture
    // or the stored scale is refused (scale then untouched); a picture that cannot be made leaves the
    // outputs as far as they got and still gives true.
    bool GetScaledSlt(double &scale, Bitmap24 &picture, double &pixelsPerMm) const;
    bool SetSltbl(double sltbl);
    // The side-picture scales the program editor sets (its display scale of 1 to 100 %), and 0 for
    // a scale never set. A stored scale sizes the picture made from it, so others are refused.
    static constexpr double kMinSltbl = 0.01;
    static constexpr double kMaxSltbl = 1.0;
    static bool IsSltblAllowed(double sltbl);
    // False, with the first such side's name, when a row of the table holds a refused scale.
    bool SltblsAllowed(QString &sideName);
    // Bytes of the stored side picture; 0 when the table has no rows.
    int GetSltSize() const;
    // Writes the stored JPEG bytes to the file (replaced whole); false without rows or on a write error.
    bool SaveSltToFile(const QString &fileName) const;
    bool SetUseDateTime(TDateTime useDateTime);
    bool GetRedParams(double &fz, int &redMaxYz, double &redArea) const;
    bool SetRedParams(double fz, int redMaxYz, double redArea);
    // Board kind: 0 PCBA, 1 RedGlue, 2 Ring, 3 Solder, 4 WaveCrest.
    bool GetAppliModelID(int &appliModelId) const;
    bool SetAppliModelID(int appliModelId);
    bool GetCopperParams(double &cuR, double &cuG, double &cuB, double &cuFz, double &cuArea) const;
    bool SetCopperParams(double cuR, double cuG, double cuB, double cuFz, double cuArea);
    bool GetWhitePara(int &whitePara) const;
    bool SetWhitePara(int whitePara);
    bool GetMmvsp1(double &mmvsp1) const;
    bool SetMmvsp1(double mmvsp1);
    bool GetBackColors(BackColorValues &colors) const;
    bool SetBackColors(const BackColorValues &colors);
    bool GetCodeNaBmJd(int &codeNA, int &codeBmJD) const;
    bool SetCodeNaBmJd(int codeNA, int codeBmJD);
    bool GetCodeType(int &codeType) const;
    bool SetCodeType(int codeType);
    bool GetCodeLength(int &codeLength) const;
    bool SetCodeLength(int codeLength);
    bool GetInputRelateCode(bool &inputRelateCode) const;
    bool SetInputRelateCode(bool inputRelateCode);
    bool GetYJOfsetPercent(int &percent) const;
    bool SetYJOfsetPercent(int percent);
    bool GetStopXY(double &stopXmm, double &stopYmm) const;
    bool SetStopXY(double stopXmm, double stopYmm);
};
