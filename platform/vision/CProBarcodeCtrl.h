#pragma once
// Stand-ins for the bar-code reader controls (linear, Data Matrix, QR, PDF417) and their manager, read
// with ZXing-cpp. A reader keeps every property its callers set; those with a meaning here are
// applied: DecodingEnabled, LightCode and AutoLightDark (polarity: dark on light, light on dark or
// both), AutoOrientation (codes turned by a quarter), CheckCharEnabled (check digits of Code 39 and
// 2/5 Interleaved), type_ (the linear symbologies) and ThreshType (0 a fixed threshold, else a local
// one). The others are kept for the callers only. A reader decodes the picture of a CProImageCtrl
// and keeps its results until they are cleared or replaced. An object is used by one thread at a time.

#include "platform/vision/CProControls.h"

#include <string>
#include <vector>

namespace VisionLib {

class CProBarcodeCtrl
{
public:
    virtual ~CProBarcodeCtrl() = default;

    bool DecodingEnabled = true;
    int ImageType = 0;
    bool LightCode = false;    // the code is printed light on dark
    bool AutoLightDark = true; // both polarities are tried
    int ThreshCalc = 1;
    int ThreshNumHorzBlocks = 8;
    int ThreshNumVertBlocks = 8;
    int ThreshType = 1;
    int ThreshValue = 128;

    // Drops the results of the last decoding.
    void ClearResults() { m_results.clear(); }
    // Reads the picture of the image object; the results replace those of the last decoding. True
    // when at least one code was read. Raises VisionError for an image object without a picture.
    bool Decode(const CProImageCtrl &image);
    int NumResults() const { return static_cast<int>(m_results.size()); }
    // Text of a result; raises VisionError for an index out of range.
    std::string ResultText(int index) const;

protected:
    // The ZXing formats and the settings of this reader's kind.
    virtual int Formats() const = 0;
    virtual bool TryRotate() const { return true; }
    virtual bool CheckChar() const { return false; }

private:
    std::vector<std::string> m_results;
};

class CProBarcodeLinearCtrl : public CProBarcodeCtrl
{
public:
    // Symbology bits: 1 Code 39, 2 Code 128, 4 2/5 Interleaved, 8 Codabar, 16 EAN-13, 32 EAN-8,
    // 64 UPC-A, 128 UPC-E, 256 Code 93, 32768 DataBar; other bits are kept without a meaning here.
    static constexpr int kCode39 = 1, kCode128 = 2, kInterleaved25 = 4, kCodabar = 8, kEan13 = 16, kEan8 = 32,
                         kUpcA = 64, kUpcE = 128, kCode93 = 256, kDataBar = 32768;
    int type_ = 33279;
    bool AutoOrientation = true;
    bool CheckCharEnabled = false;
    int ContrastMinLevel = 50;
    int ContrastRange = 1;
    double Orientation = 0.0;

protected:
    int Formats() const override;
    bool TryRotate() const override { return AutoOrientation; }
    bool CheckChar() const override { return CheckCharEnabled; }
};

class CProBarcodeMatrixCtrl : public CProBarcodeCtrl
{
public:
    bool AutoCellSize = true;
    bool AutoMatrixSize = true;
    int CellSize = 10;
    bool MatrixQualityEnabled = false;

protected:
    int Formats() const override;
};

class CProBarcodeQRCtrl : public CProBarcodeCtrl
{
public:
    bool AutoCellSize = true;
    bool AutoMatrixSize = true;
    bool AutoModelType = true;
    int CellSize = 10;
    int MatrixSize = 0;
    int ModelType = 0;

protected:
    int Formats() const override;
};

class CProBarcodePDF417Ctrl : public CProBarcodeCtrl
{
public:
    bool AutoMatrixSize = true;

protected:
    int Formats() const override;
};

// The manager of the controls: the error state of the last call.
class CProErrorCtrl
{
public:
    void ResetError() { m_error.clear(); }
    void SetError(const std::string &text) { m_error = text; }
    bool HasError() const { return !m_error.empty(); }
    const std::string &ErrorText() const { return m_error; }

private:
    std::string m_error;
};

} // namespace VisionLib
