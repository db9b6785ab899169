/*
 * Holds one active set of code readers and gives each reader its settings. TheCodeReaders looks up
 * the registered set on each call and falls back to a local one, so a change through
 * SetCodeReaders takes effect at the next call. A registered set must have had
 * ApplyCodeReaderSettings run on it by its owner; registering does not do it.
 */
#include "machine/CodeReaders.h"

#include "machine/CodeWindowReader.h"

namespace {

CodeReaders *gRegisteredReaders = nullptr;

void SetCommon(VisionLib::CProBarcodeCtrl &reader)
{
    reader.AutoLightDark = true;
    reader.DecodingEnabled = true;
    reader.ImageType = 0;
    reader.LightCode = false;
    reader.ThreshCalc = 1;
    reader.ThreshNumHorzBlocks = 8;
    reader.ThreshNumVertBlocks = 8;
    reader.ThreshType = 1;
    reader.ThreshValue = 128;
}

} // namespace

VisionLib::CProBarcodeCtrl *CodeReaders::Reader(int readerType)
{
    // The pointer refers to a member of this set, so it is valid only as long as the set lives.
    switch (readerType) {
    case kReaderLinear:
        return &linear;
    case kReaderDataMatrix:
        return &matrix;
    case kReaderQr:
        return &qr;
    case kReaderPdf417:
        return &pdf417;
    default:
        return nullptr;
    }
}

void ApplyCodeReaderSettings(CodeReaders &readers)
{
    // One try covers all four readers in order: if a linear setting throws, the matrix, QR and
    // PDF417 readers are left without theirs.
    try {
        VisionLib::CProBarcodeLinearCtrl &linear = readers.linear;
        SetCommon(linear);
        linear.type_ = 33279;
        linear.AutoOrientation = true;
        linear.CheckCharEnabled = false;
        linear.ContrastMinLevel = 50;
        linear.ContrastRange = 1;
        linear.Orientation = 0.0;

        VisionLib::CProBarcodeMatrixCtrl &matrix = readers.matrix;
        SetCommon(matrix);
        matrix.AutoCellSize = true;
        matrix.AutoMatrixSize = true;
        matrix.CellSize = 10;
        matrix.MatrixQualityEnabled = false;

        VisionLib::CProBarcodeQRCtrl &qr = readers.qr;
        SetCommon(qr);
        qr.AutoCellSize = true;
        qr.AutoMatrixSize = true;
        qr.AutoModelType = true;
        qr.CellSize = 10;
        qr.MatrixSize = 0;
        qr.ModelType = 0;

        VisionLib::CProBarcodePDF417Ctrl &pdf417 = readers.pdf417;
        SetCommon(pdf417);
        pdf417.AutoMatrixSize = true;
    } catch (...) {
        // The readers keep whatever was set; decoding reports its own failures.
    }
}

void SetCodeReaders(CodeReaders *readers)
{
    // Only the pointer is kept, so the owner must register null before its set is destroyed.
    gRegisteredReaders = readers;
}

CodeReaders &TheCodeReaders()
{
    if (gRegisteredReaders)
        return *gRegisteredReaders;
    // Built at the first call that finds no registered set, then kept until the program ends.
    static CodeReaders own = [] {
        CodeReaders readers;
        ApplyCodeReaderSettings(readers);
        return readers;
    }();
    return own;
}
